#pragma once
// `lingzhou --demo sail -- --corn-boat-visit`: a trip with Old Corn aboard his own boat. The
// player's boat sails from the home berth north across the world's seam, round the orange
// street island and stops in Lin's order water; Corn's boat follows, wraps, rounds the island
// and berths beside the player. Each step prints both boats and is followed by a picture.
#include <functional>
#include <utility>
#include <vector>

namespace game {

class VoyageWorld;

inline constexpr double CORN_BOAT_VISIT_SECONDS = 122.0;
std::vector<std::pair<double, std::function<void()>>> corn_boat_visit(VoyageWorld* world);

}  // namespace game
