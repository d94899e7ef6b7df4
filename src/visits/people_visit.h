#pragma once
// `lingzhou --demo sail -- --people-visit`: the diary's people section as a player reaches it
// from the "故人" bookmark, first on a new voyage (Old Corn's welcome, the fog harbour's
// net-mender), then on a voyage where Lin's story is under way with her fish order open and
// Copper's story is finished: Lin's order, her read record, Copper's memory, the folded
// directory and the fish search. Each step prints the page and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double PEOPLE_VISIT_SECONDS = 14.5;
VisitSteps people_visit(VoyageWorld* world);

}  // namespace game
