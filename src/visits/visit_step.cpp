/*
 * Holds the shared hands and eyes of the scripted visits: a test for whether a diary button can be
 * pressed, and two ways of pressing a button found by its text or by its name. A missing button is
 * logged and the visit carries on.
 */
#include "visits/visit_step.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "voyage/voyage_world.h"

namespace game {

std::function<bool()> diary_button_shown(VoyageWorld* w, const char* name) {
    return [w, name] {
        IslandStory* story = w->component<IslandStory>();
        // Each check is made afresh at every call, so a diary opened or a leaf settled later turns
        // the answer to true.
        if (!story || !story->panel || !story->book_visible() || story->panel->turning()) return false;
        auto* b = dynamic_cast<eng::Button*>(story->panel->find_child(name, true));
        return b && b->is_visible_in_tree();
    };
}

void press_conversation(VoyageWorld* w, const char* text, const char* visit) {
    auto* router = w->component<ConversationRouter>();
    QuestPanel* p = router ? router->panel : nullptr;
    if (p)
        for (const auto& c : p->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == text) {
                b->press();
                return;
            }
    // Reached when no text matched. The buttons that are there are listed, so a changed wording
    // can be read from the log.
    std::string shown;
    if (p)
        for (const auto& c : p->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get())) shown += " '" + b->text() + "'";
    eng::log_error("%s: the conversation has no %s button (it shows%s)", visit, text, shown);
}

void press_named(eng::Node* root, const std::string& name, const char* visit, const char* where) {
    // A null root and a node of that name that is not a button end in the same log line.
    auto* b = root ? dynamic_cast<eng::Button*>(root->find_child(name, true)) : nullptr;
    if (!b) {
        eng::log_error("%s: %s has no %s button", visit, where, name);
        return;
    }
    b->press();
}

}  // namespace game
