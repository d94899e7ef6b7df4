#pragma once
// Three small self-drawn widgets of the fishing HUD: the bite alert with its countdown ring,
// the depth readout with its − and + buttons, and the line-distance gauge.
#include "engine/ui/control.h"

namespace game {

class FishingSession;
class FishingStudio;

class BiteCue : public eng::Control {
  public:
    BiteCue();
    void update_state(const FishingSession& session, double delta);
};

class CastDepthHud : public eng::Control {
  public:
    CastDepthHud();
    FishingSession* session = nullptr;
};

class CastDistanceHud : public eng::Control {
  public:
    CastDistanceHud();
    FishingStudio* studio = nullptr;
};

}  // namespace game
