// Players heard through the capture tap: panning, silence, end notices, pitch, offsets,
// loop regions and pause.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_fixture.h"
#include "support/test_mixer.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_player.h"
#include "engine/core/scene_tree.h"

using namespace eng;
using audio_test::render;
using audio_test::rms;
using audio_test::tone;

namespace {

struct Scene {
    SceneTree tree{true};
    AudioEngine& mixer = test_support::install_manual_mixer(tree);
    AudioListener3D* listener = nullptr;
    Scene() {
        auto root = std::make_unique<Node>("Scene");
        tree.set_scene_now(std::move(root));
        listener = tree.current_scene()->add_child<AudioListener3D>("Ears");
        listener->make_current();
        listener->set_transform(Transform3D());  // at the origin, facing -z
        test_support::mixer().set_master_volume_db(0.0f);
        test_support::mixer().set_master_mute(false);
    }
    template <typename T>
    T* add(const char* name) {
        return tree.current_scene()->add_child<T>(name);
    }
    void frame() { tree.advance(1.0 / 60.0); }
};

std::shared_ptr<AudioStream> looped_tone() {
    auto s = tone(0.5, 440.0);
    s->set_loop(AudioStream::Loop::FORWARD);
    return s;
}

}  // namespace

TEST(AudioEngine, MixerRunsHeadless) {
    ASSERT_EQ(test_support::mixer().mode(), AudioEngine::Mode::MANUAL);
    EXPECT_GT(test_support::mixer().mix_rate(), 0);
}

// A source on one side of the listener comes out louder on that side, wherever the
// listener stands and faces; one straight ahead or behind is balanced.
TEST(AudioPlayer3D, TapHearsTheSideTheSourceIsOn) {
    struct Case {
        const char* what;
        glm::vec3 listener;
        glm::mat3 basis;
        glm::vec3 source;
        enum { LEFT, RIGHT, CENTRE } side;
        int channels = 1;
    };
    const glm::mat3 facing_x(glm::vec3(0, 0, 1), glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0));
    const glm::mat3 ahead(1.0f);
    const Case cases[] = {
        {"left of a listener at the origin", {0, 0, 0}, ahead, {-6, 0, 0}, Case::LEFT},
        {"right of a listener at the origin", {0, 0, 0}, ahead, {6, 0, 0}, Case::RIGHT},
        {"in front", {0, 0, 0}, ahead, {0, 0, -6}, Case::CENTRE},
        {"behind", {0, 0, 0}, ahead, {0, 0, 6}, Case::CENTRE},
        {"left of a moved listener", {100, 0, 50}, ahead, {94, 0, 50}, Case::LEFT},
        // Facing +x, the listener's left is -z.
        {"left of a turned listener", {0, 0, 0}, facing_x, {0, 0, -6}, Case::LEFT},
        {"right of a turned listener", {0, 0, 0}, facing_x, {0, 0, 6}, Case::RIGHT},
        {"in front of a turned listener", {0, 0, 0}, facing_x, {6, 0, 0}, Case::CENTRE},
        // Stereo sounds are folded to one point when placed in the world.
        {"stereo sound on the left", {0, 0, 0}, ahead, {-6, 0, 0}, Case::LEFT, 2},
        {"stereo sound on the right", {0, 0, 0}, ahead, {6, 0, 0}, Case::RIGHT, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.listener->set_transform(Transform3D(c.basis, c.listener));
        s.frame();
        auto* p = s.add<AudioPlayer3D>("Voice");
        auto st = tone(0.5, 440.0, 0.5f, c.channels);
        st->set_loop(AudioStream::Loop::FORWARD);
        p->set_stream(st);
        p->set_unit_size(10.0f);
        p->set_position(c.source);
        p->play();
        s.frame();
        auto cap = render(0.3);
        auto l = rms(cap);
        ASSERT_GT(l.frames, 10000u);
        EXPECT_GT(std::max(l.left, l.right), 0.05);
        if (c.side == Case::CENTRE) {
            EXPECT_NEAR(l.left, l.right, 0.05 * l.left);
        } else {
            double loud = c.side == Case::LEFT ? l.left : l.right;
            double quiet = c.side == Case::LEFT ? l.right : l.left;
            EXPECT_GT(loud, quiet * 2.0) << "left " << l.left << " right " << l.right;
        }
    }
}

TEST(AudioPlayer, MinusEightyDecibelsIsSilence) {
    Scene s;
    auto* flat = s.add<AudioPlayer>("Flat");
    auto* pos = s.add<AudioPlayer3D>("Positional");
    for (AudioPlayback* p : {static_cast<AudioPlayback*>(flat), static_cast<AudioPlayback*>(pos)}) {
        p->set_stream(looped_tone());
        p->set_volume_db(-80.0f);
        p->play();
    }
    pos->set_position({-1, 0, 0});
    s.frame();
    auto l = rms(render(0.2));
    EXPECT_LT(l.left, 1e-6);
    EXPECT_LT(l.right, 1e-6);
    // The same players at 0 dB are heard, so the silence came from the level.
    flat->set_volume_db(0.0f);
    auto loud = rms(render(0.2));
    EXPECT_GT(loud.left, 0.1);
}

// The tap sits before the master gain: a muted or silenced master still feeds the recorder,
// while the speakers get nothing.
TEST(AudioEngine, CaptureTapIsBeforeTheMasterGain) {
    struct Case {
        float master_db;
        bool mute;
        double speaker_ratio;  // expected output RMS / tap RMS
    };
    const Case cases[] = {
        {0.0f, false, 1.0}, {-6.0206f, false, 0.5}, {-80.0f, false, 0.0}, {0.0f, true, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master_db);
        Scene s;
        auto* p = s.add<AudioPlayer>("Music");
        p->set_stream(looped_tone());
        p->play();
        test_support::mixer().set_master_volume_db(c.master_db);
        test_support::mixer().set_master_mute(c.mute);
        std::vector<float> out;
        auto tap = rms(render(0.2, &out));
        double sum = 0;
        for (size_t i = 0; i < out.size(); i += 2) sum += double(out[i]) * out[i];
        double speaker = std::sqrt(sum / double(out.size() / 2));
        EXPECT_GT(tap.left, 0.2);
        EXPECT_NEAR(speaker / tap.left, c.speaker_ratio, 0.01);
    }
    test_support::mixer().set_master_volume_db(0.0f);
    test_support::mixer().set_master_mute(false);
}

TEST(AudioPlayer3D, DistanceGain) {
    struct Case {
        const char* what;
        AudioPlayer3D::Attenuation att;
        float unit, max_dist, ceiling, volume;
        glm::vec3 at;
        float expect_db;  // -80 = silent
    };
    using A = AudioPlayer3D::Attenuation;
    const Case cases[] = {
        {"at the unit distance", A::INVERSE_DISTANCE, 24, 70, 3, 0, {24, 0, 0}, 0.0f},
        {"twice the unit distance", A::INVERSE_DISTANCE, 24, 70, 3, 0, {0, 0, 48}, -6.0206f},
        {"volume adds", A::INVERSE_DISTANCE, 24, 70, 3, -10, {0, 48, 0}, -16.0206f},
        {"just past the maximum", A::INVERSE_DISTANCE, 24, 70, 3, 0, {70.5f, 0, 0}, -80.0f},
        {"no maximum", A::INVERSE_DISTANCE, 10, 0, 3, 0, {1000, 0, 0}, -40.0f},
        {"close up stops at the ceiling", A::INVERSE_DISTANCE, 32, 140, -6, 0, {1, 0, 0}, -6.0f},
        {"direction only ignores distance", A::DISABLED, 1, 0, 0, -11, {500, 0, 0}, -11.0f},
        {"direction only keeps the ceiling", A::DISABLED, 1, 0, 0, 4, {500, 0, 0}, 0.0f},
        {"silent volume stays silent", A::DISABLED, 1, 0, 0, -80, {1, 0, 0}, -80.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        auto* p = s.add<AudioPlayer3D>("Engine");
        p->set_attenuation(c.att);
        p->set_unit_size(c.unit);
        p->set_max_distance(c.max_dist);
        p->set_max_db(c.ceiling);
        p->set_volume_db(c.volume);
        p->set_position(c.at);
        p->refresh();
        if (c.expect_db <= -80.0f) {
            EXPECT_EQ(p->applied_gain(), 0.0f);
        } else {
            EXPECT_NEAR(linear_to_db(p->applied_gain()), c.expect_db, 0.01);
        }
    }
}

// Distance follows the listener and the player's parent as they move, frame by frame.
TEST(AudioPlayer3D, FollowsListenerAndParent) {
    Scene s;
    auto* boat = s.add<Node3D>("Boat");
    auto* p = boat->add_child<AudioPlayer3D>("Engine");
    p->set_unit_size(10.0f);
    p->set_max_distance(100.0f);
    p->set_position({0, 0, -10});  // in the boat's frame
    p->set_stream(looped_tone());
    p->play();
    s.frame();
    EXPECT_NEAR(p->applied_gain(), 1.0f, 1e-4);
    s.listener->set_position({0, 0, 90});  // 100 m away
    s.frame();
    EXPECT_NEAR(p->applied_gain(), 0.1f, 1e-4);
    boat->set_position({0, 0, 80});  // the engine comes back to 20 m
    s.frame();
    EXPECT_NEAR(p->applied_gain(), 0.5f, 1e-4);
    s.listener->set_position({0, 0, 200});
    s.frame();
    EXPECT_EQ(p->applied_gain(), 0.0f);
}

// A play that ended leaves the frames alone; played again, it follows its listener as
// the first play did.
TEST(AudioPlayer3D, APlayStartedAgainFollowsTheListener) {
    Scene s;
    auto* p = s.add<AudioPlayer3D>("Bell");
    p->set_unit_size(10.0f);
    p->set_max_distance(100.0f);
    p->set_position({0, 0, -10});
    p->set_stream(tone(0.1));
    int ends = 0;
    p->finished.connect([&] { ++ends; });
    p->play();
    render(0.2);
    s.frame();
    ASSERT_EQ(ends, 1);
    ASSERT_FALSE(p->is_playing());
    p->play();
    s.listener->set_position({0, 0, 90});  // 100 m away
    s.frame();
    EXPECT_NEAR(p->applied_gain(), 0.1f, 1e-4);
    render(0.2);
    s.frame();
    EXPECT_EQ(ends, 2);
}

// A one-shot ends with one notice, after its length scaled by pitch and shortened by the
// start offset; a loop never ends.
TEST(AudioPlayer, FinishedAfterLengthPitchAndOffset) {
    struct Case {
        const char* what;
        double length, from;
        float pitch;
        bool loop;
        double not_yet, done;  // seconds rendered before each check
    };
    const Case cases[] = {
        {"plain one-shot", 0.5, 0.0, 1.0f, false, 0.4, 0.2},
        {"double pitch halves it", 1.0, 0.0, 2.0f, false, 0.4, 0.2},
        {"half pitch doubles it", 0.25, 0.0, 0.5f, false, 0.4, 0.2},
        {"start offset", 1.0, 0.7, 1.0f, false, 0.2, 0.2},
        {"loop keeps going", 0.2, 0.0, 1.0f, true, 0.5, 0.5},
        {"offset past the end of a loop starts over", 0.5, 9.0, 1.0f, true, 0.3, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        auto* p = s.add<AudioPlayer>("Cue");
        auto st = tone(c.length);
        if (c.loop) st->set_loop(AudioStream::Loop::FORWARD);
        p->set_stream(st);
        p->set_pitch(c.pitch);
        int ends = 0;
        p->finished.connect([&] { ++ends; });
        p->play(c.from);
        render(c.not_yet);
        s.frame();
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(p->is_playing(), true);
        render(c.done);
        s.frame();
        s.frame();
        EXPECT_EQ(ends, c.loop ? 0 : 1);
        EXPECT_EQ(p->is_playing(), c.loop);
    }
}

// Changing pitch while playing takes effect at once: the rest of the stream runs faster.
// A one-shot asked to start beyond its end has nothing to play: it ends on the next frame.
TEST(AudioPlayer, OffsetPastTheEndEndsAtOnce) {
    Scene s;
    auto* p = s.add<AudioPlayer>("Cue");
    p->set_stream(tone(0.5));
    int ends = 0;
    p->finished.connect([&] { ++ends; });
    p->play(2.0);
    s.frame();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(p->is_playing());
}

// A tree with no mixer on it: the player makes no sound (the shared mixer hears nothing of it)
// and a one-shot still ends, so code waiting for the end goes on.
TEST(AudioPlayer, WithoutAMixerOnItsTreeAOneShotStillEnds) {
    SceneTree tree{true};
    tree.set_scene_now(std::make_unique<Node>("Quiet"));
    auto* p = tree.current_scene()->add_child<AudioPlayer>("Cue");
    p->set_stream(tone(5.0));
    int ends = 0;
    p->finished.connect([&] { ++ends; });
    p->play();
    const auto cap = render(0.2);
    EXPECT_LT(rms(cap).left, 1e-4);
    tree.advance(1.0 / 60.0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(p->is_playing());
}

TEST(AudioPlayer, PitchChangesWhilePlaying) {
    Scene s;
    auto* p = s.add<AudioPlayer>("Engine");
    p->set_stream(tone(1.0));
    int ends = 0;
    p->finished.connect([&] { ++ends; });
    p->play();
    render(0.5);
    double half = p->playback_position();
    EXPECT_NEAR(half, 0.5, 0.03);
    p->set_pitch(4.0f);
    render(0.15);  // 0.6 s of stream at four times the speed
    s.frame();
    EXPECT_EQ(ends, 1);
}

TEST(AudioPlayer, PlayAgainCutsThePreviousPlay) {
    Scene s;
    auto* p = s.add<AudioPlayer>("Hit");
    p->set_stream(tone(1.0));
    int ends = 0;
    p->finished.connect([&] { ++ends; });
    p->play();
    render(0.6);
    p->play();
    EXPECT_LT(p->playback_position(), 0.05);
    render(0.6);
    s.frame();
    EXPECT_EQ(ends, 0);  // the restart began a fresh second
    render(0.5);
    s.frame();
    EXPECT_EQ(ends, 1);
}

// A loop region set in code replays only its part; a silent lead-in before it is heard once.
TEST(AudioStream, LoopRegionSkipsTheLeadIn) {
    const int rate = 48000;
    std::vector<float> samples(size_t(rate) / 5, 0.0f);  // 0.1 s silence, then 0.1 s of tone
    for (size_t i = samples.size() / 2; i < samples.size(); ++i) {
        samples[i] = 0.5f * float(std::sin(2.0 * M_PI * 1000.0 * double(i) / rate));
    }
    struct Case {
        int64_t begin;
        bool silence_recurs;
    };
    const Case cases[] = {{0, true}, {rate / 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begin);
        Scene s;
        auto st = AudioStream::from_samples(samples, 1, rate);
        st->set_loop(AudioStream::Loop::FORWARD, c.begin, st->frames());
        auto* p = s.add<AudioPlayer>("Loop");
        p->set_stream(st);
        p->play();
        auto cap = render(1.0);
        // The quietest 20 ms window after the first pass.
        double quietest = 1.0;
        const size_t win = size_t(test_support::mixer().mix_rate()) / 50;
        for (size_t at = size_t(test_support::mixer().mix_rate()) / 4; at + win < cap.size();
             at += win / 2) {
            quietest = std::min(quietest, rms(cap, at, win).left);
        }
        if (c.silence_recurs) {
            EXPECT_LT(quietest, 0.01);
        } else {
            EXPECT_GT(quietest, 0.2);
        }
    }
}

// Paused, a pausable player holds its place; one that always runs goes on.
TEST(AudioPlayer, GamePauseHoldsPausablePlayers) {
    Scene s;
    auto* fx = s.add<AudioPlayer>("Effect");
    auto* music = s.add<AudioPlayer>("Music");
    music->set_process_mode(Node::ProcessMode::ALWAYS);
    for (AudioPlayer* p : {fx, music}) {
        p->set_stream(tone(2.0));
        p->play();
    }
    render(0.25);
    s.tree.paused = true;
    s.frame();
    double fx_at = fx->playback_position();
    render(0.5);
    s.frame();
    EXPECT_NEAR(fx->playback_position(), fx_at, 0.01);
    EXPECT_FALSE(fx->is_playing());
    EXPECT_NEAR(music->playback_position(), 0.75, 0.03);
    s.tree.paused = false;
    s.frame();
    render(0.25);
    EXPECT_NEAR(fx->playback_position(), fx_at + 0.25, 0.03);
    EXPECT_TRUE(fx->is_playing());
    // Started while the game is paused, it waits for the game before its first frame.
    fx->stop();
    s.tree.paused = true;
    s.frame();
    fx->play();
    render(0.25);
    EXPECT_NEAR(fx->playback_position(), 0.0, 0.01);
    s.tree.paused = false;
    s.frame();
    render(0.25);
    EXPECT_NEAR(fx->playback_position(), 0.25, 0.03);
}

TEST(AudioPlayer, StreamPauseKeepsThePosition) {
    Scene s;
    auto* p = s.add<AudioPlayer>("Film");
    p->set_stream(tone(2.0));
    p->play();
    render(0.3);
    p->set_stream_paused(true);
    render(0.3);
    EXPECT_NEAR(p->playback_position(), 0.3, 0.03);
    EXPECT_LT(rms(render(0.1)).left, 1e-6);
    p->set_stream_paused(false);
    render(0.3);
    EXPECT_NEAR(p->playback_position(), 0.6, 0.03);
}

// A player leaving the scene stops; freeing it while it plays is safe.
TEST(AudioPlayer, LeavingTheSceneStops) {
    Scene s;
    auto* p = s.add<AudioPlayer>("Voice");
    p->set_stream(looped_tone());
    p->play();
    EXPECT_GT(rms(render(0.1)).left, 0.1);
    auto owned = s.tree.current_scene()->remove_child(p);
    EXPECT_FALSE(owned->is_inside_tree());
    EXPECT_LT(rms(render(0.1)).left, 1e-6);
    owned.reset();
    EXPECT_LT(rms(render(0.1)).left, 1e-6);
}

// The recorder's ring: the oldest frames give way when it is full, and clear() drops what
// was captured (e.g. while the game was paused).
TEST(AudioCapture, RingKeepsTheNewest) {
    AudioCapture cap(1.0);
    cap.set_capacity(4);
    auto push = [&](std::initializer_list<float> lefts) {
        std::vector<float> v;
        for (float l : lefts) v.insert(v.end(), {l, -l});
        cap.push(v.data(), lefts.size());
    };
    auto lefts = [](const std::vector<StereoFrame>& f) {
        std::vector<float> out;
        for (auto& x : f) {
            EXPECT_EQ(x.right, -x.left);
            out.push_back(x.left);
        }
        return out;
    };
    push({1, 2, 3});
    EXPECT_EQ(lefts(cap.take(2)), (std::vector<float>{1, 2}));
    push({4, 5, 6});  // 3 4 5 6
    push({7});        // 4 5 6 7
    EXPECT_EQ(cap.frames_available(), 4u);
    EXPECT_EQ(lefts(cap.take()), (std::vector<float>{4, 5, 6, 7}));
    push({1, 2, 3, 4, 5, 6});  // more than fits at once
    EXPECT_EQ(lefts(cap.take()), (std::vector<float>{3, 4, 5, 6}));
    push({8, 9});
    cap.clear();
    EXPECT_EQ(cap.frames_available(), 0u);
    push({10});
    EXPECT_EQ(lefts(cap.take()), (std::vector<float>{10}));
}

// Attached twice, removed once: every attachment goes, and the tap sees no more.
TEST(AudioEngine, RemovingACaptureRemovesEveryAttachment) {
    Scene s;
    auto* p = s.add<AudioPlayer>("Tone");
    p->set_stream(looped_tone());
    p->play();
    auto cap = std::make_shared<AudioCapture>(1.0);
    auto& engine = test_support::mixer();
    engine.add_capture(cap);
    engine.add_capture(cap);
    std::vector<float> buf(2 * 480);
    engine.render(buf.data(), 480);
    EXPECT_EQ(cap->frames_available(), 960u);  // each attachment feeds it
    engine.remove_capture(cap.get());
    cap->clear();
    engine.render(buf.data(), 480);
    EXPECT_EQ(cap->frames_available(), 0u);
}

namespace {

// Each tree hears through its own listener: making one current in another tree, or one made
// current before it joined its tree, leaves the other tree's ears alone.
TEST(Listener, EachTreeKeepsItsOwnCurrentListener) {
    Scene a, b;
    EXPECT_TRUE(a.listener->is_current());
    EXPECT_TRUE(b.listener->is_current());
    auto early = std::make_unique<AudioListener3D>("Early");
    early->make_current();
    EXPECT_FALSE(early->is_current()) << "no tree, no ears to be";
    AudioListener3D* joined = a.tree.current_scene()->adopt(std::move(early));
    EXPECT_TRUE(joined->is_current());
    EXPECT_FALSE(a.listener->is_current());
    EXPECT_TRUE(b.listener->is_current());
    joined->clear_current();
    EXPECT_FALSE(joined->is_current());
    a.tree.current_scene()->remove_child(joined).reset();
    EXPECT_TRUE(b.listener->is_current());
}

}  // namespace
