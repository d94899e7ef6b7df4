/*
 * Plays the rod's sounds and drives a ring and a glow value from the clock the rig passes in.
 * start_inspection or start_cast picks the mode, tick then works out pulse and ring from time
 * alone, and cancel returns to silence. Both starts cancel first, so a new action cuts off the one
 * before. The sounds share one voice, so a new sound replaces the last.
 */
#include "rig/frontier_rod_effect.h"

#include <cmath>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/render/primitives.h"
#include "engine/scene/math3d.h"
#include "rig/casting_rig.h"

namespace game {

namespace {
}  // namespace

FrontierRodEffect::FrontierRodEffect() : RodEffectNode("FrontierEffect") {
    ring_material = std::make_shared<eng::StandardMaterial>();
    ring_material->name = "frontier seal ring";
    ring_material->unshaded = true;
    ring_material->transparency = eng::Transparency::ALPHA;
    // Alpha starts at 0; tick sets it while the ring is shown.
    ring_material->albedo = glm::vec4(0.35f, 0.85f, 0.84f, 0.0f);
    ring_material->emission = glm::vec3(0x51 / 255.0f, 0xae / 255.0f, 0xab / 255.0f);
    ring_material->emission_energy = 0.3f;
    ring = add_child<eng::MeshInstance3D>("SealRing");
    ring->set_mesh(eng::primitives::make_mesh(eng::primitives::torus(0.123f, 0.126f, 32, 6), ring_material));
    ring->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    ring->set_layers(2);
    ring->hide();
    voice = add_child<eng::AudioPlayer>("Voice");
}

FrontierRodEffect::~FrontierRodEffect() = default;

void FrontierRodEffect::enter_tree() { RodEffectNode::enter_tree(); }

void FrontierRodEffect::apply_levels() {
    voice->set_volume_db(float(level_db(BASE_DB, sfx_volume())));
}

void FrontierRodEffect::play(const std::string& path) {
    voice_sound = path;
    // Loaded when first heard, as the rod is rarely the one carried.
    if (!loaded_) {
        // Set before loading, so a sound that failed to load is not tried again and play returns
        // without starting it. voice_sound still names it.
        loaded_ = true;
        inspect_ = load_sound(INSPECT);
        full_ = load_sound(FULL);
        swing_ = load_sound(SWING);
    }
    // Any path other than INSPECT or FULL selects the swing.
    auto s = path == INSPECT ? inspect_ : path == FULL ? full_ : swing_;
    if (!s) return;
    voice->set_stream(s);
    voice->play();
}

void FrontierRodEffect::start_inspection(bool special, int regular_variant) {
    cancel();
    mode_ = "inspect";
    // Special inspections become variant 3. Regular variants other than 1 and 3 start no sound and
    // show no ring.
    variant_ = special ? 3 : regular_variant;
    if (variant_ == 1) play(INSPECT);
    else if (variant_ == 3) play(FULL);
}

void FrontierRodEffect::start_cast() {
    cancel();
    mode_ = "cast";
    cast_played_ = false;
}

void FrontierRodEffect::cancel() {
    mode_.clear();
    pulse = 0.0f;
    voice->stop();
    voice_sound.clear();
    ring->hide();
}

void FrontierRodEffect::tick(const CastingRig& rig, float time, bool special) {
    const bool cast = mode_ == "cast";
    // The flag makes the whoosh sound once per cast, on the first tick at or after 0.04 s, however
    // the frames fall.
    if (cast && !cast_played_ && time >= 0.04f) {
        cast_played_ = true;
        play(SWING);
    }
    const float swing_time = cast ? time : time - SPECIAL_SWING_START;
    // The pulse rises over 0.15 s, holds until 0.3 s and is gone by 0.75 s. In the special
    // inspection the same curve starts at 2.875 s, so it is full from 3.025 s to 3.175 s and ends
    // at 3.625 s.
    pulse = (cast || special) ? eng::smoothstep(0.0f, 0.15f, swing_time) * (1.0f - eng::smoothstep(0.3f, 0.75f, swing_time)) : 0.0f;
    const bool ring_on = mode_ == "inspect" && (variant_ == 1 || variant_ == 3) && time >= 1.58f && time < 2.05f;
    if (ring_on && rig.rotor) {
        // Half a sine over the 0.47 s window, from 0 at 1.58 s to a peak of 0.42 at 1.815 s and
        // back. The divisor must equal the window's length or the ring would vanish abruptly.
        ring_material->albedo.a = 0.42f * std::sin(eng::PI * (time - 1.58f) / 0.47f);
        // Read from right to left: the ring is moved 0.13 along its own z, then turned a quarter
        // about x, so the offset ends up along the rotor's y axis.
        const eng::Transform3D at = rig.rotor->global_transform() *
                                    eng::Transform3D(eng::rotation_x(eng::PI * 0.5f), glm::vec3(0.0f)) *
                                    eng::Transform3D::translated({0.0f, 0.0f, 0.13f});
        ring->set_global_transform(at);
        ring->show();
    } else {
        ring->hide();
    }
}

}  // namespace game
