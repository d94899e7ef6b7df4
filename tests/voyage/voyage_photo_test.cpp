// Photo mode in the built world: what it refuses and says, the free camera that holds the
// voyage and gives it back, and the saves it must not swallow (a midnight in the free camera,
// the window closed from it).
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/all.h"
#include "photo/photo_camera.h"
#include "save/voyage_save.h"
#include "support/test_mixer.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_world.h"

namespace {

using game::PhotoCamera;

struct PhotoWorld : voyage_fixture::Launched {
    PhotoCamera* photo = nullptr;
    PhotoWorld(const std::string& save_path, bool persistence)
        : Launched("new", save_path, persistence) {
        photo = world->component<PhotoCamera>();
        if (photo) {
            photo->directory = std::filesystem::path(save_path).parent_path().string() + "/captures";
            photo->headless = [] { return false; };
        }
    }
    std::string notice() const { return photo->notice->is_visible() ? photo->notice->text() : ""; }
};

class VoyagePhoto : public voyage_fixture::SaveFolderTest {};

}  // namespace

TEST_F(VoyagePhoto, RefusalsSayWhy) {
    PhotoWorld w(path_, false);
    ASSERT_NE(w.photo, nullptr);
    const game::World::BuildRecord* step = w.world->build_record("photo_camera");
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->made);

    // Under the title menu all three commands say no.
    w.world->set_flag("menu_active", true);
    struct Case {
        void (PhotoCamera::*command)();
        const char* notice;
    };
    for (const Case& c : {Case{&PhotoCamera::open_view, "先关闭当前菜单，再打开相机"},
                          Case{&PhotoCamera::take_photo, "先关闭菜单再截图"},
                          Case{&PhotoCamera::toggle_record, "先关闭菜单再录像"}}) {
        (w.photo->*c.command)();
        EXPECT_EQ(w.notice(), c.notice);
    }
    EXPECT_FALSE(w.photo->active || w.photo->recording || w.photo->screenshot_pending);
    w.world->set_flag("menu_active", false);

    // Fishing keeps the camera on the rod, but screenshots still work.
    w.world->fishing = true;
    w.photo->open_view();
    EXPECT_EQ(w.notice(), "自由取景请先退出垂钓 · 钓鱼中可用 F12 截图 / F10 录像");
    EXPECT_FALSE(w.photo->active);
    w.photo->take_photo();
    EXPECT_TRUE(w.photo->screenshot_pending);
    w.world->fishing = false;

    // Without a drawn picture the screenshot fails aloud instead of writing a blank file.
    w.tree.advance(1.0 / 60.0);
    ASSERT_TRUE(w.photo->frame_pending);
    w.photo->after_draw();
    EXPECT_EQ(w.notice(), "截图失败：画面尚未就绪");
    EXPECT_FALSE(w.photo->screenshot_pending);
    EXPECT_TRUE(eng::files::list_files(w.photo->directory).empty());

    // No display: no recording.
    w.photo->headless = [] { return true; };
    w.photo->toggle_record();
    EXPECT_EQ(w.notice(), "无画面输出，不能录像");
    EXPECT_FALSE(w.photo->recording);

    // Stopped before its first frame, a recording leaves no file behind.
    w.photo->headless = [] { return false; };
    w.photo->toggle_record();
    ASSERT_TRUE(w.photo->recording);
    EXPECT_EQ(w.notice(), "● 录像中 · F10 停止 · 不含界面");
    w.photo->toggle_record();
    EXPECT_FALSE(w.photo->recording);
    EXPECT_EQ(w.notice(), "录像太短，请等画面开始录制后再停止");
    EXPECT_TRUE(w.photo->last_file.empty());
    EXPECT_TRUE(eng::files::list_files(w.photo->directory).empty());

    // A recording left running stops by itself at 90 s of recording clock.
    w.photo->toggle_record();
    ASSERT_TRUE(w.photo->recording);
    w.photo->elapsed = PhotoCamera::MAX_SECONDS - 0.01;
    w.tree.advance(0.02);
    EXPECT_FALSE(w.photo->recording);
}

TEST_F(VoyagePhoto, TheAlbumSaysSoWhereTheDesktopHasNoOpener) {
    PhotoWorld w(path_, false);
    ASSERT_NE(w.photo, nullptr);
    // A desktop whose search path holds no opener: the folder is made, the player is told.
    const std::string empty = (dir_ / "no_programs").string();
    std::filesystem::create_directories(empty);
    const char* was = std::getenv("PATH");
    const std::string kept = was ? was : "";
    ::setenv("PATH", empty.c_str(), 1);
    w.photo->open_folder();
    ::setenv("PATH", kept.c_str(), 1);
    EXPECT_EQ(w.notice(), "无法打开相册目录：" + w.photo->directory);
    EXPECT_TRUE(eng::files::is_dir(w.photo->directory));
}

TEST_F(VoyagePhoto, FreeCameraHoldsTheVoyageAndGivesItBack) {
    PhotoWorld w(path_, false);
    ASSERT_NE(w.photo, nullptr);
    eng::Camera3D* sailing = eng::Camera3D::find_current(w.tree.root());
    ASSERT_NE(sailing, nullptr);
    auto* hud = dynamic_cast<eng::CanvasLayer*>(w.world->find_child("HUD"));
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->is_visible());
    w.world->speed = 6.0;

    w.photo->open_view();
    ASSERT_TRUE(w.photo->active);
    EXPECT_TRUE(w.world->voyage.photo_active);
    EXPECT_TRUE(w.world->voyage.menu_active);
    EXPECT_EQ(w.world->speed, 0.0);
    EXPECT_FALSE(hud->is_visible());
    EXPECT_EQ(eng::Camera3D::find_current(w.tree.root()), w.photo->free_view);
    const double day_time = w.world->voyage.world_time;
    for (int i = 0; i < 60; ++i) w.tree.advance(1.0 / 60.0);
    // The world's day goes on around the camera.
    EXPECT_GT(w.world->voyage.world_time, day_time);

    // Its keys are rebindable: the screenshot button follows the binding.
    ASSERT_EQ(w.settings->bind_key(eng::key::F12, 0, eng::key::F1 + 10), "");
    w.settings->changed.emit();
    EXPECT_EQ(w.photo->photo_button->text(), "截图 " + w.settings->key_name(eng::key::F12));
    EXPECT_NE(w.photo->photo_button->text(), "截图 F12");

    // The camera command answers on its new key, and no longer on F7.
    ASSERT_EQ(w.settings->bind_key(eng::key::F7, 0, eng::key::F1 + 1), "");
    eng::InputEvent old_key = eng::InputEvent::key(eng::key::F7, true);
    w.photo->input(old_key);
    EXPECT_TRUE(w.photo->active);
    eng::InputEvent new_key = eng::InputEvent::key(eng::key::F1 + 1, true);
    w.photo->input(new_key);
    EXPECT_TRUE(new_key.handled);
    EXPECT_FALSE(w.photo->active);
    w.photo->open_view();
    ASSERT_TRUE(w.photo->active);

    w.photo->close_view();
    EXPECT_FALSE(w.photo->active);
    EXPECT_FALSE(w.world->voyage.photo_active);
    EXPECT_FALSE(w.world->voyage.menu_active);
    EXPECT_TRUE(hud->is_visible());
    EXPECT_EQ(eng::Camera3D::find_current(w.tree.root()), sailing);
}

TEST_F(VoyagePhoto, MidnightAndLeavingFromTheFreeCameraStillSave) {
    PhotoWorld w(path_, true);
    ASSERT_NE(w.photo, nullptr);
    auto* slots = w.world->component<game::VoyageSave>();
    ASSERT_NE(slots, nullptr);
    const std::string midnight = slots->slot_path(game::VoyageSave::MIDNIGHT_SLOT);
    std::filesystem::remove(midnight);
    w.photo->open_view();
    ASSERT_TRUE(w.world->voyage.menu_active);
    // Late in the evening; a few frames in the free camera pass midnight.
    w.world->voyage.world_time = 0.9999;
    w.world->voyage.daylight_time = 0.9999;
    const int day = w.world->voyage.day_number;
    for (int i = 0; i < 30; ++i) w.tree.advance(1.0 / 10.0);
    ASSERT_GT(w.world->voyage.day_number, day);
    EXPECT_TRUE(std::filesystem::exists(midnight));
    EXPECT_TRUE(w.photo->active);
    EXPECT_TRUE(w.world->voyage.menu_active);

    // Closing the window from the free camera closes it first, so the save is written.
    std::filesystem::remove(path_);
    w.tree.close_requested.emit();
    EXPECT_FALSE(w.photo->active);
    EXPECT_FALSE(w.world->voyage.menu_active);
    EXPECT_TRUE(std::filesystem::exists(path_));
}

TEST_F(VoyagePhoto, SoundMixedDuringAPauseStaysOutOfTheRecording) {
    PhotoWorld w(path_, false);
    ASSERT_NE(w.photo, nullptr);
    eng::AudioEngine& mixer = test_support::install_manual_mixer(w.tree);
    auto mix = [&](double seconds) {
        std::vector<float> out(size_t(seconds * mixer.mix_rate()) * 2);
        mixer.render(out.data(), int(out.size() / 2));
    };
    w.photo->toggle_record();
    ASSERT_TRUE(w.photo->recording);
    ASSERT_NE(w.photo->capture, nullptr);
    const double rate = mixer.mix_rate();
    mix(0.5);
    w.tree.advance(0.5);
    EXPECT_NEAR(double(w.photo->sound.sound().size()), 0.5 * rate, 1.0);

    // The settings book pauses the game for a second and a half while the mixer plays on.
    w.tree.paused = true;
    mix(1.5);
    w.tree.advance(1.0 / 60.0);
    EXPECT_NEAR(w.photo->elapsed, 0.5, 1e-9);  // the recording clock stood still
    w.tree.paused = false;
    mix(1.0 / 60.0);
    w.tree.advance(1.0 / 60.0);
    // Only what the clock saw: the half second before and the frame after the pause.
    EXPECT_NEAR(double(w.photo->sound.sound().size()), (0.5 + 1.0 / 60.0) * rate, 2.0);
    w.photo->stop_record();
    EXPECT_FALSE(w.photo->capture);
}
