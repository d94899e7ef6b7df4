#pragma once
// `lingzhou --demo sail -- --guides-visit`: a new voyage as a first-time player meets the
// guidance: the gold target toward Old Corn (on screen, then as an arrow at the border), the
// interface guide's pages with their rings, the help card after a damaging collision, and a
// lesson page with its mechanic demo. Each step prints what shows and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double GUIDES_VISIT_SECONDS = 17.5;
VisitSteps guides_visit(VoyageWorld* world);

}  // namespace game
