#pragma once
// The main story's controller: the grandfather's diary of eight chapters. It counts what the
// chapters need, decides when one can be written, accepts and claims chapters with their coins
// and friendship, points the player to the next place, checks the homecoming at dusk four times
// a second, and keeps the two HUD buttons. All its state lives in the story record.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "quests/conversation_stories.h"
#include "story/story_journal.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace game {

class World;
class SeaTrade;
class ConversationRouter;
class StoryBook;

class IslandStory : public eng::Node, public ConversationStories {
  public:
    using json = nlohmann::json;
    static constexpr double TICK_SECONDS = 0.25;
    static constexpr const char* READY_TINT = "#ffe1a0";
    // The goal button's distance below the journal button.
    static constexpr float GOAL_GAP = 48.0f;

    IslandStory();
    ~IslandStory() override;

    World* world = nullptr;
    SeaTrade* trade = nullptr;
    ConversationRouter* router = nullptr;
    StoryBook* panel = nullptr;
    eng::Button* button = nullptr;       // "GrandpasJournal"
    eng::Button* goal_button = nullptr;  // "MainStoryGoal"
    eng::Label* goal_caption = nullptr;
    // The chapter the book shows; -1 until it first opens.
    int reading = -1;
    // The exchange of the reply just written, shown on the page after a claim.
    std::string last_exchange;
    // Starts the live fishing lesson; empty while the game has none.
    std::function<void()> start_live_lesson;
    // Whether the step-by-step guidance shows the next step itself; empty while the game has
    // none, and then the goal button shows whatever the setting says.
    std::function<bool()> guidance_shown;

    void setup(World& w, SeaTrade* trade_controller, ConversationRouter* conversations);

    void record(std::string_view kind, int64_t amount = 1, std::string_view island = "");
    bool can_complete() const override;
    bool accepted() const;
    void accept_chapter();
    void claim(int reply = 0);
    void navigate(bool allow_interaction = true);
    void open();
    void close();
    void refresh();
    bool home() const;
    bool lin_meal_complete() const override;
    std::string chapter_memory(int stage) const;
    bool book_visible() const;
    StoryJournal::StoryFacts facts() const;
    int current_chapter() const;
    void set_intention(int index);

    void process(double dt) override;

    // --- what the conversations ask of the stories ---
    int chapter() const override { return current_chapter(); }
    int chapter_resident(int chapter) const override;
    std::string chapter_title(int chapter) const override;
    std::string invitation(int chapter) const override;
    std::vector<std::pair<std::string, bool>> chapter_steps(int chapter) const override;
    void open_book() override { open(); }
    void navigate_chapter() override { navigate(); }
    // Old Corn's story, the side stories and the second volume come later: none is offered.
    bool corn_available() const override { return false; }
    bool corn_active() const override { return false; }
    void set_corn_active(bool) override {}
    bool corn_paused() const override { return false; }
    void set_corn_paused(bool) override {}
    void set_corn_started() override {}
    std::string corn_node() const override { return ""; }
    bool corn_tracked() const override { return false; }
    std::string corn_goal() const override { return ""; }
    void open_corn() override;
    void render_corn(QuestPanel&) override {}
    std::vector<std::string> side_ids() const override { return {}; }
    std::string side_name(const std::string&) const override { return ""; }
    bool side_available(const std::string&) const override { return false; }
    std::string side_active() const override { return ""; }
    void deactivate_sides() override {}
    void side_topics(QuestPanel&) override {}
    void open_side(const std::string& id, const std::string& route) override;
    void render_side(QuestPanel&) override {}
    std::string tracked_side() const override { return ""; }
    std::string side_node_title(const std::string&) const override { return ""; }
    bool volume_unlocked() const override { return false; }
    bool volume_talking() const override { return false; }
    void stop_volume_talk() override {}
    void open_volume(int) override;
    void render_volume(QuestPanel&) override {}
    void tick() override {}

    // A control for a part of the story not built yet: says so, and logs it once.
    void not_open_yet(const std::string& what, const std::string& shown);

  private:
    void build_buttons();
    void save();
    bool fishing() const;
    json& state() const;
    eng::WeakRef<ConversationRouter> router_life_;
    bool was_complete_ = false;
    double tick_clock_ = 0.0;
    std::vector<std::string> logged_;
};

}  // namespace game
