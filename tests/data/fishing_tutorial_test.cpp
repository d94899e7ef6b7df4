// The next-rod hint by the rod level owned.
#include <gtest/gtest.h>

#include "data/fishing_tutorial.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"

namespace {

namespace cat = game::TradeCatalog;
using game::FishingTutorial::upgrade_text;

// Levels 0 to 2 each have their own hint; 3 and also values outside that range, such as -1 and 6,
// share the text for a complete set.
TEST(FishingTutorial, TheNextRodHintByTheLevelOwned) {
    const std::string all_owned = "已拥有屠龙鱼竿 · 收回钓组后可切换已拥有的鱼竿";
    struct Case {
        int level;
        std::string text;
    };
    const Case cases[] = {
        {0, eng::format("初级竿 · 常见小鱼 / 25 m\n蓝钢纺车竿 %d 银币 · 岛屿商店购买，开放小、中型鱼",
                        cat::GEARS[1].price)},
        {1, eng::format("中级竿 · 更多小、中型鱼 / 50 m\n黄铜深海竿 %d 银币 · 雾灯行商购买，开放全部鱼种",
                        cat::GEARS[2].price)},
        {2, "高级竿 · 全部鱼种 / 75 m\n75 m 起大鱼更多 · 宝箱屠龙竿可达 100 m"},
        {3, all_owned},
        {-1, all_owned},
        {6, all_owned},
    };
    for (const Case& c : cases) EXPECT_EQ(upgrade_text(c.level), c.text) << c.level;
    // The cases above read the price from the catalog and would follow a change there, so this
    // literal pins the amount itself.
    EXPECT_NE(upgrade_text(0).find("420 银币"), std::string::npos) << "the catalog's price";
}

}  // namespace
