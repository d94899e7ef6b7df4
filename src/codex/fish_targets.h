#pragma once
// The catch advisor: which rod counts now, which rod a species needs, where to fish for it and
// which species to suggest. Stateless: every answer is worked out from the catalog tables and
// a snapshot of the player's situation taken by the caller.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "data/fish_catalog.h"
#include "data/fish_habitats.h"

namespace game::FishTargets {

// What the advisor reads of the player's situation.
struct Situation {
    bool fishing = false;
    int session_gear = 0;   // the rod in hand while fishing, 0 to 6
    int bait = 0;           // the bait chosen for fishing, 0 to 2
    int gear_level = 0;     // best ordinary rod, 0 to 3
    bool rare_rod = false;  // any of the frontier, henglan or Christmas rods owned
    bool night = false;
    int weather = 0;
    std::string region;     // current_region() of the world root
    std::set<std::string> discovered;
    // The no-fishing reason at a point ("" where fishing is allowed); absent: nowhere blocked.
    std::function<std::string(const glm::vec3&)> restriction;
};

// The water advised for one species: a habitat's copy, or a generated circle of 8 m.
struct FishingPlace {
    std::string id;
    std::string area;
    glm::vec3 center{0.0f};
    double radius = 0.0;
    bool habitat = false;  // only a habitat place carries weather, bait, gear and night
    std::vector<int> weather;
    std::vector<int> bait;
    int gear = 0;
    bool night = false;
    bool empty() const { return id.empty(); }
    // The chart's marker record: id, area, center [x, z], radius (and the habitat's keys).
    nlohmann::json marker() const;
};

inline constexpr const char* GENERATED_SUFFIX = " · 推荐试钓水面";
inline constexpr double GENERATED_RADIUS = 8.0;
inline constexpr double PROBE_STEP = 8.0;
inline constexpr double RINGS[3] = {75.0, 90.0, 60.0};

int gear(const Situation& s);
// The habitat rule of a species id, or null.
const FishHabitats::HabitatRule* habitat(std::string_view id);
int minimum_gear(const FishCatalog::SpeciesRecord& species);
FishingPlace destination(const Situation& s, const FishCatalog::SpeciesRecord& species);
std::string recommend(const Situation& s, int previous_gear = -1);

}  // namespace game::FishTargets
