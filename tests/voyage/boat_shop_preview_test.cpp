// The shipyard's boat preview with the game's own models and engine loops: speeds and
// accelerations per boat, the loops' hand-over and pitch, the silent readout, the mode buttons,
// the turntable, and a stage drawn at most thirty times a second and only while on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "content/content_registry.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "engine/scene/sub_viewport.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "trade/boat_shop_preview.h"

namespace {

using game::BoatShopPreview;

// A scene with one preview in it. The loader keeps a pointer to this object and writes into
// `loaded`, so a Stage must stay where it was built for as long as its preview may load.
struct Stage {
    eng::SceneTree tree{true};
    BoatShopPreview* preview = nullptr;
    std::vector<std::string> loaded;
    explicit Stage(const std::string& id, int engine = 0, double volume = 1.0) {
        game::register_content_assets(eng::AssetLibrary::install(tree));
        tree.set_scene_now(std::make_unique<eng::Control>("Main"));
        // The boat, engine level, volume and loader are set before adopt, because the loops are
        // fetched through the loader during adoption.
        auto p = std::make_unique<BoatShopPreview>();
        p->boat_id = id;
        p->engine_level = engine;
        p->volume_override = volume;
        // The packed loops are made with the game's build; a short loop stands in for them.
        p->loader = [this](const std::string& path) {
            loaded.push_back(path);
            // A tenth of a second of mono sound at a constant level.
            return eng::AudioStream::from_samples(std::vector<float>(4800, 0.1f), 1, 48000);
        };
        preview = tree.current_scene()->adopt(std::move(p));
    }
    // Advances speed and sound in small steps without going through process. The 1e-9 keeps
    // rounding from adding a step: half a second is 30 steps of 1/60.
    void run(double seconds, double step = 1.0 / 60.0) {
        for (double t = 0.0; t < seconds - 1e-9; t += step) preview->advance_preview(step);
    }
};

TEST(BoatShopPreview, EachBoatCruisesAndBoostsAtItsOwnSpeedAndAcceleration) {
    struct Case {
        const char* id;
        int engine;
        double cruise, boost, accel, boost_accel;
    };
    // Boost is one and a half times cruise in every row, and engine level 1 adds a quarter: 6.0
    // becomes 7.5, and boosting gives 11.25.
    const Case cases[] = {
        {"starter", 0, 6.0, 9.0, 3.5, 5.2},
        {"starter", 1, 7.5, 11.25, 3.5, 5.2},
        {"swift", 0, 12.0, 18.0, 6.0, 9.0},
        {"mule", 0, 5.7, 8.55, 3.5, 5.2},
        {"tide", 0, 7.2, 10.8, 3.5, 5.2},
    };
    for (const Case& c : cases) {
        Stage s(c.id, c.engine);
        BoatShopPreview& p = *s.preview;
        EXPECT_DOUBLE_EQ(p.cruise_speed(), c.cruise) << c.id;
        p.set_mode("cruise");
        EXPECT_DOUBLE_EQ(p.target_speed(), c.cruise) << c.id;
        EXPECT_DOUBLE_EQ(p.acceleration(), c.accel) << c.id;
        // One long step from rest, short of the target: the starter reaches 0.5 x 3.5 = 1.75 m/s.
        p.advance_preview(0.5);
        EXPECT_NEAR(p.speed, 0.5 * c.accel, 1e-9) << c.id;
        p.set_mode("boost");
        EXPECT_NEAR(p.target_speed(), c.boost, 1e-9) << c.id;
        EXPECT_DOUBLE_EQ(p.acceleration(), c.boost_accel) << c.id;
        // Long enough for each boat to arrive. The slowest climb, from 1.75 to 11.25 at 5.2, takes
        // about 1.8 seconds, and the speed must then stay on the target without overshooting.
        s.run(6.0);
        EXPECT_NEAR(p.speed, c.boost, 1e-9) << c.id;
        EXPECT_NEAR(p.speed_bar->value(), c.boost, 1e-9);
        EXPECT_NEAR(p.speed_bar->max_value(), c.boost, 1e-9) << "the bar ends at the boost speed";
    }
}

TEST(BoatShopPreview, TheHarderLoopLeadsUntilSeventyPercentThenHandsOver) {
    Stage s("starter");
    BoatShopPreview& p = *s.preview;
    ASSERT_NE(p.cruise_audio, nullptr);
    ASSERT_NE(p.boost_audio, nullptr);
    EXPECT_EQ(p.cruise_audio->name(), "CruiseAudio");
    EXPECT_EQ(p.boost_audio->name(), "BoostAudio");
    // The loads are compared as a whole list, so a third load or a changed order fails as well.
    EXPECT_EQ(s.loaded, (std::vector<std::string>{"assets/audio/engines/starter_cruise.wav",
                                                    "assets/audio/engines/starter_boost.wav"}));
    p.set_mode("cruise");
    // After half a second the speed is 1.75 of 6.0, about 0.29 of cruise and well below the
    // hand-over at 0.7.
    s.run(0.5);
    EXPECT_GT(p.boost_mix, 0.6) << "gathering speed sounds the boost loop";
    EXPECT_LT(p.speed / p.cruise_speed(), 0.7);
    EXPECT_TRUE(p.boost_audio->is_playing());
    EXPECT_GT(p.engine_pitch, BoatShopPreview::REST_PITCH);
    // Cruise is reached after about 1.7 seconds; the rest of the time lets the mix settle at
    // exactly 0, where the boost loop has to stop and not merely fall silent.
    s.run(4.0);
    EXPECT_DOUBLE_EQ(p.speed, 6.0);
    EXPECT_DOUBLE_EQ(p.boost_mix, 0.0) << "at cruise the cruise loop alone";
    EXPECT_FALSE(p.boost_audio->is_playing());
    EXPECT_TRUE(p.cruise_audio->is_playing());
    // 0.22 + 0.52 at full cruise, at the starter's -12 dB.
    EXPECT_NEAR(p.cruise_audio->volume_db(), -12.0 + 20.0 * std::log10(0.74), 1e-3);
    // The pitch rises smoothly, never in steps, toward 0.86 + 0.19 / 1.5.
    double last = p.engine_pitch;
    // The pitch may move by 0.16 a second at most, about 0.0027 a frame. Standing still is
    // allowed, since it may reach its goal of about 0.987 within this second.
    for (int i = 0; i < 60; ++i) {
        p.advance_preview(1.0 / 60.0);
        EXPECT_GE(p.engine_pitch, last);
        EXPECT_LE(p.engine_pitch - last, 0.16 / 60.0 + 1e-12);
        last = p.engine_pitch;
    }
    EXPECT_NEAR(p.cruise_audio->pitch(), float(p.engine_pitch), 1e-6);

    // From boosting, "停止" brakes at 12 m/s² and both loops stop at once.
    p.set_mode("boost");
    // Three seconds are ample for the climb from 6 to 9 m/s.
    s.run(3.0);
    p.set_mode("stopped");
    EXPECT_FALSE(p.cruise_audio->is_playing());
    EXPECT_FALSE(p.boost_audio->is_playing());
    EXPECT_DOUBLE_EQ(p.engine_pitch, BoatShopPreview::REST_PITCH);
    // Read after the mode change, because stopping silences the loops at once but leaves the speed
    // to fall: 9 - 12 x 0.25 = 6.
    const double before = p.speed;
    p.advance_preview(0.25);
    EXPECT_NEAR(p.speed, before - 3.0, 1e-9);
}

TEST(BoatShopPreview, ModeButtonsShowExactlyTheModeAndTheReadoutSaysWhatIsHeard) {
    Stage s("swift", 1, 0.0);
    BoatShopPreview& p = *s.preview;
    EXPECT_EQ(p.mode_buttons[0]->name(), "CruisePreview");
    EXPECT_EQ(p.mode_buttons[1]->name(), "BoostPreview");
    EXPECT_EQ(p.mode_buttons[2]->name(), "StoppedPreview");
    // The second round presses the button that is already down, which must not release it.
    for (int twice = 0; twice < 2; ++twice) {
        p.mode_buttons[1]->pressed.emit();
        EXPECT_EQ(p.mode, "boost");
        EXPECT_FALSE(p.mode_buttons[0]->is_pressed());
        EXPECT_TRUE(p.mode_buttons[1]->is_pressed());
        EXPECT_FALSE(p.mode_buttons[2]->is_pressed());
    }
    // The swift accelerates at 9 m/s² when boosting, so one second gives 9.0. Its goal is 12 x
    // 1.25 x 1.5 = 22.5.
    p.advance_preview(1.0);
    EXPECT_EQ(p.readout->text(), "加速 · 9.0 / 22.5 m/s · 已含引擎改装 · 音效已静音");
    EXPECT_FALSE(p.cruise_audio->is_playing()) << "nothing plays at volume 0";
    EXPECT_FALSE(p.boost_audio->is_playing());
    p.mode_buttons[2]->pressed.emit();
    // A step of no length lets the readout follow the new mode without the speed changing.
    p.advance_preview(0.0);
    EXPECT_EQ(p.readout->text().rfind("静态查看 · ", 0), 0u) << p.readout->text();
}

TEST(BoatShopPreview, TheStageIsDrawnAtThirtyASecondOnlyWhileShown) {
    Stage s("tide");
    BoatShopPreview& p = *s.preview;
    ASSERT_NE(p.stage, nullptr);
    EXPECT_EQ(p.stage->size(), glm::ivec2(640, 320));
    EXPECT_EQ(p.stage->msaa, 2);
    EXPECT_TRUE(p.stage->own_world());
    ASSERT_NE(p.hull, nullptr);
    EXPECT_GT(p.hull->child_count(), 0u) << "the boat's model stands on the turntable";
    int draws = 0;
    for (int frame = 0; frame < 120; ++frame) {
        p.process(1.0 / 60.0);
        // The test plays the renderer's part: it counts a requested drawing and reports it done.
        // Without mark_drawn the request would stand, and later frames would count it again.
        if (p.stage->update_mode == eng::SubViewport::UpdateMode::ONCE) {
            ++draws;
            p.stage->mark_drawn();
        }
    }
    EXPECT_EQ(draws, 60) << "two seconds at sixty frames";
    // Hidden (the panel closed or the tab changed): no drawing, and the engine stops.
    p.set_mode("cruise");
    p.process(0.1);
    p.hide();
    p.process(1.0 / 60.0);
    EXPECT_EQ(p.mode, "stopped");
    // Half a second of hidden frames, time for 15 drawings if the stage were still shown.
    for (int frame = 0; frame < 30; ++frame) p.process(1.0 / 60.0);
    EXPECT_EQ(p.stage->update_mode, eng::SubViewport::UpdateMode::DISABLED);
}

TEST(BoatShopPreview, DraggingTurnsTheBoatAndIdleTurningEndsAfterSixSeconds) {
    Stage s("starter");
    BoatShopPreview& p = *s.preview;
    const float start = p.turntable->rotation().y;
    EXPECT_NEAR(start, float(BoatShopPreview::START_YAW), 1e-6);
    eng::InputEvent press;
    press.type = eng::InputEvent::Type::MOUSE_BUTTON;
    press.button = 1;
    press.pressed = true;
    p.view_input(press);
    EXPECT_TRUE(press.handled);
    eng::InputEvent move;
    move.type = eng::InputEvent::Type::MOUSE_MOTION;
    move.relative = {50.0f, 0.0f};
    p.view_input(move);
    // Fifty pixels turn the boat by 0.6, so one pixel is 0.012 radians. The next drag of -100
    // takes off 1.2 and ends 0.6 below the start.
    EXPECT_NEAR(p.turntable->rotation().y, start + 0.6f, 1e-5);
    move.relative = {-100.0f, 0.0f};
    p.view_input(move);
    EXPECT_NEAR(p.turntable->rotation().y, start - 0.6f, 1e-5);
    // While held, the turntable does not turn by itself.
    p.process(1.0);
    EXPECT_NEAR(p.turntable->rotation().y, start - 0.6f, 1e-5);
    press.pressed = false;
    p.view_input(press);
    // Ten seconds pass but only six count: at 0.25 radians a second the boat turns by 1.5. The
    // second spent holding it has used up none of that time.
    for (int i = 0; i < 10; ++i) p.process(1.0);
    EXPECT_DOUBLE_EQ(p.turn, BoatShopPreview::IDLE_TURN_SECONDS);
    EXPECT_NEAR(p.turntable->rotation().y, start - 0.6f + 0.25f * 6.0f, 1e-4);
}

}  // namespace
