#pragma once

// Trial casts with the dragon rod (rod level 3) for a player who does not own it.

#include <cstdint>

#include <nlohmann/json.hpp>

namespace game {

class DragonRodTrial {
  public:
    static constexpr int GRANT_CASTS = 10;
    static constexpr int64_t MAX_CASTS = 999999;
    static constexpr int ROD_LEVEL = 3;

    // A saved count: a whole number 0 to 999999.
    static bool valid(const nlohmann::json& value);

    void grant();
    bool available() const;
    // Starts a trial cast and uses one; false (nothing changed) when refused.
    bool begin_cast(int gear, int owned_gear);
    void finish_cast();
    // Sets the count from a saved value (clamped; not a number counts as 0) and ends any cast.
    void restore(const nlohmann::json& value);

    int64_t remaining = 0;
    bool cast_active = false;
};

}  // namespace game
