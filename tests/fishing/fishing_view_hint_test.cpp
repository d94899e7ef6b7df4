// The Tab badge: its two states and that the same value does not redraw.
#include <gtest/gtest.h>

#include "fishing/fishing_view_hint.h"

using game::FishingViewHint;

TEST(FishingViewHint, TwoStatesAndRedrawOnlyOnChange) {
    FishingViewHint hint;
    EXPECT_TRUE(hint.free_look());
    EXPECT_EQ(hint.get_minimum_size(), eng::Vec2(270.0f, 32.0f));
    EXPECT_STREQ(hint.caption(), "自由视角 · 切换光标");
    hint.set_free_look(true);
    EXPECT_EQ(hint.redraws(), 0);
    hint.set_free_look(false);
    EXPECT_STREQ(hint.caption(), "菜单光标 · 切回自由视角");
    EXPECT_EQ(hint.redraws(), 1);
    hint.set_free_look(true);
    EXPECT_EQ(hint.redraws(), 2);
    EXPECT_EQ(hint.mouse_filter(), eng::Control::MouseFilter::IGNORE);
}
