#pragma once
// Five gulls crossing the view of the sleep camera in a staggered line while the player rests by
// day; they fade in at dawn and out at dusk and when the rest ends.
#include <array>
#include <vector>

#include "engine/scene/node3d.h"

namespace eng {
class MeshInstance3D;
}

namespace game {

class RestActivity;

class RestFlock : public eng::Node3D {
  public:
    static constexpr const char* MODEL = "assets/models/sea_gull.glb";
    static constexpr int COUNT = 5;
    static constexpr double FADE_RATE = 0.7;

    struct Bird {
        eng::Node3D* node = nullptr;
        eng::Node3D* left = nullptr;
        eng::Node3D* right = nullptr;
        std::vector<eng::MeshInstance3D*> parts;
    };

    RestFlock();

    RestActivity* activity = nullptr;
    std::array<Bird, COUNT> birds{};
    double clock = 0.0;
    double opacity = 0.0;

    // How much of the day's light there is for gulls at this hour (0 at night, 1 by day).
    static double daylight(double hour);

    void process(double dt) override;

  private:
    void build();
    bool built_ = false;
};

}  // namespace game
