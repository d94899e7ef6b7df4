/*
 * Runs one fishing attempt as a state machine, from charging the cast to the result. Player
 * commands and the per-step tick both move it along through change(), which restarts the phase
 * clock and notifies listeners. Releasing the cast draws the fish and clears what the last attempt
 * left; the fight itself is handed to FightModel, which works on this same session. Failures and
 * landings both end in RESULT, and finish_result records a landed fish before going back to READY.
 * Random choices share one generator, so adding or reordering a draw changes the ones after it.
 */
#include "fishing/fishing_session.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/cast_context.h"
#include "data/fish_catalog.h"
#include "data/line_reels.h"
#include "engine/core/format.h"
#include "fishing/fight_model.h"
#include "fishing/power_haul.h"

namespace game {

namespace {

// Summed time steps can fall just short of a limit: ten steps of 0.1 add up to slightly less than
// 1.0. The tolerance makes reached() accept that, while beyond() needs the limit to be clearly
// passed.
constexpr double EPS = FishingSession::TIME_EPSILON;

bool reached(double t, double limit) {
    return t >= limit - EPS;
}
bool beyond(double t, double limit) {
    return t > limit + EPS;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

double snap(double v, double step) {
    return std::round(v / step) * step;
}

// Both tables are indexed by the current gear and name the rod one step up, so their entries must
// stay in the same order.
constexpr std::array<std::string_view, 4> NEXT_ROD = {"蓝钢纺车竿", "黄铜深海竿", "屠龙鱼竿", ""};
constexpr std::array<std::string_view, 4> NEXT_ROD_SOURCE = {"岛屿商店", "雾灯行商", "搜索宝箱",
                                                             ""};

}  // namespace

std::string_view feedback_text(FeedbackKind kind) {
    switch (kind) {
        case FeedbackKind::CAST: return "cast";
        case FeedbackKind::SPLASH: return "splash";
        case FeedbackKind::BITE: return "bite";
        case FeedbackKind::HOOK: return "hook";
        case FeedbackKind::QUICK_HOOK: return "quick_hook";
        case FeedbackKind::WINDUP: return "windup";
        case FeedbackKind::RUN: return "run";
        case FeedbackKind::STRAIN: return "strain";
        case FeedbackKind::SLACK_RUN: return "slack_run";
        case FeedbackKind::SNAP: return "snap";
        case FeedbackKind::ESCAPE: return "escape";
        case FeedbackKind::CATCH: return "catch";
        case FeedbackKind::POWER_HAUL: return "power_haul";
        case FeedbackKind::SHARK: return "shark";
        case FeedbackKind::HENGLAN_GUARD: return "henglan_guard";
        case FeedbackKind::EMERGE: return "emerge";
    }
    return "";
}

std::string_view zone_region(int zone) {
    switch (zone) {
        case 1: return "橘香街岛";
        case 2: return "珊瑚灯岛";
        default: return "雾港";
    }
}

// The depth that suits each zone. release() lengthens the wait by how far the chosen depth is from
// it.
double zone_depth(int zone) {
    switch (zone) {
        case 1: return 1.4;
        case 2: return 2.4;
        default: return 0.8;
    }
}

FishingSession::FishingSession() = default;

FishingSession::FishingSession(uint64_t seed) : rng(seed) {}

double FishingSession::uniform(double a, double b) {
    return a + (b - a) * rng.randd();
}

// ---- commands ----

void FishingSession::change(Phase next) {
    // These fight flags belong to a single phase, so every change clears them. The contract
    // survives only a change from FIGHT to FIGHT.
    slack_recovering = false;
    frontier_buffer_active = false;
    if (!(phase == Phase::FIGHT && next == Phase::FIGHT)) henglan_contract.reset();
    if (next == Phase::LAND && phase != Phase::LAND) {
        // Drawn once on entering LAND, so the landing style stays fixed while it plays.
        vertical_landing = rng.randd() < VERTICAL_LANDING_CHANCE;
    }
    phase = next;
    // The clock is reset before the signal, so listeners already see the new phase at time zero.
    phase_time = 0.0;
    phase_changed.emit();
}

void FishingSession::press() {
    switch (phase) {
        case Phase::READY:
            // Matches the charge formula in step_phase at time zero, so power doesn't jump on the
            // first step.
            power = 0.1;
            change(Phase::CHARGE);
            break;
        case Phase::BITE:
            // Best at 0.55 s after the bite, falling off on both sides: a press at 1.4 s gives 1 -
            // 0.85 / 1.7 = 0.5. Quality never drops below 0.4.
            hook_quality = std::clamp(1.0 - std::abs(phase_time - 0.55) / 1.7, 0.4, 1.0);
            change(Phase::HOOK);
            feedback.emit(FeedbackKind::HOOK);
            break;
        case Phase::WAIT:
        case Phase::NIBBLE: fail("扬竿过早，鱼饵脱钩"); break;
        default: break;
    }
}

// Fixes everything about the cast and its fish while the line is still in hand. Distance and
// bearing come first because the species pick and the specimen ratio depend on the distance.
void FishingSession::release() {
    if (phase != Phase::CHARGE) return;
    shark_checked = false;
    shark_active = false;
    shark_time = 0.0;

    cast_distance = predicted_distance();
    distance = cast_distance;
    bearing = predicted_bearing();
    target_bearing = bearing;

    // The pick is drawn even when the world root's choice overrides it, so the draws that
    // follow do not depend on the override.
    CastContext context;
    context.gear = gear;
    context.cast_distance = cast_distance;
    species = FishCatalog::pick(zone_region(zone), false, bait, weather, false, &rng, context);
    // A negative override means none; a larger one is capped at the last species.
    if (species_override >= 0) species = std::min(species_override, FishCatalog::SPECIES_COUNT - 1);
    species = std::clamp(species, 0, FishCatalog::SPECIES_COUNT - 1);

    const FishCatalog::SpeciesRecord& row = FishCatalog::SPECIES[static_cast<size_t>(species)];
    const double ratio = FishCatalog::specimen_ratio(cast_distance, gear, rng);
    const double wmin = row.weight.min;
    const double wmax = row.weight.max;
    weight = snap(lerp(wmin, wmax, ratio), 0.01);
    // Length follows the rounded weight, so the two agree. For a range of 1 to 3, a weight of 1.67
    // gives place 0.335, and lengths of 20 to 40 then give 26.7. A species with a single weight
    // uses the ratio directly, which avoids dividing by zero.
    const double place = wmax > wmin ? (weight - wmin) / (wmax - wmin) : ratio;
    fish_length = snap(lerp(row.length.min, row.length.max, place), 0.1);

    // Negative rolls the chance, 1 forces a shiny fish and other values rule it out. An override
    // skips the roll.
    shiny = shiny_override < 0 ? FishCatalog::roll_shiny(rng) : shiny_override == 1;

    // Each unit away from the zone's depth costs 2.4 s: depth 2.0 in zone 1 (1.4) adds 1.44 s.
    wait_duration = uniform(3.8, 7.0) + std::abs(depth - zone_depth(zone)) * 2.4;

    nibble_rounds = 0;
    tension = 0.08;
    stamina = 1.0;
    integrity = 1.0;
    haul_load = overload_time = move_windup = strain_cooldown = release_relief = 0.0;
    was_loading_line = false;
    line_broken = false;
    break_reason.clear();
    surge_count = 0;
    last_surge = -10.0;
    slack_time = slack_escape_distance = 0.0;
    slack_recovering = false;
    line_edge_time = fight_time = bearing_velocity = 0.0;
    fish_depth = 0.12;
    swim_velocity = glm::vec3(0.0f);
    tug = pull_side = 0.0;
    landed = quick_catch = landing_pending = false;
    body_landing_distance = 5.5;
    power_roll_done = false;
    finisher = Finisher::LIFT;
    struggle = float_submerge = 0.0;
    stored = false;
    result.clear();
    // Each new fish starts its fight fresh instead of finishing the last fish's move.
    move = Move::CRUISE;
    move_timer = 0.0;

    // The phase changes last, so listeners find the new fish and the cleared state complete.
    change(Phase::CAST);
    feedback.emit(FeedbackKind::CAST);
}

void FishingSession::recall() {
    switch (phase) {
        // Nothing has been cast yet, so there is no line to reel in. A recall during CAST or LAND
        // is ignored.
        case Phase::CHARGE: change(Phase::READY); break;
        case Phase::WAIT:
        case Phase::NIBBLE:
        case Phase::BITE:
        case Phase::HOOK:
        case Phase::FIGHT:
            stow_time = 0.0;
            change(Phase::RECALL);
            break;
        default: break;
    }
}

// The reason is stored before the change to RESULT, so listeners can show it at once.
void FishingSession::fail(const std::string& reason) {
    result = reason;
    landed = false;
    change(Phase::RESULT);
    feedback.emit(FeedbackKind::ESCAPE);
}

void FishingSession::break_line(std::string_view reason, const std::string& result_text) {
    // Set before fail() because fail() signals the phase change. Listeners then receive ESCAPE
    // first and SNAP after it.
    line_broken = true;
    break_reason = std::string(reason);
    fail(result_text);
    feedback.emit(FeedbackKind::SNAP);
}

void FishingSession::finish_result(bool keep) {
    if (phase != Phase::RESULT) return;
    // The stored flag allows one journal entry per catch. A lost fish goes straight back to READY
    // without a record.
    if (landed && !stored) {
        const auto& row = FishCatalog::SPECIES[static_cast<size_t>(
            std::clamp(species, 0, FishCatalog::SPECIES_COUNT - 1))];
        CatchJournalEntry entry;
        entry.name = (shiny ? std::string("✦ 炫彩 · ") : std::string()) + std::string(row.title);
        entry.shiny = shiny;
        entry.weight = weight;
        entry.length = fish_length;
        entry.kept = keep;
        // Newest entries go to the front, so trimming at the limit drops the oldest. Released fish
        // are listed too, but only kept ones count in the totals.
        journal.insert(journal.begin(), std::move(entry));
        if (journal.size() > static_cast<size_t>(JOURNAL_LIMIT)) journal.pop_back();
        if (keep) {
            kept_count += 1;
            kept_weight += weight;
        }
        stored = true;
    }
    change(Phase::READY);
}

void FishingSession::adjust_depth(double amount) {
    // Depth is locked once the cast is released, because the wait was worked out from it. Rounding
    // to 0.1 keeps repeated small steps from drifting.
    if (phase != Phase::READY && phase != Phase::CHARGE) return;
    depth = snap(std::clamp(depth + amount, 0.5, 3.0), 0.1);
}

// ---- the step ----

void FishingSession::tick(double dt, bool reeling, bool lift, double rod_side) {
    // A quick catch plays its landing 1.65 times faster by speeding up the phase clock; elapsed
    // keeps normal time.
    phase_time += (phase == Phase::LAND && quick_catch) ? 1.65 * dt : dt;
    elapsed += dt;
    const bool shark_before = shark_active;
    const Phase before = phase;
    step_phase(dt, reeling, lift, rod_side);
    // The step in which the shark takes the fish leaves the lift input of the step before.
    if (before == Phase::LAND && !shark_before && shark_active && phase == Phase::HOOK) return;
    last_lift = lift;
}

bool FishingSession::decide_quick_catch() {
    // The cheap exclusions come before the draw, so a shark or a fish outside size band 0 uses no
    // random number.
    if (shark_active) return false;
    const auto& row = FishCatalog::SPECIES[static_cast<size_t>(
        std::clamp(species, 0, FishCatalog::SPECIES_COUNT - 1))];
    if (FishCatalog::fish_size_band(row) != 0) return false;
    return rng.randd() < QUICK_HOOK_CHANCE;
}

void FishingSession::step_phase(double dt, bool reeling, bool lift, double rod_side) {
    switch (phase) {
        case Phase::INTRO:
            if (reached(phase_time, intro_duration)) change(Phase::READY);
            break;
        case Phase::READY: break;
        // Full power comes after 0.9 / 0.72 = 1.25 s and then holds until release.
        case Phase::CHARGE: power = std::min(1.0, 0.1 + 0.72 * phase_time); break;
        case Phase::CAST:
            if (reached(phase_time, cast_duration())) {
                change(Phase::WAIT);
                feedback.emit(FeedbackKind::SPLASH);
            }
            break;
        case Phase::WAIT:
            if (reached(phase_time, wait_duration)) change(Phase::NIBBLE);
            break;
        case Phase::NIBBLE:
            if (reached(phase_time, 2.0)) {
                // Only the first nibble can send the float back to waiting, with a 35% chance and
                // a new wait of 1.5 to 3 s. A second nibble always leads to a bite.
                if (nibble_rounds == 0 && rng.randd() < 0.35) {
                    nibble_rounds += 1;
                    wait_duration = uniform(1.5, 3.0);
                    change(Phase::WAIT);
                } else {
                    change(Phase::BITE);
                    feedback.emit(FeedbackKind::BITE);
                }
            }
            break;
        case Phase::BITE:
            if (beyond(phase_time, 1.6)) fail("错过扬竿时机，鱼已吐饵");
            break;
        case Phase::HOOK:
            if (reached(phase_time, shark_active ? 1.35 : 0.45)) {
                quick_catch = decide_quick_catch();
                if (quick_catch) {
                    landing_pending = false;
                    stamina = 0.0;
                    finisher = Finisher::LIFT;
                    change(Phase::LAND);
                    feedback.emit(FeedbackKind::QUICK_HOOK);
                } else {
                    change(Phase::FIGHT);
                }
            }
            break;
        case Phase::FIGHT: fight(dt, reeling, lift, rod_side); break;
        case Phase::LAND:
            // The check opens at 0.4 s or halfway to the launch, whichever is earlier. An
            // interception ends the step, so the same step can't also finish the landing.
            if (reached(phase_time, std::min(0.4, landing_launch() * 0.5))) {
                if (try_shark_interception()) return;
            }
            if (reached(phase_time, landing_duration())) {
                landed = true;
                result = "成功上鱼";
                change(Phase::RESULT);
                feedback.emit(FeedbackKind::CATCH);
            }
            break;
        case Phase::RESULT: break;
        case Phase::RECALL: {
            // Time left over after the line is in counts toward stowing, so the total doesn't
            // depend on step size. From distance 2.1 with dt 0.1, reeling takes 0.05 s and the
            // other 0.05 s goes to stow_time.
            const double retrieve_time = std::max(0.0, distance - 1.4) / 14.0;
            distance = std::max(1.4, distance - 14.0 * dt);
            stow_time += std::max(0.0, dt - retrieve_time);
            if (reached(stow_time, STOW_DURATION)) change(Phase::READY);
            break;
        }
    }
}

// ---- queries ----

double FishingSession::line_capacity() const {
    // Gives 25, 50, 75 and 100 for gear 0 to 3; higher gears stay at 100.
    return 25.0 * (std::clamp(gear, 0, 3) + 1);
}

double FishingSession::predicted_distance() const {
    return lerp(6.0, line_capacity(), std::clamp(power, 0.0, 1.0));
}

double FishingSession::predicted_bearing() const {
    return aim + wind * power * 0.08;
}

double FishingSession::cast_release_time() const {
    if (gear == 5) return HENGLAN_CAST_RELEASE;
    if (gear == 6) return CHRISTMAS_CAST_RELEASE;
    if (gear == 3 || gear == 4) return 0.3;
    return CAST_RELEASE_TIME;
}

double FishingSession::cast_duration() const {
    if (gear == 5) return HENGLAN_CAST_DURATION;
    if (gear == 6) return CHRISTMAS_CAST_DURATION;
    // Flight time is 1.15 s up to distance 25 and 2.5 s at 100; a cast of 62.5 takes 1.825 s after
    // the release. Gears 5 and 6 use fixed totals instead.
    return cast_release_time() + lerp(1.15, 2.5, std::clamp((cast_distance - 25.0) / 75.0, 0.0, 1.0));
}

double FishingSession::landing_launch() const {
    // Launch, flight end and duration all switch on the same finisher, so a new finisher needs its
    // timing in all three.
    return finisher == Finisher::POWER ? PowerHaul::LAUNCH : LAND_LAUNCH;
}

double FishingSession::landing_flight_end() const {
    return finisher == Finisher::POWER ? PowerHaul::FLIGHT_END : LAND_FLIGHT_END;
}

double FishingSession::landing_duration() const {
    return finisher == Finisher::POWER ? PowerHaul::DURATION : LAND_DURATION;
}

double FishingSession::float_dip() const {
    switch (phase) {
        case Phase::FIGHT: return float_submerge;
        // Only the positive half of the sine counts, so the float dips and then rests: three dips
        // in a 2 s nibble.
        case Phase::NIBBLE: return std::max(0.0, std::sin(9.0 * phase_time)) * 0.1;
        case Phase::BITE:
        case Phase::HOOK: return 0.36 + 0.025 * std::sin(16.0 * phase_time);
        default: return 0.0;
    }
}

std::string FishingSession::upgrade_advice(int owned_rod) const {
    std::string text;
    // Compares the exact text passed to break_line, so changing that wording at the caller would
    // silently drop the reel advice.
    if (break_reason == "高张力" && line_reel_level < LineReels::MAX_LEVEL) {
        const int next = std::max(0, line_reel_level + 1);
        text = eng::format("↑ 换更强鱼线轮：%s · %s", LineReels::row(next).title,
                           LineReels::source(next));
    }
    if (gear < 3) {
        const size_t g = static_cast<size_t>(std::max(0, gear));
        // A better rod already owned turns the hint into switching rods instead of where to get
        // one.
        const std::string_view where = owned_rod > gear ? std::string_view("已拥有，收回后切换")
                                                        : NEXT_ROD_SOURCE[g];
        if (!text.empty()) text += "\n";
        text += eng::format("↑ 换更高级竿：%s · %s", NEXT_ROD[g], where);
    }
    if (text.empty()) text = "装备已足够 · 留余线、降低泄力，安全后及时收线";
    return text;
}

// ---- the fight ----

void FishingSession::fight(double dt, bool reeling, bool lift, double rod_side) {
    // FightModel changes this session in place, including its phase, so code after this call must
    // not assume FIGHT still holds.
    FightModel::fight(*this, dt, reeling, lift, rod_side);
}
bool FishingSession::try_shark_interception() {
    return FightModel::try_shark_interception(*this);
}
void FishingSession::request_landing() {
    FightModel::request_landing(*this);
}
void FishingSession::retrieve_exhausted(double dt, bool reeling) {
    FightModel::retrieve_exhausted(*this, dt, reeling);
}
double FishingSession::haul_in_distance() const {
    return FightModel::haul_in_distance(*this);
}
double FishingSession::minimum_fight_distance() const {
    return FightModel::minimum_fight_distance(*this);
}
glm::vec3 FishingSession::swim_offset() const {
    return FightModel::swim_offset(*this);
}
double FishingSession::follow_damage_multiplier() const {
    return FightModel::follow_damage_multiplier(*this);
}
double FishingSession::tension_damage_multiplier() const {
    return FightModel::tension_damage_multiplier(*this);
}
double FishingSession::line_strength_multiplier() const {
    return LineReels::row(line_reel_level).strength;
}
double FishingSession::line_damage_multiplier() const {
    return LineReels::row(line_reel_level).damage;
}

}  // namespace game
