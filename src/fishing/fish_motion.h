#pragma once
// Animates one loaded fish model: measures it, marks its mouth, swaps its materials for the
// fish shaders and drives the body's travelling bend, the water cut and the rarity glow.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/scene/math3d.h"

namespace eng {
class AssetLibrary;
class Node3D;
class ShaderMaterial;
}  // namespace eng

namespace game {

class FishAura;

class FishMotion {
  public:
    static constexpr const char* STRUGGLE_SHADER = "fish_struggle.glsl";
    static constexpr const char* SILHOUETTE_SHADER = "fish_silhouette.glsl";
    // Metadata on a model root: the asset path it was loaded from (a string).
    static constexpr const char* MODEL_PATH_META = "model_path";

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

    FishMotion() = default;
    FishMotion(const FishMotion&) = delete;
    FishMotion& operator=(const FishMotion&) = delete;
    // The glow it drives stops reading it (and goes when its model does).
    ~FishMotion();

    void setup(eng::Node3D* model, bool shiny = false, bool mask_only = false);
    void set_quality(const std::string& rarity, bool shiny);
    void animate(double time, double intensity);
    void set_water_clip(bool enabled, double height = 0.0);

    // The glow's strength for a rarity (0: none) and the struggle's swell at a time.
    static double quality_energy_for(const std::string& rarity, bool shiny);
    static double burst(double time);
    // The mouth's sideways sway (fish z) for a mouth `along` of the body behind the nose.
    static double sway(double time, double along, double intensity, double length);
    // A stable 0..0.99 colour offset for a model path.
    static double color_phase(const std::string& path);

  private:
    std::vector<std::shared_ptr<eng::ShaderMaterial>> owned_;
    eng::WeakRef<eng::Node3D> mouth_ref_;
    eng::WeakRef<eng::Node3D> root_ref_;
    eng::WeakRef<FishAura> aura_ref_;
};

// A fish model by asset path: the library's cached model, or, when the file is missing or
// cannot be read (or there is no library), a plain built-in fish (with a warning in the log).
// Never null. A model that came from the library carries its path in MODEL_PATH_META.
std::unique_ptr<eng::Node3D> load_fish_model(eng::AssetLibrary* library, const std::string& path,
                                             bool* fallback = nullptr);
// The built-in stand-in fish: body, tail under "TailPivot", eye, "Mouth0" and a
// "MouthAttachment" marker, nose toward +x, 1 m long.
std::unique_ptr<eng::Node3D> build_fallback_fish(bool shiny = false);

}  // namespace game
