#include "content/rig/rig_models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include <SDL.h>

#include "content/fish/fish_pictures.h"
#include "content/offline_picture.h"
#include "content/models/model_kit.h"
#include "content/rig/christmas_poses.h"
#include "content/rig/henglan_poses.h"
#include "data/rod_styles.h"
#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/scene_asset.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/sub_viewport.h"

namespace game::rig_models {

namespace pal = game::palette;
using geo::Arrays;
using glm::vec3;
using glm::vec4;

namespace {

vec4 hex(const char* h) {
    unsigned v = 0;
    std::sscanf(h + 1, "%x", &v);
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
}

// A vertex-coloured material of its own, named for the glTF file.
eng::MaterialRef material(const std::string& name, float roughness = 0.8f, float metallic = 0.0f,
                          const vec3& emission = vec3(0.0f), float energy = 1.0f) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->name = name;
    m->vertex_color = true;
    m->roughness = roughness;
    m->metallic = metallic;
    m->emission = emission;
    m->emission_energy = energy;
    return m;
}

const eng::MaterialRef& coat() {
    static eng::MaterialRef m = material("waxed coat", 0.82f);
    return m;
}
const eng::MaterialRef& skin() {
    return pal::material(pal::Region::FIGURES, pal::Role::SKIN);
}
const eng::MaterialRef& rubber() {
    static eng::MaterialRef m = material("boot rubber", 0.7f);
    return m;
}
const eng::MaterialRef& steel() {
    static eng::MaterialRef m = material("reel steel", 0.35f, 0.7f);
    return m;
}

constexpr vec4 COAT{0.86f, 0.62f, 0.2f, 1.0f};
constexpr vec4 TROUSER{0.2f, 0.26f, 0.3f, 1.0f};
constexpr vec4 BOOT{0.15f, 0.17f, 0.16f, 1.0f};
constexpr vec4 GLOVE{0.78f, 0.5f, 0.22f, 1.0f};
constexpr vec4 SKIN{0.93f, 0.76f, 0.62f, 1.0f};

// A plain shaft, straight along +y from y0 for `length`, tapering; rings every few
// centimetres so the blank shader can bend it smoothly.
Arrays shaft(float y0, float length, float r0, float r1, const vec4& c, int rings = 24) {
    std::vector<glm::vec2> prof;
    for (int i = 0; i <= rings; ++i) {
        float t = float(i) / rings;
        prof.push_back({r0 + (r1 - r0) * t, y0 + length * t});
    }
    return geo::lathe(prof, 6, c);
}

// One lathed band of a shaft profile, each band its own colour.
struct Band {
    float r0, r1, y0, y1;
    vec4 color;
};
Arrays banded(const std::vector<Band>& bands, int sides) {
    Arrays out;
    for (const Band& b : bands) out.append(geo::lathe({{b.r0, b.y0}, {b.r1, b.y1}}, sides, b.color));
    return out;
}

vec4 shade(const vec4& c, float k) { return {glm::min(vec3(c) * k, vec3(1.0f)), c.a}; }

// How a rod is made, after its catalog row: the blank's build and marks, the handle, the reel
// and the guides.
enum class Handle { CORD, SPLIT, FIGHTING, HILT, ANGULAR, TIDE, CANDY };
enum class Reel { HAND_WHEEL, SPINNING, DRUM };
enum class Marks { NONE, NODES, FERRULES, SCALES, FACETS, STRIPES };

struct RodLook {
    std::string id;
    vec4 blank, handle, reel, trim;
    Handle grip;
    Reel winder;
    Marks marks;
    bool roller;  // roller guides
    bool royal;   // dragon guides
    float shaft_y0, shaft_len;
    float butt_r, tip_r;
    float guide_r;  // the first guide's ring; the others step down from it
    int sides;      // facets round the blank
};

RodLook rod_look(const std::string& id) {
    // 竹木: a thick bamboo pole with its nodes, cord-bound, a wooden hand wheel, small rings.
    if (id == "driftwood")
        return {id, hex("#a98b62"), hex("#6b4a2c"), hex("#8a6a44"), hex("#d9c8a0"), Handle::CORD,
                Reel::HAND_WHEEL, Marks::NODES, false, false, 0.24f, 3.15f, 0.021f, 0.007f, 0.012f, 7};
    // 蓝钢纺车: a slim steel blank in sections, split grips, a spinning reel, tall stepped guides.
    if (id == "bluefin")
        return {id, hex("#5f9bad"), hex("#2a3a44"), hex("#9fb5bd"), hex("#d6e4e8"), Handle::SPLIT,
                Reel::SPINNING, Marks::FERRULES, false, false, 0.24f, 3.15f, 0.014f, 0.004f, 0.03f, 6};
    // 黄铜深海: a stout boat rod, a fighting butt on its gimbal, a big drum reel, rollers.
    if (id == "abyss")
        return {id, hex("#d7a84f"), hex("#3b2a1c"), hex("#b58a3c"), hex("#f0d89a"), Handle::FIGHTING,
                Reel::DRUM, Marks::NONE, true, false, 0.24f, 3.15f, 0.026f, 0.009f, 0.022f, 8};
    // 屠龙: a scaled jade blank behind a sword's hilt, crossguard and pommel.
    if (id == "royal")
        return {id, hex("#438e89"), hex("#1f3b39"), hex("#c9a24a"), hex("#75efcf"), Handle::HILT,
                Reel::DRUM, Marks::SCALES, false, true, 0.24f, 3.15f, 0.02f, 0.006f, 0.02f, 8};
    // 荒星执契: a faceted dark blank, square grips round a star, a ratchet spinning reel.
    if (id == "frontier")
        return {id, hex("#394348"), hex("#20272a"), hex("#5c6a70"), hex("#86eee5"), Handle::ANGULAR,
                Reel::SPINNING, Marks::FACETS, false, false, 0.24f, 3.15f, 0.018f, 0.005f, 0.024f, 4};
    // 潮契横澜: a short blank, wave discs on the grip.
    if (id == "henglan")
        return {id, hex("#2f5f7a"), hex("#1d2f3a"), hex("#e9ce94"), hex("#77d9c5"), Handle::TIDE,
                Reel::SPINNING, Marks::FERRULES, false, false, 0.24f, 2.1f, 0.017f, 0.005f, 0.022f, 8};
    // 铃雪来信: a candy-striped wand with a white grip and a bell at the tip.
    if (id == "christmas")
        return {id, hex("#c7363a"), hex("#f2efe6"), hex("#2f7a4a"), hex("#e5c75a"), Handle::CANDY,
                Reel::SPINNING, Marks::STRIPES, false, false, 0.4f, 1.91f, 0.016f, 0.009f, 0.02f, 8};
    return {};
}

// The blank, straight along +y from y0, tapering, in rings every few centimetres so the blank
// shader can bend it smoothly, with the rod's marks worked into its profile and colours.
Arrays blank(const RodLook& k) {
    const int rings = 48;
    std::vector<Band> bands;
    auto radius = [&](float t) { return k.butt_r + (k.tip_r - k.butt_r) * t; };
    auto height = [&](float t) { return k.shaft_y0 + k.shaft_len * t; };
    for (int i = 0; i < rings; ++i) {
        const float t0 = float(i) / rings, t1 = float(i + 1) / rings;
        bands.push_back({radius(t0), radius(t1), height(t0), height(t1), k.blank});
    }
    auto mark = [&](float t, float width, float swell, const vec4& c) {
        const float y = height(t), r = radius(t) + swell;
        bands.push_back({r * 0.96f, r, y - width * 0.5f, y, c});
        bands.push_back({r, r * 0.96f, y, y + width * 0.5f, c});
    };
    switch (k.marks) {
        case Marks::NODES:  // bamboo nodes, closer toward the tip
            for (float t = 0.07f; t < 0.97f; t += 0.085f + 0.05f * t) mark(t, 0.022f, 0.0035f, shade(k.blank, 0.62f));
            break;
        case Marks::FERRULES:
            for (float t : {0.34f, 0.67f}) mark(t, 0.05f, 0.003f, k.trim);
            break;
        case Marks::SCALES:  // overlapping scale rings, a gold one every fifth
            for (int i = 0; i < 22; ++i)
                mark(0.03f + 0.042f * float(i), 0.03f, 0.0025f, i % 5 == 4 ? k.reel : shade(k.blank, 0.78f));
            break;
        case Marks::FACETS:
            for (float t : {0.12f, 0.3f, 0.5f, 0.72f}) mark(t, 0.035f, 0.004f, k.trim);
            break;
        case Marks::STRIPES:
            for (int i = 0; i < 16; ++i) {
                const float t0 = float(i) / 16.0f + 0.015f, t1 = t0 + 0.03f;
                bands.push_back({radius(t0) + 0.0008f, radius(t1) + 0.0008f, height(t0), height(t1), hex("#f6f1e6")});
            }
            break;
        case Marks::NONE: break;
    }
    return banded(bands, k.sides);
}

// The handle below the blank (from y -0.37 to 0.24).
void add_handle(eng::Node3D& root, const RodLook& k, const eng::MaterialRef& grip_mat) {
    geo::MeshBuilder h;
    auto cyl = [&](const eng::MaterialRef& m, float y, float r0, float r1, float len, const vec4& c, int sides = 10) {
        h.add(m, geo::cylinder(vec3(0, y, 0), r0, r1, len, sides, c));
    };
    switch (k.grip) {
        case Handle::CORD:  // bamboo bound with cord, a band of trim at each end
            for (int i = 0; i < 12; ++i)
                cyl(grip_mat, -0.36f + 0.05f * float(i), 0.024f, 0.024f, 0.042f, i % 2 ? k.handle : shade(k.handle, 1.25f));
            cyl(grip_mat, -0.37f, 0.027f, 0.027f, 0.02f, k.trim);
            cyl(grip_mat, 0.22f, 0.026f, 0.022f, 0.03f, k.trim);
            break;
        case Handle::SPLIT:  // rear and fore grips with the seat's steel between
            cyl(grip_mat, -0.37f, 0.02f, 0.022f, 0.16f, k.handle);
            cyl(steel(), -0.21f, 0.016f, 0.016f, 0.09f, k.blank);
            cyl(steel(), -0.12f, 0.019f, 0.019f, 0.17f, k.trim);
            cyl(grip_mat, 0.08f, 0.021f, 0.018f, 0.12f, k.handle);
            cyl(steel(), 0.2f, 0.017f, 0.015f, 0.04f, k.trim);
            break;
        case Handle::FIGHTING:  // a long straight butt on its gimbal, a heavy fore grip
            cyl(steel(), -0.45f, 0.03f, 0.03f, 0.05f, k.trim, 8);
            h.add(steel(), geo::box(vec3(0, -0.452f, 0), vec3(0.066f, 0.008f, 0.012f), k.handle));
            cyl(grip_mat, -0.4f, 0.028f, 0.028f, 0.3f, k.handle);
            cyl(steel(), -0.1f, 0.03f, 0.03f, 0.18f, k.trim);
            cyl(grip_mat, 0.08f, 0.031f, 0.026f, 0.16f, k.handle);
            cyl(steel(), 0.235f, 0.03f, 0.03f, 0.012f, k.trim);
            break;
        case Handle::HILT:  // a sword's grip: pommel, wrapped grip, crossguard
            h.add(grip_mat, geo::blob(vec3(0, -0.4f, 0), vec3(0.034f, 0.04f, 0.034f), 8, 5, k.reel));
            for (int i = 0; i < 8; ++i)
                cyl(grip_mat, -0.37f + 0.06f * float(i), 0.023f, 0.023f, 0.052f, i % 2 ? k.handle : shade(k.handle, 1.35f), 8);
            cyl(steel(), 0.11f, 0.022f, 0.02f, 0.12f, k.reel);
            h.add(steel(), geo::box(vec3(0, 0.235f, 0), vec3(0.2f, 0.022f, 0.03f), k.reel));
            for (float x : {0.1f, -0.1f})
                h.add(steel(), geo::blob(vec3(x, 0.235f, 0), vec3(0.018f, 0.022f, 0.018f), 6, 3, k.trim));
            break;
        case Handle::ANGULAR:  // square grips with glowing bands, a four-point star on the seat
            h.add(grip_mat, geo::cylinder(vec3(0, -0.37f, 0), 0.028f, 0.024f, 0.22f, 4, k.handle));
            h.add(grip_mat, geo::cylinder(vec3(0, 0.06f, 0), 0.025f, 0.02f, 0.18f, 4, k.handle));
            cyl(steel(), -0.15f, 0.02f, 0.02f, 0.21f, k.reel, 6);
            for (float y : {-0.16f, 0.05f}) cyl(steel(), y, 0.027f, 0.027f, 0.012f, k.trim, 4);
            for (int i = 0; i < 4; ++i) {
                const float a = eng::PI * 0.5f * float(i);
                const vec3 c(0, -0.05f, 0.03f), d(std::sin(a), std::cos(a), 0.0f);
                h.add(steel(), geo::strut(c, c + d * 0.05f, 0.007f, 4, k.trim));
            }
            break;
        case Handle::TIDE:  // a grip ringed with wave discs
            cyl(grip_mat, -0.37f, 0.022f, 0.022f, 0.6f, k.handle);
            for (float y : {-0.3f, -0.2f, 0.12f}) cyl(steel(), y, 0.034f, 0.034f, 0.01f, k.reel);
            cyl(steel(), -0.04f, 0.02f, 0.02f, 0.14f, k.trim);
            break;
        case Handle::CANDY:  // a white grip with a green holly collar
            cyl(grip_mat, -0.37f, 0.023f, 0.021f, 0.3f, k.handle);
            cyl(steel(), -0.06f, 0.02f, 0.02f, 0.14f, k.trim);
            cyl(grip_mat, 0.1f, 0.021f, 0.018f, 0.14f, k.handle);
            for (int i = 0; i < 5; ++i) {
                const float a = eng::TAU * float(i) / 5.0f;
                h.add(grip_mat, geo::blob(vec3(std::sin(a) * 0.026f, 0.26f, std::cos(a) * 0.026f),
                                          vec3(0.014f, 0.01f, 0.014f), 5, 3, k.reel));
            }
            break;
    }
    if (k.shaft_y0 > 0.24f)  // a ferrule up to where a shorter blank starts
        h.add(steel(), geo::cylinder(vec3(0, 0.24f, 0), 0.018f, 0.017f, k.shaft_y0 - 0.24f, 8, k.trim));
    models::add_part(root, "RodHandle", h);
}

// A guide pivot with a ring and a foot, named by the rod's style.
void add_guide(eng::Node3D& rod, int index, float y, float r, const vec4& metal, const char* ring_name,
               const char* foot_name, bool roller) {
    char name[16];
    std::snprintf(name, sizeof name, "LineGuide%02d", index);
    // The guide itself is the thread binding round the blank; ring and foot hang off it.
    auto* g = models::add_part(rod, name, geo::cylinder(vec3(0, -0.012f, 0), 0.019f, 0.019f, 0.024f, 6, metal),
                               steel(), vec3(0, y, 0));
    models::add_part(*g, ring_name, geo::ring(vec3(0), r, 0.0035f, 8, 4, metal), steel(),
                     vec3(0, 0, -0.085f));
    // The foot reaches from the blank to the ring's near side.
    const float reach = std::max(0.02f, 0.085f - r);
    models::add_part(*g, foot_name, geo::box(vec3(0), vec3(0.008f, 0.02f, reach), metal),
                     steel(), vec3(0, 0, -reach * 0.5f));
    if (roller)
        models::add_part(*g, "Roller",
                         geo::strut(vec3(-0.012f, 0, 0), vec3(0.012f, 0, 0), 0.006f, 6, metal),
                         steel(), vec3(0, 0, -0.098f));
}

// The henglan blank's bend as a blend shape: at weight 1 a point at height y moves back by
// the square of its share of the bending length, the shape its baked guides follow.
void add_tip_recoil(eng::MeshInstance3D& blank_part) {
    eng::MeshRef mesh = blank_part.mesh();
    if (!mesh) return;
    eng::MorphTarget t;
    t.name = "Tip recoil";
    for (size_t s = 0; s < mesh->surface_count(); ++s) {
        const auto& a = mesh->surface_arrays(s);
        std::vector<vec3> d(a.positions.size(), vec3(0.0f)), n(a.positions.size(), vec3(0.0f));
        for (size_t i = 0; i < a.positions.size(); ++i) {
            const float u = henglan_poses::bend_share(a.positions[i].y);
            d[i] = vec3(0.0f, 0.0f, -u * u);
        }
        t.position_deltas.push_back(std::move(d));
        t.normal_deltas.push_back(std::move(n));
    }
    mesh->add_morph_target(std::move(t));
}

// The Christmas blank's bend as a blend shape, the shape its baked guides follow.
void add_elastic_tip_lag(eng::MeshInstance3D& blank_part) {
    eng::MeshRef mesh = blank_part.mesh();
    if (!mesh) return;
    eng::MorphTarget t;
    t.name = "Elastic tip lag";
    for (size_t s = 0; s < mesh->surface_count(); ++s) {
        const auto& a = mesh->surface_arrays(s);
        std::vector<vec3> d(a.positions.size(), vec3(0.0f)), n(a.positions.size(), vec3(0.0f));
        for (size_t i = 0; i < a.positions.size(); ++i) {
            const float u = christmas_poses::bend_share(a.positions[i].y);
            d[i] = vec3(0.0f, 0.0f, -u * u);
        }
        t.position_deltas.push_back(std::move(d));
        t.normal_deltas.push_back(std::move(n));
    }
    mesh->add_morph_target(std::move(t));
}

// A six-armed snow crystal in the x-z plane, `r` across its arms.
void add_crystal(geo::MeshBuilder& b, const eng::MaterialRef& m, const vec3& at, float r, const vec4& c) {
    for (int i = 0; i < 6; ++i) {
        const float a = eng::TAU * float(i) / 6.0f;
        const vec3 d(std::cos(a), 0.0f, std::sin(a));
        b.add(m, geo::strut(at, at + d * r, r * 0.09f, 4, c));
        for (float side : {-1.0f, 1.0f}) {
            const float a2 = a + side * eng::PI / 3.0f;
            const vec3 from = at + d * (r * 0.55f);
            b.add(m, geo::strut(from, from + vec3(std::cos(a2), 0.0f, std::sin(a2)) * (r * 0.3f), r * 0.06f, 3, c));
        }
    }
}

// What only the Christmas rod has: its music-box reel on the grip's right (the crank turns
// about the rod's x), six guides with their rings above the blank, the line baked along
// them, and the two snow pieces that bloom in its gift and music-box inspections.
void add_christmas_parts(eng::Node3D& rod, const RodLook& k, const eng::MaterialRef& grip_mat) {
    using namespace christmas_poses;
    auto box_mat = material("christmas red box", 0.55f, 0.05f);
    auto gold = material("christmas yellow ribbon", 0.35f, 0.6f, vec3(hex("#e5c75a")), 0.0f);
    auto snow = material("christmas white snow", 0.3f, 0.0f, vec3(hex("#e8f6ff")), 0.0f);
    geo::MeshBuilder box;
    // The box hangs from a bar off the blank, its drum (the spool) just outboard.
    box.add(box_mat, geo::strut(vec3(0.0f, 0.055f, -0.015f), vec3(0.1f, 0.055f, -0.015f), 0.007f, 6, k.trim));
    box.add(box_mat, geo::box(vec3(0.128f, 0.055f, -0.015f), vec3(0.05f, 0.062f, 0.056f), hex("#c7363a")));
    box.add(gold, geo::box(vec3(0.128f, 0.055f, -0.015f), vec3(0.052f, 0.012f, 0.058f), k.trim));
    box.add(gold, geo::box(vec3(0.128f, 0.055f, -0.015f), vec3(0.052f, 0.064f, 0.012f), k.trim));
    models::add_part(rod, "ReelBody", box);
    auto* rotor = models::add_pivot(rod, "ReelRotor", SPOOL);
    rotor->set_basis(axle());
    models::add_part(*rotor, "SpoolDrum", geo::cylinder(vec3(0.0f, 0.0f, -0.012f), 0.022f, 0.022f, 0.024f, 12, k.reel),
                     box_mat, vec3(0), eng::rotation_x(eng::PI * 0.5f));
    auto* crank = models::add_pivot(rod, "ReelCrank", CRANK_HOME);
    crank->set_basis(axle());
    models::add_part(*crank, "CrankArm", geo::strut(vec3(0), vec3(KNOB_LOCAL.x, KNOB_LOCAL.y, 0.0f), 0.005f, 5, k.trim),
                     steel());
    models::add_part(*crank, "CrankKnob", geo::blob(vec3(0), vec3(0.012f, 0.012f, 0.018f), 6, 3, k.handle),
                     grip_mat, KNOB_LOCAL);
    const vec4 metal = k.trim;
    for (size_t i = 0; i < GUIDE_IDS.size(); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "LineGuide%02d", GUIDE_IDS[i]);
        const float r = std::max(0.008f, 0.02f * (1.0f - 0.13f * float(i)));
        auto* g = models::add_part(rod, name, geo::cylinder(vec3(0, -0.01f, 0), 0.017f, 0.017f, 0.02f, 6, metal),
                                   steel(), vec3(0, GUIDE_HEIGHTS[i], 0));
        models::add_part(*g, "GuideRing", geo::ring(vec3(0), r, 0.003f, 8, 4, metal), steel(), vec3(0, 0, RING_OUT));
        models::add_part(*g, "GuideFoot", geo::box(vec3(0), vec3(0.006f, 0.016f, RING_OUT - r), metal), steel(),
                         vec3(0, 0, 0.5f * (RING_OUT - r)));
    }
    // The line as it lies at rest; the runtime hides it and draws its own.
    geo::MeshBuilder line;
    vec3 from = SPOOL;
    for (size_t i = 0; i < GUIDE_HEIGHTS.size(); ++i) {
        const vec3 to(0.0f, GUIDE_HEIGHTS[i], RING_OUT);
        line.add(steel(), geo::strut(from, to, 0.0007f, 3, hex("#f4f1e4")));
        from = to;
    }
    models::add_part(rod, "BakedLine", line);
    // A crown of crystals round the blank above the grip and a burst of them under the tip.
    auto* crown = models::add_pivot(rod, "SnowFXCrown", CROWN_HOME);
    geo::MeshBuilder cr;
    for (int i = 0; i < 6; ++i) {
        const float a = eng::TAU * float(i) / 6.0f;
        add_crystal(cr, snow, vec3(0.075f * std::cos(a), 0.01f * float(i % 2), 0.075f * std::sin(a)), 0.025f, hex("#f2fbff"));
    }
    models::add_part(*crown, "SnowFXCrownFlakes", cr);
    auto* burst = models::add_pivot(rod, "SnowFXBurst", BURST_HOME);
    geo::MeshBuilder bu;
    add_crystal(bu, snow, vec3(0), 0.06f, hex("#f2fbff"));
    for (int i = 0; i < 5; ++i) {
        const float a = eng::TAU * float(i) / 5.0f + 0.3f;
        add_crystal(bu, snow, vec3(0.11f * std::cos(a), 0.04f * std::sin(2.0f * a), 0.11f * std::sin(a)), 0.03f,
                    hex("#dff2ff"));
    }
    models::add_part(*burst, "SnowFXBurstFlakes", bu);
    // Folded away, as the clips' rest has them, until an inspection blooms them (the shop and
    // the gallery show the bare rod).
    crown->set_basis(glm::mat3(0.001f));
    burst->set_basis(glm::mat3(0.001f));
}

// The seal on top of the blank above the grip: the stamp (a tide-wave disc in its seat), two
// doors that close over it, and the release latch below.
void add_seal(eng::Node3D& rod, const RodLook& k) {
    auto energy = material("HenglanEnergy stamp", 0.35f, 0.2f, vec3(k.trim), 0.12f);
    auto metal = material("henglan seal", 0.35f, 0.75f);
    geo::MeshBuilder seat;
    seat.add(metal, geo::strut(vec3(0, 0.4f, 0.012f), vec3(0, 0.4f, 0.026f), 0.036f, 16, k.reel));
    models::add_part(rod, "SealSeat", seat);
    auto* stamp = models::add_pivot(rod, "SealLift", henglan_poses::SEAL_LIFT_HOME);
    geo::MeshBuilder face;
    face.add(energy, geo::strut(vec3(0, 0, -0.004f), vec3(0, 0, 0.004f), 0.03f, 16, k.trim));
    // Three crests of a wave cut into the face.
    for (int i = 0; i < 3; ++i) {
        const float x = -0.016f + 0.016f * float(i);
        face.add(metal, geo::ring(vec3(x, 0.0f, 0.0052f), 0.007f, 0.0012f, 10, 3, pal::shade(k.reel, 0.6f)));
    }
    models::add_part(*stamp, "SealStamp", face);
    auto* door_l = models::add_pivot(rod, "SealDoor_L", henglan_poses::SEAL_DOOR_L_HOME);
    models::add_part(*door_l, "DoorPlateL", geo::box(vec3(0.011f, 0, 0.001f), vec3(0.022f, 0.06f, 0.003f), k.reel), metal);
    auto* door_r = models::add_pivot(rod, "SealDoor_R", henglan_poses::SEAL_DOOR_R_HOME);
    models::add_part(*door_r, "DoorPlateR", geo::box(vec3(-0.011f, 0, 0.001f), vec3(0.022f, 0.06f, 0.003f), k.reel), metal);
    auto* latch = models::add_pivot(rod, "Henglan_ReleaseLatch", henglan_poses::RELEASE_LATCH_HOME);
    models::add_part(*latch, "LatchTab", geo::box(vec3(0, 0.012f, 0.004f), vec3(0.012f, 0.028f, 0.006f), k.trim), metal);
}

}  // namespace

std::unique_ptr<eng::Node3D> build_rod(const std::string& id) {
    RodLook k = rod_look(id);
    if (k.id.empty()) return nullptr;
    auto root = std::make_unique<eng::Node3D>(id);
    // The blank keeps a material of its own: the rig swaps it for the bending shader on the
    // ordinary rods and leaves it on the special ones.
    auto blank_mat = material(id + " blank", 0.5f, 0.2f);
    auto* rod_blank = models::add_part(*root, "RodBlank", blank(k), blank_mat);
    if (id == "henglan") add_tip_recoil(*rod_blank);
    if (id == "christmas") add_elastic_tip_lag(*rod_blank);
    auto grip_mat = material(id + " grip", 0.9f);
    add_handle(*root, k, grip_mat);
    // The reel under the seat, toward -z: the line leaves it on the left.
    geo::MeshBuilder reel;
    auto reel_mat = material(id + " reel", 0.45f, id == "driftwood" ? 0.0f : 0.6f);
    reel.add(reel_mat, geo::box(vec3(0, -0.02f, -0.045f), vec3(0.014f, 0.05f, 0.06f), k.trim));
    vec3 crank_at(0.03f, -0.07f, -0.1f);
    switch (k.winder) {
        case Reel::HAND_WHEEL:  // a broad wooden wheel between two darker cheeks
            reel.add(reel_mat, geo::strut(vec3(-0.03f, -0.07f, -0.1f), vec3(0.02f, -0.07f, -0.1f), 0.062f, 14, k.reel));
            for (float x : {-0.032f, 0.022f})
                reel.add(reel_mat, geo::strut(vec3(x, -0.07f, -0.1f), vec3(x + 0.006f, -0.07f, -0.1f), 0.07f, 14,
                                              shade(k.reel, 0.7f)));
            crank_at = vec3(0.028f, -0.07f, -0.1f);
            break;
        case Reel::SPINNING:  // hung from the seat on its stem
            reel.add(reel_mat, geo::strut(vec3(0, -0.02f, -0.07f), vec3(0, -0.06f, -0.1f), 0.008f, 6, k.trim));
            reel.add(reel_mat, geo::strut(vec3(-0.07f, -0.06f, -0.1f), vec3(0.0f, -0.06f, -0.1f), 0.03f, 10, k.reel));
            break;
        case Reel::DRUM:  // a big drum between two side plates, a star drag by the crank
            reel.add(reel_mat, geo::strut(vec3(-0.06f, -0.075f, -0.1f), vec3(0.03f, -0.075f, -0.1f), 0.05f, 14, k.reel));
            for (float x : {-0.066f, 0.03f})
                reel.add(reel_mat, geo::strut(vec3(x, -0.075f, -0.1f), vec3(x + 0.01f, -0.075f, -0.1f), 0.062f, 14,
                                              k.trim));
            for (int i = 0; i < 5; ++i) {
                const float a = eng::TAU * float(i) / 5.0f;
                reel.add(reel_mat, geo::strut(vec3(0.044f, -0.075f, -0.1f),
                                              vec3(0.044f, -0.075f + 0.03f * std::cos(a), -0.1f + 0.03f * std::sin(a)),
                                              0.005f, 4, k.trim));
            }
            crank_at = vec3(0.046f, -0.075f, -0.1f);
            break;
    }
    if (id == "frontier" || id == "royal" || id == "henglan") {
        // Sigil band: the part that lights up at night.
        auto glyph = material(id == "henglan" ? std::string("HenglanEnergy sigil") : id + " sigil", 0.4f, 0.1f, vec3(k.trim), id == "frontier" ? 0.18f : 0.0f);
        reel.add(glyph, geo::ring(vec3(0, 0.5f, 0), k.butt_r + 0.003f, 0.004f, 8, 3, k.trim));
        reel.add(glyph, geo::ring(vec3(0, 0.62f, 0), k.butt_r + 0.002f, 0.004f, 8, 3, k.trim));
    }
    if (id == "christmas") {
        add_christmas_parts(*root, k, grip_mat);
    } else {
        models::add_part(*root, "ReelBody", reel);
        auto* crank = models::add_pivot(*root, "ReelCrank", crank_at);
        const float arm = k.winder == Reel::HAND_WHEEL ? 0.05f : 0.07f;
        models::add_part(*crank, "CrankArm",
                         geo::strut(vec3(0), vec3(0.0f, 0.0f, -arm), 0.005f, 5, k.trim), steel());
        models::add_part(*crank, "CrankKnob", geo::blob(vec3(0), vec3(0.012f, 0.018f, 0.012f), 6, 3, k.handle),
                         grip_mat, vec3(0.0f, 0.0f, -arm));
        if (k.winder == Reel::SPINNING) {
            auto* rotor = models::add_pivot(*root, "ReelRotor", vec3(-0.07f, -0.06f, -0.1f));
            models::add_part(*rotor, "RotorCup",
                             geo::cylinder(vec3(0), 0.033f, 0.028f, 0.03f, 10, k.reel), reel_mat,
                             vec3(0), eng::rotation_z(eng::PI * 0.5f));
            auto* bail = models::add_pivot(*root, "ReelBail", vec3(-0.085f, -0.06f, -0.1f));
            models::add_part(*bail, "BailWire", geo::ring(vec3(0), 0.034f, 0.0025f, 10, 3, k.trim),
                             steel(), vec3(0), eng::rotation_z(eng::PI * 0.5f));
        }
    }
    if (id == "frontier") {
        auto* lever = models::add_pivot(*root, "RatchetLever", vec3(0.0f, -0.03f, -0.085f));
        models::add_part(*lever, "LeverArm",
                         geo::box(vec3(0, 0, -0.02f), vec3(0.008f, 0.008f, 0.04f), k.trim),
                         steel());
    }
    if (id == "henglan") {
        add_seal(*root, k);
        // Five guides where its clips place them; the first sits just above the seal.
        for (size_t i = 0; i < henglan_poses::GUIDE_IDS.size(); ++i) {
            const float r = std::max(0.009f, k.guide_r * (1.0f - 0.16f * float(i)));
            add_guide(*root, henglan_poses::GUIDE_IDS[i], henglan_poses::GUIDE_HEIGHTS[i], r, k.trim,
                      "GuideRing", "GuideFoot", false);
        }
    }
    // Guides at the quarters of the shaft, rings stepping down toward the tip; the rig puts
    // them on the bent curve.
    for (int i = 0; i < (id == "henglan" || id == "christmas" ? 0 : 4); ++i) {
        float y = k.shaft_y0 + k.shaft_len * (i + 1) / 4.0f;
        const float r = std::max(0.009f, k.guide_r * (1.0f - 0.2f * float(i)));
        add_guide(*root, 2 + 3 * i, y, r, k.trim, k.royal ? "RoyalGuide" : "GuideRing",
                  k.royal ? "GuideStem" : "GuideFoot", k.roller);
    }
    auto* tip = models::add_pivot(*root, "RodTip", vec3(0, k.shaft_y0 + k.shaft_len, -0.085f));
    if (k.grip == Handle::CANDY)  // the sleigh bell under the tip
        models::add_part(*tip, "TipBell", geo::blob(vec3(0, -0.03f, 0.04f), vec3(0.022f, 0.024f, 0.022f), 8, 5, k.trim),
                         steel());
    return root;
}

std::unique_ptr<eng::Node3D> build_dragon_spirit() {
    // A spirit's head of jade light, about a third of a metre from the horns to the snout,
    // looking down -z: snout, brow, open jaw, two swept horns, whiskers and a mane.
    auto root = std::make_unique<eng::Node3D>("DragonSpirit");
    const vec4 jade = hex("#6be4c7"), deep = hex("#2f9c86"), horn = hex("#e8f6d8"), eye = hex("#fff3b0");
    auto glow = material("dragon spirit glow", 0.6f, 0.0f, vec3(hex("#39aa92")), 0.9f);
    auto bright = material("dragon spirit eyes", 0.4f, 0.0f, vec3(eye), 1.6f);
    geo::MeshBuilder head;
    head.add(glow, geo::blob(vec3(0, 0, 0.02f), vec3(0.075f, 0.06f, 0.1f), 10, 6, jade));
    head.add(glow, geo::blob(vec3(0, -0.005f, -0.1f), vec3(0.05f, 0.036f, 0.085f), 10, 5, jade));
    head.add(glow, geo::blob(vec3(0, 0.04f, -0.02f), vec3(0.06f, 0.022f, 0.07f), 8, 4, deep));
    head.add(glow, geo::blob(vec3(0, -0.05f, -0.07f), vec3(0.04f, 0.014f, 0.08f), 8, 4, deep));
    for (float x : {-1.0f, 1.0f}) {
        head.add(bright, geo::blob(vec3(0.042f * x, 0.028f, -0.04f), vec3(0.012f), 6, 4, eye));
        head.add(glow, geo::strut(vec3(0.035f * x, 0.05f, 0.03f), vec3(0.07f * x, 0.12f, 0.16f), 0.009f, 5, horn));
        head.add(glow, geo::strut(vec3(0.07f * x, 0.12f, 0.16f), vec3(0.06f * x, 0.13f, 0.22f), 0.005f, 5, horn));
        head.add(glow, geo::strut(vec3(0.03f * x, -0.01f, -0.17f), vec3(0.11f * x, -0.04f, -0.09f), 0.003f, 4, horn));
        head.add(glow, geo::strut(vec3(0.11f * x, -0.04f, -0.09f), vec3(0.15f * x, -0.02f, 0.02f), 0.002f, 4, horn));
        for (int m = 0; m < 3; ++m)
            head.add(glow, geo::strut(vec3(0.05f * x, 0.02f - 0.03f * float(m), 0.09f),
                                      vec3(0.1f * x, 0.04f - 0.05f * float(m), 0.2f), 0.012f - 0.003f * float(m), 5, deep));
    }
    head.add(glow, geo::blob(vec3(0, -0.045f, -0.175f), vec3(0.01f, 0.006f, 0.01f), 6, 3, horn));
    models::add_part(*root, "SpiritHead", head);
    return root;
}

std::unique_ptr<eng::Node3D> build_santa_sleigh() {
    // About 2.9 m from the sleigh's back to the lead deer's nose, x forward: the red sleigh on
    // gold runners with the driver and his sack, two deer ahead on traces. Each leg is a pivot
    // at its hip named Deer<n>Leg<corner>, swung about its own z by the gallop.
    auto root = std::make_unique<eng::Node3D>("SantaSleigh");
    auto red = material("sleigh red lacquer", 0.45f, 0.1f);
    auto gold = material("sleigh yellow brass", 0.3f, 0.7f);
    auto cloth = material("sleigh white fur", 0.9f);
    auto hide = material("sleigh deer hide", 0.85f);
    auto skin_m = material("sleigh driver skin", 0.7f);
    const vec4 lacquer = hex("#c4262e"), brass = hex("#e3b949"), fur = hex("#f4f1ea");
    const vec4 coat_c = hex("#d0202a"), sack = hex("#8a5a36"), deer = hex("#8b5a34"), dark = hex("#4a2e1c");
    geo::MeshBuilder sled;
    // Body: a tub with a curled front and a high back.
    sled.add(red, geo::box(vec3(0.0f, 0.42f, 0.0f), vec3(1.0f, 0.3f, 0.62f), lacquer));
    sled.add(red, geo::box(vec3(-0.42f, 0.68f, 0.0f), vec3(0.16f, 0.3f, 0.62f), lacquer));
    sled.add(red, geo::blob(vec3(0.5f, 0.52f, 0.0f), vec3(0.12f, 0.16f, 0.31f), 8, 4, lacquer));
    sled.add(gold, geo::box(vec3(0.0f, 0.58f, 0.0f), vec3(1.02f, 0.03f, 0.64f), brass));
    for (float z : {-0.26f, 0.26f}) {
        // Runners on struts, curling up at the front.
        sled.add(gold, geo::strut(vec3(-0.55f, 0.1f, z), vec3(0.55f, 0.1f, z), 0.02f, 6, brass));
        sled.add(gold, geo::strut(vec3(0.55f, 0.1f, z), vec3(0.72f, 0.24f, z), 0.02f, 6, brass));
        sled.add(gold, geo::strut(vec3(0.72f, 0.24f, z), vec3(0.66f, 0.36f, z), 0.018f, 6, brass));
        for (float x : {-0.35f, 0.3f}) sled.add(gold, geo::strut(vec3(x, 0.1f, z), vec3(x, 0.28f, z), 0.015f, 4, brass));
    }
    models::add_part(*root, "SleighBody", sled);
    geo::MeshBuilder rider;
    rider.add(red, geo::blob(vec3(-0.15f, 0.78f, 0.0f), vec3(0.2f, 0.24f, 0.22f), 10, 6, coat_c));
    rider.add(cloth, geo::ring(vec3(-0.15f, 0.62f, 0.0f), 0.19f, 0.035f, 12, 4, fur));
    rider.add(skin_m, geo::blob(vec3(-0.13f, 1.1f, 0.0f), vec3(0.1f, 0.1f, 0.1f), 8, 5, hex("#f0c7a4")));
    rider.add(cloth, geo::blob(vec3(-0.07f, 1.04f, 0.0f), vec3(0.08f, 0.1f, 0.1f), 8, 4, fur));
    rider.add(red, geo::cylinder(vec3(-0.14f, 1.16f, 0.0f), 0.1f, 0.01f, 0.2f, 8, coat_c));
    rider.add(cloth, geo::blob(vec3(-0.16f, 1.37f, 0.0f), vec3(0.035f), 6, 4, fur));
    rider.add(red, geo::strut(vec3(-0.1f, 0.85f, 0.18f), vec3(0.18f, 0.72f, 0.18f), 0.05f, 6, coat_c));
    rider.add(red, geo::strut(vec3(-0.1f, 0.85f, -0.18f), vec3(0.18f, 0.72f, -0.18f), 0.05f, 6, coat_c));
    rider.add(hide, geo::blob(vec3(-0.33f, 0.86f, 0.12f), vec3(0.16f, 0.2f, 0.16f), 8, 5, sack));
    models::add_part(*root, "SleighDriver", rider);
    // Traces from the front of the sleigh to the deer.
    geo::MeshBuilder reins;
    for (float z : {-0.12f, 0.12f})
        reins.add(gold, geo::strut(vec3(0.6f, 0.45f, z), vec3(2.3f, 0.62f, z * 0.5f), 0.008f, 4, brass));
    models::add_part(*root, "SleighTraces", reins);
    for (int d = 0; d < 2; ++d) {
        const float x0 = 1.25f + 0.85f * float(d);
        const std::string nm = "Deer" + std::to_string(d + 1);
        auto* body = models::add_pivot(*root, nm, vec3(x0, 0.0f, 0.0f));
        geo::MeshBuilder b;
        b.add(hide, geo::blob(vec3(0.0f, 0.62f, 0.0f), vec3(0.34f, 0.15f, 0.13f), 10, 6, deer));
        b.add(hide, geo::strut(vec3(0.26f, 0.68f, 0.0f), vec3(0.4f, 0.88f, 0.0f), 0.06f, 6, deer));
        b.add(hide, geo::blob(vec3(0.46f, 0.92f, 0.0f), vec3(0.1f, 0.065f, 0.06f), 8, 4, deer));
        b.add(cloth, geo::blob(vec3(-0.33f, 0.68f, 0.0f), vec3(0.04f), 6, 3, fur));
        b.add(red, geo::blob(vec3(0.56f, 0.91f, 0.0f), vec3(0.022f), 6, 3, d == 1 ? hex("#ff2a2a") : dark));
        b.add(red, geo::ring(vec3(0.3f, 0.74f, 0.0f), 0.09f, 0.015f, 10, 3, lacquer));
        for (float z : {-1.0f, 1.0f}) {
            const vec3 base(0.42f, 0.98f, 0.03f * z);
            b.add(hide, geo::strut(base, base + vec3(-0.06f, 0.16f, 0.06f * z), 0.012f, 4, dark));
            b.add(hide, geo::strut(base + vec3(-0.06f, 0.16f, 0.06f * z), base + vec3(-0.14f, 0.24f, 0.1f * z), 0.009f, 4, dark));
            b.add(hide, geo::strut(base + vec3(-0.04f, 0.1f, 0.04f * z), base + vec3(0.04f, 0.2f, 0.09f * z), 0.008f, 4, dark));
        }
        b.add(gold, geo::blob(vec3(0.26f, 0.6f, 0.14f), vec3(0.025f), 6, 3, brass));
        b.add(gold, geo::blob(vec3(0.26f, 0.6f, -0.14f), vec3(0.025f), 6, 3, brass));
        models::add_part(*body, nm + "Body", b);
        const char* corners[4] = {"FL", "FR", "BL", "BR"};
        for (int l = 0; l < 4; ++l) {
            const float lx = l < 2 ? 0.22f : -0.24f, lz = (l % 2 == 0 ? 1.0f : -1.0f) * 0.08f;
            auto* leg = models::add_pivot(*body, nm + "Leg" + corners[l], vec3(lx, 0.56f, lz));
            geo::MeshBuilder lg;
            lg.add(hide, geo::strut(vec3(0), vec3(0.0f, -0.26f, 0.0f), 0.028f, 5, deer));
            lg.add(hide, geo::strut(vec3(0.0f, -0.26f, 0.0f), vec3(0.03f, -0.48f, 0.0f), 0.018f, 5, deer));
            lg.add(hide, geo::blob(vec3(0.035f, -0.5f, 0.0f), vec3(0.025f, 0.02f, 0.025f), 5, 3, dark));
            models::add_part(*leg, nm + "Leg" + corners[l] + "Mesh", lg);
        }
    }
    return root;
}

std::unique_ptr<eng::Node3D> build_bait(const std::string& id) {
    auto root = std::make_unique<eng::Node3D>(id);
    auto m = material(id, 0.6f);
    geo::MeshBuilder b;
    if (id == "bait_basic") {
        // A curled worm on the hook.
        for (int i = 0; i < 5; ++i) {
            float a = i * 0.9f;
            b.add(m, geo::blob(vec3(0.012f * std::cos(a), -0.01f * i, 0.012f * std::sin(a)),
                               vec3(0.006f, 0.008f, 0.006f), 6, 3, hex("#b0605a")));
        }
    } else if (id == "bait_mid") {
        b.add(m, geo::blob(vec3(0, -0.02f, 0), vec3(0.01f, 0.022f, 0.008f), 6, 4, hex("#e79a7c")));
        b.add(m, geo::strut(vec3(0, 0, 0), vec3(0.008f, 0.02f, 0.0f), 0.0015f, 4, hex("#f0c0a8")));
    } else if (id == "bait_high") {
        b.add(m, geo::box(vec3(0, -0.02f, 0), vec3(0.024f, 0.03f, 0.016f), hex("#c7d0d6")));
        b.add(m, geo::box(vec3(0, -0.02f, 0.0085f), vec3(0.02f, 0.026f, 0.002f), hex("#d66a5e")));
    } else {
        return nullptr;
    }
    // The hook under every bait.
    b.add(steel(), geo::strut(vec3(0, 0.01f, 0), vec3(0, -0.05f, 0), 0.0012f, 4, hex("#9aa4a8")));
    models::add_part(*root, "BaitBody", b);
    return root;
}

std::unique_ptr<eng::Node3D> build_cast_kit() {
    auto root = std::make_unique<eng::Node3D>("FishingCastKit");
    auto* body = models::add_pivot(*root, "AnglerBody", vec3(0));
    // The torso hangs from the hip so a lean pitches it about the hip.
    geo::MeshBuilder torso;
    // Its origin is at the chest, where the lowered hood sits 0.27 m above on the collar.
    torso.add(coat(), geo::tapered_box(vec3(0, 0.06f, 0), vec3(0.42f, 0.46f, 0.26f), -0.08f, COAT));
    torso.add(coat(), geo::box(vec3(0, -0.15f, 0), vec3(0.44f, 0.06f, 0.28f), pal::shade(COAT, 0.8f)));
    torso.add(coat(), geo::box(vec3(0, 0.14f, -0.132f), vec3(0.03f, 0.36f, 0.012f), pal::shade(COAT, 0.7f)));
    models::add_part(*body, "CoatBody", torso, vec3(0, 0.6f, 0.1f));
    auto* head = models::add_pivot(*root, "Head", vec3(0, 1.04f, 0.13f));
    models::add_part(*head, "HeadShape", geo::blob(vec3(0, 0.05f, 0), vec3(0.1f, 0.12f, 0.1f), 8, 4, SKIN),
                     skin());
    // The reference rod: segmented blank, guides, tip and crank, as the base rig expects.
    auto* rod = models::add_pivot(*root, "Rod", vec3(0.19f, 0.99f, -0.5f));
    auto blank = material("kit blank", 0.6f);
    models::add_part(*rod, "RodBlank", shaft(0.24f, 2.1f, 0.015f, 0.005f, hex("#5f9bad")), blank);
    for (int i = 0; i < 12; ++i) {
        char n[16];
        std::snprintf(n, sizeof n, "RodSegment%02d", i);
        float y = 0.24f + 2.1f * (i + 0.5f) / 12.0f;
        models::add_part(*rod, n, geo::cylinder(vec3(0, -0.0875f, 0), 0.012f, 0.012f, 0.175f, 5, hex("#5f9bad")),
                         blank, vec3(0, y, 0));
        if (i % 3 == 2) {
            std::snprintf(n, sizeof n, "LineGuide%02d", i);
            auto* g = models::add_part(*rod, n, geo::cylinder(vec3(0, -0.01f, 0), 0.016f, 0.016f, 0.02f, 6, hex("#c0c8cc")),
                                       steel(), vec3(0, 0.24f + 2.1f * (i + 1) / 12.0f, 0));
            models::add_part(*g, "GuideRing", geo::ring(vec3(0), 0.015f, 0.003f, 8, 3, hex("#c0c8cc")),
                             steel(), vec3(0, 0, -0.085f));
        }
    }
    models::add_pivot(*rod, "RodTip", vec3(0, 2.34f, 0));
    auto* crank = models::add_pivot(*rod, "ReelCrank", vec3(0.03f, -0.07f, -0.1f));
    models::add_part(*crank, "CrankKnob", geo::blob(vec3(0), vec3(0.012f), 6, 3, BOOT), rubber(),
                     vec3(0, 0, -0.07f));
    auto* bail = models::add_pivot(*rod, "ReelBail", vec3(-0.08f, -0.06f, -0.1f));
    models::add_part(*bail, "KitBail", geo::ring(vec3(0), 0.03f, 0.002f, 8, 3, hex("#c0c8cc")), steel());
    auto* rotor = models::add_pivot(*rod, "ReelRotor", vec3(-0.07f, -0.06f, -0.1f));
    models::add_part(*rotor, "KitRotor", geo::cylinder(vec3(0), 0.03f, 0.03f, 0.03f, 8, hex("#9fb5bd")),
                     steel());
    // Arm pieces and simple hands, stretched by the rig between the joints.
    for (int s = 0; s < 2; ++s) {
        std::string side = s == 0 ? "R" : "L";
        float sx = s == 0 ? 1.0f : -1.0f;
        models::add_part(*root, "UpperArm" + side, geo::box(vec3(0), vec3(0.1f, 0.34f, 0.1f), COAT),
                         coat(), vec3(0.3f * sx, 0.7f, 0.13f));
        models::add_part(*root, "Forearm" + side, geo::box(vec3(0), vec3(0.085f, 0.34f, 0.085f), COAT),
                         coat(), vec3(0.32f * sx, 0.4f, 0.0f));
        auto* glove = models::add_part(*root, "Glove" + side,
                                       geo::box(vec3(0), vec3(0.07f, 0.09f, 0.05f), GLOVE), coat(),
                                       vec3(0.33f * sx, 0.2f, 0.0f));
        models::add_part(*glove, "Cuff" + side, geo::cylinder(vec3(0, -0.07f, 0), 0.045f, 0.045f, 0.03f, 8, COAT),
                         coat());
        if (s == 0) {
            auto* finger = models::add_pivot(*glove, "IndexFingerR", vec3(-0.02f, 0.04f, -0.02f));
            models::add_part(*finger, "FingerR", geo::box(vec3(0, 0, -0.02f), vec3(0.016f, 0.016f, 0.04f), GLOVE),
                             coat());
        }
        models::add_part(*root, "Leg" + (s == 0 ? std::string("R") : std::string("L")),
                         geo::box(vec3(0), vec3(0.12f, 0.4f, 0.13f), TROUSER), coat(),
                         vec3(0.135f * sx, 0.24f, 0.0f));
        models::add_part(*root, "Boot" + (s == 0 ? std::string("R") : std::string("L")),
                         geo::box(vec3(0, 0.0f, -0.03f), vec3(0.12f, 0.09f, 0.24f), BOOT), rubber(),
                         vec3(0.135f * sx, 0.045f, -0.0f));
    }
    return root;
}

namespace {

// One detailed hand around a rod that runs along its local +y through the origin; the palm
// sits on the outer side (x × mirror). Both shapes move only finger vertices.
void build_hand(eng::Node3D& root, bool left) {
    float m = left ? -1.0f : 1.0f;
    std::string side = left ? "L" : "R";
    auto* hand = models::add_pivot(root, "Hand" + side, vec3(0.3f * m, 0.5f, 0.0f));
    auto glove = material("glove leather", 0.75f);
    Arrays a;
    a.append(geo::box(vec3(0.032f * m, 0.0f, 0.0f), vec3(0.026f, 0.085f, 0.06f), GLOVE));
    // Four fingers wrapped round the rod, the index finger on top.
    for (int f = 0; f < 4; ++f) {
        float y = 0.03f - 0.02f * f;
        a.append(geo::box(vec3(0.0f, y, -0.03f), vec3(0.05f, 0.017f, 0.018f), pal::shade(GLOVE, 0.95f)));
        a.append(geo::box(vec3(-0.03f * m, y, -0.005f), vec3(0.016f, 0.016f, 0.04f), pal::shade(GLOVE, 0.9f)));
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Hand" + side + "_Grip";
    mesh->add_surface(a, glove, "glove leather");
    const auto& pos = mesh->surface_arrays(0).positions;
    eng::MorphTarget release{"Release", {{}}, {{}}}, support{"Support", {{}}, {{}}};
    release.position_deltas[0].assign(pos.size(), vec3(0.0f));
    support.position_deltas[0].assign(pos.size(), vec3(0.0f));
    for (size_t i = 0; i < pos.size(); ++i) {
        const vec3& p = pos[i];
        bool finger = p.x * m < 0.02f;
        if (!finger) continue;
        // Release: the index finger lifts off the line, out and forward.
        if (p.y > 0.02f) release.position_deltas[0][i] = vec3(-0.012f * m, 0.012f, -0.028f);
        // Support: the fingers open flat under the rod.
        float out = std::max(0.0f, -p.z);
        support.position_deltas[0][i] = vec3(-0.01f * m, 0.0f, -0.02f - 0.4f * out);
    }
    mesh->add_morph_target(std::move(release));
    mesh->add_morph_target(std::move(support));
    auto* grip = hand->add_child<eng::MeshInstance3D>("Hand" + side + "_Grip");
    grip->set_mesh(mesh);
    models::add_part(*hand, "Hand" + side + "_Thumb",
                     geo::box(vec3(0), vec3(0.018f, 0.04f, 0.018f), pal::shade(GLOVE, 0.92f)), glove,
                     vec3(0.02f * m, 0.045f, 0.02f));
    models::add_part(*hand, "Hand" + side + "_Wrist",
                     geo::cylinder(vec3(0, -0.02f, 0), 0.03f, 0.034f, 0.05f, 8, COAT), coat(),
                     vec3(0.03f * m, -0.085f, -0.01f), eng::rotation_x(-0.3f));
    // The wrist sits back along the rod from the fist, toward the forearm.
    models::add_pivot(*hand, "Hand" + side + "_WristAnchor", vec3(0.03f * m, -0.11f, -0.015f));
}

}  // namespace

std::unique_ptr<eng::Node3D> build_fisher_arms() {
    auto root = std::make_unique<eng::Node3D>("StylizedFisherArms");
    // Sleeves one unit long along y, centred: the rig scales them to the bone.
    models::add_part(*root, "UpperSleeve",
                     geo::cylinder(vec3(0, -0.5f, 0), 0.055f, 0.05f, 1.0f, 8, COAT), coat(),
                     vec3(-0.4f, 1.0f, 0.0f));
    models::add_part(*root, "ForeSleeve",
                     geo::cylinder(vec3(0, -0.5f, 0), 0.048f, 0.04f, 1.0f, 8, pal::shade(COAT, 0.93f)),
                     coat(), vec3(0.4f, 1.0f, 0.0f));
    build_hand(*root, false);
    build_hand(*root, true);
    return root;
}

const std::vector<std::string>& rig_model_paths() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out{"assets/models/fishing_cast_kit.glb",
                                     "assets/models/stylized_fisher_arms.glb"};
        for (int i = 0; i < ROD_LEVELS; ++i) out.push_back(rod_model_path(i));
        for (int i = 0; i < 3; ++i) out.push_back(bait_model_path(i));
        out.push_back(DRAGON_SPIRIT_PATH);
        out.push_back(SANTA_SLEIGH_PATH);
        return out;
    }();
    return k;
}

const std::vector<std::string>& rod_gallery_paths() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out;
        for (const auto& r : ROD_STYLES)
            out.push_back("assets/ui/rod_gallery/" + std::string(r.id) + ".png");
        return out;
    }();
    return k;
}

namespace {

// Exporting runs before any window exists: the pictures are then drawn through a hidden
// window of the offscreen driver, kept for the rest of the run.
bool ensure_gl_context() {
    if (eng::gl_available()) return true;
    static SDL_GLContext context = nullptr;
    static bool tried = false;
    if (tried) return context != nullptr;
    tried = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_VideoInit("offscreen") != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* w = SDL_CreateWindow("rod gallery", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) return false;
    context = SDL_GL_CreateContext(w);
    return context != nullptr && eng::gl_available();
}

}  // namespace

eng::Image render_rod_picture(eng::AssetLibrary& library, const std::string& model_path) {
    if (!ensure_gl_context()) {
        // Every rod asks; the reason is the same for all of them.
        static bool told = false;
        if (!std::exchange(told, true))
            eng::log_error("rod gallery: no GL context to draw %s: %s", model_path, SDL_GetError());
        return {};
    }
    auto rod = library.instantiate_uncached(model_path);
    if (!rod) return {};
    eng::SubViewport view("RodGalleryView");
    view.set_size({320, 200});
    view.set_own_world(true);
    view.msaa = 4;
    view.update_mode = eng::SubViewport::UpdateMode::ONCE;
    view.transparent_bg = true;
    view.environment = std::make_shared<eng::Environment>(eng::Renderer::default_environment());
    view.environment->background = eng::Environment::Background::CLEAR_COLOR;
    view.environment->clear_color = {0, 0, 0, 0};
    auto* stage = view.add_child<eng::Node3D>("Stage");
    // The whole rod on the diagonal, grip low on the left, tip high on the right, turned a
    // little toward the viewer so the reel shows. Drawn twice as thick as it is, so that
    // at the size the shop and the gallery show it the blank, the grips and the reel read.
    float top = 0.24f + 3.15f;
    if (model_path.find("henglan") != std::string::npos) top = 0.24f + 2.1f;
    if (model_path.find("christmas") != std::string::npos) top = 0.4f + 1.91f;
    const float bottom = -0.47f, length = top - bottom;
    const float rise = 0.56f;  // radians above the horizontal
    glm::mat3 turn = eng::rotation_z(-(eng::PI * 0.5f - rise)) * eng::rotation_y(1.35f);
    constexpr float THICKEN = 2.2f;
    const glm::mat3 shape = turn * glm::mat3(glm::vec3(THICKEN, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, THICKEN));
    rod->set_transform(eng::Transform3D(shape, -(turn * vec3(0.0f, 0.5f * (top + bottom), 0.0f))));
    stage->add_child(std::move(rod));
    auto* sun = stage->add_child<eng::DirectionalLight3D>("Sun");
    sun->set_transform(eng::Transform3D(eng::basis_from_euler(vec3(-0.7f, 0.6f, 0.0f)), vec3(0)));
    sun->energy = 1.8f;
    auto* cam = stage->add_child<eng::Camera3D>("Camera");
    cam->projection = eng::Camera3D::Projection::ORTHOGONAL;
    cam->size = 1.12f * std::max(length * std::sin(rise) + 0.3f, length * std::cos(rise) / 1.6f + 0.2f);
    cam->look_at_from_position(vec3(0, 0.0f, 6.0f), vec3(0, 0.0f, 0.0f));
    cam->make_current();
    offline_picture::renderer(library).draw_viewport(&view);
    eng::Image picture = view.get_image();
    // A light edge keeps the dark rods apart from the dark panels they sit on.
    fish_pictures::add_light_rim(picture);
    return picture;
}

void register_rig_assets(eng::AssetLibrary& library) {
    auto scene = [&library](const std::string& path, std::function<std::unique_ptr<eng::Node3D>()> f) {
        library.register_scene(path, [f]() -> std::shared_ptr<eng::SceneAsset> {
            auto root = f();
            if (!root) return nullptr;
            return eng::SceneAsset::from_tree(*root);
        });
    };
    scene("assets/models/fishing_cast_kit.glb", build_cast_kit);
    scene("assets/models/stylized_fisher_arms.glb", build_fisher_arms);
    scene(DRAGON_SPIRIT_PATH, build_dragon_spirit);
    scene(SANTA_SLEIGH_PATH, build_santa_sleigh);
    for (int i = 0; i < ROD_LEVELS; ++i) {
        std::string id(ROD_STYLES[size_t(i)].id);
        scene(rod_model_path(i), [id] { return build_rod(id); });
        std::string model = rod_model_path(i);
        library.register_image(rod_gallery_paths()[size_t(i)],
                               [&library, model] { return render_rod_picture(library, model); });
    }
    for (int i = 0; i < 3; ++i) {
        std::string id(TradeCatalog::BAITS[size_t(i)].id);
        scene(bait_model_path(i), [id] { return build_bait(id); });
    }
}

}  // namespace game::rig_models
