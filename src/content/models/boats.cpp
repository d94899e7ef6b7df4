#include "content/models/boats.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/models/model_kit.h"
#include "engine/scene/light3d.h"

namespace game::boat_models {

namespace pal = game::palette;
namespace col = game::palette::color;
using geo::Arrays;
using glm::vec3;
using glm::vec4;

using models::hull_loft;
using models::HullColors;
using models::Station;

namespace {

const eng::MaterialRef& mat(pal::Role r) {
    return pal::material(pal::Region::BOATS, r);
}

// The stations of a monohull that follows the collision outline of its hull shape, a little inside.
std::vector<Station> mono_stations(const HullShape& h, float top_mid, float sheer) {
    auto width = [&](float z) {
        float w;
        if (z >= -1.2f) {
            float t = std::clamp((z - 1.0f) / std::max(0.1f, h.stern - 1.0f), 0.0f, 1.0f);
            w = h.beam * (1.0f - 0.1f * t);
        } else {
            // A fine, rounded entry well inside the collision outline's blunt bow.
            float t = std::clamp((z + 1.2f) / (-h.bow + 1.2f), 0.0f, 1.0f);
            w = h.beam * std::sqrt(std::max(0.0f, 1.0f - t * t)) * (1.0f - t) +
                h.beam * std::sqrt(std::max(0.0f, 1.0f - t * t)) * t * 0.92f;
            w = std::max(w, h.nose * t);
            // Never outside the collision outline.
            float lim = z >= -h.bow + 0.5f ? h.beam * (1.0f - 0.15f * (z + 1.2f) / (-h.bow + 1.7f))
                                           : h.beam * 0.85f + (h.nose - h.beam * 0.85f) *
                                                                  (z + h.bow - 0.5f) / -0.5f;
            w = std::min(w, lim * 0.97f);
        }
        return w * 0.96f;
    };
    const float len = h.bow - 1.2f;
    std::vector<float> zs = {h.stern - 0.05f,
                             h.stern * 0.5f,
                             0.0f,
                             -1.2f,
                             -1.2f - 0.35f * len,
                             -1.2f - 0.6f * len,
                             -1.2f - 0.8f * len,
                             -1.2f - 0.93f * len,
                             -h.bow + 0.02f};
    std::vector<Station> out;
    for (float z : zs) {
        float fwd = std::clamp((-z - 1.0f) / (h.bow - 1.0f), 0.0f, 1.0f);
        float top = top_mid + sheer * fwd * fwd;
        float bottom =
            -0.35f + 0.55f * std::pow(std::clamp((-z - (h.bow - 1.3f)) / 1.3f, 0.0f, 1.0f), 1.5f);
        float w = z <= -h.bow + 0.03f ? h.nose * 0.96f : width(z);
        out.push_back({z, w, top, bottom});
    }
    return out;
}

// Deck outline (x, z) inside the hull's bulwarks.
std::vector<glm::vec2> deck_outline(const std::vector<Station>& st, float inset) {
    std::vector<glm::vec2> out;
    for (const Station& s : st) out.emplace_back(std::max(0.0f, s.w - inset), s.z);
    for (auto it = st.rbegin(); it != st.rend(); ++it)
        out.emplace_back(-std::max(0.0f, it->w - inset), it->z);
    // Drop the duplicated stem point so the outline stays simple.
    if (out.size() > 2 && glm::length(out[st.size() - 1] - out[st.size()]) < 1e-4f)
        out.erase(out.begin() + static_cast<long>(st.size()));
    return out;
}

void add_box(eng::Node3D& p, const std::string& name, const vec3& lo, const vec3& hi, const vec4& c,
             pal::Role role) {
    models::add_box(p, name, (lo + hi) * 0.5f, hi - lo, c, mat(role));
}

void add_barrel(eng::Node3D& p, const std::string& name, const vec3& base, const vec4& c) {
    geo::MeshBuilder b;
    b.add(mat(pal::Role::TIMBER), geo::lathe({{0.15f, 0.0f}, {0.18f, 0.2f}, {0.15f, 0.4f}}, 8, c));
    b.add(mat(pal::Role::IRON),
          geo::cylinder(vec3(0, 0.09f, 0), 0.175f, 0.175f, 0.03f, 8, col::IRON));
    b.add(mat(pal::Role::IRON),
          geo::cylinder(vec3(0, 0.29f, 0), 0.175f, 0.175f, 0.03f, 8, col::IRON));
    models::add_part(p, name, b, base);
}

void add_crate(eng::Node3D& p, const std::string& name, const vec3& base, const vec3& size,
               uint32_t seed) {
    geo::MeshBuilder b;
    vec4 c = pal::jitter(col::TIMBER_PALE, seed, 0.06f);
    b.add(mat(pal::Role::TIMBER), geo::box(vec3(0, size.y * 0.5f, 0), size, c));
    // Dark slats across the sides read as a slatted fish crate.
    b.add(mat(pal::Role::TIMBER),
          geo::box(vec3(0, size.y * 0.5f, 0), vec3(size.x + 0.02f, 0.04f, size.z + 0.02f),
                   col::TIMBER_DARK));
    models::add_part(p, name, b, base);
}

// Angler figure standing on the aft deck: hidden by the world once the fishing view exists,
// kept in previews and films that show the boat alone.
void add_angler(eng::Node3D& v, const vec3& at) {
    models::add_part(
        v, "fisher_coat",
        geo::tapered_box(vec3(0, 0.42f, 0), vec3(0.42f, 0.84f, 0.3f), 0.25f, col::OILSKIN_YELLOW),
        mat(pal::Role::CLOTH), at);
    models::add_part(v, "fisher_hood",
                     geo::blob(vec3(0), vec3(0.15f, 0.16f, 0.15f), 7, 4, col::OILSKIN_YELLOW),
                     mat(pal::Role::CLOTH), at + vec3(0, 0.98f, 0));
    models::add_part(v, "hood_shadow",
                     geo::blob(vec3(0), vec3(0.1f, 0.11f, 0.05f), 6, 3, col::SHADOW),
                     mat(pal::Role::CLOTH), at + vec3(0, 0.96f, -0.12f));
    vec3 grip = at + vec3(0.22f, 0.55f, 0.05f);
    vec3 tip = at + vec3(0.9f, 2.1f, 1.2f);
    models::add_part(v, "fishing_rod", geo::strut(vec3(0), tip - grip, 0.018f, 4, col::TIMBER_DARK),
                     mat(pal::Role::TIMBER), grip);
    models::add_part(v, "rod_line",
                     geo::strut(vec3(0), vec3(0.35f, -2.1f, 0.5f), 0.004f, 3, col::SURF_WHITE),
                     mat(pal::Role::PAINT), tip);
}

void add_fenders(eng::Node3D& v, float beam, float z0, float z1, float y) {
    int i = 0;
    for (float side : {-1.0f, 1.0f}) {
        for (float z : {z0, z1}) {
            std::string name =
                std::string("Fender ") + (side < 0 ? "port " : "starboard ") + std::to_string(++i);
            models::add_part(v, name,
                             geo::blob(vec3(0), vec3(0.07f, 0.16f, 0.07f), 6, 3, col::HULL_WHITE),
                             mat(pal::Role::PAINT), vec3(side * (beam + 0.04f), y, z));
        }
    }
}

void add_bow_rails(eng::Node3D& v, const std::vector<Station>& st, float rise) {
    // Low rails along the foredeck gunwales: posts and a top rail, well under the eye line.
    for (float side : {-1.0f, 1.0f}) {
        geo::MeshBuilder b;
        vec3 prev;
        bool have = false;
        for (const Station& s : st) {
            if (s.z > -1.55f || s.w < 0.05f) continue;
            vec3 foot(side * (s.w - 0.03f), s.top, s.z);
            vec3 head = foot + vec3(0, rise, 0);
            b.add(mat(pal::Role::IRON), geo::strut(foot, head, 0.015f, 4, col::HULL_WHITE));
            if (have)
                b.add(mat(pal::Role::IRON), geo::strut(prev, head, 0.015f, 4, col::HULL_WHITE));
            prev = head;
            have = true;
        }
        models::add_part(v, side < 0 ? "Bow rail port" : "Bow rail starboard", b);
    }
}

void add_common_cabin_dressing(eng::Node3D& v, float half_w, float back_z, float roof_y,
                               const vec4& roof) {
    add_box(v, "Cabin roof", vec3(-half_w - 0.06f, CABIN_TOP_Y, CABIN_FRONT_Z - 0.1f),
            vec3(half_w + 0.06f, roof_y, back_z + 0.08f), roof, pal::Role::PAINT);
    models::add_box(v, "Cabin lamp", vec3(0, 1.86f, back_z + 0.04f), vec3(0.16f, 0.1f, 0.06f),
                    col::LAMP_AMBER, mat(pal::Role::LAMP));
    models::add_part(v, "Searchlight housing",
                     geo::cylinder(vec3(0), 0.07f, 0.09f, 0.12f, 8, col::IRON),
                     mat(pal::Role::IRON), vec3(0, roof_y, CABIN_FRONT_Z + 0.12f));
    models::add_box(v, "Port light", vec3(-half_w - 0.03f, 1.9f, CABIN_FRONT_Z + 0.1f),
                    vec3(0.05f, 0.08f, 0.08f), col::BEACON_RED, mat(pal::Role::PAINT));
    models::add_box(v, "Starboard light", vec3(half_w + 0.03f, 1.9f, CABIN_FRONT_Z + 0.1f),
                    vec3(0.05f, 0.08f, 0.08f), col::CONTAINER_GREEN, mat(pal::Role::PAINT));
}

void add_front_windows(eng::Node3D& v, const std::string& prefix, float y, float h) {
    for (float side : {-1.0f, 1.0f}) {
        models::add_box(v, prefix + (side < 0 ? " L" : " R"),
                        vec3(side * 0.38f, y, CABIN_FRONT_Z - 0.015f), vec3(0.5f, h, 0.025f),
                        col::WINDOW_TEAL, mat(pal::Role::GLASS));
    }
}

void add_side_windows(eng::Node3D& v, float half_w, float z_mid, float len, float y) {
    for (float side : {-1.0f, 1.0f}) {
        models::add_box(v, side < 0 ? "Cabin side window L" : "Cabin side window R",
                        vec3(side * (half_w + 0.012f), y, z_mid), vec3(0.025f, 0.3f, len),
                        col::WINDOW_TEAL, mat(pal::Role::GLASS));
    }
}

HullColors hull_colors(const vec4& topside, const vec4& stripe) {
    return {stripe, topside, col::ANTIFOUL, pal::shade(topside, 0.8f)};
}

void add_hull_and_deck(eng::Node3D& v, const std::vector<Station>& st, const HullColors& c) {
    models::add_part(v, "Hull", hull_loft(st, DECK_Y, c), mat(pal::Role::PAINT));
    models::add_part(v, "Deck planks",
                     geo::extrude(deck_outline(st, 0.05f), DECK_Y - 0.05f, DECK_Y, col::TIMBER_PALE,
                                  col::TIMBER),
                     mat(pal::Role::TIMBER));
}

// --- the starter: 旧港号, an old wooden harbour trawler ------------------------------------
std::unique_ptr<eng::Node3D> build_starter(const HullShape& h) {
    auto root = std::make_unique<eng::Node3D>("Visual");
    eng::Node3D& v = *root;
    auto st = mono_stations(h, 0.9f, 0.22f);
    add_hull_and_deck(v, st, hull_colors(col::HULL_TEAL, col::HULL_WHITE));
    const float half_w = 0.82f, back_z = -0.1f;
    add_box(v, "Wheelhouse", vec3(-half_w, DECK_Y, CABIN_FRONT_Z),
            vec3(half_w, CABIN_TOP_Y, back_z), col::CABIN_CREAM, pal::Role::PAINT);
    add_common_cabin_dressing(v, half_w, back_z, 2.12f, col::HULL_RED);
    add_front_windows(v, "Forward window", 1.62f, 0.34f);
    add_side_windows(v, half_w, -0.85f, 0.7f, 1.62f);
    // Funnel on the roof, starboard side; its top is where the smoke leaves.
    geo::MeshBuilder funnel;
    float fh = STARTER_FUNNEL_TOP.y - 2.12f;
    funnel.add(mat(pal::Role::PAINT),
               geo::cylinder(vec3(0), 0.15f, 0.13f, fh - 0.2f, 8, col::HULL_RED));
    funnel.add(mat(pal::Role::PAINT),
               geo::cylinder(vec3(0, fh - 0.2f, 0), 0.135f, 0.13f, 0.2f, 8, col::SHADOW));
    models::add_part(v, "Funnel", funnel, vec3(STARTER_FUNNEL_TOP.x, 2.12f, STARTER_FUNNEL_TOP.z));
    // Short mast on the roof (well aft of the bow) with its masthead lamp and radar bar.
    models::add_part(v, "Mast", geo::strut(vec3(0), vec3(0, 1.3f, 0), 0.035f, 6, col::TIMBER_DARK),
                     mat(pal::Role::TIMBER), vec3(-0.2f, 2.12f, -0.95f));
    models::add_part(v, "Mast amber lamp", geo::blob(vec3(0), vec3(0.06f), 6, 3, col::LAMP_AMBER),
                     mat(pal::Role::LAMP), vec3(-0.2f, 3.46f, -0.95f));
    add_box(v, "Radar bar", vec3(-0.5f, 3.1f, -1.0f), vec3(0.1f, 3.16f, -0.9f), col::HULL_WHITE,
            pal::Role::PAINT);
    // Aft working deck: crates, barrels, the net drum and the net pile.
    add_crate(v, "Crate 1", vec3(0.55f, DECK_Y, 1.6f), vec3(0.42f, 0.3f, 0.36f), 1);
    add_crate(v, "Crate 2", vec3(0.55f, DECK_Y + 0.3f, 1.6f), vec3(0.38f, 0.26f, 0.34f), 2);
    add_crate(v, "Crate 3", vec3(-0.62f, DECK_Y, 0.35f), vec3(0.4f, 0.3f, 0.36f), 3);
    add_crate(v, "Crate 4", vec3(0.95f, DECK_Y, 2.05f), vec3(0.34f, 0.26f, 0.32f), 4);
    add_barrel(v, "Barrel 1", vec3(-0.7f, DECK_Y, 1.85f), col::TIMBER);
    add_barrel(v, "Barrel 2", vec3(0.62f, DECK_Y, 0.45f), col::RUST);
    add_barrel(v, "Barrel 3", vec3(0.75f, DECK_Y, 2.35f), col::TIMBER);
    geo::MeshBuilder drum;
    drum.add(mat(pal::Role::IRON),
             geo::strut(vec3(-0.4f, 0, 0), vec3(0.4f, 0, 0), 0.16f, 8, col::IRON));
    drum.add(mat(pal::Role::CANVAS),
             geo::strut(vec3(-0.33f, 0, 0), vec3(0.33f, 0, 0), 0.19f, 8, col::GREEN_CLOTH));
    models::add_part(v, "Net drum", drum, vec3(0, DECK_Y + 0.22f, 2.25f));
    models::add_part(v, "Net pile",
                     geo::blob(vec3(0), vec3(0.32f, 0.12f, 0.26f), 7, 3, col::GREEN_CLOTH),
                     mat(pal::Role::CANVAS), vec3(0.1f, DECK_Y + 0.06f, 0.72f));
    models::add_part(v, "Life ring", geo::ring(vec3(0), 0.17f, 0.045f, 10, 4, col::HULL_RED),
                     mat(pal::Role::PAINT), vec3(-0.45f, 1.45f, back_z + 0.05f),
                     eng::rotation_x(eng::PI * 0.5f));
    add_fenders(v, h.beam * 0.96f, -0.6f, 1.2f, 0.45f);
    add_bow_rails(v, st, 0.22f);
    models::add_part(v, "Bow bollard", geo::cylinder(vec3(0), 0.06f, 0.05f, 0.14f, 6, col::IRON),
                     mat(pal::Role::IRON), vec3(0, DECK_Y, -2.8f));
    models::add_box(v, "Anchor", vec3(-0.62f, 0.7f, -2.55f), vec3(0.04f, 0.3f, 0.18f), col::IRON,
                    mat(pal::Role::IRON));
    add_angler(v, vec3(-0.45f, DECK_Y, 1.0f));
    return root;
}

// --- 飞梭号: a light, fast launch with twin outboards and a swept pilothouse ----------------
std::unique_ptr<eng::Node3D> build_swift(const HullShape& h) {
    auto root = std::make_unique<eng::Node3D>("SwiftBoat");
    eng::Node3D& v = *root;
    auto st = mono_stations(h, 0.85f, 0.25f);
    add_hull_and_deck(v, st, hull_colors(col::HULL_WHITE, col::HULL_NAVY));
    const float half_w = 0.76f, back_z = 0.3f;
    add_box(v, "Swept_pilothouse", vec3(-half_w, DECK_Y, CABIN_FRONT_Z),
            vec3(half_w, 2.06f, back_z), col::HULL_WHITE, pal::Role::PAINT);
    add_common_cabin_dressing(v, half_w, back_z, 2.19f, col::HULL_NAVY);
    add_front_windows(v, "Window visor", 1.68f, 0.3f);
    add_side_windows(v, half_w, -0.7f, 1.0f, 1.66f);
    for (float side : {-1.0f, 1.0f}) {
        geo::MeshBuilder m;
        m.add(mat(pal::Role::PAINT),
              geo::tapered_box(vec3(0, 0.2f, 0), vec3(0.3f, 0.45f, 0.34f), 0.2f, col::SHADOW));
        m.add(mat(pal::Role::IRON),
              geo::box(vec3(0, -0.3f, 0.05f), vec3(0.08f, 0.6f, 0.12f), col::IRON));
        models::add_part(v, side < 0 ? "Outboard L" : "Outboard R", m,
                         vec3(side * 0.55f, 0.75f, h.stern + 0.12f));
    }
    add_box(v, "Rod locker", vec3(-0.9f, DECK_Y, 1.3f), vec3(-0.5f, DECK_Y + 0.32f, 2.4f),
            col::HULL_WHITE, pal::Role::PAINT);
    add_box(v, "Gear locker", vec3(0.45f, DECK_Y, 0.45f), vec3(0.85f, DECK_Y + 0.3f, 0.95f),
            col::HULL_WHITE, pal::Role::PAINT);
    models::add_part(v, "Line spool",
                     geo::strut(vec3(-0.15f, 0, 0), vec3(0.15f, 0, 0), 0.12f, 8, col::ROPE),
                     mat(pal::Role::CANVAS), vec3(0.0f, DECK_Y + 0.14f, 2.7f));
    for (int i = 0; i < 2; ++i) {
        float side = i == 0 ? -1.0f : 1.0f;
        add_box(v, std::string("Tie_down ") + (i == 0 ? "L" : "R"),
                vec3(side * 0.95f - 0.04f, DECK_Y, 2.0f),
                vec3(side * 0.95f + 0.04f, DECK_Y + 0.08f, 2.2f), col::IRON, pal::Role::IRON);
    }
    add_box(v, "Bow grip", vec3(-0.3f, DECK_Y + 0.35f, -2.1f), vec3(0.3f, DECK_Y + 0.38f, -2.05f),
            col::IRON, pal::Role::IRON);
    add_box(v, "Windscreen frame", vec3(-half_w - 0.02f, 2.06f, CABIN_FRONT_Z - 0.03f),
            vec3(half_w + 0.02f, 2.1f, CABIN_FRONT_Z + 0.02f), col::HULL_NAVY, pal::Role::PAINT);
    add_fenders(v, h.beam * 0.96f, -0.4f, 1.6f, 0.42f);
    add_bow_rails(v, st, 0.2f);
    add_box(v, "Stern seat", vec3(-0.6f, DECK_Y, 2.6f), vec3(0.6f, DECK_Y + 0.35f, 3.0f),
            col::CANVAS, pal::Role::CANVAS);
    return root;
}

// --- 海骡号: a broad catamaran workboat with a deep hold ----------------------------------
std::unique_ptr<eng::Node3D> build_mule(const HullShape& h) {
    auto root = std::make_unique<eng::Node3D>("MuleBoat");
    eng::Node3D& v = *root;
    const float pontoon_w = 0.62f, offset = h.beam - pontoon_w - 0.24f;
    HullShape pontoon{"pontoon", pontoon_w, h.bow, h.stern, 0.0f};
    auto st = mono_stations(pontoon, 0.72f, 0.18f);
    HullColors c = hull_colors(col::HULL_GREEN, col::CRANE_YELLOW);
    geo::MeshBuilder hulls;
    hulls.add(mat(pal::Role::PAINT), hull_loft(st, 0.55f, c, -offset));
    hulls.add(mat(pal::Role::PAINT), hull_loft(st, 0.55f, c, offset));
    models::add_part(v, "Hull", hulls);
    // Bridge deck across both hulls; broad and square at the bow like the collision outline.
    std::vector<glm::vec2> deck = {
        {-h.beam + 0.08f, h.stern - 0.1f}, {h.beam - 0.08f, h.stern - 0.1f},
        {h.beam - 0.08f, -1.2f},           {h.nose + 0.2f, -h.bow + 0.45f},
        {-h.nose - 0.2f, -h.bow + 0.45f},  {-h.beam + 0.08f, -1.2f}};
    models::add_part(
        v, "Deck planks",
        geo::extrude(deck, DECK_Y - 0.22f, DECK_Y, col::TIMBER_PALE, col::HULL_GREEN, true),
        mat(pal::Role::TIMBER));
    const float half_w = 0.95f, back_z = 0.4f;
    add_box(v, "Wheelhouse", vec3(-half_w, DECK_Y, CABIN_FRONT_Z), vec3(half_w, 2.08f, back_z),
            col::CABIN_CREAM, pal::Role::PAINT);
    add_common_cabin_dressing(v, half_w, back_z, 2.19f, col::HULL_GREEN);
    add_front_windows(v, "Forward window", 1.64f, 0.34f);
    add_side_windows(v, half_w, -0.6f, 1.2f, 1.64f);
    add_box(v, "Cargo locker 1", vec3(-1.8f, DECK_Y, 0.9f), vec3(-1.2f, DECK_Y + 0.45f, 1.8f),
            col::CONTAINER_BLUE, pal::Role::PAINT);
    add_box(v, "Cargo locker 2", vec3(-1.8f, DECK_Y, 2.0f), vec3(-1.2f, DECK_Y + 0.45f, 2.9f),
            col::CONTAINER_RED, pal::Role::PAINT);
    add_box(v, "Cargo locker 3", vec3(-0.5f, DECK_Y, 2.2f), vec3(0.5f, DECK_Y + 0.4f, 3.0f),
            col::CONTAINER_BLUE, pal::Role::PAINT);
    add_box(v, "Fish well", vec3(-0.9f, DECK_Y, 0.8f), vec3(-0.1f, DECK_Y + 0.12f, 1.6f),
            col::HULL_WHITE, pal::Role::PAINT);
    models::add_part(v, "Net spool",
                     geo::strut(vec3(-0.25f, 0, 0), vec3(0.25f, 0, 0), 0.16f, 8, col::ROPE),
                     mat(pal::Role::CANVAS), vec3(1.45f, DECK_Y + 0.18f, 0.9f));
    for (int i = 0; i < 4; ++i) {
        float x = (i % 2 == 0 ? -1.0f : 1.0f) * 1.9f, z = i < 2 ? -0.5f : 3.2f;
        add_box(v, "Tie down " + std::to_string(i + 1), vec3(x - 0.05f, DECK_Y, z - 0.1f),
                vec3(x + 0.05f, DECK_Y + 0.09f, z + 0.1f), col::IRON, pal::Role::IRON);
    }
    add_box(v, "Bow beam", vec3(-h.nose - 0.2f, DECK_Y - 0.05f, -h.bow + 0.4f),
            vec3(h.nose + 0.2f, DECK_Y + 0.1f, -h.bow + 0.55f), col::CRANE_YELLOW,
            pal::Role::PAINT);
    add_box(v, "Mast", vec3(-0.04f, 2.19f, -0.5f), vec3(0.04f, 3.3f, -0.42f), col::HULL_WHITE,
            pal::Role::PAINT);
    models::add_part(v, "Mast amber lamp", geo::blob(vec3(0), vec3(0.06f), 6, 3, col::LAMP_AMBER),
                     mat(pal::Role::LAMP), vec3(0, 3.34f, -0.46f));
    add_fenders(v, h.beam * 0.97f, -0.8f, 1.8f, 0.5f);
    return root;
}

// --- 巡潮号: a patrol cutter with a high bridge --------------------------------------------
std::unique_ptr<eng::Node3D> build_tide(const HullShape& h) {
    auto root = std::make_unique<eng::Node3D>("TideBoat");
    eng::Node3D& v = *root;
    auto st = mono_stations(h, 0.92f, 0.3f);
    add_hull_and_deck(v, st, hull_colors(col::HULL_NAVY, col::HULL_RED));
    const float half_w = 0.9f, back_z = 0.35f;
    add_box(v, "High_bridge", vec3(-half_w, DECK_Y + 0.2f, CABIN_FRONT_Z),
            vec3(half_w, 2.1f, back_z), col::HULL_WHITE, pal::Role::PAINT);
    add_box(v, "Cabin_red_sill", vec3(-half_w - 0.02f, DECK_Y, CABIN_FRONT_Z - 0.01f),
            vec3(half_w + 0.02f, DECK_Y + 0.2f, back_z + 0.01f), col::HULL_RED, pal::Role::PAINT);
    add_common_cabin_dressing(v, half_w, back_z, 2.19f, col::HULL_NAVY);
    add_front_windows(v, "Forward window", 1.7f, 0.3f);
    add_side_windows(v, half_w, -0.6f, 1.1f, 1.7f);
    geo::MeshBuilder mast;
    mast.add(mat(pal::Role::IRON),
             geo::strut(vec3(0), vec3(0, 1.25f, 0), 0.04f, 6, col::HULL_WHITE));
    mast.add(mat(pal::Role::IRON),
             geo::box(vec3(0, 1.0f, 0), vec3(0.7f, 0.05f, 0.08f), col::HULL_WHITE));
    models::add_part(v, "Radar mast", mast, vec3(0, 2.19f, -0.4f));
    models::add_part(v, "Mast amber lamp", geo::blob(vec3(0), vec3(0.06f), 6, 3, col::LAMP_AMBER),
                     mat(pal::Role::LAMP), vec3(0, 3.48f, -0.4f));
    add_box(v, "Gear locker", vec3(-0.95f, DECK_Y, 0.8f), vec3(-0.55f, DECK_Y + 0.35f, 1.6f),
            col::HULL_WHITE, pal::Role::PAINT);
    add_box(v, "Fish well", vec3(-0.4f, DECK_Y, 1.9f), vec3(0.4f, DECK_Y + 0.1f, 2.6f),
            col::HULL_WHITE, pal::Role::PAINT);
    models::add_part(v, "Line spool",
                     geo::strut(vec3(-0.18f, 0, 0), vec3(0.18f, 0, 0), 0.13f, 8, col::ROPE),
                     mat(pal::Role::CANVAS), vec3(-0.7f, DECK_Y + 0.15f, 2.5f));
    for (int i = 0; i < 2; ++i) {
        float x = i == 0 ? -1.2f : 1.2f;
        add_box(v, std::string("Tie down ") + (i == 0 ? "L" : "R"), vec3(x - 0.04f, DECK_Y, 2.7f),
                vec3(x + 0.04f, DECK_Y + 0.08f, 2.9f), col::IRON, pal::Role::IRON);
    }
    add_box(v, "Rail grip", vec3(-0.3f, 1.5f, back_z + 0.02f), vec3(0.3f, 1.53f, back_z + 0.06f),
            col::IRON, pal::Role::IRON);
    add_fenders(v, h.beam * 0.96f, -0.5f, 1.5f, 0.45f);
    add_bow_rails(v, st, 0.24f);
    models::add_part(v, "Bow bollard", geo::cylinder(vec3(0), 0.06f, 0.05f, 0.14f, 6, col::IRON),
                     mat(pal::Role::IRON), vec3(0, DECK_Y, -2.9f));
    return root;
}

}  // namespace

const std::vector<HullShape>& hulls() {
    static const std::vector<HullShape> k = {
        {"starter", 1.18f, 3.0f, 2.6f, 0.0f},
        {"swift", 1.12f, 3.6f, 3.2f, 0.0f},
        {"mule", 2.1f, 3.6f, 3.6f, 1.42f},
        {"tide", 1.43f, 3.25f, 3.15f, 0.0f},
    };
    return k;
}

const HullShape* hull_shape(std::string_view id) {
    for (const auto& h : hulls())
        if (id == h.id) return &h;
    return nullptr;
}

std::vector<glm::vec3> hull_points(const HullShape& s) {
    const glm::vec2 outline[8] = {{-s.nose, -s.bow},
                                  {-0.85f * s.beam, -s.bow + 0.5f},
                                  {-s.beam, -1.2f},
                                  {-s.beam, s.stern},
                                  {s.beam, s.stern},
                                  {s.beam, -1.2f},
                                  {0.85f * s.beam, -s.bow + 0.5f},
                                  {s.nose, -s.bow}};
    std::vector<glm::vec3> out;
    for (float y : {-0.35f, 2.2f})
        for (const auto& p : outline) out.emplace_back(p.x, y, p.y);
    return out;
}

glm::vec3 crane_mount(const HullShape& s) {
    return {0.78f * s.beam, DECK_Y, 0.78f * s.stern};
}

std::unique_ptr<eng::Node3D> build_boat(std::string_view id) {
    const HullShape* h = hull_shape(id);
    if (!h) return nullptr;
    if (id == "starter") return build_starter(*h);
    if (id == "swift") return build_swift(*h);
    if (id == "mule") return build_mule(*h);
    return build_tide(*h);
}

void add_boat_lights(eng::Node3D& visual) {
    if (!visual.find_child("CabinLight", false)) {
        auto* l = visual.add_child<eng::OmniLight3D>("CabinLight");
        l->set_position({0.0f, 1.8f, -0.8f});
        l->color = glm::vec3(col::LAMP_AMBER);
        l->energy = 0.0f;  // the world's lamp schedule turns it on
        l->range = 8.0f;
    }
    if (!visual.find_child("Searchlight", false)) {
        auto* s = visual.add_child<eng::SpotLight3D>("Searchlight");
        s->set_position({0.0f, 2.3f, CABIN_FRONT_Z + 0.12f});
        s->set_rotation({-18.0f * eng::PI / 180.0f, 0.0f, 0.0f});
        s->color = glm::vec3(1.0f, 0.96f, 0.86f);
        s->energy = 0.0f;
        s->range = 32.0f;
        s->spot_angle = 22.0f;
    }
}

std::unique_ptr<eng::Node3D> build_upgrade(std::string_view id) {
    if (id == "hull_reinforced") {
        // Authored on the starter (beam 1.18, length 5.6); the fleet scales it per hull.
        auto root = std::make_unique<eng::Node3D>("ReinforcedHullPlates");
        const HullShape& h = *hull_shape("starter");
        for (float side : {-1.0f, 1.0f}) {
            geo::MeshBuilder b;
            for (int i = 0; i < 4; ++i) {
                float z0 = -1.3f + static_cast<float>(i) * 0.95f;
                b.add(mat(pal::Role::IRON),
                      geo::box(vec3(side * (h.beam + 0.005f), 0.32f, z0 + 0.42f),
                               vec3(0.03f, 0.42f, 0.86f),
                               pal::jitter(col::IRON, static_cast<uint32_t>(i), 0.04f)));
            }
            // Bow doubler angled along the flare.
            glm::vec3 a(side * 0.98f, 0.35f, -2.5f), c(side * 1.12f, 0.35f, -1.45f);
            glm::vec3 d = c - a;
            glm::mat3 basis(glm::normalize(glm::vec3(d.z, 0, -d.x)) * side, glm::vec3(0, 1, 0),
                            glm::normalize(d));
            Arrays bow = geo::box(vec3(0), vec3(0.03f, 0.4f, glm::length(d)), col::RUST);
            geo::transform(bow, eng::Transform3D(basis, (a + c) * 0.5f));
            b.add(mat(pal::Role::IRON), bow);
            models::add_part(*root, side < 0 ? "Iron plates port" : "Iron plates starboard", b);
        }
        models::add_part(*root, "Keel shoe",
                         geo::box(vec3(0, -0.33f, 0.2f), vec3(0.1f, 0.06f, 4.6f), col::IRON),
                         mat(pal::Role::IRON));
        return root;
    }
    if (id == "engine_turbo") {
        auto root = std::make_unique<eng::Node3D>("TurboExhaust");
        for (float side : {-1.0f, 1.0f}) {
            vec3 top(side * TURBO_OUTLET.x, TURBO_OUTLET.y, TURBO_OUTLET.z);
            geo::MeshBuilder b;
            b.add(mat(pal::Role::IRON), geo::cylinder(vec3(top.x, DECK_Y, top.z), 0.11f, 0.09f,
                                                      top.y - DECK_Y - 0.12f, 8, col::IRON));
            b.add(mat(pal::Role::IRON), geo::cylinder(vec3(top.x, top.y - 0.12f, top.z), 0.1f, 0.1f,
                                                      0.12f, 8, col::SHADOW));
            models::add_part(*root, side < 0 ? "Exhaust pipe L" : "Exhaust pipe R", b);
        }
        geo::MeshBuilder housing;
        housing.add(mat(pal::Role::PAINT),
                    geo::tapered_box(vec3(0, DECK_Y + 0.2f, 1.3f), vec3(1.2f, 0.4f, 0.6f), 0.12f,
                                     col::HULL_RED));
        housing.add(mat(pal::Role::IRON),
                    geo::box(vec3(0, DECK_Y + 0.42f, 1.3f), vec3(0.9f, 0.04f, 0.4f), col::BRASS));
        models::add_part(*root, "Turbo housing", housing);
        return root;
    }
    if (id == "salvage_crane") {
        // Compact when stowed: the lift stretches it four times upward, which must hold the
        // boom over a chest winched up to the lift height, and swings the boom out.
        auto root = std::make_unique<eng::Node3D>("SalvageCrane");
        geo::MeshBuilder base;
        base.add(mat(pal::Role::IRON), geo::cylinder(vec3(0), 0.2f, 0.18f, 0.1f, 8, col::IRON));
        base.add(mat(pal::Role::PAINT),
                 geo::box(vec3(0, 0.68f, 0), vec3(0.12f, 1.26f, 0.12f), col::CRANE_YELLOW));
        models::add_part(*root, "Crane post", base);
        eng::Node3D* boom = models::add_pivot(*root, "Boom", vec3(0, CRANE_BOOM_HEIGHT, 0));
        geo::MeshBuilder arm;
        arm.add(mat(pal::Role::PAINT),
                geo::box(vec3(0.5f, 0.02f, 0), vec3(1.0f, 0.08f, 0.07f), col::CRANE_YELLOW));
        arm.add(mat(pal::Role::IRON),
                geo::box(vec3(0.97f, -0.02f, 0), vec3(0.06f, 0.08f, 0.09f), col::IRON));
        models::add_part(*boom, "Boom arm", arm);
        models::add_part(*root, "Winch spool",
                         geo::strut(vec3(-0.08f, 0, 0), vec3(0.08f, 0, 0), 0.06f, 6, col::ROPE),
                         mat(pal::Role::CANVAS), vec3(-0.12f, 0.2f, 0.0f));
        return root;
    }
    return nullptr;
}

}  // namespace game::boat_models
