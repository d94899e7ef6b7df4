#pragma once
// The task hub: a modal overlay over the sailing view with the daily activity page and the
// islands' bounty page, opened from the HUD's quest tracker, the conversation's task topic and
// captain help. While it is open the trade controller reports busy and the boat is held. It
// also routes the player: a waypoint to the nearest shop or a port not yet called at today,
// tracking or delivering a commission.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "codex/fish_targets.h"
#include "engine/ui/control.h"

namespace eng {
class Button;
class ColorRect;
class Label;
class PanelContainer;
class TabBar;
class VBoxContainer;
}  // namespace eng

namespace game {

class World;
class SeaTrade;
class CommissionController;
class ConversationRouter;
class DailyTasks;
class ActivityPage;
class BountyBoard;

class TaskHub : public eng::Control {
  public:
    using json = nlohmann::json;

    static constexpr int ACTIVITY_PAGE = 2;
    static constexpr int BOUNTY_PAGE = 3;
    static constexpr double REFRESH_SECONDS = 0.25;
    static constexpr std::array<const char*, 5> NAMES = {"老玉米", "vu", "老铜", "阿轨", "梅婆"};

    // What the hub needs of the game above its folder.
    struct Host {
        // Closes the hub's caller side and opens the fish advice card.
        std::function<void()> open_fish_advice;
        // Runs the next-step guidance at once, so its halos go away under the hub.
        std::function<void()> refresh_guidance;
        // The opening film is running.
        std::function<bool()> opening;
        // A panel holds the world (the trade controller's, a conversation, an encounter).
        std::function<bool()> busy;
        // The player's rod, bait, weather and hour, as the catch advisor reads them.
        std::function<FishTargets::Situation()> situation;
        // The people's stories: the resident at whose dock a person's story goes on (-1 for
        // none), marking the way there, and Lin's accepted voluntary order (empty when none).
        std::function<int(const std::string&)> story_resident;
        std::function<void(const std::string&)> navigate_story;
        std::function<json()> lin_order;
    };

    TaskHub();
    ~TaskHub() override;

    World* world = nullptr;
    SeaTrade* trade = nullptr;
    CommissionController* quests = nullptr;
    ConversationRouter* talk = nullptr;
    DailyTasks* daily = nullptr;
    Host host;

    int page = ACTIVITY_PAGE;
    int displayed_day = -1;
    bool was_hud = true;
    bool abandoned = false;
    bool story_mode = false;

    eng::ColorRect* shade = nullptr;
    eng::PanelContainer* panel = nullptr;
    eng::Label* heading = nullptr;
    eng::Button* close_button = nullptr;
    eng::TabBar* tabs = nullptr;
    ActivityPage* activity = nullptr;
    BountyBoard* bounty = nullptr;

    void setup(World& w, SeaTrade* trade_controller, CommissionController* commissions,
               ConversationRouter* router, DailyTasks* tasks, Host hooks);
    void open(int tab = -1);
    void close();
    // Esc while the hub is the top page: the guide's popup goes first, then the hub.
    void back();
    bool shown() const { return is_visible(); }
    void rebuild();
    void choose_tab(int tab);
    void layout_hub();
    // The overlay's scale for a window: everything shrinks evenly on small windows.
    static float scale_for(eng::Vec2 view);

    // Building blocks of the pages.
    eng::Label* label(eng::Node* parent, const std::string& text, int pixels = 16,
                      const eng::Color* color = nullptr);
    eng::Button* command(eng::Node* parent, const std::string& text, std::function<void()> callback,
                         bool disabled = false);
    // Takes every child out of `parent`; they are freed on the next frame, so a button may
    // clear the list it sits in.
    void clear(eng::Node* parent);

    // Routing (each closes the hub first).
    void nearest_shop();
    void unvisited_port();
    void track_order(const json& quest, bool ready);
    // A person's story: the way to the resident, or the conversation there when beside them.
    void follow_side(const std::string& id);
    // Marks the water of Lin's voluntary order (nothing once the fish is aboard).
    void track_lin();
    void deliver_order(int index);

    void process(double delta) override;
    void on_resized() override { layout_hub(); }

  private:
    void set_waypoint(const glm::vec3& point);
    double refresh_clock_ = 0.0;
    std::vector<std::unique_ptr<eng::Node>> discarded_;
};

}  // namespace game
