#pragma once
// What the trip asks of a rescue: found in the world's component table under this type (the
// rescue registers itself as one); absent, no rescue is ever under way.
#include "world/world_components.h"

namespace game {

class RescueWatch {
  public:
    virtual ~RescueWatch() = default;
    virtual bool rescue_running() const = 0;
};

inline bool rescue_under_way(const WorldComponents& components) {
    const RescueWatch* rescue = components.get<RescueWatch>();
    return rescue && rescue->rescue_running();
}

}  // namespace game
