// The light rim round a fish picture: a dark body on transparent ground gets a light,
// nearly opaque ring a few pixels out that fades away, and nothing else changes.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace game
