#include "rescue/rescue_films.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/all.h"
#include "rescue/film_stage.h"
#include "rescue/staged_rescue_film.h"
#include "rescue/survival_rescue.h"
#include "rig/boat_crew.h"
#include "sea/atmosphere.h"
#include "shell/trade_art.h"
#include "trade/npc_bonds.h"
#include "world/boat_fleet.h"
#include "world/impact_sound.h"
#include "world/world.h"
#include "world/world_curve.h"

namespace game {

namespace {

constexpr float PI = eng::PI;

eng::MaterialRef flat(const glm::vec4& color) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = color;
    return m;
}

// A unit-height piece (along y) stretched and turned so it spans a to b.
void span(eng::Node3D& piece, const glm::vec3& a, const glm::vec3& b) {
    if (const auto t = eng::span_transform(a, b)) piece.set_global_transform(*t);
}

float blend_heading(float from, float to, float w) {
    return from + eng::angle_difference(from, to) * std::clamp(w, 0.0f, 1.0f);
}

glm::vec3 flat_dir(const glm::vec3& v) {
    glm::vec3 f(v.x, 0.0f, v.z);
    const float l = glm::length(f);
    return l > 1e-5f ? f / l : glm::vec3(0.0f);
}

// Segment against a box (slabs); true when they meet.
bool segment_hits(const glm::vec3& a, const glm::vec3& b, const eng::Aabb& box) {
    float t0 = 0.0f, t1 = 1.0f;
    const glm::vec3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        const float lo = box.position[i], hi = box.position[i] + box.size[i];
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < lo || a[i] > hi) return false;
            continue;
        }
        float ta = (lo - a[i]) / d[i], tb = (hi - a[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

// --- timelines -----------------------------------------------------------------------------

namespace RescueFilm {

double fuel_shade(double t) {
    return std::clamp(1.0 - smoothstep(0.0, 0.55, t) + smoothstep(9.5, 10.0, t), 0.0, 1.0);
}

std::string fuel_caption(double t, const std::string& name) {
    if (t < 2.0) return "油箱空了……你发出求援信号。";
    if (t < 4.5) return name + "回应了信号，正靠近你的位置。";
    if (t < 8.5) return name + "：别急，我带了燃料。\n接好输油软管，补充应急燃料……";
    return "燃料已送达，可在原地继续航行。";
}

double tow_time(double t, bool intro) {
    return intro ? std::max(0.0, (t - INTRO) * DURATION / (DURATION - INTRO)) : t;
}

double tow_shade(double t, bool intro) {
    if (intro && t < 2.0) return 0.0;
    const double e = tow_time(t, intro);
    return std::max({1.0 - smoothstep(0.0, 0.55, e),
                     smoothstep(6.15, 6.7, e) * (1.0 - smoothstep(6.8, 7.35, e)),
                     smoothstep(9.5, 10.0, e)});
}

std::string tow_caption(double t, bool intro, bool wreck, bool arrived, const std::string& kind) {
    if (intro && t < INTRO) {
        if (t < 0.45) return "即将触碰障碍物";
        const std::string c = RescueRules::contact_caption(kind);
        return c.empty() ? "船体破裂" : c;
    }
    const double e = tow_time(t, intro);
    if (e < 3.8) return wreck ? "船体损毁，等待附近渔船救援。" : "体力耗尽，附近渔船正在赶来。";
    return arrived ? "已返回家园码头，准备补给与修整。" : "接上拖缆，准备返航……";
}

std::array<glm::vec3, HOSE_SEGMENTS + 1> hose_points(const glm::vec3& hand, const glm::vec3& tip) {
    std::array<glm::vec3, HOSE_SEGMENTS + 1> out{};
    for (int i = 0; i <= HOSE_SEGMENTS; ++i) {
        const float a = float(i) / float(HOSE_SEGMENTS);
        out[size_t(i)] = glm::mix(hand, tip, a) - glm::vec3(0.0f, 0.6f * std::sin(PI * a), 0.0f);
    }
    return out;
}

}  // namespace RescueFilm

// --- camera view ---------------------------------------------------------------------------

void RescueCameraView::setup(eng::Node& world, const std::vector<eng::Node*>& excluded) {
    blockers.clear();
    std::vector<eng::Node*> stack{&world};
    while (!stack.empty()) {
        eng::Node* n = stack.back();
        stack.pop_back();
        if (std::find(excluded.begin(), excluded.end(), n) != excluded.end()) continue;
        for (const auto& c : n->children()) stack.push_back(c.get());
        auto* mi = dynamic_cast<eng::MeshInstance3D*>(n);
        if (!mi || !mi->mesh() || mi->name() == "StaticIslandBatch") continue;
        const bool merged = mi->meta_flag("batched_scenery");
        if (!merged && !mi->is_visible_in_tree()) continue;
        const eng::Aabb box = mi->aabb();
        const float diagonal = glm::length(box.size);
        if (box.size.y < 0.25f || diagonal < 2.0f || diagonal > MAX_DIAGONAL) continue;
        blockers.push_back({mi, box, !merged});
    }
}

bool RescueCameraView::clear(const glm::vec3& a, const glm::vec3& b) const {
    for (const Blocker& k : blockers) {
        eng::Node3D* n = k.node.get();
        if (!n || (k.was_visible && !n->is_visible_in_tree())) continue;
        const eng::Transform3D to_local = n->global_transform().inverse();
        eng::Aabb grown = k.box;
        grown.position -= glm::vec3(GROW);
        grown.size += glm::vec3(2.0f * GROW);
        if (segment_hits(to_local.xform(a), to_local.xform(b), grown)) return false;
    }
    return true;
}

glm::vec3 RescueCameraView::choose(const glm::vec3& target, const glm::vec3& preferred,
                                   float distance) const {
    glm::vec3 best = target + glm::vec3(0.0f, 2.0f * distance, 0.0f);
    float best_value = -std::numeric_limits<float>::infinity();
    const glm::vec3 want = glm::length(preferred) > 1e-6f ? glm::normalize(preferred) : glm::vec3(0, 1, 0);
    for (float h : {0.4f, 0.65f, 1.1f, 1.8f, 2.5f})
        for (int k = 0; k < 16; ++k) {
            const float a = float(k) * PI / 8.0f;
            const glm::vec3 off(std::cos(a) * distance, h * distance, std::sin(a) * distance);
            if (!clear(target, target + off)) continue;
            const float value = glm::dot(glm::normalize(off), want) - 0.12f * h;
            if (value > best_value) {
                best_value = value;
                best = target + off;
            }
        }
    return best;
}

// --- the fuel film -------------------------------------------------------------------------

FuelRescueFilm::FuelRescueFilm() : eng::Control("RescueFilm") {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
}

FuelRescueFilm::~FuelRescueFilm() = default;

void FuelRescueFilm::setup(World& host) {
    world = &host;
    set_theme(TradeArt::theme());
    origin = host.boat_position();
    boat_heading_ = float(host.boat_heading());
    // The world's own camera and every interface layer but the rescue's own step aside.
    old_camera_.reset(host.camera);
    hud_visible_ = host.hud.root ? host.hud.root->is_visible_in_tree() : true;
    std::vector<eng::Node*> stack{&host};
    while (!stack.empty()) {
        eng::Node* n = stack.back();
        stack.pop_back();
        for (const auto& c : n->children()) stack.push_back(c.get());
        auto* layer = dynamic_cast<eng::CanvasLayer*>(n);
        if (!layer || layer == parent()) continue;
        layers_.emplace_back(layer, layer->is_visible());
        layer->hide();
    }
    if (host.hud.root) host.hud.root->hide();
    recorded_ = true;

    // The launch lies where nothing stands in its way, beam-on if it can.
    const glm::vec3 right = host.boat ? flat_dir(host.boat->global_transform().basis * glm::vec3(1, 0, 0))
                                      : glm::vec3(1, 0, 0);
    side = right;
    if (auto* fleet = host.component<BoatFleet>()) beam = float(std::max(0.5, fleet->record().beam));
    eng::PhysicsWorld* physics = host.boat ? host.boat->world() : nullptr;
    if (physics) {
        const eng::ConvexShape box = eng::ConvexShape::box({2.5f, 2.0f, 5.5f});
        eng::QueryFilter filter;
        filter.exclude.push_back(host.boat->body());
        float best = -1.0f;
        for (int k = 0; k < 24; ++k) {
            const float a = float(k) * PI / 12.0f;
            const glm::vec3 d(std::cos(a), 0.0f, std::sin(a));
            bool free = true;
            for (float s = 11.0f; s <= 31.0f && free; s += 2.0f) {
                const eng::Transform3D at(eng::rotation_y(std::atan2(d.x, d.z)), origin + d * s + glm::vec3(0, 2, 0));
                free = physics->intersect_shape(box, at.to_mat4(), filter, 1).empty();
            }
            const float score = std::abs(glm::dot(d, right));
            if (free && score > best + 1e-6f) {
                best = score;
                side = d;
            }
        }
    }
    berth = origin + side * std::max(11.0f, beam * 1.65f + 8.0f);
    approach = origin + side * 32.0f;
    toward_heading_ = std::atan2(side.x, side.z);

    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    std::string err = "no asset library";
    std::unique_ptr<eng::Node3D> launch = library ? library->instantiate("assets/models/fleet/tide.glb", &err) : nullptr;
    if (!launch) {
        eng::log_error("rescue film: cannot load the launch (%s)", err);
        launch = std::make_unique<eng::Node3D>();
    }
    launch->set_name("FuelRescueLaunch");
    launch->set_meta("curve_managed", true);
    helper = host.adopt(std::move(launch));
    const std::string who = person == World::FOG_RESIDENT ? std::string("fog") : eng::format("%d", int64_t(person));
    std::unique_ptr<eng::Node3D> figure =
        library ? library->instantiate("assets/models/islander_" + who + ".glb", &err) : nullptr;
    if (figure) {
        figure->set_position({-0.5f, 0.65f, -2.55f});
        figure->set_scale(glm::vec3(0.67f));
        npc = helper->adopt(std::move(figure));
    }
    auto* lamp = helper->add_child<eng::OmniLight3D>("RescueLamp");
    lamp->energy = 2.0f;
    lamp->range = 10.0f;
    lamp->color = glm::vec3(1.0f, 0.82f, 0.6f);
    lamp->set_position({0.0f, 3.0f, -1.0f});
    can = host.add_child<eng::MeshInstance3D>("FuelCan");
    can->set_mesh(eng::primitives::make_mesh(eng::primitives::box({0.45f, 0.6f, 0.3f}), flat({0.78f, 0.16f, 0.1f, 1.0f})));
    can->hide();
    hose = host.add_child<eng::Node3D>("FuelHose");
    hose->set_meta("curve_managed", true);
    const eng::MeshRef segment =
        eng::primitives::make_mesh(eng::primitives::cylinder(0.04f, 0.04f, 1.0f, 6), flat({0.12f, 0.12f, 0.12f, 1.0f}));
    for (int i = 0; i < RescueFilm::HOSE_SEGMENTS; ++i)
        hose->add_child<eng::MeshInstance3D>(eng::format("Segment%d", int64_t(i)))->set_mesh(segment);
    hose->hide();
    camera = host.add_child<eng::Camera3D>("RescueCamera");
    camera->fov = 58.0f;
    camera->near = 0.1f;
    // In along a line through the boat, where the bent sea is centred, so its rim stands level
    // across the picture, and low over the water: from higher up the rim rounds into a ball.
    const glm::vec3 way = glm::normalize(side + glm::cross(side, glm::vec3(0, 1, 0)) * 0.55f);
    camera->look_at_from_position(origin + way * 25.0f + glm::vec3(0, 9.0f, 0), origin + way * 5.0f + glm::vec3(0, 1, 0));
    camera->make_current();

    caption = add_child<eng::Label>("", "Caption");
    caption->set_font_size(20);
    caption->set_font_color(eng::Color::hex("#f4efdc"));
    caption->set_outline(6, eng::Color(0.05f, 0.06f, 0.07f, 0.9f));
    caption->set_horizontal_alignment(eng::HAlign::CENTER);
    caption->set_vertical_alignment(eng::VAlign::BOTTOM);
    caption->set_autowrap(true);
    caption->set_anchors_preset(eng::LayoutPreset::FULL_RECT);
    caption->set_anchor(eng::SIDE_TOP, 1.0f);
    caption->set_offset(eng::SIDE_LEFT, 32.0f);
    caption->set_offset(eng::SIDE_RIGHT, -32.0f);
    caption->set_offset(eng::SIDE_TOP, -116.0f);
    caption->set_offset(eng::SIDE_BOTTOM, -32.0f);
    shade = add_child<eng::ColorRect>(eng::Color(0, 0, 0, 1), "Shade");
    shade->set_anchors_and_offsets_preset(eng::LayoutPreset::FULL_RECT);
    shade->set_mouse_filter(MouseFilter::IGNORE);
    sample();
}

void FuelRescueFilm::advance(double delta) {
    if (completed || !world) return;
    elapsed = std::min(RescueFilm::DURATION, elapsed + delta);
    sample();
    if (elapsed >= RescueFilm::DURATION) complete();
}

glm::vec3 FuelRescueFilm::hand_point() const {
    return helper ? helper->global_transform().xform({-0.5f, 1.0f, -2.55f}) : origin;
}

glm::vec3 FuelRescueFilm::filler_point() const {
    eng::Node3D* visual = world ? world->visual : nullptr;
    if (!visual) return origin + glm::vec3(0, 1, 0);
    const eng::Transform3D xf = visual->global_transform();
    const glm::vec3 right = flat_dir(xf.basis * glm::vec3(1, 0, 0));
    const float sign = glm::dot(right, side) >= 0.0f ? 1.0f : -1.0f;
    return xf.xform({sign * beam * 0.7f, 1.0f, -1.0f});
}

void FuelRescueFilm::place_launch(const glm::vec3& at, float heading) {
    if (!helper) return;
    helper->set_global_transform(eng::Transform3D(
        eng::rotation_y(heading) * glm::mat3(glm::scale(glm::mat4(1.0f), BoatCrew::MODEL_SCALE)), at));
}

void FuelRescueFilm::pose_hose(const glm::vec3& hand, const glm::vec3& tip) {
    const auto points = RescueFilm::hose_points(hand, tip);
    for (int i = 0; i < RescueFilm::HOSE_SEGMENTS; ++i)
        if (auto* seg = dynamic_cast<eng::Node3D*>(hose->child(size_t(i))))
            span(*seg, points[size_t(i)], points[size_t(i) + 1]);
}

void FuelRescueFilm::sample() {
    using RescueFilm::smoothstep;
    const double t = elapsed;
    const double arrive = smoothstep(0.8, 4.5, t);
    const glm::vec3 at = glm::mix(approach, berth, float(arrive)) + glm::vec3(0, float(std::sin(2.0 * t) * 0.05), 0);
    place_launch(at, blend_heading(toward_heading_, boat_heading_, float((arrive - 0.65) / 0.35)));
    if (npc) {
        npc->set_rotation({0.0f, 0.0f, float(std::sin(2.0 * t) * 0.025)});
        if (auto* arm = dynamic_cast<eng::Node3D*>(npc->find_child("ArmR", true)))
            arm->set_rotation({0.0f, 0.0f, float(-0.55 * smoothstep(4.0, 5.0, t))});
    }
    const glm::vec3 hand = hand_point();
    if (can) {
        can->set_visible(t > 4.3 && t < 9.0);
        can->set_global_transform(eng::Transform3D(eng::rotation_z(float(-0.12 * smoothstep(5.0, 6.0, t))), hand));
    }
    if (hose) {
        hose->set_visible(t > 4.5 && t < 9.0);
        const float reach = float(smoothstep(4.5, 5.7, t) * (1.0 - smoothstep(8.5, 9.0, t)));
        pose_hose(hand, glm::mix(hand, filler_point(), reach));
    }
    caption->set_text(RescueFilm::fuel_caption(t, NpcBonds::NAMES[size_t(std::clamp(person, 0, 5))]) + "\n" +
                      skip_line);
    shade->color = eng::Color(0, 0, 0, float(RescueFilm::fuel_shade(t)));
}

void FuelRescueFilm::complete() {
    if (completed) return;
    completed = true;
    cleanup();
    finished.emit();
}

void FuelRescueFilm::cleanup() {
    if (eng::Camera3D* old = old_camera_.get()) old->make_current();
    if (world && world->hud.root && recorded_) world->hud.root->set_visible(hud_visible_);
    for (auto& [layer, was] : layers_)
        if (eng::CanvasLayer* l = layer.get()) l->set_visible(was);
    layers_.clear();
    for (eng::Node* n : {static_cast<eng::Node*>(helper), static_cast<eng::Node*>(can),
                         static_cast<eng::Node*>(camera), static_cast<eng::Node*>(hose)})
        if (n) n->queue_free();
    helper = nullptr;
    npc = nullptr;
    can = nullptr;
    camera = nullptr;
    hose = nullptr;
}

void FuelRescueFilm::exit_tree() { cleanup(); }

// --- the tow film --------------------------------------------------------------------------

void LiveRescueFilm::setup(World& host) {
    world = &host;
    if (host.boat) origin_pose = host.boat->global_transform();
    if (host.visual) visual_pose = host.visual->transform();
    person = 0;
    FuelRescueFilm::setup(host);
    skip_line = skip_line.substr(0, skip_line.rfind("过场"));
    if (skip_line.empty()) skip_line = "空格 · 跳过";
    if (can) can->hide();
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    std::string err;
    std::unique_ptr<eng::Node3D> figure =
        library && host.boat ? library->instantiate("assets/models/opening/traveler.glb", &err) : nullptr;
    if (figure) {
        figure->set_name("RescueTraveler");
        traveler = host.boat->adopt(std::move(figure));
        film_stage::wear_player_coat(host, *traveler);
    }
    rope = host.add_child<eng::MeshInstance3D>("TowRope");
    rope->set_meta("curve_managed", true);
    rope->set_mesh(eng::primitives::make_mesh(eng::primitives::cylinder(0.018f, 0.018f, 1.0f, 8),
                                              flat({0.72f, 0.6f, 0.4f, 1.0f})));
    rope->hide();
    views.setup(host, {host.boat, helper, rope, can, hose});
    // The impact intro: a wreck against something solid replays the hit.
    const std::string kind = contact.empty ? std::string("water") : contact.kind;
    if (wreck && !contact.empty && kind != "water") {
        impact_normal = flat_dir(glm::length(contact.normal) > 1e-5f ? contact.normal : glm::vec3(0, 0, 1));
        intro = glm::length(impact_normal) > 0.5f;
    }
    if (intro) {
        approach_distance = std::clamp(glm::length(contact.velocity) * 0.12f, 0.4f, 1.6f);
        if (host.boat && host.boat->test_move(origin_pose, impact_normal * approach_distance)) approach_distance = 0.0f;
        const eng::MeshRef drop = eng::primitives::make_mesh(eng::primitives::sphere(0.055f, 0.18f, 8, 4),
                                                            flat({0.85f, 0.93f, 0.98f, 1.0f}));
        for (int i = 0; i < 18; ++i) {
            auto* d = host.add_child<eng::MeshInstance3D>(eng::format("Spray%d", int64_t(i)));
            d->set_mesh(drop);
            d->hide();
            drops.push_back(d);
        }
        const std::string material = contact.material.empty() ? std::string("wood") : contact.material;
        impact_sound = add_child<eng::AudioPlayer>("ImpactSound");
        if (!impact_sound->load(impact_sound_bank::clip(material)))
            eng::log_error("tow film: no hit sound for %s", material);
        impact_sound->set_volume_db(float(-4.0 + StagedRescueFilm::effect_db(&host)));
    }
    sample();
}

void LiveRescueFilm::sample() {
    using RescueFilm::smoothstep;
    if (!world || !caption) return;
    const double t = elapsed;
    const double e = RescueFilm::tow_time(t, intro);
    eng::KinematicBody3D* boat = world->boat;
    eng::Node3D* visual = world->visual;
    if (intro && t < RescueFilm::INTRO) {
        if (boat) {
            eng::Transform3D pose = origin_pose;
            pose.origin += impact_normal * approach_distance * float(1.0 - smoothstep(0.0, 0.45, t));
            boat->set_global_transform(pose);
        }
        const double a = t - 0.45;
        if (a >= 0.0 && !hit_played) {
            hit_played = true;
            if (impact_sound) impact_sound->play();
        }
        if (a >= 0.0 && visual) {
            const float recoil = float(std::sin(18.0 * a) * std::exp(-4.0 * a) * 0.1);
            const glm::vec3 n = glm::transpose(origin_pose.basis) * impact_normal;
            eng::Transform3D v = visual_pose;
            v.basis = v.basis * eng::rotation_x(n.z * recoil) * eng::rotation_z(-n.x * recoil);
            visual->set_transform(v);
        }
        for (size_t i = 0; i < drops.size(); ++i) {
            drops[i]->set_visible(a >= 0.0 && a < 0.8);
            if (a < 0.0) continue;
            const glm::vec3 dir = eng::rotation_y(float(int(i % 7) - 3) * 0.25f) * impact_normal;
            const float out = float(1 + i % 4) * float(a);
            const float up = float(0.2 + (2 + i % 3) * a - 4.0 * a * a);
            drops[i]->set_global_position(contact.point + dir * out + glm::vec3(0, up, 0));
        }
    } else if (!arrived) {
        if (boat) boat->set_global_transform(origin_pose);
        if (visual) visual->set_transform(visual_pose);
        for (auto* d : drops) d->hide();
    }
    // The launch comes, turns its stern to the boat and tows.
    const float toward = toward_heading_;
    const float away = toward + PI;
    glm::vec3 at = glm::mix(approach, berth, float(smoothstep(0.7, 3.8, e))) +
                   glm::vec3(0, float(std::sin(1.3 * e) * 0.035), 0);
    const double w = smoothstep(4.6, 6.4, e);
    if (e >= 4.6 && !arrived) {
        at += side * float(2.5 * w);
        if (boat) {
            eng::Transform3D pose = origin_pose;
            pose.origin = origin + side * float(2.5 * w);
            boat->set_global_transform(pose);
        }
        if (auto* curve = world->component<WorldCurve>()) curve->update_origin();
    }
    place_launch(at, blend_heading(toward, away, float(smoothstep(3.8, 4.6, e))));
    if (e >= 6.8 && !arrived) {
        arrived = true;
        world->return_to_port();
        if (auto* curve = world->component<WorldCurve>()) curve->update_origin();
        if (auto* air = world->component<Atmosphere>()) air->update_sky_origin();
        if (visual) {
            eng::Transform3D v = visual->transform();
            v.origin.y = 0.0f;
            v.basis = glm::mat3(glm::scale(glm::mat4(1.0f), eng::basis_scale(v.basis)));
            visual->set_transform(v);
        }
    }
    if (helper) helper->set_visible(e > 1.0 && !arrived);
    if (rope) {
        rope->set_visible(e > 3.8 && e < 6.5 && !arrived && boat && helper);
        if (rope->visible() && boat && helper) {
            const float sign = glm::dot(flat_dir(boat->global_transform().basis * glm::vec3(1, 0, 0)), side) >= 0 ? 1.f : -1.f;
            span(*rope, boat->global_transform().xform({sign * beam * 1.65f, 1.0f, 0.0f}),
                 helper->global_transform().xform({0.0f, 0.95f, 3.1f}));
        }
    }
    if (traveler) {
        traveler->set_position(BoatCrew::BERTH);
        traveler->set_basis(glm::mat3(1.0f));
        if (auto* head = dynamic_cast<eng::Node3D*>(traveler->find_child("HeadPivot", true)))
            head->set_rotation({float(0.2 * smoothstep(0.2, 1.5, e) * (1.0 - smoothstep(7.0, 9.0, e))), 0.0f, 0.0f});
    }
    caption->set_text(RescueFilm::tow_caption(t, intro, wreck, arrived, contact.kind) + "\n" + skip_line);
    shade->color = eng::Color(0, 0, 0, float(RescueFilm::tow_shade(t, intro)));
    aim_camera(e);
}

void LiveRescueFilm::aim_camera(double e) {
    if (!camera || !world) return;
    const glm::vec3 target = world->boat_position() + glm::vec3(0, 1.2f, 0);
    float d = 15.0f;
    if (auto* fleet = world->component<BoatFleet>())
        d = std::max(15.0f, float(fleet->record().bow + fleet->record().stern) * 2.8f);
    const eng::Transform3D boat_xf = world->boat ? world->boat->global_transform() : eng::Transform3D();
    const glm::mat3 axes = eng::orthonormalized(boat_xf.basis);
    glm::vec3 preferred;
    const glm::vec3 up(0, 1, 0);
    if (intro && elapsed < RescueFilm::INTRO)
        preferred = impact_normal * d + glm::cross(impact_normal, up) * 0.65f * d + up * 0.65f * d;
    // Low over the water, as the fuel film's: from higher up the bent sea's rim rounds into a ball.
    else if (!arrived)
        preferred = axes * glm::vec3(0.65f * d, 0.4f * d, -d);
    else
        preferred = axes * glm::vec3(0.6f * d, 0.4f * d, -0.85f * d);
    if (glm::distance(target, shot_origin) > 4.0f || !views.clear(target, target + shot_offset)) {
        shot_offset = views.choose(target, preferred, d) - target;
        shot_origin = target;
    }
    camera->fov = 55.0f;
    camera->look_at_from_position(target + shot_offset, target);
    camera->make_current();
    if (auto* air = world->component<Atmosphere>()) air->process(0.0);
    (void)e;
}

void LiveRescueFilm::cleanup() {
    if (impact_sound) impact_sound->stop();
    for (auto* d : drops) d->queue_free();
    drops.clear();
    if (!arrived && traveler && world) {
        if (world->boat) world->boat->set_global_transform(origin_pose);
        if (world->visual) world->visual->set_transform(visual_pose);
        if (auto* curve = world->component<WorldCurve>()) curve->update_origin();
    }
    if (rope) rope->queue_free();
    if (traveler) traveler->queue_free();
    rope = nullptr;
    traveler = nullptr;
    FuelRescueFilm::cleanup();
}

}  // namespace game
