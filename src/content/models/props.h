#pragma once
// Props: the island trade post, the treasure cache, the merchant cutter and the sea gull.
#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/node3d.h"

namespace game::prop_models {

// Platform top at the origin (4.4 x 5.6), building 3.1 x 2.4 x 2.3 at the back (-z), front +z,
// "ResidentStand" at (0.65, 0.09, 2.45), brass details in "TradeDetails_Tarnished brass".
std::unique_ptr<eng::Node3D> build_trade_post();
// A sea chest standing on its base; "LidPivot" on the back top edge, lid reaching toward +z,
// opened by turning the pivot toward -1.35 rad about x. The lift point is (0, 0.95, 0).
std::unique_ptr<eng::Node3D> build_treasure_cache();
// The travelling merchant's cutter: bow at -z, hull from y -0.9 to 2.2 on the outline below,
// a mast about 7 m tall; every material is its own copy so the cutter can fade alone.
std::unique_ptr<eng::Node3D> build_merchant_cutter();
const std::vector<glm::vec2>& cutter_outline();
// A gull about 0.4 m long with a 1 m span, nose +z, wings hinged at "WingL"/"WingR".
std::unique_ptr<eng::Node3D> build_sea_gull();

}  // namespace game::prop_models
