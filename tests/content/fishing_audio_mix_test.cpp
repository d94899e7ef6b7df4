// The fishing soundscape on the real generated sounds, heard through the engine's capture tap:
// a whole catch played tick by tick (cast, splash, bite, hook, a fight with the reel, the drag
// and the struggle, a breach, the landing and the catch) and a line break. Levels of every
// part of the mix, no clipping, and no clicks where takes follow each other or are cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/sound/game_sounds.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "fishing/fishing_audio.h"
#include "fishing/fishing_session.h"
#include "support/test_mixer.h"

namespace {

using game::FishingAudio;
using game::Phase;

const bool kManualAudio = [] {
    test_support::manual_mixer();
    return true;
}();

constexpr double DT = 1.0 / 60.0;
constexpr int TICK_FRAMES = 800;  // 48 kHz / 60

struct Mix {
    std::vector<float> left;  // the captured mix, left side (flat sounds are the same on both)
    std::vector<size_t> take_starts, cuts;  // frames where a loop take started / a stop cut
};

// Runs `script(tick)` then one audio tick per 1/60 s, pulling the mix after each.
struct Player {
    eng::SceneTree tree{true};
    eng::AudioEngine& mixer = test_support::install_manual_mixer(tree);
    FishingAudio* audio = nullptr;
    game::FishingSession session{11};
    Mix mix;
    std::shared_ptr<eng::AudioCapture> cap;

    Player() {
        game::game_sounds::register_sounds(eng::AssetLibrary::install(tree), [] { return true; });
        tree.set_scene_now(std::make_unique<eng::Node>("View"));
        audio = tree.current_scene()->add_child<FishingAudio>();
        audio->volume_override = 0.85;  // the default effects volume
        tree.advance(0.0);
        cap = std::make_shared<eng::AudioCapture>(30.0);
        test_support::mixer().add_capture(cap);
    }
    ~Player() {
        audio->stop_all();
        test_support::mixer().remove_capture(cap.get());
    }
    void run(double seconds, const std::function<void(int)>& script, bool reeling_default = false) {
        std::vector<float> buf(TICK_FRAMES * 2);
        const int ticks = int(std::lround(seconds / DT));
        for (int k = 0; k < ticks; ++k) {
            reeling = reeling_default;
            const int reel_before = audio->play_counts["reel"] + audio->play_counts["run"];
            script(k);
            audio->tick(session, reeling, DT);
            if (audio->play_counts["reel"] + audio->play_counts["run"] != reel_before)
                mix.take_starts.push_back(size_t(k) * TICK_FRAMES);
            test_support::mixer().render(buf.data(), TICK_FRAMES);
        }
        for (const eng::StereoFrame& f : cap->take()) mix.left.push_back(f.left);
    }
    bool reeling = false;
};

struct Levels {
    float peak = 0.0f;
    double rms = 0.0;
};
Levels levels(const std::vector<float>& s, double from, double to) {
    Levels l;
    const size_t a = size_t(from * 48000), b = std::min(s.size(), size_t(to * 48000));
    double e = 0.0;
    for (size_t i = a; i < b; ++i) {
        l.peak = std::max(l.peak, std::abs(s[i]));
        e += double(s[i]) * s[i];
    }
    l.rms = b > a ? std::sqrt(e / double(b - a)) : 0.0;
    return l;
}

// The largest step between neighbouring samples within `half` frames of `at`.
float step_near(const std::vector<float>& s, size_t at, size_t half) {
    float m = 0.0f;
    for (size_t i = at > half ? at - half : 1; i < std::min(s.size(), at + half); ++i)
        m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}

void dump(const std::vector<float>& s, const char* name) {
    const char* home = std::getenv("XDG_DATA_HOME");
    if (!home) return;
    auto stream = eng::AudioStream::from_samples(s, 1, 48000);
    eng::files::make_dirs(home);
    eng::files::write_atomic(std::string(home) + "/" + name, stream->to_wav());
}

TEST(FishingAudioMix, AWholeCatch) {
    if (!test_support::mixer().has_mixer()) GTEST_SKIP() << "no mixer";
    Player p;
    game::FishingSession& s = p.session;
    auto at = [](int k, double t) { return k == int(std::lround(t / DT)); };
    s.fish_length = 62.0;
    s.weight = 3.1;
    p.run(14.0, [&](int k) {
        const double t = k * DT;
        if (at(k, 0.2)) p.audio->play_event("cast");
        if (at(k, 1.2)) p.audio->play_event("splash");
        if (at(k, 2.4)) p.audio->play_event("bite");
        if (at(k, 3.0)) {
            s.phase = Phase::HOOK;
            p.audio->play_event("hook");
            p.audio->play_struggle(18.0, 1.0, s.fish_length, s.weight);
        }
        if (t >= 3.6 && t < 10.0) {
            s.phase = Phase::FIGHT;
            s.struggle = 0.8;
            s.fish_depth = 0.2;
            s.slipping = t >= 6.0 && t < 7.6;
            if (s.slipping) {
                s.distance += 2.0 * DT;  // a run takes line
            } else {
                p.reeling = true;
                s.distance -= (t < 6.0 ? 1.0 : 2.5) * DT;
            }
        }
        if (at(k, 10.0)) p.audio->play_breach(s.distance, false, s.fish_length, s.weight);
        if (at(k, 10.7)) p.audio->play_breach(s.distance, true, s.fish_length, s.weight);
        if (at(k, 11.0)) {
            s.phase = Phase::LAND;
            p.audio->stop_action();
            p.mix.cuts.push_back(size_t(k) * TICK_FRAMES);
        }
        // (The landing's struggle follows a little later here, so the cut is heard alone.)
        if (at(k, 11.1)) p.audio->play_struggle(s.distance, 1.0, s.fish_length, s.weight);
        if (at(k, 11.8)) p.audio->play_event("emerge", false, 1.6);
        if (at(k, 12.6)) {
            s.phase = Phase::RESULT;
            p.audio->stop_action();
            p.mix.cuts.push_back(size_t(k) * TICK_FRAMES);
        }
        if (at(k, 12.7)) p.audio->play_event("catch");
    });
    s.distance = 30.0;
    const std::vector<float>& m = p.mix.left;
    ASSERT_GT(m.size(), size_t(13.5 * 48000));
    dump(m, "fishing_mix_catch.wav");

    struct Stage {
        const char* what;
        double from, to;
        double min_rms;
    };
    const Stage parts[] = {
        {"cast", 0.2, 1.0, 0.02},          {"splash", 1.2, 2.0, 0.02},
        {"bite", 2.4, 2.9, 0.015},         {"hook + struggle", 3.0, 3.6, 0.02},
        {"reel 1 m/s", 4.0, 6.0, 0.015},   {"drag run", 6.1, 7.6, 0.01},
        {"reel 2.5 m/s", 7.7, 10.0, 0.02}, {"breach", 10.0, 11.0, 0.02},
        {"landing", 11.0, 12.6, 0.02},     {"catch", 12.7, 13.9, 0.02},
    };
    std::printf("%-16s %6s %7s\n", "part", "peak", "rms");
    for (const Stage& part : parts) {
        const Levels l = levels(m, part.from, part.to);
        std::printf("%-16s %6.3f %7.4f\n", part.what, l.peak, l.rms);
        EXPECT_GT(l.rms, part.min_rms) << part.what << " is too quiet to hear";
        EXPECT_LT(l.peak, 0.95f) << part.what << " clips";
    }
    // The reel clicks faster with faster line.
    auto count_between = [&](double a, double b) {
        return std::count_if(p.mix.take_starts.begin(), p.mix.take_starts.end(), [&](size_t f) {
            return f >= size_t(a * 48000) && f < size_t(b * 48000);
        });
    };
    const double slow = double(count_between(4.0, 6.0)) / 2.0, fast = double(count_between(8.0, 10.0)) / 2.0;
    std::printf("reel takes a second: %.1f at 1 m/s, %.1f at 2.5 m/s\n", slow, fast);
    EXPECT_GT(fast, slow * 1.3);

    // Where takes start, the mix steps no more than inside the takes' own clicks; where a
    // stop cuts running sounds, no harder than the sound itself moved just before.
    float inside = 0.0f;
    for (auto [a, b] : {std::pair{4.0, 6.0}, std::pair{7.7, 10.0}})
        for (size_t i = size_t(a * 48000); i < size_t(b * 48000); ++i)
            inside = std::max(inside, std::abs(m[i] - m[i - 1]));
    float worst_start = 0.0f;
    for (size_t f : p.mix.take_starts) worst_start = std::max(worst_start, step_near(m, f, 48));
    std::printf("largest step: %.4f inside the reel's clicks, %.4f where takes start\n", inside,
                worst_start);
    EXPECT_LE(worst_start, inside * 1.05f);
    for (size_t f : p.mix.cuts) {
        const float before = step_near(m, f - 480, 480);
        const float at_cut = step_near(m, f + 480, 480);
        std::printf("cut at %.2f s: step %.4f before, %.4f at the cut\n", double(f) / 48000, before, at_cut);
        EXPECT_LE(at_cut, std::max(before * 1.5f, 0.02f)) << "a click where the stop cut the sound";
    }
}

TEST(FishingAudioMix, ALineBreakIsOnlyTheSnap) {
    if (!test_support::mixer().has_mixer()) GTEST_SKIP() << "no mixer";
    // The snap alone, then the snap after an escape in the same step: the same mix.
    std::vector<float> alone, both;
    for (bool with_escape : {false, true}) {
        Player p;
        p.run(0.7, [&](int k) {
            if (k != 6) return;
            if (with_escape) p.audio->play_event("escape");
            p.audio->play_event("snap");
        });
        (with_escape ? both : alone) = p.mix.left;
    }
    ASSERT_EQ(alone.size(), both.size());
    double diff = 0.0, energy = 0.0;
    for (size_t i = 0; i < alone.size(); ++i) {
        diff = std::max(diff, double(std::abs(alone[i] - both[i])));
        energy += double(alone[i]) * alone[i];
    }
    const double heard = std::sqrt(energy / double(alone.size() - 6 * TICK_FRAMES));
    std::printf("snap: rms %.4f over its length\n", heard);
    EXPECT_GT(heard, 0.015) << "the snap is heard";
    EXPECT_LT(diff, 1e-4) << "nothing of the escape sound is heard";
    dump(both, "fishing_mix_snap.wav");
}

}  // namespace
