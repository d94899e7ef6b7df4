// Shiny text: the material swap and its restoration, the colour rule and the text metrics.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "shell/shiny_text.h"

namespace game {
namespace {

// Switches labels to shiny and back through ShinyText::apply, then reads the result from the label
// itself: its material, its font colour and how often its text was measured. This helper reads one
// float uniform from the label's current material, so the label must have a material when it is
// called. A missing uniform gives -1, which no expected text width equals, so a renamed uniform
// fails the comparison.
float uniform(const eng::Label& l, const char* name) {
    const auto& u = l.material()->uniforms();
    auto it = u.find(name);
    return it == u.end() ? -1.0f : std::get<float>(it->second);
}

TEST(ShinyText, OffOnANeverShinyLabelOnlySetsTheColour) {
    eng::Label l("小丑鱼");
    auto own = std::make_shared<eng::CanvasMaterial>("");
    l.set_material(own);
    ShinyText::apply(&l, false, eng::Color::hex("#8fe0bf"));
    // Compares the pointers, so an equal copy of the material would not pass.
    EXPECT_EQ(l.material(), own);
    EXPECT_EQ(l.get_theme_color("font_color"), eng::Color::hex("#8fe0bf"));
    EXPECT_EQ(ShinyText::measure_count(&l), 0);
}

TEST(ShinyText, OnAndOffRestoresTheOwnMaterialIncludingNone) {
    for (bool with_own : {false, true}) {
        eng::Label l("金线花鲈");
        eng::CanvasMaterialRef own = with_own ? std::make_shared<eng::CanvasMaterial>("") : nullptr;
        l.set_material(own);
        // One round would miss a shiny material being remembered as the label's own on a later
        // switch.
        for (int round = 0; round < 3; ++round) {
            ShinyText::apply(&l, true, eng::Color::hex("#ffe079"));
            ASSERT_TRUE(l.material());
            EXPECT_NE(l.material(), own);
            EXPECT_NE(l.material()->code().find("text_width"), std::string::npos);
            EXPECT_EQ(l.get_theme_color("font_color"), eng::Color::white());
            ShinyText::apply(&l, false, eng::Color::hex("#ffe079"));
            EXPECT_EQ(l.material(), own);
            EXPECT_EQ(l.get_theme_color("font_color"), eng::Color::hex("#ffe079"));
        }
        // The resize tie is made once however often the label is passed.
        int before = ShinyText::measure_count(&l);
        // The fourth switch-on of this label. The resize below must add exactly one measurement,
        // where a tie made at each switch-on could add up to four.
        ShinyText::apply(&l, true, eng::Color::white());
        int after_on = ShinyText::measure_count(&l);
        l.set_size(eng::Vec2(300, 30));
        EXPECT_EQ(ShinyText::measure_count(&l), after_on + 1);
        // Switching on after an off measures again although the text is unchanged; only a repeated
        // on skips it.
        EXPECT_GT(after_on, before);
    }
}

TEST(ShinyText, MeasuresOnlyWhenTheTextChanges) {
    eng::Label l("✦ 炫彩 · 蓝鳍");
    ShinyText::apply(&l, true, eng::Color::white());
    EXPECT_EQ(ShinyText::measure_count(&l), 1);
    ShinyText::apply(&l, true, eng::Color::white());
    EXPECT_EQ(ShinyText::measure_count(&l), 1);
    l.set_text("✦ 炫彩 · 金枪");
    ShinyText::apply(&l, true, eng::Color::white());
    EXPECT_EQ(ShinyText::measure_count(&l), 2);
}

TEST(ShinyText, StartFollowsTheAlignment) {
    const std::pair<eng::HAlign, float> cases[] = {
        {eng::HAlign::LEFT, 0.0f}, {eng::HAlign::CENTER, 0.5f}, {eng::HAlign::RIGHT, 1.0f}};
    for (auto [align, share] : cases) {
        eng::Label l("炫彩鱼");
        l.set_horizontal_alignment(align);
        l.set_size(eng::Vec2(200, 30));
        ShinyText::apply(&l, true, eng::Color::white());
        float w = l.get_theme_font()->measure("炫彩鱼", l.effective_font_size());
        ASSERT_GT(w, 1.0f);
        // The start is the free space times the alignment's share: a 60 wide text in 200 leaves
        // 140, so it starts at 0, 70 or 140.
        EXPECT_FLOAT_EQ(uniform(l, "text_width"), w);
        EXPECT_FLOAT_EQ(uniform(l, "text_start"), (200.0f - w) * share);
    }
    eng::Label empty("");
    ShinyText::apply(&empty, true, eng::Color::white());
    // Empty text reports a width of 1, not 0.
    EXPECT_FLOAT_EQ(uniform(empty, "text_width"), 1.0f);
}

}  // namespace
}  // namespace game
