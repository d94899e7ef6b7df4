/*
 * Animates the lift of a chest from the water to the deck as a function of elapsed time. begin()
 * finds the crane on the boat model, remembers the chest's pose and parent, and works out where
 * the hook takes it. tick() then computes the pose of crane, boom, chest and hook from the time
 * given, with one-shot flags for the splash and the landing. finish() puts the crane back to rest
 * and, after an interrupted lift, returns the chest to where it was. Call begin() first, since
 * tick() does nothing until it has set active.
 */
#include "trade/crane_salvage.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "world/boat_fleet.h"
#include "world/world.h"

namespace game {

namespace {

// The ramp stays at 0 before a and at 1 after b, so tick() can chain and multiply phases without
// testing which one is running.
float ss(float a, float b, float x) { return eng::smoothstep(a, b, x); }

// A rotation-and-scale blend: rotation spherically, scale linearly.
glm::mat3 blend_basis(const glm::mat3& a, const glm::mat3& b, float w) {
    const glm::vec3 sa = eng::basis_scale(a), sb = eng::basis_scale(b);
    auto unit = [](const glm::mat3& m, glm::vec3 s) {
        // A quaternion can only be taken from a pure rotation, so the scale is divided out first
        // and put back after the blend. The small floor avoids dividing by zero on a flattened
        // axis.
        return glm::mat3(m[0] / std::max(s.x, 1e-6f), m[1] / std::max(s.y, 1e-6f), m[2] / std::max(s.z, 1e-6f));
    };
    const glm::quat qa = glm::quat_cast(unit(a, sa)), qb = glm::quat_cast(unit(b, sb));
    const glm::mat3 r = glm::mat3_cast(eng::slerp(qa, qb, w));
    const glm::vec3 s = sa + (sb - sa) * w;
    return glm::mat3(r[0] * s.x, r[1] * s.y, r[2] * s.z);
}

}  // namespace

// The limits match the ramps in tick(); change both together or the words will drift from the
// motion.
const char* CraneSalvage::stage_word(double t) {
    if (t < 1.3) return "回转吊臂";
    if (t < 2.0) return "下放吊钩";
    if (t < 4.5) return "绞盘起吊";
    if (t < 5.8) return "转运甲板";
    if (t < 6.8) return "平稳落箱";
    return "收回吊臂";
}

// With beam 1.6, bow 3.5 and stern 3.0, a chest at x -0.5, z 1 moves to x 2.6, while one at x 3
// stays put. A chest near the -x side also goes to +x.
glm::vec3 CraneSalvage::pickup_point(glm::vec3 local, float beam, float bow, float stern) {
    if (std::abs(local.x) < beam + 0.7f && local.z > -bow - 0.6f && local.z < stern + 0.6f)
        local.x = beam + 1.0f;
    return local;
}

CraneSalvage::CraneSalvage() : eng::Node3D("CraneSalvage") {}

void CraneSalvage::begin(eng::Node3D* chest) {
    crane = nullptr;
    boom = nullptr;
    if (world && world->visual)
        crane = dynamic_cast<eng::Node3D*>(world->visual->find_child("SalvageCrane", false));
    cache = chest;
    if (!crane || !chest) {
        active = false;
        return;
    }
    boom = dynamic_cast<eng::Node3D*>(crane->find_child("Boom"));
    // The resting scale is kept because tick() rewrites the crane's basis and finish() has to
    // restore it.
    crane_scale_ = eng::basis_scale(crane->basis());
    former = chest->global_transform();
    former_parent = chest->parent();
    origin = former.origin;
    const eng::Transform3D boat = world->visual->global_transform();
    glm::vec3 local = boat.affine_inverse().xform(origin);
    // These hull sizes serve when the world has no BoatFleet component.
    float beam = 1.6f, bow = 3.5f, stern = 3.0f;
    if (world->has<BoatFleet>()) {
        const auto& rec = world->component<BoatFleet>()->record();
        beam = float(rec.beam);
        bow = float(rec.bow);
        stern = float(rec.stern);
    }
    pickup = pickup_point(local, beam, bow, stern);
    on_deck = false;
    splashed = false;
    active = true;
    // The hook is built on the first lift and reused afterwards; finish() only hides it.
    if (!hook) {
        auto mat = std::make_shared<eng::StandardMaterial>();
        mat->albedo = glm::vec4(0.78f, 0.6f, 0.28f, 1.0f);
        mat->metallic = 0.8f;
        mat->roughness = 0.35f;
        hook = add_child<eng::MeshInstance3D>("SalvageHook");
        hook->set_mesh(eng::primitives::make_mesh(eng::primitives::torus(0.09f, 0.15f, 16, 8), mat));
        hook->set_meta("curve_managed", true);
    }
    hook->show();
    tick(0.0);
}

glm::vec3 CraneSalvage::rope_origin() const {
    // The boom's own x axis is scaled to its length in tick(), so local x = 1 is the tip at any
    // extension.
    if (boom) return boom->global_transform().xform({1.0f, 0.02f, 0.0f});
    return (world ? world->boat_position() : glm::vec3(0.0f)) + glm::vec3(0.0f, 4.0f, 0.0f);
}

glm::vec3 CraneSalvage::hook_position() const { return hook ? hook->global_position() : rope_origin(); }

void CraneSalvage::tick(double time) {
    if (!active || !crane || !cache || !world || !world->visual) return;
    const float t = float(time);
    const float lift = ss(2.0f, 4.5f, t), transfer = ss(4.5f, 5.8f, t), lower = ss(5.8f, 6.8f, t);
    const float hook_return = ss(6.8f, 7.4f, t), boom_return = ss(7.4f, 7.8f, t);
    const float deploy = ss(0.4f, 1.3f, t) * (1.0f - boom_return);
    // The crane grows to four times its height by 0.4 s and shrinks back only after 7.8 s, once
    // the boom has returned.
    const float stretch = 1.0f + 3.0f * ss(0.0f, 0.4f, t) * (1.0f - ss(7.8f, 8.0f, t));
    // The columns are normalised before scaling, otherwise the stretch would multiply itself on
    // each tick.
    crane->set_basis(glm::mat3(glm::normalize(crane->basis()[0]) * crane_scale_.x,
                               glm::normalize(crane->basis()[1]) * crane_scale_.y * stretch,
                               glm::normalize(crane->basis()[2]) * crane_scale_.z));
    const eng::Transform3D boat = world->visual->global_transform();
    const eng::Transform3D deck = boat * (deck_pose ? deck_pose() : eng::Transform3D{});
    const glm::vec3 pick = boat.xform(pickup);
    const float high = boat.xform({0.0f, 5.2f, 0.0f}).y;
    const glm::vec3 raised(pick.x, high, pick.z), delivered(deck.origin.x, high, deck.origin.z);
    // Each blend starts from the result of the one before, so the path has no jumps: across to the
    // pickup point, up to the carrying height, over the deck, then down. Boat and deck poses are
    // read afresh, so the path follows a moving boat.
    glm::vec3 p = origin + (pick - origin) * ss(0.0f, 1.3f, t);
    p += (raised - p) * lift;
    p += (delivered - p) * transfer;
    p += (deck.origin - p) * lower;
    if (t >= 2.0f && p.y >= 0.1f && !splashed) {
        splashed = true;
        ++splashes;
        if (play_sound) play_sound("water");
    }
    if (t < 6.8f) {
        // The swing starts from zero at 2 s and fades as the chest is lowered, so it lands level.
        const float sway = std::sin(3.2f * t) * 0.055f * (1.0f - lower) *
                           std::sin(float(M_PI) * std::clamp((t - 2.0f) / 6.0f, 0.0f, 1.0f));
        eng::Transform3D xf;
        xf.basis = eng::rotation_z(sway) * blend_basis(former.basis, deck.basis, transfer);
        xf.origin = p;
        cache->set_global_transform(xf);
    } else if (!on_deck) {
        // From here tick() no longer places the chest; attach_to_deck takes it over, once per
        // lift.
        on_deck = true;
        ++landings;
        if (attach_to_deck) attach_to_deck(cache);
        if (play_sound) play_sound("deck");
    }
    const glm::vec3 attach = cache->global_transform().xform({0.0f, 0.95f, 0.0f});
    if (boom) {
        const eng::Transform3D cx = crane->global_transform();
        const glm::vec3 base = boom->global_position() + glm::vec3(0.0f, 0.02f, 0.0f);
        const glm::vec3 off = attach - base;
        // Solves off = a * x axis + b * z axis in the horizontal plane, giving the chest's
        // position in the crane's own axes. Dividing by these unnormalised axes also takes out the
        // crane's scale. If they are nearly parallel, the boom keeps its rest direction and
        // length.
        const glm::vec2 ax(cx.basis[0].x, cx.basis[0].z), az(cx.basis[2].x, cx.basis[2].z);
        const float det = ax.x * az.y - az.x * ax.y;
        float a = 1.0f, b = 0.0f;
        if (std::abs(det) > 1e-6f) {
            a = (off.x * az.y - az.x * off.z) / det;
            b = (ax.x * off.z - off.x * ax.y) / det;
        }
        // A turn about y by a positive angle carries +x towards -z, hence the minus on b. With a =
        // 0 and b = -2 the boom turns a quarter circle and reaches length 2.
        const float angle = eng::lerp_angle(0.0f, std::atan2(-b, a), deploy);
        const float length = 1.0f + (std::hypot(a, b) - 1.0f) * deploy;
        boom->set_basis(eng::rotation_y(angle) * glm::mat3(glm::vec3(length, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)));
    }
    if (hook) {
        const glm::vec3 tip = rope_origin();
        eng::Transform3D hx;
        hx.basis = eng::rotation_z(float(M_PI) * 0.5f);
        // The factor slides the hook from the boom tip to the chest between 1.3 and 2 s, and back
        // between 6.8 and 7.4 s.
        hx.origin = tip + (attach - tip) * (ss(1.3f, 2.0f, t) * (1.0f - hook_return));
        hook->set_global_transform(hx);
    }
    message = std::string("吊机作业 · ") + stage_word(time);
}

void CraneSalvage::finish() {
    // The parent is restored before the pose, because the saved transform is global and must be
    // applied under the final parent.
    if (active && cache && interrupted && interrupted()) {
        if (former_parent && cache->parent() != former_parent) cache->reparent(former_parent, false);
        cache->set_global_transform(former);
    }
    active = false;
    if (crane) {
        const glm::mat3 b = crane->basis();
        crane->set_basis(glm::mat3(glm::normalize(b[0]) * crane_scale_.x, glm::normalize(b[1]) * crane_scale_.y,
                                   glm::normalize(b[2]) * crane_scale_.z));
    }
    if (boom) boom->set_basis(glm::mat3(1.0f));
    if (hook) hook->hide();
    cache = nullptr;
}

}  // namespace game
