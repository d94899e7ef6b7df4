#pragma once
// `lingzhou --demo sail -- --corn-trip-visit`: past the eighth chapter with Lin's order taken,
// Old Corn invited at the home berth and the trip started with him; the player sails across
// the world's seam and round an island into the order water while his boat follows, fishes
// there while he berths, parks and casts beside them, watches his trial cast through once and
// skips it once at 4 s, saves, sails on and loads the save, asks to go home and sails back
// with him following, then says goodbye at the berth. Each step prints both boats.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double CORN_TRIP_VISIT_SECONDS = 272.0;
VisitSteps corn_trip_visit(VoyageWorld* world);

}  // namespace game
