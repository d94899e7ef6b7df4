/*
 * Plays the rod's sounds and draws its lights from the rig's state and a phase or inspection time.
 * A start call cancels what was running, sets the mode and plays a sound; tick then derives the
 * pulse, motes, arcs, trail and glow from that mode, the guard and the seal count. The guard and
 * the seals light the rod even when the mode is empty. Binding to the rig's rod happens inside
 * tick, so the seal parts and energy materials are unknown before the first one.
 */
#include "rig/henglan_rod_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/render/primitives.h"
#include "engine/scene/math3d.h"
#include "rig/casting_rig.h"
#include "rig/henglan_motion.h"

namespace game {

namespace {

constexpr float PI = eng::PI;
// The order matters: entry i takes its rest from the baked transform SEAL_LIFT + i, and entry 0 is
// the part the motes and arcs are centred on.
constexpr std::array<const char*, 4> MECHANISM = {"SealLift", "SealDoor_L", "SealDoor_R",
                                                  "Henglan_ReleaseLatch"};

glm::vec3 hex(unsigned v) {
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}

std::shared_ptr<eng::StandardMaterial> light_material(const char* name, const glm::vec3& c) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->name = name;
    m->unshaded = true;
    m->vertex_color = true;
    m->transparency = eng::Transparency::ALPHA;
    m->albedo = glm::vec4(c, 0.6f);
    m->emission = c;
    m->emission_energy = 0.75f;
    return m;
}

// The instance count is fixed here and the set starts hidden; tick writes every instance on each
// tick that shows it. The material is made per set, so the sets do not share colours.
eng::MultiMeshInstance3D* instance_set(eng::Node3D& parent, const char* name, eng::SurfaceArrays shape,
                                       const char* material, unsigned colour, int count) {
    auto* mm = parent.add_child<eng::MultiMeshInstance3D>(name);
    auto mat = light_material(material, hex(colour));
    mm->multimesh = std::make_shared<eng::MultiMesh>();
    mm->multimesh->use_colors = true;
    mm->multimesh->mesh = eng::primitives::make_mesh(std::move(shape), mat);
    mm->multimesh->set_instance_count(size_t(count));
    mm->material_override = mat;
    mm->cast_shadow = false;
    mm->set_layers(2);
    mm->hide();
    return mm;
}

void meshes_below(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (const auto& c : n->children()) meshes_below(c.get(), out);
}

}  // namespace

HenglanRodEffect::HenglanRodEffect() : RodEffectNode("HenglanEffect") {
    motes = instance_set(*this, "SealMotes", eng::primitives::sphere(0.008f, 0.0224f, 4, 1),
                         "henglan seal mote", 0xffcf76, MOTES);
    trail = instance_set(*this, "TipTrail", eng::primitives::sphere(0.009f, 0.018f, 4, 2),
                         "henglan tip trail", 0x8be9d5, TRAIL);
    auto arc_mat = light_material("henglan seal arc", hex(0x78dccc));
    for (size_t i = 0; i < arcs.size(); ++i) {
        auto* a = add_child<eng::MeshInstance3D>("SealArc" + std::to_string(i));
        a->set_mesh(eng::primitives::make_mesh(
            eng::primitives::torus(ARC_RADII[i], ARC_RADII[i] + 0.002f, 48, 4), arc_mat));
        a->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
        a->set_layers(2);
        a->hide();
        arcs[i] = a;
    }
    voice = add_child<eng::AudioPlayer>("Voice");
    guard_voice = add_child<eng::AudioPlayer>("GuardVoice");
}

HenglanRodEffect::~HenglanRodEffect() = default;

void HenglanRodEffect::enter_tree() { RodEffectNode::enter_tree(); }

// Loaded when the rod first sounds, not with every rig: most anglers never carry it, and its
// voices are megabytes of samples.
void HenglanRodEffect::load_sounds() {
    // The flag is set before the loads, so a sound that comes back null stays null and is not
    // tried again at every play.
    if (sounds_loaded_) return;
    sounds_loaded_ = true;
    for (size_t i = 0; i < REGULAR.size(); ++i) regular_[i] = load_sound(REGULAR[i]);
    inspect_ = load_sound(INSPECT);
    swing_ = load_sound(SWING);
    guard_ = load_sound(GUARD);
    if (guard_) guard_voice->set_stream(guard_);
}

void HenglanRodEffect::apply_levels() {
    const float db = float(level_db(BASE_DB, sfx_volume()));
    voice->set_volume_db(db);
    guard_voice->set_volume_db(db);
}

void HenglanRodEffect::play_on_voice(const std::string& path) {
    load_sounds();
    std::shared_ptr<eng::AudioStream> s;
    if (path == INSPECT) s = inspect_;
    else if (path == SWING) s = swing_;
    for (size_t i = 0; i < REGULAR.size(); ++i)
        if (path == REGULAR[i]) s = regular_[i];
    // Recorded before the null check, so the requested path is known even when there is no stream
    // to play.
    voice_sound = path;
    if (!s) return;
    voice->set_stream(s);
    voice->play();
}

void HenglanRodEffect::start_inspection(bool special, int variant) {
    // cancel clears the mode and the voice name, so it has to run before they are set; it also
    // drops the old trail and puts the seal parts back.
    cancel();
    mode_ = special ? "inspect" : "regular";
    play_on_voice(special ? INSPECT : REGULAR[size_t(std::clamp(variant, 0, 2))]);
}

void HenglanRodEffect::start_cast() {
    cancel();
    mode_ = "cast";
    play_on_voice(SWING);
}

void HenglanRodEffect::play_guard() {
    load_sounds();
    if (!guard_) return;
    // Stopping first makes a second guard in quick succession start the sound from its beginning.
    guard_voice->stop();
    guard_voice->play();
}

void HenglanRodEffect::cancel() {
    mode_.clear();
    pulse = 0.0f;
    flash = 0.0f;
    trail_count_ = 0;
    voice->stop();
    guard_voice->stop();
    voice_sound.clear();
    motes->hide();
    trail->hide();
    for (auto* a : arcs) a->hide();
    // The homes are filled in bind, which also finds the parts. Before that the pointers are null
    // and nothing is moved.
    if (mechanism_[0])
        for (size_t i = 0; i < mechanism_.size(); ++i)
            if (mechanism_[i]) mechanism_[i]->set_transform(mechanism_homes_[i]);
}

void HenglanRodEffect::bind(const CastingRig& rig) {
    // tick calls this every time; the node search and material copies run only when the rod
    // pointer changes.
    if (rig.rod == bound_rod_) return;
    bound_rod_ = rig.rod;
    // Cleared before the null check, so a rig without a rod leaves no pointers into the previous
    // one.
    mechanism_ = {};
    energy_.clear();
    if (!rig.rod) return;
    eng::Node3D* rod = rig.rod;
    for (size_t i = 0; i < MECHANISM.size(); ++i) mechanism_[i] = find_node3d(rod, MECHANISM[i]);
    // The rest of the seal is the swing's first frame.
    if (eng::AssetLibrary* lib = eng::AssetLibrary::of(&rig)) {
        BakedFrame rest = HenglanMotion::of(*lib).clip("swing", 0.0);
        // A missing clip gives an empty frame; each part then keeps the transform it has now as
        // its home, or identity if the part was not found.
        for (size_t i = 0; i < mechanism_.size(); ++i)
            mechanism_homes_[i] = rest.xforms.size() > henglan_poses::SEAL_LIFT + i
                                      ? rest.xforms[henglan_poses::SEAL_LIFT + i]
                                      : (mechanism_[i] ? mechanism_[i]->transform() : eng::Transform3D());
    }
    std::vector<eng::MeshInstance3D*> meshes;
    meshes_below(rod, meshes);
    for (auto* m : meshes) {
        if (!m->mesh()) continue;
        for (size_t s = 0; s < m->mesh()->surface_count(); ++s) {
            auto sm = std::dynamic_pointer_cast<eng::StandardMaterial>(m->active_material(s));
            // rfind with position 0 matches only at the start, so this is a prefix test on the
            // material name.
            if (!sm || sm->name.rfind("HenglanEnergy", 0) != 0) continue;
            // The copy is set as this mesh's override, so the glow written in tick does not reach
            // other users of the same material.
            auto copy = std::static_pointer_cast<eng::StandardMaterial>(sm->duplicate());
            // Energy multiplies the emission colour, and black would stay black at any energy, so
            // the albedo stands in for it.
            if (glm::length(copy->emission) <= 0.0f) copy->emission = glm::vec3(copy->albedo);
            m->set_surface_override_material(s, copy);
            energy_.push_back(copy);
        }
    }
}

void HenglanRodEffect::tick(const CastingRig& rig, float time, float delta) {
    bind(rig);
    const bool special = mode_ == "inspect" && rig.inspection == 3;
    // The flash rises from 2.375 to 2.65 s, holds at 1 and is gone by 3.9583 s. Variant 3 plays
    // its clip straight, so these are also clip times.
    const float e = special ? eng::smoothstep(2.375f, 2.65f, time) * (1.0f - eng::smoothstep(3.47f, 3.9583f, time)) : 0.0f;
    flash = e;
    const bool guarding = rig.henglan_guard > 0.0f;
    const float seals = rig.henglan_seals;
    if (special) pulse = e;
    else if (mode_ == "cast") pulse = eng::smoothstep(2.04f, 2.417f, time) * (1.0f - eng::smoothstep(2.625f, 3.3f, time));
    else pulse = 0.0f;
    // Guard and seals set a floor under the timed pulse: 30 seals give at least 0.3, a running
    // guard 0.8 whatever the seal count.
    pulse = std::max(pulse, guarding ? 0.8f : seals / 100.0f);

    eng::Node3D* stamp = mechanism_[0];
    // Orthonormalizing drops the scale of the part, so the ring and arc radii keep their size in
    // the world. Without the stamp the rod serves as centre, and without a rod this node.
    const eng::Transform3D sx = stamp ? stamp->global_transform().orthonormalized()
                                      : (rig.rod ? rig.rod->global_transform().orthonormalized()
                                                 : global_transform());
    // Seal motes.
    if (e > 0.001f || guarding || seals > 0.0f) {
        motes->show();
        const eng::Transform3D to_local = motes->global_transform().affine_inverse();
        const float radius = 0.105f + 0.055f * e;
        for (int i = 0; i < MOTES; ++i) {
            // Thirty motes stand 12 degrees apart, and the whole ring turns at 0.45 radians a
            // second.
            const float a = float(i) * 2.0f * PI / float(MOTES) + 0.45f * time;
            const glm::vec3 p = sx.xform(glm::vec3(std::cos(a) * radius, std::sin(a) * radius, 0.008f));
            float size;
            if (special) {
                // Motes light in groups of six, 0.112 s apart, with 0.009 s between neighbours.
                // Mote 0 starts at 2.375 s; mote 29 starts at 2.375 + 4 * 0.112 + 5 * 0.009 =
                // 2.868 s and is full at 2.988, before the fade begins at 3.47.
                const float s = 2.375f + 0.112f * float(i / 6) + 0.009f * float(i % 6);
                size = eng::smoothstep(s, s + 0.12f, time) * (1.0f - eng::smoothstep(3.47f, 3.92f, time));
            } else {
                // One mote stands for one seal: with 2.5 seals, motes 0 and 1 have size 0.65, mote
                // 2 has 0.325 and the rest 0.
                size = guarding ? 0.8f : 0.65f * std::clamp(seals - float(i), 0.0f, 1.0f);
            }
            // Positions are computed in the world, so the node's own transform is undone here. The
            // small floor keeps the basis from collapsing to zero; an unlit mote is still
            // invisible because its alpha uses the unfloored size.
            motes->multimesh->set_instance_transform(
                size_t(i), eng::Transform3D(to_local.basis * glm::mat3(std::max(size, 1e-4f)), to_local.xform(p)));
            motes->multimesh->set_instance_color(size_t(i), glm::vec4(1.0f, 1.0f, 1.0f, 0.85f * size));
        }
    } else {
        motes->hide();
    }
    // Arcs.
    if (e > 0.001f || guarding) {
        const float scale = std::max({0.001f, e, guarding ? 0.9f : 0.0f});
        for (size_t i = 0; i < arcs.size(); ++i) {
            // Read from the right: the arc spins about its own y, is scaled, then tipped a quarter
            // turn so that axis lies along the stamp's z, the axis the mote ring circles. The 0.2
            // * i offset staggers the three arcs.
            const glm::mat3 b = sx.basis * eng::rotation_x(PI * 0.5f) * glm::mat3(scale) *
                                eng::rotation_y(0.2f * time + 0.2f * float(i));
            arcs[i]->set_global_transform(eng::Transform3D(b, sx.origin));
            arcs[i]->show();
        }
    } else {
        for (auto* a : arcs) a->hide();
    }
    // Tip trail.
    if (mode_ == "cast" && time >= 2.04f && time < 3.35f) {
        const glm::vec3 tip = rig.tip ? rig.tip->global_position() : global_position();
        // A tick with no elapsed time adds no point, so a standing clock does not fill the trail
        // with copies of one position.
        if (delta > 0.0f) {
            // Shifts from the back so that no point is overwritten before it is copied; with 14
            // points held, the oldest falls off.
            for (size_t i = std::min(trail_count_, size_t(TRAIL - 1)); i > 0; --i) trail_points_[i] = trail_points_[i - 1];
            trail_points_[0] = tip;
            trail_count_ = std::min(trail_count_ + 1, size_t(TRAIL));
        }
        trail->show();
        const eng::Transform3D to_local = trail->global_transform().affine_inverse();
        const float tail = 1.0f - eng::smoothstep(2.85f, 3.35f, time);
        for (int i = 0; i < TRAIL; ++i) {
            // While fewer than 14 points are held, the remaining instances sit on the oldest one;
            // with none, all sit on the tip.
            const glm::vec3 p = trail_count_ == 0 ? tip : trail_points_[std::min(size_t(i), trail_count_ - 1)];
            const float fade = (1.0f - float(i) / float(TRAIL)) * tail;
            const float size = 0.4f + 0.7f * fade;
            trail->multimesh->set_instance_transform(size_t(i),
                                                     eng::Transform3D(to_local.basis * glm::mat3(size), to_local.xform(p)));
            trail->multimesh->set_instance_color(size_t(i), glm::vec4(1.0f, 1.0f, 1.0f, 0.65f * fade));
        }
    } else {
        // Forgetting the points here keeps the next cast from drawing a streak from where the last
        // one ended.
        trail_count_ = 0;
        trail->hide();
    }
    // Adds up from a base of 0.12: a night strength of 1 with a full pulse gives 1.72.
    for (auto& m : energy_) m->emission_energy = 0.12f + 0.95f * rig.night_strength + 0.65f * pulse;
}

}  // namespace game
