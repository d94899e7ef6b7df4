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
#include "story/corn_story.h"
#include "story/dinner_story.h"
#include "story/second_volume.h"
#include "story/story_journal.h"
#include "world/world_events.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace game {

class World;
class SeaTrade;
class ConversationRouter;
class StoryBook;
class ResidentStories;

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
    // The second volume, once the game has made it.
    SecondVolume* volume_two = nullptr;

    void setup(World& w, SeaTrade* trade_controller, ConversationRouter* conversations);

    void record(std::string_view kind, int64_t amount = 1, std::string_view island = "");
    bool can_complete() const override;
    bool accepted() const;
    void accept_chapter();
    void claim(int reply = 0);
    void navigate(bool allow_interaction = true);
    void open();
    void close();
    // Opens the book on the person's page and, a moment later, the group photo with them;
    // nothing unless that photo may be taken.
    void open_photo(const std::string& id);
    static constexpr double PHOTO_DELAY = 0.85;
    void refresh();
    // After a save was loaded: the stories drop what was only on screen.
    void restored();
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
    // Old Corn's own story.
    CornStory corn;
    // The dinner of the last chapter.
    DinnerStory dinner;
    bool corn_available() const override { return corn.available(); }
    bool corn_active() const override { return corn.active; }
    void set_corn_active(bool active) override { corn.active = active; }
    bool corn_paused() const override;
    void set_corn_paused(bool paused) override;
    void set_corn_started() override;
    std::string corn_node() const override { return corn.node(); }
    bool corn_tracked() const override { return corn.tracked(); }
    std::string corn_goal() const override { return corn.goal(); }
    void open_corn() override { corn.open(); }
    void render_corn(QuestPanel& panel) override { corn.render(panel); }
    // The side stories, through `sides` once it is wired.
    std::vector<std::string> side_ids() const override;
    std::string side_name(const std::string& id) const override;
    bool side_available(const std::string& id) const override;
    std::string side_active() const override;
    void deactivate_sides() override;
    void side_topics(QuestPanel& panel) override;
    void open_side(const std::string& id, const std::string& route) override;
    void render_side(QuestPanel& panel) override;
    std::string tracked_side() const override;
    std::string side_node_title(const std::string& id) const override;
    bool volume_unlocked() const override { return volume_two && volume_two->unlocked(); }
    bool volume_talking() const override { return volume_two && volume_two->talking(); }
    void stop_volume_talk() override {
        if (volume_two) volume_two->stop_talk();
    }
    void open_volume(int person) override;
    void render_volume(QuestPanel& panel) override {
        if (volume_two) volume_two->render(panel);
    }
    void tick() override;
    // The residents' side stories, null until they are built.
    ResidentStories* sides = nullptr;

  private:
    // Kept and released fish, sales, story orders handed over and the other story steps.
    void listen(WorldEvents& heard);
    void build_buttons();
    void save();
    bool fishing() const;
    json& state() const;
    eng::WeakRef<ConversationRouter> router_life_;
    void step_photo(double dt);
    // The person whose photo opens once the wait is over ("" when none is due).
    std::string photo_pending_;
    double photo_wait_ = 0.0;
    bool was_complete_ = false;
    double tick_clock_ = 0.0;
};

}  // namespace game
