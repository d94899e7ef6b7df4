// Where the diary's book sits in windows of every shape, and how its sketches fit their areas.
#include <gtest/gtest.h>

#include "story/story_book_layout.h"

namespace {

namespace L = game::StoryBookLayout;

TEST(StoryBookLayout, TheBookScalesDownBelowItsDesignSize) {
    const struct {
        glm::vec2 window;
        float factor;
        glm::vec2 book;
    } cases[] = {
        {{800, 450}, 0.83333f, {920, 500}},  {{1920, 1080}, 1.0f, {1040, 650}}, {{1280, 720}, 1.0f, {1040, 650}},
        {{960, 540}, 1.0f, {920, 500}},      {{2560, 600}, 1.0f, {1040, 560}},
        // Taller than wide: a tall, narrower spread.
        {{540, 960}, 0.675f, {760, 1240}},   {{720, 1280}, 0.9f, {760, 1240}},  {{1080, 1920}, 1.0f, {1040, 1240}},
    };
    for (const auto& c : cases) {
        const L::Placement p = L::place(c.window);
        EXPECT_NEAR(p.factor, c.factor, 1e-4) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(p.book.x, c.book.x, 0.05) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(p.book.y, c.book.y, 0.05) << c.window.x << "x" << c.window.y;
        // Centred, and drawn inside the window at the factor.
        EXPECT_NEAR(p.origin.x * 2 + p.book.x, p.space.x, 0.05);
        EXPECT_LE((p.origin.x + p.book.x) * p.factor, c.window.x + 0.05f);
        EXPECT_LE((p.origin.y + p.book.y) * p.factor, c.window.y + 0.05f);
    }
}

TEST(StoryBookLayout, SketchesFitTheirAreasOrHide) {
    const glm::vec2 picture(1600, 1000);
    const glm::vec4 whole(0, 0, 1, 1);
    // Too small to read: hidden.
    EXPECT_FALSE(L::fit(picture, whole, {0, 0}, {300, 87.9f}, 280));
    EXPECT_FALSE(L::fit(picture, whole, {0, 0}, {159, 200}, 280));
    // A wide area: as tall as allowed, centred across.
    auto f = L::fit(picture, whole, {10, 20}, {600, 300}, 200);
    ASSERT_TRUE(f);
    EXPECT_FLOAT_EQ(f->size.y, 200.0f);
    EXPECT_FLOAT_EQ(f->size.x, 320.0f);
    EXPECT_FLOAT_EQ(f->position.x, 10.0f + 140.0f);
    EXPECT_FLOAT_EQ(f->position.y, 20.0f + 50.0f);
    // A narrow area: as wide as the area; the crop's own shape decides the height.
    f = L::fit(picture, L::WATER_CROP, {0, 0}, {240, 200}, 200);
    ASSERT_TRUE(f);
    EXPECT_FLOAT_EQ(f->size.x, 240.0f);
    EXPECT_NEAR(f->size.x / f->size.y, (1600 * 0.6) / (1000 * 0.22), 1e-3);
    EXPECT_FALSE(L::fit({0, 0}, whole, {0, 0}, {300, 300}, 280));
}

TEST(StoryBookLayout, EveryPageHasASketch) {
    for (int s : L::PAGE_SKETCHES) EXPECT_TRUE(s >= 0 && s < int(L::SKETCHES.size()));
    EXPECT_EQ(L::people_sketch("mei"), 0);
    EXPECT_EQ(L::people_sketch("post"), 4);
    EXPECT_EQ(L::people_sketch("someone"), 0);
    for (const L::Sketch& s : L::SKETCHES) EXPECT_LE(s.crop.x + s.crop.z, 1.0f + 1e-6f) << s.path;
}

}  // namespace
