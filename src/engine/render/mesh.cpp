/*
 * Holds triangle surfaces on the CPU, derives what they lack (normals, bounds, blended morphs) and
 * mirrors them into GL buffers on demand. add_surface() completes the arrays, gpu() uploads a
 * surface when it is dirty or its buffers belong to another GL generation, and release_gpu()
 * returns it to the dirty state. The bounding box is cached behind its own flag, which every
 * change to surfaces or morph targets made through the mesh's methods must raise. Merging goes
 * through the same append and add steps.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace eng {

namespace {
// Normals that are present but of the wrong count are rebuilt smooth on indexed input, which keeps
// the vertices shared; otherwise flat ones are made. This runs before the uv and colour checks
// because flat normals change the vertex count.
void fill_defaults(SurfaceArrays& a) {
    if (a.normals.size() != a.positions.size()) {
        if (a.indices.empty() || a.normals.empty()) {
            a.normals.clear();
            a.generate_flat_normals();
        } else {
            a.generate_smooth_normals();
        }
    }
    if (a.uvs.size() != a.positions.size()) a.uvs.assign(a.positions.size(), glm::vec2(0.0f));
    if (a.colors.size() != a.positions.size()) a.colors.assign(a.positions.size(), glm::vec4(1.0f));
}
}  // namespace

void SurfaceArrays::append(const SurfaceArrays& o, const Transform3D& xf, const glm::vec4& tint) {
    uint32_t base = uint32_t(positions.size());
    // An unindexed list gets explicit indices 0..base-1 first; otherwise the indices added below
    // would make the old vertices vanish from the draw.
    if (indices.empty() && !positions.empty())
        for (uint32_t i = 0; i < base; ++i) indices.push_back(i);
    // The inverse transpose keeps normals perpendicular under uneven scale, where the basis itself
    // would tilt them.
    glm::mat3 nm = glm::transpose(glm::inverse(xf.basis));
    for (size_t i = 0; i < o.positions.size(); ++i) {
        positions.push_back(xf.xform(o.positions[i]));
        normals.push_back(i < o.normals.size() ? glm::normalize(nm * o.normals[i])
                                               : glm::vec3(0, 1, 0));
        uvs.push_back(i < o.uvs.size() ? o.uvs[i] : glm::vec2(0.0f));
        colors.push_back((i < o.colors.size() ? o.colors[i] : glm::vec4(1.0f)) * tint);
    }
    if (o.indices.empty()) {
        for (size_t i = 0; i < o.positions.size(); ++i) indices.push_back(base + uint32_t(i));
    } else {
        for (uint32_t i : o.indices) indices.push_back(base + i);
    }
}

void SurfaceArrays::generate_flat_normals() {
    SurfaceArrays out;
    // Drops an incomplete last triangle: 7 indices give n = 6.
    size_t n = index_count() / 3 * 3;
    auto idx = [&](size_t i) { return indices.empty() ? uint32_t(i) : indices[i]; };
    for (size_t i = 0; i < n; i += 3) {
        uint32_t t[3] = {idx(i), idx(i + 1), idx(i + 2)};
        glm::vec3 a = positions[t[0]], b = positions[t[1]], c = positions[t[2]];
        // Counter-clockwise corners face the viewer: (0,0,0), (1,0,0), (0,1,0) give +Z. A triangle
        // without area has no direction and gets +Y in place of a division by zero.
        glm::vec3 nrm = glm::cross(b - a, c - a);
        float l = glm::length(nrm);
        nrm = l > 1e-12f ? nrm / l : glm::vec3(0, 1, 0);
        for (uint32_t k : t) {
            out.positions.push_back(positions[k]);
            out.normals.push_back(nrm);
            out.uvs.push_back(k < uvs.size() ? uvs[k] : glm::vec2(0.0f));
            out.colors.push_back(k < colors.size() ? colors[k] : glm::vec4(1.0f));
        }
    }
    *this = std::move(out);
}

void SurfaceArrays::generate_smooth_normals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    size_t n = index_count() / 3 * 3;
    auto idx = [&](size_t i) { return indices.empty() ? uint32_t(i) : indices[i]; };
    for (size_t i = 0; i < n; i += 3) {
        uint32_t a = idx(i), b = idx(i + 1), c = idx(i + 2);
        // Left unnormalised on purpose of weighting: its length is twice the triangle's area, so
        // larger faces pull a shared normal harder and empty ones add nothing.
        glm::vec3 f = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += f;
        normals[b] += f;
        normals[c] += f;
    }
    for (auto& v : normals) {
        float l = glm::length(v);
        v = l > 1e-12f ? v / l : glm::vec3(0, 1, 0);
    }
}

Mesh::~Mesh() {
    release_gpu();
}

// The stored vertex count can differ from the one passed in, since generated flat normals unshare
// vertices. Morph deltas must match the stored arrays.
int Mesh::add_surface(SurfaceArrays arrays, MaterialRef material, const std::string& nm) {
    fill_defaults(arrays);
    Surface s;
    s.arrays = std::move(arrays);
    s.material = std::move(material);
    s.name = nm;
    surfaces_.push_back(std::move(s));
    aabb_dirty_ = true;
    return int(surfaces_.size()) - 1;
}

// GL names live inside the surfaces, so they are released before the vector is emptied.
void Mesh::clear() {
    release_gpu();
    surfaces_.clear();
    morphs_.clear();
    aabb_dirty_ = true;
}

// The flags are raised now, not when the caller writes. Edits made through a kept reference after
// gpu() or aabb() has run go unnoticed, so ask again for each round of edits. Adding a surface may
// also move the storage and invalidate the reference.
SurfaceArrays& Mesh::edit_surface_arrays(size_t i) {
    surfaces_.at(i).gpu.dirty = true;
    aabb_dirty_ = true;
    return surfaces_.at(i).arrays;
}

Aabb Mesh::aabb() const {
    if (aabb_dirty_) {
        // Keeps the default box from being merged into the first real one.
        bool first = true;
        aabb_ = {};
        for (const auto& s : surfaces_) {
            if (s.arrays.positions.empty()) continue;
            Aabb b = Aabb::from_points(s.arrays.positions.data(), s.arrays.positions.size());
            aabb_ = first ? b : aabb_.merged(b);
            first = false;
        }
        // Morph targets can push vertices out; grow by their extremes.
        for (const auto& m : morphs_)
            for (size_t si = 0; si < m.position_deltas.size() && si < surfaces_.size(); ++si) {
                // Each target is tried alone at weight 1: a vertex at y = 1 with delta 2 stretches
                // the box to y = 3.
                const auto& d = m.position_deltas[si];
                const auto& p = surfaces_[si].arrays.positions;
                for (size_t v = 0; v < d.size() && v < p.size(); ++v)
                    aabb_ = aabb_.expanded(p[v] + d[v]);
            }
        aabb_dirty_ = false;
    }
    return aabb_;
}

size_t Mesh::triangle_count() const {
    size_t n = 0;
    for (const auto& s : surfaces_) n += s.arrays.index_count() / 3;
    return n;
}

std::vector<glm::vec3> Mesh::faces() const {
    std::vector<glm::vec3> out;
    out.reserve(triangle_count() * 3);
    for (const auto& s : surfaces_) {
        const auto& a = s.arrays;
        size_t n = a.index_count() / 3 * 3;
        for (size_t i = 0; i < n; ++i)
            out.push_back(a.positions[a.indices.empty() ? i : a.indices[i]]);
    }
    return out;
}

int Mesh::add_morph_target(MorphTarget t) {
    morphs_.push_back(std::move(t));
    aabb_dirty_ = true;
    return int(morphs_.size()) - 1;
}

int Mesh::find_morph_target(const std::string& n) const {
    for (size_t i = 0; i < morphs_.size(); ++i)
        if (morphs_[i].name == n) return int(i);
    return -1;
}

void Mesh::blended(size_t si, const std::vector<float>& w, std::vector<glm::vec3>& pos,
                   std::vector<glm::vec3>& nrm) const {
    const auto& a = surfaces_.at(si).arrays;
    pos = a.positions;
    nrm = a.normals;
    for (size_t t = 0; t < morphs_.size() && t < w.size(); ++t) {
        if (w[t] == 0.0f) continue;
        const auto& m = morphs_[t];
        if (si < m.position_deltas.size())
            for (size_t v = 0; v < pos.size() && v < m.position_deltas[si].size(); ++v)
                pos[v] += m.position_deltas[si][v] * w[t];
        if (si < m.normal_deltas.size())
            for (size_t v = 0; v < nrm.size() && v < m.normal_deltas[si].size(); ++v)
                nrm[v] += m.normal_deltas[si][v] * w[t];
    }
}

namespace {
uint64_t g_mesh_uploads = 0;
}

uint64_t mesh_uploads() {
    return g_mesh_uploads;
}

// Takes positions and normals apart from the arrays so that blended copies can stand in for them,
// while uvs, colours and indices still come from a. Leaves no VAO bound.
void upload_surface(Mesh::GpuSurface& g, const std::vector<glm::vec3>& pos,
                    const std::vector<glm::vec3>& nrm, const SurfaceArrays& a) {
    ++g_mesh_uploads;
    if (g.vao && !gl_owns(g.gen)) g.vao = g.vbo = g.ibo = 0;  // made under another context
    if (!g.vao) {
        g.gen = gl_generation();
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    size_t n = pos.size();
    // Twelve floats make a 48-byte vertex: position at byte 0, normal at 12, uv at 24, colour at
    // 32. The attribute pointers below must agree with this.
    std::vector<float> data(n * 12);
    for (size_t i = 0; i < n; ++i) {
        float* d = &data[i * 12];
        d[0] = pos[i].x, d[1] = pos[i].y, d[2] = pos[i].z;
        glm::vec3 nn = i < nrm.size() ? nrm[i] : glm::vec3(0, 1, 0);
        d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
        glm::vec2 uv = i < a.uvs.size() ? a.uvs[i] : glm::vec2(0);
        d[6] = uv.x, d[7] = uv.y;
        glm::vec4 c = i < a.colors.size() ? a.colors[i] : glm::vec4(1);
        d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    std::vector<uint32_t> idx = a.indices;
    if (idx.empty())
        for (uint32_t i = 0; i < uint32_t(n); ++i) idx.push_back(i);
    // The VAO records the element buffer binding, so this has to happen while g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    g.count = GLsizei(idx.size());
    g.dirty = false;
    glBindVertexArray(0);
}

// After an upload no VAO is bound, so the caller binds the returned one itself.
const Mesh::GpuSurface& Mesh::gpu(size_t i) {
    Surface& s = surfaces_.at(i);
    if (s.gpu.dirty || (s.gpu.vao && !gl_owns(s.gpu.gen)))
        upload_surface(s.gpu, s.arrays.positions, s.arrays.normals, s.arrays);
    return s.gpu;
}

// Names from another generation are dropped without a GL call, as they could denote something else
// in the current context. The fresh GpuSurface is dirty, so a later gpu() uploads again from the
// kept arrays. A mesh that was never uploaded deletes nothing.
void Mesh::release_gpu() {
    for (auto& s : surfaces_) {
        if (s.gpu.vao && gl_owns(s.gpu.gen)) {
            glDeleteVertexArrays(1, &s.gpu.vao);
            glDeleteBuffers(1, &s.gpu.vbo);
            glDeleteBuffers(1, &s.gpu.ibo);
        }
        s.gpu = GpuSurface{};
    }
}

// Materials are matched by pointer, not by content, so two equal but separate materials stay two
// surfaces; null ones form a group of their own. Surfaces come out in order of first appearance.
// Surface names and morph targets are not carried over.
MeshRef merge_meshes(const std::vector<PlacedMesh>& parts) {
    auto out = std::make_shared<Mesh>();
    std::vector<std::pair<MaterialRef, SurfaceArrays>> groups;
    for (const auto& p : parts) {
        if (!p.mesh) continue;
        for (size_t i = 0; i < p.mesh->surface_count(); ++i) {
            const MaterialRef& m = p.mesh->surface_material(i);
            auto it = std::find_if(groups.begin(), groups.end(),
                                   [&](const auto& g) { return g.first == m; });
            if (it == groups.end()) {
                groups.push_back({m, {}});
                // push_back may have moved the groups, so the iterator is taken anew.
                it = groups.end() - 1;
            }
            it->second.append(p.mesh->surface_arrays(i), p.transform);
        }
    }
    for (auto& g : groups) out->add_surface(std::move(g.second), g.first);
    return out;
}

}  // namespace eng
