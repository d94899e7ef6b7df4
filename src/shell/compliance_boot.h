#pragma once
// The boot scene between the launch film and the world: where the store requires its gate, the
// gate takes over and loads the world once play is allowed; elsewhere it goes straight on.
#include "engine/core/node.h"

namespace game {

class ComplianceBoot : public eng::Node {
  public:
    ComplianceBoot();
    void ready() override;
};

}  // namespace game
