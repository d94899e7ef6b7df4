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
    // Sums of 1/60 s steps fall a hair short of whole seconds: 180 steps make 3 s.
    static constexpr double TIME_EPSILON = 1e-9;
    RegionalWeather();  // seeded from the OS, so each run's weather differs
    explicit RegionalWeather(uint64_t seed);

    // Weights of 薄雾, 晴朗, 骤雨, 浓雾 in an area.
    static std::array<double, 4> weights(std::string_view area);
    // The weighted choice of a roll in [0, 1]: the first weather whose running total of
    // weights exceeds the roll, 浓雾 for a roll of 1 or more.
    static int sample(std::string_view area, double roll);
    // A fresh weather by the area's weights; may be the weather in force.
    int pick(std::string_view area);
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
