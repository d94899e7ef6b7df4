#pragma once

// Everything that can be bought or salvaged: shops, supplies, baits, rods, upgrades, treasure
// chests, the merchant's anchorages, and the seller price rules. Row order carries meaning:
// shops by island index, baits by bait level, rods by rod level.

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

namespace game::TradeCatalog {

inline constexpr std::string_view MERCHANT = "merchant";

struct ShopRecord {
    std::string_view id;
    std::string_view title;
    std::string_view region;
    glm::vec3 position{0.0f};
    glm::vec3 approach{0.0f};
    std::string_view special;
    std::string_view discount;  // GOODS id sold at 80 %
};

struct GoodsRecord {
    std::string_view id;  // the world root's supply field it refills
    std::string_view title;
    int amount = 0;
    int price = 0;
    std::string_view unit;
};

struct BaitRecord {
    std::string_view id;
    std::string_view title;
    int level = 0;
    int amount = 0;
    int price = 0;
    std::string_view unit;
};

struct RodRecord {
    std::string_view id;
    std::string_view title;
    int level = 0;
    int price = 0;
    std::string_view unit;
};

struct UpgradeRecord {
    std::string_view id;
    std::string_view title;
    std::string_view detail;
    int price = 0;
    int level = 0;
    std::string_view unit;
};

struct TreasureRecord {
    std::string_view id;
    std::string_view title;
    std::string_view region;
    glm::vec3 position{0.0f};
    int price = 0;
    int coins = 0;
    int scrap = 0;
};

inline constexpr std::array<ShopRecord, 5> SHOPS = {{
    {"harbor", "雾港杂货铺", "雾港", {2.9f, 1.12f, -5.8f}, {-4.1f, 0.0f, 1.2f}, "饮水", "thirst"},
    {"town",
     "橘香小集",
     "橘香街岛",
     {-180.35f, 1.12f, -148.0f},
     {-188.0f, 0.0f, -144.0f},
     "口粮",
     "hunger"},
    {"industry",
     "铁锚船具行",
     "铁锚港",
     {226.75f, 1.12f, -137.0f},
     {218.0f, 0.0f, -130.0f},
     "燃料",
     "fuel"},
    {"transit",
     "青岬渡口商店",
     "青岬渡口",
     {235.45f, 1.12f, 236.0f},
     {228.0f, 0.0f, 243.0f},
     "修船",
     "hull"},
    {"reef",
     "珊瑚灯塔小铺",
     "珊瑚灯岛",
     {-232.55f, 1.12f, 201.0f},
     {-227.0f, 0.0f, 210.0f},
     "废料",
     "scrap"},
}};

inline constexpr std::array<GoodsRecord, 5> GOODS = {{
    {"fuel", "燃油桶", 35, 16, "燃料"},
    {"thirst", "净水补给", 35, 10, "饮水"},
    {"hunger", "手作饭团", 30, 12, "饥饿"},
    {"hull", "船体修缮", 30, 24, "船体"},
    {"scrap", "修船木料", 2, 22, "废料"},
}};

inline constexpr int MAX_BAIT = 99;
inline constexpr std::array<BaitRecord, 3> BAITS = {{
    {"bait_basic", "蚯蚓饵", 0, 6, 8, "饵料"},
    {"bait_mid", "虾肉饵", 1, 5, 24, "饵料"},
    {"bait_high", "深海鱼块", 2, 3, 48, "饵料"},
}};

inline constexpr std::array<RodRecord, 7> GEARS = {{
    {"gear_basic", "竹木手轮竿", 0, 70, "25 m · 部分常见小鱼"},
    {"gear_mid", "蓝钢纺车竿", 1, 420, "50 m · 更多小、中型鱼"},
    {"gear_high", "黄铜深海竿", 2, 1400, "75 m · 全部鱼种"},
    {"gear_royal", "屠龙鱼竿", 3, 1500, "珍奇 · 正确跟竿双倍伤害 · 宝箱专属"},
    {"gear_frontier", "荒星执契", 4, 0, "珍奇 · 稳契缓冲 · 松线减负 25% · 悬赏 30 次奖励"},
    {"gear_henglan", "潮契横澜", 5, 0, "珍奇 · 回澜护契 · 满印抵御危险拉力 2 秒 · 开发者解锁"},
    {"gear_christmas", "铃雪来信", 6, 0, "圣诞 · 100 m · 专属礼盒检视与挥杆 · 开发者解锁"},
}};

inline constexpr std::array<UpgradeRecord, 3> UPGRADES = {{
    {"salvage_crane", "海燕打捞吊机", "解锁沉箱与漂流箱打捞\n回转吊臂 · 钢缆吊钩 · 自动吊装上船",
     300, 1, "打捞设备"},
    {"hull_reinforced", "船体加固装甲",
     "耐久上限 100 → 135，安装恢复 35 耐久\n铆钉舷侧装甲 · 黄铜护边 · 船尾护板", 450, 1,
     "船体升级"},
    {"engine_turbo", "潮汐增压引擎",
     "航速 +25%，Shift 加速同步增强\n朱红机舱 · 双排气管 · 船尾传动装置", 650, 1, "引擎升级"},
}};

// Rod colours by rod level 0 to 6.
inline constexpr std::array<std::string_view, 7> RARITY_COLORS = {
    "#b9c4bc", "#71b8d6", "#e8bd68", "#75efcf", "#86eee5", "#e9ce94", "#e5e6d9"};

inline constexpr std::array<TreasureRecord, 6> TREASURES = {{
    {"light", "旧灯塔的密匣", "雾港东侧航道", {70.0f, 0.0f, -72.0f}, 45, 95, 2},
    {"bell", "钟楼集市的时光盒", "橘香街岛外海", {-135.0f, 0.0f, -91.0f}, 55, 125, 3},
    {"iron", "铁锚号保险箱", "铁锚港西南航道", {130.0f, 0.0f, -86.0f}, 65, 155, 4},
    {"rail", "老渡轮的旅行箱", "青岬渡口外海", {128.0f, 0.0f, 272.0f}, 60, 135, 3},
    {"red", "守灯人的纪念箱", "珊瑚灯岛东南", {-142.0f, 0.0f, 287.0f}, 85, 205, 5},
    {"drift", "漂流船队的藏金", "南部外海航道", {-82.0f, 0.0f, 170.0f}, 75, 175, 4},
}};

inline constexpr std::array<glm::vec3, 6> MERCHANT_ANCHORS = {{
    {72.0f, 0.0f, 54.0f},
    {-84.0f, 0.0f, -42.0f},
    {96.0f, 0.0f, -60.0f},
    {-55.0f, 0.0f, 105.0f},
    {95.0f, 0.0f, 145.0f},
    {-110.0f, 0.0f, 80.0f},
}};

inline constexpr int SELL_SCRAP = 7;

struct ReserveRate {
    std::string_view id;
    int rate;  // coins per 10 units
};
inline constexpr std::array<ReserveRate, 3> SELL_RESERVES = {{
    {"fuel", 3},
    {"hunger", 2},
    {"thirst", 2},
}};

// First row with that id, or an empty record (empty id). An empty shop() answer is how callers
// tell that a seller is not an island shop.
const ShopRecord& shop(std::string_view id);
const GoodsRecord& good(std::string_view id);
const BaitRecord& bait(std::string_view id);
const RodRecord& gear(std::string_view id);
const UpgradeRecord& upgrade(std::string_view id);
const TreasureRecord& treasure(std::string_view id);

// List price at a seller: the merchant +15 % rounded up; a shop's own special good at 80 %
// rounded up; otherwise the price itself.
int price(std::string_view seller, std::string_view item_id, int item_price);
template <class Row>
int price(std::string_view seller, const Row& item) {
    return price(seller, item.id, item.price);
}

// Coins for selling spare supply from the reserves (floor of quantity × rate / 10).
int64_t reserve_sale_price(std::string_view id, int64_t quantity);

}  // namespace game::TradeCatalog
