// With GL the film's picture reaches a texture the interface can draw, row for row.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/app.h"
#include "engine/audio/audio_engine.h"
#include "engine/render/gl.h"
#include "engine/video/film_encoder.h"
#include "engine/video/film_player.h"
#include "support/test_mixer.h"

using namespace eng;

namespace {

[[maybe_unused]] const bool manual = [] {
    test_support::manual_mixer();
    return true;
}();

// Top half red, bottom half blue; the colour of the top half brightens each frame.
Image frame(int i) {
    Image img(64, 32, 0x0000ffff);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) img.set(x, y, uint32_t(120 + 40 * i) << 24 | 0xff);
    }
    return img;
}

}  // namespace

TEST(FilmPlayerGl, FramesReachTheTexture) {
    App app(CommandLine({"--window", "160x120"}));
    ASSERT_EQ(app.init(), "");
    ASSERT_TRUE(app.has_gl());
    FilmEncoder enc;
    FilmSettings cfg;
    cfg.width = 64;
    cfg.height = 32;
    cfg.quality = 63;
    ASSERT_EQ(enc.begin(cfg), "");
    for (int i = 0; i < 4; ++i) ASSERT_EQ(enc.add_frame(frame(i)), "");
    std::string film;
    ASSERT_EQ(enc.finish(film), "");

    app.tree().set_scene_now(std::make_unique<Node>("Launch"));
    auto* player = app.tree().current_scene()->add_child<FilmPlayer>("LaunchFilm");
    ASSERT_TRUE(player->open_bytes(film));
    player->play();
    app.set_frame_limit(3);  // 3 frames of about 1/60 s stay within the first film frame
    app.run();
    ASSERT_TRUE(player->texture());
    ASSERT_TRUE(player->texture()->valid());
    EXPECT_EQ(player->texture()->width(), 64);
    EXPECT_EQ(player->texture()->height(), 32);

    std::vector<uint8_t> px(64 * 32 * 4);
    player->texture()->bind(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Texture row 0 is the picture's top row.
    const uint8_t* top = &px[(4 * 64 + 32) * 4];
    const uint8_t* bottom = &px[(28 * 64 + 32) * 4];
    const uint8_t* shown = player->frame().at(32, 4);
    EXPECT_NEAR(top[0], shown[0], 1);
    EXPECT_GT(top[0], 100);
    EXPECT_LT(top[2], 40);
    EXPECT_LT(bottom[0], 40);
    EXPECT_GT(bottom[2], 200);
}
