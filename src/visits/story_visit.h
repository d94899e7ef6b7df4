#pragma once
// `lingzhou --demo sail -- --story-visit`: a new voyage played through the diary's first
// chapters as a player would press them: the first letter, Old Corn at the berth, a kept fish
// sold at the fog harbour's shop, each chapter accepted and written, ending on the third
// chapter's letter. Each step prints the story's state and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double STORY_VISIT_SECONDS = 19.5;
VisitSteps story_visit(VoyageWorld* world);

}  // namespace game
