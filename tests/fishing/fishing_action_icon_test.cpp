// The action icon: kinds, the demonstration stages and its fit in a non-square control.
#include <gtest/gtest.h>

#include "fishing/fishing_action_icon.h"

using game::FishingActionIcon;

TEST(FishingActionIcon, KindsAndDemonstrationStages) {
    FishingActionIcon icon;
    // "break" is another name for the snap kind, so kind() already reports "snap".
    icon.configure("break", eng::Color::hex("#ff9c86"));
    EXPECT_EQ(icon.kind(), "snap");
    EXPECT_EQ(icon.drawn_symbol(), "snap");
    icon.set_kind("whatever");
    EXPECT_EQ(icon.drawn_symbol(), "hook");
    // A phase from 0 to 1 picks the demonstration stage: the hook is a float at 0.1 and itself by
    // 0.66. A phase of -1 gives the plain symbol.
    struct Case {
        const char* kind;
        double p;
        const char* drawn;
    } cases[] = {
        {"hook", 0.1, "hook_float"}, {"hook", 0.66, "hook"},  {"hook", 1.0, "hook"},
        {"snap", 0.2, "snap_taut"},  {"snap", 1.0, "snap"},   {"power", 0.0, "power_demo"},
        {"power", 1.0, "power_demo"}, {"shark", 0.5, "shark"}, {"power", -1.0, "power"},
    };
    for (const auto& c : cases) {
        icon.set_kind(c.kind);
        icon.set_demo_phase(c.p);
        EXPECT_EQ(icon.drawn_symbol(), c.drawn) << c.kind << " " << c.p;
    }
}

TEST(FishingActionIcon, KeepsProportionsInANonSquareControl) {
    FishingActionIcon icon;
    icon.set_size({120.0f, 60.0f});
    // The drawing is 64 units square and fits the shorter side: 60 / 64 = 0.9375, with the 60
    // spare pixels split into 30 on each side.
    EXPECT_FLOAT_EQ(icon.design_scale(), 60.0f / 64.0f);
    EXPECT_FLOAT_EQ(icon.design_offset().x, 30.0f);
    EXPECT_FLOAT_EQ(icon.design_offset().y, 0.0f);
    int before = icon.redraws();
    icon.set_tint(eng::Color::hex("#f3c86b"));
    EXPECT_EQ(icon.redraws(), before + 1);
}
