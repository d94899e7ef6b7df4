#pragma once
// The scale and deck heights every boat model shares, and the cabin remodel that opens a
// model's closed wheelhouse into a walk-through shell so the angler can reach the bow.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/material.h"

namespace eng {
class MeshInstance3D;
class Node3D;
}  // namespace eng

namespace game::boat_cabin {

inline constexpr glm::vec3 MODEL_SCALE{1.65f, 1.5f, 1.65f};
inline constexpr float DECK_HEIGHT = 0.65f * 1.5f;
inline constexpr float EYE_HEIGHT = DECK_HEIGHT + 1.27f;
inline constexpr float OPENING_HALF = 0.46f;
inline constexpr float OPENING_TOP = 1.99f;
inline constexpr float WALL = 0.055f;
// How far the swept pilothouse's side walls drop toward the stern.
inline constexpr float SWEEP_DROP = 0.42f;

// Opens up the cabin of a boat model; running it again changes nothing.
void remodel(eng::Node3D& model);
// A box part named `label` of `size` centred at `point` under `parent`.
eng::MeshInstance3D* panel(eng::Node3D& parent, const std::string& label, const glm::vec3& size,
                           const glm::vec3& point, eng::MaterialRef material);

}  // namespace game::boat_cabin
