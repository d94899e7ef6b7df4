#pragma once

// Friendship gifts and the validator of the player's gift stock.

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game::GiftCatalog {

struct GiftRecord {
    std::string_view id;
    std::string_view title;
    int price = 0;
    int favorite = 0;  // resident index 0 to 5
    int base = 0;      // friendship for any other resident
    int bonus = 0;     // friendship for the favourite
    std::string_view icon;
    std::string_view detail;
};

inline constexpr int MAX_STOCK = 99;

inline constexpr std::array<GiftRecord, 6> ITEMS = {{
    {"gift_corn", "金穗玉米糕", 24, 0, 4, 12, "food", "软糯的新玉米糕，老玉米最喜欢这一口。"},
    {"gift_tea", "清露花草茶", 32, 1, 5, 14, "water", "清香的干花茶包，适合vu歇诊时慢慢泡。"},
    {"gift_tools", "黄铜养护套装", 40, 2, 6, 16, "repair", "打磨布与小油壶，老铜珍惜趁手工具。"},
    {"gift_pastry", "橘香旅行饼", 28, 3, 4, 12, "food", "耐放的橘香酥饼，阿轨喜欢带上旅途。"},
    {"gift_lamp", "暖光灯芯礼盒", 48, 4, 7, 18, "lantern",
     "柔和耐燃的灯芯，让梅婆守灯的夜晚更安心。"},
    {"gift_thread", "彩线补网包", 34, 5, 5, 14, "bait_basic",
     "结实的彩色渔线，阿苇补网时正好用上。"},
}};

// The row with that id, or an empty record (empty id).
const GiftRecord& item(std::string_view id);
// GiftStock: a map of known gift ids to whole counts 0 to 99.
bool valid_stock(const nlohmann::json& stock);

}  // namespace game::GiftCatalog
