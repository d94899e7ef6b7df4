#pragma once
// Guidance drawn over the sailing view from screen space: pulsing rings laid on the curved sea
// around the current goal, a cursor over the goal (or on the border of a safe area pointing
// toward it when it is off screen) with its label, the arrival banner, the shop cursors at the
// docks, a locator for the nearest shop, the sunken chests whose maps the player holds, and the
// rising "Z"s while the player sleeps aboard. The sailing compass reads the same goal.
// Three overlays share this class: the sailing one (everything above), the fishing view's
// (only the water it should fish, through the fishing camera) and task guidance's (only its
// objective, when the sailing overlay does not already show it).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/ui/control.h"
#include "shell/key_names.h"

namespace eng {
class Button;
class Camera3D;
class Font;
}  // namespace eng

namespace game {

class FishingStudio;
struct GuidanceObjective;
class World;

// The current navigation goal; `present` false means there is none.
struct VoyageGoal {
    bool present = false;
    glm::vec3 center{0.0f};  // as stored, not wrapped
    glm::vec3 point{0.0f};   // the copy of the goal nearest the boat
    float distance = 0.0f;   // horizontal, m
    float radius = 7.0f;
    bool arrived = false;
    bool water = false;
    std::string title;
    std::string fish;
    // Carried over from task guidance's objective (the objective overlay's goal is one).
    std::string icon;
    int shop = -1;
    int resident = -1;
    bool onboarding = false;
};

struct CursorPlace {
    eng::Vec2 at{0.0f};
    bool edge = false;
    eng::Vec2 direction{0.0f, -1.0f};
};

struct ShopDestination {
    bool present = false;
    int index = -1;
    std::string id;
    std::string title;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

class VoyageMarkers : public eng::Control {
  public:
    static constexpr float SHOP_CURSOR_RANGE = 5.0f;
    static constexpr float SHOP_GUIDE_RANGE = 10.0f;
    static constexpr float TREASURE_RANGE = 42.0f;
    static constexpr int RING_ARCS = 96;  // the most steps a ring on the water is drawn in
    static inline const eng::Color GOLD = eng::Color::hex("#f5d486");
    static inline const eng::Color MINT = eng::Color::hex("#79f0c9");
    static inline const eng::Color PALE = eng::Color::hex("#edf2da");

    static constexpr int PRIORITY = 110;  // after the cameras and the boat have moved

    VoyageMarkers();

    // Task guidance's objective overlay in `world`, if it has one.
    static VoyageMarkers* objective_overlay(const World& world);
    // The overlays drawn over the sailing view: the sailing one and the objective's (either
    // may be missing).
    static std::array<const VoyageMarkers*, 2> sea_overlays(const World& world);

    // Set before the overlay enters the tree.
    World* world = nullptr;
    FishingStudio* studio = nullptr;  // the hosted fishing view: only its water, through its camera
    bool objective_only = false;      // only task guidance's objective
    // What the overlay reads of the parts above its folder; unset reads false.
    struct Host {
        std::function<bool()> toolbar_expanded;  // the developer toolbar is open
        std::function<bool()> codex_open;        // the handbook holds the screen
    } host;
    bool sleeping = false;
    double clock = 0.0;
    std::vector<eng::Button*> shop_markers;
    // Arcs drawn by the last frame's rings (the ring bench reads it).
    int arcs_drawn = 0;

    // The goal for the boat where it is now, worked out afresh.
    VoyageGoal navigation_target() const;
    // The same from a fishing rule (may be empty) and the waypoint, for the boat at `boat`.
    static VoyageGoal goal_from(const nlohmann::json& rule, bool has_waypoint, const glm::vec3& waypoint,
                                const glm::vec3& boat, const nlohmann::json& island_quest, int quest_fish_in_hold, int volume_fish = 0);
    // The water the goal is taken from: the world's habitat marker; in the fishing view a
    // commission's water while its fish are owed, else the second volume's, before it; the
    // lesson water when nothing else is marked. Any of them may be empty.
    static nlohmann::json pick_rule(bool fishing_view, const nlohmann::json& habitat, const nlohmann::json& owed_quest_water,
                                    const nlohmann::json& volume_water, const nlohmann::json& lesson_water);
    nlohmann::json fishing_rule() const;
    // The objective overlay's goal: the objective, unless the waypoint (else the habitat
    // water's centre) `mark` is already on it.
    static VoyageGoal objective_goal(const GuidanceObjective& objective, const glm::vec3* mark, const glm::vec3& boat);
    // A goal that stands where the objective is takes the objective's title, icon, radius and
    // hints; where it is drawn from (point, distance) stays.
    static void merge_objective(VoyageGoal& goal, const GuidanceObjective& objective);
    bool navigation_visible() const;
    // Whether shop `index` is what the interaction key reaches now.
    bool shop_answers(int index) const;
    // A shop goal counts as reached only where the shop answers the interaction key.
    void settle_shop_arrival(VoyageGoal& goal) const;
    ShopDestination shop_destination() const;
    bool shop_guide_visible() const;
    std::string navigation_hint(const VoyageGoal& goal) const;
    // Where the cursor for `anchor` sits in a window of `view` seen by `camera`.
    static CursorPlace cursor_position(const eng::Camera3D& camera, const glm::vec3& anchor, eng::Vec2 view);
    // The same for any safe area (the guides keep their own).
    static CursorPlace cursor_in(const eng::Camera3D& camera, const glm::vec3& anchor, eng::Vec2 view,
                                 const eng::Rect2& area);
    static eng::Rect2 safe_area(eng::Vec2 view);
    static eng::Rect2 fishing_safe_area(eng::Vec2 view);
    // This overlay's safe area now.
    eng::Rect2 cursor_area() const;
    const eng::Camera3D* navigation_camera() const;
    // Where this overlay's cursor for `goal` would sit, before the overlay placement.
    CursorPlace cursor_of(const VoyageGoal& goal) const;
    // Whether the cursor for `goal` is drawn at all (the guides' markers stand in for Old Corn).
    bool cursor_drawn(const VoyageGoal& goal) const;
    // The screen rect of the shown navigation cursor with its label and fish line, if any.
    std::optional<eng::Rect2> cursor_block() const;
    // The point of the border of `area` that the ray from its centre along `d` leaves it by.
    static eng::Vec2 edge_point(const eng::Rect2& area, eng::Vec2 d);

    glm::vec3 surface_point(const glm::vec3& point) const;
    void draw_water_ring(eng::Canvas& c, const glm::vec3& center, float radius, const eng::Color& color, float width);
    void marker_text(eng::Canvas& c, eng::Vec2 at, const std::string& copy, const eng::Color& color, int size = 14);

    void enter_tree() override;
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
    // Where the arrival note stands, as the overlay placement put it.
    static constexpr float ARRIVAL_TOP = 152.0f;
    float arrival_top() const;
    eng::Rect2 arrival_box() const;
    // The screen rect of the arrival note while it shows.
    std::optional<eng::Rect2> arrival_rect() const;

  private:
    // What the cursor and the arrival note stand for, as one placement pass sees it: both
    // ask in every pass.
    struct PassGoal {
        uint64_t pass = 0;
        bool visible = false;
        VoyageGoal goal;
    };
    PassGoal goal_now() const;
    const PassGoal& goal_for_pass() const;
    std::optional<eng::Rect2> cursor_block(const PassGoal& now) const;
    std::optional<eng::Rect2> arrival_rect(const PassGoal& now) const;
    mutable PassGoal pass_goal_;
    void register_overlays();
    float arrival_left() const;
    bool registered_ = false;
    eng::Vec2 cursor_shift_{0.0f};
    bool cursor_waiting_ = false;
    float arrival_top_ = ARRIVAL_TOP;
    bool arrival_waiting_ = false;
    void build_shops();
    void update_shops();
    // The top of a shop cursor at `r` (overlay coordinates) once it stands clear above every
    // resident marker it meets.
    float clear_of_resident_markers(eng::Rect2 r) const;
    void draw_navigation(eng::Canvas& c);
    void draw_shop_locator(eng::Canvas& c);
    void draw_treasures(eng::Canvas& c);
    void draw_sleep_letters(eng::Canvas& c);
    bool trade_busy() const;
    bool chart_expanded() const;
    void fit_to_window();
    bool touch() const;
    bool novice_marker_shown(bool with_entry) const;
    std::string key_of(int command) const;
    mutable BoundKeyNames key_names_;
    std::shared_ptr<eng::Font> font_;
    std::shared_ptr<eng::Font> fallback_;
};

}  // namespace game
