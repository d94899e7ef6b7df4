#pragma once
// What the loop reads of the developer tools: found in the component table under this type,
// absent in a world without them (then every switch is off and the weather is natural).
#include <string_view>

namespace game {

class DeveloperSwitches {
  public:
    virtual ~DeveloperSwitches() = default;
    // "infinite_boost", "freeze_time", "free_bait", "infinite_money".
    virtual bool active(std::string_view flag) const = 0;
    // The speed factor of the boost key.
    virtual double boost_multiplier(bool held) const = 0;
    // The weather held by the tools, 0..3, or -1 for the natural weather.
    virtual int forced_weather() const = 0;
};

}  // namespace game
