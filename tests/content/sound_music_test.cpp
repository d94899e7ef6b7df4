// The synthesis core and the background piece, heard through the engine's capture tap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/music/tide_lullaby.h"
#include "content/sound/synth.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/scene_tree.h"
#include "support/test_mixer.h"

namespace {

using namespace game;

const bool kManualAudio = [] {
    test_support::manual_mixer();
    return true;
}();

double rms(const std::vector<float>& v, size_t from, size_t n) {
    double s = 0.0;
    for (size_t i = from; i < from + n && i < v.size(); ++i) s += double(v[i]) * v[i];
    return std::sqrt(s / double(n));
}

// Energy of `x` at frequency f over a window (a single DFT bin).
double energy_at(const std::vector<float>& x, size_t from, size_t n, double f) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        double a = 2 * M_PI * f * double(i) / synth::RATE;
        re += x[from + i] * w * std::cos(a);
        im += x[from + i] * w * std::sin(a);
    }
    return std::sqrt(re * re + im * im) / double(n);
}

TEST(Synth, PianoVoiceIsStruckInharmonicAndReleasesSoftly) {
    synth::Stereo s;
    s.resize(synth::frames_for(3.0));
    synth::PianoNote n;
    n.midi = 45;  // A2, 110 Hz
    n.held = 1.0;
    n.velocity = 0.6f;
    synth::add_piano(s, n);
    const auto& x = s.left;
    // Struck: loudest right after the attack, then decaying.
    const size_t w = synth::frames_for(0.1);
    EXPECT_GT(rms(x, 0, w), 1.6 * rms(x, synth::frames_for(0.8), w));
    // Partials sit above the harmonic series (stiff strings): the 8th is sharp of 880 Hz.
    const size_t win = synth::frames_for(0.4);
    double stretched = 8 * 110.0 * std::sqrt(1.0 + 0.0001 * 64);
    double harmonic = energy_at(x, 1000, win, 880.0);
    double best = 0.0, best_f = 0.0;
    for (double f = 870.0; f < 900.0; f += 0.5) {
        double e = energy_at(x, 1000, win, f);
        if (e > best) best = e, best_f = f;
    }
    EXPECT_GT(best_f, 880.5) << "partial 8 at " << best_f << " (stretched estimate " << stretched << ")";
    EXPECT_GE(best, harmonic);
    // High partials die sooner than the fundamental.
    const size_t late = synth::frames_for(0.7);
    double f1_ratio = energy_at(x, late, win, 110.0) / energy_at(x, 1000, win, 110.0);
    double f6_ratio = energy_at(x, late, win, 6 * 110.0 * std::sqrt(1 + 0.0001 * 36)) /
                      energy_at(x, 1000, win, 6 * 110.0 * std::sqrt(1 + 0.0001 * 36));
    EXPECT_LT(f6_ratio, f1_ratio);
    // The damper: no step larger than the playing itself, and silence soon after.
    const size_t off = synth::frames_for(1.0);
    float step_after = 0.0f, step_before = 0.0f;
    for (size_t i = off - 2000; i < off; ++i) step_before = std::max(step_before, std::abs(x[i] - x[i - 1]));
    for (size_t i = off; i < off + 2000; ++i) step_after = std::max(step_after, std::abs(x[i] - x[i - 1]));
    EXPECT_LE(step_after, step_before * 1.05f);
    EXPECT_LT(rms(x, synth::frames_for(2.6), w), 0.01 * rms(x, 0, w));
}

TEST(Synth, FoldedLoopTailHasNoSeam) {
    // A tone that rings past the loop point continues across the seam.
    synth::Stereo s;
    const size_t loop = synth::frames_for(1.0);
    s.resize(loop + synth::frames_for(0.5));
    synth::PianoNote n;
    n.start = 0.7;
    n.midi = 60;
    n.held = 0.6;
    synth::add_piano(s, n);
    synth::fold_loop_tail(s, loop);
    ASSERT_EQ(s.frames(), loop);
    EXPECT_LT(synth::seam_step(s), synth::max_step(s) * 0.5f);
    EXPECT_GT(std::abs(s.left[100]), 0.0f) << "the tail went onto the start";
}

TEST(Synth, StruckModesRingAtTheirLevelAndRateWithoutOffset) {
    // A unit impulse: each mode at its own level, falling by 1/e per its decay time.
    std::vector<float> impulse(1, 1.0f);
    auto x = synth::resonate(impulse, {{440.0, 0.1, 0.5f}}, synth::frames_for(0.5));
    float early = 0.0f, later = 0.0f;
    for (size_t i = 0; i < 480; ++i) early = std::max(early, std::abs(x[i]));
    for (size_t i = 4800; i < 5280; ++i) later = std::max(later, std::abs(x[i]));
    EXPECT_NEAR(early, 0.5f, 0.02f);
    EXPECT_NEAR(later / early, std::exp(-1.0), 0.03);
    EXPECT_GT(energy_at(x, 0, 4096, 440.0), 20.0 * energy_at(x, 0, 4096, 600.0));
    // A wide, soft strike leaves no offset behind (the resonators pass no DC) and excites a
    // low mode far more than a high one.
    auto soft = synth::resonate(synth::strike(0.004, 0.0f, 1), {{100.0, 0.05, 1.0f}, {5000.0, 0.05, 1.0f}},
                                synth::frames_for(0.4));
    double sum = 0.0;
    for (float v : soft) sum += v;
    EXPECT_LT(std::abs(sum / double(soft.size())), 1e-3);
    EXPECT_GT(energy_at(soft, 0, 4096, 100.0), 10.0 * energy_at(soft, 0, 4096, 5000.0));
}

TEST(Synth, CrossfadedLoopsAndEnginesRunOnAcrossTheSeam) {
    // Crossfaded, the end of a stretch of noise runs on into its start.
    const size_t loop = synth::frames_for(1.0);
    synth::Stereo s = synth::from_mono(synth::filtered_noise(loop + 4800, 50.0, 400.0, 0.5f, 3));
    synth::crossfade_loop(s, loop, 4800);
    ASSERT_EQ(s.frames(), loop);
    EXPECT_LT(synth::seam_step(s), synth::max_step(s) * 0.5f);
    // The engine: exactly the asked length, whole firing cycles, no seam.
    synth::EngineModel m;
    m.fire_hz = 13.0;
    for (double seconds : {1.0, 2.4}) {
        synth::Stereo e = synth::render_engine(m, synth::frames_for(seconds));
        EXPECT_EQ(e.frames(), synth::frames_for(seconds));
        EXPECT_LT(synth::seam_step(e), synth::max_step(e) * 0.6f);
        EXPECT_GT(synth::rms(e), 0.01f);
    }
}

TEST(TideLullaby, AMinuteOfPianoThatLoopsSeamlessly) {
    synth::Stereo piece = tide_lullaby::render();
    const double seconds = double(piece.frames()) / synth::RATE;
    EXPECT_GE(seconds, 60.0);
    EXPECT_EQ(piece.frames(), tide_lullaby::loop_frames());
    EXPECT_LE(synth::peak(piece), 0.75f);
    EXPECT_GT(synth::peak(piece), 0.5f);
    EXPECT_LT(synth::seam_step(piece), synth::max_step(piece) * 0.25f);

    // Encoded and decoded by the engine: same length, so the loop neither gaps nor overlaps.
    std::string ogg = synth::to_ogg(piece);
    ASSERT_FALSE(ogg.empty());
    auto stream = eng::AudioStream::from_ogg(ogg);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->frames(), int64_t(piece.frames()));
    EXPECT_EQ(stream->channels(), 2);

    // Heard through the capture tap across the seam: steady level, no click.
    eng::SceneTree tree(true);
    test_support::install_manual_mixer(tree);
    tree.set_scene_now(std::make_unique<eng::Node>("Ears"));
    auto* p = tree.current_scene()->add_child<eng::AudioPlayer>("PianoLoop");
    auto looped = stream->copy();
    looped->set_loop(eng::AudioStream::Loop::FORWARD);
    p->set_stream(looped);
    p->play(seconds - 2.0);
    tree.advance(0.0);
    eng::AudioEngine& a = test_support::mixer();
    a.set_master_volume_db(0.0f);
    auto cap = std::make_shared<eng::AudioCapture>(5.0);
    a.add_capture(cap);
    std::vector<float> out(2 * 4 * 48000);
    a.render(out.data(), 4 * 48000);
    a.remove_capture(cap.get());
    auto frames = cap->take();
    ASSERT_GT(frames.size(), 3u * 48000u);
    std::vector<float> left(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) left[i] = frames[i].left;
    float worst = 0.0f, typical = 0.0f;
    const size_t seam = 2 * 48000;
    for (size_t i = seam - 4800; i < seam + 4800; ++i) worst = std::max(worst, std::abs(left[i] - left[i - 1]));
    for (size_t i = 1; i < left.size(); ++i) typical = std::max(typical, std::abs(left[i] - left[i - 1]));
    EXPECT_LE(worst, typical);
    const double before = rms(left, seam - 24000, 24000), after = rms(left, seam, 24000);
    std::printf("tap levels: %.4f before the seam, %.4f after, largest step %.4f near it vs %.4f\n",
                before, after, worst, typical);
    EXPECT_GT(before, 0.01);
    EXPECT_GT(after, 0.01) << "no gap at the loop point";
}

}  // namespace
