/*
 * Measures a fish model, replaces its standard materials with shader materials and then feeds
 * those each frame. setup comes first, because it fills the materials, nose, length and mouth rest
 * position that animate and set_water_clip work with; set_quality also needs the model to be in
 * the scene tree before it can create a glow. The model, mouth marker and glow belong to the
 * scene, so they are followed through weak references, while the materials are shared with the
 * meshes. Models come from load_fish_model, which falls back to a fish built in code.
 */
#include "fishing/fish_motion.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "fishing/rarity_glow.h"

namespace game {

namespace {

template <class F>
void each_mesh(eng::Node* n, F&& fn) {
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n)) fn(mi);
    for (const auto& c : n->children()) each_mesh(c.get(), fn);
}

// Matches any of the words inside the name, whatever its case, so "EyeL" and "Mouth0" both count.
// These parts keep an ordinary look when the rest of a shiny fish turns to glass. The unsigned
// char matters: tolower is undefined for negative values.
bool detail_mesh(const std::string& name) {
    std::string low = name;
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* w : {"eye", "pupil", "mouth", "tooth", "fang"})
        if (low.find(w) != std::string::npos) return true;
    return false;
}

// The mesh's transform in the root's own frame.
eng::Transform3D in_root(const eng::Node3D& root, const eng::Node3D& node) {
    // Cancels the root's own placement, so the measurements don't change with where the fish
    // stands or how it is turned.
    return root.global_transform().inverse() * node.global_transform();
}

}  // namespace

double FishMotion::quality_energy_for(const std::string& rarity, bool shiny) {
    int tier = rarity_tier(rarity);
    double e = tier > 0 ? 1.0 + 0.45 * tier : 0.0;
    // Shiny sets a floor and does not add: tier 2 gives 1.9 and is raised to 2.1, while tier 3
    // already has 2.35 and keeps it.
    if (shiny) e = std::max(e, 2.1);
    return e;
}

double FishMotion::burst(double time) {
    double s = 0.5 + 0.5 * std::sin(5.2 * time);
    // Squaring the 0..1 wave makes the peaks short and the lulls long; the result stays between
    // 0.35 and 1, so the motion never dies out entirely.
    return 0.35 + 0.65 * s * s;
}

double FishMotion::sway(double time, double along, double intensity, double len) {
    // The phase lags with distance from the nose, which makes the wave travel tailward, and the
    // squared distance holds the nose still. Scaling by length keeps the bend in proportion on
    // small and large fish.
    return std::sin(19.0 * time - 5.5 * along) * along * along * intensity * burst(time) * len;
}

double FishMotion::color_phase(const std::string& path) {
    // 32-bit FNV-1a, whose multiplication is meant to wrap. Being computed here, it gives the same
    // colour for a path on every run, which std::hash does not promise.
    uint32_t h = 2166136261u;
    for (unsigned char c : path) {
        h ^= c;
        h *= 16777619u;
    }
    int32_t s = int32_t(h);
    // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
    // counterpart.
    int64_t a = s < 0 ? -int64_t(s) : int64_t(s);
    return double(a % 100) * 0.01;
}

void FishMotion::setup(eng::Node3D* model, bool shiny, bool mask_only) {
    root = model;
    root_ref_.reset(model);
    // The plain pointers go before their owners, so the list never holds a freed material.
    materials.clear();
    owned_.clear();
    if (!model) return;

    // Bounds in the root's frame, over every mesh at any depth.
    eng::Aabb box;
    bool any = false;
    each_mesh(model, [&](eng::MeshInstance3D* mi) {
        if (!mi->mesh()) return;
        eng::Aabb b = in_root(*model, *mi).xform(mi->mesh()->aabb());
        // The first box replaces the default one; merging with the default would pull the bounds
        // toward the root's origin.
        box = any ? box.merged(b) : b;
        any = true;
    });
    if (!any) box = eng::Aabb{};
    body_bounds = box;
    nose = box.end().x;
    // The floor keeps animate from dividing by zero on a flat or meshless model.
    length = std::max(0.1, double(box.size.x));

    // The mouth marker: the model's own, else a new one; at rest on "Mouth0" or the nose.
    auto* marker = dynamic_cast<eng::Node3D*>(model->find_child("MouthAttachment", false));
    if (!marker) marker = model->add_child<eng::Node3D>("MouthAttachment");
    glm::vec3 rest(float(nose), box.center().y, box.center().z);
    if (auto* m0 = dynamic_cast<eng::MeshInstance3D*>(model->find_child("Mouth0", true));
        m0 && m0->mesh())
        rest = in_root(*model, *m0).xform(m0->mesh()->aabb()).center();
    mouth = marker;
    mouth_ref_.reset(marker);
    mouth_rest = rest;
    marker->set_position(rest);

    const std::string path = model->get_meta_as<std::string>(MODEL_PATH_META, model->name());
    const float phase = float(color_phase(path));
    each_mesh(model, [&](eng::MeshInstance3D* mi) {
        // The bend pushes vertices outside the mesh's resting box; without the margin a fish at
        // the edge of the view could be culled while part of it still shows.
        mi->extra_cull_margin = 0.6f;
        if (!mi->mesh()) return;
        const bool detail = detail_mesh(mi->name());
        const bool glass = shiny && !detail && !mask_only;
        const eng::Transform3D to_fish = in_root(*model, *mi);
        // Each mesh gets its own way into the fish's frame and back, so one wave can run through
        // separate parts without breaking at the joints. The matrices are taken once, here; a part
        // moved within the model later needs another setup.
        const glm::mat4 m2f = to_fish.to_mat4();
        const glm::mat4 f2m = to_fish.inverse().to_mat4();
        for (size_t s = 0; s < mi->mesh()->surface_count(); ++s) {
            auto* std_mat =
                dynamic_cast<const eng::StandardMaterial*>(mi->mesh()->surface_material(s).get());
            // Surfaces without a standard material are left as they are and take no part in the
            // motion or the water cut.
            if (!std_mat) continue;
            auto m = std::make_shared<eng::ShaderMaterial>();
            m->name = std_mat->name;
            m->shader = mask_only ? SILHOUETTE_SHADER : STRUGGLE_SHADER;
            m->cull = std_mat->cull;
            const bool fin = std_mat->name.find("PrismFin") != std::string::npos;
            if (!mask_only) m->set_param("glass", glass);
            if (glass) {
                m->set_param("color_phase", phase);
                m->set_param("vertex_palette", std_mat->vertex_color);
                m->set_param("translucent_fin", fin);
                // Glass fins blend with what is behind them, so they don't write depth, and they
                // are drawn from both sides.
                if (fin) {
                    m->transparent = true;
                    m->depth_write = false;
                    m->cull = eng::CullMode::DISABLED;
                }
            } else if (!mask_only && std_mat->is_transparent()) {
                m->transparent = true;
            }
            if (mask_only) m->casts_shadow = false;
            const bool glows = glm::dot(std_mat->emission, std_mat->emission) > 0.0f;
            m->set_param("body_color", std_mat->albedo);
            m->set_param("glow_color",
                         glows ? std_mat->emission * std_mat->emission_energy : glm::vec3(0.0f));
            m->set_param("roughness_value", std_mat->roughness);
            m->set_param("mesh_to_fish", m2f);
            m->set_param("fish_to_mesh", f2m);
            m->set_param("nose_x", float(nose));
            m->set_param("body_length", float(length));
            m->set_param("motion_time", float(motion_time));
            // Still until the first animate call. The time and water values are the remembered
            // ones, so a water cut set before setup carries over.
            m->set_param("strength", 0.0f);
            m->set_param("clip_water", water_clip);
            m->set_param("water_height", float(water_height));
            // Set on this instance only; the mesh keeps its own material, so other fish using the
            // same mesh are unaffected and a second setup reads the source values again.
            mi->set_surface_override_material(s, m);
            // Has to come before the move below, which empties m.
            materials.push_back(m.get());
            owned_.push_back(std::move(m));
        }
    });
}

FishMotion::~FishMotion() {
    if (FishAura* a = aura_ref_.get()) a->source_motion = nullptr;
}

void FishMotion::set_quality(const std::string& rarity, bool shiny) {
    quality_energy = quality_energy_for(rarity, shiny);
    const eng::Color tint = rarity_tint(rarity);
    // Refreshed from the weak reference, since the glow may have been freed along with its view.
    aura = aura_ref_.get();
    eng::Node3D* model = root_ref_.get();
    // A model outside the tree gets no glow yet; calling again once it is inside creates one. An
    // existing glow is reused, and is still configured when the energy falls to 0.
    if (quality_energy > 0.0 && !aura && model && model->is_inside_tree()) {
        auto glow = std::make_unique<FishAura>();
        glow->source_motion = this;
        glow->source = model;
        // The halo lives where the fish is drawn from: its own view, else the scene being drawn
        // (the tree's root above the scene is never drawn, and a mask view there never was).
        eng::Node* view = eng::world_owner(model);
        if (eng::SceneTree* t = model->tree(); t && view == t->root()) {
            eng::Node* scene = t->current_scene();
            if (scene && scene->is_ancestor_of(model)) view = scene;
        }
        aura = view->adopt(std::move(glow));
        aura_ref_.reset(aura);
    }
    if (aura) aura->configure(tint, quality_energy, shiny);
}

void FishMotion::animate(double time, double intensity) {
    motion_time = time;
    motion_intensity = intensity;
    const double b = burst(time);
    if (eng::Node3D* m = mouth_ref_.get()) {
        // Fraction of the body behind the nose. With the nose at 1.0, a length of 2.0 and the
        // mouth at 0.9 this is 0.05, so at intensity 1 the marker sways by at most 0.005.
        const double along = std::clamp((nose - mouth_rest.x) / length, 0.0, 1.0);
        m->set_position(mouth_rest + glm::vec3(0.0f, 0.0f, float(sway(time, along, intensity, length))));
    } else {
        mouth = nullptr;
    }
    // The same intensity and burst product that sway uses, so the mouth marker and the shaders
    // swell together.
    const float strength = float(intensity * b);
    for (eng::ShaderMaterial* m : materials) {
        m->params["motion_time"] = float(time);
        m->params["strength"] = strength;
    }
}

void FishMotion::set_water_clip(bool enabled, double height) {
    // Remembered as well as sent out, because setup builds new materials from these two values.
    water_clip = enabled;
    water_height = height;
    for (eng::ShaderMaterial* m : materials) {
        m->params["clip_water"] = enabled;
        m->params["water_height"] = float(height);
    }
}

// ---- loading ----------------------------------------------------------------------------------

std::unique_ptr<eng::Node3D> build_fallback_fish(bool shiny) {
    // A grey-green fish in a few pieces: enough to read as a fish from any side.
    auto mat = [&](const char* name, glm::vec4 c, float rough) {
        auto m = std::make_shared<eng::StandardMaterial>();
        m->name = name;
        m->albedo = c;
        m->roughness = rough;
        if (shiny) m->emission = glm::vec3(c) * 0.2f;
        return m;
    };
    const glm::vec4 skin = shiny ? glm::vec4(0.78f, 0.7f, 0.92f, 1.0f) : glm::vec4(0.46f, 0.58f, 0.56f, 1.0f);
    const glm::vec4 fin = shiny ? glm::vec4(0.62f, 0.82f, 0.95f, 1.0f) : glm::vec4(0.36f, 0.46f, 0.48f, 1.0f);
    auto root = std::make_unique<eng::Node3D>("FallbackFish");

    eng::SurfaceArrays body = eng::primitives::sphere(0.5f, 1.0f, 14, 8);
    for (auto& p : body.positions) p *= glm::vec3(0.82f, 0.3f, 0.16f);
    // Shifted toward the nose to leave room for the tail: the body ends near x = -0.33 and
    // overlaps the tail pivot at -0.3, which hides the joint.
    for (auto& p : body.positions) p.x += 0.08f;
    auto* b = root->add_child<eng::MeshInstance3D>("Body");
    b->set_mesh(eng::primitives::make_mesh(std::move(body), mat("skin side", skin, 0.5f)));

    auto* pivot = root->add_child<eng::Node3D>("TailPivot");
    pivot->set_position({-0.3f, 0.0f, 0.0f});
    eng::SurfaceArrays tail;
    tail.positions = {{0.0f, 0.0f, 0.0f}, {-0.22f, 0.17f, 0.0f}, {-0.22f, -0.17f, 0.0f}};
    auto* t = pivot->add_child<eng::MeshInstance3D>("Tail");
    auto tail_mat = mat("PrismFin", fin, 0.55f);
    // The tail and dorsal fin are single flat triangles sharing this material; with one side
    // culled they would vanish from the other.
    tail_mat->set_double_sided(true);
    t->set_mesh(eng::primitives::make_mesh(std::move(tail), tail_mat));

    eng::SurfaceArrays dorsal;
    dorsal.positions = {{0.22f, 0.12f, 0.0f}, {-0.12f, 0.13f, 0.0f}, {-0.02f, 0.24f, 0.0f}};
    auto* d = root->add_child<eng::MeshInstance3D>("Dorsal");
    d->set_mesh(eng::primitives::make_mesh(std::move(dorsal), tail_mat));

    for (float side : {1.0f, -1.0f}) {
        eng::SurfaceArrays eye = eng::primitives::sphere(0.03f, 0.06f, 8, 4);
        for (auto& p : eye.positions) p += glm::vec3(0.36f, 0.04f, 0.055f * side);
        auto* e = root->add_child<eng::MeshInstance3D>(side > 0 ? "EyeL" : "EyeR");
        e->set_mesh(eng::primitives::make_mesh(std::move(eye),
                                               mat("eye", {0.08f, 0.08f, 0.1f, 1.0f}, 0.15f)));
    }
    eng::SurfaceArrays mouth_part = eng::primitives::sphere(0.025f, 0.03f, 8, 4);
    for (auto& p : mouth_part.positions) p += glm::vec3(0.47f, -0.02f, 0.0f);
    // The part names are used by setup: the centre of "Mouth0" becomes the mouth's rest position,
    // and the marker added below is found there instead of a new one being made.
    auto* m0 = root->add_child<eng::MeshInstance3D>("Mouth0");
    m0->set_mesh(eng::primitives::make_mesh(std::move(mouth_part),
                                            mat("mouth", {0.22f, 0.12f, 0.12f, 1.0f}, 0.5f)));
    root->add_child<eng::Node3D>("MouthAttachment")->set_position({0.47f, -0.02f, 0.0f});
    return root;
}

std::unique_ptr<eng::Node3D> load_fish_model(eng::AssetLibrary* library, const std::string& path,
                                             bool* fallback) {
    // This text stays in place only when there is no library; otherwise instantiate may write its
    // own reason.
    std::string err = "no asset library";
    std::unique_ptr<eng::Node3D> model = library ? library->instantiate(path, &err) : nullptr;
    if (fallback) *fallback = !model;
    if (model) {
        model->set_meta(FishMotion::MODEL_PATH_META, path);
        return model;
    }
    eng::log_warning("fish model %s: %s; showing the stand-in fish", path,
                     err.empty() ? std::string("not found") : err);
    return build_fallback_fish(path.find("_shiny") != std::string::npos);
}

}  // namespace game
