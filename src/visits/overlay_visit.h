#pragma once
// `lingzhou --demo sail -- --overlay-visit`: the states a new player meets, one after another,
// for a look at what floats over the world: the berth, the way to Old Corn, his lesson page, the
// live lesson at the rig and in the fight, the catch card, the shop during the lesson, the task
// hub and night under way. Each state prints what the overlay placement put where (and what
// waits) and is followed by a picture once it has settled.
#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double OVERLAY_VISIT_SECONDS = 29.0;
VisitSteps overlay_visit(VoyageWorld* world);

}  // namespace game
