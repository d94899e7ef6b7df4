#pragma once
// The first-person angler's models: the cast kit (body, simple hands, legs, a reference rod),
// the detailed arms with their finger shapes, the seven rods and the three baits, plus the
// rod gallery pictures rendered from the rod models.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node3d.h"

namespace eng {
class AssetLibrary;
struct Image;
}

namespace game::rig_models {

std::unique_ptr<eng::Node3D> build_cast_kit();
std::unique_ptr<eng::Node3D> build_fisher_arms();
// By rod id (driftwood … christmas); null for an unknown id.
std::unique_ptr<eng::Node3D> build_rod(const std::string& id);
// The dragon rod's spirit head, flown by its cast and special inspection.
inline constexpr const char* DRAGON_SPIRIT_PATH = "assets/models/rods/dragon_spirit.glb";
std::unique_ptr<eng::Node3D> build_dragon_spirit();
// The Christmas rod's flying sleigh, x forward, its deer's legs named "Deer*Leg*".
inline constexpr const char* SANTA_SLEIGH_PATH = "assets/models/rods/santa_sleigh.glb";
std::unique_ptr<eng::Node3D> build_santa_sleigh();
// By bait id (bait_basic, bait_mid, bait_high); null for an unknown id.
std::unique_ptr<eng::Node3D> build_bait(const std::string& id);

// Paths of every model registered here.
const std::vector<std::string>& rig_model_paths();
// "assets/ui/rod_gallery/<id>.png" for each rod id, in level order.
const std::vector<std::string>& rod_gallery_paths();

// The rod model of that path drawn by the engine into a 320 × 200 picture on a soft
// backdrop; empty without a current GL context.
eng::Image render_rod_picture(eng::AssetLibrary& library, const std::string& model_path);

void register_rig_assets(eng::AssetLibrary& library);

}  // namespace game::rig_models
