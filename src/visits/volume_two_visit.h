#pragma once
// `lingzhou --demo sail -- --volume-visit`: a voyage past the eighth chapter played through
// Lin's order as a player would press it: the volume's topic at Lin, her three lines, the
// terms, the order taken and marked, two anthias aboard, the quote and the delivery with its
// receipt. Each step prints the order and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

#include "visits/visit_step.h"

namespace game {

class VoyageWorld;
class VolumeTwo;

inline constexpr double VOLUME_VISIT_SECONDS = 14.5;
VisitSteps volume_two_visit(VoyageWorld* world);

// `lingzhou --demo sail -- --trip-visit`: past the eighth chapter, Lin's order taken and one
// fish quoted and delivered; Old Corn invited at the home berth and his trip started and
// closed at once; then a solo trip out to the order water, one cast that counts, the way home
// with the return button, the end at the berth with the completion notice, the receipt and
// the six diary pages. The boat is placed rather than driven, and the cast is the fishing
// view's wait phase with the float in the order water. Each step prints the trip and is
// followed by a picture.
inline constexpr double TRIP_VISIT_SECONDS = 33.5;
VisitSteps trip_visit(VoyageWorld* world);

// The visits' way to a chapter page of the volume: opens the diary if it is closed and turns to
// the page at once, without the page-turn animation.
void show_volume_page(VolumeTwo* v, int index);

}  // namespace game
