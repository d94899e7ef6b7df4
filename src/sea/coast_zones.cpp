/*
 * Gathers coast outlines, grows them into zones and answers whether a point lies in one. The steps
 * depend on each other in that order: zones are made from coastlines, and the grid from the zones'
 * bounds. A grid cell holds indexes into no_fishing_zones and zone_bounds, which run in parallel,
 * so a change to the coastlines needs both later steps again.
 */
#include "sea/coast_zones.h"

#include <cmath>

#include <polyclipping/clipper.hpp>

#include "data/home_island.h"
#include "engine/core/node.h"
#include "world/collision_build.h"

namespace game {

namespace {

// Clipper works on integers: millimetres.
constexpr double SCALE = 1000.0;
// Largest gap between a round join's chords and the true arc.
constexpr double ARC_TOLERANCE = 0.02;

// Compares the squared distance to the nearest point of the segment, so 1e-8 means a tolerance of
// 0.0001 units. A segment of zero length is tested as the single point a.
bool on_segment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    glm::vec2 ab = b - a, ap = p - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? glm::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    glm::vec2 d = a + ab * t - p;
    return glm::dot(d, d) <= 1e-8f;
}

}  // namespace

bool ring_contains(const CoastZones::Ring& ring, glm::vec2 p) {
    bool inside = false;
    size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        glm::vec2 a = ring[i], b = ring[j];
        if (on_segment(a, b, p)) return true;
        // Counts crossings to the right of p. An edge takes part only if its ends lie on different
        // sides of p.y, which rules out a zero divisor and counts a vertex shared by two edges
        // once.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

void CoastZones::build(const eng::Node* scene) {
    coastlines.clear();
    if (scene) {
        collect_coast(scene->find_child("Harbor", false));
        collect_coast(scene->find_child("Regions", false));
    }
    add_home_outline();
    build_zones();
    build_shore_index();
}

void CoastZones::build_from(std::vector<Ring> outlines) {
    coastlines = std::move(outlines);
    build_zones();
    build_shore_index();
}

void CoastZones::collect_coast(const eng::Node* node) {
    if (!node) return;
    for (auto& hull : collision_build::collect_coasts(node)) coastlines.push_back(std::move(hull));
}

void CoastZones::add_home_outline() {
    Ring ring;
    for (glm::vec2 p : home_island::SHORE_OUTLINE) {
        ring.push_back(p + glm::vec2(home_island::ORIGIN.x, home_island::ORIGIN.z));
    }
    coastlines.push_back(std::move(ring));
}

void CoastZones::build_zones() {
    no_fishing_zones.clear();
    zone_bounds.clear();
    for (const Ring& ring : coastlines) {
        ClipperLib::Path path;
        for (glm::vec2 p : ring) {
            path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * SCALE)),
                            static_cast<ClipperLib::cInt>(std::llround(p.y * SCALE))});
        }
        // The tolerance is in Clipper's units, so 0.02 m becomes 20. The miter limit of 2.0 has no
        // effect on round joins.
        ClipperLib::ClipperOffset offset(2.0, ARC_TOLERANCE * SCALE);
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths grown;
        offset.Execute(grown, ISLAND_NO_FISH_RADIUS * SCALE);
        for (const auto& poly : grown) {
            if (poly.empty()) continue;
            Ring zone;
            for (const auto& q : poly) {
                zone.push_back({static_cast<float>(q.X / SCALE), static_cast<float>(q.Y / SCALE)});
            }
            Bounds b{zone.front(), zone.front()};
            for (glm::vec2 p : zone) {
                b.min = glm::min(b.min, p);
                b.max = glm::max(b.max, p);
            }
            no_fishing_zones.push_back(std::move(zone));
            zone_bounds.push_back(b);
        }
    }
}

std::pair<int, int> CoastZones::shore_cell(glm::vec2 point) {
    // Floor, not a plain cast, keeps cells equally wide across zero: -1 falls in cell -1 and 50 in
    // cell 1, where a cast would put -1 in cell 0.
    return {static_cast<int>(std::floor(point.x / SHORE_CELL_SIZE)),
            static_cast<int>(std::floor(point.y / SHORE_CELL_SIZE))};
}

void CoastZones::build_shore_index() {
    shore_cells.clear();
    for (size_t i = 0; i < zone_bounds.size(); ++i) {
        // Both end cells are included: bounds from -10 to 60 cover cells -1, 0 and 1.
        auto lo = shore_cell(zone_bounds[i].min), hi = shore_cell(zone_bounds[i].max);
        for (int x = lo.first; x <= hi.first; ++x) {
            for (int z = lo.second; z <= hi.second; ++z) {
                shore_cells[{x, z}].push_back(static_cast<int>(i));
            }
        }
    }
}

bool CoastZones::is_nearshore(glm::vec2 point) const {
    last_tests_ = 0;
    auto it = shore_cells.find(shore_cell(point));
    if (it == shore_cells.end()) return false;
    for (int i : it->second) {
        if (!zone_bounds[static_cast<size_t>(i)].contains(point)) continue;
        ++last_tests_;
        if (ring_contains(no_fishing_zones[static_cast<size_t>(i)], point)) return true;
    }
    return false;
}

}  // namespace game
