// The light rim round a fish picture: a dark body on transparent ground gets a light,
// nearly opaque ring a few pixels out that fades away, and nothing else changes; and the
// shiny form's shimmer over its picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/fish/fish_pictures.h"

namespace game {
namespace {

TEST(FishPictureRim, DarkBodyGetsALightRingAndKeepsItself) {
    eng::Image img(40, 40, 0x00000000u);
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x) img.set(x, y, 0x101418ffu);
    img.set(14, 20, 0x10141880u);  // a soft edge pixel
    fish_pictures::add_light_rim(img);
    struct Probe {
        int x, y;
        int min_alpha, max_alpha;
        bool light;
    };
    const Probe probes[] = {
        {20, 20, 255, 255, false},  // the body as it was
        {12, 20, 200, 255, true},   // three pixels out: solid and light
        {20, 27, 200, 255, true},
        {20, 30, 1, 200, true},     // six out: fading
        {20, 34, 0, 0, false},      // past the rim
        {0, 0, 0, 0, false},        // the corners stay clear
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const uint8_t* px = img.at(p.x, p.y);
        EXPECT_GE(px[3], p.min_alpha);
        EXPECT_LE(px[3], p.max_alpha);
        if (p.light) { EXPECT_GT(px[0] + px[1] + px[2], 600); }
    }
    EXPECT_EQ(img.get(20, 20), 0x101418ffu);
    // The soft edge keeps its own colour over the rim, and ends up opaque enough to read.
    const uint8_t* edge = img.at(14, 20);
    EXPECT_GT(edge[3], 0x80);
    EXPECT_LT(edge[0] + edge[1] + edge[2], 3 * 232);
}

// The shiny's mark on its picture: the body takes pearly bands of changing hue (its colour no
// longer even), a few bright glints stand along its back, and the clear ground far from the
// fish stays clear.
TEST(FishPictureShimmer, TheShinyBodyShimmersAndGlints) {
    eng::Image img(120, 80, 0x00000000u);
    for (int y = 30; y < 60; ++y)
        for (int x = 20; x < 100; ++x) img.set(x, y, 0x3a5a6affu);
    fish_pictures::add_shimmer(img);
    int changed = 0, bright = 0;
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int y = 30; y < 60; ++y)
        for (int x = 20; x < 100; ++x) {
            const uint8_t* p = img.at(x, y);
            if (img.get(x, y) != 0x3a5a6affu) ++changed;
            if (p[0] + p[1] + p[2] > 3 * 220) ++bright;
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], int(p[c]));
                hi[c] = std::max(hi[c], int(p[c]));
            }
        }
    EXPECT_GT(changed, 80 * 30 * 9 / 10) << "the whole body is touched";
    // The bands change the hue across the body: every channel spans a wide range.
    for (int c = 0; c < 3; ++c) EXPECT_GT(hi[c] - lo[c], 60) << c;
    EXPECT_GT(bright, 8) << "glints along the back";
    EXPECT_EQ(img.get(2, 2), 0x00000000u);
    EXPECT_EQ(img.get(117, 77), 0x00000000u);
}

// A pale fish (the silver ones are nearly white) shows its shimmer as plainly as a dark
// one: a good share of its body turns a clear colour, the rim all round it most of all.
TEST(FishPictureShimmer, APaleBodyTakesClearColourToo) {
    eng::Image img(120, 80, 0x00000000u);
    for (int y = 30; y < 60; ++y)
        for (int x = 20; x < 100; ++x) img.set(x, y, 0xdce2e8ffu);
    fish_pictures::add_shimmer(img);
    auto saturation = [&](int x, int y) {
        const uint8_t* p = img.at(x, y);
        return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
    };
    int coloured = 0, rim = 0, rim_coloured = 0;
    for (int y = 30; y < 60; ++y)
        for (int x = 20; x < 100; ++x) {
            const bool edge = x < 22 || x > 97 || y < 32 || y > 57;
            if (saturation(x, y) > 45) {
                ++coloured;
                if (edge) ++rim_coloured;
            }
            if (edge) ++rim;
        }
    EXPECT_GT(coloured, 80 * 30 / 3) << "a third of the body or more";
    EXPECT_GT(rim_coloured, rim * 3 / 4) << "the rim round the outline";
}

}  // namespace
}  // namespace game
