#pragma once
// The fight while a fish is on the line: moves, tension and wear, slack runs, stamina and
// bringing in, the end checks, the landing request with its one power-haul draw, the exhausted
// retrieval and the shark. Works on the session's record and draws from its generator.

#include <array>
#include <string_view>

#include <glm/vec3.hpp>

namespace game {

class FishingSession;

namespace FightModel {

struct MoveRow {
    double sweep;   // weave amplitude around the heading
    double effort;  // felt pull
    double force;   // share of the species' force on the line
};
// Indexed by Move.
inline constexpr std::array<MoveRow, 5> MOVES = {{
    {0.09, 0.22, 0.52},  // CRUISE
    {0.18, 1.0, 1.24},   // RUN
    {0.39, 0.65, 0.82},  // TURN
    {0.16, 0.8, 1.0},    // DIVE
    {0.025, 0.06, 0.18}, // REST
}};
inline constexpr double SURGE_FORCE = 1.16;  // extra on RUN and DIVE
inline constexpr double DIVE_WINDUP = 0.75 * 0.7;
inline constexpr double DIVE_DEPTH = 2.3;
inline constexpr double REST_STAMINA = 0.18;
inline constexpr double RUN_GAP = 7.5;
inline constexpr double RUN_MIN_STAMINA = 0.3;

// Fight capacity factor by rod 0..6.
inline constexpr std::array<double, 7> ROD_CAPACITY = {0.85, 1.0, 1.34, 1.62, 1.62, 1.62, 1.62};

struct Profile {
    std::string_view id;
    double force;    // pull scale
    double stamina;  // endurance, divides all damage
};
// One row per species row, same order.
extern const std::array<Profile, 80> PROFILES;

void fight(FishingSession& s, double dt, bool reeling, bool lift, double rod_side);
bool try_shark_interception(FishingSession& s);
void request_landing(FishingSession& s);
void retrieve_exhausted(FishingSession& s, double dt, bool reeling);

double haul_in_distance(const FishingSession& s);
double minimum_fight_distance(const FishingSession& s);
glm::vec3 swim_offset(const FishingSession& s);
double follow_damage_multiplier(const FishingSession& s);
double tension_damage_multiplier(const FishingSession& s);
// Seconds of fight after which the fish shakes the hook, by cast distance.
double fight_time_limit(double cast_distance);

}  // namespace FightModel
}  // namespace game
