#pragma once
// The area weather chooser: which weather comes next is drawn by the area the boat is in
// (the home waters 家, the fog harbour 雾港, anywhere else), never the weather in force.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/rng.h"

namespace game {

class RegionalWeather {
  public:
    static constexpr double CROSS_SECONDS = 3.0;
    explicit RegionalWeather(uint64_t seed = 0x5eedu);

    // Weights of 薄雾, 晴朗, 骤雨, 浓雾 in an area.
    static std::array<double, 4> weights(std::string_view area);
    // True once the boat has been in another area than the remembered one for 3 s.
    bool crossed(std::string_view area, double delta);
    // A weather other than `current`, drawn by the area's weights among the other three.
    int pick_next(std::string_view area, int current);
    // The same draw from a roll in [0, 1) (a test seam).
    static int pick_with(std::string_view area, int current, double roll);
    const std::string& area() const { return area_; }

  private:
    eng::Rng rng_;
    std::string area_;
    std::string pending_;
    double pending_time_ = 0.0;
};

}  // namespace game
