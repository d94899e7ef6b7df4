#pragma once
// Animates one loaded fish model: measures it, marks its mouth, swaps its materials for the
// fish shaders and drives the body's travelling bend, the water cut and the rarity glow.
#include <string>
#include <vector>

#include "engine/scene/math3d.h"

namespace eng {
class Node3D;
class ShaderMaterial;
}  // namespace eng

namespace game {

class FishAura;

class FishMotion {
  public:
    eng::Node3D* root = nullptr;
    std::vector<eng::ShaderMaterial*> materials;
    eng::Aabb body_bounds;
    double nose = 1.0;
    double length = 2.0;
    eng::Node3D* mouth = nullptr;
    glm::vec3 mouth_rest{0.0f};
    double motion_time = 0.0;
    double motion_intensity = 0.0;
    bool water_clip = false;
    double water_height = 0.0;
    FishAura* aura = nullptr;
    double quality_energy = 0.0;

    void setup(eng::Node3D* model, bool shiny = false, bool mask_only = false);
    void set_quality(const std::string& rarity, bool shiny);
    void animate(double time, double intensity);
    void set_water_clip(bool enabled, double height = 0.0);
};

}  // namespace game
