#pragma once
// The next weather for the area the boat is in, from fixed weights per area; never the
// weather that is already there. Also remembers which area the boat has settled in.
#include <array>
#include <random>
#include <string>
#include <string_view>

namespace game {

class RegionalWeather {
  public:
    using Weights = std::array<double, 4>;  // mist, clear, rain, dense fog
    static constexpr Weights HOME{0.04, 0.9, 0.05, 0.01};
    static constexpr Weights HARBOR{0.48, 0.17, 0.08, 0.27};
    static constexpr Weights ISLANDS{0.04, 0.86, 0.09, 0.01};
    static constexpr double CROSSING_SECONDS = 3.0;

    RegionalWeather();
    static const Weights& weights(std::string_view area);
    // The weighted choice for a roll in 0..1 (a roll of 1 or more gives 3).
    static int sample(std::string_view area, double roll);
    int pick(std::string_view area);
    int pick_next(std::string_view area, int current);
    // The same with a given roll in 0..1 (a test seam for the shares).
    static int pick_next_with(std::string_view area, int current, double unit_roll);
    bool crossed(std::string_view area, double delta);

    std::string region;
    std::string pending_region;
    double boundary_time = 0.0;

  private:
    double roll();
    std::mt19937_64 rng_;
    bool seen_ = false;
};

}  // namespace game
