#pragma once
// `lingzhou --demo sail -- --photo-visit [--capture DIR]`: the diary after the home dinner
// with three residents at the table; the page's "一起合照" opens the live stage, a pose is
// chosen and the shutter pressed; the kept photo is read back through the save's own JSON
// and validator and shown on the page and enlarged. Then one photo of each of the 11 settings
// is staged and, with DIR, written as photo_<setting>.png. Last, Lin's finished story: her
// conversation's "一起合照" opens the diary on her page and then the stage. Each step prints
// what it saw.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;

inline constexpr double PHOTO_VISIT_SECONDS = 35.0;
VisitSteps photo_visit(VoyageWorld* world, const std::string& dir);

}  // namespace game
