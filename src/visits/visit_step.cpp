#include "visits/visit_step.h"

#include "engine/ui/button.h"
#include "story/island_story.h"
#include "story/story_book.h"
#include "voyage/voyage_world.h"

namespace game {

std::function<bool()> diary_button_shown(VoyageWorld* w, const char* name) {
    return [w, name] {
        IslandStory* story = w->component<IslandStory>();
        if (!story || !story->panel || !story->book_visible() || story->panel->turning()) return false;
        auto* b = dynamic_cast<eng::Button*>(story->panel->find_child(name, true));
        return b && b->is_visible_in_tree();
    };
}

}  // namespace game
