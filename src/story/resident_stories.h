#pragma once
// Plays the five residents' side stories inside the conversation panel and runs Lin's
// voluntary fish order. Keeps only the open conversation's state; the stories' progress lives
// in the story record's "islanders" and every change of it is saved at once.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/cast_context.h"
#include "engine/core/node.h"

namespace game {

class World;
class SeaTrade;
class ConversationRouter;
class CommissionController;
class IslandStory;
class QuestPanel;

class ResidentStories : public eng::Node {
  public:
    using json = nlohmann::json;
    static constexpr int FRIENDSHIP_ON_COMPLETE = 12;
    static constexpr int FRIENDSHIP_ON_ORDER = 8;
    static constexpr const char* ORDER_SPECIES = "anthias";
    static constexpr const char* ORDER_KEY = "lin_order";
    static constexpr const char* ORDER_OPEN_TEXT = "先交付这张自愿鱼单，或撤回由原合伙人采购。";
    static constexpr const char* ORDER_CANCELLED_TEXT = "这张鱼单已撤回，原合伙人按原安排采购。";
    static constexpr const char* REPLY_TOOLTIP = "选择此回复，继续故事；无需按额外的下一步";
    static constexpr const char* MEI_FALLBACK_TOPIC = "梅婆的画 · 改按原安排交接";

    ResidentStories();

    World* world = nullptr;
    SeaTrade* trade = nullptr;
    ConversationRouter* router = nullptr;
    CommissionController* quests = nullptr;
    IslandStory* story = nullptr;
    // Pauses Old Corn's story when a side story takes the conversation; unset until that story
    // is wired in.
    std::function<void()> pause_corn;

    bool active = false;
    std::string selected;
    int replay = -1;
    std::string order_confirmation;

    void setup(World& w, SeaTrade* trade_controller, ConversationRouter* conversations,
               CommissionController* commissions, IslandStory* main_story);

    // The live record of a story (a shared empty object for an unknown id).
    json& state(std::string_view id);
    // Whether the story is completed, with the result line of its branch ("" for none).
    bool completed_result(std::string_view id, std::string& result);
    json& islanders();
    bool available(std::string_view id) const;
    std::string tracked_id();
    void topics(QuestPanel& panel);
    void open(const std::string& id, const std::string& route = "side");
    void navigate(const std::string& id);
    void choose(const std::string& id, const std::string& expected, int index);
    void render(QuestPanel& panel);
    void ordinary();
    void fallback(const std::string& id);
    void show_history(int index);
    // Clears the open conversation's state (no save).
    void deactivate();
    // The line a resident remembers a completed story by, "" when none is completed there.
    std::string remembered(int person);

    // --- Lin's order ---
    json request();
    int order_reward();
    void accept_order();
    void cancel_order();
    void deliver_order();
    void mark_order();
    int target_at(const CastContext& context);
    void tick();
    void clear_marker();
    // Whether an anthias in the hold is kept back for Lin's accepted order.
    bool holds_anthias() const;

  private:
    bool panel_shown() const;
    bool order_ready() const;
    bool has_anthias() const;
    void remember(const std::string& id);
    void save();
    void rebuild(bool top = false);
    // The keepsake page of a completed story in the trip log's album.
    void keep_in_album(const std::string& id);
    json none_ = json::object();
};

}  // namespace game
