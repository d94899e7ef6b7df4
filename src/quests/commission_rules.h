#pragma once
// The rules of the residents' fish commissions: which fish a resident asks for, where it is to
// be caught and how the cast must be made for it to bite, how often it bites, what the
// commission pays and the help text the card shows. Stateless; every caller passes the quest
// (an IslandQuest record) in.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/cast_context.h"
#include "data/fish_habitats.h"

namespace game::CommissionRules {

using json = nlohmann::json;

inline constexpr double TARGET_CHANCE = 0.3;
inline constexpr double RANGE_TOLERANCE = 0.00001;
// A cast context that does not say which rod is in hand is judged as the starting rod, both
// where the place is tested and where the reason for a refused cast is given: a cast is never
// promised a fish the rod in hand might not take.
inline constexpr int UNKNOWN_ROD = 0;

struct FixedWater {
    const char* area;
    float x;
    float z;
    double radius;
};

// The fixed commission water of each island.
inline constexpr std::array<FixedWater, 5> SPOTS = {{
    {"家园南侧浅海鱼群", -78.0f, 96.0f, 24.0},
    {"橘香街岛东南白沙湾外海", -180.0f, -60.0f, 24.0},
    {"铁锚港南侧外港水道", 200.0f, -65.0f, 24.0},
    {"青岬渡口南侧回游湾", 230.0f, 295.0f, 24.0},
    {"珊瑚灯岛南侧外礁水域", -200.0f, 310.0f, 24.0},
}};

// Four base species per island.
inline constexpr std::array<std::array<std::string_view, 4>, 5> LOCAL_FISH = {{
    {"silver", "sardine", "anchovy", "goby"},
    {"clownfish", "goatfish", "wrasse", "rustcarp"},
    {"mullet", "garfish", "flounder", "kelpperch"},
    {"garfish", "silver", "sardine", "goby"},
    {"butterfly", "clownfish", "wrasse", "goatfish"},
}};
// Old Corn's stepped lists, which replace the home island's base row as the player grows.
inline constexpr std::array<std::string_view, 6> HOME_MID_FISH = {
    "bream", "puffer", "boxfish", "flyingfish", "parrotfish", "dory"};
inline constexpr std::array<std::string_view, 4> HOME_RARE_FISH = {"lionfish", "sturgeon",
                                                                   "nautilusfish", "anchorjaw"};

struct Range {
    double low = 0.0;
    double high = 0.0;
};
struct CastAdvice {
    Range distance;  // m
    Range depth;     // m
};

// The water a commission's fish is caught in. `habitat` marks a special habitat's water, which
// keeps its weather, bait, rod and day or night conditions.
struct QuestWater {
    FishHabitats::HabitatRule rule;
    bool habitat = false;
};

// The chart marker of a commission's water: its species, area, centre and radius, and for a
// habitat's water also the weather, bait, rod and hour it bites in.
json water_marker(const QuestWater& water);

// A new offer {kind "fish", species, amount 1, island, directed true}.
json offer(int island, int reputation, int gear, int variation = 0);
// The quest's water; none when the quest is not a fish quest (or its species is unknown).
std::optional<QuestWater> spot(const json& quest);
// A copy of `rule` placed at the quest's own spot when it has one.
FishHabitats::HabitatRule located_spot(const FishHabitats::HabitatRule& rule, const json& quest);
// The species row of the quest, -1 when none.
int species_index(const json& quest);
std::optional<CastAdvice> cast_advice(const json& quest);
bool in_range(double value, const Range& limits);
// The place test: the rod, then the habitat's conditions or the water's circle.
bool matches(const json& quest, const CastContext& context);
// The whole test when a cast is released: distance, depth and place.
bool cast_matches(const json& quest, const CastContext& context);
// The first reason why the cast would not count, "" when it would.
std::string cast_block_reason(const json& quest, const CastContext& context);
// The species row to hook for a cast that matched; `draw` gives uniform numbers in [0, 1] and
// is called once or twice.
int pick_target(int target, const std::vector<double>& weights, const std::function<double()>& draw);

int bonus(const json& quest);
int supply_value(const json& quest);
int reward(const json& quest);
int settlement(const json& quest, const std::vector<json>& catches);
int legacy_reward(const json& quest);
std::string directions(const json& quest);

}  // namespace game::CommissionRules
