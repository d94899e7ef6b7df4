#pragma once
// `lingzhou --demo sail -- --side-story-visit`: a new voyage seeded beside Lin's dock and
// played through her side story as a player would press it: the summary, the full dialogue
// with its sketch, branch A, her fish order delivered with a shiny fish (two presses), the
// farewell, the replayed history, and her keepsake table at the shop, near and from far off.
// Each step prints the story's state and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double SIDE_STORY_VISIT_SECONDS = 24.5;
VisitSteps side_story_visit(VoyageWorld* world);

}  // namespace game
