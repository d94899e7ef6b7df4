// A source circling the listener is heard in both ears all the way round: the far ear is
// quieter (about 16 dB down at the side), never silent.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_fixture.h"
#include "support/test_mixer.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_player.h"
#include "engine/core/scene_tree.h"

using namespace eng;

TEST(AudioPlayer3D, CirclingSourceNeverLeavesAnEarSilent) {
    for (float distance : {3.0f, 30.0f, 120.0f}) {
        for (int deg = 0; deg < 360; deg += 30) {
            SCOPED_TRACE(::testing::Message() << distance << " m at " << deg << " degrees");
            SceneTree tree{true};
            test_support::install_manual_mixer(tree);
            tree.set_scene_now(std::make_unique<Node>("Scene"));
            auto* ears = tree.current_scene()->add_child<AudioListener3D>("Ears");
            ears->make_current();
            ears->set_transform(Transform3D());
            test_support::mixer().set_master_volume_db(0.0f);
            test_support::mixer().set_master_mute(false);
            tree.advance(1.0 / 60.0);
            auto* p = tree.current_scene()->add_child<AudioPlayer3D>("Voice");
            auto st = audio_test::tone(0.5, 440.0, 0.5f);
            st->set_loop(AudioStream::Loop::FORWARD);
            p->set_stream(st);
            p->set_unit_size(distance);  // the same level at every distance
            const float a = float(deg) * 3.14159265f / 180.0f;
            p->set_position({std::sin(a) * distance, 0.0f, -std::cos(a) * distance});
            p->play();
            tree.advance(1.0 / 60.0);
            auto l = audio_test::rms(audio_test::render(0.2));
            const double loud = std::max(l.left, l.right), quiet = std::min(l.left, l.right);
            ASSERT_GT(loud, 0.05);
            EXPECT_GT(quiet, loud * 0.1) << "left " << l.left << " right " << l.right;
        }
    }
}

// A sounding source follows its node from frame to frame: moved from the right to the left
// while it plays, it is heard on the left; and back again when the listener turns round.
TEST(AudioPlayer3D, ASoundingSourceIsHeardWhereItHasMoved) {
    SceneTree tree{true};
    test_support::install_manual_mixer(tree);
    tree.set_scene_now(std::make_unique<Node>("Scene"));
    auto* ears = tree.current_scene()->add_child<AudioListener3D>("Ears");
    ears->make_current();
    test_support::mixer().set_master_volume_db(0.0f);
    test_support::mixer().set_master_mute(false);
    auto* p = tree.current_scene()->add_child<AudioPlayer3D>("Voice");
    auto st = audio_test::tone(0.5, 440.0, 0.5f);
    st->set_loop(AudioStream::Loop::FORWARD);
    p->set_stream(st);
    p->set_position({8, 0, 0});
    p->play();
    struct Step {
        const char* what;
        glm::vec3 at;
        float ears_turn;
        bool left_louder;
    } steps[] = {{"on the right", {8, 0, 0}, 0.0f, false},
                 {"moved to the left", {-8, 0, 0}, 0.0f, true},
                 {"the same place, the listener turned round", {-8, 0, 0}, 3.14159265f, false},
                 {"moved nearer, still on that side", {-3, 0, 0}, 3.14159265f, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        p->set_position(s.at);
        ears->set_rotation({0, s.ears_turn, 0});
        tree.advance(1.0 / 60.0);
        audio_test::render(0.1);  // what was mixed before the move
        auto l = audio_test::rms(audio_test::render(0.2));
        ASSERT_GT(std::max(l.left, l.right), 0.02);
        if (s.left_louder)
            EXPECT_GT(l.left, 2.0 * l.right);
        else
            EXPECT_GT(l.right, 2.0 * l.left);
    }
}
