#pragma once
// What the player should do next, and showing it on the sailing screen: a "下一步" card near
// the bottom left that acts on the objective, and up to two halos framing the control to press
// now. The objective itself is a pure rule over what the game reports (`destination`), so the
// order of the rules can be checked without a world.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/font.h"

namespace game {

class World;
class SeaTrade;
class CommissionController;
class ConversationRouter;
class TaskHub;
class FishingStudio;

struct GuidanceObjective {
    glm::vec3 center{0.0f};
    double radius = 0.0;
    bool water = false;
    std::string title;
    std::string fish;
    int resident = -1;  // -1: none
    bool ready = false;
    std::string icon;  // "coin", "map", "fish", "book" or "" for a plain diamond
    int shop = -1;     // -1: none
    bool onboarding = false;
    std::string route;  // "", "main" or "side"
    std::string side_id;
    bool volume_two = false;
};

namespace NextStepGuide {

inline constexpr glm::vec3 HOME_PRACTICE{-78.0f, 0.0f, 96.0f};

// The active commission as the rules see it.
struct Order {
    int island = 0;
    bool fish = false;
    int owned = 0;
    int amount = 1;
    std::optional<glm::vec3> spot;
    double spot_radius = 24.0;
    std::string item;
};

// Everything the rules read; an absent part of the game leaves its fields at rest.
struct Inputs {
    bool guides_on = true;
    bool first_lesson_due = false;
    // Something was sold and the interface guide has not been opened since; no lesson runs.
    bool next_steps_pending = false;
    std::optional<Order> order;
    bool lesson_active = false;
    int lesson_step = 0;
    std::string lesson_sale_shop;
    glm::vec3 lesson_waypoint{0.0f};
    // The story the player last chose to follow.
    std::string focus_route;
    int focus_chapter = -1;
    std::string focus_id;
    // The main story.
    int chapter = 0;
    bool chapter_accepted = false;
    bool chapter_can_complete = false;
    int caught = 0;
    int sold = 0;
    std::vector<std::string> talked;
    // The second volume and the side stories answer for themselves where they exist.
    bool volume_tracked = false;
    std::function<std::optional<GuidanceObjective>()> volume_goal;
    bool side_focus_open = false;  // the followed side story (or Old Corn's) is still running
    std::string side_tracked;
    std::function<std::optional<GuidanceObjective>(const std::string&)> side_goal;
};

std::optional<GuidanceObjective> person(int index, const std::string& title, bool ready = false);
GuidanceObjective water(const glm::vec3& point, const std::string& title);
GuidanceObjective shop(int index, const std::string& title);
std::optional<GuidanceObjective> order(const Order& quest);
bool delivery_ready(const Inputs& in);
// The hint to open the interface guide after the first sale is due (a delivery comes first).
bool next_steps_due(const Inputs& in);
std::optional<GuidanceObjective> main_goal(const Inputs& in);
std::optional<GuidanceObjective> destination(const Inputs& in);
// The card's title for an objective (and the states that replace it).
std::string card_title(const Inputs& in, const std::optional<GuidanceObjective>& goal);

}  // namespace NextStepGuide

// A pulsing frame with a badge and a caption tag around a control the player should press.
class GuidanceHalo : public eng::Control {
  public:
    GuidanceHalo();
    bool complete = false;
    std::string caption = "点击这里";
    // The caption stands at the frame's left (or under it at the screen's edge) instead of
    // above it, where text sits right above.
    bool tag_beside = false;
    double clock = 0.0;
    // Where the caption tag would go: above the frame unless that comes within 4 px of the top.
    eng::Rect2 tag_rect(float text_width) const;
    eng::Rect2 caption_rect() const;
    // Set by the overlay placement: how far the tag moved from its wish, and whether it waits.
    eng::Vec2 caption_shift{0.0f};
    bool caption_waiting = false;
    void process(double delta) override;
    void draw(eng::Canvas& canvas) override;

  private:
    mutable eng::MeasuredWidth caption_width_;
};

class TaskGuidance : public eng::CanvasLayer {
  public:
    static constexpr int LAYER = 18;

    // What the guidance reads of the game above its folder.
    struct Host {
        std::function<NextStepGuide::Inputs()> inputs;
        std::function<bool()> paused;
        // A panel holds the world (the trade controller's, a conversation, the hub).
        std::function<bool()> busy;
        std::function<bool()> opening;
        std::function<bool()> chart_expanded;
        std::function<bool()> handbook_open;
        // Others that ring their own controls: the interface guide, the live lesson with its
        // panel up, the expanded developer toolbar.
        std::function<bool()> guide_active;
        std::function<bool()> lesson_shown;
        std::function<bool()> toolbar_expanded;
        std::function<bool()> touch;
        std::function<bool()> battery_saver;
        std::function<FishingStudio*()> fishing_view;
        std::function<void(bool)> expand_chart;
        // No fishing restriction where the boat is.
        std::function<bool()> fishing_allowed;
        // Acts on an objective of the second volume; false leaves it to the card's own ways.
        std::function<bool(const GuidanceObjective&)> volume_action;
        // The controls above this folder that a halo may frame (null when absent): a resident's
        // marker at his dock, Old Corn's first-lesson marker, a shop's cursor, the HUD's
        // interface-guide shortcut.
        std::function<eng::Control*(int)> resident_marker;
        std::function<eng::Control*()> lesson_marker;
        std::function<eng::Control*(int)> shop_marker;
        std::function<eng::Control*()> guide_shortcut;
        // The card's ways in above this folder: the interface guide, Old Corn's first-lesson entry.
        std::function<void()> open_interface_guide;
        std::function<void()> open_tutorial_entry;
    };

    TaskGuidance();
    ~TaskGuidance() override;

    World* world = nullptr;
    SeaTrade* trade = nullptr;
    CommissionController* quests = nullptr;
    ConversationRouter* talk = nullptr;
    TaskHub* hub = nullptr;
    Host host;
    std::array<GuidanceHalo*, 2> halos{};
    eng::Button* next_card = nullptr;
    eng::Control* root = nullptr;
    std::vector<eng::Control*> targets;
    bool card_wanted = false;

    void setup(World& w, SeaTrade* trade_controller, CommissionController* commissions,
               ConversationRouter* router, TaskHub* task_hub, Host hooks);
    NextStepGuide::Inputs inputs() const;
    std::optional<GuidanceObjective> destination() const;
    // The objective this frame's step worked out, for what asks it again in the same frame (the
    // markers, several times a frame); worked out afresh outside the step's frame.
    std::optional<GuidanceObjective> step_destination() const;
    bool delivery_ready() const;
    void perform_next();
    // One step; a delta of 0 refreshes at once.
    void step(double delta);
    void process(double delta) override { step(delta); }
    // Frames a control when it can be seen whole (false when it was skipped).
    bool frame(eng::Control* control, bool ready);
    // The on-screen rectangle a control would be framed by, or none when it is out of view.
    static std::optional<eng::Rect2> framed_rect(const eng::Control& control, eng::Vec2 screen);
    // Puts the card in its corner.
    void place_card();

  private:
    void refresh();
    void register_overlays();
    // Sets a halo round `control`, framed at the screen rect `r`, at the control's own scale.
    void fit(GuidanceHalo& h, const eng::Control& control, const eng::Rect2& r) const;
    bool prepare_card(const NextStepGuide::Inputs& in, const std::optional<GuidanceObjective>& goal);
    double clock_ = 0.0;
    // What refresh() found, and the tree frame it belongs to.
    uint64_t step_frame_ = UINT64_MAX;
    bool root_fitted_ = false;
    std::optional<GuidanceObjective> step_goal_;
};

}  // namespace game
