// The mixer on a real output path (SDL's dummy driver in tests, or the paced fallback when no
// device opens): the capture tap hears a source on one side, and nothing at -80 dB.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/audio_player.h"
#include "engine/core/scene_tree.h"

using namespace eng;

namespace {

std::shared_ptr<AudioStream> looped_tone() {
    std::vector<float> s(24000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * float(std::sin(2 * M_PI * 500.0 * double(i) / 48000));
    auto st = AudioStream::from_samples(s, 1, 48000);
    st->set_loop(AudioStream::Loop::FORWARD);
    return st;
}

// Keeps frames coming until the tap holds `frames`, or gives up after a generous bound.
std::vector<StereoFrame> collect(SceneTree& tree, AudioCapture& cap, size_t frames) {
    std::vector<StereoFrame> out;
    for (int i = 0; i < 1000 && out.size() < frames; ++i) {
        tree.advance(1.0 / 100.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto got = cap.take();
        out.insert(out.end(), got.begin(), got.end());
    }
    return out;
}

void levels(const std::vector<StereoFrame>& f, double& l, double& r) {
    l = r = 0;
    for (const auto& x : f) {
        l += double(x.left) * x.left;
        r += double(x.right) * x.right;
    }
    l = std::sqrt(l / double(std::max<size_t>(f.size(), 1)));
    r = std::sqrt(r / double(std::max<size_t>(f.size(), 1)));
}

// The left and right levels of a quarter second, heard once what was mixed before has passed;
// {-1, -1} when the tap never filled.
std::pair<double, double> hear(SceneTree& tree, AudioEngine& engine, AudioCapture& cap) {
    const size_t want = size_t(engine.mix_rate()) / 4;
    collect(tree, cap, 4096);  // blocks mixed before
    auto heard = collect(tree, cap, want);
    if (heard.size() < want) return {-1.0, -1.0};
    double l, r;
    levels(heard, l, r);
    return {l, r};
}

// A listener at the origin and a looped tone 8 m to its right, playing, on the real mixer.
struct Stage {
    std::shared_ptr<AudioEngine> held = AudioEngine::open(AudioEngine::Mode::DEVICE);
    AudioEngine& engine = *held;
    SceneTree tree{true};
    AudioPlayer3D* p = nullptr;
    Stage() {
        AudioService::install(tree, held);
        tree.set_scene_now(std::make_unique<Node>("Scene"));
        tree.current_scene()->add_child<AudioListener3D>("Ears")->make_current();
        p = tree.current_scene()->add_child<AudioPlayer3D>("Voice");
        p->set_stream(looped_tone());
        p->set_unit_size(10.0f);
        p->set_position({8, 0, 0});  // on the right
        p->play();
    }
};

}  // namespace

TEST(AudioDevice, TapHearsOneSideThenSilence) {
    Stage stage;
    AudioEngine& engine = stage.engine;
    SceneTree& tree = stage.tree;
    AudioPlayer3D* p = stage.p;
    ASSERT_TRUE(engine.mode() == AudioEngine::Mode::DEVICE ||
                engine.mode() == AudioEngine::Mode::PACED);

    auto cap = std::make_shared<AudioCapture>(2.0);
    engine.add_capture(cap);
    const auto [l, r] = hear(tree, engine, *cap);
    ASSERT_GE(r, 0.0) << "the tap filled";
    EXPECT_GT(r, 0.05);
    EXPECT_GT(r, 2.0 * l);

    p->set_volume_db(-80.0f);
    const auto [ql, qr] = hear(tree, engine, *cap);
    ASSERT_GE(ql, 0.0) << "the tap filled";
    EXPECT_LT(ql, 1e-6);
    EXPECT_LT(qr, 1e-6);
    engine.remove_capture(cap.get());
}

// Frames leave a silent source alone: one moved while stopped is heard where it now stands,
// and its level follows the volume set while it was stopped.
TEST(AudioDevice, ASourceMovedWhileStoppedStartsWhereItStands) {
    Stage stage;
    AudioEngine& engine = stage.engine;
    SceneTree& tree = stage.tree;
    AudioPlayer3D* p = stage.p;
    auto cap = std::make_shared<AudioCapture>(2.0);
    engine.add_capture(cap);
    collect(tree, *cap, 4096);
    p->stop();
    p->set_volume_db(-80.0f);
    collect(tree, *cap, 1024);
    p->set_position({-8, 0, 0});  // now on the left
    p->set_volume_db(0.0f);
    tree.advance(1.0 / 100.0);
    p->play();
    const auto [l, r] = hear(tree, engine, *cap);
    ASSERT_GE(l, 0.0) << "the tap filled";
    EXPECT_GT(l, 0.05);
    EXPECT_GT(l, 2.0 * r);
    engine.remove_capture(cap.get());
}

// Without a device the mix is pulled by a thread of its own, as a device would pull it: the
// tap fills while no frame runs, so the logic step never pays for mixing.
TEST(AudioDevice, ThePacedMixerMixesWhileNoFrameRuns) {
    std::shared_ptr<AudioEngine> engine = AudioEngine::open(AudioEngine::Mode::PACED);
    if (engine->mode() != AudioEngine::Mode::PACED) GTEST_SKIP() << "no mixer here";
    auto cap = std::make_shared<AudioCapture>(2.0);
    engine->add_capture(cap);
    size_t heard = 0;
    for (int i = 0; i < 300 && heard < 4800; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        heard += cap->take().size();
    }
    EXPECT_GE(heard, 4800u) << "a tenth of a second mixed with no frame";
    engine->remove_capture(cap.get());
}
