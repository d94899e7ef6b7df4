#pragma once
// The home island as it stands in the world: its scenery (solid throughout), the home dock
// with the stand where Old Corn waits, the "家" sign and the dock lamp.
#include <string>

#include "engine/scene/node3d.h"

namespace game {

class HomeIsland : public eng::Node3D {
  public:
    static constexpr const char* SCENERY = "assets/models/opening/home_coastal_life.glb";
    static constexpr const char* SIGN_TEXT = "家";

    HomeIsland() : eng::Node3D("HomeIsland") {}

    // The home dock marker "HomeDock" with its "ResidentStand".
    eng::Node3D* dock = nullptr;
    // Bodies made for the scenery's meshes (0 outside a physics space).
    int bodies = 0;

    // Stands at the island's origin, loads the scenery and adds the dock, sign and lamp.
    void setup();
};

}  // namespace game
