// What the conversations ask of the residents' side stories, answered by the side-story
// controller once it is wired; without it no side story is offered.
#include "story/island_story.h"

#include "story/resident_stories.h"
#include "story/resident_story_catalog.h"

namespace game {

namespace Cat = ResidentStoryCatalog;

std::vector<std::string> IslandStory::side_ids() const {
    if (!sides) return {};
    return {Cat::IDS.begin(), Cat::IDS.end()};
}

// This reads the catalogue directly, so a name can be had before the controller is wired, unlike
// the rest of the side-story answers.
std::string IslandStory::side_name(const std::string& id) const {
    return std::string(Cat::story(id).name);
}

bool IslandStory::side_available(const std::string& id) const { return sides && sides->available(id); }

// `selected` keeps the last story opened even after deactivate(), which lowers `active` alone;
// testing both keeps a closed story from being reported as open.
std::string IslandStory::side_active() const {
    return sides && sides->active ? sides->selected : std::string();
}

void IslandStory::deactivate_sides() {
    if (sides) sides->deactivate();
}

void IslandStory::side_topics(QuestPanel& panel) {
    if (sides) sides->topics(panel);
}

void IslandStory::open_side(const std::string& id, const std::string& route) {
    if (sides) sides->open(id, route);
}

void IslandStory::render_side(QuestPanel& panel) {
    if (sides) sides->render(panel);
}

std::string IslandStory::tracked_side() const { return sides ? sides->tracked_id() : std::string(); }

std::string IslandStory::side_node_title(const std::string& id) const {
    if (!sides) return "";
    const auto& state = sides->state(id);
    const auto it = state.find("node");
    // The controller hands back an empty object for an id it doesn't know, so a missing or
    // non-text node ends here with no title instead of throwing in get().
    if (it == state.end() || !it->is_string()) return "";
    return std::string(Cat::node(id, it->get<std::string>()).title);
}

// The corn story ticks whether or not the side stories are wired; their own tick takes down a
// fishing marker that has served its purpose.
void IslandStory::tick() {
    corn.tick();
    if (sides) sides->tick();
}

}  // namespace game
