#pragma once
// Rod 5's sounds and lights: a voice for its inspections and its cast, a second voice for the
// seal guard, a ring of 30 seal motes and three arcs round the seal stamp, a short trail of
// light behind the tip in the cast and the glow of the rod's energy materials. The rig owns
// one; the henglan runtime ticks and cancels it, the rig's inspections start it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/multimesh_instance3d.h"
#include "rig/rod_effect_voice.h"

namespace game {

class CastingRig;

class HenglanRodEffect : public RodEffectNode {
  public:
    static constexpr std::array<const char*, 3> REGULAR = {
        "assets/audio/henglan/inspect_emblem.wav", "assets/audio/henglan/inspect_reel.wav",
        "assets/audio/henglan/inspect_support.wav"};
    static constexpr const char* INSPECT = "assets/audio/henglan/inspect_full_stereo.wav";
    static constexpr const char* SWING = "assets/audio/henglan/swing_full_stereo.wav";
    static constexpr const char* GUARD = "assets/audio/henglan/guard.wav";
    static constexpr double BASE_DB = 3.0;
    static constexpr int MOTES = 30;
    static constexpr int TRAIL = 14;
    static constexpr std::array<float, 3> ARC_RADII = {0.155f, 0.177f, 0.199f};

    HenglanRodEffect();
    ~HenglanRodEffect() override;

    void start_inspection(bool special, int variant = 0);
    void start_cast();
    void play_guard();
    void tick(const CastingRig& rig, float time, float delta);
    void cancel();

    // "", "regular", "inspect" or "cast".
    const std::string& mode() const { return mode_; }
    float pulse = 0.0f;
    // The special flash of this tick (0 outside the seal inspection).
    float flash = 0.0f;

    eng::MultiMeshInstance3D* motes = nullptr;
    eng::MultiMeshInstance3D* trail = nullptr;
    std::array<eng::MeshInstance3D*, 3> arcs{};
    eng::AudioPlayer* voice = nullptr;
    eng::AudioPlayer* guard_voice = nullptr;
    // The sound the voice last started ("" when stopped by a cancel).
    std::string voice_sound;
    size_t trail_length() const { return trail_count_; }
    const std::vector<std::shared_ptr<eng::StandardMaterial>>& energy_materials() const {
        return energy_;
    }

  protected:
    void apply_levels() override;
    void enter_tree() override;

  private:
    void bind(const CastingRig& rig);
    void play_on_voice(const std::string& path);
    void load_sounds();

    std::string mode_;
    const eng::Node3D* bound_rod_ = nullptr;
    std::array<eng::Node3D*, 4> mechanism_{};
    std::array<eng::Transform3D, 4> mechanism_homes_{};
    std::vector<std::shared_ptr<eng::StandardMaterial>> energy_;
    std::array<glm::vec3, TRAIL> trail_points_{};
    size_t trail_count_ = 0;
    bool sounds_loaded_ = false;
    std::array<std::shared_ptr<eng::AudioStream>, 3> regular_{};
    std::shared_ptr<eng::AudioStream> inspect_, swing_, guard_;
};

}  // namespace game
