#pragma once
// The equipment the player picks before a cast: zone, bait, rod, depth and line reel. The
// rules of which items are offered, how they read and which one is chosen live in
// fishing_equipment.cpp (members of FishingStudio); the selectors themselves are plain records
// that the fishing HUD draws as drop-downs.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct SelectorItem {
    std::string text;
    bool disabled = false;
};

struct EquipmentSelector {
    std::string caption;
    std::vector<SelectorItem> items;
    int selected = 0;
    bool enabled = true;
    bool visible = true;
    std::string tooltip;
    std::string color;  // "#rrggbb"; empty: the HUD's own ink
    // The depth box's value and editability (items empty).
    double value = 0.0;
    bool editable = true;
    // The choice handler, run by choose().
    std::function<void(int)> on_choose;

    // A player's choice: ignored for a disabled selector or item.
    void choose(int index);
};

namespace FishingEquipment {

inline constexpr std::array<std::string_view, 3> ZONE_ITEMS = {"近岸浅滩", "礁边水域", "深水航道"};
inline constexpr std::array<std::string_view, 3> BAIT_ITEMS = {"蚯蚓", "虾肉", "深海鱼块"};
inline constexpr std::array<std::string_view, 7> ROD_ITEMS = {
    "竹木手轮竿", "蓝钢纺车竿", "黄铜深海竿", "✦ 屠龙鱼竿", "✦ 荒星执契", "✦ 潮契横澜", "✦ 铃雪来信"};
inline constexpr const char* DRAGON_TRIAL_ITEM = "屠龙竿 · 体验剩余%d次";
inline constexpr const char* ACTION_NO_BAIT = "饵料耗尽，结束垂钓后前往商店补充";
inline constexpr const char* ACTION_READY = "按住蓄力，松开抛竿";
inline constexpr const char* REEL_TOOLTIP_TAIL =
    "\n鱼竿决定最大线长；鱼线轮决定承力与伤害。收回钓组后可换。";
inline constexpr const char* REEL_STATS = "承力 ×%.2f · 伤害 ×%.2f";
inline constexpr const char* REEL_STATS_TOOLTIP =
    "同样拉力下张力更低，鱼线更耐拉，角力伤害更高。鱼竿决定线长，线轮不加线长。";
inline constexpr const char* REEL_REFUSED = "先收回钓组，再换鱼线";
inline constexpr const char* REEL_ONLY_BASIC = "仅有基础鱼线轮 · 岛屿商店可购买升级";
inline constexpr const char* REEL_EVENT = "鱼线轮 · ";

// Indices into the view's `settings`.
inline constexpr int ZONE = 0;
inline constexpr int BAIT = 1;
inline constexpr int ROD = 2;
inline constexpr int DEPTH = 3;

// The four selectors as the HUD build makes them (zone, bait, rod, depth 1.2 m).
std::vector<EquipmentSelector> make_selectors();
EquipmentSelector make_line_reel_selector();

}  // namespace FishingEquipment

// The view's equipment: the selectors the HUD draws, the line reel's, the action button's state
// and which rods the player owns.
struct FishingEquipmentState {
    int owned_gear_level = 0;
    std::vector<EquipmentSelector> settings;
    EquipmentSelector line_reel_menu;
    std::string reel_stats;
    std::string reel_stats_tooltip;
    bool action_enabled = true;
    std::string action_tooltip;
    bool frontier_owned = false;
    bool henglan_owned = false;
    bool christmas_owned = false;
};

}  // namespace game
