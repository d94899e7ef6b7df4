#pragma once
// Triangle meshes built at run time: surfaces of vertex arrays, each with a material, plus
// named morph targets. GPU buffers are made lazily on first draw (never headless).
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/material.h"
#include "engine/scene/math3d.h"

namespace eng {

struct SurfaceArrays {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // empty: flat normals are generated on add
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;  // empty: positions are a triangle list

    size_t vertex_count() const { return positions.size(); }
    size_t index_count() const { return indices.empty() ? positions.size() : indices.size(); }
    // Appends another surface's vertices (missing attributes filled with defaults).
    void append(const SurfaceArrays& o, const Transform3D& xf = {},
                const glm::vec4& tint = {1, 1, 1, 1});
    void generate_flat_normals();    // unshares vertices: faceted look
    void generate_smooth_normals();  // averaged per shared vertex
};

struct MorphTarget {
    std::string name;
    // Per surface: a delta per vertex (may be empty for a surface the target leaves alone).
    std::vector<std::vector<glm::vec3>> position_deltas;
    std::vector<std::vector<glm::vec3>> normal_deltas;
};

class Mesh {
  public:
    struct GpuSurface {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        bool dirty = true;
        uint64_t gen = 0;
    };
    struct Surface {
        SurfaceArrays arrays;
        MaterialRef material;
        std::string name;
        GpuSurface gpu;
    };

    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    // Returns the surface index. Fills missing normals (flat), uvs, colours.
    int add_surface(SurfaceArrays arrays, MaterialRef material = nullptr,
                    const std::string& name = "");
    void clear();
    size_t surface_count() const { return surfaces_.size(); }
    const SurfaceArrays& surface_arrays(size_t i) const { return surfaces_.at(i).arrays; }
    // Edits in place; marks the GPU copy stale.
    SurfaceArrays& edit_surface_arrays(size_t i);
    const MaterialRef& surface_material(size_t i) const { return surfaces_.at(i).material; }
    void set_surface_material(size_t i, MaterialRef m) { surfaces_.at(i).material = std::move(m); }
    const std::string& surface_name(size_t i) const { return surfaces_.at(i).name; }

    Aabb aabb() const;
    size_t triangle_count() const;
    // Every triangle of every surface as three consecutive corners.
    std::vector<glm::vec3> faces() const;

    // Morph targets.
    int add_morph_target(MorphTarget t);
    const std::vector<MorphTarget>& morph_targets() const { return morphs_; }
    int find_morph_target(const std::string& name) const;
    // Positions and normals of one surface with the given weights applied.
    void blended(size_t surface, const std::vector<float>& weights, std::vector<glm::vec3>& pos,
                 std::vector<glm::vec3>& nrm) const;

    // GL: uploads stale surfaces, then binds the VAO. Only with a context.
    const GpuSurface& gpu(size_t i);
    void release_gpu();

    const std::vector<Surface>& surfaces() const { return surfaces_; }

  private:
    std::vector<Surface> surfaces_;
    std::vector<MorphTarget> morphs_;
    mutable Aabb aabb_;
    mutable bool aabb_dirty_ = true;
};
using MeshRef = std::shared_ptr<Mesh>;

// Joins the surfaces of several placed meshes that share a material into one surface per
// material (static scenery batching). Vertex colours are kept.
struct PlacedMesh {
    const Mesh* mesh = nullptr;
    Transform3D transform;
};
MeshRef merge_meshes(const std::vector<PlacedMesh>& parts);

// Uploads interleaved vertices (pos3 nrm3 uv2 col4) into a VAO with our fixed attribute
// slots 0..3; used by meshes and for morph-blended copies.
// Counts every upload of mesh vertices to GL, so a cache of what meshes drew (the sun's
// shadow maps) can tell when any of them changed.
uint64_t mesh_uploads();

void upload_surface(Mesh::GpuSurface& g, const std::vector<glm::vec3>& pos,
                    const std::vector<glm::vec3>& nrm, const SurfaceArrays& a);

}  // namespace eng
