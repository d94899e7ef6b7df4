#pragma once
// The plan view of every coast: one outline per coast piece of the world scene plus the home
// island's drawn outline, each grown by the no-fishing radius into a zone, and a coarse grid
// over the zones so a near-shore test costs a lookup and a few polygon tests. Built once;
// points are world (x, z) and are never wrapped, so no zone folds across the sea's seam.
#include <map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

namespace eng {
class Node;
}

namespace game {

class CoastZones {
  public:
    using Ring = std::vector<glm::vec2>;
    struct Bounds {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        bool contains(glm::vec2 p) const {
            return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
        }
    };

    static constexpr float SHORE_CELL_SIZE = 48.0f;
    static constexpr float ISLAND_NO_FISH_RADIUS = 24.0f;

    // From the world scene's root: its "Harbor" and "Regions" coasts, then the home outline.
    void build(const eng::Node* scene);
    // The same from outlines already gathered (the home outline is not added).
    void build_from(std::vector<Ring> outlines);
    void collect_coast(const eng::Node* node);
    void add_home_outline();
    void build_zones();
    void build_shore_index();

    static std::pair<int, int> shore_cell(glm::vec2 point);
    // Inside a no-fishing zone; the point is taken as given (callers wrap it first).
    bool is_nearshore(glm::vec2 point) const;
    // How many polygon tests the last query ran (for tests of the index).
    int last_polygon_tests() const { return last_tests_; }

    std::vector<Ring> coastlines;
    std::vector<Ring> no_fishing_zones;
    std::vector<Bounds> zone_bounds;
    std::map<std::pair<int, int>, std::vector<int>> shore_cells;

  private:
    mutable int last_tests_ = 0;
};

// Even-odd point in polygon; points on an edge count as inside.
bool ring_contains(const CoastZones::Ring& ring, glm::vec2 p);

}  // namespace game
