#pragma once
// The bounty board's route marker: turns an order into a circle on the sea chart. A held,
// unfinished commission gets its own bonus water; an offer, or a commission whose fish are
// already in the hold, gets the species' ordinary water from the catch advisor. Stateless.
#include <functional>

#include <nlohmann/json.hpp>

#include "codex/fish_targets.h"

namespace game {
class World;
}

namespace game::BountyRoute {

using json = nlohmann::json;

inline constexpr const char* BOOSTED_NOTE = "按本单条件垂钓可获任务加成。";
inline constexpr const char* ORDINARY_NOTE = "普通鱼池可遇；此标记不接单，也不启用任务加成。";
inline constexpr const char* CLOSING_NOTE = "让鱼饵落进光圈；出发前检查钓组，到达后核对天气与时段。";

// The marker for `order`, given the held commission and how many of the order's fish are in
// the hold; an empty object when there is nowhere to mark.
json destination(const json& order, const json& held, int owned, const FishTargets::Situation& s);

// Sets the marker and the waypoint on its centre, then opens the chart; false when there was
// nothing to mark.
bool mark(World& world, const json& order, int owned, const FishTargets::Situation& s,
          const std::function<void()>& open_chart);

}  // namespace game::BountyRoute
