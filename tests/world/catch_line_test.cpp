// The HUD's catch line follows the hold at once: a sale happens while the shop holds the main
// loop, and the line must not wait for the panel to close.
#include <gtest/gtest.h>

#include "data/fish_catalog.h"
#include "engine/ui/label.h"
#include "world_fixture.h"

namespace {

using world_test::Rig;

nlohmann::json fish(int n) {
    auto hold = nlohmann::json::array();
    for (int i = 0; i < n; ++i) hold.push_back(game::FishCatalog::make_catch(0, 30.0 + i, 1.0));
    return hold;
}

TEST(CatchLine, FollowsTheHoldWhileAShopHoldsTheLoop) {
    Rig rig("menu", true);
    world_test::LoggedWorld& w = *rig.world;
    ASSERT_NE(w.hud.catch_label, nullptr);
    rig.steps(1);
    EXPECT_EQ(w.hud.catch_label->text(), "渔获 00  /  可垂钓水域");

    w.busy = true;  // a shop panel is open: the main loop stops before the HUD texts
    struct Case {
        int count;
        const char* line;
    };
    for (const Case& c : {Case{3, "渔获 03  /  可垂钓水域"}, Case{1, "渔获 01  /  可垂钓水域"},
                          Case{0, "渔获 00  /  可垂钓水域"}}) {
        w.set_fish_hold(fish(c.count));
        EXPECT_EQ(w.hud.catch_label->text(), c.line) << "right after the change";
        rig.steps(2);
        EXPECT_EQ(w.hud.catch_label->text(), c.line) << "and it stays";
    }
}

TEST(CatchLine, LeftAloneWhileFishing) {
    // The fishing view owns the HUD while it runs; the line is written again when it ends.
    Rig rig("menu", true);
    world_test::LoggedWorld& w = *rig.world;
    rig.steps(1);
    w.fishing = true;
    w.set_fish_hold(fish(2));
    EXPECT_EQ(w.hud.catch_label->text(), "渔获 00  /  可垂钓水域");
    w.fishing = false;
    w.set_fish_hold(fish(2));
    EXPECT_EQ(w.hud.catch_label->text(), "渔获 02  /  可垂钓水域");
}

}  // namespace
