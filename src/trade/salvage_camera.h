#pragma once
// Places the world camera so that the boat and a chest fill the part of the screen that the
// lock or the loot panel leaves free.
#include <vector>

#include <glm/vec3.hpp>

namespace eng {
class Camera3D;
class Node3D;
}  // namespace eng

namespace game {

class World;

namespace SalvageCamera {

// The free part of the screen in normalised heights (+1 top, −1 bottom) and the horizontal
// limit in normalised widths, for a panel whose top edge is `panel_top_px` (≤ 0: none).
struct SafeArea {
    float top = 1.0f, bottom = -1.0f, limit = 1.0f;
};
SafeArea safe_area(float width, float height, float panel_top_px);

// Puts `camera` so that every point shows inside the safe area, looking back along `view`
// (a unit vector from the centre towards the camera).
void place(eng::Camera3D& camera, const std::vector<glm::vec3>& points, const glm::vec3& view,
           const SafeArea& area, float width, float height);

// The boat's visual with the chest (or alone when the chest is null or part of the boat).
void frame(World& world, eng::Node3D* chest, float panel_top_px);

}  // namespace SalvageCamera

}  // namespace game
