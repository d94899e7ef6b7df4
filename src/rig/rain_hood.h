#pragma once
// The raised rain hood: a shell fitted round the angler's face, raised while it rains.
#include <string>
#include <vector>

#include "engine/scene/mesh_instance3d.h"

namespace game {

class FishingRig;

class RainHood : public eng::Node3D {
  public:
    RainHood() : eng::Node3D("RaisedRainHood") {}

    void setup(FishingRig* owner_rig);
    // Moves the hood toward raised (rain) or lowered at 1.6 a second.
    void set_rain(bool rain, float delta);
    void process(double dt) override;

    FishingRig* rig = nullptr;
    eng::MeshInstance3D* shell = nullptr;
    eng::Node3D* folded = nullptr;
    float amount = 0.0f;
    std::vector<eng::Node3D*> hair;
    glm::vec3 center{0.0f};
    glm::vec3 extent{0.12f, 0.16f, 0.12f};
};

}  // namespace game
