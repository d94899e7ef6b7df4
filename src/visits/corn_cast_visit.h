#pragma once
// `lingzhou --demo sail -- --corn-cast-visit [--capture DIR]`: a trip with Old Corn at a
// fishing spot, his boat parked beside the player's: he sits aboard, his trial cast plays
// through, then once more skipped at 2 s, then the player fishes and he casts beside them.
// Each step prints what it saw and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double CORN_CAST_VISIT_SECONDS = 55.0;
VisitSteps corn_cast_visit(VoyageWorld* world);

}  // namespace game
