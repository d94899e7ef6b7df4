#pragma once
// "--handbook" of the sail demo: two species caught, the handbook opened from the HUD button,
// an advice card opened from a cell and its water set as the trip's goal (the chart opens with
// the marker), a fish put into the tank, then the rod gallery, a rod's page and the history.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

VisitSteps handbook_tour(VoyageWorld* world);
inline constexpr double HANDBOOK_TOUR_SECONDS = 12.0;

}  // namespace game
