#pragma once
// The fight's stamina panel: the hooked fish's stamina with a delayed trail and one line of
// advice chosen by priority; the full advice list inside the live lesson.
#include "engine/ui/control.h"

namespace eng {
class ProgressBar;
}

namespace game {

class FishingSession;

class FishHealthHud : public eng::Control {
  public:
    FishHealthHud();
    void update_state(const FishingSession& session, double delta);
    void reset();
    bool tutorial = false;
    eng::ProgressBar* health = nullptr;
};

}  // namespace game
