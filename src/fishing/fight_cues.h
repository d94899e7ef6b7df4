#pragma once
// The fight's coaching overlay: the side ring and arrow, the follow flash, the danger glow at
// the screen edges, floating stamina numbers and, in the lesson, key captions.
#include "engine/core/signal.h"
#include "engine/ui/control.h"

namespace game {

class FishingSession;

class FightCues : public eng::Control {
  public:
    FightCues();
    void update_state(const FishingSession& session);
    eng::Rect2 guidance_rect() const;
    eng::Signal<> follow_confirmed;
    bool tutorial = false;
    double focus_weight = 0.0;
};

}  // namespace game
