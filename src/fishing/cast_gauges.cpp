#include "fishing/cast_gauges.h"

namespace game {

BiteCue::BiteCue() { set_visible(false); }
void BiteCue::update_state(const FishingSession&, double) {}
CastDepthHud::CastDepthHud() = default;
CastDistanceHud::CastDistanceHud() = default;

}  // namespace game
