// Photo mode drawing the harbour: a screenshot is the world without the interface at the chosen
// size, and a recording drawn at 12 frames a second writes every picture twice, takes a
// screenshot's picture too, and is finished when the world scene goes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/all.h"
#include "gl_voyage.h"
#include "photo/photo_camera.h"
#include "shell/game_settings.h"
#include "support/gl_context.h"
#include "voyage/voyage_world.h"
#include "voyage/world_picture.h"

namespace {

using gl_voyage::H;
using gl_voyage::mean_luma;
using gl_voyage::W;

uint32_t le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
    return v;
}

class PhotoGlTest : public gl_voyage::HarbourGlTest {
  protected:
    void SetUp() override {
        open_world("photo_gl.cfg");
        if (IsSkipped() || HasFatalFailure()) return;
        world->set_flag("menu_active", false);
        photo = world->component<game::PhotoCamera>();
        ASSERT_NE(photo, nullptr);
        // A folder per test: ctest runs them side by side.
        folder = testing::TempDir() + "/photo_gl_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        photo->directory = folder;
    }

    // One frame: the tree's step, the world's pass and the read-back after it.
    void frame(double dt = 1.0 / 60.0) {
        app->tree().advance(dt);
        eng::Renderer::install(app->tree()).time += dt;
        picture.draw(*world, W, H);
        photo->after_draw();
    }

    std::vector<std::string> files(const std::string& ext) const {
        std::vector<std::string> out;
        for (const std::string& f : eng::files::list_files(folder))
            if (f.size() > 4 && f.substr(f.size() - 4) == ext) out.push_back(folder + "/" + f);
        return out;
    }

    game::PhotoCamera* photo = nullptr;
    std::string folder;
};

}  // namespace

TEST_F(PhotoGlTest, ScreenshotIsTheWorldAtTheChosenSize) {
    frame();
    photo->take_photo();
    frame();
    EXPECT_FALSE(photo->screenshot_pending);
    const auto shots = files(".png");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(photo->notice->text(), "已保存截图：" + shots[0]);
    std::string data;
    ASSERT_TRUE(eng::files::read_file(shots[0], data, size_t(64) << 20));
    eng::Image img;
    ASSERT_TRUE(eng::decode_png(data, img));
    // The capture's own size, not the window's; a lit harbour, not a blank.
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
    EXPECT_GT(mean_luma(img), 20.0);
}

TEST_F(PhotoGlTest, RecordingAtTwelveFramesASecondKeepsTheClockAndEndsWithTheWorld) {
    photo->resolution->select(1);
    photo->open_view();
    ASSERT_TRUE(photo->active);
    photo->toggle_record();
    ASSERT_TRUE(photo->recording);
    EXPECT_EQ(photo->capture_size(), glm::ivec2(1920, 1080));
    for (int i = 0; i < 12; ++i) frame(1.0 / 12.0 + 1e-6);
    EXPECT_EQ(photo->recorder->frames(), 24);
    // A screenshot during the recording has the recording's size and goes into it too.
    photo->resolution->select(0);
    photo->take_photo();
    frame(1.0 / 12.0 + 1e-6);
    EXPECT_EQ(photo->recorder->frames(), 26);
    ASSERT_EQ(files(".png").size(), 1u);
    std::string data;
    ASSERT_TRUE(eng::files::read_file(files(".png")[0], data, size_t(64) << 20));
    eng::Image shot;
    ASSERT_TRUE(eng::decode_png(data, shot));
    EXPECT_EQ(shot.width, 1920);
    EXPECT_EQ(shot.height, 1080);

    // The world scene goes mid-recording: the file is finished, not lost.
    const std::string path = photo->recorder->path();
    EXPECT_TRUE(files(".avi").empty());  // still under its temporary name
    app->tree().set_scene_now(std::make_unique<eng::Node>("Empty"));
    photo = nullptr;
    ASSERT_TRUE(eng::files::is_file(path));
    std::string avi;
    ASSERT_TRUE(eng::files::read_file(path, avi, size_t(256) << 20));
    EXPECT_EQ(avi.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(avi, 4) + 8ull, avi.size());
    EXPECT_EQ(le32(avi, 48), 26u);
    EXPECT_EQ(le32(avi, 64), 1920u);
    EXPECT_EQ(le32(avi, 264), 26u * 2000u);
}
