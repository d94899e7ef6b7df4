// Sailing icons: both icon forms and their caches, ring colours, fixed colours of the record
// and coin drawings, and the HUD button look.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/image.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/svg.h"
#include "shell/collection_icons.h"
#include "shell/sailing_ui_art.h"

namespace game {
namespace {

// The last case, an id that has no colour of its own, pins the default #ffe060. Some listed ids
// share that value, so a change of the default has to be weighed against them too.
TEST(SailingUiArt, RingColours) {
    const std::pair<const char*, const char*> cases[] = {
        {"cast", "#51e5ff"},  {"save", "#51e5ff"},         {"talk", "#ffe060"},
        {"book", "#69f2ae"},  {"exit_fishing", "#ff806e"}, {"bag", "#ffc268"},
        {"moon", "#c8a4ff"},  {"recall", "#ffb36b"},       {"tools", "#83c7ff"},
        {"inspect", "#ffe060"}, {"forward", "#ffe060"},    {"reverse", "#ffe060"},
        {"whatever", "#ffe060"},
    };
    for (auto [id, hex] : cases) EXPECT_EQ(SailingUiArt::mobile_color(id), eng::Color::hex(hex)) << id;
}

TEST(SailingUiArt, TouchIconsAndTheirCache) {
    // These two ids are served from CollectionIcons under other names, so no "mobile_" entry is
    // made for them in the cache here.
    EXPECT_EQ(SailingUiArt::mobile_icon("bag"), CollectionIcons::icon("warehouse"));
    EXPECT_EQ(SailingUiArt::mobile_icon("book"), CollectionIcons::icon("codex"));
    EXPECT_FALSE(SailingUiArt::cached("mobile_bag"));
    EXPECT_FALSE(SailingUiArt::cached("mobile_book"));

    eng::TextureRef line = SailingUiArt::icon("cast");
    eng::TextureRef touch = SailingUiArt::mobile_icon("cast");
    // Both forms of one id live side by side: the line form under the plain id, the touch form
    // under "mobile_" plus the id. With a shared key the second request would return the first
    // one's texture.
    EXPECT_NE(line, touch);
    EXPECT_TRUE(SailingUiArt::cached("cast"));
    EXPECT_TRUE(SailingUiArt::cached("mobile_cast"));
    EXPECT_EQ(SailingUiArt::mobile_icon("cast"), touch);
    EXPECT_EQ(line->width(), 64);
    EXPECT_EQ(touch->width(), 64);

    // The journal has no touch shape: its line drawing in the default colour and width.
    std::string journal = SailingUiArt::mobile_document("journal");
    EXPECT_NE(journal.find(R"(stroke="#ffe060")"), std::string::npos);
    EXPECT_NE(journal.find(R"(stroke-width="2.8")"), std::string::npos);
    EXPECT_NE(journal.find("M7 4 L20 4"), std::string::npos);
    EXPECT_NE(journal.find(R"(viewBox="-2 -2 36 36")"), std::string::npos);
    // An id without any drawing: the help drawing, cached under its own key.
    std::string help = SailingUiArt::mobile_document("help");
    // The fallback takes the help drawing but not its colour. The colour goes by the requested id,
    // so "no_such" gets the default, and the help colour must be swapped before the two documents
    // can be equal.
    help.replace(help.find("#83c7ff"), 7, "#ffe060");
    EXPECT_EQ(SailingUiArt::mobile_document("no_such"), help);
    // Called for its effect on the cache; the texture itself is not needed.
    SailingUiArt::mobile_icon("no_such");
    EXPECT_TRUE(SailingUiArt::cached("mobile_no_such"));
    EXPECT_NE(SailingUiArt::line_document("cast").find(R"(stroke-width="1.7")"), std::string::npos);
}

// Unpacks a pixel with red in the top byte and alpha in the lowest. The tolerance of 0.03 is about
// 7 steps of 255, room for rounding and edge blending, and alpha must be at least 230, so a faint
// pixel of the right colour does not pass.
bool near(uint32_t rgba, const char* hex) {
    eng::Color want = eng::Color::hex(hex);
    eng::Color got = eng::Color::rgba8(rgba >> 24, (rgba >> 16) & 255, (rgba >> 8) & 255, rgba & 255);
    return std::fabs(got.r - want.r) < 0.03f && std::fabs(got.g - want.g) < 0.03f &&
           std::fabs(got.b - want.b) < 0.03f && got.a > 0.9f;
}

// Each document has one stroke colour for its outline; the pixels sampled here belong to parts
// with a fixed colour, which must come out the same in both forms.
TEST(SailingUiArt, OwnColoursSurviveTheStrokeColour) {
    eng::Image img;
    // Record dot at (9, 6) units: 2 px per unit in the line form, 64/36 in the touch form.
    ASSERT_EQ(eng::rasterize_svg(SailingUiArt::line_document("record"), 64, 64, img), "");
    EXPECT_TRUE(near(img.get(18, 12), "#ef7563"));
    ASSERT_EQ(eng::rasterize_svg(SailingUiArt::mobile_document("record"), 64, 64, img), "");
    // The touch view box starts at -2, so unit (9, 6) lies at (9 + 2) * 64 / 36 = 19.6 and (6 + 2)
    // * 64 / 36 = 14.2, rounded to (20, 14).
    EXPECT_TRUE(near(img.get(20, 14), "#ef7563"));
    // The coin's face, away from its sign.
    ASSERT_EQ(eng::rasterize_svg(SailingUiArt::line_document("coin"), 64, 64, img), "");
    EXPECT_TRUE(near(img.get(14, 40), "#f4d77e"));
    ASSERT_EQ(eng::rasterize_svg(SailingUiArt::mobile_document("coin"), 64, 64, img), "");
    // Back in units this is 18 * 36 / 64 - 2 = 8.1 and 40 * 36 / 64 - 2 = 20.5, close to the (7,
    // 20) sampled in the line form.
    EXPECT_TRUE(near(img.get(18, 40), "#f4d77e"));
}

TEST(SailingUiArt, EveryDrawingRasterises) {
    eng::Image img;
    for (const auto& d : SailingUiArt::PATHS) {
        ASSERT_EQ(eng::rasterize_svg(SailingUiArt::line_document(d.id), 64, 64, img), "") << d.id;
        int opaque = 0;
        // Starts at byte 3 and steps by 4 to read the alpha of each pixel. The drawing must cover
        // more than 40 of the 4096 pixels, because a document can rasterise without an error and
        // still show nothing.
        for (size_t i = 3; i < img.pixels.size(); i += 4) opaque += img.pixels[i] > 128;
        EXPECT_GT(opaque, 40) << d.id;
    }
    for (const auto& d : SailingUiArt::MOBILE_SHAPES)
        ASSERT_EQ(eng::rasterize_svg(SailingUiArt::mobile_document(d.id), 64, 64, img), "") << d.id;
}

TEST(SailingUiArt, HudButtonAndLabel) {
    eng::Button b;
    SailingUiArt::button(&b, "tools");
    EXPECT_EQ(b.focus_mode(), eng::Control::FocusMode::NONE);
    EXPECT_GE(b.combined_minimum_size().x, 38.0f);
    EXPECT_GE(b.combined_minimum_size().y, 38.0f);
    EXPECT_EQ(b.get_theme_constant("icon_max_width"), 27);
    EXPECT_EQ(b.get_theme_font_size(), 15);
    auto hover = std::dynamic_pointer_cast<eng::StyleBoxFlat>(b.get_theme_stylebox("hover"));
    auto normal = std::dynamic_pointer_cast<eng::StyleBoxFlat>(b.get_theme_stylebox("normal"));
    // The casts give null for another kind of style box, so the test has to stop here before the
    // fields are read.
    ASSERT_TRUE(hover && normal);
    EXPECT_FLOAT_EQ(hover->bg_color.a, 0.09f);
    // Only the background's alpha is compared: the button has no visible fill at rest and a faint
    // one under the pointer.
    EXPECT_FLOAT_EQ(normal->bg_color.a, 0.0f);
    EXPECT_EQ(hover->corner_radius[0], 4.0f);
    EXPECT_EQ(hover->margin(eng::SIDE_LEFT), 5.0f);

    auto l = SailingUiArt::label("航速", 18);
    EXPECT_EQ(l->get_theme_font_size(), 18);
    EXPECT_EQ(l->get_theme_color("font_color"), SailingUiArt::INK);
    // The label lets the pointer through, so it does not take clicks from what lies beneath it.
    EXPECT_EQ(l->mouse_filter(), eng::Control::MouseFilter::IGNORE);
    EXPECT_EQ(l->get_theme_constant("shadow_offset_y"), 1);
}

}  // namespace
}  // namespace game
