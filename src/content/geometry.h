#pragma once
// Low-poly building blocks shared by every generated model and scene: coloured boxes,
// prisms extruded from outlines, lathed solids, convex island pieces with skirts below the
// waterline, and a builder that gathers pieces into one mesh per material.
// Everything is flat-shaded (faceted) with per-vertex colours.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/scene/math3d.h"

namespace game::geo {

using Arrays = eng::SurfaceArrays;

// A cheap integer hash for repeatable per-vertex variation: the same input always gives the
// same output.
inline uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Pushes one triangle with its face normal, turned so the normal agrees with `hint`
// (a zero hint keeps the given winding). For builders that assemble their own Arrays.
void tri(Arrays& a, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, const glm::vec4& c,
         const glm::vec3& hint = glm::vec3(0.0f));

// Axis-aligned box centred on `center`.
Arrays box(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color);
// Box from a minimum corner to a maximum corner.
Arrays box_span(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& color);
// A box whose top face is narrower by `taper` (0..1) on x and z: roofs, plinths, hull blocks.
Arrays tapered_box(const glm::vec3& center, const glm::vec3& size, float taper,
                   const glm::vec4& color);
// A gable roof over a w × d footprint (ridge along x), eaves at y = 0, apex at `height`.
Arrays gable_roof(const glm::vec3& center, float w, float d, float height, const glm::vec4& color);

// A vertical prism: the outline (x, z pairs, any winding, simple polygon) between y0 and y1.
// `top`/`side` colour the cap and walls; `bottom_cap` adds the underside.
Arrays extrude(const std::vector<glm::vec2>& outline_xz, float y0, float y1, const glm::vec4& top,
               const glm::vec4& side, bool bottom_cap = false);
// Prism along z from a profile in the xy plane (for hull sections, rails, boards).
Arrays extrude_z(const std::vector<glm::vec2>& outline_xy, float z0, float z1,
                 const glm::vec4& color);
// Solid of revolution about the y axis; profile is (radius, y) from bottom to top.
// Radius 0 at an end closes it to a point; otherwise the ends get flat caps.
Arrays lathe(const std::vector<glm::vec2>& profile, int sides, const glm::vec4& color);
// Cylinder standing on `base` (bottom centre), radius bottom/top, `sides` facets.
Arrays cylinder(const glm::vec3& base, float r_bottom, float r_top, float height, int sides,
                const glm::vec4& color);
// A cylinder between two points (poles, booms, rods, limbs).
Arrays strut(const glm::vec3& a, const glm::vec3& b, float radius, int sides,
             const glm::vec4& color);
// Low-poly ellipsoid (heads, buoys, rocks): `segments` around, `rings` up.
Arrays blob(const glm::vec3& center, const glm::vec3& radii, int segments, int rings,
            const glm::vec4& color);

// A torus about the y axis through `center`: ring radius `R`, tube radius `r`.
Arrays ring(const glm::vec3& center, float R, float r, int sides, int tube_sides,
            const glm::vec4& color);

// One convex piece of an island: the convex outline (x, z) rises from the waterline to a
// plateau at `top_y` (the plateau is the outline shrunk by `shoulder` metres), with a
// vertical skirt from y 0 down to `skirt_y` (< 0) so the chart hull follows the outline.
// Top, slope and skirt get their own colours.
Arrays island_piece(const std::vector<glm::vec2>& convex_outline_xz, float top_y, float shoulder,
                    float skirt_y, const glm::vec4& top, const glm::vec4& slope,
                    const glm::vec4& skirt);
// A regular polygon outline (x, z) of `n` corners around `c`, radii rx/rz, rotated by `angle`.
std::vector<glm::vec2> ngon(const glm::vec2& c, float rx, float rz, int n, float angle = 0.0f);

// Applies a transform (positions and normals) in place.
void transform(Arrays& a, const eng::Transform3D& xf);
// Paints every vertex one colour.
void paint(Arrays& a, const glm::vec4& color);
inline size_t triangles(const Arrays& a) {
    return a.index_count() / 3;
}

// Gathers pieces by material and emits one mesh with one surface per material.
class MeshBuilder {
  public:
    void add(const eng::MaterialRef& material, const Arrays& piece,
             const eng::Transform3D& xf = {});
    bool empty() const { return pieces_.empty(); }
    size_t triangle_count() const;
    // Null when empty. Surfaces are named after their material.
    eng::MeshRef build(const std::string& name) const;

  private:
    struct Piece {
        eng::MaterialRef material;
        Arrays arrays;
    };
    std::vector<Piece> pieces_;
};

}  // namespace game::geo
