// The four outer regions, each with its own character: drowned streets and town walls,
// a concrete port of warehouses, cranes and containers, a flooded tunnel under ridges, and
// coral reefs with a red beacon.
#include <cmath>

#include "content/world/fog_harbor.h"
#include "content/world/scenery.h"
#include "content/world/world_layout.h"

namespace game {

namespace {

using namespace scenery;
using namespace palette::color;

// A small flat-topped islet for an island lighthouse: the tower copy stands on its plateau.
void add_lighthouse_islet(eng::Node* parent, Region region, const glm::vec2& site, float radius,
                          uint32_t seed) {
    // Seven-sided plateau with its top at 3.5. The lighthouse placed at `site` has to use the same
    // height, or it floats above the islet or sinks into it.
    add_island(parent, "Lighthouse islet foundation", region, geo::ngon(site, radius, radius, 7),
               3.5f, 2.5f, {GRASS, CLIFF_GREY, BASALT}, seed);
}

// A board from `a` to `b`, `width` wide along `across` and `thick` through.
geo::Arrays plank(const glm::vec3& a, const glm::vec3& b, const glm::vec3& across, float width,
                  float thick, const glm::vec4& color) {
    // The board is built as a box at the origin with its length along z, then turned and moved so
    // its ends land on `a` and `b`.
    glm::vec3 along = b - a;
    float len = glm::length(along);
    // Coincident ends give no direction to divide by, so the result is empty arrays and adding
    // them draws nothing.
    if (len < 1e-4f) return {};
    along /= len;
    // Takes out the part of `across` that runs along the board, leaving a true right angle.
    // `across` must not be parallel to a-b, or the normalize divides by zero. The callers here
    // pass the house's x direction for boards that run in its y-z plane, so the two are already
    // perpendicular.
    glm::vec3 side = glm::normalize(across - along * glm::dot(across, along));
    // With this operand order, side, up and along form a right-handed frame, so the box is rotated
    // without being mirrored and its triangles keep facing outward.
    glm::vec3 up = glm::cross(along, side);
    geo::Arrays box = geo::box(glm::vec3(0), {width, thick, len}, color);
    geo::transform(box, eng::Transform3D(glm::mat3(side, up, along), (a + b) * 0.5f));
    return box;
}

// A flat foam patch on the water: one upward fan, nothing below.
geo::Arrays foam_disc(const glm::vec3& c, float r, int n) {
    // Builds 3n loose vertices with no index list. Putting the sine on x and the cosine on z makes
    // each triangle (centre, a0, a1) wind upward, which agrees with the normals. The uvs are the
    // world x and z, so neighbouring patches share one texture frame. With n = 0 the result is
    // empty.
    geo::Arrays a;
    for (int i = 0; i < n; ++i) {
        float a0 = eng::TAU * float(i) / float(n), a1 = eng::TAU * float(i + 1) / float(n);
        for (const glm::vec3& p : {c, c + glm::vec3(std::sin(a0), 0, std::cos(a0)) * r,
                                   c + glm::vec3(std::sin(a1), 0, std::cos(a1)) * r}) {
            a.positions.push_back(p);
            a.normals.emplace_back(0, 1, 0);
            a.uvs.emplace_back(p.x, p.z);
            a.colors.push_back(palette::color::SURF_WHITE);
        }
    }
    return a;
}

// A small offset picked by seed and index. A grey of 0.5 is jittered and rescaled so that an
// unchanged 0.5 gives 0. Multiplying the seed by 7919 keeps the keys of neighbouring seeds apart
// as long as `i` stays below 7919. Callers that need a one-sided amount take the absolute value.
float wobble(uint32_t seed, uint32_t i) {
    return palette::jitter(glm::vec4(0.5f), seed * 7919u + i, 1.0f).r * 2.0f - 1.0f;
}

// One drowned house, sunk and tilted: plaster walls broken off at uneven heights with dark
// window holes, a gable roof with one slope fallen in to bare rafters (or, when `roofless`,
// only rafters and a slab slid down into the water), and foam where the walls meet the sea.
struct DrownedHouse {
    // House centre on the map: `at.x` is world x and `at.y` is world z.
    glm::vec2 at;
    glm::vec2 size;      // x, z
    float height;        // wall top above the water before breaking
    glm::vec2 tilt;      // lean about x and z (radians)
    // Turn about the vertical in radians, applied after the tilt, so the lean follows the house's
    // own axes.
    float yaw;
    // Chooses the roof branch: true leaves out the odd-numbered rafters and lays one slab beside
    // the house, false keeps one tiled slope and a patch on the other.
    bool roofless;
};
// Collects the geometry of the whole street by kind, so that eight houses become three meshes. The
// split also lets the walls and roofs carry different contact tags while the foam carries none.
struct DrownedPieces {
    scenery::Piece walls, roofs, foam;
};
// Appends one house to `out` and emits nothing itself. All parts are laid out in a local frame
// with the house centre at the origin and x along the width, then carried to the world by `xf`.
// The broken edges come from `wobble(seed, ...)`, so neighbouring houses need different seeds to
// look different.
void add_drowned_house(DrownedPieces& out, const DrownedHouse& h, const glm::vec4& plaster,
                       const glm::vec4& tile, uint32_t seed) {
    using namespace palette::color;
    // `t` is the wall thickness. `base` takes the walls 2.5 below the local origin, deep enough
    // that a tilted house does not show its lower edge.
    const float W = h.size.x, D = h.size.y, t = 0.3f, base = -2.5f;
    // The rotations apply right to left: lean about z, lean about x, then yaw. The origin sits
    // 0.25 under the water level, so a local height of 1.0 ends up near 0.75 before the tilt.
    eng::Transform3D xf(glm::mat3(glm::rotate(glm::mat4(1.0f), h.yaw, glm::vec3(0, 1, 0))) *
                            eng::rotation_x(h.tilt.x) * eng::rotation_z(h.tilt.y),
                        glm::vec3(h.at.x, -0.25f, h.at.y));
    // The ridge height grows with the depth of the house: 5 deep gives 2.1, 4 deep gives 1.68. The
    // floor of 1.3 takes over below a depth of about 3.1.
    const float roof_h = std::max(1.3f, D * 0.42f);
    // A wall along local x, `len` long, its top broken down from `top` (the gable ends reach
    // up to the ridge on their intact half).
    auto wall = [&](float len, float top, bool gable, uint32_t k) {
        // The outline starts with the two bottom corners from left to right and then walks the top
        // from right to left, which makes one closed loop that does not cross itself.
        std::vector<glm::vec2> p = {{-len * 0.5f, base}, {len * 0.5f, base}};
        const int steps = 5;
        // Six top points at 0, 0.2, 0.4, 0.6, 0.8 and 1 of the length. None falls on the centre,
        // so a gable's highest samples lie at 0.1 `len` either side of it, where the slope term
        // gives 0.8 of `roof_h`.
        for (int i = steps; i >= 0; --i) {
            float x = -len * 0.5f + len * float(i) / steps;
            float y = top;
            if (gable) y += roof_h * (1.0f - std::abs(x) / (len * 0.5f));
            // One side of each wall has fallen: deeper breaks on the right half.
            float brk = i > steps / 2 ? 0.4f + 1.1f * std::abs(wobble(seed, k * 10 + uint32_t(i)))
                                      : 0.25f * std::abs(wobble(seed, k * 10 + uint32_t(i)));
            // On the fallen half a gable also loses 0.6 of the roof height. The point nearest the
            // middle, at 0.8, drops to 0.2 of `roof_h` above the wall top before the random break
            // is taken off.
            if (gable && i > steps / 2) brk += roof_h * 0.6f;
            // No break goes below 1.3 in local height. The window panels end at 0.75 + 0.35 = 1.1,
            // so there is still wall behind and above them however low the house is.
            p.push_back({x, std::max(1.3f, y - brk)});
        }
        // The thickness is split evenly about z = 0, so moving a wall half a thickness inward puts
        // its outer face exactly on the footprint edge.
        return geo::extrude_z(p, -t * 0.5f, t * 0.5f,
                              palette::jitter(plaster, seed + k, 0.05f));
    };
    // Two steps whose order matters: the wall is first turned and set in the house's frame, then
    // the finished house transform moves it to the world. `a` is taken by value, so the caller's
    // arrays are not changed.
    auto place = [&](geo::Arrays a, const glm::vec3& pos, float yaw) {
        geo::transform(a, eng::Transform3D(eng::rotation_y(yaw), pos));
        geo::transform(a, xf);
        return a;
    };
    const float top = h.height;
    out.walls.add(scenery::Role::PLASTER, place(wall(W, top, true, 1), {0, 0, D * 0.5f - t * 0.5f}, 0));
    // The half turn also swaps the wall's ends, so this wall has fallen at -x while the opposite
    // one has fallen at +x. The house breaks on a diagonal, not all at one end.
    out.walls.add(scenery::Role::PLASTER,
                  place(wall(W, top - 0.3f, true, 2), {0, 0, -D * 0.5f + t * 0.5f}, eng::PI));
    // The side walls are shorter by two thicknesses and fit between the long ones, so no faces
    // overlap at the corners.
    out.walls.add(scenery::Role::PLASTER,
                  place(wall(D - 2 * t, top, false, 3), {W * 0.5f - t * 0.5f, 0, 0}, eng::PI * 0.5f));
    out.walls.add(scenery::Role::PLASTER,
                  place(wall(D - 2 * t, top - 0.2f, false, 4), {-W * 0.5f + t * 0.5f, 0, 0},
                        -eng::PI * 0.5f));
    // Window holes just above the water on the long walls.
    for (float z : {D * 0.5f + 0.01f, -D * 0.5f - 0.01f}) {
        for (float x : {-W * 0.25f, W * 0.25f}) {
            // Not a real opening but a thin dark panel that stands 0.03 proud of the wall face,
            // which avoids flicker between coplanar faces. It covers local heights 0.4 to 1.1,
            // about 0.15 to 0.85 above the water once the house is sunk.
            geo::Arrays hole = geo::box({x, 0.75f, z}, {0.65f, 0.7f, 0.04f}, SHADOW);
            geo::transform(hole, xf);
            out.walls.add(scenery::Role::PLASTER, hole);
        }
    }
    // The roof: rafters over the whole house, tiles left on one slope only.
    const glm::vec3 ridge_l(-W * 0.5f - 0.2f, top + roof_h, 0), ridge_r(W * 0.5f + 0.2f, top + roof_h, 0);
    auto local = [&](const glm::vec3& p) { return xf.xform(p); };
    // Uses the basis alone, since a direction must not pick up the house's position. It serves as
    // `across` for the planks below, whose ends share one local x and so run at right angles to
    // it.
    const glm::vec3 xdir = xf.basis * glm::vec3(1, 0, 0);
    out.roofs.add(scenery::Role::TIMBER,
                  geo::strut(local(ridge_l), local(ridge_r), 0.1f, 4, TIMBER_DARK));
    // About one rafter pair per 1.1 of width, and the loop includes both ends: a width of 6 gives
    // 5 intervals and 6 pairs. The minimum of 3 also keeps the division below away from zero.
    const int rafters = std::max(3, int(W / 1.1f));
    for (int i = 0; i <= rafters; ++i) {
        float x = -W * 0.5f + W * float(i) / rafters;
        // A bare roof keeps the even pairs. At a width of 5 these are 0, 2 and 4, so both ends of
        // the ridge keep a pair.
        if (i % 2 && h.roofless) continue;
        // Adding one to the index on the +z side shifts the snapped rafters, so a pair never
        // breaks on both sides: -z snaps at 0 and 3, +z at 2 and 5.
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 eave(x, top + 0.1f, side * (D * 0.5f + 0.3f));
            // Some rafters snapped half way.
            float reach = (i + int(side > 0)) % 3 == 0 ? 0.55f : 1.0f;
            glm::vec3 from(x, top + roof_h, 0);
            out.roofs.add(scenery::Role::TIMBER,
                          geo::strut(local(from), local(from + (eave - from) * reach), 0.06f, 4,
                                     TIMBER_DARK));
        }
    }
    if (!h.roofless) {
        // The tiled slope that held, its lower edge ragged.
        const int strips = 4;
        // Four strips side by side cover the width plus an overhang of 0.25 at each end: for W = 6
        // that is 6.5, or 1.625 per strip. Each strip ends at its own random reach, which makes
        // the lower edge ragged.
        for (int i = 0; i < strips; ++i) {
            float x0 = -W * 0.5f - 0.25f + (W + 0.5f) * float(i) / strips;
            float x1 = x0 + (W + 0.5f) / strips;
            float reach = 0.75f + 0.25f * std::abs(wobble(seed, 40u + uint32_t(i)));
            // Raised 0.08 over the ridge line, and 0.05 over the rafter ends at the eave, so that
            // the tiles lie on top of the rafters instead of being centred in them.
            glm::vec3 from((x0 + x1) * 0.5f, top + roof_h + 0.08f, 0);
            glm::vec3 eave((x0 + x1) * 0.5f, top + 0.15f, -(D * 0.5f + 0.35f));
            out.roofs.add(scenery::Role::ROOF,
                          plank(local(from), local(from + (eave - from) * reach), xdir, x1 - x0,
                                0.14f, palette::jitter(tile, seed + 50u + uint32_t(i), 0.05f)));
        }
        // A few tiles still hanging on the broken slope.
        glm::vec3 from(W * 0.2f, top + roof_h + 0.08f, 0);
        // The patch lies on the +z slope, covers 45 percent of the way down to the eave and stays
        // on the +x half, from 0.025 W to 0.375 W.
        glm::vec3 eave(W * 0.2f, top + 0.15f, D * 0.5f + 0.35f);
        out.roofs.add(scenery::Role::ROOF, plank(local(from), local(from + (eave - from) * 0.45f),
                                                xdir, W * 0.35f, 0.14f, tile));
    } else {
        // The roof slid off the walls and lies half in the water beside the house.
        glm::vec3 hi(0, top * 0.6f, D * 0.5f + 0.4f), lo(0, -1.2f, D * 0.5f + 3.2f);
        // The slab runs from 0.6 of the wall height, just outside the +z wall, down to 1.2 below
        // the local origin, so its lower end is under water.
        out.roofs.add(scenery::Role::ROOF,
                      plank(local(hi), local(lo), xdir, W * 0.9f, 0.16f, tile));
    }
    // Foam along each wall at the water line.
    for (int side = 0; side < 4; ++side) {
        // Sides 0 and 1 are the walls at +z and -z, sides 2 and 3 those at +x and -x. The odd ones
        // take the negative sign.
        bool along_x = side < 2;
        float sgn = side % 2 ? -1.0f : 1.0f;
        glm::vec3 c = along_x ? glm::vec3(0, 0, sgn * D * 0.5f) : glm::vec3(sgn * W * 0.5f, 0, 0);
        // Where the tilted wall meets the sea.
        glm::vec3 w = xf.xform(c);
        // The direction in which the leaning wall rises, found as the difference between two
        // transformed points one unit apart.
        glm::vec3 o = xf.xform(c + glm::vec3(0, 1, 0)) - w;
        // Slides the point along the wall until its height is 0. With w.y = -0.25 and o.y near 1
        // it moves about 0.25 up the slope, and sideways by the lean. The guard skips a wall lying
        // almost flat, where the division would throw the point far away.
        if (std::abs(o.y) > 1e-3f) w -= o * (w.y / o.y);
        float len = (along_x ? W : D) + 0.3f;
        glm::vec3 dir = xf.basis * (along_x ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1));
        // The height is dropped before normalizing so the foam lies level although the house
        // leans. This needs `dir` to keep some horizontal length, which holds for the small tilts
        // used here.
        dir.y = 0;
        dir = glm::normalize(dir);
        glm::vec3 across(-dir.z, 0, dir.x);
        for (int k = 0; k < 2; ++k) {
            // One strip on each side of the wall, about 0.3 from its middle line. The index side *
            // 2 + k gives all eight strips of a house their own offset.
            float off = (k ? -1.0f : 1.0f) * (0.3f + 0.08f * wobble(seed, 70u + uint32_t(side * 2 + k)));
            glm::vec3 mid = w + across * off;
            mid.y = 0.04f;
            // Keyed by side alone, so the two strips along one wall have the same width.
            float half = 0.12f + 0.08f * std::abs(wobble(seed, 80u + uint32_t(side)));
            glm::vec3 q0 = mid - dir * len * 0.5f - across * half,
                      q1 = mid + dir * len * 0.5f - across * half,
                      q2 = mid + dir * len * 0.5f + across * half,
                      q3 = mid - dir * len * 0.5f + across * half;
            geo::Arrays strip;
            for (const glm::vec3& v : {q0, q1, q2, q0, q2, q3}) {
                strip.positions.push_back(v);
                strip.normals.emplace_back(0, 1, 0);
                strip.uvs.emplace_back(v.x, v.z);
                strip.colors.push_back(SURF_WHITE);
            }
            out.foam.add(scenery::Role::FOAM, strip);
        }
    }
}

// A post's quay: from the back edge of the trade post platform `depth` metres toward -z.
void add_post_quay(eng::Node* parent, const std::string& name, Region region, Role role,
                   const glm::vec2& post, float half_width, float depth, const glm::vec4& color) {
    // The quay begins exactly where the platform ends, so the two meet without overlapping. Its
    // top is 0.02 under the platform level, which keeps the two surfaces from sharing a plane.
    float back = post.y - world_layout::SHOP_PLATFORM_SIZE.z * 0.5f;
    tag_contact(
        add_mesh(parent, name, region, role,
                 geo::box_span({post.x - half_width, -3.0f, back - depth},
                               {post.x + half_width, world_layout::SHOP_Y - 0.02f, back}, color)),
        "dock");
}

// The region numbers are tied to the tables in world_layout: the town reads REGIONS[1] and
// LIGHTHOUSE_SITES[0], the port 2 and 1, the transit 3 and 2, the reef REGIONS[4] with no
// lighthouse site. Reordering either table moves quays or islets to the wrong region without any
// error.
void build_town(eng::Node3D* node) {
    constexpr Region R = Region::TOWN;
    const auto& reg = world_layout::REGIONS[1];
    IslandLook grass{GRASS, CLIFF_GREY, BASALT};
    add_island(node, "Town hill foundation", R,
               {{-262, -153}, {-176, -153}, {-170, -178}, {-186, -222}, {-240, -232}, {-268, -200}},
               3.0f, 6.0f, grass, 21);
    // The ridges behind the town: banded cliffs, ledges with pines.
    HillLook cliff;
    cliff.grass = MOSS;
    cliff.ledges = 1;
    HillLook orchard;
    orchard.grass = palette::mix(GRASS, PINE, 0.4f);
    orchard.ledges = 1;
    orchard.crags = 0.06f;
    // Both ridges below get this list, and the pines are planted after the second call so that
    // they can use the spots of both.
    std::vector<glm::vec3> spots;
    add_hill(node, "Town cliff west", R,
             {{-292, -212}, {-270, -222}, {-258, -190}, {-270, -162}, {-290, -170}}, 12.0f, cliff, 22,
             &spots);
    add_hill(node, "Orchard ridge", R, {{-238, -230}, {-204, -232}, {-196, -206}, {-226, -196}},
             10.0f, orchard, 23, &spots);
    Piece ridge_pines(R);
    add_pines(ridge_pines, every_nth(spots, 2), 430, 0.85f);
    ridge_pines.emit(node, "Town hillside pines");
    add_island(node, "Town shoal", R, geo::ngon({-282, -128}, 5, 4, 6), 1.0f, 1.5f,
               {WET_SAND, BASALT, BASALT}, 24);
    add_island(node, "Street reef", R, geo::ngon({-160, -196}, 5, 4, 6, 0.3f), 0.7f, 1.5f,
               {WET_SAND, BASALT, BASALT}, 25);
    add_lighthouse_islet(node, R, world_layout::LIGHTHOUSE_SITES[0], 9.0f, 26);

    // The old sea wall on the north shore, with towers at its ends.
    Piece walls(R);
    // The northern stretch covers z -151.5 to -148.5. The western stretch after it stops at
    // -151.5, so the two meet at the corner without overlapping.
    walls.add(Role::STONE, geo::box_span({-270, -3.0f, -151.5f}, {-234, 6.0f, -148.5f}, STONE));
    walls.add(Role::STONE, geo::box_span({-270, -3.0f, -200}, {-266, 5.0f, -151.5f}, STONE));
    // The tower tops reach -3 + 11 = 8, two above the wall. The colour seed negates x because
    // converting a negative float to an unsigned integer is undefined.
    for (float x : {-270.0f, -236.0f}) {
        walls.add(Role::STONE, geo::cylinder({x, -3.0f, -150}, 3.0f, 2.6f, 11.0f, 8,
                                             palette::jitter(STONE, uint32_t(-x))));
    }
    // Crenellations along the top.
    for (int i = 0; i < 12; ++i) {
        // Blocks 1.2 wide at a spacing of 2.6 leave gaps of 1.4. Each is 1.0 high and centred at
        // 6.5, so it rests on the wall top at 6.0.
        float x = -266.0f + i * 2.6f;
        walls.add(Role::STONE, geo::box({x, 6.5f, -150}, {1.2f, 1.0f, 3.0f}, STONE));
    }
    walls.emit(node, "Town walls");

    // Drowned streets: houses sunk to their windows in the shallows north-east of the wall,
    // leaning where the ground gave way, their roofs fallen in.
    const DrownedHouse ruins[] = {
        {{-232, -140}, {6, 5}, 2.6f, {0.06f, -0.05f}, 0.1f, false},
        {{-222, -133}, {5, 6}, 3.4f, {-0.04f, 0.09f}, -0.15f, true},
        {{-213, -142}, {6, 5}, 2.2f, {0.1f, 0.03f}, 0.05f, false},
        {{-203, -134}, {5, 5}, 3.0f, {-0.07f, -0.08f}, 0.3f, true},
        {{-228, -128}, {4, 4}, 1.6f, {0.05f, 0.12f}, -0.25f, false},
        {{-240, -137}, {4, 4}, 2.9f, {-0.03f, 0.07f}, 0.2f, false},
        {{-208, -125}, {4, 4}, 2.7f, {0.08f, -0.04f}, -0.1f, false},
        {{-218, -148}, {4, 4}, 2.5f, {-0.06f, -0.06f}, 0.4f, true},
    };
    // One set of pieces is shared by all the ruins, so they must all be added before the walls and
    // roofs are emitted below. The foam piece stays open longer, because the bell tower and the
    // plinth add their own surf to it.
    DrownedPieces drowned{Piece(R), Piece(R), Piece(R)};
    int i = 0;
    for (const auto& r : ruins) {
        glm::vec4 c = palette::jitter(i % 2 ? PLASTER_OCHRE : PLASTER, 200u + i);
        // Every third house gets slate. The house seeds start at 210, apart from the plaster tint
        // seeds that start at 200.
        add_drowned_house(drowned, r, c, i % 3 == 2 ? ROOF_SLATE : ROOF_TILE, 210u + i);
        ++i;
    }
    tag_contact(drowned.walls.emit(node, "Drowned street plaster"), "structure", "stone");
    tag_contact(drowned.roofs.emit(node, "Drowned street roof timber"), "structure", "wood");
    // The old bell tower still stands in the flood.
    Piece bell(R);
    bell.add(Role::STONE, geo::box_span({-244, -2.0f, -130}, {-240, 11.0f, -126}, STONE));
    bell.add(Role::STONE, geo::box_span({-244.3f, 6.5f, -130.3f}, {-239.7f, 7.0f, -125.7f},
                                        palette::shade(STONE, 0.85f)));
    // Dark panels resting on the +z face of the tower, which is at z -126. They stand in for
    // openings and cover heights 8.5 to 9.9, above the stone band that ends at 7.0.
    for (float x : {-243.0f, -241.0f})
        bell.add(Role::STONE, geo::box({x, 9.2f, -125.98f}, {0.7f, 1.4f, 0.04f}, SHADOW));
    bell.add(Role::ROOF, geo::cylinder({-242, 11.0f, -128}, 3.0f, 0.0f, 3.2f, 4, ROOF_SLATE));
    bell.emit(node, "Drowned bell tower walls");
    // A lamp post at the old crossing, still on its stone plinth and the kerb around it.
    Piece plinth(R);
    // The crossing is stacked by height: the lower step ends at 0.35, the upper one at 0.85 where
    // the post starts, and the post ends at 3.6 just inside the lamp box, whose bottom is at 3.55.
    // Changing one height means moving those above it.
    plinth.add(Role::STONE, geo::box_span({-218.4f, -2.0f, -127.4f}, {-215.6f, 0.35f, -124.6f},
                                          palette::shade(STONE, 0.8f)));
    plinth.add(Role::STONE, geo::box_span({-217.6f, 0.35f, -126.6f}, {-216.4f, 0.85f, -125.4f},
                                          STONE));
    plinth.add(Role::STONE, geo::box_span({-221.0f, -2.0f, -124.2f}, {-214.5f, 0.2f, -123.5f},
                                          palette::jitter(QUAY_STONE, 260u)));
    tag_contact(plinth.emit(node, "Drowned crossing basalt plinth"), "structure", "stone");
    add_mesh(node, "Drowned crossing lamp iron", R, Role::IRON,
             geo::strut({-217, 0.85f, -126}, {-217, 3.6f, -126}, 0.1f, 5, IRON));
    add_mesh(node, "Drowned crossing amber lamp", R, Role::LAMP,
             geo::box({-217, 3.8f, -126}, {0.4f, 0.5f, 0.4f}, LAMP_AMBER));
    // Foam round the tower and the plinth.
    drowned.foam.add(Role::FOAM, geo::cylinder({-242, 0.03f, -128}, 3.4f, 3.4f, 0.02f, 8, SURF_WHITE));
    drowned.foam.add(Role::FOAM,
                     geo::cylinder({-217, 0.03f, -126}, 2.4f, 2.4f, 0.02f, 6, SURF_WHITE));
    // Centred on the kerb and a little larger than it: the kerb is 6.5 by 0.7, so 0.4 of foam
    // shows at each end and 0.3 along each side.
    drowned.foam.add(Role::FOAM, geo::box({-217.75f, 0.03f, -123.85f}, {7.3f, 0.02f, 1.3f}, SURF_WHITE));
    // Emitted only now that the houses, the tower, the plinth and the kerb have all added to it.
    // It gets no contact tag.
    drowned.foam.emit(node, "Drowned street surf foam");

    // Houses on the hill behind the wall.
    const glm::vec3 homes[] = {{-248, 3, -172}, {-236, 3, -180}, {-222, 3, -170},
                               {-208, 3, -182}, {-195, 3, -168}, {-252, 3, -192}};
    // The counter from the ruins is used again and has to restart at 0, since it sets the node
    // names (1 to 6), the alternating sizes and the seeds. The y of 3 in `homes` is the plateau
    // height of the town hill foundation.
    i = 0;
    for (const auto& h : homes) {
        add_house(node, "Orange street house " + std::to_string(i + 1), R, h,
                  {5.0f + (i % 2), 4.5f}, 3.8f + 0.5f * (i % 3), i % 2 ? PLASTER_OCHRE : PLASTER,
                  300u + i);
        ++i;
    }
    // Orange trees: the street's namesake.
    Piece trees(R);
    for (int k = 0; k < 8; ++k) {
        glm::vec3 p(-244.0f + k * 7.0f, 3.0f, -198.0f + (k % 3) * 5.0f);
        // The trunk is 1.2 high and the crown's lowest point is 2.0 - 1.2 = 0.8 above the ground,
        // so the trunk ends inside the foliage.
        trees.add(Role::TIMBER, geo::cylinder(p, 0.2f, 0.16f, 1.2f, 5, TIMBER_DARK));
        trees.add(Role::GRASS, geo::blob(p + glm::vec3(0, 2.0f, 0), {1.4f, 1.2f, 1.4f}, 6, 3,
                                         palette::jitter(MOSS, 400u + k)));
        trees.add(Role::PAINT, geo::blob(p + glm::vec3(0.8f, 2.3f, 0.6f), {0.25f, 0.25f, 0.25f}, 4,
                                         2, CORAL_ORANGE));
    }
    trees.emit(node, "Orange grove");
    add_post_quay(node, "Town quay stone", R, Role::STONE, reg.shop, 9.0f, 6.0f, QUAY_STONE);
}

void build_industry(eng::Node3D* node) {
    constexpr Region R = Region::INDUSTRY;
    const auto& reg = world_layout::REGIONS[2];
    // The first colour is the one that is grass on the other islands. Concrete there makes the top
    // of the apron look paved.
    IslandLook concrete{CONCRETE, CONCRETE, BASALT};
    add_island(node, "Port apron concrete foundation", R,
               {{182, -142},
                {262, -142},
                {266, -150},
                {266, -220},
                {256, -228},
                {186, -228},
                {178, -218},
                {178, -150}},
               1.4f, 0.6f, concrete, 41);
    HillLook slag;
    slag.grass = palette::mix(MOSS, BASALT, 0.5f);
    slag.rock = palette::mix(BASALT, CLIFF_GREY, 0.4f);
    slag.scree = BASALT;
    slag.ledges = 1;
    // No list is passed for planting spots, so this ridge stays bare, unlike the port cliff after
    // it.
    add_hill(node, "Slag ridge", R, {{236, -240}, {268, -236}, {276, -212}, {250, -226}}, 12.0f,
             slag, 42);
    HillLook port_cliff;
    port_cliff.grass = MOSS;
    port_cliff.ledges = 1;
    std::vector<glm::vec3> port_spots;
    add_hill(node, "Port cliff", R, {{166, -232}, {182, -236}, {186, -196}, {170, -190}}, 10.0f,
             port_cliff, 43, &port_spots);
    Piece port_pines(R);
    add_pines(port_pines, every_nth(port_spots, 3), 470, 0.8f);
    port_pines.emit(node, "Port hillside pines");
    add_island(node, "Outer shoal", R, geo::ngon({248, -262}, 5, 4, 6), 1.0f, 1.5f,
               {WET_SAND, BASALT, BASALT}, 44);
    add_island(node, "Gravel shoal", R, geo::ngon({160, -212}, 4, 3.5f, 6, 0.6f), 0.8f, 1.2f,
               {WET_SAND, BASALT, BASALT}, 45);
    add_lighthouse_islet(node, R, world_layout::LIGHTHOUSE_SITES[1], 9.0f, 46);

    // Warehouses in a row behind the quay.
    const glm::vec4 cladding[] = {RUST, CONTAINER_BLUE, CONCRETE, CONTAINER_GREEN};
    for (int i = 0; i < 4; ++i) {
        // The sheds start at x 186, 205, 224 and 243. Each is 15 wide, which leaves alleys of 4,
        // and the last ends at 258, inside the apron's edge at 266.
        float x0 = 186.0f + i * 19.0f;
        Piece w(R);
        // The walls start at 1.2, below the apron's top at 1.4, so no gap shows at the foot.
        w.add(Role::CONCRETE, geo::box_span({x0, 1.2f, -204}, {x0 + 15, 9.0f, -182},
                                            palette::jitter(cladding[i], 500u + i, 0.04f)));
        w.add(Role::IRON, geo::box_span({x0 + 4, 1.4f, -181.95f}, {x0 + 11, 6.0f, -181.85f}, IRON));
        // The roof is 15.6 by 22.6 over walls of 15 by 22, an overhang of 0.3 on each side.
        w.add(Role::ROOF, geo::gable_roof({x0 + 7.5f, 9.0f, -193}, 15.6f, 22.6f, 2.4f, ROOF_SLATE));
        tag_contact(w.emit(node, "Warehouse " + std::to_string(i + 1)), "structure", "metal");
        // A mesh of its own, so the contact tag of the warehouse does not cover it. The strip
        // starts at 6.7, above the door that ends at 6.0.
        add_mesh(node, "Warehouse " + std::to_string(i + 1) + " window", R, Role::GLASS,
                 geo::box({x0 + 7.5f, 7.2f, -181.9f}, {8.0f, 1.0f, 0.1f}, WINDOW_WARM));
    }
    // Container stacks on the apron.
    Piece boxes(R);
    const glm::vec4 paint[] = {CONTAINER_RED, CONTAINER_BLUE, CONTAINER_GREEN, RUST, CRANE_YELLOW};
    // Runs on through all the stacks, so boxes on top of each other take different colours and
    // different tint seeds.
    int k = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Gives stacks of 1 to 3 boxes in a mixed pattern: the first row is 1, 3, 2, 1, 3 and
            // the second 2, 1, 3, 2, 1.
            int height = 1 + (row + col * 2) % 3;
            for (int h = 0; h < height; ++h) {
                // 1.4 is the apron's top and 1.3 is half the 2.6 layer pitch. The boxes are 2.55
                // high, so a thin seam of 0.05 shows between layers.
                glm::vec3 c(196.0f + col * 7.0f, 1.4f + 1.3f + h * 2.6f, -166.0f + row * 3.0f);
                boxes.add(Role::PAINT, geo::box(c, {6.1f, 2.55f, 2.45f},
                                                palette::jitter(paint[k % 5], 600u + k, 0.05f)));
                ++k;
            }
        }
    }
    tag_contact(boxes.emit(node, "Freight container stacks"), "structure", "metal");
    // Gantry cranes on the quay edge.
    for (int i = 0; i < 3; ++i) {
        const float xs[] = {194.0f, 208.0f, 250.0f};
        float x = xs[i];
        // One piece per crane, so each crane becomes its own tagged node.
        Piece crane(R);
        for (float dx : {-3.0f, 3.0f}) {
            for (float z : {-152.0f, -146.0f}) {
                // The legs are 16 high and centred at 9.4, from the apron at 1.4 up to 17.4. The
                // beam across them starts at 17.2, so the parts overlap and no light shows through
                // the joint.
                crane.add(Role::IRON,
                          geo::box({x + dx, 1.4f + 8.0f, z}, {0.7f, 16.0f, 0.7f}, CRANE_YELLOW));
            }
        }
        crane.add(Role::IRON, geo::box({x, 17.8f, -149}, {7.6f, 1.2f, 7.2f}, CRANE_YELLOW));
        crane.add(Role::IRON, geo::box({x, 18.8f, -154}, {1.4f, 1.0f, 26.0f}, CRANE_YELLOW));
        crane.add(Role::IRON, geo::strut({x, 19.5f, -160}, {x, 24.0f, -150}, 0.18f, 4, IRON));
        tag_contact(crane.emit(node, "Crane " + std::to_string(i + 1) + " iron"), "structure");
        add_mesh(node, "Crane " + std::to_string(i + 1) + " crane glazing", R, Role::GLASS,
                 geo::box({x + 2.4f, 16.6f, -142.6f}, {1.6f, 1.2f, 0.1f}, WINDOW_TEAL));
    }
    // Quay furniture: bollards and flood lamps.
    Piece bollards(R), lamps(R);
    for (int i = 0; i < 8; ++i) {
        float x = 186.0f + i * 10.0f;
        bollards.add(Role::IRON, geo::cylinder({x, 1.4f, -143.5f}, 0.28f, 0.22f, 0.6f, 6, IRON));
        // A mast after every second bollard, at x 191, 211, 231 and 251. Each ends at 7.8, exactly
        // the underside of its lamp.
        if (i % 2 == 0) {
            lamps.add(Role::LAMP, geo::box({x + 5, 8.0f, -158}, {0.6f, 0.4f, 0.6f}, LAMP_AMBER));
            lamps.add(Role::IRON,
                      geo::strut({x + 5, 1.4f, -158}, {x + 5, 7.8f, -158}, 0.12f, 5, IRON));
        }
    }
    bollards.emit(node, "Port bollards iron");
    lamps.emit(node, "Port amber lamp masts");
    // Fuel tanks and the boiler-house stack at the back of the apron.
    Piece tanks(R);
    for (int i = 0; i < 4; ++i) {
        // The spacing of 12 leaves 3.6 between tanks of radius 4.2. The lid in the next step
        // starts at the tank's top, 7.0 above this base.
        glm::vec3 b(196.0f + i * 12.0f, 1.4f, -216.0f);
        tanks.add(Role::IRON,
                  geo::cylinder(b, 4.2f, 4.2f, 7.0f, 12, palette::jitter(CONCRETE, 800u + i)));
        tanks.add(Role::IRON, geo::cylinder(b + glm::vec3(0, 7.0f, 0), 4.2f, 1.0f, 1.2f, 12, RUST));
    }
    tag_contact(tanks.emit(node, "Fuel tank iron"), "structure", "metal");
    Piece stack(R);
    stack.add(Role::CONCRETE, geo::box_span({248, 1.4f, -222}, {256, 7.0f, -212}, CONCRETE));
    stack.add(Role::CONCRETE, geo::cylinder({252, 7.0f, -217}, 1.4f, 1.0f, 18.0f, 8,
                                            palette::shade(CONCRETE, 0.85f)));
    // The painted band follows the taper of the stack. At height 22 the stack's radius is 1.4 -
    // 0.4 * 15 / 18, about 1.07, so a band of 1.1 stands just proud of it. A change to the stack's
    // taper needs new radii here.
    stack.add(Role::PAINT, geo::cylinder({252, 22.0f, -217}, 1.1f, 1.05f, 1.2f, 8, CONTAINER_RED));
    tag_contact(stack.emit(node, "Boiler house concrete"), "structure");
    add_mesh(node, "Port breakwater concrete", R, Role::CONCRETE,
             geo::box_span({270, -3.0f, -205}, {275, 1.6f, -150}, CONCRETE));
    add_post_quay(node, "Port quay concrete", R, Role::CONCRETE, reg.shop, 8.0f, 3.0f, CONCRETE);
}

// The channel is laid out from `cx` and `w`, but the outer corners of the ridges, the z limits and
// the ferry quay's rails and hall are fixed numbers. Moving or widening the tunnel therefore
// stretches the ridges instead of shifting them, and those numbers must be checked as well.
void build_transit(eng::Node3D* node) {
    constexpr Region R = Region::TRANSIT;
    const auto& reg = world_layout::REGIONS[3];
    const float cx = world_layout::TUNNEL_CHECK.from.x;
    const float w = world_layout::TUNNEL_HALF_WIDTH;
    // Two ridges either side of the channel, each with a higher crest: cliffs banded with
    // strata, grass ledges with pines, scree at the foot.
    HillLook ridge;
    ridge.grass = palette::mix(GRASS, PINE, 0.35f);
    ridge.rock = palette::mix(CLIFF_GREY, MOSS, 0.2f);
    // Copied after the ridge's colours are set, so the crests share its grass and differ in rock,
    // ledges and crags.
    HillLook crest = ridge;
    crest.rock = CLIFF_GREY;
    crest.ledges = 1;
    crest.crags = 0.08f;
    std::vector<glm::vec3> spots;
    add_hill(node, "West ridge", R, {{160, 152}, {cx - w, 148}, {cx - w, 215}, {168, 212}, {154, 184}},
             22.0f, ridge, 61, &spots);
    add_hill(node, "East ridge", R, {{cx + w, 148}, {250, 152}, {256, 184}, {246, 212}, {cx + w, 215}},
             24.0f, ridge, 62, &spots);
    std::vector<glm::vec3> crest_spots;
    // The crest stays 6 back from the channel's edge, which leaves a step of the lower ridge
    // between it and the water.
    add_hill(node, "West ridge crest", R,
             {{166, 162}, {cx - w - 6, 160}, {cx - w - 6, 200}, {172, 204}, {162, 184}}, 30.0f, crest,
             66, &crest_spots);
    add_hill(node, "East ridge crest", R,
             {{cx + w + 6, 158}, {242, 162}, {246, 186}, {238, 206}, {cx + w + 6, 204}}, 34.0f,
             crest, 67, &crest_spots);
    // Trees only where no higher ground covers them: the crests hide the ridges' upper ledges.
    std::vector<glm::vec3> keep;
    // The crest outlines cover z 158 to 206, which is 182 plus or minus 24. A spot outside that
    // band is kept at any height; one inside it is kept only below 13. If the crests move in z,
    // these two numbers must follow.
    for (const auto& p : spots)
        if (p.y < 13.0f || std::abs(p.z - 182.0f) > 24.0f) keep.push_back(p);
    Piece pines(R);
    add_pines(pines, every_nth(keep, 2), 950);
    add_pines(pines, every_nth(crest_spots, 2, 1), 960, 1.15f);
    pines.emit(node, "Transit hillside pines");
    // The ridge over the channel: an arch of rock whose underside is the tunnel roof and whose
    // flanks reach down into both ridges, so the portals open in a rock face.
    {
        // The outline below stays in order only while `w` is above 4, because cx + w + 4 has to
        // lie outside cx + 8, and likewise on the west side. A narrower tunnel would fold the
        // profile over itself.
        const float roof = world_layout::TUNNEL_ROOF;
        // Below the roof the flanks start behind the lining walls.
        std::vector<glm::vec2> profile = {{cx - w - 1, roof},     {cx + w + 1, roof},
                                          {cx + w + 1, -3.0f},    {cx + w + 10, -3.0f},
                                          {cx + w + 10, 12.0f},   {cx + w + 4, 15.0f},
                                          {cx + 8, 17.5f},        {cx + 3, 21.0f},
                                          {cx, 19.4f},            {cx - 4, 20.0f},
                                          {cx - 8, 17.0f},        {cx - w - 4, 14.0f},
                                          {cx - w - 10, 12.0f},
                                          {cx - w - 10, -3.0f},   {cx - w - 1, -3.0f}};
        geo::Arrays a = geo::extrude_z(profile, 160.0f, 204.0f, CLIFF_GREY);
        // Recolours triangle by triangle, which relies on `extrude_z` giving three separate
        // vertices per triangle.
        for (size_t i = 0; i + 2 < a.positions.size(); i += 3) {
            // Grass where the face looks up, banded rock elsewhere.
            glm::vec3 n = glm::cross(a.positions[i + 1] - a.positions[i],
                                     a.positions[i + 2] - a.positions[i]);
            // The length test keeps a triangle without area from producing an invalid normal; it
            // counts as rock. The cut of 0.5 further down treats faces less than 60 degrees from
            // level as grass. The underside points down and so stays rock.
            float up = glm::length(n) > 0 ? glm::normalize(n).y : 0.0f;
            float y = (a.positions[i].y + a.positions[i + 1].y + a.positions[i + 2].y) / 3.0f;
            // The rock changes shade every 2.6 in height: a mean height of 7 falls in band 2 and
            // stays plain, 9 falls in band 3 and is darker.
            glm::vec4 rock = int(y / 2.6f) % 2 ? palette::shade(CLIFF_GREY, 0.86f) : CLIFF_GREY;
            glm::vec4 c = palette::jitter(up > 0.5f ? palette::mix(GRASS, PINE, 0.35f) : rock,
                                          900u + uint32_t(i), 0.04f);
            // One colour for all three vertices keeps the facet flat. Different colours would
            // blend across it.
            a.colors[i] = a.colors[i + 1] = a.colors[i + 2] = c;
        }
        // Both faces above the portals bulge out in broken rock, so the portal opens in a
        // crag rather than a flat wall: a grid over the face, pushed out inside its border.
        std::vector<glm::vec2> crest(profile.begin() + 4, profile.end() - 2);  // east to west
        // Height of the upper outline at `x`, by straight interpolation. `crest` holds points 4 to
        // 12 of the profile, so a point added or removed there also changes the slice. The product
        // test finds the segment whichever way it runs, and near-vertical segments are skipped to
        // avoid dividing by zero. The fallback of 12 is the height of both outer ends.
        auto crest_y = [&](float x) {
            for (size_t k = 0; k + 1 < crest.size(); ++k) {
                const glm::vec2 &p = crest[k], &q = crest[k + 1];
                if ((x - p.x) * (x - q.x) <= 0.0f && std::abs(p.x - q.x) > 1e-4f)
                    return p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x);
            }
            return 12.0f;
        };
        const int cols = 8, rows = 4;
        // The lower edge of the grid hides behind the portal beams, which reach `roof` + 2. The
        // rows run upward only if the crest is above `y0` everywhere. Its lowest points are 12, so
        // TUNNEL_ROOF has to stay below 10.5, or the end cells collapse or turn over.
        const float x0 = cx - w - 10, x1 = cx + w + 10, y0 = roof + 1.5f;
        for (float zf : {160.0f, 204.0f}) {
            // The outward direction along z: -1 for the face at 160, +1 for the one at 204.
            float out = zf > 180.0f ? 1.0f : -1.0f;
            // The position depends on the grid indices and the face alone, so cells that share a
            // corner get exactly the same point and no cracks open. Border points are neither
            // pushed nor shifted, which closes the bulge against the flat face. The largest index
            // key is 156, so the offset of 300 gives the other face its own shape.
            auto at = [&](int ci, int ri) {
                float x = x0 + (x1 - x0) * float(ci) / cols;
                float y = y0 + (crest_y(x) - y0) * float(ri) / rows;
                bool edge = ci == 0 || ci == cols || ri == 0 || ri == rows;
                uint32_t h = uint32_t(ci * 17 + ri * 5) + (out > 0 ? 0u : 300u);
                float push = edge ? 0.0f : 0.6f + 2.2f * std::abs(wobble(63u, h));
                return glm::vec3(x + (edge ? 0.0f : 0.8f * wobble(64u, h)), y, zf + out * push);
            };
            for (int ci = 0; ci < cols; ++ci) {
                for (int ri = 0; ri < rows; ++ri) {
                    glm::vec3 q[4] = {at(ci, ri), at(ci + 1, ri), at(ci + 1, ri + 1),
                                      at(ci, ri + 1)};
                    // Splits the cell into the triangles 0-1-2 and 0-2-3.
                    for (int t = 0; t < 2; ++t) {
                        glm::vec3 p0 = q[0], p1 = q[t + 1], p2 = q[t + 2];
                        glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
                        // The corner order suits the face that looks toward +z. On the opposite
                        // face the normal points inward, so two corners are swapped and the normal
                        // is worked out again afterwards.
                        if (glm::dot(n, glm::vec3(0, 0, out)) < 0.0f) std::swap(p1, p2);
                        n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
                        float y = (p0.y + p1.y + p2.y) / 3.0f;
                        glm::vec4 rock =
                            int(y / 2.6f) % 2 ? palette::shade(CLIFF_GREY, 0.86f) : CLIFF_GREY;
                        glm::vec4 c = palette::jitter(
                            n.y > 0.6f ? palette::mix(GRASS, PINE, 0.35f) : rock,
                            930u + uint32_t(ci * 31 + ri * 7 + t) + (out > 0 ? 0u : 500u), 0.05f);
                        // Appended to the arch's own arrays as loose triangles with one normal
                        // each, so the arch and both crags become a single mesh and the facets
                        // stay sharp.
                        for (const glm::vec3& v : {p0, p1, p2}) {
                            a.positions.push_back(v);
                            a.normals.push_back(n);
                            a.uvs.emplace_back(v.x + v.z, v.y);
                            a.colors.push_back(c);
                        }
                    }
                }
            }
        }
        add_mesh(node, "Tunnel roof ridge", R, Role::CLIFF, a);
    }
    // Tunnel lining and portals.
    Piece lining(R);
    // Both walls are 1 thick and lie outside the channel, with their inner faces exactly at cx - w
    // and cx + w. The arch's flanks begin at their outer faces.
    for (float x : {cx - w - 1.0f, cx + w}) {
        lining.add(
            Role::CONCRETE,
            geo::box_span({x, -3.0f, 160}, {x + 1.0f, world_layout::TUNNEL_ROOF, 204}, CONCRETE));
    }
    tag_contact(lining.emit(node, "Tunnel lining concrete"), "structure");
    Piece portals(R);
    for (float z : {159.0f, 204.0f}) {
        // The beams span the whole channel and hang 1.5 below the tunnel roof, so the clear height
        // at both ends is TUNNEL_ROOF - 1.5, less than inside.
        portals.add(Role::CONCRETE,
                    geo::box_span({cx - w - 2, world_layout::TUNNEL_ROOF - 1.5f, z},
                                  {cx + w + 2, world_layout::TUNNEL_ROOF + 2.0f, z + 1.0f},
                                  palette::shade(CONCRETE, 0.9f)));
    }
    portals.emit(node, "Tunnel portal arches");
    Piece lamps(R);
    for (int i = 0; i < 4; ++i) {
        // The lamps stand at z 166, 177, 188 and 199, inside the lining that runs from 160 to 204.
        float z = 166.0f + i * 11.0f;
        lamps.add(Role::LAMP, geo::box({cx - w + 0.25f, 6.2f, z}, {0.3f, 0.4f, 0.6f}, LAMP_AMBER));
        lamps.add(Role::LAMP, geo::box({cx + w - 0.25f, 6.2f, z}, {0.3f, 0.4f, 0.6f}, LAMP_AMBER));
    }
    lamps.emit(node, "Tunnel amber lamp row");
    HillLook cape;
    cape.grass = MOSS;
    cape.ledges = 1;
    std::vector<glm::vec3> cape_spots;
    add_hill(node, "Cape cliff", R, {{252, 162}, {284, 168}, {292, 192}, {262, 204}}, 14.0f, cape, 63,
             &cape_spots);
    Piece cape_pines(R);
    add_pines(cape_pines, every_nth(cape_spots, 3), 980, 0.9f);
    cape_pines.emit(node, "Cape pines");
    add_island(node, "Ridge shoal", R, geo::ngon({264, 236}, 4, 3.5f, 6), 0.9f, 1.2f,
               {WET_SAND, BASALT, BASALT}, 64);
    add_lighthouse_islet(node, R, world_layout::LIGHTHOUSE_SITES[2], 7.0f, 65);
    // The ferry quay with its waiting hall.
    add_post_quay(node, "Ferry quay concrete", R, Role::CONCRETE, reg.shop, 7.0f, 18.0f, CONCRETE);
    Piece rails(R);
    for (float x : {230.0f, 231.4f}) {
        rails.add(Role::IRON, geo::box_span({x, 1.1f, 216}, {x + 0.12f, 1.25f, 232.5f}, RUST));
    }
    for (int i = 0; i < 11; ++i) {
        float z = 216.5f + i * 1.5f;
        // The sleepers reach 1.16 and the rails start at 1.1, so the rails sit slightly sunk into
        // them. The last sleeper ends at 231.8, short of the rails' end at 232.5.
        rails.add(Role::TIMBER,
                  geo::box_span({229.6f, 1.08f, z}, {232.0f, 1.16f, z + 0.3f}, TIMBER_DARK));
    }
    rails.emit(node, "Ferry rail iron");
    Piece bollards(R);
    for (int i = 0; i < 5; ++i) {
        bollards.add(Role::IRON,
                     geo::cylinder({229.0f, 1.1f, 217.0f + i * 3.8f}, 0.25f, 0.2f, 0.55f, 6, IRON));
    }
    bollards.emit(node, "Ferry bollards iron");
    // The signal mast beside the south portal.
    Piece mast(R);
    mast.add(Role::IRON,
             geo::strut({cx + w + 2.5f, 1.0f, 206}, {cx + w + 2.5f, 12.0f, 206}, 0.2f, 6, IRON));
    // The arm reaches from 0.5 to 2.7 past the channel's edge, so it covers the mast at 2.5 and
    // carries the lamp at 0.8, close to the channel.
    mast.add(Role::IRON, geo::box({cx + w + 1.6f, 12.2f, 206}, {2.2f, 0.3f, 0.3f}, IRON));
    tag_contact(mast.emit(node, "Portal signal iron"), "structure");
    add_mesh(node, "Portal signal amber lamp", R, Role::LAMP,
             geo::box({cx + w + 0.8f, 11.6f, 206.2f}, {0.45f, 0.7f, 0.45f}, LAMP_AMBER));
    Piece hall(R);
    hall.add(Role::PLASTER, geo::box_span({234, 1.1f, 216}, {242, 5.2f, 226}, PLASTER));
    hall.emit(node, "Ferry hall plaster");
    add_mesh(node, "Ferry hall roof tile", R, Role::ROOF,
             geo::gable_roof({238, 5.2f, 221}, 8.6f, 10.6f, 2.0f, ROOF_SLATE));
    add_mesh(node, "Ferry hall window", R, Role::GLASS,
             geo::box({238, 3.2f, 226.05f}, {4.0f, 1.0f, 0.08f}, WINDOW_WARM));
}

// The beacon tower hangs on RED_BEACON and the quay on REGIONS[4]. The islet, the huts, the dock
// and the corals have fixed positions and do not follow either of them.
void build_reef(eng::Node3D* node) {
    constexpr Region R = Region::REEF;
    const auto& reg = world_layout::REGIONS[4];
    const glm::vec3 beacon = world_layout::RED_BEACON;
    add_island(node, "Beacon reef cliff", R, geo::ngon({beacon.x, beacon.z}, 9, 8, 7, 0.3f), 6.0f,
               3.0f, {CLIFF_GREY, BASALT, BASALT}, 81);
    // The lattice beacon tower on the rock, the red glass at the given height.
    Piece tower(R);
    // `foot` equals the plateau height given to the beacon reef above; the two must change
    // together or the legs leave the rock.
    constexpr float foot = 6.0f, glass_h = 1.6f;
    // RED_BEACON gives the middle of the glass, so the glass stands from 0.8 below that height to
    // 0.8 above it, and the tower's height follows from it.
    const float top = beacon.y - glass_h * 0.5f;
    for (int i = 0; i < 4; ++i) {
        // Starts at 45 degrees and goes on in quarter turns, which puts the four legs at the
        // corners of a square.
        float a = 0.785f + i * 1.5708f;
        glm::vec3 lo(beacon.x + std::cos(a) * 2.2f, foot, beacon.z + std::sin(a) * 2.2f);
        glm::vec3 hi(beacon.x + std::cos(a) * 0.8f, top - 0.3f, beacon.z + std::sin(a) * 0.8f);
        tower.add(Role::IRON, geo::strut(lo, hi, 0.14f, 4, RUST));
    }
    for (int k = 1; k < 4; ++k) {
        float t = k / 4.0f;
        // The same straight line as the legs, from 2.2 at the foot to 0.8 at the top: halfway up
        // it gives 1.5. The extra 0.1 keeps the band outside the legs.
        float r = 2.2f + (0.8f - 2.2f) * t;
        tower.add(Role::IRON, geo::cylinder({beacon.x, foot + (top - 0.3f - foot) * t, beacon.z},
                                            r + 0.1f, r + 0.1f, 0.2f, 4, IRON));
    }
    // The deck fills the 0.3 between the ends of the legs and the bottom of the glass.
    tower.add(Role::IRON,
              geo::cylinder({beacon.x, top - 0.3f, beacon.z}, 1.1f, 1.1f, 0.3f, 8, IRON));
    tower.emit(node, "Beacon tower iron");
    add_mesh(node, "Red beacon glass", R, Role::BEACON,
             geo::cylinder({beacon.x, top, beacon.z}, 0.9f, 0.9f, glass_h, 8, BEACON_RED));
    add_mesh(node, "Beacon cap iron", R, Role::IRON,
             geo::cylinder({beacon.x, top + glass_h, beacon.z}, 1.1f, 0.1f, 0.9f, 8, IRON));
    // The inhabited islet behind the post.
    add_island(node, "Reef islet foundation", R,
               {{-248, 172}, {-220, 170}, {-216, 184}, {-222, 197}, {-246, 197}}, 1.6f, 3.0f,
               {SAND, WET_SAND, BASALT}, 82);
    add_post_quay(node, "Reef quay stone", R, Role::STONE, reg.shop, 6.0f, 4.0f, QUAY_STONE);
    Piece dock(R);
    dock.add(Role::TIMBER, geo::box_span({-258, 0.5f, 182}, {-247, 0.8f, 185}, TIMBER));
    for (int i = 0; i < 4; ++i) {
        for (float z : {182.3f, 184.7f}) {
            // The piles reach -2.5 + 3.1 = 0.6, which is 0.1 into the deck that starts at 0.5.
            dock.add(Role::TIMBER, geo::cylinder({-257.0f + i * 3.0f, -2.5f, z}, 0.16f, 0.14f, 3.1f,
                                                 6, TIMBER_DARK));
        }
    }
    dock.emit(node, "Reef dock timber");
    add_house(node, "Reef hut", R, {-238, 1.6f, 182}, {4.5f, 4.0f}, 3.0f, PLASTER, 83);
    add_house(node, "Reef net loft", R, {-227, 1.6f, 180}, {4.0f, 5.0f}, 3.6f, PLASTER_OCHRE, 84);
    // Coral reefs: low, jagged and bright, each a coast piece the chart draws.
    struct Coral {
        // Centre on the map: `at.x` is world x and `at.y` is world z.
        glm::vec2 at;
        // Radius along x; along z both the bank and the scatter of corals use 0.8 of it.
        float r;
        glm::vec4 color;
    };
    const Coral corals[] = {{{-185, 150}, 7, CORAL_PINK}, {{-170, 190}, 6, CORAL_ORANGE},
                            {{-276, 190}, 8, CORAL_PINK}, {{-266, 138}, 6, CORAL_ORANGE},
                            {{-205, 124}, 6, CORAL_PINK}, {{-192, 214}, 6, CORAL_ORANGE},
                            {{-290, 226}, 5, CORAL_PINK}};
    // Each reef is a rubble bank just under the water line, crowded with coral that stands
    // up out of it: branching stags, table corals on stalks, brain domes, pillars and fans.
    // The bank and its corals are one coast piece, every part inside the bank's outline.
    const glm::vec4 tints[] = {CORAL_PINK, CORAL_ORANGE, palette::mix(CORAL_PINK, INDIGO, 0.35f),
                               palette::mix(CORAL_ORANGE, SAND, 0.5f),
                               palette::mix(PAPER, CORAL_PINK, 0.25f)};
    // Collects the surf of all seven reefs into one mesh, emitted after the loop, while each
    // reef's solid parts become a node of their own.
    Piece coral_foam(R);
    int i = 0;
    for (const auto& c : corals) {
        Piece reef(R);
        const uint32_t seed = 90u + uint32_t(i);
        glm::vec4 rubble = palette::mix(palette::mix(c.color, SAND, 0.55f), CLIFF_GREY, 0.3f);
        geo::Arrays bank = geo::island_piece(geo::ngon(c.at, c.r, c.r * 0.8f, 7, 0.4f * i),
                                             -0.35f + 0.1f * float(i % 3), 2.5f, -6.0f,
                                             palette::jitter(rubble, seed, 0.04f),
                                             palette::shade(rubble, 0.8f), BASALT);
        // Tints triangle by triangle from the first vertex's colour, which relies on the bank's
        // vertices coming in separate threes.
        for (size_t k = 0; k + 2 < bank.colors.size(); k += 3) {
            glm::vec4 col = palette::jitter(bank.colors[k], seed * 131u + uint32_t(k), 0.05f);
            bank.colors[k] = bank.colors[k + 1] = bank.colors[k + 2] = col;
        }
        reef.add(Role::CLIFF, bank);
        // Scatters colonies by steps of about 137.5 degrees, the golden angle, so successive ones
        // do not line up. While the wobble stays within -1 to 1 the distance is 0.35 to 0.8 of
        // radius times `reach`: for a radius of 7 and a reach of 0.7 that is 1.7 to 3.9. That
        // keeps the centres well inside the bank.
        auto spot = [&](int k, float reach) {
            float a = float(k) * 2.39996f + float(i) * 0.7f;
            float d = c.r * reach * (0.35f + 0.45f * std::abs(wobble(seed, uint32_t(k))));
            return glm::vec3(c.at.x + std::cos(a) * d, 0.0f, c.at.y + std::sin(a) * d * 0.8f);
        };
        // Every third colony takes the reef's main colour. The rest walk through the five tints,
        // and adding `i` starts each reef at a different one.
        auto tint = [&](int k) {
            return palette::jitter(k % 3 == 0 ? c.color : tints[(i + k) % 5],
                                   seed * 31u + uint32_t(k), 0.05f);
        };
        // One counter for all the colonies of a reef: 0 to 3 branching, 4 and 5 table, 6 to 11
        // domes, 12 the pillars, 13 and 14 fans. It feeds position, tint and size, so an extra
        // colony in an early group moves and recolours all those after it.
        int k = 0;
        // Branching coral: a trunk from below the water forking twice.
        for (int n = 0; n < 4; ++n, ++k) {
            glm::vec3 p = spot(k, 0.7f) - glm::vec3(0, 1.5f, 0);
            // The trunk starts 1.5 under the water and is at least 2.4 long, so the fork stands at
            // least 0.9 above the surface.
            float h = 2.4f + 1.4f * std::abs(wobble(seed, 10u + uint32_t(k)));
            glm::vec3 fork = p + glm::vec3(0, h, 0);
            glm::vec4 col = tint(k);
            reef.add(Role::PAINT, geo::strut(p, fork, 0.22f, 5, col));
            for (int b = 0; b < 3; ++b) {
                // Steps of 2.1 radians put the three branches about 120 degrees apart, and adding
                // `k` turns each colony differently.
                float ang = float(b) * 2.1f + float(k);
                glm::vec3 tip = fork + glm::vec3(std::cos(ang) * 0.8f, 0.9f + 0.4f * float(b),
                                                 std::sin(ang) * 0.8f);
                reef.add(Role::PAINT, geo::strut(fork, tip, 0.14f, 4, col));
                glm::vec3 twig = tip + glm::vec3(std::cos(ang + 0.8f) * 0.35f, 0.5f,
                                                 std::sin(ang + 0.8f) * 0.35f);
                reef.add(Role::PAINT, geo::strut(tip, twig, 0.08f, 3, palette::shade(col, 1.1f)));
            }
        }
        // Table corals: wide plates on short stalks, one drowned, one above the water.
        for (int n = 0; n < 2; ++n, ++k) {
            glm::vec3 p = spot(k, 0.6f);
            float y = n == 0 ? -0.35f : 0.9f + 0.6f * std::abs(wobble(seed, 20u + uint32_t(k)));
            glm::vec4 col = tint(k);
            // The stalk's length is y + 1.5 from a foot at -1.5, so it ends exactly at the plate's
            // underside for both the drowned table and the raised one.
            reef.add(Role::PAINT,
                     geo::cylinder(p - glm::vec3(0, 1.5f, 0), 0.3f, 0.2f, y + 1.5f, 5, col));
            reef.add(Role::PAINT, geo::cylinder(p + glm::vec3(0, y, 0), 0.5f, 1.5f, 0.25f, 7, col));
        }
        // Brain corals and rubble: domes breaking the surface, surf round each.
        for (int n = 0; n < 6; ++n, ++k) {
            glm::vec3 p = spot(k, 0.85f);
            float r = 0.6f + 0.6f * std::abs(wobble(seed, 30u + uint32_t(k)));
            // Every third dome is plain rubble. It is also the least sunk, by 0.1 of its radius
            // against 0.3 and 0.2 for the other two.
            glm::vec4 col = n % 3 == 2 ? palette::jitter(rubble, seed + uint32_t(k)) : tint(k);
            // Mostly sunk, so the rounded cap shows rather than the facet band.
            reef.add(Role::PAINT, geo::blob(p - glm::vec3(0, r * (0.3f - 0.1f * float(n % 3)), 0),
                                            {r, r * 0.85f, r * 0.9f}, 5, 3, col));
            coral_foam.add(Role::FOAM, foam_disc(p + glm::vec3(0, 0.04f, 0), r * 1.35f, 6));
        }
        // Pillar corals: a cluster of tapering columns, the reef's tallest forms.
        {
            // The whole cluster uses up one counter value and sits near the middle of the reef,
            // hence the short reach.
            glm::vec3 p = spot(k++, 0.3f);
            for (int n = 0; n < 4; ++n) {
                float ang = float(n) * 1.7f + float(i);
                glm::vec3 q = p + glm::vec3(std::cos(ang) * 0.7f, -1.5f, std::sin(ang) * 0.7f);
                // Each column is up to 0.6 lower than it would be as the one before it, so the
                // cluster steps down from the first. The foot is at -1.5 and the length h + 1.5,
                // which makes `h` the height above the water.
                float h = 3.0f + 1.6f * std::abs(wobble(seed, 40u + uint32_t(n))) - 0.6f * float(n);
                reef.add(Role::PAINT, geo::cylinder(q, 0.35f, 0.18f, h + 1.5f, 6, tint(k + n)));
            }
            coral_foam.add(Role::FOAM, foam_disc(p + glm::vec3(0, 0.04f, 0), 1.6f, 7));
        }
        // Sea fans: flat lace standing across the current.
        for (int n = 0; n < 2; ++n, ++k) {
            glm::vec3 p = spot(k, 0.65f);
            float r = 0.9f + 0.4f * float(n);
            // Built at the origin first, so that the turn spins the fan about its own foot. Built
            // in place, the rotation would swing it around the world's origin.
            geo::Arrays fan = geo::blob(glm::vec3(0, r * 0.8f, 0), {r, r, 0.06f}, 6, 3, tint(k));
            geo::transform(fan, eng::Transform3D(eng::rotation_y(0.9f * float(k)),
                                                 p - glm::vec3(0, 0.3f, 0)));
            reef.add(Role::PAINT, fan);
        }
        reef.emit(node, "Coral reef " + std::to_string(i + 1));
        ++i;
    }
    // Has to come after the loop, because each reef adds its surf to this piece.
    coral_foam.emit(node, "Coral surf foam");
    add_mesh(node, "Reef surf foam", R, Role::FOAM,
             geo::cylinder({beacon.x, 0.02f, beacon.z}, 10.5f, 10.5f, 0.04f, 10, SURF_WHITE));
}

}  // namespace

// The four child names are the ones the header lists under "Regions", so a rename here has to be
// made there too. Each builder fills only the node it is given, and none reads what another has
// built.
void build_regions(eng::Node3D* regions) {
    auto* town = regions->add_child<eng::Node3D>("SunkenDistrict");
    build_town(town);
    auto* port = regions->add_child<eng::Node3D>("IndustrialPort");
    build_industry(port);
    auto* transit = regions->add_child<eng::Node3D>("FloodedTransit");
    build_transit(transit);
    auto* reef = regions->add_child<eng::Node3D>("RedReef");
    build_reef(reef);
}

}  // namespace game
