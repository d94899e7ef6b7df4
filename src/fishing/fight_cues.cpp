#include "fishing/fight_cues.h"

namespace game {

FightCues::FightCues() { set_visible(false); }
void FightCues::update_state(const FishingSession&) {}
eng::Rect2 FightCues::guidance_rect() const { return {}; }

}  // namespace game
