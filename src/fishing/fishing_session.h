#pragma once
// The headless rules of one angler's fishing: charge, cast, wait, nibble, bite, hook, fight,
// landing and result, again and again, on the engine's fixed tick. Owned by the fishing view,
// which feeds it input and draws from its fields; the world root and many others read it and
// listen to phase_changed. Knows nothing of nodes, sound or input devices.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/rng.h"
#include "engine/core/signal.h"
#include "fishing/henglan_contract.h"

namespace game {

// Numbers are stored and compared outside the session: keep them.
enum class Phase : int {
    READY = 0,
    CHARGE = 1,
    CAST = 2,
    WAIT = 3,
    NIBBLE = 4,
    BITE = 5,
    HOOK = 6,
    FIGHT = 7,
    LAND = 8,
    RESULT = 9,
    RECALL = 10,
    INTRO = 11,
};

enum class Move : int { CRUISE = 0, RUN = 1, TURN = 2, DIVE = 3, REST = 4 };

// LIFT, SWEEP and SPIRAL are drawn as one uniform pick over 0..2.
enum class Finisher : int { LIFT = 0, SWEEP = 1, SPIRAL = 2, POWER = 3 };

// What the feedback signal reports; EMERGE is sent only by the fishing view itself.
enum class FeedbackKind : int {
    CAST,
    SPLASH,
    BITE,
    HOOK,
    QUICK_HOOK,
    WINDUP,
    RUN,
    STRAIN,
    SLACK_RUN,
    SNAP,
    ESCAPE,
    CATCH,
    POWER_HAUL,
    SHARK,
    HENGLAN_GUARD,
    EMERGE,
};

// "cast", "splash", … "henglan_guard", "emerge".
std::string_view feedback_text(FeedbackKind kind);

struct CatchJournalEntry {
    std::string name;  // species title, "✦ 炫彩 · " first when shiny
    bool shiny = false;
    double weight = 0.0;  // kg
    double length = 0.0;  // cm
    bool kept = false;
};

class FishingSession {
  public:
    static constexpr double POWER_HEALTH = 0.12;
    static constexpr double POWER_CHANCE = 0.6;
    static constexpr double QUICK_HOOK_CHANCE = 0.3;
    static constexpr double INTRO_DURATION = 1.1;
    static constexpr double CAST_RELEASE_TIME = 0.45;
    static constexpr double CAST_DURATION = 1.6;
    static constexpr double LAND_LAUNCH = 0.82;
    static constexpr double LAND_FLIGHT_END = 1.95;
    static constexpr double LAND_DURATION = 2.8;
    static constexpr double LAND_DISTANCE = 3.4;
    static constexpr double STAMINA_DRAIN_SCALE = 0.55;
    static constexpr double STOW_DURATION = 0.8;
    static constexpr double LINE_DANGER = 0.78;
    static constexpr double LINE_REACTION_TIME = 0.85;
    static constexpr double RUN_WARNING = 0.75;
    static constexpr double SLACK_ESCAPE_METERS = 15.0;
    static constexpr double SHARK_CHANCE = 0.05;
    static constexpr double SHARK_BREAK_SECONDS = 5.0;
    static constexpr double VERTICAL_LANDING_CHANCE = 0.3;
    static constexpr int SHARK_SPECIES = 79;
    static constexpr int JOURNAL_LIMIT = 12;

    // The baked casts of rods 5 and 6 (the rig plays them; the session times CAST by them).
    static constexpr double HENGLAN_CAST_RELEASE = 58.0 / 24.0;
    static constexpr double HENGLAN_CAST_DURATION = 5.0;
    static constexpr double CHRISTMAS_CAST_RELEASE = 2.38;
    static constexpr double CHRISTMAS_CAST_DURATION = 5.2;

    // Comparisons of sums of 1/60 s steps against the rule's limits use this slack, so a
    // limit of 1.6 s is reached after exactly 96 steps.
    static constexpr double TIME_EPSILON = 1e-9;

    FishingSession();                        // generator seeded from entropy
    explicit FishingSession(uint64_t seed);  // repeatable runs
    FishingSession(const FishingSession&) = delete;
    FishingSession& operator=(const FishingSession&) = delete;

    eng::Signal<> phase_changed;
    eng::Signal<FeedbackKind> feedback;

    // ---- commands (each ignored outside its phases) ----
    void press();
    void release();
    void recall();
    void tick(double dt, bool reeling = false, bool lift = false, double rod_side = 0.0);
    void finish_result(bool keep);
    void change(Phase next);
    void adjust_depth(double amount);

    // Ends the cast in RESULT with the reason as result, then "escape".
    void fail(const std::string& reason);
    // A line break: sets line_broken and break_reason, fails, then "snap".
    void break_line(std::string_view reason, const std::string& result_text);

    // ---- queries ----
    double predicted_distance() const;
    double predicted_bearing() const;
    double line_capacity() const;
    double cast_release_time() const;
    double cast_duration() const;
    double landing_launch() const;
    double landing_flight_end() const;
    double landing_duration() const;
    double float_dip() const;
    std::string upgrade_advice(int owned_rod = -1) const;

    // ---- the fight (FightModel) ----
    void fight(double dt, bool reeling, bool lift, double rod_side);
    bool try_shark_interception();
    void request_landing();
    void retrieve_exhausted(double dt, bool reeling);
    double haul_in_distance() const;
    double minimum_fight_distance() const;
    glm::vec3 swim_offset() const;
    double follow_damage_multiplier() const;
    double tension_damage_multiplier() const;
    double line_strength_multiplier() const;
    double line_damage_multiplier() const;

    // ---- the record ----
    bool shark_enabled = false;
    bool shark_checked = false;
    bool shark_active = false;
    double shark_time = 0.0;
    int line_reel_level = 0;
    double release_relief = 0.0;
    bool was_loading_line = false;
    eng::Rng rng;
    Phase phase = Phase::READY;
    double phase_time = 0.0;
    double elapsed = 0.0;
    double power = 0.1;
    double cast_distance = 12.0;
    double distance = 12.0;
    double bearing = 0.0;
    double target_bearing = 0.0;
    double aim = 0.0;
    double loft = 0.5;
    double stow_time = 0.0;
    double wind = 0.22;
    double tension = 0.1;
    double stamina = 1.0;
    double integrity = 1.0;
    double slack_time = 0.0;
    double slack_escape_distance = 0.0;
    bool slack_recovering = false;
    double line_edge_time = 0.0;
    double drag = 0.55;
    double depth = 1.2;
    int bait = 0;
    int zone = 0;
    int gear = 0;
    double reel_speed = 0.7;
    int species = 0;
    int species_override = -1;
    bool shiny = false;
    int shiny_override = -1;
    double weight = 0.5;
    double fish_length = 30.0;
    Move move = Move::CRUISE;
    double move_timer = 0.0;
    double fight_time = 0.0;
    double bearing_velocity = 0.0;
    double fish_depth = 0.12;
    glm::vec3 swim_velocity{0.0f};
    double tug = 0.0;
    double pull_side = 0.0;
    double wait_duration = 5.0;
    int nibble_rounds = 0;
    double hook_quality = 0.0;
    bool last_lift = false;
    std::string result;
    bool landed = false;
    bool slipping = false;
    bool stored = false;
    std::vector<CatchJournalEntry> journal;  // newest first, at most 12
    int kept_count = 0;
    double kept_weight = 0.0;
    double intro_duration = INTRO_DURATION;
    double haul_load = 0.0;
    double overload_time = 0.0;
    double move_windup = 0.0;
    double strain_cooldown = 0.0;
    bool line_broken = false;
    std::string break_reason;
    int surge_count = 0;
    double last_surge = -10.0;
    double direction_match = 0.0;
    double direction_hint = 0.0;
    Finisher finisher = Finisher::LIFT;
    bool vertical_landing = false;
    bool quick_catch = false;
    bool landing_pending = false;
    double body_landing_distance = 5.5;
    bool power_roll_done = false;
    double struggle = 0.0;
    double float_submerge = 0.0;
    int weather = -1;
    bool frontier_buffer_active = false;
    HenglanContract henglan_contract;

    // A uniform real in [a, b] from the session's generator.
    double uniform(double a, double b);

  private:
    void step_phase(double dt, bool reeling, bool lift, double rod_side);
    bool decide_quick_catch();
};

// Region title of a fishing zone 0..2 for the session's own species pick.
std::string_view zone_region(int zone);
// Preferred depth of a fishing zone, m.
double zone_depth(int zone);

}  // namespace game
