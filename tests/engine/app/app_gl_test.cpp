/*
 * Drives an app that has a real window, from opening it to the end of its loop. The first test
 * renders one frame and lets the last draw pass copy the pixels out, so the checks after the loop
 * read saved bytes. The second pushes a quit event and counts how often the tree announces the
 * close.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/app.h"

namespace {

// Through SDL's offscreen driver: a real GL context, no display needed.
TEST(AppGl, ClearsToTheSeaColourAndRunsPassesInOrder) {
    eng::App app(eng::CommandLine({"--window", "320x200"}));
    ASSERT_EQ(app.init(), "");
    ASSERT_TRUE(app.has_gl());
    app.set_clear_color(0.0f, 0.4f, 0.6f);
    std::vector<int> order;
    app.add_draw_pass(100, [&](int w, int h) {
        order.push_back(100);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
    });
    app.add_draw_pass(0, [&](int, int) { order.push_back(0); });
    // Removed again before the loop starts, so 50 must be missing from the recorded order; 100 was
    // added before 0 and still runs after it.
    int late = app.add_draw_pass(50, [&](int, int) { order.push_back(50); });
    app.remove_draw_pass(late);
    app.set_frame_limit(1);
    // Read back right after the passes, before the swap leaves the back buffer undefined.
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    app.add_draw_pass(1000, [&](int, int) { px = app.read_pixels(w, h); });
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(order, (std::vector<int>{0, 100}));
    ASSERT_EQ(px.size(), size_t(w) * size_t(h) * 4);
    ASSERT_GT(w, 0);
    // Four bytes per pixel, row by row: at 320 by 200 the centre starts at (100 * 320 + 160) * 4 =
    // 128640.
    const uint8_t* centre = &px[(size_t(h / 2) * size_t(w) + size_t(w / 2)) * 4];
    EXPECT_NEAR(centre[0], 0, 2);
    // 0.4 * 255 = 102 and 0.6 * 255 = 153; the margin of 2 allows for rounding.
    EXPECT_NEAR(centre[1], 102, 2);
    EXPECT_NEAR(centre[2], 153, 2);
}

}  // namespace

#include <SDL2/SDL.h>

namespace {

TEST(AppGl, WindowCloseEndsTheRunCleanly) {
    eng::AppInfo info;
    info.name = "harbour";
    info.title = "港口 - 试航";
    eng::App app(info, eng::CommandLine(std::vector<std::string>{}));
    ASSERT_EQ(app.init(), "");
    ASSERT_NE(app.window(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(app.window()), "港口 - 试航");
    eng::App::Rect area = app.usable_area();
    EXPECT_GT(area.w, 0);
    EXPECT_GT(area.h, 0);
    int notices = 0;
    app.tree().close_requested.connect([&] { ++notices; });
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.run_frame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(app.frames_run(), 4u);  // the frame that saw the close still completes
}

}  // namespace
