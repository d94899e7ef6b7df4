/*
 * Builds the struck object under film.obstacle, choosing the scenery by film.kind. Two shared
 * pieces, a sloping coast and a rock, collect triangles in surface arrays and turn them into
 * vertex-coloured meshes; the dock and the wall are stacked from boxes, and the ship is a loaded
 * model. Variation comes from sines of loop indices, not random numbers, so a kind looks the same
 * on every run.
 */
#include "rescue/shipwreck_scenery.h"

#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/primitives.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/node3d.h"
#include "rescue/shipwreck_film.h"
#include "trade/sea_trade.h"
#include "world/world.h"

namespace game::ShipwreckScenery {

using film_stage::darken;
using film_stage::lerp;
using film_stage::rgb;
using glm::vec3;

namespace {

constexpr double PI = 3.14159265358979;

// One triangle, wound so that its face looks along `outward`.
void tri(eng::SurfaceArrays& a, vec3 p0, vec3 p1, vec3 p2, const glm::vec4& c, const vec3& outward) {
    // A negative dot product means the corners run the wrong way round, and swapping two of them
    // flips the face. Only the sign counts, so `outward` needs no unit length.
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), outward) < 0.0f) std::swap(p1, p2);
    for (const vec3& p : {p0, p1, p2}) {
        a.positions.push_back(p);
        // Corners are never shared between triangles, so a face can have its own flat normal and
        // corner colours.
        a.colors.push_back(c);
    }
}

eng::MeshInstance3D* painted(eng::Node3D* parent, const char* name, eng::SurfaceArrays a) {
    a.generate_flat_normals();
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = glm::vec4(1.0f);
    m->roughness = 0.85f;
    m->vertex_color = true;
    return film_stage::mesh(parent, name, std::move(a), m);
}

}  // namespace

eng::Node3D* terrain(ShipwreckFilm& film, eng::Node3D* parent, bool sand) {
    static constexpr double Z[5] = {2.0, 0.0, -3.0, -7.0, -50.0};
    static constexpr double Y[5] = {-1.5, -0.46, 0.15, 1.2, 3.7};
    // The last row is spread 2.5 times, to x = -30..30 instead of -12..12, so the coast widens
    // with distance. The z wobble depends on the column alone, which keeps the row spacing and
    // stops cells from folding over.
    vec3 grid[5][7];
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            grid[r][c] = vec3(float((c - 3) * 4.0 * (r == 4 ? 2.5 : 1.0)), float(Y[r] + 0.12 * std::sin(2.3 * c + r)),
                              float(Z[r] + 0.3 * std::sin(1.7 * c)));
    const vec3 wet = sand ? rgb("#827d5e") : rgb("#59665f"), dry = sand ? rgb("#b6ae81") : rgb("#74816a");
    eng::SurfaceArrays a;
    const vec3 up(0.0f, 1.0f, 0.0f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            const vec3 &p00 = grid[r][c], &p10 = grid[r + 1][c], &p01 = grid[r][c + 1], &p11 = grid[r + 1][c + 1];
            // White is a placeholder: the loop below recolours the last six corners, which relies
            // on tri adding exactly three per call.
            tri(a, p00, p10, p01, glm::vec4(1.0f), up);
            tri(a, p01, p10, p11, glm::vec4(1.0f), up);
            // Each corner its own colour, by how high it stands; the cell's column shades it.
            for (size_t i = a.positions.size() - 6; i < a.positions.size(); ++i)
                a.colors[i] = glm::vec4(
                    darken(lerp(wet, dry, film_stage::smooth(-0.2, 1.4, a.positions[i].y)), 0.025 * (c % 3)), 1.0f);
        }
    eng::MeshInstance3D* slope = painted(parent, "SlopingCoast", std::move(a));
    if (sand)
        for (int i = 0; i < 5; ++i) {
            // The holder node carries scale and place, because rock sets the position of its own
            // mesh. At z = -5.5 the slope is about 0.81 high and a pebble's foot reaches 0.9 - 1.8
            // * 0.19 = 0.56, so it sits partly buried.
            auto* pebble = parent->add_child<eng::Node3D>("Pebble");
            rock(film, pebble, 0);
            pebble->set_scale(vec3(float(0.16 + 0.05 * (i % 3)), float(0.19 + 0.07 * (i % 2)), 0.2f));
            pebble->set_position(
                vec3(float((i - 2) * 2.8 + 0.5 * std::sin(2.4 * i)), 0.9f, float(-5.5 - 0.6 * (i % 2))));
        }
    // Only the slope is returned; the pebbles are its siblings under `parent` and do not follow if
    // it is moved.
    return slope;
}

eng::Node3D* rock(ShipwreckFilm& /*film*/, eng::Node3D* parent, int index) {
    static constexpr double R[4] = {1.0, 1.55, 1.25, 0.35};
    static constexpr double H[4] = {-1.8, -0.15, 0.7, 1.7};
    const double wide = 1.0 + 0.28 * std::sin(4.1 * index), tall = 1.0 + 0.34 * std::sin(2.2 * index);
    std::vector<vec3> v;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c) {
            const double ang = 2.0 * PI * c / 7.0 + 0.17 * r;
            const double rad = R[r] * (1.0 + 0.13 * std::sin(2.7 * c + index));
            v.emplace_back(float(rad * std::cos(ang) * wide), float(H[r] * tall), float(rad * std::sin(ang) * wide));
        }
    const glm::vec4 colour(darken(rgb("#68776c"), 0.035 * std::abs(index)), 1.0f);
    eng::SurfaceArrays a;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c) {
            const int i = 7 * r + c, j = 7 * r + (c + 1) % 7;
            const vec3 mid = (v[size_t(i)] + v[size_t(j)] + v[size_t(i + 7)]) / 3.0f;
            // The rings surround the y axis, so a face's centre with its height dropped points
            // outward. This holds only before the stone is moved.
            const vec3 out(mid.x, 0.0f, mid.z);
            tri(a, v[size_t(i)], v[size_t(j)], v[size_t(i + 7)], colour, out);
            tri(a, v[size_t(j)], v[size_t(j + 7)], v[size_t(i + 7)], colour, out);
        }
    // The top ring starts at vertex 3 * 7 = 21; a fan of five triangles from there closes its
    // seven corners.
    for (int c = 1; c <= 5; ++c) tri(a, v[21], v[size_t(21 + c)], v[size_t(22 + c)], colour, vec3(0.0f, 1.0f, 0.0f));
    float front = -1e9f;
    for (const vec3& p : v) front = std::max(front, p.z);
    eng::MeshInstance3D* stone = painted(parent, "Rock", std::move(a));
    stone->set_position(vec3(float(2.25 * index + 0.45 * std::sin(3.0 * index)), 0.0f, -front - 0.8f * float(std::abs(index))));
    return stone;
}

// A null obstacle or a kind without a branch here, such as the default "water", adds nothing.
void build(ShipwreckFilm& film, World& world) {
    eng::Node3D* o = film.obstacle;
    if (!o) return;
    const std::string& kind = film.kind;
    if (kind == "rock") {
        for (int i : {0, -1, 1, -2, 2}) rock(film, o, i);
        auto* land = o->add_child<eng::Node3D>("Coast");
        land->set_position(vec3(0.0f, 0.0f, -3.5f));
        terrain(film, land, false);
    } else if (kind == "shore") {
        terrain(film, o, true);
    } else if (kind == "dock") {
        for (float x : {-3.6f, -1.8f, 0.0f, 1.8f, 3.6f})
            for (float z : {-0.25f, -3.4f, -6.5f}) film.box(o, vec3(0.3f, 3.8f, 0.3f), vec3(x, -0.7f, z), "#66523c");
        for (float z : {-0.4f, -3.4f, -6.5f}) film.box(o, vec3(8.0f, 0.32f, 0.32f), vec3(0.0f, 0.5f, z), "#7d6445");
        for (int i = 0; i < 18; ++i)
            film.box(o, vec3(7.8f, 0.16f, 0.35f), vec3(0.0f, 0.77f, -0.3f - 0.38f * float(i)),
                     darken(rgb("#ab895a"), 0.035 * (i % 3)));
        // The fender is the foremost piece: its front is at -0.09 + 0.09 = 0, ahead of the piles
        // at -0.1. The other kinds leave film.fender untouched, so it can be null.
        film.fender = film.box(o, vec3(1.6f, 0.36f, 0.18f), vec3(0.0f, 0.4f, -0.09f), "#70533a");
        film.fender->set_name("Fender");
        auto* land = o->add_child<eng::Node3D>("Coast");
        land->set_position(vec3(0.0f, 0.0f, -6.7f));
        terrain(film, land, true);
    } else if (kind == "structure") {
        film.box(o, vec3(12.0f, 2.0f, 7.0f), vec3(0.0f, -0.8f, -3.7f), "#59675f");
        // Blocks are 0.02 narrower and 0.01 lower than their spacing, which leaves visible joints.
        // Their front is at -0.6 + 0.6 = 0.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 7; ++c)
                film.box(o, vec3(1.48f, 0.59f, 1.2f), vec3(float((c - 3) * 1.5 + 0.12 * (r % 2)), 0.6f * float(r) + 0.15f, -0.6f),
                         darken(rgb("#8a9381"), 0.045 * ((r + c) % 3)));
        film.box(o, vec3(11.0f, 0.18f, 1.4f), vec3(0.0f, 2.97f, -0.7f), "#b7b399");
        auto* land = o->add_child<eng::Node3D>("Coast");
        land->set_position(vec3(0.0f, 0.0f, -5.0f));
        terrain(film, land, false);
    } else if (kind == "ship") {
        eng::AssetLibrary* lib = eng::AssetLibrary::of(&world);
        std::string err = "no asset library";
        std::unique_ptr<eng::Node3D> m = lib ? lib->instantiate(SeaTrade::MERCHANT_MODEL, &err) : nullptr;
        if (!m) {
            eng::log_error("wreck film: cannot load the merchant's boat: %s", err);
            return;
        }
        eng::Node3D* ship = o->adopt(std::move(m));
        ship->set_rotation(vec3(0.0f, float(PI / 2.0), 0.0f));
        // Its side at the waterline meets the struck face.
        const eng::Transform3D to_obstacle = ship->transform();
        float reach = -1e9f;
        for (eng::Node* n : ship->find_children("*")) {
            auto* mi = dynamic_cast<eng::MeshInstance3D*>(n);
            if (!mi || !mi->mesh()) continue;
            // Gathers the transforms from the mesh up to, but not including, the ship, whose own
            // turn is applied in to_obstacle.
            eng::Transform3D local = mi->transform();
            for (eng::Node* p = mi->parent(); p && p != ship; p = p->parent())
                if (auto* p3 = dynamic_cast<eng::Node3D*>(p)) local = p3->transform() * local;
            const eng::Aabb box = (to_obstacle * local).xform(mi->aabb());
            // Only boxes that overlap the height band -0.8..1.3 count, so parts wholly above it
            // cannot push the hull back. With a reach of 1.6 the ship moves to z = -1.6 and its
            // side stands at 0.
            if (box.position.y < 1.3f && box.position.y + box.size.y > -0.8f)
                reach = std::max(reach, box.position.z + box.size.z);
        }
        // With no mesh in the band, reach keeps its start value and the ship stays where it is.
        if (reach > -1e8f) ship->set_position(vec3(0.0f, 0.0f, -reach));
    }
}

}  // namespace game::ShipwreckScenery
