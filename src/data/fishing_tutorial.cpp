#include "data/fishing_tutorial.h"

#include "data/trade_catalog.h"
#include "engine/core/format.h"

namespace game::FishingTutorial {

std::string upgrade_text(int level) {
    namespace cat = TradeCatalog;
    switch (level) {
        case 0:
            return eng::format("初级竿 · 常见小鱼 / 25 m\n蓝钢纺车竿 %d 银币 · 岛屿商店购买，开放小、中型鱼",
                               cat::GEARS[1].price);
        case 1:
            return eng::format("中级竿 · 更多小、中型鱼 / 50 m\n黄铜深海竿 %d 银币 · 雾灯行商购买，开放全部鱼种",
                               cat::GEARS[2].price);
        case 2: return "高级竿 · 全部鱼种 / 75 m\n75 m 起大鱼更多 · 宝箱屠龙竿可达 100 m";
        default: return "已拥有屠龙鱼竿 · 收回钓组后可切换已拥有的鱼竿";
    }
}

}  // namespace game::FishingTutorial
