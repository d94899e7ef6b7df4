// The menu look: icon lookup, its own theme beside the shared one, the diamond handle and the
// navigation button sizes.
#include <gtest/gtest.h>

#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/render/image.h"
#include "engine/ui/button.h"
#include "shell/menu_art.h"
#include "shell/trade_art.h"

namespace game {
namespace {

// One name is registered both as a vector icon and as a menu picture to show which wins. The SVG
// comes out 96 wide although its view box is only 4 units, while the picture that is used for want
// of an SVG keeps its own 11 pixels.
TEST(MenuArt, VectorIconBeforeMenuPicture) {
    eng::AssetLibrary lib;
    lib.register_bytes("assets/ui/navigation/m_both.svg", [] {
        return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect width="4" height="4"/></svg>)");
    });
    lib.register_image("assets/menu/m_both.png", [] { return eng::Image(10, 10, 0xffffffffu); });
    lib.register_image("assets/menu/m_png.png", [] { return eng::Image(11, 11, 0xffffffffu); });
    EXPECT_EQ(MenuArt::icon(lib, "m_both")->width(), 96);
    EXPECT_EQ(MenuArt::icon(lib, "m_png")->width(), 11);
    // Two lookups must give the same texture object, not two equal pictures, so the second has to
    // come from the cache.
    EXPECT_EQ(MenuArt::icon(lib, "m_png"), MenuArt::icon(lib, "m_png"));
    EXPECT_TRUE(MenuArt::cached(lib, "m_png"));
    EXPECT_FALSE(TradeArt::cached(lib, "m_both"));
    EXPECT_TRUE(MenuArt::icon(lib, "m_missing"));  // never null
    // Another library keeps icons of its own.
    eng::AssetLibrary other;
    // This has to come before the next line, which looks the icon up in the other library and
    // could fill its cache.
    EXPECT_FALSE(MenuArt::cached(other, "m_png"));
    EXPECT_NE(MenuArt::icon(other, "m_png"), MenuArt::icon(lib, "m_png"));
}

TEST(MenuArt, OwnThemeLeavesTheSharedOneAlone) {
    // The menu theme is fetched before the trade theme is examined, so a menu theme that changed
    // the shared one in place would show up in the font size and button colour checked below.
    const eng::ThemeRef& m = MenuArt::theme();
    EXPECT_EQ(m.get(), MenuArt::theme().get());
    EXPECT_NE(m.get(), TradeArt::theme().get());
    EXPECT_EQ(m->default_font_size, 17);
    EXPECT_EQ(TradeArt::theme()->default_font_size, 16);
    EXPECT_EQ(m->get_color("font_color", "Label"), MenuArt::PAPER);
    // The cast gives null when the style box is of another kind, hence the assertion before its
    // fields are read.
    auto normal = std::dynamic_pointer_cast<eng::StyleBoxFlat>(m->get_stylebox("normal", "Button"));
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->bg_color, eng::Color::hex("#2c4240"));
    EXPECT_EQ(normal->corner_radius[0], 3.0f);
    EXPECT_EQ(normal->margin(eng::SIDE_TOP), 10.0f);
    auto dialog = m->get_stylebox("panel", "AcceptDialog");
    EXPECT_EQ(dialog->margin(eng::SIDE_LEFT), 24.0f);
    EXPECT_EQ(m->get_constant("icon_max_width", "Button"), 28);
    EXPECT_EQ(std::dynamic_pointer_cast<eng::StyleBoxFlat>(
                  TradeArt::theme()->get_stylebox("normal", "Button"))->bg_color,
              eng::Color::hex("#354a43"));
}

TEST(MenuArt, BoxIsARoundedSwatchWithEvenPadding) {
    auto b = MenuArt::box(MenuArt::INK, MenuArt::BRASS, 7);
    EXPECT_EQ(b->corner_radius[1], 3.0f);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(b->margin(static_cast<eng::Side>(s)), 7.0f);
    // With the border colour left out, the box gets a transparent border.
    EXPECT_EQ(MenuArt::box(MenuArt::INK)->border_color, eng::Color::transparent());
}

TEST(MenuArt, DiamondPixels) {
    eng::Color c = eng::Color::hex("#806040");
    eng::Image d = MenuArt::diamond_image(c);
    ASSERT_EQ(d.width, 18);
    ASSERT_EQ(d.height, 18);
    // The upper half is the base colour moved 16 % towards white: #806040, or 128, 96, 64, becomes
    // about 148, 121, 95. Both expected values go through the same packing as the image, so
    // rounding cannot make them differ.
    eng::Color light = c.lerp(eng::Color::white(), 0.16f);
    light.a = 1.0f;
    const uint32_t lit = light.to_rgba32(), plain = c.to_rgba32();
    struct Px {
        int x, y;
        uint32_t rgba;
    };
    // The listed pixels fit one rule: a pixel is filled when its distances from the centre 8.5,
    // 8.5 along x and y add up to at most 8. For 8,1 that is 0.5 + 7.5 = 8, filled; for 7,1 it is
    // 1.5 + 7.5 = 9, clear. The lightened pixels lie in rows up to 7, and rows 8 and 9 are already
    // plain.
    const Px cases[] = {
        {8, 0, 0}, {9, 17, 0}, {0, 8, 0}, {17, 9, 0},   // outer rows and columns transparent
        {8, 1, lit}, {9, 1, lit}, {7, 1, 0},            // top tip, lightened
        {8, 16, plain}, {9, 16, plain}, {10, 16, 0},    // bottom tip, plain
        {1, 8, plain}, {16, 8, plain}, {1, 9, plain}, {16, 9, plain},  // widest rows
        {5, 7, lit}, {5, 10, plain},
    };
    for (const Px& p : cases) EXPECT_EQ(d.get(p.x, p.y), p.rgba) << p.x << "," << p.y;
}

TEST(MenuArt, NavigationButtonHeights) {
    eng::SceneTree tree{true};
    eng::AssetLibrary& lib = eng::AssetLibrary::install(tree);
    tree.set_scene_now(std::make_unique<eng::Control>("Main"));
    // Both buttons join the tree before they are styled, because the icon is expected to come from
    // the library installed on that tree.
    auto& small = *tree.current_scene()->add_child<eng::Button>("设置");
    auto& big = *tree.current_scene()->add_child<eng::Button>("继续航行");
    MenuArt::navigation(&small, "voyage");
    // The third argument selects the large form: least height 62 instead of 56, icon limit 44
    // instead of 36.
    MenuArt::navigation(&big, "voyage", true);
    EXPECT_EQ(big.icon(), MenuArt::icon(lib, "voyage"));
    EXPECT_GE(small.combined_minimum_size().y, 56.0f);
    EXPECT_GE(big.combined_minimum_size().y, 62.0f);
    EXPECT_EQ(small.get_theme_constant("icon_max_width"), 36);
    EXPECT_EQ(big.get_theme_constant("icon_max_width"), 44);
    EXPECT_EQ(big.get_theme_font_size(), 21);
    auto hover = std::dynamic_pointer_cast<eng::StyleBoxFlat>(big.get_theme_stylebox("hover"));
    ASSERT_TRUE(hover);
    // The hover style marks the button with a bar on its left edge, so the left border has width
    // and the top one has none.
    EXPECT_EQ(hover->border_width[eng::SIDE_LEFT], 3.0f);
    EXPECT_EQ(hover->border_width[eng::SIDE_TOP], 0.0f);
}

}  // namespace
}  // namespace game
