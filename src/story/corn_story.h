#pragma once
// Old Corn's own story, played in the resident conversation panel: it walks the graph of
// corn_story_catalog, hands out his two fishing orders through the commissions, counts the free
// trip and builds the bodies the table leaves empty. Its record is "corn_story" of the story
// record; `active` (whether the story is the conversation's page) is not saved.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

class World;
class SeaTrade;
class CommissionController;
class ConversationRouter;
class QuestPanel;
class IslandStory;

class CornStory {
  public:
    using json = nlohmann::json;

    struct OrderSpot {
        const char* species;
        int island;
        const char* area;
        float x, z;
    };
    static constexpr OrderSpot SPOTS[2] = {{"silver", 0, "家园南侧浅海鱼群", -78.0f, 96.0f},
                                           {"anthias", 1, "橘香街岛东南白沙湾外海", -180.0f, -60.0f}};
    static constexpr double SPOT_RADIUS = 24.0;
    static constexpr int64_t MAX_COUNTER = 9999999;
    static constexpr const char* OTHER_ORDER_TEXT = "已有一份委托进行中，先交付或主动放弃，再接这张。";

    World* world = nullptr;
    IslandStory* story = nullptr;
    ConversationRouter* router = nullptr;
    CommissionController* quests = nullptr;
    SeaTrade* trade = nullptr;
    // The story is the conversation's current page.
    bool active = false;
    // Opens the fish advice card.
    std::function<void()> open_advice;

    void setup(World& w, IslandStory& owner, ConversationRouter* conversations,
               CommissionController* commissions, SeaTrade* trade_controller);
    json& state() const;
    std::string node() const;

    int resident() const;
    bool available() const;
    void open();
    std::string goal() const;
    bool tracked() const;
    void navigate();
    json request();
    bool is_order(const json& quest) const;
    void order_action();
    void delivered(const json& quest);
    void ordinary();
    void choose(const std::string& next, const std::string& action = "",
                const std::string& expected = "");
    void record(std::string_view kind, int64_t amount = 1);
    void tick();
    std::string body() const;
    void render(QuestPanel& panel);

    // Another story takes the conversation's page: the story steps aside and waits, paused,
    // for its topic.
    void pause();
    bool is_active() const { return active; }

  private:
    bool panel_shown() const;
    bool order_node() const;
    void save();
    std::string water() const;
};

}  // namespace game
