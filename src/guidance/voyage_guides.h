#pragma once
// The guidance overlay of the sailing screen: a labelled marker over each dock resident near
// enough, the gold target that leads a newly arrived player to Old Corn (an arrow on the border
// of a safe area while he is out of view), the book beside Old Corn that opens his lesson pages,
// the tip with the next thing to do, and the help card after trouble at sea. Nothing here is
// saved: every frame is worked out afresh from the voyage, the story record and the lesson.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "shell/key_names.h"
#include "trade/trade_peers.h"
#include "world/world_peers.h"

namespace eng {
class Camera3D;
class Label;
class PanelContainer;
}  // namespace eng

namespace game {

class World;
class VoyageActionHelp;

// The gold find-Old-Corn target: a pulsing disc with a person (an arrow while at the edge).
class NoviceTargetMarker : public eng::Button {
  public:
    static constexpr float WIDTH = 240.0f, HEIGHT = 112.0f;
    NoviceTargetMarker();
    bool edge = false;
    eng::Vec2 direction{0.0f, -1.0f};
    bool nearby = false;
    float distance = 0.0f;
    double clock = 0.0;
    std::string heading, hint;
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
};

// The book beside Old Corn that opens his fishing lesson pages.
class CornTutorialMarker : public eng::Button {
  public:
    static constexpr float WIDTH = 184.0f, HEIGHT = 64.0f;
    CornTutorialMarker();
    bool nearby = false;
    bool keyboard_entry = false;
    double clock = 0.0;
    std::string title, hint;
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
};

class VoyageGuides : public eng::CanvasLayer, public TradeGuide, public ResidentTalk {
  public:
    static constexpr int LAYER = 14;
    static constexpr int PRIORITY = 100;
    static constexpr float MARKER_RANGE = 80.0f;
    static constexpr float GUIDING_RANGE = 180.0f;
    static constexpr float ENTRY_RANGE = 65.0f;

    // What the overlay reads of the parts of the game above its folder.
    struct Host {
        std::function<bool()> codex_open;
        std::function<bool()> toolbar_expanded;
        // The live lesson: ever started, running now, finished.
        std::function<bool()> lesson_started;
        std::function<bool()> lesson_active;
        std::function<bool()> lesson_completed;
        // The task guidance exists (without it there is no first arrival).
        std::function<bool()> task_guidance;
        std::function<bool()> delivery_ready;
        std::function<int()> fishing_phase;  // -1 while not fishing
        std::function<bool()> touch;
        std::function<bool()> wheel;
        // The equipment trials: the kind pending ("" for none) and its text, opening it, and
        // their step along a trial's route.
        std::function<std::string()> trial_pending;
        std::function<std::string()> trial_text;
        std::function<void()> open_trial;
        std::function<void()> tick_trials;
    };

    // The facts the guide text is chosen from.
    struct TextFacts {
        bool fishing = false;
        int phase = -1;
        bool touch = false;
        bool wheel = false;
        bool corn_near_and_primary = false;
        bool talked_harbor = false;
        int sold = 0;
        int caught = 0;
        int gear = 0;
        std::string trial;  // the pending equipment trial's text
        bool operator==(const TextFacts&) const = default;
    };

    VoyageGuides();

    World* world = nullptr;
    Host host;
    eng::Control* root = nullptr;
    std::array<eng::Button*, 6> markers{};
    NoviceTargetMarker* novice_target = nullptr;
    CornTutorialMarker* tutorial_entry = nullptr;
    eng::PanelContainer* tip = nullptr;
    eng::Label* copy = nullptr;
    eng::Button* upgrade_button = nullptr;
    VoyageActionHelp* action_help = nullptr;

    void setup(World& w, Host hooks);
    void refresh();
    bool tutorial_completed() const;
    bool tutorial_is_primary() const;
    // What the trade controller's prompt and salvage ask of the guides.
    bool resident_marker_shown(int resident) const override;
    bool lesson_entry_primary() const override { return tutorial_is_primary(); }
    void crane_missing() override;
    bool first_arrival() const;
    bool blocked() const;
    void open_tutorial_entry();
    // Until the first lesson Old Corn's talk key opens his lesson pages; else the conversation.
    void talk_to_resident(int index) override;
    bool trial_pending() const;
    void navigate_upgrade();
    std::string guide_text() const;

    // The rules behind the above, free of the running game.
    static bool completed_by(const nlohmann::json& story, bool lesson_completed);
    static bool primary_by(bool completed, bool commission, bool lesson_active);
    static std::string text_for(const TextFacts& f, const std::function<std::string(int)>& key);
    static eng::Rect2 target_area(eng::Vec2 view, bool touch);
    // Where the desktop tip would stand in a window of `view` with the HUD's scale `k`, before
    // the overlay placement moves it clear of what stands there.
    static float tip_top(eng::Vec2 view, float k, bool fishing, bool target_shown);
    // The resident marker's text (`reach`: within talking reach; `symbol` "✓", "◆" or ""); in
    // reach on a desktop it names the resident (`name`) the talk key reaches.
    static std::string marker_text(bool reach, bool guiding, bool touch, const std::string& talk_key,
                                   const std::string& symbol, const std::string& name = "");
    static std::string distance_text(float metres);

    void process(double dt) override;

  private:
    void register_overlays();
    bool update_tutorial_entry(bool blocked_now, const eng::Camera3D* camera);
    void update_novice_target(bool blocked_now, const eng::Camera3D* camera);
    void update_markers(bool blocked_now, const eng::Camera3D* camera);
    void update_tip(bool blocked_now);
    void press_marker(int index);
    bool touch() const;
    bool guides_on() const;
    std::string key(int command) const;
    glm::vec3 anchor_for(const glm::vec3& resident, float raise) const;
    eng::Vec2 view_size() const;
    bool project(const eng::Camera3D& camera, const glm::vec3& anchor, eng::Vec2& out) const;
    // The resident beside the boat: looked up once per refresh, which asks it in every part.
    int nearby() const;
    std::optional<int> refresh_nearby_;
    mutable BoundKeyNames key_names_;
    // The tip's text is worked out again only when a fact or a key's name changed.
    struct ShownText {
        bool made = false;
        const GameSettings* settings = nullptr;
        uint64_t keys = 0;
        TextFacts facts;
        std::string text;
    };
    mutable ShownText shown_text_;
    bool ready_ = false;
    float tip_scale_ = 1.0f;  // the tip's own scale before the placement shrinks it
};

}  // namespace game
