#pragma once
// The opening film's own sets and props: the city flat with its desk, chair and laptop, the
// letter and its envelope, the suitcase, the early ferry and the key. The film poses their
// named nodes; the actors are the figures "traveler" and "elder".
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node3d.h"

namespace game::opening_models {

// The city desk's top, and how far above its origin the letter's paper lies: a letter placed
// lower than DESK_TOP − PAPER_LIFT sinks into the desk and its close-up shows bare wood.
constexpr float DESK_TOP = 1.02f;
constexpr float PAPER_LIFT = 0.078f;

// The ids under assets/models/opening/ built here (the gull is the sea gull's model).
const std::vector<std::string>& ids();
// The model of that id, or null for an id not built here.
std::unique_ptr<eng::Node3D> build(const std::string& id);

}  // namespace game::opening_models
