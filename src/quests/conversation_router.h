#pragma once
// Every conversation with a resident goes through here: opening and closing the conversation
// panel and choosing its first page, Old Corn's tutorial and rod-upgrade pages, the intents with
// which the stories ask for a later conversation, the task focus that the guidance follows, and
// the quest tracker's caption beyond the commission's own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "world/world_peers.h"

namespace eng {
class Control;
}

namespace game {

class World;
class SeaTrade;
class CommissionController;
class ConversationStories;
class QuestPanel;

struct DialogueIntent {
    int resident = 0;
    std::string route;  // "main", "side" or "volume"
    std::string id;     // a side-story id, "corn" or ""
    int chapter = 0;
};

struct TaskFocus {
    std::string route;  // "main", "volume", "side" or an intent's route
    int chapter = -1;
    std::string id;
    int resident = -1;
};

class ConversationRouter : public eng::Node, public ResidentTalk {
  public:
    static constexpr int TUTORIAL_PAGES = 8;
    static constexpr const char* FISHING_TEXT = "正在垂钓，收竿后再交谈";
    static constexpr const char* BUSY_TEXT = "请先关闭当前面板";
    static constexpr const char* SHOWCASE_TEXT = "先看完这条渔获再交谈";
    static constexpr const char* FINISH_TUTORIAL_TEXT =
        "先钓一条鱼试试；下方可随时重看教学和鱼竿升级路线。";
    static constexpr const char* MERCHANT_AWAY_TEXT = "雾灯行商此刻不在海上，稍后再来标记";
    static constexpr const char* FOG_HOME_TEXT = "已标记家 · 找老玉米开始实钓教学，悬赏也在那里交付";

    ConversationRouter();
    ~ConversationRouter() override;

    World* world = nullptr;
    SeaTrade* trade = nullptr;
    CommissionController* quests = nullptr;
    QuestPanel* panel = nullptr;
    // Whether another panel holds the world (the trade controller's, a sea encounter).
    std::function<bool()> busy;
    // Starts the live fishing lesson (set by the game's world once the lesson exists).
    std::function<void()> start_lesson;
    // Builds the fishing mechanic demo of a kind ("hook", "snap", "power") for the lesson pages.
    std::function<std::unique_ptr<eng::Control>(const std::string& kind)> make_mechanic_demo;
    // Opens the interface guide (absent until it is built).
    std::function<void()> open_interface_guide;
    // The stories, once they are built (none until then).
    ConversationStories* stories = nullptr;

    int tutorial_page = -1;
    bool gear_upgrade = false;
    std::string dialogue_route = "ordinary";
    std::optional<DialogueIntent> pending_dialogue;
    std::optional<TaskFocus> task_focus;

    // Builds the panel into the trade controller's modal layer and takes over the commission
    // card and the tracker from the commission controller.
    void setup(World& w, SeaTrade* trade_controller, CommissionController* commissions);

    // Opens the conversation with resident `index`; "" when it opened, else why not.
    std::string open_panel(int index, const std::string& route = "auto");
    void talk_to_resident(int index) override { open_panel(index); }
    void close_panel();
    bool panel_open() const;
    void reset_dialogue(const std::string& route = "ordinary");
    void intend_dialogue(int index, const std::string& route, const std::string& id = "");

    // Old Corn's pages.
    void open_tutorial();
    void open_gear_upgrade();
    void close_gear_upgrade();
    void navigate_gear_upgrade();
    void turn_tutorial(int direction);
    void finish_tutorial();
    void start_live_lesson();
    // The fog-harbour resident's two actions.
    void fog_trade();
    void fog_guide_home();

    // The tracker's caption and tooltip past the commission's own rules.
    static constexpr const char* HUB_TRACKER_CAPTION = "任务中心 · 每日与悬赏";
    void tracker_caption(std::string& caption, std::string& tooltip);
    // Whether resident `index` stands within reach of the boat.
    bool within_reach(int index) const;
    void save();

  private:
    bool corn_selected_open() const;
    // The tracker's caption while a story is followed and no order is in hand.
    void story_caption(std::string& caption, std::string& tooltip);
};

}  // namespace game
