#include "fishing/fish_health_hud.h"

namespace game {

FishHealthHud::FishHealthHud() { set_visible(false); }
void FishHealthHud::update_state(const FishingSession&, double) {}
void FishHealthHud::reset() {}

}  // namespace game
