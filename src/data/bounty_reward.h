#pragma once
// Counts delivered commissions; the 30th unlocks the frontier rod, which cannot be bought.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class BountyReward {
  public:
    static constexpr int64_t TARGET = 30;
    static constexpr int64_t MAX_COMPLETED = 999999;

    int64_t completed = 0;
    bool claimed = false;

    // True exactly once: on the delivery that reaches the target while unclaimed.
    bool deliver();
    nlohmann::json snapshot() const;
    void restore(const nlohmann::json& data);
    std::string description() const;
    static bool valid(const nlohmann::json& data);
};

}  // namespace game
