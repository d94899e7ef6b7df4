// The residents' side stories and their keepsake tables in the voyage's world.
#include "codex/voyage_log.h"
#include "data/record_checks.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "story/island_story.h"
#include "story/keepsake_displays.h"
#include "story/resident_story_catalog.h"
#include "story/resident_stories.h"
#include "trade/sea_trade.h"
#include "voyage/voyage_world.h"
#include "world/world_residents.h"

namespace game {

// After the main story, whose conversations the side stories answer through.
void VoyageWorld::build_resident_stories() {
    if (has<ResidentStories>()) return;
    auto* sides = add_child<ResidentStories>();
    components.add(*sides);
    auto* quests = component<CommissionController>();
    auto* story = component<IslandStory>();
    sides->setup(*this, component<SeaTrade>(), component<ConversationRouter>(), quests, story);
    if (story) {
        story->sides = sides;
        sides->pause_corn = [story] { story->corn.pause(); };
        // The dinner's guests answer from their own stories.
        story->dinner.sides.completed = [sides](const std::string& id) {
            return RecordChecks::is_true(RecordChecks::at(sides->state(id), "completed"));
        };
        story->dinner.sides.table_answer = [sides](const std::string& id) {
            return ResidentStoryCatalog::callback(id, sides->state(id), true);
        };
        story->dinner.sides.hold_changed = [sides] { sides->tick(); };
    }
    if (quests) quests->story_target = [sides](const CastContext& c) { return sides->target_at(c); };
}

// After the residents and the trip log whose finished trips change two of the tables; the
// trip log's remembered greetings learn the side stories here too.
void VoyageWorld::build_keepsakes() {
    if (has<ResidentKeepsakes>()) return;
    if (auto* log = component<VoyageLog>(); log && has<ResidentStories>()) {
        log->host.story_greeting = [this](int person) {
            ResidentStories* sides = component<ResidentStories>();
            return sides ? sides->remembered(person) : std::string();
        };
        log->host.story_result = [this](std::string_view id, std::string& result) {
            ResidentStories* sides = component<ResidentStories>();
            return sides && sides->completed_result(id, result);
        };
    }
    auto* keepsakes = add_child<ResidentKeepsakes>();
    components.add(*keepsakes);
    keepsakes->setup(*this);
    keepsakes->state = [this](std::string_view id) -> const nlohmann::json& {
        static const nlohmann::json none = nlohmann::json::object();
        ResidentStories* sides = component<ResidentStories>();
        return sides ? sides->state(id) : none;
    };
    keepsakes->shop = [this](int index) -> eng::Node3D* {
        DockResident* r = dock_resident(index);
        return r ? r->post() : nullptr;
    };
}

}  // namespace game
