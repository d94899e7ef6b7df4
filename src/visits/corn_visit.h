#pragma once
// `lingzhou --demo sail -- --corn-visit`: Old Corn's story and the dinner played as a player
// would press them: Old Corn at the berth, his notebook, his first order taken, a silver fish
// kept at its water and delivered; then, with the diary moved on to its last chapter, the
// dinner from the invitations through the three fish and the table to the claim. Each step
// prints the story's state and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double CORN_VISIT_SECONDS = 23.5;
VisitSteps corn_visit(VoyageWorld* world);

}  // namespace game
