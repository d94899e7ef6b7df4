#pragma once
// Holds the Environment of the world it is in (the first one found wins).
#include <memory>

#include "engine/core/node.h"
#include "engine/render/environment.h"

namespace eng {

class WorldEnvironment : public Node {
  public:
    explicit WorldEnvironment(std::string name = "WorldEnvironment") : Node(std::move(name)) {}
    std::shared_ptr<Environment> environment = std::make_shared<Environment>();
};

}  // namespace eng
