// The fishing soundscape on stand-in sounds (pure tones of known pitch and length) through the
// engine's hand-pulled mixer: channel levels, cooldowns, the struggle and breach gains, the
// two line loops paced by line travel, a line break and stopping.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "fishing/fishing_audio.h"
#include "fishing/fishing_session.h"
#include "shell/game_settings.h"
#include "support/test_mixer.h"

namespace {

using game::FishingAudio;
using game::FishingSession;
using game::Phase;
using Ch = FishingAudio::Channel;

// The initialiser runs before the tests start, so the mixer is in manual mode before a Rig
// installs it; the value itself carries nothing.
const bool kManualAudio = [] {
    test_support::manual_mixer();
    return true;
}();

constexpr double DT = 1.0 / 60.0;

// Every sound as a tone of its own pitch; the reel takes 0.10, 0.09 and 0.11 s long.
struct StandIn {
    double hz, seconds;
};
// The pitches all differ, so hear() can tell which sound reached the mix, and the differing reel
// and run lengths show which take is playing. A function-local static is built at first use, which
// keeps it independent of the initialisation order of other globals. ChannelsAndStreams looks up
// each FishingAudio::KINDS entry with at(), so a kind missing here throws there.
const std::map<std::string, StandIn>& stand_ins() {
    static const std::map<std::string, StandIn> k = {
        {"bite", {300, 0.4}},       {"hook", {350, 0.5}},       {"run", {400, 0.6}},
        {"run_1", {410, 0.5}},      {"run_2", {420, 0.7}},      {"snap", {1500, 0.5}},
        {"splash", {500, 0.8}},     {"emerge", {550, 0.7}},     {"cast", {600, 0.6}},
        {"catch", {650, 1.0}},      {"escape", {240, 0.8}},     {"reel", {800, 0.10}},
        {"reel_1", {820, 0.09}},    {"reel_2", {840, 0.11}},    {"struggle_0", {900, 1.5}},
        {"struggle_1", {950, 1.8}}, {"struggle_2", {1000, 1.2}},
    };
    return k;
}

std::string path_of(const std::string& name) { return "assets/audio/fishing/" + name + ".wav"; }

void register_stand_ins(eng::AssetLibrary& lib) {
    for (const auto& [name, s] : stand_ins()) {
        // The copy gives the provider its own value; a lambda cannot capture the structured
        // binding s directly before C++20.
        const StandIn tone = s;
        eng::sounds::register_provider(lib, path_of(name), [tone] {
            // Frames, not floats: bite at 0.4 s is 19200 frames, and the interleaved stereo buffer
            // holds twice that.
            const size_t n = size_t(tone.seconds * 48000);
            std::vector<float> v(n * 2);
            for (size_t i = 0; i < n; ++i)
                v[2 * i] = v[2 * i + 1] = 0.5f * float(std::sin(2 * M_PI * tone.hz * double(i) / 48000));
            return eng::AudioStream::from_samples(v, 2, 48000);
        });
    }
}

// The tree is declared first because the mixer and the asset library install into it; members are
// destroyed in reverse order, so it also goes last. audio and settings are plain pointers to
// objects the tree owns.
struct Rig {
    eng::SceneTree tree{true};
    eng::AudioEngine& mixer = test_support::install_manual_mixer(tree);
    eng::AssetLibrary& lib = eng::AssetLibrary::install(tree);
    FishingAudio* audio = nullptr;
    FishingSession session{7};
    game::GameSettings* settings = nullptr;

    explicit Rig(bool with_settings = false) {
        register_stand_ins(lib);
        if (with_settings) {
            // The config file is named after the running test, so a volume saved by one test does
            // not turn up in another.
            const auto* info = testing::UnitTest::GetInstance()->current_test_info();
            settings = static_cast<game::GameSettings*>(tree.register_service(
                game::GameSettings::SERVICE_NAME,
                std::make_unique<game::GameSettings>(testing::TempDir() + "/audio_" +
                                                     info->name() + ".cfg")));
            settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        }
        tree.set_scene_now(std::make_unique<eng::Node>("View"));
        audio = tree.current_scene()->add_child<FishingAudio>();
        tree.advance(0.0);
    }
    ~Rig() {
        if (audio) audio->stop_all();
    }
    eng::AudioPlayer& ch(Ch c) { return *audio->channel(c); }
    // The clock moves on with nothing happening on the line.
    void wait(double seconds) {
        // This overwrites the phase, so a caller that needs another one has to set it again
        // afterwards. The small margin in the loop keeps rounding from adding a tick: 0.35 s is 21
        // ticks.
        session.phase = Phase::READY;
        for (double t = 0.0; t < seconds - 1e-9; t += DT) audio->tick(session, false, DT);
    }
};

// Pitch of the mix by its zero crossings, and its loudness.
struct Heard {
    double hz = 0.0, rms = 0.0;
};
// Renders the mix by hand in blocks of 512 frames and measures what a capture picked up. Time
// passes in the mixer only, not in FishingAudio, so cooldowns and loops stand still.
Heard hear(double seconds) {
    auto& engine = test_support::mixer();
    auto cap = std::make_shared<eng::AudioCapture>(seconds + 1.0);
    engine.add_capture(cap);
    const int frames = int(seconds * engine.mix_rate());
    std::vector<float> buf(512 * 2);
    for (int done = 0; done < frames; done += 512) engine.render(buf.data(), std::min(512, frames - done));
    engine.remove_capture(cap.get());
    auto got = cap->take();
    Heard h;
    int crossings = 0;
    double e = 0.0;
    for (size_t i = 1; i < got.size(); ++i) {
        // A sine crosses zero twice a cycle, hence the halving below: 1500 Hz over 0.3 s gives
        // about 900 crossings, and 900 / 2 / 0.3 is 1500. Both channels carry the same tone, so
        // the left one is enough.
        crossings += (got[i - 1].left < 0.0f) != (got[i].left < 0.0f);
        e += double(got[i].left) * got[i].left;
    }
    h.hz = crossings / 2.0 / seconds;
    h.rms = std::sqrt(e / double(std::max<size_t>(got.size(), 1)));
    return h;
}

TEST(FishingAudio, ChannelsAndStreams) {
    Rig r;
    for (size_t c = 0; c < FishingAudio::CHANNEL_COUNT; ++c) {
        auto* p = r.audio->find_child(std::string(FishingAudio::CHANNEL_NAMES[c]));
        ASSERT_NE(p, nullptr) << FishingAudio::CHANNEL_NAMES[c];
        EXPECT_EQ(p, r.audio->channel(Ch(c)));
    }
    for (std::string_view k : FishingAudio::KINDS) {
        auto s = r.audio->stream_of(k);
        ASSERT_TRUE(s) << k;
        // A private copy that does not loop by itself.
        EXPECT_EQ(s->loop_mode(), eng::AudioStream::Loop::NONE);
        EXPECT_NEAR(s->length(), stand_ins().at(std::string(k)).seconds, 1e-3) << k;
    }
    // The index picks the numbered take, 1 for reel_1 and 2 for run_2; a kind without takes gives
    // null, not its base sound.
    EXPECT_NEAR(r.audio->stream_of("reel", 1)->length(), 0.09, 1e-3);
    EXPECT_NEAR(r.audio->stream_of("run", 2)->length(), 0.7, 1e-3);
    EXPECT_EQ(r.audio->stream_of("bite", 1), nullptr);
}

// Level of the channel a kind lands on, right after it started.
TEST(FishingAudio, LevelsPerKindChannelAndVolume) {
    struct Case {
        const char* kind;
        double body_size, volume;
        Ch channel;
        double db;
    };
    const double v85 = 20.0 * std::log10(0.85);
    // The expected level is the channel's base, plus the kind's boost, plus 20 log10 of volume
    // times size gain. Cast is -6 + 2 = -4 dB before the volume. A surface size of 0.65 would give
    // a gain of 0.502 and is held at 0.52; 9.0 would give 2.84 and is held at 1.55. Volumes of
    // 0.001 and below drop to -80 dB.
    const Case cases[] = {
        {"splash", 1.0, 0.85, Ch::WATER, -1.41},  // -6 + 6 + 20 log10(0.85)
        {"splash", 3.0, 1.0, Ch::WATER, 0.0},     // a splash is always full size
        {"cast", 1.0, 0.85, Ch::CUE, -4.0 + v85},
        {"bite", 1.0, 0.85, Ch::CUE, -6.0 + v85},
        {"hook", 1.0, 1.0, Ch::CUE, -6.0},
        {"quick_hook", 1.0, 1.0, Ch::CUE, -6.0},
        {"snap", 1.0, 0.5, Ch::CUE, -6.0 + 20.0 * std::log10(0.5)},
        {"catch", 1.0, 1.0, Ch::CUE, -6.0},
        {"escape", 1.0, 1.0, Ch::CUE, -6.0},
        // emerge: +5 boost, size gain clamp(0.6 + (size - 1) 0.28, 0.52, 1.55)
        {"emerge", 0.65, 1.0, Ch::WATER, -1.0 + 20.0 * std::log10(0.52)},
        {"emerge", 2.5, 1.0, Ch::WATER, -1.0 + 20.0 * std::log10(1.02)},
        {"emerge", 4.2, 1.0, Ch::WATER, -1.0 + 20.0 * std::log10(1.496)},
        {"emerge", 9.0, 1.0, Ch::WATER, -1.0 + 20.0 * std::log10(1.55)},
        {"bite", 1.0, 0.0, Ch::CUE, -80.0},
        {"splash", 1.0, 0.001, Ch::WATER, -80.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at volume " + std::to_string(c.volume));
        Rig r;
        r.audio->volume_override = c.volume;
        r.audio->play_event(c.kind, false, c.body_size);
        EXPECT_TRUE(r.ch(c.channel).is_playing());
        EXPECT_NEAR(r.ch(c.channel).volume_db(), c.db, 0.01);
        EXPECT_NEAR(r.audio->channel_db(c.channel), c.db, 0.01);
    }
    // Channels that never started anything sit at their base level (loops at silence).
    Rig r;
    r.audio->volume_override = 1.0;
    // No sound starts here; apply_volume() alone has to push the levels to the players. The two
    // line loops rest at the floor because their gain is still zero.
    r.audio->apply_volume();
    EXPECT_NEAR(r.ch(Ch::CUE).volume_db(), -6.0, 1e-4);
    EXPECT_NEAR(r.ch(Ch::TENSION).volume_db(), -13.0, 1e-4);
    EXPECT_NEAR(r.ch(Ch::BREACH).volume_db(), -5.0, 1e-4);
    EXPECT_EQ(r.ch(Ch::MECHANISM).volume_db(), -80.0f);
    EXPECT_EQ(r.ch(Ch::DRAG).volume_db(), -80.0f);
}

TEST(FishingAudio, BoostTable) {
    const std::map<std::string, double> boost = {
        {"cast", 2},   {"splash", 6}, {"reel", 11},       {"run", -5},
        {"emerge", 5}, {"struggle_0", 4}, {"struggle_1", 4}, {"struggle_2", 4},
        {"bite", 0},   {"hook", 0},   {"snap", 0},        {"catch", 0}, {"escape", 0}};
    for (const auto& [k, db] : boost) EXPECT_EQ(FishingAudio::event_boost_db(k), db) << k;
    // The floor takes over at 0.001 and below, not just at zero; 0.0011 still computes to about
    // -65.2 dB.
    EXPECT_EQ(FishingAudio::level_db(-6.0, 0.001), -80.0);
    EXPECT_EQ(FishingAudio::level_db(-6.0, 0.0), -80.0);
    EXPECT_NEAR(FishingAudio::level_db(-6.0, 0.0011), -6.0 + 20.0 * std::log10(0.0011), 1e-9);
}

TEST(FishingAudio, FollowsTheSettingsVolume) {
    Rig r(true);
    EXPECT_NEAR(r.audio->sfx_volume(), 0.85, 1e-9);
    r.audio->play_event("splash");
    EXPECT_NEAR(r.ch(Ch::WATER).volume_db(), -1.41, 0.01);
    r.settings->set_value("sfx_volume", 0.5);
    // There is no tick and no new sound between the change and this check: a new volume reaches a
    // playing channel at once. Base -6 and boost 6 cancel for the splash, so the volume's -6.02 dB
    // is all that is left.
    EXPECT_NEAR(r.ch(Ch::WATER).volume_db(), 20.0 * std::log10(0.5), 0.01);
    EXPECT_NEAR(r.ch(Ch::CUE).volume_db(), -6.0 + 20.0 * std::log10(0.5), 0.01);
    r.settings->set_value("sfx_volume", 0.0);
    for (size_t c = 0; c < FishingAudio::CHANNEL_COUNT; ++c)
        EXPECT_EQ(r.audio->channel(Ch(c))->volume_db(), -80.0f) << FishingAudio::CHANNEL_NAMES[c];
}

TEST(FishingAudio, SilentAndStreamlessKindsAreDropped) {
    Rig r;
    for (const char* k : {"windup", "strain", "run", "reel", "slack_run", "power_haul", "shark",
                          "henglan_guard", ""}) {
        r.audio->play_event(k);
        r.audio->play_event(k, false, 2.0);
    }
    // A dropped kind must not even leave an entry. This check has to come before the
    // play_counts[...] lookup below, since operator[] inserts a zero entry for a missing key.
    EXPECT_TRUE(r.audio->play_counts.empty());
    for (size_t c = 0; c < FishingAudio::CHANNEL_COUNT; ++c)
        EXPECT_FALSE(r.audio->channel(Ch(c))->is_playing()) << FishingAudio::CHANNEL_NAMES[c];
    // Only real line travel sounds the loop kinds.
    r.audio->play_event("run", true);
    EXPECT_EQ(r.audio->play_counts["run"], 1);
    EXPECT_TRUE(r.ch(Ch::DRAG).is_playing());
}

TEST(FishingAudio, Cooldowns) {
    struct Case {
        const char* first;
        const char* second;
        double gap;
        bool actual;  // line motion for both
        int expected_plays;  // of the second's kind
    };
    // quick_hook plays the hook sound and shares its cooldown and its count: 0.1 s after a hook it
    // is dropped, at 0.45 s it sounds. The reel has a shorter limit of its own, 0.075 s.
    const Case cases[] = {
        {"bite", "bite", 0.2, false, 1},   // within 0.3 s: dropped
        {"bite", "bite", 0.29, false, 1},
        {"bite", "bite", 0.3, false, 2},   // allowed again from 0.3 s on
        {"hook", "quick_hook", 0.45, false, 2},  // the quick hook after the hook sound
        {"hook", "quick_hook", 0.1, false, 1},
        {"bite", "hook", 0.0, false, 1},  // cooldowns are per kind
        {"reel", "reel", 0.05, true, 1},  // the reel's own 0.075 s
        {"reel", "reel", 0.075, true, 2},
        {"run", "run", 0.25, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second + " after " + std::to_string(c.gap));
        Rig r;
        r.audio->play_event(c.first, c.actual);
        r.audio->elapsed += c.gap;
        r.audio->play_event(c.second, c.actual);
        std::string k = c.second == std::string("quick_hook") ? "hook" : c.second;
        EXPECT_EQ(r.audio->play_counts[k], c.expected_plays);
    }
}

TEST(FishingAudio, LineBreakSoundsOnlySnap) {
    Rig r;
    r.audio->volume_override = 1.0;
    r.session.feedback.connect([&](game::FeedbackKind k) {
        r.audio->play_event(std::string(game::feedback_text(k)));
    });
    r.session.phase = Phase::FIGHT;
    // Both sounds count as started and both land on CUE, where the snap is the one that stays. No
    // rendering happens in between, so the escape is replaced before a sample of it is mixed.
    r.session.break_line("line", "断线了");
    EXPECT_EQ(r.audio->play_counts["escape"], 1);
    EXPECT_EQ(r.audio->play_counts["snap"], 1);
    EXPECT_EQ(r.audio->channel_kind[Ch::CUE], "snap");
    EXPECT_EQ(r.ch(Ch::CUE).stream(), r.audio->stream_of("snap"));
    const Heard h = hear(0.3);
    EXPECT_NEAR(h.hz, 1500.0, 30.0) << "the escape tone (240 Hz) must not be heard";
    // 0.5 peak at -6 dB.
    EXPECT_NEAR(h.rms, 0.5 / std::sqrt(2.0) * std::pow(10.0, -6.0 / 20.0), 0.01);
}

TEST(FishingAudio, StruggleScalesBySizeAndDistance) {
    struct Case {
        double distance, strength, length, weight;
        double gain;
    };
    // The rows follow gain = (0.65 + 1.15 strength) / (1 + (distance - 6) / 100), with strength
    // held to 0..1 and a distance under 6 counted as 6. Strength 1 at 56 gives 1.8 / 1.5 = 1.2; at
    // 3 it stays 1.8.
    const Case cases[] = {
        {56.0, 1.0, 40.0, 1.0, 1.2},
        {6.0, 0.0, 40.0, 1.0, 0.65},
        {3.0, 1.0, 40.0, 1.0, 1.8},
        {106.0, 0.5, 40.0, 1.0, 1.225 / 2.0},
        {6.0, 4.0, 40.0, 1.0, 1.8},  // strength clamps
        {6.0, -1.0, 40.0, 1.0, 0.65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Rig r;
        r.audio->volume_override = 1.0;
        r.audio->play_struggle(c.distance, c.strength, c.length, c.weight);
        EXPECT_NEAR(r.audio->struggle_gain, c.gain, 1e-9);
        const double size = game::FishCatalog::surface_size(c.length, c.weight);
        const double size_gain = std::clamp(0.6 + (size - 1.0) * 0.28, 0.52, 1.55);
        EXPECT_NEAR(r.audio->water_size_gain, size_gain, 1e-9);
        // -2 is the base of -6 plus the struggle's boost of 4; the two gains multiply, so they
        // join under one logarithm.
        EXPECT_NEAR(r.ch(Ch::WATER).volume_db(), -2.0 + 20.0 * std::log10(size_gain * c.gain), 0.01);
        const double s = std::clamp(c.strength, 0.0, 1.0);
        // The pause to the next struggle shrinks with strength, from 3.8 s at 0 to 2.6 s at 1,
        // plus a varying 0 to 0.8 s; hence a range and not a value.
        EXPECT_GE(r.audio->struggle_timer, 3.8 + (2.6 - 3.8) * s);
        EXPECT_LE(r.audio->struggle_timer, 3.8 + (2.6 - 3.8) * s + 0.8);
    }
    // Three takes in turn at their pitches.
    Rig r;
    const float pitches[] = {1.0f, 0.96f, 1.04f, 1.0f};
    const char* kinds[] = {"struggle_0", "struggle_1", "struggle_2", "struggle_0"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The first three calls use three different kinds and so meet no cooldown; the fourth
        // comes back to struggle_0 and would be dropped without the wait.
        if (i == 3) r.wait(0.35);  // struggle_0's own cooldown
        r.audio->play_struggle(10.0);
        EXPECT_EQ(r.audio->channel_kind[Ch::WATER], kinds[i]);
        EXPECT_EQ(r.ch(Ch::WATER).stream(), r.audio->stream_of(kinds[i]));
        EXPECT_FLOAT_EQ(r.ch(Ch::WATER).pitch(), pitches[i]);
    }
    EXPECT_EQ(r.audio->variant, 4);
    // A splash after a struggle no longer carries the struggle's gain.
    r.audio->volume_override = 1.0;
    r.audio->play_event("splash");
    EXPECT_NEAR(r.ch(Ch::WATER).volume_db(), 0.0, 1e-4);
}

TEST(FishingAudio, FightStruggleGates) {
    struct Case {
        const char* why;
        double struggle, depth, windup;
        bool water_busy;
        Phase phase;
        bool sounds;
    };
    // The first row passes all the conditions and each other row breaks one of them: a struggle of
    // 0.5 is too weak where 0.8 sounds, and a depth of 0.4 is too deep where 0.2 is not.
    const Case cases[] = {
        {"thrashing at the surface", 0.8, 0.2, 0.0, false, Phase::FIGHT, true},
        {"too weak", 0.5, 0.2, 0.0, false, Phase::FIGHT, false},
        {"too deep", 0.8, 0.4, 0.0, false, Phase::FIGHT, false},
        {"winding up a run", 0.8, 0.2, 0.1, false, Phase::FIGHT, false},
        {"water busy", 0.8, 0.2, 0.0, true, Phase::FIGHT, false},
        {"not fighting", 0.8, 0.2, 0.0, false, Phase::HOOK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Rig r;
        if (c.water_busy) r.audio->play_event("splash");
        r.session.phase = c.phase;
        r.session.struggle = c.struggle;
        r.session.fish_depth = c.depth;
        r.session.move_windup = c.windup;
        r.session.distance = 20.0;
        r.audio->tick(r.session, false, DT);
        // variant goes up by one with a struggle that starts, so it serves as the count.
        EXPECT_EQ(r.audio->variant, c.sounds ? 1 : 0);
        if (c.sounds) {
            EXPECT_EQ(r.audio->channel_kind[Ch::WATER], "struggle_0");
            EXPECT_NEAR(r.audio->struggle_gain, (0.65 + 1.15 * 0.8) / 1.14, 1e-9);
            // The next one waits for its timer.
            r.ch(Ch::WATER).stop();
            r.audio->tick(r.session, false, DT);
            EXPECT_EQ(r.audio->variant, 1);
        }
    }
}

TEST(FishingAudio, Breach) {
    struct Case {
        double distance, length, weight;
        double gain;
    };
    // Past 20 the gain is divided by 1 + (distance - 20) / 500, so 120 gives 1.2 and 520 gives 2.
    // The cap of 1.9 applies before that division: the huge fish at 520 comes to 1.9 / 2 = 0.95.
    const Case cases[] = {
        {20.0, 100.0, 1.0, 1.341},  // surface size 0.55 + 0.62 + 0.3 = 1.47
        {120.0, 100.0, 1.0, 1.341 / 1.2},
        {10.0, 500.0, 400.0, 1.9},   // at most 1.9 ...
        {520.0, 500.0, 400.0, 0.95},  // ... and halved far away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Rig r;
        r.audio->volume_override = 1.0;
        r.audio->play_breach(c.distance, false, c.length, c.weight);
        EXPECT_NEAR(r.audio->breach_gain, c.gain, 1e-6);
        EXPECT_EQ(r.ch(Ch::BREACH).stream(), r.audio->stream_of("emerge"));
        EXPECT_FLOAT_EQ(r.ch(Ch::BREACH).pitch(), 1.04f);
        EXPECT_NEAR(r.ch(Ch::BREACH).volume_db(), -5.0 + 20.0 * std::log10(c.gain), 0.01);
        // A breach also sets the struggle timer, which holds back the next fight struggle for 1.2
        // s.
        EXPECT_DOUBLE_EQ(r.audio->struggle_timer, 1.2);
        // The re-entry follows at once: no cooldown.
        r.audio->play_breach(c.distance, true, c.length, c.weight);
        EXPECT_EQ(r.ch(Ch::BREACH).stream(), r.audio->stream_of("splash"));
        EXPECT_FLOAT_EQ(r.ch(Ch::BREACH).pitch(), 0.92f);
        EXPECT_EQ(r.audio->breach_counts[0], 1);
        EXPECT_EQ(r.audio->breach_counts[1], 1);
        // The breach leaves the water channel and its cooldowns alone.
        EXPECT_FALSE(r.ch(Ch::WATER).is_playing());
        EXPECT_TRUE(r.audio->next_allowed.empty());
    }
}

// A line that comes in at a steady speed during RECALL; returns the reel takes' starts.
struct Reeled {
    std::vector<double> starts, pitches, lengths;
};
// Moves the line first and ticks afterwards, so each tick finds the line one step shorter than the
// last. Starting at 40, even 4 a second for 6 s leaves 16 to go. With fish_holds the line stays
// where it is while the player keeps reeling.
Reeled reel_in(Rig& r, double speed, double seconds, Phase phase = Phase::RECALL,
               bool fish_holds = false) {
    Reeled out;
    r.session.phase = phase;
    r.session.distance = 40.0;
    double t = 0.0;
    for (int i = 0; i < int(seconds / DT); ++i) {
        if (!fish_holds) r.session.distance -= speed * DT;
        const int before = r.audio->play_counts["reel"];
        r.audio->tick(r.session, true, DT);
        t += DT;
        if (r.audio->play_counts["reel"] != before) {
            out.starts.push_back(t);
            out.pitches.push_back(r.ch(Ch::MECHANISM).pitch());
            out.lengths.push_back(r.ch(Ch::MECHANISM).stream_length());
        }
    }
    return out;
}

TEST(FishingAudio, ReelPacedByLineSpeed) {
    // The pace runs from 0 at a speed of 0.15 to 1 at 2.2, so 1.0 gives 0.85 / 2.05 = 0.4146. It
    // raises the pitch to at most 1.4 and shortens the silence between takes by up to 0.17 s.
    EXPECT_NEAR(FishingAudio::reel_pace(1.0), 0.4146, 1e-4);
    EXPECT_NEAR(1.0 + 0.4 * FishingAudio::reel_pace(1.0), 1.1659, 1e-4);
    struct Case {
        double speed;
        double pitch;
        double silence_min, silence_max;
    };
    const Case cases[] = {
        {0.1, 1.0, 0.23, 0.265},
        {0.15, 1.0, 0.23, 0.265},
        {1.0, 1.1659, 0.23 - 0.17 * 0.4146, 0.265 - 0.17 * 0.4146},
        {2.2, 1.4, 0.06, 0.095},
        {4.0, 1.4, 0.06, 0.095},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Rig r;
        const Reeled got = reel_in(r, c.speed, 6.0);
        EXPECT_NEAR(r.audio->retrieval_speed, c.speed, 1e-3);
        ASSERT_GT(got.starts.size(), 10u);
        // Takes in turn: base, _1, _2.
        EXPECT_NEAR(got.lengths[0], 0.10, 1e-3);
        EXPECT_NEAR(got.lengths[1], 0.09, 1e-3);
        EXPECT_NEAR(got.lengths[2], 0.11, 1e-3);
        EXPECT_NEAR(got.lengths[3], 0.10, 1e-3);
        // Once the smoothed speed has settled: pitch and the silence after each take.
        for (size_t i = got.starts.size() / 2; i + 1 < got.starts.size(); ++i) {
            EXPECT_NEAR(got.pitches[i], c.pitch, 2e-3);
            // A raised pitch also shortens the take: 0.10 s at 1.4 lasts 0.071 s, so the length
            // has to be divided by the pitch before the silence is left over.
            const double silence = got.starts[i + 1] - got.starts[i] - got.lengths[i] / got.pitches[i];
            // Ticks are 1/60 s: a start waits for the tick after its gap ran out.
            EXPECT_GE(silence, c.silence_min - 1e-6);
            EXPECT_LE(silence, c.silence_max + DT + 1e-6);
        }
    }
}

TEST(FishingAudio, ReelWhileTheFishHoldsAndWhenIdle) {
    {
        // In the fight the reel turns at the player's pace while the fish holds the line.
        Rig r;
        r.session.reel_speed = 0.7;
        reel_in(r, 0.0, 3.0, Phase::FIGHT, true);
        // With no travel to measure, the speed comes from the player's reel_speed: 1 + 1.5 * 0.7 =
        // 2.05.
        EXPECT_NEAR(r.audio->retrieval_speed, 1.0 + 1.5 * 0.7, 1e-3);
    }
    {
        // RECALL with the line already in: silence.
        Rig r;
        const Reeled got = reel_in(r, 0.0, 2.0, Phase::RECALL, true);
        EXPECT_TRUE(got.starts.empty());
        EXPECT_NEAR(r.audio->retrieval_speed, 0.0, 1e-9);
    }
    {
        // Not reeling: no takes; letting go fades the loop out and stops its channel.
        Rig r;
        reel_in(r, 1.0, 1.0);
        EXPECT_GT(r.audio->play_counts["reel"], 0);
        const int plays = r.audio->play_counts["reel"];
        // The line still moves in this tick, so it is the released reel and not a lack of travel
        // that ends the loop.
        r.session.distance -= 0.02;
        r.audio->tick(r.session, false, DT);
        EXPECT_DOUBLE_EQ(r.audio->reel_loop.action_remaining, 0.0);
        EXPECT_DOUBLE_EQ(r.audio->reel_loop.action_gap, 0.0);
        EXPECT_EQ(r.audio->next_allowed.count("reel"), 0u);
        // The gain falls by 28 / 60 = 0.467 a tick, so three ticks take it from 1 to 0; these four
        // after the one above are enough.
        for (int i = 0; i < 4; ++i) r.audio->tick(r.session, false, DT);
        EXPECT_LE(r.audio->reel_loop.action_gain, 0.001);
        EXPECT_FALSE(r.ch(Ch::MECHANISM).is_playing());
        EXPECT_EQ(r.audio->play_counts["reel"], plays);
        EXPECT_EQ(r.ch(Ch::MECHANISM).volume_db(), -80.0f);
    }
}

TEST(FishingAudio, LoopGainFadesInAndOutAt28PerSecond) {
    Rig r;
    r.audio->volume_override = 1.0;
    r.session.phase = Phase::RECALL;
    r.session.distance = 30.0;
    r.audio->tick(r.session, true, DT);  // remembers the phase
    r.session.distance -= 0.02;
    // The gain goes 0.467, 0.933, 1 over three moving ticks, the last step being capped. At 0.467
    // the level is -1 - 6.6 = -7.6 dB.
    r.audio->tick(r.session, true, DT);
    EXPECT_TRUE(r.ch(Ch::MECHANISM).is_playing());
    EXPECT_NEAR(r.audio->reel_loop.action_gain, 28.0 * DT, 1e-9);
    EXPECT_NEAR(r.ch(Ch::MECHANISM).volume_db(), -1.0 + 20.0 * std::log10(28.0 * DT), 0.01);
    r.session.distance -= 0.02;
    r.audio->tick(r.session, true, DT);
    r.session.distance -= 0.02;
    r.audio->tick(r.session, true, DT);
    EXPECT_NEAR(r.audio->reel_loop.action_gain, 1.0, 1e-12);
    EXPECT_NEAR(r.ch(Ch::MECHANISM).volume_db(), -1.0, 0.01);
}

TEST(FishingAudio, DragRunsWhileTheFishTakesLine) {
    struct Case {
        const char* why;
        bool slipping;
        double travel;  // per tick
        bool sounds;
    };
    // Slipping and outward travel are both needed. In the two silent rows the player's reeling
    // turns the reel instead, and the check below expects that.
    const Case cases[] = {
        {"the drag gives line", true, 0.05, true},
        {"slipping without travel", true, 0.0, false},
        {"line out but no slip", false, 0.05, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Rig r;
        r.session.phase = Phase::FIGHT;
        r.session.slipping = c.slipping;
        r.session.distance = 20.0;
        std::vector<double> starts;
        r.audio->tick(r.session, false, DT);  // where the line is
        double t = 0.0;
        for (int i = 0; i < 360; ++i) {
            r.session.distance += c.travel;
            const int before = r.audio->play_counts["run"];
            r.audio->tick(r.session, true, DT);  // reeling against the drag
            t += DT;
            if (r.audio->play_counts["run"] != before) starts.push_back(t);
        }
        EXPECT_EQ(!starts.empty(), c.sounds);
        // Reeling against a drag that gives line is no retrieve; otherwise the reel turns.
        EXPECT_EQ(r.audio->play_counts["reel"] == 0, c.sounds);
        if (!c.sounds) continue;
        // Takes 0.6, 0.5, 0.7 s, each followed by 0.65 to 1.0 s of rest.
        const double lengths[] = {0.6, 0.5, 0.7};
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            const double rest = starts[i + 1] - starts[i] - lengths[i % 3];
            EXPECT_GE(rest, 0.65 - 1e-6);
            EXPECT_LE(rest, 1.0 + DT + 1e-6);
        }
    }
}

TEST(FishingAudio, StopActionAndStopAll) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "stop_all" : "stop_action");
        Rig r;
        r.session.slipping = false;
        reel_in(r, 1.0, 0.5, Phase::FIGHT);
        r.session.slipping = true;
        r.session.distance += 0.05;
        r.audio->play_event("hook");
        r.audio->play_event("splash");
        r.audio->play_breach(30.0, false, 40.0, 1.0);
        r.audio->play_event("run", true);
        // A second is added so that the reel takes from reel_in() are past their cooldown;
        // otherwise the next play could be dropped and the check after it would fail.
        r.audio->elapsed += 1.0;
        r.audio->play_event("reel", true);
        ASSERT_TRUE(r.ch(Ch::MECHANISM).is_playing());
        r.audio->retrieval_speed = 1.3;
        r.audio->struggle_timer = 2.0;
        if (all)
            r.audio->stop_all();
        else
            r.audio->stop_action();
        for (Ch c : {Ch::WATER, Ch::MECHANISM, Ch::DRAG, Ch::TENSION})
            EXPECT_FALSE(r.ch(c).is_playing()) << FishingAudio::CHANNEL_NAMES[c];
        // stop_action() silences the line and the water but lets a cue and a breach ring out;
        // stop_all() ends those too.
        EXPECT_EQ(r.ch(Ch::CUE).is_playing(), !all);
        EXPECT_EQ(r.ch(Ch::BREACH).is_playing(), !all);
        EXPECT_EQ(r.audio->retrieval_speed, 0.0);
        EXPECT_EQ(r.audio->struggle_timer, 0.0);
        // -1 stands for no phase seen yet, which makes the next tick take the line's position
        // afresh instead of measuring travel from before the stop.
        EXPECT_EQ(r.audio->last_phase, -1);
        for (const auto* l : {&r.audio->reel_loop, &r.audio->run_loop}) {
            EXPECT_EQ(l->action_gain, 0.0);
            EXPECT_EQ(l->action_remaining, 0.0);
            EXPECT_EQ(l->action_gap, 0.0);
        }
        // Back on the line: the first tick only remembers where the line was; the next
        // starts a take at once, fading in from silence.
        r.session.phase = Phase::RECALL;
        r.session.distance = 10.0;
        r.audio->tick(r.session, true, DT);
        EXPECT_FALSE(r.ch(Ch::MECHANISM).is_playing());
        r.session.distance -= 0.02;
        const int before = r.audio->play_counts["reel"];
        r.audio->tick(r.session, true, DT);
        // Two ticks after the stop, 0.033 s, is less than the reel's cooldown of 0.075 s, so this
        // take can start only if the stop also cleared the cooldown.
        EXPECT_EQ(r.audio->play_counts["reel"], before + 1);
        EXPECT_NEAR(r.audio->reel_loop.action_gain, 28.0 * DT, 1e-9);
    }
}

TEST(FishingAudio, MissingFileStaysSilentWithOneLogLine) {
    eng::SceneTree tree{true};
    eng::AssetLibrary& lib = eng::AssetLibrary::install(tree);
    register_stand_ins(lib);
    eng::sounds::register_provider(lib, path_of("bite"), [] { return std::shared_ptr<eng::AudioStream>(); });
    eng::sounds::register_provider(lib, path_of("reel_2"), [] { return std::shared_ptr<eng::AudioStream>(); });
    tree.set_scene_now(std::make_unique<eng::Node>("View"));
    const int errors = eng::log_error_count();
    auto* audio = tree.current_scene()->add_child<FishingAudio>();
    // Both missing files are reported when the node is added, once each.
    EXPECT_EQ(eng::log_error_count(), errors + 2);
    EXPECT_EQ(audio->stream_of("bite"), nullptr);
    audio->play_event("bite");
    EXPECT_FALSE(audio->channel(Ch::CUE)->is_playing());
    EXPECT_EQ(audio->play_counts.count("bite"), 0u);
    // The missing take falls back to the base take; the rotation goes on.
    for (int i = 0; i < 3; ++i) {
        // Each pass goes well beyond the cooldown, and the third lands on the missing reel_2, so
        // the stream checked afterwards is the base take standing in for it.
        audio->elapsed += 1.0;
        audio->play_event("reel", true);
    }
    EXPECT_EQ(audio->play_counts["reel"], 3);
    EXPECT_EQ(audio->channel(Ch::MECHANISM)->stream(), audio->stream_of("reel"));
    audio->stop_all();
}

}  // namespace
