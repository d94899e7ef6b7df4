// The diary's photo corner on the story's page, and its overlay.
#include "story/island_story.h"
#include "story/story_book.h"
#include "voyage/voyage_world.h"
#include "volume_two/diary_photo_ui.h"

namespace game {

void VoyageWorld::build_diary_photos() {
    if (has<DiaryPhotoUi>()) return;
    IslandStory* story = component<IslandStory>();
    if (!story || !story->panel) return;
    auto* photos = story->panel->add_child<DiaryPhotoUi>();
    components.add(*photos);
    photos->setup(*story->panel);
}

}  // namespace game
