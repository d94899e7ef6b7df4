#pragma once
// The frontier rod's sounds and lights: a voice for inspection 1, the special inspection and
// the cast's whoosh, a seal ring that flashes at the reel, and a pulse the rig turns into the
// rod's glow.
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/scene/mesh_instance3d.h"
#include "rig/rod_effect_voice.h"

namespace game {

class CastingRig;

class FrontierRodEffect : public RodEffectNode {
  public:
    static constexpr const char* INSPECT = "assets/audio/frontier/inspect_special.wav";
    static constexpr const char* FULL = "assets/audio/frontier/frontier_full_sync.wav";
    static constexpr const char* SWING = "assets/audio/frontier/swing_whoosh_only.wav";
    static constexpr double BASE_DB = -5.0;
    static constexpr float SPECIAL_SWING_START = 2.875f;

    FrontierRodEffect();
    ~FrontierRodEffect() override;

    void start_inspection(bool special, int regular_variant = 1);
    void start_cast();
    void tick(const CastingRig& rig, float time, bool special);
    void cancel();

    const std::string& mode() const { return mode_; }
    int variant() const { return variant_; }
    bool cast_sound_played() const { return cast_played_; }
    float pulse = 0.0f;

    eng::MeshInstance3D* ring = nullptr;
    std::shared_ptr<eng::StandardMaterial> ring_material;
    eng::AudioPlayer* voice = nullptr;
    // The sound the voice last started ("" after a cancel).
    std::string voice_sound;

  protected:
    void enter_tree() override;
    void apply_levels() override;

  private:
    void play(const std::string& path);
    std::string mode_;
    int variant_ = 0;
    bool cast_played_ = false;
    bool loaded_ = false;
    std::shared_ptr<eng::AudioStream> inspect_, full_, swing_;
};

}  // namespace game
