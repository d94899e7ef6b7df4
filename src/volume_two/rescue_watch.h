#pragma once
// What the trip asks of a rescue: whether one is under way. The rescue registers one in the
// world's component table, pointing at its own flag; absent, no rescue ever is.
#include "world/world_components.h"

namespace game {

struct RescueWatch {
    const bool* under_way = nullptr;
};

inline bool rescue_under_way(const WorldComponents& components) {
    const RescueWatch* watch = components.get<RescueWatch>();
    return watch && watch->under_way && *watch->under_way;
}

}  // namespace game
