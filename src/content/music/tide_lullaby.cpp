#include "content/music/tide_lullaby.h"

#include <array>
#include <vector>

namespace game::tide_lullaby {

namespace {

constexpr double BEAT = 60.0 / BPM;

struct Chord {
    int root;     // bass note
    int third;    // 4 major, 3 minor
    bool seventh; // add the flat seventh
};

// F major: F C Dm Bb ... one chord a bar.
constexpr std::array<Chord, BARS> CHORDS = {{
    {41, 4, false}, {48, 4, false}, {38, 3, false}, {46, 4, false},  // F C Dm Bb
    {41, 4, false}, {43, 3, false}, {48, 4, false}, {48, 4, true},   // F Gm C C7
    {41, 4, false}, {45, 3, false}, {38, 3, false}, {46, 4, false},  // F Am Dm Bb
    {43, 3, false}, {48, 4, false}, {41, 4, false}, {41, 4, false},  // Gm C F F
    {46, 4, false}, {41, 4, false}, {43, 3, false}, {38, 3, false},  // Bb F Gm Dm
    {46, 4, false}, {41, 4, false}, {43, 3, false}, {48, 4, false},  // Bb F Gm C
    {41, 4, false}, {46, 4, false}, {48, 4, false}, {48, 4, true},   // F Bb C C7 -> F
}};

struct Tone {
    double beat;  // within the bar
    int midi;
    double beats;
};

// The right hand, bar by bar.
const std::vector<std::vector<Tone>>& melody() {
    static const std::vector<std::vector<Tone>> m = {
        {{0, 69, 2}, {2, 72, 1}},
        {{0, 67, 2}, {2, 64, 1}},
        {{0, 65, 1.5}, {1.5, 69, 0.5}, {2, 74, 1}},
        {{0, 72, 2}, {2, 70, 1}},
        {{0, 69, 1}, {1, 72, 1}, {2, 77, 1}},
        {{0, 74, 2}, {2, 70, 1}},
        {{0, 67, 1}, {1, 69, 1}, {2, 70, 1}},
        {{0, 67, 3}},
        {{0, 69, 2}, {2, 72, 1}},
        {{0, 76, 2}, {2, 72, 1}},
        {{0, 74, 1.5}, {1.5, 72, 0.5}, {2, 69, 1}},
        {{0, 70, 2}, {2, 74, 1}},
        {{0, 74, 1}, {1, 72, 1}, {2, 70, 1}},
        {{0, 69, 1.5}, {1.5, 67, 0.5}, {2, 64, 1}},
        {{0, 65, 3}},
        {{1, 72, 1}, {2, 69, 1}},
        {{0, 74, 2}, {2, 77, 1}},
        {{0, 72, 2}, {2, 69, 1}},
        {{0, 70, 1}, {1, 74, 1}, {2, 79, 1}},
        {{0, 77, 2}, {2, 74, 1}},
        {{0, 74, 1.5}, {1.5, 72, 0.5}, {2, 70, 1}},
        {{0, 69, 1}, {1, 72, 1}, {2, 77, 1}},
        {{0, 79, 1.5}, {1.5, 77, 0.5}, {2, 74, 1}},
        {{0, 76, 2}, {2, 72, 1}},
        {{0, 69, 2}, {2, 72, 1}},
        {{0, 74, 2}, {2, 72, 1}},
        {{0, 70, 1}, {1, 69, 1}, {2, 67, 1}},
        {{0, 67, 3}},
    };
    return m;
}

}  // namespace

size_t loop_frames() { return synth::frames_for(BARS * BEATS_PER_BAR * BEAT); }

synth::Stereo render() {
    const double bar_s = BEATS_PER_BAR * BEAT;
    synth::Stereo out;
    out.resize(loop_frames() + synth::frames_for(9.0));
    synth::Noise human(20240611);
    auto jitter = [&](double ms) { return (human.uniform() - 0.5) * 2.0 * ms / 1000.0; };

    for (int bar = 0; bar < BARS; ++bar) {
        const double t0 = bar * bar_s;
        const Chord& c = CHORDS[size_t(bar)];
        // Left hand: a rocking arpeggio in eighths held by the pedal to the bar's end.
        const int pattern[6] = {0, 7, 12 + c.third, 7, c.seventh ? 10 : 12, 7};
        for (int k = 0; k < 6; ++k) {
            synth::PianoNote n;
            n.start = t0 + k * BEAT * 0.5 + jitter(6.0);
            n.midi = c.root + pattern[k];
            n.held = bar_s - k * BEAT * 0.5 + 0.05;
            n.velocity = float((k == 0 ? 0.42 : 0.3) + 0.04 * human.uniform());
            n.pan = float(-0.35 + 0.02 * pattern[k]);
            synth::add_piano(out, n);
        }
        // Right hand.
        const bool last_phrase = bar >= BARS - 4;
        for (const Tone& tone : melody()[size_t(bar)]) {
            synth::PianoNote n;
            n.start = t0 + tone.beat * BEAT + jitter(8.0);
            n.midi = tone.midi;
            n.held = tone.beats * BEAT + 0.08;
            n.velocity = float((last_phrase ? 0.46 : 0.52) + 0.06 * human.uniform() +
                               (tone.beat == 0.0 ? 0.05 : 0.0));
            n.pan = float(0.1 + (tone.midi - 70) * 0.015);
            synth::add_piano(out, n);
        }
    }
    synth::add_room(out, 0.22, 1.1);
    // What rings past the end continues at the start of the next pass.
    synth::fold_loop_tail(out, loop_frames());
    synth::remove_dc(out);
    synth::scale_to_peak(out, 0.72f);
    return out;
}

}  // namespace game::tide_lullaby
