#pragma once
// The hammer of a hull repair: it works on the hull's side just aft of the bow, 2.4 blows a
// second, while the camera swings round to watch; it also sets how long the repair takes.
#include <string>

#include <glm/vec3.hpp>

#include "engine/scene/math3d.h"

namespace eng {
class Node3D;
}

namespace game {

class World;

class RepairShow {
  public:
    static constexpr double SCRAP_SECONDS = 5.0;
    static constexpr double SHOP_SECONDS = 6.5;
    static constexpr double WORK_START = 0.65;
    static constexpr double WORK_TAIL = 0.45;
    static constexpr double BLOWS_PER_SECOND = 2.4;

    World* world = nullptr;
    eng::Node3D* tool = nullptr;
    bool from_shop = false;
    eng::Transform3D camera_start;
    bool saved_rig_visible = true;

    // Starts the show and answers the repair's length in seconds.
    double begin(World& host, const std::string& shop, eng::Node3D* hammer);
    // Poses the hammer and the camera `time` seconds into a repair of `total`; true while the
    // hammer works (when the blows sound).
    bool tick(double time, double total);
    void finish();

    static bool working(double time, double total) { return time >= WORK_START && time < total - WORK_TAIL; }
    // 0 at rest on the hull, up to 1 at the top of a blow.
    static double lift(double time);
    // How far the camera stands off a boat of this length.
    static double reach(double bow, double stern);

  private:
    eng::Node3D* angler() const;
};

}  // namespace game
