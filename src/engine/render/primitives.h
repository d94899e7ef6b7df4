#pragma once
// Procedural primitives, centred on the origin unless noted. Smooth normals except the box
// and where `flat` is asked for.
#include "engine/render/mesh.h"

namespace eng::primitives {

SurfaceArrays box(const glm::vec3& size = {1, 1, 1});
// A sphere of `radius`, squashed to `height` along y (height = 2 * radius is round).
SurfaceArrays sphere(float radius = 0.5f, float height = 1.0f, int segments = 24, int rings = 12,
                     bool flat = false);
// Cylinder from y = -height/2 to +height/2; top_radius 0 makes a cone.
SurfaceArrays cylinder(float top_radius = 0.5f, float bottom_radius = 0.5f, float height = 1.0f,
                       int sides = 16, bool caps = true, bool flat = false);
// Ring about the y axis.
SurfaceArrays torus(float inner_radius = 0.5f, float outer_radius = 1.0f, int rings = 24,
                    int ring_segments = 12);
// Flat disc in the xz plane facing +y.
SurfaceArrays disc(float radius = 0.5f, int sides = 24);
// Quad in the xy plane facing +z.
SurfaceArrays quad(const glm::vec2& size = {1, 1});
// Plane in the xz plane facing +y with `sub_x` × `sub_z` extra cuts.
SurfaceArrays plane(const glm::vec2& size = {2, 2}, int sub_x = 0, int sub_z = 0);
// A strip along a polyline with the given half width, normals facing `up`.
SurfaceArrays ribbon(const std::vector<glm::vec3>& points, float width,
                     const glm::vec3& up = {0, 1, 0});

// Single-surface mesh helper.
MeshRef make_mesh(SurfaceArrays arrays, MaterialRef material = nullptr);

}  // namespace eng::primitives
