/*
 * Converts glTF data held in memory into a SceneAsset and writes a SceneAsset back out as glTF
 * text or GLB. Both directions go through a tinygltf::Model. Import parses, then builds meshes
 * with their materials and textures, then nodes, then parent links, then clips; nodes keep their
 * glTF indices, so children, roots and animation targets need no remapping. Accessor data is
 * bounds checked before it is read, and a bad primitive or channel is skipped while the rest still
 * loads. Export gathers its binary data in one buffer through Writer and remembers meshes,
 * materials and textures by address, so shared ones are written once.
 */
#include "engine/assets/gltf.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/app_info.h"
#include "engine/render/image.h"
#include "engine/scene/math3d.h"

namespace eng {

namespace {

// glTF colours are linear; ours are authored in sRGB.
float to_srgb(float c) {
    // Clamped first because pow of a negative base with a fractional exponent is NaN. Linear 0.5
    // becomes about 0.73, and values above 1 stay above 1.
    return std::pow(std::max(c, 0.0f), 1.0f / 2.2f);
}
// Inverse of to_srgb for values from 0 up: 0.73 goes back to about 0.5, so a colour survives
// import and export apart from rounding.
float to_linear(float c) {
    return std::pow(std::max(c, 0.0f), 2.2f);
}

// Stands in for tinygltf's own image decoder, so embedded pictures go through the engine's
// decode_image. The text of a failed decode is appended to what tinygltf has already collected.
bool load_image_cb(tinygltf::Image* img, const int, std::string* err, std::string*, int, int,
                   const unsigned char* bytes, int size, void*) {
    Image out;
    std::string e;
    if (!decode_image(std::string_view(reinterpret_cast<const char*>(bytes), size_t(size)), out,
                      &e)) {
        if (err) *err += e;
        return false;
    }
    img->width = out.width;
    img->height = out.height;
    // Describes the decoded pixels as RGBA with 8 bits per channel; convert_material builds a
    // texture only from images marked this way.
    img->component = 4;
    img->bits = 8;
    img->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    img->image = std::move(out.pixels);
    return true;
}

// Refuses every picture it is handed. export_gltf places its PNG bytes in buffer views before the
// writer runs.
bool write_image_cb(const std::string*, const std::string*, const tinygltf::Image*, bool,
                    std::string*, void*) {
    return false;  // pictures are exported as PNG files of their own
}

// Holds references into the Model, so a view must not outlive it, nor be kept while its accessors,
// views or buffers are being added to.
struct AccessorView {
    const tinygltf::Accessor& accessor;
    const tinygltf::BufferView& view;
    const std::vector<unsigned char>& data;
};
// Accessor `idx` with its view and buffer, every index checked.
std::optional<AccessorView> find_accessor(const tinygltf::Model& m, int idx) {
    if (idx < 0 || size_t(idx) >= m.accessors.size()) return std::nullopt;
    const auto& a = m.accessors[size_t(idx)];
    // glTF allows an accessor without a buffer view, meaning all zeros; its index is -1 here and
    // it is refused like a broken one.
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) return std::nullopt;
    const auto& bv = m.bufferViews[size_t(a.bufferView)];
    if (bv.buffer < 0 || size_t(bv.buffer) >= m.buffers.size()) return std::nullopt;
    const auto& buf = m.buffers[size_t(bv.buffer)].data;
    // Every element takes at least a byte: a larger count is a lie (and would overflow later).
    if (a.count > buf.size()) return std::nullopt;
    return AccessorView{a, bv, buf};
}

// Reads accessor `idx` as floats with `comps` components per element.
bool read_floats(const tinygltf::Model& m, int idx, int comps, std::vector<float>& out) {
    // Callers reuse one vector for several attributes, so old content goes first. After a false
    // return the content means nothing and must not be used.
    out.clear();
    auto found = find_accessor(m, idx);
    if (!found) return false;
    const auto& [a, bv, buf] = *found;
    int n = tinygltf::GetNumComponentsInType(uint32_t(a.type));
    int cs = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    // A source may be one component short of what is asked. A VEC3 colour read with comps 4 has n
    // = 3, which passes, and its alpha keeps the fill value set below. Matrix types with more than
    // 4 components are refused.
    if (n <= 0 || cs <= 0 || n < comps - 1 || n > 4) return false;
    // For tightly packed data this is the element size; for interleaved data it is the view's
    // stride. tinygltf reports an invalid layout as -1.
    int stride = a.ByteStride(bv);
    if (stride <= 0) return false;
    size_t start = bv.byteOffset + a.byteOffset;
    // Only the last element's own bytes have to fit, not a full stride after it. Ten float VEC3
    // elements at stride 32 need 32 * 9 + 12 = 300 bytes from start. The count > 0 test keeps
    // count - 1 from wrapping around.
    if (a.count > 0 && start + size_t(stride) * (a.count - 1) + size_t(n * cs) > buf.size())
        return false;
    if (bv.byteOffset + bv.byteLength > buf.size()) return false;
    // The vector was cleared above, so every slot starts at 1. Components the source lacks keep
    // that value, which makes colours without alpha opaque.
    out.resize(a.count * size_t(comps), 1.0f);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buf.data() + start + i * size_t(stride);
        // Surplus source components are passed over; the stride still moves p to the next whole
        // element.
        for (int c = 0; c < std::min(n, comps); ++c) {
            float v = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    std::memcpy(&v, p + c * 4, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // Normalized integers map to 0..1, so a byte of 255 gives 1.0 and 128 about
                    // 0.502. Without the flag 128 stays 128.
                    v = p[c] / (a.normalized ? 255.0f : 1.0f);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t s;
                    // Copied rather than read through a cast pointer, since nothing here
                    // guarantees that p is aligned for the type.
                    std::memcpy(&s, p + c * 2, 2);
                    v = s / (a.normalized ? 65535.0f : 1.0f);
                    break;
                }
                default:
                    return false;
            }
            out[i * size_t(comps) + size_t(c)] = v;
        }
    }
    return true;
}

// Widens 8, 16 and 32 bit indices to uint32_t. It checks that the bytes exist, not that the
// indices point at real vertices; import_gltf does that once it knows the vertex count.
bool read_indices(const tinygltf::Model& m, int idx, std::vector<uint32_t>& out) {
    out.clear();
    auto found = find_accessor(m, idx);
    if (!found) return false;
    const auto& [a, bv, buf] = *found;
    int cs = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    // A stride of 0 in the view means tightly packed, so one index follows the other at its own
    // size.
    int stride = bv.byteStride ? int(bv.byteStride) : cs;
    size_t start = bv.byteOffset + a.byteOffset;
    if (cs <= 0 ||
        (a.count > 0 && start + size_t(stride) * (a.count - 1) + size_t(cs) > buf.size()))
        return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buf.data() + start + i * size_t(stride);
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[i] = p[0];
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, p, 2);
                out[i] = s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                std::memcpy(&out[i], p, 4);
                break;
            default:
                return false;
        }
    }
    return true;
}

// Builds a StandardMaterial from material idx. An index outside the list, such as the -1 of a
// primitive without a material, gives a default material, never null. The textures map is shared
// by the whole import and keyed by image index, so materials using the same picture share one
// texture.
MaterialRef convert_material(const tinygltf::Model& m, int idx,
                             std::map<int, TextureRef>& textures) {
    auto mat = std::make_shared<StandardMaterial>();
    if (idx < 0 || size_t(idx) >= m.materials.size()) return mat;
    const auto& g = m.materials[size_t(idx)];
    mat->name = g.name;
    const auto& pbr = g.pbrMetallicRoughness;
    // Alpha is coverage, not colour, so it is taken over without the sRGB conversion. A factor
    // list of the wrong length leaves the default albedo.
    if (pbr.baseColorFactor.size() == 4)
        mat->albedo = {to_srgb(float(pbr.baseColorFactor[0])),
                       to_srgb(float(pbr.baseColorFactor[1])),
                       to_srgb(float(pbr.baseColorFactor[2])), float(pbr.baseColorFactor[3])};
    mat->metallic = float(pbr.metallicFactor);
    mat->roughness = float(pbr.roughnessFactor);
    if (g.emissiveFactor.size() == 3)
        mat->emission = {to_srgb(float(g.emissiveFactor[0])), to_srgb(float(g.emissiveFactor[1])),
                         to_srgb(float(g.emissiveFactor[2]))};
    if (g.alphaMode == "BLEND") mat->transparency = Transparency::ALPHA;
    // The cutoff is read for MASK alone. Any mode other than BLEND and MASK leaves the material's
    // default transparency.
    if (g.alphaMode == "MASK") {
        mat->transparency = Transparency::ALPHA_SCISSOR;
        mat->alpha_scissor = float(g.alphaCutoff);
    }
    if (g.doubleSided) mat->cull = CullMode::DISABLED;
    int ti = pbr.baseColorTexture.index;
    if (ti >= 0 && size_t(ti) < m.textures.size()) {
        int src = m.textures[size_t(ti)].source;
        if (src >= 0 && size_t(src) < m.images.size()) {
            // The lookup uses the image, not the glTF texture, so two textures that differ only in
            // their sampler end up as one here.
            auto it = textures.find(src);
            if (it == textures.end()) {
                const auto& im = m.images[size_t(src)];
                TextureRef t;
                // make_texture gets a bare pointer, so the byte count must match the size first: a
                // 2 by 2 picture needs exactly 16 bytes. If the test fails, t stays null and that
                // null is cached too, so the image is not tried again for the next material.
                if (im.component == 4 && im.bits == 8 && im.width > 0 &&
                    im.image.size() == size_t(im.width) * size_t(im.height) * 4) {
                    t = make_texture(im.width, im.height, im.image.data(), {true, true, true});
                    if (t) {
                        // Keeps a CPU copy with the texture. export_gltf can embed a picture only
                        // when its texture has such a source.
                        auto src_img = std::make_shared<Image>();
                        src_img->width = im.width;
                        src_img->height = im.height;
                        src_img->pixels = im.image;
                        t->source = src_img;
                    }
                }
                it = textures.emplace(src, t).first;
            }
            mat->albedo_texture = it->second;
        }
    }
    return mat;
}

// Local transform of a node. A full matrix takes precedence; otherwise translation, rotation and
// scale are composed, each missing part falling back to its identity value.
Transform3D node_transform(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        // glTF stores matrices column by column and glm indexes the column first, so entry 12
        // lands in m[3][0], the x of the translation.
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = float(n.matrix[size_t(i)]);
        return Transform3D(m);
    }
    glm::vec3 t(0.0f), s(1.0f);
    glm::quat r(1, 0, 0, 0);
    if (n.translation.size() == 3)
        t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    // glTF orders a quaternion x, y, z, w while this constructor takes w first. The stored
    // identity {0, 0, 0, 1} thus becomes quat(1, 0, 0, 0).
    if (n.rotation.size() == 4)
        r = glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                      float(n.rotation[2]));
    return compose(t, r, s);
}

}  // namespace

// Returns null, with err filled if given, when parsing fails. After that, unusable parts are left
// out and an asset is still returned, so a result may hold fewer surfaces or tracks than the
// source.
std::shared_ptr<SceneAsset> import_gltf(std::string_view data, bool binary, const std::string& name,
                                        std::string* err) {
    tinygltf::Model m;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(load_image_cb, nullptr);
    // No file access: a model may not reach outside itself.
    tinygltf::FsCallbacks fs{};
    // Buffers in the GLB chunk or in data URIs are already in memory and do not need these
    // callbacks.
    fs.FileExists = [](const std::string&, void*) { return false; };
    fs.ExpandFilePath = [](const std::string& p, void*) { return p; };
    fs.ReadWholeFile = [](std::vector<unsigned char>*, std::string* e, const std::string& p,
                          void*) {
        if (e) *e += "external file refused: " + p;
        return false;
    };
    fs.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&,
                           void*) { return false; };
    fs.user_data = nullptr;
    loader.SetFsCallbacks(fs);
    std::string e, w;
    bool ok = false;
    // Exceptions raised while parsing are turned into the same error path as an ordinary failure,
    // so callers have just the null result to handle.
    try {
        if (binary) {
            ok = loader.LoadBinaryFromMemory(&m, &e, &w,
                                             reinterpret_cast<const unsigned char*>(data.data()),
                                             unsigned(data.size()), "");
        } else {
            ok = loader.LoadASCIIFromString(&m, &e, &w, data.data(), unsigned(data.size()), "");
        }
    } catch (const std::exception& ex) {
        e = ex.what();
        ok = false;
    }
    if (!ok) {
        if (err) *err = "glTF parse failed: " + e;
        return nullptr;
    }

    auto asset = std::make_shared<SceneAsset>();
    asset->name = name;
    std::map<int, TextureRef> textures;
    std::map<int, MaterialRef> materials;
    // Keyed by material index and whether the primitive has vertex colours. If material 2 is used
    // with and without colours, it becomes two objects: the base one from materials and a copy
    // with vertex_color set.
    std::map<std::pair<int, bool>, MaterialRef> vc_materials;
    // Indexed like the glTF meshes. A mesh whose primitives are all skipped still fills its slot,
    // so the mesh numbers in the nodes stay right.
    std::vector<MeshRef> meshes(m.meshes.size());
    for (size_t mi = 0; mi < m.meshes.size(); ++mi) {
        const auto& gm = m.meshes[mi];
        auto mesh = std::make_shared<Mesh>();
        mesh->name = gm.name;
        std::vector<std::string> target_names;
        // Morph targets have no name field in glTF; by convention the names sit in the mesh
        // extras. An entry that is not a string becomes an empty name to keep later names on their
        // own targets.
        if (gm.extras.Has("targetNames")) {
            const auto& tn = gm.extras.Get("targetNames");
            for (size_t k = 0; k < tn.ArrayLen(); ++k)
                target_names.push_back(tn.Get(int(k)).IsString() ? tn.Get(int(k)).Get<std::string>()
                                                                 : "");
        }
        std::vector<MorphTarget> morphs;
        for (const auto& prim : gm.primitives) {
            // tinygltf uses -1 for a mode that was not given, which glTF defines as triangles.
            // Points, lines, strips and fans are skipped.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) continue;
            auto pit = prim.attributes.find("POSITION");
            if (pit == prim.attributes.end()) continue;
            SurfaceArrays a;
            std::vector<float> f;
            if (!read_floats(m, pit->second, 3, f)) continue;
            for (size_t i = 0; i + 2 < f.size(); i += 3)
                a.positions.push_back({f[i], f[i + 1], f[i + 2]});
            if (auto it = prim.attributes.find("NORMAL");
                it != prim.attributes.end() && read_floats(m, it->second, 3, f))
                for (size_t i = 0; i + 2 < f.size(); i += 3)
                    a.normals.push_back({f[i], f[i + 1], f[i + 2]});
            if (auto it = prim.attributes.find("TEXCOORD_0");
                it != prim.attributes.end() && read_floats(m, it->second, 2, f))
                for (size_t i = 0; i + 1 < f.size(); i += 2) a.uvs.push_back({f[i], f[i + 1]});
            bool has_color = false;
            // has_color is set only after a successful read, because it selects the material
            // variant below as well as filling the colours.
            if (auto it = prim.attributes.find("COLOR_0");
                it != prim.attributes.end() && read_floats(m, it->second, 4, f)) {
                has_color = true;
                for (size_t i = 0; i + 3 < f.size(); i += 4)
                    a.colors.push_back(
                        {to_srgb(f[i]), to_srgb(f[i + 1]), to_srgb(f[i + 2]), f[i + 3]});
            }
            if (prim.indices >= 0) {
                if (!read_indices(m, prim.indices, a.indices)) continue;
                bool bad = false;
                // One index past the vertices drops the whole primitive: with 24 positions the
                // highest valid index is 23. A primitive without indices keeps an empty list.
                for (uint32_t ix : a.indices) bad = bad || ix >= a.positions.size();
                if (bad) continue;
            }
            // Normals that do not pair up one to one with the positions are discarded, and the
            // surface then counts as having none.
            if (a.normals.size() != a.positions.size()) a.normals.clear();
            // Taken before the arrays are moved into the mesh, as is had_normals below; both are
            // needed afterwards to decide on the morph deltas.
            size_t vcount = a.positions.size();
            MaterialRef mat;
            auto key = std::make_pair(prim.material, has_color);
            if (auto it = vc_materials.find(key); it != vc_materials.end()) {
                mat = it->second;
            } else {
                auto& base = materials[prim.material];
                if (!base) base = convert_material(m, prim.material, textures);
                mat = base;
                if (has_color) {
                    // The flag goes on a duplicate, since the base material may also be in use by
                    // surfaces without colours.
                    auto copy = std::static_pointer_cast<StandardMaterial>(base->duplicate());
                    copy->vertex_color = true;
                    mat = copy;
                }
                vc_materials[key] = mat;
            }
            bool had_normals = !a.normals.empty();
            // si counts the surfaces actually added, so it can fall behind the primitive's
            // position once one was skipped. The delta lists below are indexed by si for that
            // reason.
            int si = mesh->add_surface(std::move(a), mat);
            // Morph deltas only line up when the vertices were kept as given.
            if (!had_normals && mesh->surface_arrays(size_t(si)).positions.size() != vcount)
                continue;
            // Targets belong to the whole mesh, so the list grows to the largest count among its
            // primitives. If surface 0 has no targets and surface 1 has two, there are two morphs,
            // each with an empty list for surface 0.
            if (morphs.size() < prim.targets.size()) morphs.resize(prim.targets.size());
            for (size_t t = 0; t < prim.targets.size(); ++t) {
                auto& mt = morphs[t];
                mt.position_deltas.resize(size_t(si) + 1);
                mt.normal_deltas.resize(size_t(si) + 1);
                const auto& tg = prim.targets[t];
                // Deltas beyond the vertex count are ignored, and a target without positions or
                // normals leaves that list empty.
                if (auto it = tg.find("POSITION");
                    it != tg.end() && read_floats(m, it->second, 3, f))
                    for (size_t i = 0; i + 2 < f.size() && i / 3 < vcount; i += 3)
                        mt.position_deltas[size_t(si)].push_back({f[i], f[i + 1], f[i + 2]});
                if (auto it = tg.find("NORMAL"); it != tg.end() && read_floats(m, it->second, 3, f))
                    for (size_t i = 0; i + 2 < f.size() && i / 3 < vcount; i += 3)
                        mt.normal_deltas[size_t(si)].push_back({f[i], f[i + 1], f[i + 2]});
            }
        }
        // Unnamed targets are numbered, so a missing second name becomes target_1. This waits
        // until all primitives are done because any of them may enlarge the list.
        for (size_t t = 0; t < morphs.size(); ++t) {
            morphs[t].name = t < target_names.size() && !target_names[t].empty()
                                 ? target_names[t]
                                 : "target_" + std::to_string(t);
            mesh->add_morph_target(std::move(morphs[t]));
        }
        meshes[mi] = mesh;
    }

    asset->nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& n = m.nodes[i];
        auto& d = asset->nodes[i];
        d.name = n.name.empty() ? "Node" + std::to_string(i) : n.name;
        d.transform = node_transform(n);
        if (n.mesh >= 0 && size_t(n.mesh) < meshes.size()) {
            d.mesh = meshes[size_t(n.mesh)];
            // Weights on the node replace the mesh's defaults as a whole; the two lists are not
            // mixed.
            const auto& gw = n.weights.empty() ? m.meshes[size_t(n.mesh)].weights : n.weights;
            for (double wv : gw) d.morph_weights.push_back(float(wv));
        }
        for (int c : n.children) {
            // Drops children that are out of range or the node itself, so the parent pass below
            // can index with what is left unchecked.
            if (c < 0 || size_t(c) >= m.nodes.size() || c == int(i)) continue;
            d.children.push_back(c);
        }
    }
    // Parents, refusing nodes claimed twice (a cycle or a shared child) and the scene's own
    // roots. Each node then has at most one parent and a root none, so walking down from the
    // roots cannot loop.
    int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
    const bool has_scene = scene < int(m.scenes.size());
    // During this pass a parent of -1 means unclaimed, -2 a root of the scene and 0 or more the
    // owning node. Roots must be marked before any children are claimed, or a node could take one
    // as its child.
    constexpr int ROOT_MARK = -2;
    if (has_scene)
        for (int r : m.scenes[size_t(scene)].nodes)
            if (r >= 0 && size_t(r) < asset->nodes.size())
                asset->nodes[size_t(r)].parent = ROOT_MARK;
    for (size_t i = 0; i < asset->nodes.size(); ++i) {
        auto& kids = asset->nodes[i].children;
        std::vector<int> kept;
        for (int c : kids) {
            // The first claim in index order wins. If nodes 0 and 1 both list node 2, it stays
            // with node 0 and is removed from the children of node 1, which keeps child lists and
            // parents in agreement.
            if (asset->nodes[size_t(c)].parent != -1) continue;
            asset->nodes[size_t(c)].parent = int(i);
            kept.push_back(c);
        }
        kids = kept;
    }
    if (has_scene) {
        // Turns the marks back into -1, the value for no parent. Since the mark is gone after the
        // first visit, a root listed twice is added once.
        for (int r : m.scenes[size_t(scene)].nodes)
            if (r >= 0 && size_t(r) < asset->nodes.size() &&
                asset->nodes[size_t(r)].parent == ROOT_MARK) {
                asset->nodes[size_t(r)].parent = -1;
                asset->roots.push_back(r);
            }
    } else {
        // With no usable scene, the nodes that nobody claimed become the roots.
        for (size_t i = 0; i < asset->nodes.size(); ++i)
            if (asset->nodes[i].parent == -1) asset->roots.push_back(int(i));
    }

    for (const auto& ga : m.animations) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = ga.name.empty() ? "clip_" + std::to_string(asset->clips.size()) : ga.name;
        for (const auto& ch : ga.channels) {
            // A channel with a bad sampler or target is left out alone; the other channels of the
            // clip still load.
            if (ch.sampler < 0 || size_t(ch.sampler) >= ga.samplers.size()) continue;
            if (ch.target_node < 0 || size_t(ch.target_node) >= asset->nodes.size()) continue;
            const auto& s = ga.samplers[size_t(ch.sampler)];
            AnimationTrack tr;
            int comps = 3;
            if (ch.target_path == "translation") {
                tr.kind = AnimationTrack::Kind::TRANSLATION;
            } else if (ch.target_path == "rotation") {
                tr.kind = AnimationTrack::Kind::ROTATION;
                comps = 4;
            } else if (ch.target_path == "scale") {
                tr.kind = AnimationTrack::Kind::SCALE;
            } else {
                continue;  // morph weight tracks are not used by our content
            }
            std::vector<float> in, out;
            if (!read_floats(m, s.input, 1, in) || !read_floats(m, s.output, comps, out)) continue;
            bool cubic = s.interpolation == "CUBICSPLINE";
            tr.step = s.interpolation == "STEP";
            // A cubic spline stores three values per key: in-tangent, value, out-tangent. The
            // middle one is kept and the tangents are dropped. For key 2 of a translation, base is
            // (2 * 3 + 1) * 3 = 21.
            size_t per = cubic ? 3 : 1;
            for (size_t k = 0; k < in.size(); ++k) {
                size_t base = (k * per + (cubic ? 1 : 0)) * size_t(comps);
                // If the output runs short the track ends at the last complete key, so times and
                // values keep equal lengths.
                if (base + size_t(comps) > out.size()) break;
                // Rotations stay in glTF order x, y, z, w; the other kinds leave w at 0.
                glm::vec4 v(out[base], out[base + 1], out[base + 2],
                            comps == 4 ? out[base + 3] : 0.0f);
                tr.times.push_back(in[k]);
                tr.values.push_back(v);
            }
            // The track refers to its node by path instead of index, so this runs after names and
            // parents are settled. export_gltf maps the path back.
            tr.node_path = asset->node_path(ch.target_node);
            clip->tracks.push_back(std::move(tr));
        }
        clip->length = clip->computed_length();
        asset->clips.push_back(clip);
    }
    return asset;
}

namespace {

// Appends binary data to buffer 0 and adds the views and accessors that describe it. The model
// must already have that buffer before the first call.
struct Writer {
    tinygltf::Model m;
    std::vector<unsigned char>& buf() { return m.buffers[0].data; }

    // Pads to a multiple of 4 before noting the offset, because accessors of 32 bit values must
    // start on a 4 byte boundary. After 10 bytes the next view starts at 12. A target of 0 marks
    // data that is neither vertices nor indices, such as pictures and animation keys.
    int add_view(const void* data, size_t bytes, int target) {
        auto& b = buf();
        while (b.size() % 4) b.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = b.size();
        v.byteLength = bytes;
        v.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        b.insert(b.end(), p, p + bytes);
        m.bufferViews.push_back(v);
        return int(m.bufferViews.size()) - 1;
    }

    // count is in elements, not floats, so f must hold count times the component number of type.
    // Returns the index of the new accessor.
    int add_floats(const std::vector<float>& f, int type, size_t count, bool minmax, int target) {
        tinygltf::Accessor a;
        a.bufferView = add_view(f.data(), f.size() * 4, target);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.count = count;
        a.type = type;
        // glTF requires bounds for positions and animation times, so those callers pass minmax.
        // For (0, 1, 2) and (3, -1, 2) the result is min (0, -1, 2) and max (3, 1, 2). Without
        // elements the bounds stay empty.
        if (minmax && count > 0) {
            int n = tinygltf::GetNumComponentsInType(uint32_t(type));
            a.minValues.assign(size_t(n), 1e30);
            a.maxValues.assign(size_t(n), -1e30);
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < n; ++c) {
                    double v = f[i * size_t(n) + size_t(c)];
                    a.minValues[size_t(c)] = std::min(a.minValues[size_t(c)], v);
                    a.maxValues[size_t(c)] = std::max(a.maxValues[size_t(c)], v);
                }
        }
        m.accessors.push_back(a);
        return int(m.accessors.size()) - 1;
    }

    int add_vec3(const std::vector<glm::vec3>& v, bool minmax,
                 int target = TINYGLTF_TARGET_ARRAY_BUFFER) {
        std::vector<float> f;
        f.reserve(v.size() * 3);
        for (const auto& x : v) f.insert(f.end(), {x.x, x.y, x.z});
        return add_floats(f, TINYGLTF_TYPE_VEC3, v.size(), minmax, target);
    }
};

}  // namespace

// Returns an empty string on success and an error text otherwise; out is assigned only on success.
std::string export_gltf(const SceneAsset& asset, bool binary, std::string& out) {
    Writer W;
    W.m.asset.version = "2.0";
    W.m.asset.generator = app_info().generator;
    W.m.buffers.emplace_back();
    // The caches use addresses as keys, which works because the asset keeps these objects alive
    // throughout the export.
    std::map<const Mesh*, int> mesh_ids;
    std::map<const Material*, int> mat_ids;
    std::map<const Texture*, int> tex_ids;

    // Pictures kept with their texture go in as embedded PNG.
    auto texture_id = [&](const TextureRef& t) -> int {
        // -1 is glTF's way of saying no texture, so a texture that exists only on the GPU leaves
        // the material without a picture and does not fail the export.
        if (!t || !t->source || t->source->empty()) return -1;
        auto it = tex_ids.find(t.get());
        if (it != tex_ids.end()) return it->second;
        std::string png;
        // encode_png reports through its returned text, and empty means success.
        if (!encode_png(*t->source, png).empty()) return -1;
        tinygltf::Image im;
        im.mimeType = "image/png";
        im.bufferView = W.add_view(png.data(), png.size(), 0);
        W.m.images.push_back(im);
        tinygltf::Texture tx;
        tx.source = int(W.m.images.size()) - 1;
        W.m.textures.push_back(tx);
        int id = int(W.m.textures.size()) - 1;
        tex_ids[t.get()] = id;
        return id;
    };

    auto material_id = [&](const MaterialRef& mr) -> int {
        if (!mr) return -1;
        auto it = mat_ids.find(mr.get());
        if (it != mat_ids.end()) return it->second;
        tinygltf::Material g;
        g.name = mr->name;
        // The values are the reverse of convert_material. A material of another class is exported
        // with its name and glTF's defaults.
        if (auto* sm = dynamic_cast<const StandardMaterial*>(mr.get())) {
            g.pbrMetallicRoughness.baseColorFactor = {to_linear(sm->albedo.r),
                                                      to_linear(sm->albedo.g),
                                                      to_linear(sm->albedo.b), sm->albedo.a};
            g.pbrMetallicRoughness.metallicFactor = sm->metallic;
            g.pbrMetallicRoughness.roughnessFactor = sm->roughness;
            g.emissiveFactor = {to_linear(sm->emission.r), to_linear(sm->emission.g),
                                to_linear(sm->emission.b)};
            // Other transparency values keep the default mode, which is opaque.
            if (sm->transparency == Transparency::ALPHA) g.alphaMode = "BLEND";
            if (sm->transparency == Transparency::ALPHA_SCISSOR) {
                g.alphaMode = "MASK";
                g.alphaCutoff = sm->alpha_scissor;
            }
            g.doubleSided = sm->cull == CullMode::DISABLED;
            g.pbrMetallicRoughness.baseColorTexture.index = texture_id(sm->albedo_texture);
        }
        W.m.materials.push_back(g);
        int id = int(W.m.materials.size()) - 1;
        mat_ids[mr.get()] = id;
        return id;
    };

    // Writes a mesh on first use and returns the same index afterwards, so nodes sharing a mesh in
    // the asset share it in the output.
    auto mesh_id = [&](const Mesh& mesh) -> int {
        auto it = mesh_ids.find(&mesh);
        if (it != mesh_ids.end()) return it->second;
        tinygltf::Mesh gm;
        gm.name = mesh.name;
        for (size_t s = 0; s < mesh.surface_count(); ++s) {
            const SurfaceArrays& a = mesh.surface_arrays(s);
            if (a.positions.empty()) continue;
            tinygltf::Primitive p;
            p.mode = TINYGLTF_MODE_TRIANGLES;
            p.attributes["POSITION"] = W.add_vec3(a.positions, true);
            // glTF wants the same count in all attributes of a primitive, so normals, UVs and
            // colours that do not match the positions are left out.
            if (a.normals.size() == a.positions.size())
                p.attributes["NORMAL"] = W.add_vec3(a.normals, false);
            if (a.uvs.size() == a.positions.size()) {
                std::vector<float> f;
                for (const auto& uv : a.uvs) f.insert(f.end(), {uv.x, uv.y});
                p.attributes["TEXCOORD_0"] = W.add_floats(f, TINYGLTF_TYPE_VEC2, a.uvs.size(),
                                                          false, TINYGLTF_TARGET_ARRAY_BUFFER);
            }
            const auto* sm = dynamic_cast<const StandardMaterial*>(mesh.surface_material(s).get());
            // glTF has no switch for vertex colours: the presence of COLOR_0 alone makes them tint
            // the material. They are therefore written only if the material uses them, and import
            // sets vertex_color from the same presence.
            if (a.colors.size() == a.positions.size() && sm && sm->vertex_color) {
                std::vector<float> f;
                for (const auto& c : a.colors)
                    f.insert(f.end(), {to_linear(c.r), to_linear(c.g), to_linear(c.b), c.a});
                p.attributes["COLOR_0"] = W.add_floats(f, TINYGLTF_TYPE_VEC4, a.colors.size(),
                                                       false, TINYGLTF_TARGET_ARRAY_BUFFER);
            }
            // Surfaces without indices get 0, 1, 2 and so on, so the output is always indexed,
            // with 32 bit values.
            std::vector<uint32_t> idx = a.indices;
            if (idx.empty())
                for (uint32_t i = 0; i < uint32_t(a.positions.size()); ++i) idx.push_back(i);
            tinygltf::Accessor ia;
            ia.bufferView =
                W.add_view(idx.data(), idx.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            ia.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
            ia.count = idx.size();
            ia.type = TINYGLTF_TYPE_SCALAR;
            W.m.accessors.push_back(ia);
            p.indices = int(W.m.accessors.size()) - 1;
            p.material = material_id(mesh.surface_material(s));
            // All primitives of a mesh must have the same number of targets. A surface without
            // deltas for a target therefore gets zeros, and short lists are filled up with zeros
            // to the vertex count.
            for (const auto& mt : mesh.morph_targets()) {
                std::map<std::string, int> tg;
                std::vector<glm::vec3> d(a.positions.size(), glm::vec3(0.0f));
                if (s < mt.position_deltas.size())
                    for (size_t v = 0; v < d.size() && v < mt.position_deltas[s].size(); ++v)
                        d[v] = mt.position_deltas[s][v];
                tg["POSITION"] = W.add_vec3(d, true);
                if (s < mt.normal_deltas.size() && !mt.normal_deltas[s].empty()) {
                    std::vector<glm::vec3> nd(a.positions.size(), glm::vec3(0.0f));
                    for (size_t v = 0; v < nd.size() && v < mt.normal_deltas[s].size(); ++v)
                        nd[v] = mt.normal_deltas[s][v];
                    tg["NORMAL"] = W.add_vec3(nd, false);
                }
                p.targets.push_back(tg);
            }
            gm.primitives.push_back(p);
        }
        // Names go where import_gltf looks for them. The default weights are all zero, so a node
        // without weights of its own shows the unmorphed shape.
        if (!mesh.morph_targets().empty()) {
            tinygltf::Value::Array names;
            for (const auto& mt : mesh.morph_targets()) names.emplace_back(mt.name);
            tinygltf::Value::Object ex;
            ex["targetNames"] = tinygltf::Value(names);
            gm.extras = tinygltf::Value(ex);
            gm.weights.assign(mesh.morph_targets().size(), 0.0);
        }
        W.m.meshes.push_back(gm);
        int id = int(W.m.meshes.size()) - 1;
        mesh_ids[&mesh] = id;
        return id;
    };

    for (const auto& d : asset.nodes) {
        tinygltf::Node n;
        n.name = d.name;
        glm::vec3 p, s;
        glm::quat r;
        // Written as separate parts rather than a matrix, because glTF animation channels can only
        // drive nodes stored that way.
        decompose(d.transform, p, r, s);
        n.translation = {p.x, p.y, p.z};
        n.rotation = {r.x, r.y, r.z, r.w};
        n.scale = {s.x, s.y, s.z};
        // A mesh without surfaces is not referenced, as a glTF mesh needs at least one primitive.
        if (d.mesh && d.mesh->surface_count() > 0) {
            n.mesh = mesh_id(*d.mesh);
            if (!d.morph_weights.empty())
                for (float w : d.morph_weights) n.weights.push_back(w);
        }
        // Indices can be copied as they are, since nodes are written in the order of asset.nodes;
        // the same holds for the roots.
        n.children = d.children;
        W.m.nodes.push_back(n);
    }
    tinygltf::Scene sc;
    sc.name = asset.name;
    sc.nodes = asset.roots;
    W.m.scenes.push_back(sc);
    W.m.defaultScene = 0;

    // Node paths of the clips back to node indices.
    std::map<std::string, int> by_path;
    for (size_t i = 0; i < asset.nodes.size(); ++i) by_path[asset.node_path(int(i))] = int(i);
    for (const auto& c : asset.clips) {
        if (!c) continue;
        tinygltf::Animation ga;
        ga.name = c->name;
        for (const auto& tr : c->tracks) {
            auto it = by_path.find(tr.node_path);
            // A track whose path matches no node, or that has no keys, is left out.
            if (it == by_path.end() || tr.times.empty()) continue;
            // Uses the shorter of the two lists so that each time has its value.
            size_t n = std::min(tr.times.size(), tr.values.size());
            std::vector<float> times(tr.times.begin(), tr.times.begin() + long(n));
            tinygltf::AnimationSampler s;
            s.input = W.add_floats(times, TINYGLTF_TYPE_SCALAR, n, true, 0);
            std::vector<float> vals;
            bool rot = tr.kind == AnimationTrack::Kind::ROTATION;
            for (size_t k = 0; k < n; ++k) {
                const auto& v = tr.values[k];
                vals.insert(vals.end(), {v.x, v.y, v.z});
                if (rot) vals.push_back(v.w);
            }
            s.output =
                W.add_floats(vals, rot ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, n, false, 0);
            // Tracks from a cubic source come out as LINEAR, because import kept just their key
            // values.
            s.interpolation = tr.step ? "STEP" : "LINEAR";
            ga.samplers.push_back(s);
            tinygltf::AnimationChannel ch;
            ch.sampler = int(ga.samplers.size()) - 1;
            ch.target_node = it->second;
            ch.target_path = tr.kind == AnimationTrack::Kind::TRANSLATION ? "translation"
                             : rot                                        ? "rotation"
                                                                          : "scale";
            ga.channels.push_back(ch);
        }
        W.m.animations.push_back(ga);
    }
    // glTF does not allow a buffer of length 0, so an asset without meshes or clips gets four
    // filler bytes.
    if (W.buf().empty()) W.buf().assign(4, 0);

    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(write_image_cb, nullptr);
    std::ostringstream os;
    bool ok = false;
    try {
        // The last two arguments are pretty printing and binary output: text is indented, GLB is
        // not.
        ok = writer.WriteGltfSceneToStream(&W.m, os, !binary, binary);
    } catch (const std::exception& ex) {
        return std::string("glTF write failed: ") + ex.what();
    }
    if (!ok) return "glTF write failed";
    out = os.str();
    return "";
}

}  // namespace eng
