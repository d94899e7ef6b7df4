#pragma once
// `lingzhou --demo sail -- --fishing-markers-visit [--capture DIR]`: an accepted fish commission
// whose water the boat fishes beside: the fishing view rings the water with its cursor and label,
// then the angler looks away and the cursor waits at the border; back under sail with the fish
// aboard and a waypoint of the player's own elsewhere, task guidance's objective (the return to
// the issuer) is drawn on the sea beside it, then at the border, then on arrival. Each step prints what the
// overlays show and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double FISHING_MARKERS_VISIT_SECONDS = 16.5;
VisitSteps fishing_markers_visit(VoyageWorld* world);

}  // namespace game
