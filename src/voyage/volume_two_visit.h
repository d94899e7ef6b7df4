#pragma once
// `lingzhou --demo sail -- --volume-visit`: a voyage past the eighth chapter played through
// Lin's order as a player would press it: the volume's topic at Lin, her three lines, the
// terms, the order taken and marked, two anthias aboard, the quote and the delivery with its
// receipt. Each step prints the order and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

namespace game {

class VoyageWorld;

inline constexpr double VOLUME_VISIT_SECONDS = 14.5;
std::vector<std::pair<double, std::function<void()>>> volume_two_visit(VoyageWorld* world);

}  // namespace game
