// Vector icons: straight-alpha RGBA in the right channel order, aspect kept, bad input refused.
#include <gtest/gtest.h>

#include "engine/ui/svg.h"

namespace eng {
namespace {

TEST(Svg, ChannelsAndAlphaAreStraightRgba) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">
        <rect x="0" y="0" width="2" height="2" fill="#0000ff"/>
        <rect x="2" y="0" width="2" height="2" fill="#ff8000" fill-opacity="0.5"/></svg>)";
    Image img;
    ASSERT_EQ(rasterize_svg(svg, 4, 2, img), "");
    ASSERT_EQ(img.width, 4);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(img.get(0, 0), 0x0000ffffu);  // blue stays blue: BGRA bytes were reordered
    uint32_t half = img.get(3, 1);
    // Not premultiplied: the colour keeps full strength, the alpha carries the opacity.
    EXPECT_NEAR(static_cast<int>(half >> 24), 255, 2);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xff), 128, 3);
    EXPECT_NEAR(static_cast<int>(half & 0xff), 128, 2);
}

TEST(Svg, FitsKeepingAspectAndRefusesBadInput) {
    const char* wide = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10">
        <rect width="20" height="10" fill="#ffffff"/></svg>)";
    Image img;
    ASSERT_EQ(rasterize_svg(wide, 20, 20, img), "");
    EXPECT_EQ(img.get(10, 0) & 0xff, 0u);     // above the centred picture: empty
    EXPECT_EQ(img.get(10, 10), 0xffffffffu);  // inside it
    Image bad;
    EXPECT_NE(rasterize_svg("not an svg", 16, 16, bad), "");
    EXPECT_NE(rasterize_svg(wide, 0, 16, bad), "");
    EXPECT_EQ(svg_texture("<svg", 8, 8), nullptr);
    auto tex = svg_texture(wide, 32, 16);
    ASSERT_NE(tex, nullptr);  // headless: a texture that knows its size
    EXPECT_EQ(tex->width(), 32);
}

}  // namespace
}  // namespace eng
