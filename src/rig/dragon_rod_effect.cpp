/*
 * Flies a spirit made of a head model, a tail of stretched spheres and a cloud of sparks, all
 * placed on one swaying curve given by path. launch fixes the curve's origin and axes and restarts
 * the clock; tick then derives each position, size and fade from elapsed_ alone, so no piece keeps
 * state of its own between ticks. A flight ends by itself at LIFETIME, or early through cancel,
 * which also cuts the roar.
 */
#include "rig/dragon_rod_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/render/primitives.h"
#include "engine/scene/math3d.h"

namespace game {

namespace {

void meshes_below(eng::Node* n, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n)) out.push_back(m);
    for (const auto& c : n->children()) meshes_below(c.get(), out);
}

void set_layer_two(eng::Node* n) {
    // Nodes that are not visual are still walked through, as visual ones may hang below them.
    if (auto* v = dynamic_cast<eng::Node3D*>(n))
        if (auto* vi = v->as_visual()) vi->set_layers(2);
    for (const auto& c : n->children()) set_layer_two(c.get());
}

// The count is fixed here, so tick must write a transform for each instance, including those not
// yet in sight.
eng::MultiMeshInstance3D* instance_set(eng::Node3D& parent, const char* name, eng::SurfaceArrays shape,
                                       const std::shared_ptr<eng::StandardMaterial>& mat, int count) {
    auto* mm = parent.add_child<eng::MultiMeshInstance3D>(name);
    mm->multimesh = std::make_shared<eng::MultiMesh>();
    mm->multimesh->mesh = eng::primitives::make_mesh(std::move(shape), mat);
    mm->multimesh->set_instance_count(size_t(count));
    mm->material_override = mat;
    mm->cast_shadow = false;
    mm->set_layers(2);
    return mm;
}

}  // namespace

DragonRodEffect::DragonRodEffect() : RodEffectNode("DragonEffect") {
    // Launched into the world: the rig turning after the cast does not drag the flight along.
    set_top_level(true);
    // Tail and sparks share this material, so one alpha write in tick fades both. It starts fully
    // transparent.
    material = std::make_shared<eng::StandardMaterial>();
    material->name = "dragon spirit";
    material->albedo = glm::vec4(0x6b / 255.0f, 0xe4 / 255.0f, 0xc7 / 255.0f, 0.0f);
    material->transparency = eng::Transparency::ALPHA;
    material->unshaded = true;
    material->emission = glm::vec3(0x39 / 255.0f, 0xaa / 255.0f, 0x92 / 255.0f);
    material->emission_energy = 0.28f;
    material->roughness = 0.7f;
    // The tail sphere has radius 1, so the scales set in tick are its radii.
    tail = instance_set(*this, "Tail", eng::primitives::sphere(1.0f, 2.0f, 8, 4), material, TAIL);
    sparks = instance_set(*this, "Sparks", eng::primitives::sphere(0.045f, 0.09f, 4, 2), material, SPARKS);
    head = add_child<eng::Node3D>("Head");
    roar = add_child<eng::AudioPlayer>("Roar");
    hide();
}

DragonRodEffect::~DragonRodEffect() = default;

void DragonRodEffect::enter_tree() {
    if (!loaded_) {
        // Re-entering the tree must not add a second head.
        loaded_ = true;
        if (eng::AssetLibrary* lib = eng::AssetLibrary::of(this)) {
            std::string err;
            if (auto model = lib->instantiate(HEAD_MODEL, &err)) {
                set_layer_two(model.get());
                head->add_child(std::move(model));
            } else {
                eng::log_error("dragon rod: cannot load %s (%s); the spirit flies without a head", HEAD_MODEL, err);
            }
        }
        // Stays empty if the head did not load, and the fade loop then has nothing to do.
        meshes_below(head, head_meshes_);
        for (auto* m : head_meshes_) m->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
        if (auto s = load_sound(ROAR)) roar->set_stream(s);
    }
    RodEffectNode::enter_tree();
}

// Full volume gives ROAR_DB and half volume about 6 dB less. The 0.0001 minimum keeps the
// logarithm finite at zero volume.
double DragonRodEffect::roar_db() const {
    // Turned right down, the roar rests on the silence floor rather than under it.
    return std::max(FLOOR_DB, ROAR_DB + 20.0 * std::log10(std::max(0.0001, sfx_volume())));
}

// The sway grows from nothing over the first 2 units, so the curve starts exactly at the origin.
// The time terms make the whole curve ripple while the spirit runs along it, and the differing
// frequencies keep the two sways out of step.
glm::vec3 DragonRodEffect::path(float d, float t) const {
    const float w = eng::smoothstep(0.0f, 2.0f, d);
    return origin_ + forward_ * d + across_ * (0.14f * w * std::sin(0.62f * d - 4.0f * t)) +
           glm::cross(forward_, across_) * (0.1f * w * std::cos(0.71f * d - 3.0f * t));
}

void DragonRodEffect::launch(const glm::vec3& point, const glm::vec3& direction, const glm::vec3& right) {
    origin_ = point;
    forward_ = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 0, -1);
    // Keeps the part of right that is perpendicular to the flight. If the two are almost parallel,
    // world up supplies the axis, and for a vertical flight, where that fails too, the x axis
    // does.
    glm::vec3 a = right - forward_ * glm::dot(right, forward_);
    if (glm::dot(a, a) < 0.001f) a = glm::cross(forward_, glm::vec3(0, 1, 0));
    if (glm::dot(a, a) < 1e-8f) a = glm::vec3(1, 0, 0);
    across_ = glm::normalize(a);
    elapsed_ = 0.0f;
    flying_ = true;
    roar->set_volume_db(float(roar_db()));
    // Stopping first makes a relaunch during a roar start it from the beginning.
    roar->stop();
    roar->play();
    show();
    // Places all the pieces at once, so the positions of the last flight are not shown.
    tick(0.0f);
}

void DragonRodEffect::cancel() {
    flying_ = false;
    hide();
    roar->stop();
}

void DragonRodEffect::tick(float delta) {
    if (!flying_) return;
    elapsed_ += delta;
    if (elapsed_ >= LIFETIME) {
        // The roar is left to play out here, unlike in cancel.
        flying_ = false;
        hide();
        return;
    }
    const float el = elapsed_;
    // Fades in over 0.12 s, holds until 1.02 s and is gone by 1.65 s.
    const float fade = eng::smoothstep(0.0f, 0.12f, el) * (1.0f - eng::smoothstep(1.02f, 1.65f, el));
    material->albedo.a = 0.72f * fade;
    // The head has materials of its own, so it is faded per mesh.
    for (auto* m : head_meshes_) m->transparency = 1.0f - fade;
    const float travel = 9.0f * el;
    const glm::vec3 at = path(travel, el);
    const float grow = 0.72f + (1.1f - 0.72f) * eng::smoothstep(0.0f, 0.3f, el);
    // Aiming at a point 0.25 further along the same curve turns the head with the sway.
    eng::Transform3D face = eng::Transform3D::looking_at(at, path(travel + 0.25f, el));
    face.basis = face.basis * glm::mat3(grow);
    head->set_transform(face);
    const float girth = eng::smoothstep(0.0f, 0.12f, el);
    for (int i = 0; i < TAIL; ++i) {
        const float d = travel - 0.23f * float(i);
        // A zero basis collapses a piece to a point at the head until the head has gone far
        // enough. Piece 10 trails by 2.3 units and so appears after about 0.26 s.
        eng::Transform3D x(glm::mat3(0.0f), at);
        if (d > 0.0f) {
            const glm::vec3 p = path(d, el);
            // The direction is taken across 0.08 to either side, without reaching behind the
            // origin.
            glm::vec3 dir = path(d + 0.08f, el) - path(std::max(0.0f, d - 0.08f), el);
            dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : forward_;
            glm::vec3 side = glm::cross(dir, glm::vec3(0, 1, 0));
            // A vertical stretch has no side from world up, so the launch axis is used.
            if (glm::length(side) < 1e-4f) side = across_;
            side = glm::normalize(side);
            const glm::vec3 up = glm::cross(side, dir);
            const float width = (0.14f + (0.012f - 0.14f) * float(i) / float(TAIL)) * girth;
            // Each piece is 0.32 long but 0.23 from the next, so they overlap into one body that
            // thins towards the end.
            x = eng::Transform3D(glm::mat3(side * width, up * width, dir * 0.16f), p);
        }
        tail->multimesh->set_instance_transform(size_t(i), x);
    }
    for (int i = 0; i < SPARKS; ++i) {
        // Steps of about 137 degrees scatter neighbouring sparks round the curve, and the time
        // term spins them.
        const float a = 2.399f * float(i) + 3.0f * el;
        // The sparks share 24 places reaching 4.6 units back, held at the origin early in the
        // flight, and their ring widens with time.
        const glm::vec3 p = path(std::max(0.0f, travel - 0.2f * float(i % 24)), el) +
                            across_ * (std::cos(a) * (0.25f + 0.22f * el)) +
                            glm::vec3(0, 1, 0) * (std::sin(a) * (0.22f + 0.2f * el));
        // Sparks shrink from 1.2 to 0.55 as the fade runs out.
        sparks->multimesh->set_instance_transform(size_t(i),
                                                  eng::Transform3D(glm::mat3(0.55f + 0.65f * fade), p));
    }
}

}  // namespace game
