/*
 * Simulates the tug of war between fish and angler, one time step per call to fight. The functions
 * keep no state of their own: everything lives in the FishingSession passed in, which each stage
 * reads and rewrites. A step picks the fish's move, steers it, turns its pull into line tension
 * and wear, then settles distance and stamina, and last tests the endings. A beaten fish goes
 * through request_landing, and if it is still far out, later steps only run retrieve_exhausted
 * until it is close enough to land. try_shark_interception swaps the hooked fish for a shark and
 * resets the fight state before the hook phase.
 */
#include "fishing/fight_model.h"

#include <algorithm>
#include <cmath>

#include "data/fish_catalog.h"
#include "engine/core/format.h"
#include "engine/scene/math3d.h"
#include "fishing/fishing_session.h"

namespace game::FightModel {

// Rows are picked by species index, not by name, so their order is part of the data: a row
// inserted in the middle shifts each later species. profile() clamps to 0..79, so a longer table
// needs that bound raised too. Force scales the fish's pull; stamina divides the damage it takes.
const std::array<Profile, 80> PROFILES = {{
    {"silver", 0.58, 0.72},
    {"bream", 0.78, 0.9},
    {"eel", 0.92, 1.05},
    {"catfish", 1.05, 1.25},
    {"puffer", 0.68, 0.85},
    {"ray", 1.15, 1.4},
    {"mudskipper", 0.48, 0.62},
    {"glassfish", 0.52, 0.65},
    {"rustcarp", 0.75, 0.94},
    {"stormminnow", 0.66, 0.6},
    {"kelpperch", 0.72, 0.86},
    {"glassray", 1.1, 1.32},
    {"emberfish", 0.9, 1.12},
    {"anchorjaw", 1.28, 1.42},
    {"deepcoil", 1.16, 1.58},
    {"voidgrouper", 1.4, 1.65},
    {"moonjaw", 1.35, 1.8},
    {"blacktide", 1.55, 1.95},
    {"sardine", 0.654, 0.817},
    {"anchovy", 0.651, 0.814},
    {"mullet", 0.676, 0.841},
    {"clownfish", 0.668, 0.832},
    {"butterfly", 0.671, 0.835},
    {"goby", 0.662, 0.826},
    {"wrasse", 0.674, 0.838},
    {"garfish", 0.676, 0.841},
    {"flounder", 0.679, 0.844},
    {"goatfish", 0.676, 0.841},
    {"seahorse", 0.876, 1.042},
    {"pipefish", 0.874, 1.039},
    {"boxfish", 0.882, 1.048},
    {"flyingfish", 0.888, 1.054},
    {"triggerfish", 0.888, 1.054},
    {"trumpetfish", 0.891, 1.057},
    {"parrotfish", 0.899, 1.066},
    {"dory", 0.905, 1.072},
    {"lionfish", 1.179, 1.358},
    {"ribbonfish", 1.184, 1.364},
    {"nautilusfish", 1.19, 1.37},
    {"sawfish", 1.19, 1.37},
    {"hammerhead", 1.19, 1.37},
    {"sturgeon", 1.19, 1.37},
    {"sunfish", 1.32, 1.54},
    {"sailfish", 1.32, 1.54},
    {"oarfish", 1.32, 1.54},
    {"manta", 1.32, 1.54},
    {"whaleshark", 1.32, 1.54},
    {"tuna", 1.32, 1.54},
    {"cornfish", 1.62, 1.98},
    {"smelt", 0.65, 0.81},
    {"herring", 0.65, 0.81},
    {"koi", 0.87, 1.04},
    {"goldfish", 0.87, 1.04},
    {"mandarinfish", 1.16, 1.34},
    {"arowana", 1.31, 1.53},
    {"anthias", 0.657, 0.819},
    {"damselfish", 0.657, 0.819},
    {"angelfish", 0.877, 1.049},
    {"discus", 0.877, 1.049},
    {"betta", 1.167, 1.349},
    {"unicornfish", 1.317, 1.539},
    {"mackerel", 0.664, 0.828},
    {"rockfish", 0.664, 0.828},
    {"cod", 0.884, 1.058},
    {"wolffish", 0.884, 1.058},
    {"armoredcatfish", 1.174, 1.358},
    {"coelacanth", 1.324, 1.548},
    {"halfbeak", 0.65, 0.81},
    {"sweetfish", 0.65, 0.81},
    {"salmon", 0.87, 1.04},
    {"remora", 0.87, 1.04},
    {"paddlefish", 1.16, 1.34},
    {"dolphinfish", 1.31, 1.53},
    {"cardinalfish", 0.657, 0.819},
    {"blenny", 0.657, 0.819},
    {"cowfish", 0.877, 1.049},
    {"porcupinefish", 0.877, 1.049},
    {"frogfish", 1.167, 1.349},
    {"leafdragon", 1.317, 1.539},
    {"greatwhite", 1.42, 1.85},
}};

namespace {

constexpr double EPS = FishingSession::TIME_EPSILON;

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
// Exponential approach that does not depend on the frame rate: for a fixed target, two half steps
// land where one full step does. At rate 5 and dt 1/60 it closes about 8 % of the gap.
double ease(double x, double y, double rate, double dt) {
    return lerp(x, y, 1.0 - std::exp(-rate * dt));
}
// Constant-speed approach that returns the target itself once within reach, so it cannot
// overshoot.
double move_toward(double x, double y, double d) {
    if (std::abs(y - x) <= d) return y;
    return x + (y > x ? d : -d);
}
double sign(double v) {
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}
// A countdown by dt that lands on 0 on the step its time is up, whatever 1/60 sums give.
double count_down(double v, double dt) {
    const double r = v - dt;
    return r < EPS ? 0.0 : r;
}
// Strictly past the limit by more than EPS, so rounding in summed steps cannot trip a timer that
// has only just reached it.
bool beyond(double t, double limit) {
    return t > limit + EPS;
}

// Gears above 3 wind in and work the fish like gear 3. capacity() uses its own, wider range of 0
// to 6.
int rod(const FishingSession& s) {
    return std::clamp(s.gear, 0, 3);
}
const MoveRow& move_row(Move m) {
    return MOVES[static_cast<size_t>(std::clamp(static_cast<int>(m), 0, 4))];
}
const Profile& profile(int species) {
    return PROFILES[static_cast<size_t>(std::clamp(species, 0, 79))];
}
const FishCatalog::SpeciesRecord& species_row(int species) {
    return FishCatalog::SPECIES[static_cast<size_t>(
        std::clamp(species, 0, FishCatalog::SPECIES_COUNT - 1))];
}
double capacity(const FishingSession& s) {
    return ROD_CAPACITY[static_cast<size_t>(std::clamp(s.gear, 0, 6))] *
           s.line_strength_multiplier();
}
bool surging(Move m) {
    return m == Move::RUN || m == Move::DIVE;
}
// Share of the approach still to cover: the stamina ceiling of a fish that far out.
double share_left(const FishingSession& s, double lo) {
    const double haul = haul_in_distance(s);
    // With a cast of 30, a haul distance of 10 and the fish at 20, half the approach is left: 0.5.
    // The floor of 1.0 on the divisor covers casts that start at or inside the haul distance.
    return std::clamp((s.distance - haul) / std::max(1.0, s.cast_distance - haul), lo, 1.0);
}

// Picks the next move by priority: rest when worn out, a run if none has happened yet or the last
// is long enough ago, a calmer move after a run, else a random one. Because surge_count starts at
// 0, a fish with enough stamina opens with a run.
void choose_move(FishingSession& s) {
    Move next;
    if (s.stamina < REST_STAMINA) {
        next = Move::REST;
    } else if ((s.surge_count == 0 || beyond(s.fight_time - s.last_surge, RUN_GAP)) &&
               s.stamina > RUN_MIN_STAMINA) {
        next = Move::RUN;
    } else if (s.move == Move::RUN) {
        next = s.stamina > 0.65 ? Move::TURN : Move::REST;
    } else {
        // TURN is listed twice, so it comes up two times in five.
        static constexpr std::array<Move, 5> PICK = {Move::CRUISE, Move::TURN, Move::DIVE,
                                                     Move::RUN, Move::TURN};
        const auto i = static_cast<size_t>(std::min<int64_t>(4, s.rng.randi_range(0, 4)));
        next = PICK[i];
    }
    s.move = next;
    // The wind-up set below counts down alongside this timer, so it uses up part of the move's
    // time instead of extending it.
    s.move_timer = next == Move::RUN ? s.uniform(3.5, 4.8) : s.uniform(2.0, 3.0);
    // The new heading is at most 0.48 rad from the present one and stays within 0.65 rad of the
    // aim, which keeps the fish in front of the angler.
    s.target_bearing =
        std::clamp(s.bearing + s.uniform(-0.48, 0.48), s.aim - 0.65, s.aim + 0.65);
    if (next == Move::RUN) {
        s.surge_count += 1;
        s.last_surge = s.fight_time;
        s.move_windup = FishingSession::RUN_WARNING;
        s.feedback.emit(FeedbackKind::WINDUP);
    } else if (next == Move::DIVE) {
        s.move_windup = DIVE_WINDUP;
    }
}

// Rods 0 and 1 cannot hold the shark: it tears off line until the line goes at 5 s.
void shark_hold(FishingSession& s, double dt) {
    const glm::vec3 start = swim_offset(s);
    s.fight_time += dt;
    // The whole struggle is scripted from shark_time and ignores the player's input. The cosine
    // below is the rate of change of this sine, so the reported pull side agrees with the way the
    // shark is swimming.
    s.bearing = s.aim + 0.4 * std::sin(1.8 * s.shark_time);
    s.pull_side = std::cos(1.8 * s.shark_time);
    s.direction_hint = sign(s.pull_side);
    s.struggle = 0.9;
    s.tug = 0.7;
    s.move = Move::RUN;
    // Runs out one metre per second from 18 m but stops a metre short of the line's end, so the
    // break comes from the timer and not from lack of line.
    s.distance = std::min(s.line_capacity() - 1.0, 18.0 + s.shark_time);
    const double held = std::clamp(s.shark_time / FishingSession::SHARK_BREAK_SECONDS, 0.0, 1.0);
    s.tension = lerp(0.4, 1.0, held);
    s.integrity = std::max(0.0, 1.0 - s.shark_time / FishingSession::SHARK_BREAK_SECONDS);
    if (dt > 0.0) s.swim_velocity = (swim_offset(s) - start) / static_cast<float>(dt);
    if (s.shark_time >= FishingSession::SHARK_BREAK_SECONDS - EPS) {
        // The EPS in the test can let the break come a hair early, with a sliver of integrity
        // left, so it is set to 0 outright.
        s.integrity = 0.0;
        s.break_line("大白鲨", "大白鲨挣断鱼线逃跑 · 需要黄铜竿及以上品质的鱼竿");
    }
}

}  // namespace

double haul_in_distance(const FishingSession& s) {
    // The distance at which a beaten fish can be landed: 10 to 12 m depending on its body, but not
    // beyond the cast. A body value of 4 gives 10 and 11.5 gives 11.5, while a cast of 8 gives 8.
    return std::min(s.cast_distance, std::clamp(std::max(10.0, s.body_landing_distance), 10.0, 12.0));
}

// The closest the fish lets itself be wound at its present stamina. With a cast of 30, a haul
// distance of 10 and stamina 0.6 it holds at 22 m, so tiring it is what brings it in.
double minimum_fight_distance(const FishingSession& s) {
    const double haul = haul_in_distance(s);
    return haul + std::max(0.0, s.cast_distance - haul) * std::clamp(s.stamina, 0.0, 1.0);
}

glm::vec3 swim_offset(const FishingSession& s) {
    // Bearing 0 points along negative z, and depth is a positive number stored as negative y.
    return glm::vec3(static_cast<float>(std::sin(s.bearing) * s.distance),
                     static_cast<float>(-s.fish_depth),
                     static_cast<float>(-std::cos(s.bearing) * s.distance));
}

double follow_damage_multiplier(const FishingSession& s) {
    return (s.gear == 3 && s.direction_match >= 0.65 && std::abs(s.direction_hint) > 0.5) ? 2.0
                                                                                          : 1.0;
}

double tension_damage_multiplier(const FishingSession& s) {
    // A tight line tires the fish faster: tension 0.5 gives 1.325, full tension 2.0.
    return lerp(0.65, 2.0, std::clamp(s.tension, 0.0, 1.0));
}

double fight_time_limit(double cast_distance) {
    // Casts past 25 m earn 1.2 s a metre: 45 m gives 150 + 24 = 174 s.
    return 150.0 + 1.2 * std::max(0.0, cast_distance - 25.0);
}

// The stage order matters: the move sets the force, the force the tension, and the tension the
// damage, each read in the same step. rod_side is signed, and its sign is compared with the fish's
// pull. Each ending returns at once, so a step reports at most one.
void fight(FishingSession& s, double dt, bool reeling, bool lift, double rod_side) {
    // A. the step
    if (s.shark_active) {
        s.shark_time += dt;
        // Gears 0 and 1 get the scripted loss; better rods fight the shark through the normal
        // steps below.
        if (s.gear <= 1) {
            shark_hold(s, dt);
            return;
        }
    }
    s.slack_recovering = false;
    s.frontier_buffer_active = false;
    // From here on the fight clock and the break checks no longer run; only hauling in remains.
    if (s.landing_pending) {
        retrieve_exhausted(s, dt, reeling);
        return;
    }
    const glm::vec3 start_position = swim_offset(s);
    const double start_distance = s.distance;
    const int r = rod(s);
    const double line_cap = s.line_capacity();

    s.fight_time += dt;
    s.strain_cooldown = count_down(s.strain_cooldown, dt);
    // Remembers the wind-up from before the countdown, so the RUN cue fires once, on the step
    // where it reaches 0.
    const bool winding = s.move_windup > 0.0;
    s.move_windup = count_down(s.move_windup, dt);
    if (winding && s.move_windup == 0.0 && s.move == Move::RUN) s.feedback.emit(FeedbackKind::RUN);
    s.move_timer -= dt;
    // Has to come before the move row is fetched, or this step would use the old move's numbers.
    if (s.move_timer <= EPS) choose_move(s);

    const MoveRow& mv = move_row(s.move);
    const bool surge = surging(s.move);

    // Swimming
    const double vigor = lerp(0.2, 1.0, s.stamina);
    // The fish weaves around its target heading, in wider sweeps when fresh, but stays within 0.72
    // rad of the aim.
    const double path = std::clamp(s.target_bearing + std::sin(2.1 * s.fight_time) * mv.sweep * vigor,
                                   s.aim - 0.72, s.aim + 0.72);
    const double steering = std::clamp(2.5 * (path - s.bearing), -0.32, 0.32) * vigor;
    // Steering is a wanted turning speed and the actual speed changes by at most 0.65 per second,
    // so the fish swings round instead of snapping to a new side.
    s.bearing_velocity = move_toward(s.bearing_velocity, steering, 0.65 * dt);
    s.bearing += s.bearing_velocity * dt;
    s.pull_side = ease(s.pull_side, std::clamp(s.bearing_velocity / 0.25, -1.0, 1.0), 6.0, dt);

    // Effort and show
    const double pulse = std::pow(0.5 + 0.5 * std::sin(6.6 * s.fight_time), 1.35);
    const double effort = mv.effort * vigor * lerp(0.45, 1.0, pulse);
    s.tug = ease(s.tug, effort, 11.0, dt);
    // The splashing and the dipping float wait until the wind-up is over, so the warning stays
    // readable as a warning.
    const bool violent = surge && s.move_windup == 0.0 && s.stamina > REST_STAMINA;
    s.struggle = ease(s.struggle, violent ? vigor * (0.72 + 0.28 * pulse) : effort * 0.35, 8.0, dt);
    const double submerge = violent ? (s.move == Move::DIVE ? 1.8 : 0.9) * vigor : 0.0;
    s.float_submerge = ease(s.float_submerge, submerge, violent ? 4.5 : 2.5, dt);

    // Force
    const double load = FishCatalog::size_load(s.species, s.fish_length, s.weight);
    const double size_force = lerp(0.86, 1.32, load);
    const double size_endurance = lerp(0.78, 1.25, load);
    // A surge builds up while its wind-up drains: 35 % of the pull with a full RUN_WARNING left,
    // 67.5 % at half of it, and all of it at 0.
    const double surge_ramp = 1.0 - 0.65 * eng::smoothstep(0.0, FishingSession::RUN_WARNING, s.move_windup);
    double force = profile(s.species).force * mv.force * lerp(0.4, 1.0, s.stamina) *
                   lerp(0.9, 1.08, s.tug) * size_force * surge_ramp;
    if (surge) force *= SURGE_FORCE;

    // Following
    const double diff = path - s.bearing;
    // When the fish is almost on its path, the sign of the difference would flicker, so the
    // turning direction decides instead.
    const double pull_direction = std::abs(diff) < 0.025 ? sign(s.bearing_velocity) : sign(diff);
    s.direction_hint = pull_direction;
    // Match and counter exclude each other: rod_side 0.6 against a pull of -1 gives match 0 and
    // counter 0.6.
    s.direction_match = std::clamp(rod_side * pull_direction, 0.0, 1.0);
    const double counter = std::max(0.0, -rod_side * pull_direction);

    s.fish_depth = ease(s.fish_depth, s.move == Move::DIVE ? DIVE_DEPTH : lerp(0.07, 0.25, s.stamina),
                        3.0, dt);

    // C. tension and line wear
    const double cap = capacity(s);
    const bool loading = reeling || lift;
    // Letting go opens a 0.4 s relief, used below to spare the line while the tension is still
    // easing down.
    if (s.was_loading_line && !loading) s.release_relief = 0.4;
    s.was_loading_line = loading;
    s.release_relief = count_down(s.release_relief, dt);
    // Steady reeling takes about 4.2 s to build its full extra load, and a pause sheds it in about
    // 0.7 s, so reeling in bursts keeps tension lower.
    s.haul_load = reeling ? move_toward(s.haul_load, 1.0, 0.24 * dt)
                          : move_toward(s.haul_load, 0.0, 1.5 * dt);
    // The line carries the smaller of the fish's pull and what the drag lets through. At drag 0.5
    // that is force * 0.74 against capacity * 0.71.
    const double line_pull = std::min(force * (0.28 + 0.92 * s.drag), cap * (0.16 + 1.1 * s.drag));
    double desired = line_pull;
    if (reeling) desired += 0.43 * s.reel_speed + 0.58 * s.haul_load;
    if (lift) desired += 0.23;
    // Loads added above are shared by the rod's capacity; the 0.18 jolts added after this are felt
    // in full by any rod.
    desired /= cap;
    if (s.distance >= line_cap - 0.1 && force > 0.95 * s.drag * cap) desired += 0.18 * surge_ramp;
    const bool lift_down = lift && !s.last_lift;
    const double previous_tension = s.tension;
    // Jerking the rod on an already taut line adds a spike, judged by the tension from before this
    // step.
    if (lift_down && previous_tension > 0.65) desired += 0.18;
    s.frontier_buffer_active = s.gear == 4 && !loading;
    // At rest, gear 4 cuts the tension it heads for by a quarter, with a floor of 0.18: 0.8
    // becomes 0.6, 0.2 becomes 0.18. It also eases down faster, at rate 7.5.
    if (s.frontier_buffer_active) desired = std::max(0.18, 0.75 * desired);
    if (s.gear == 5) {
        desired = s.henglan_contract.resolve(dt, desired, previous_tension, reeling);
        if (s.henglan_contract.triggered) s.feedback.emit(FeedbackKind::HENGLAN_GUARD);
    } else {
        // Clears the contract with other gear, so nothing carries over to a later use of gear 5.
        s.henglan_contract.reset();
    }
    s.tension = ease(s.tension, desired, (s.frontier_buffer_active && desired < s.tension) ? 7.5 : 5.0,
                     dt);
    if (s.tension > FishingSession::LINE_DANGER) {
        s.overload_time += dt;
        // Wear starts only once the overload has outlasted LINE_REACTION_TIME and reaches full
        // strength 0.65 s later, which gives the player time to let go.
        const double sustained =
            eng::smoothstep(FishingSession::LINE_REACTION_TIME, FishingSession::LINE_REACTION_TIME + 0.65,
                       s.overload_time);
        const bool grace = s.release_relief > 0.0 && !loading;
        if (!grace) {
            // With sustained at 1, tension 0.1 over the limit, an overload of 3 s or more and a
            // strength multiplier of 1, the line loses 0.1 * 2.85 = 0.285 of its integrity per
            // second.
            s.integrity = std::max(
                0.0, s.integrity - (s.tension - FishingSession::LINE_DANGER) * dt *
                                       (1.8 + 0.35 * std::min(s.overload_time, 3.0)) * sustained /
                                       s.line_strength_multiplier());
        }
        if (s.strain_cooldown <= 0.0) {
            s.feedback.emit(FeedbackKind::STRAIN);
            s.strain_cooldown = 1.2;
        }
    } else {
        // Overload drains at twice the speed it builds, so a brief release does not wipe out a
        // long strain.
        s.overload_time = std::max(0.0, s.overload_time - 2.0 * dt);
    }

    // D. distance, slack and stamina
    if (!loading) {
        s.slack_time += dt;
    } else {
        s.slack_time = std::max(0.0, s.slack_time - 2.0 * dt);
    }
    s.slipping = force > 0.95 * s.drag * cap;
    const bool slack = !loading && beyond(s.slack_time, 0.65);
    if (slack) {
        // A slack line lets the fish swim off ever faster. At a slack time of 2.55 s the ramp is
        // halfway, 1.575 m/s, and a fresh fish multiplies that by 1.45.
        s.distance += dt * lerp(0.35, 2.8, std::clamp((s.slack_time - 0.65) / 3.8, 0.0, 1.0)) *
                      (1.0 + 0.45 * s.stamina);
        if (beyond(s.slack_time, 2.4) && s.strain_cooldown <= 0.0) {
            s.feedback.emit(FeedbackKind::SLACK_RUN);
            s.strain_cooldown = 1.4;
        }
    }
    // Pull beyond the drag takes line; holding the rod against the fish's side cuts the loss by up
    // to 40 %.
    if (s.slipping) {
        s.distance += dt *
                      (std::max(0.0, force - 1.2 * s.drag * cap) * 1.35 +
                       (s.move == Move::RUN ? 0.8 * s.tug : 0.0)) *
                      (1.0 - 0.4 * counter);
    }
    double retrieve = 0.0;
    if (reeling) {
        // A strong pull slows winding, but at least 5 % is kept. With reel_speed 1, rod 2 and
        // force 0.5 it is 2.8 * 0.65 = 1.82 m/s.
        retrieve = dt * (1.0 + 1.5 * s.reel_speed + 0.15 * r) * std::clamp(1.0 - 0.7 * force, 0.05, 1.0);
        if (lift) retrieve *= 0.55;
    }
    // A one-time gain in metres for the start of a lift, hence no dt.
    if (lift_down && s.tension < 0.86) retrieve += 0.22 + 0.1 * counter;

    // Capped at the danger limit, so the terms using it gain nothing from overloading the line.
    const double pressure = std::clamp(s.tension, 0.0, FishingSession::LINE_DANGER);
    const double span = std::max(1.0, s.cast_distance - FishingSession::LAND_DISTANCE);
    // Winding tires the fish only with some tension on the line: below 0.13 it does no work, from
    // 0.4 it counts in full.
    const double work =
        retrieve * (0.3 - 0.035 * r) / std::max(12.0, span) * eng::smoothstep(0.13, 0.4, pressure);
    const double sprint_work =
        (s.slipping && surge) ? dt * force * (0.018 + 0.024 * s.direction_match) : 0.0;
    const double direction_work = dt * s.direction_match * (0.04 + 0.045 * pressure);
    // Not following the fish leaves just 38 % of the damage.
    const double damage = FishingSession::STAMINA_DRAIN_SCALE *
                          (dt * pressure * (0.023 + 0.02 * counter) + sprint_work + work +
                           direction_work) /
                          (profile(s.species).stamina * size_endurance) *
                          lerp(0.38, 1.0, s.direction_match);
    const double stamina_before = s.stamina;
    s.stamina = std::max(0.0, s.stamina - damage * follow_damage_multiplier(s) *
                                              tension_damage_multiplier(s) *
                                              s.line_damage_multiplier());
    if (s.stamina > 0.0 && s.move == Move::REST && s.tension < 0.13) {
        s.stamina = std::min(1.0, s.stamina + 0.016 * dt);
    }

    const double haul = haul_in_distance(s);
    const double resistance = minimum_fight_distance(s);
    const double approach = std::max(0.0, s.cast_distance - haul);
    if (loading || s.direction_match > 0.35) {
        // Closes the gap to where the fish now holds out, even without reeling if the rod follows
        // it. The speed limit depends on the cast: 25 m of approach allows 4 + 4 = 8 m/s. This
        // comes after the damage, so the extra metres do not count as winding work.
        retrieve = std::min(std::max(retrieve, s.distance - resistance),
                            dt * std::clamp(4.0 + 0.16 * approach, 4.0, 18.0));
    }
    // Stops at the resistance distance; a fish already closer is not pushed back out.
    s.distance -= std::min(retrieve, std::max(0.0, s.distance - resistance));

    const double escape_before = s.slack_escape_distance;
    if (slack) {
        double outward = s.distance - start_distance;
        if (outward > 0.0) {
            // The escape has a fixed budget of metres. With 0.3 left and 0.5 swum this step, the
            // distance is cut back by 0.2, so the total cannot pass the limit.
            const double left =
                std::max(0.0, FishingSession::SLACK_ESCAPE_METERS - s.slack_escape_distance);
            if (outward > left) {
                s.distance -= outward - left;
            }
            s.distance = std::min(s.distance, line_cap);
            outward = std::max(0.0, s.distance - start_distance);
            s.slack_escape_distance += outward;
        } else {
            s.slack_escape_distance = std::max(0.0, s.slack_escape_distance + outward);
        }
    } else if (loading) {
        s.slack_escape_distance = std::max(0.0, s.slack_escape_distance - retrieve);
    } else if (s.distance < start_distance) {
        s.slack_escape_distance =
            std::max(0.0, s.slack_escape_distance - (start_distance - s.distance));
    }
    s.slack_recovering = s.slack_escape_distance < escape_before - 0.00001;

    s.distance = std::clamp(s.distance, 1.6, line_cap);
    // The edge timer runs only near the line's end, with no reeling and a strong enough pull;
    // otherwise it drains 2.5 times as fast as it fills.
    if (s.distance >= line_cap - 0.08 && !reeling && force > 0.55 * s.drag * cap) {
        s.line_edge_time += dt;
    } else {
        s.line_edge_time = std::max(0.0, s.line_edge_time - 2.5 * dt);
    }
    if (s.distance > haul + 0.15) {
        // Stamina may not run ahead of the approach, so a fish far out cannot be drained to 0. The
        // smaller value keeps this floor from healing: from 0.5 damaged to 0.3, a share of 0.45
        // gives 0.45, but a share of 0.7 gives 0.5.
        s.stamina = std::max(s.stamina, std::min(stamina_before, share_left(s, 0.001)));
    }

    // Measured over the whole step, so it includes turning, depth and line taken or won; a zero dt
    // keeps the old velocity.
    if (dt > 0.0) s.swim_velocity = (swim_offset(s) - start_position) / static_cast<float>(dt);

    // E. end checks, first match wins
    if (s.slack_escape_distance >= FishingSession::SLACK_ESCAPE_METERS - 0.00001) {
        s.slack_escape_distance = FishingSession::SLACK_ESCAPE_METERS;
        s.break_line("松线外跑", eng::format("松线外跑 %.0f m · 鱼已挣断线逃跑",
                                             FishingSession::SLACK_ESCAPE_METERS));
        return;
    }
    if (beyond(s.line_edge_time, 2.8)) {
        s.break_line("余线耗尽", "鱼冲到余线尽头 · 鱼线挣断");
        return;
    }
    if (s.integrity <= 0.0) {
        s.break_line("高张力", "持续超载，鱼线耐受耗尽 · 高张力时松开收线键");
        return;
    }
    if (beyond(s.fight_time, fight_time_limit(s.cast_distance))) {
        s.fail("遛鱼过久，鱼挣脱了鱼钩");
        return;
    }
    if (s.stamina <= 0.0) {
        s.finisher = static_cast<Finisher>(std::clamp<int64_t>(s.rng.randi_range(0, 2), 0, 2));
        request_landing(s);
        return;
    }
    if (reeling && s.stamina < FishingSession::POWER_HEALTH && s.distance <= haul + 0.6 &&
        !s.power_roll_done) {
        // Set before the roll, so a failed chance is not tried again on the next step.
        s.power_roll_done = true;
        if (s.rng.randd() < FishingSession::POWER_CHANCE) {
            s.finisher = Finisher::POWER;
            s.feedback.emit(FeedbackKind::POWER_HAUL);
            request_landing(s);
        }
    }
}

// Ends the fight now if the fish is near enough. Otherwise it only marks the landing as pending,
// and fight() hands later steps to retrieve_exhausted.
void request_landing(FishingSession& s) {
    s.landing_pending = s.distance > haul_in_distance(s);
    if (s.landing_pending) {
        s.stamina = std::min(s.stamina, share_left(s, 0.0));
    } else {
        s.stamina = 0.0;
        s.change(Phase::LAND);
    }
}

void retrieve_exhausted(FishingSession& s, double dt, bool reeling) {
    s.move = Move::REST;
    s.move_windup = 0.0;
    s.slipping = false;
    s.struggle = 0.0;
    s.direction_hint = 0.0;
    s.direction_match = 0.0;
    s.pull_side = 0.0;
    s.tug = ease(s.tug, 0.08, 5.0, dt);
    s.float_submerge = ease(s.float_submerge, 0.0, 5.0, dt);
    s.fish_depth = ease(s.fish_depth, 0.16, 5.0, dt);
    s.tension = ease(s.tension, reeling ? 0.38 : 0.12, 5.0, dt);

    const glm::vec3 start = swim_offset(s);
    const double haul = haul_in_distance(s);
    // Only reeling brings the beaten fish in; without it the fish waits where it is.
    if (reeling) {
        // Heavier fish come in slower, by the cube root of their weight. A weight of 8 on rod 2
        // gives 7.5 + 1.3 - 0.7 = 8.1 m/s.
        const double speed = std::clamp(
            7.5 + 0.65 * rod(s) - 0.35 * std::pow(std::max(s.weight, 0.1), 0.333), 4.5, 9.0);
        s.distance = std::max(haul, s.distance - speed * dt);
    }
    s.stamina = std::min(s.stamina, share_left(s, 0.0));
    if (dt > 0.0) s.swim_velocity = (swim_offset(s) - start) / static_cast<float>(dt);
    if (s.distance <= haul + 0.001) {
        s.landing_pending = false;
        s.change(Phase::LAND);
    }
}

bool try_shark_interception(FishingSession& s) {
    if (!s.shark_enabled || s.shark_checked || s.shark_active) return false;
    // Marked before the roll, so a miss also uses up the chance until the flag is cleared.
    s.shark_checked = true;
    if (!(s.rng.randd() < FishingSession::SHARK_CHANCE)) return false;

    const auto& shark = species_row(FishingSession::SHARK_SPECIES);
    s.species = FishingSession::SHARK_SPECIES;
    s.shark_active = true;
    s.shark_time = 0.0;
    s.shiny = false;
    // One roll sets both length and weight, so a long shark is also a heavy one.
    const double r = s.rng.randd();
    s.fish_length = lerp(shark.length.min, shark.length.max, r);
    s.weight = lerp(shark.weight.min, shark.weight.max, r);

    s.stamina = 1.0;
    // A worn line is lifted to at least 0.7; a better one keeps its state.
    s.integrity = std::max(0.7, s.integrity);
    s.tension = 0.25;
    s.quick_catch = s.landing_pending = s.power_roll_done = false;
    // Leaves at least 2 m of spare line for the shark to run into.
    s.cast_distance = std::min(s.line_capacity() - 2.0, 24.0);
    s.distance = s.cast_distance;
    // With the move timer and surge count at 0, the first normal fight step picks a move at once,
    // and that move is a run.
    s.fight_time = s.move_timer = 0.0;
    s.surge_count = 0;
    s.last_surge = -10.0;
    s.slack_time = s.slack_escape_distance = s.line_edge_time = 0.0;
    s.haul_load = s.overload_time = s.move_windup = s.release_relief = 0.0;
    s.was_loading_line = false;
    s.bearing_velocity = 0.0;
    s.fish_depth = 0.25;
    s.swim_velocity = glm::vec3(0.0f);
    s.landed = s.stored = false;

    // Comes after the reset, so anything reacting to the phase change finds the shark's values and
    // not the old fish's.
    s.change(Phase::HOOK);
    s.feedback.emit(FeedbackKind::SHARK);
    return true;
}

}  // namespace game::FightModel
