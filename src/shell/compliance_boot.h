#pragma once
// The boot scene between the launch film and the world: on a desktop it goes straight on to
// the world scene (no consent dialog or login exists there).
#include "engine/core/node.h"

namespace game {

class ComplianceBoot : public eng::Node {
  public:
    ComplianceBoot();
    void ready() override;
};

}  // namespace game
