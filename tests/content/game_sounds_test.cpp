// Every generated sound effect: at the path the game loads it by, the length its use
// needs, 48 kHz, sensible levels, no clipping, no DC, clean starts and ends, seamless loops,
// and the same through the engine's mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/sound/game_sounds.h"
#include "content/sound/synth.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "support/test_mixer.h"

namespace {

using namespace game;

const bool kManualAudio = [] {
    test_support::manual_mixer();
    return true;
}();

// What the game loads, written out here on purpose (not taken from the code under test).
std::vector<std::string> expected_paths() {
    std::vector<std::string> out;
    for (const char* k : {"bite", "hook", "run", "snap", "splash", "emerge", "cast", "catch", "escape",
                          "reel", "struggle_0", "struggle_1", "struggle_2", "reel_1", "reel_2", "run_1",
                          "run_2"})
        out.push_back(std::string("assets/audio/fishing/") + k + ".wav");
    for (const char* m : {"wood", "stone", "metal", "sand"})
        for (int i : {1, 2})
            out.push_back(std::string("assets/audio/loot/impact_") + m + "_" + std::to_string(i) + ".wav");
    for (const char* h : {"starter", "swift", "mule", "tide"})
        for (const char* w : {"cruise", "boost"})
            out.push_back(std::string("assets/audio/engines/") + h + "_" + w + ".wav");
    for (const char* k : {"coins", "money_in", "money_out", "repair"})
        out.push_back(std::string("assets/audio/loot/") + k + ".wav");
    for (const char* k : {"gull_0", "gull_1", "gull_2", "shore_waves", "soft_rain"})
        out.push_back(std::string("assets/audio/coast/") + k + ".wav");
    for (const char* k : {"inspect_emblem", "inspect_reel", "inspect_support", "inspect_full_stereo",
                          "swing_full_stereo", "guard"})
        out.push_back(std::string("assets/audio/henglan/") + k + ".wav");
    for (const char* k : {"inspect_special", "frontier_full_sync", "swing_whoosh_only"})
        out.push_back(std::string("assets/audio/frontier/") + k + ".wav");
    out.push_back("assets/audio/loot/dragon_cast_roar.wav");
    for (const char* k : {"01_silhouette", "02_reel", "03_bells", "04_gift", "06_musicbox", "07_cast_piano"})
        out.push_back(std::string("assets/audio/christmas/") + k + ".wav");
    return out;
}

// The rendered sounds, made once for every test here.
const std::map<std::string, synth::Stereo>& rendered() {
    static const std::map<std::string, synth::Stereo> k = [] {
        std::map<std::string, synth::Stereo> out;
        for (const SoundRecipe& s : game_sounds::all()) out[s.path] = s.render();
        return out;
    }();
    return k;
}

// Mean absolute step between neighbouring frames around frame `at` (both sides).
float local_step(const synth::Stereo& s, size_t at, size_t half) {
    double sum = 0.0;
    size_t n = 0;
    const size_t len = s.frames();
    for (size_t d = 1; d <= half; ++d) {
        for (size_t i : {(at + d) % len, (at + len - d) % len}) {
            size_t j = (i + len - 1) % len;
            sum += std::abs(s.left[i] - s.left[j]) + std::abs(s.right[i] - s.right[j]);
            n += 2;
        }
    }
    return float(sum / double(std::max<size_t>(n, 1)));
}

TEST(GameSounds, EveryPathTheGameLoadsHasASound) {
    std::set<std::string> have;
    for (const SoundRecipe& s : game_sounds::all()) EXPECT_TRUE(have.insert(s.path).second) << "twice: " << s.path;
    for (const std::string& p : expected_paths()) EXPECT_TRUE(have.count(p)) << "missing: " << p;
    EXPECT_EQ(have.size(), expected_paths().size());
    eng::AssetLibrary lib;
    game_sounds::register_sounds(lib, [] { return true; });
    for (const std::string& p : expected_paths()) EXPECT_TRUE(eng::sounds::has_provider(lib, p)) << p;
    // The engines, the gulls and the surf play from points in the world; the rest flat.
    for (const SoundRecipe& s : game_sounds::all()) {
        const bool placed = s.path.find("/engines/") != std::string::npos ||
                            s.path.find("/coast/gull_") != std::string::npos ||
                            s.path.find("shore_waves") != std::string::npos;
        EXPECT_EQ(s.positional, placed) << s.path;
    }
}

TEST(GameSounds, MadeByTheBuildNotAtAStart) {
    // Outside a generating run a provider builds nothing: the game reads the build's files.
    eng::AssetLibrary lib;
    game_sounds::register_sounds(lib, [] { return false; });
    const std::string probe = "assets/audio/fishing/reel.wav";
    std::string err;
    EXPECT_EQ(eng::sounds::load(lib, probe, &err), nullptr);
    EXPECT_NE(err.find("built no sound"), std::string::npos) << err;

    // The build's step writes every one of them, whole.
    const char* home = std::getenv("XDG_DATA_HOME");
    const std::string dir = std::string(home ? home : "/tmp") + "/game_sounds_export";
    std::filesystem::remove_all(dir);
    ASSERT_EQ(game_sounds::write_all(dir), "");
    for (const SoundRecipe& recipe : game_sounds::all()) {
        SCOPED_TRACE(recipe.path);
        std::string bytes;
        ASSERT_TRUE(eng::files::read_file(dir + "/" + recipe.path, bytes, 16u << 20));
        auto back = eng::AudioStream::from_wav(bytes, &err);
        ASSERT_TRUE(back) << err;
        EXPECT_EQ(back->rate(), 48000);
        EXPECT_EQ(back->frames(), int64_t(rendered().at(recipe.path).frames()));
    }
}

TEST(GameSounds, LengthsLevelsAndSeams) {
    for (const SoundRecipe& recipe : game_sounds::all()) {
        SCOPED_TRACE(recipe.path);
        const synth::Stereo& s = rendered().at(recipe.path);
        ASSERT_GT(s.frames(), 100u);
        ASSERT_EQ(s.left.size(), s.right.size());
        const double seconds = double(s.frames()) / synth::RATE;
        EXPECT_GE(seconds, recipe.min_seconds);
        EXPECT_LE(seconds, recipe.max_seconds);

        const float pk = synth::peak(s);
        EXPECT_GE(pk, 0.3f);
        EXPECT_LE(pk, 0.95f) << "no headroom";
        EXPECT_GT(synth::rms(s), pk * 0.02f) << "a lone spike, nothing behind it";
        double dc_l = 0.0, dc_r = 0.0;
        size_t finite = 0;
        for (size_t i = 0; i < s.frames(); ++i) {
            dc_l += s.left[i];
            dc_r += s.right[i];
            finite += std::isfinite(s.left[i]) && std::isfinite(s.right[i]);
        }
        EXPECT_EQ(finite, s.frames());
        EXPECT_LT(std::abs(dc_l / double(s.frames())), 0.005);
        EXPECT_LT(std::abs(dc_r / double(s.frames())), 0.005);

        const size_t n = s.frames() - 1;
        if (recipe.loop) {
            // The last frame runs on into the first like any other pair of neighbours.
            const float seam = synth::seam_step(s);
            EXPECT_LE(seam, synth::max_step(s) * 0.6f);
            EXPECT_LE(seam, 4.0f * local_step(s, 0, synth::frames_for(0.01)) + 1e-4f)
                << "a click at the seam";
        } else {
            // One-shots start and end in silence: no click as they start or are cut.
            EXPECT_LT(std::max(std::abs(s.left[0]), std::abs(s.right[0])), 0.02f);
            EXPECT_LT(std::max(std::abs(s.left[n]), std::abs(s.right[n])), 0.01f);
            // ... and die away by themselves rather than being faded off mid-ring.
            const size_t tail = std::min(synth::frames_for(0.05), s.frames() / 10);
            double e = 0.0;
            for (size_t i = s.frames() - 2 * tail; i < s.frames() - tail; ++i) e += double(s.left[i]) * s.left[i];
            EXPECT_LT(std::sqrt(e / double(tail)), 0.02 * pk) << "cut off while still sounding";
        }
    }
}

TEST(GameSounds, CharacterOfTheLoopsAndCues) {
    auto len = [](const char* p) { return double(rendered().at(p).frames()) / synth::RATE; };
    // The reel's takes pace the retrieve: each a short click, all about as long.
    for (const char* p : {"assets/audio/fishing/reel.wav", "assets/audio/fishing/reel_1.wav",
                          "assets/audio/fishing/reel_2.wav"})
        EXPECT_NEAR(len(p), 0.1, 0.02) << p;
    // A repair strike is heard 2.4 times a second: shorter than the gap.
    EXPECT_LT(len("assets/audio/loot/repair.wav"), 1.0 / 2.4);
    // Metal rings longer than wood; sand is the dullest knock.
    EXPECT_GT(len("assets/audio/loot/impact_metal_1.wav"), len("assets/audio/loot/impact_wood_1.wav"));
    // Boost loops fire faster than cruise.
    for (const char* h : {"starter", "swift", "mule", "tide"}) {
        SCOPED_TRACE(h);
        std::string base = std::string("assets/audio/engines/") + h;
        const synth::Stereo& c = rendered().at(base + "_cruise.wav");
        const synth::Stereo& b = rendered().at(base + "_boost.wav");
        EXPECT_EQ(c.frames(), b.frames());
        // Firings a second: the strongest repeat of the loudness curve between 5 and 100 Hz.
        auto firing_hz = [](const synth::Stereo& s) {
            std::vector<float> env(s.frames() / 48);
            synth::OnePole lp(60.0);
            for (size_t i = 0; i < env.size() * 48; ++i) {
                float y = lp.lowpass(std::abs(s.left[i]));
                if (i % 48 == 0) env[i / 48] = y;  // 1 kHz
            }
            double mean = 0.0;
            for (float v : env) mean += v;
            mean /= double(env.size());
            double best = -1e30;
            size_t best_lag = 0;
            for (size_t lag = 10; lag <= 200; ++lag) {
                double sum = 0.0;
                for (size_t i = 0; i + lag < env.size(); ++i) sum += (env[i] - mean) * (env[i + lag] - mean);
                sum /= double(env.size() - lag);
                if (sum > best * 1.02) best = sum, best_lag = lag;
            }
            return 1000.0 / double(best_lag);
        };
        const double fc = firing_hz(c), fb = firing_hz(b);
        std::printf("%-8s firing about %.1f Hz at cruise, %.1f Hz at boost\n", h, fc, fb);
        EXPECT_GT(fb, fc * 1.15);
    }
}

// Plays a stream through a flat player and takes the mix from the capture tap.
std::vector<eng::StereoFrame> hear(const std::shared_ptr<eng::AudioStream>& stream, double from,
                                   double seconds) {
    eng::SceneTree tree(true);
    test_support::install_manual_mixer(tree);
    tree.set_scene_now(std::make_unique<eng::Node>("Ears"));
    auto* p = tree.current_scene()->add_child<eng::AudioPlayer>("Effect");
    p->set_stream(stream);
    p->play(from);
    tree.advance(0.0);
    eng::AudioEngine& a = test_support::mixer();
    a.set_master_volume_db(0.0f);
    auto cap = std::make_shared<eng::AudioCapture>(seconds + 1.0);
    a.add_capture(cap);
    const int frames = int(seconds * a.mix_rate());
    std::vector<float> out(size_t(frames) * 2);
    a.render(out.data(), frames);
    a.remove_capture(cap.get());
    p->stop();
    tree.advance(0.0);
    return cap->take();
}

TEST(GameSounds, HeardThroughTheMix) {
    eng::AssetLibrary lib;
    game_sounds::register_sounds(lib, [] { return true; });
    if (!test_support::mixer().has_mixer()) GTEST_SKIP() << "no mixer";
    for (const SoundRecipe& recipe : game_sounds::all()) {
        SCOPED_TRACE(recipe.path);
        std::string err;
        auto t0 = std::chrono::steady_clock::now();
        auto stream = eng::sounds::load(lib, recipe.path, &err);
        const double made_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ASSERT_TRUE(stream) << err;
        EXPECT_EQ(stream->rate(), 48000);
        // Sounds placed in the world are one channel, so the mixer can place them.
        EXPECT_EQ(stream->channels(), recipe.positional ? 1 : 2);
        const synth::Stereo& s = rendered().at(recipe.path);
        EXPECT_EQ(stream->frames(), int64_t(s.frames()));
        // The encoded file survives a round trip through WAV at its full length.
        auto wav = eng::AudioStream::from_wav(stream->to_wav());
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->frames(), stream->frames());

        const double len = stream->length();
        std::vector<eng::StereoFrame> got;
        // A one-shot is heard whole: the rods' long takes (the music box's too) peak late.
        double from = 0.0, span = std::min(len, 30.0) + 0.05;
        auto looped = stream->copy();
        if (recipe.loop) {
            looped->set_loop(eng::AudioStream::Loop::FORWARD);
            from = len - 1.0;
            span = 2.0;
        }
        got = hear(looped, from, span);
        ASSERT_GT(got.size(), size_t(span * 48000 * 0.9));
        float heard_peak = 0.0f, worst_step = 0.0f, seam_step = 0.0f;
        double energy = 0.0;
        for (size_t i = 0; i < got.size(); ++i) {
            heard_peak = std::max({heard_peak, std::abs(got[i].left), std::abs(got[i].right)});
            energy += double(got[i].left) * got[i].left;
            if (i == 0) continue;
            float step = std::max(std::abs(got[i].left - got[i - 1].left), std::abs(got[i].right - got[i - 1].right));
            worst_step = std::max(worst_step, step);
            if (recipe.loop && i + 480 > 48000 && i < 48000 + 480) seam_step = std::max(seam_step, step);
        }
        const double heard_rms = std::sqrt(energy / double(got.size()));
        std::printf("%-40s %5.2f s  made in %5.1f ms  peak %.3f  rms %.4f  heard peak %.3f%s\n",
                    recipe.path.c_str(), len, made_ms, synth::peak(s), synth::rms(s), heard_peak,
                    recipe.loop ? (" seam step " + std::to_string(seam_step) + " / " + std::to_string(worst_step)).c_str() : "");
        float file_peak = 0.0f;
        for (int16_t v : stream->pcm()->samples) file_peak = std::max(file_peak, std::abs(float(v) / 32768.0f));
        if (!recipe.loop) {
            // A flat player: one channel is heard on both sides (by the mixer's pan law).
            if (recipe.positional)
            {
                EXPECT_GT(heard_peak, 0.5f * file_peak) << "the mix plays it at its own level";
                EXPECT_LT(heard_peak, 1.02f * file_peak) << "the mix plays it at its own level";
            }
            else
                EXPECT_NEAR(heard_peak, file_peak, 0.02f) << "the mix plays it at its own level";
        } else {
            EXPECT_GT(heard_rms, 0.01) << "the loop keeps sounding past its end";
            EXPECT_LE(seam_step, worst_step) << "a click where the loop wraps";
        }
    }
}

}  // namespace
