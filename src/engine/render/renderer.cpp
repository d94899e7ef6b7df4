#include "engine/render/renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <variant>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/held_service.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_stages.h"
#include "engine/render/draw_priming.h"
#include "engine/render/instance_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/multimesh_instance3d.h"
#include "engine/scene/particles3d.h"
#include "engine/scene/sub_viewport.h"
#include "engine/scene/world_environment.h"

namespace eng {

namespace {

enum VariantBits : uint32_t {
    V_INSTANCED = 1,
    V_BILLBOARD = 2,
    V_DEPTH_ONLY = 4,
    V_UNSHADED = 8,
    V_TRIPLANAR = 16,
    V_ALPHA_SCISSOR = 32,
    V_ALBEDO_TEX = 64,
    V_EMISSION_TEX = 128,
    V_CURVED = 256,
    V_DISPLAY = 512,  // tone-maps its own output: the frame has no post pass
    // Shadow code compiled in only where a map is there to read: llvmpipe runs both sides of
    // every branch, so a test of a uniform saves nothing and the taps cost every pixel.
    V_SUN_SHADOW = 1024,    // the frame has sun shadow maps and the material receives them
    V_SPOT_SHADOW = 2048,  // one of the item's spots has a shadow map
    V_FULLY_ROUGH = 4096,   // roughness 1: no highlight to compute
    V_OMNI_SHADOW = 1u << 19,  // its first omni light has the omni shadow map
    // Bits 13-15 and 16-18: the slots of omni lights and of spots the program is written
    // out for, as an index into LIGHT_SLOTS.
    V_OMNI_SHIFT = 13,
    V_SPOT_SHIFT = 16,
};

// An item's lights of one kind round up to one of these slot counts, so few programs serve
// every item; the slots past its own lights are dark. One light takes the two-light program:
// a separate one-light set would be a dozen more programs, over a megabyte each in the driver,
// for one dark light's worth of shading saved on the few surfaces near a lamp.
constexpr int LIGHT_SLOTS[5] = {0, 2, 2, 4, 8};
int slot_index(int lights) {
    int k = 0;
    while (k < 4 && LIGHT_SLOTS[k] < lights) ++k;
    return k;
}

struct CachedProgram {
    std::shared_ptr<ShaderProgram> program;  // shared by the variants that build the same text
    uint64_t frame_stamp = 0;    // last render_world that set its frame uniforms
    uint64_t globals_stamp = 0;  // shader_globals::version() last applied
    uint64_t used_in = 0;        // the window frame that last drew with it
    bool failed = false;
};

struct LocalLight {
    glm::vec3 pos;
    float range;
    glm::vec3 color;  // with energy and fade
    float attenuation;
    glm::vec3 dir;
    float cos_cone;  // -2 for omni
    float spot_att;
    uint32_t cull_mask;
    int shadow_slot = -1;  // spot shadow map index
    bool wants_shadow = false;
};

struct DrawItem {
    GLuint vao = 0;
    GLsizei count = 0;
    Material* material = nullptr;
    ShaderProgram* program = nullptr;
    CachedProgram* cached = nullptr;
    uint32_t variant = 0;
    glm::mat4 model{1.0f};
    glm::mat3 normal{1.0f};
    InstanceBuffer* instances = nullptr;
    GLsizei instance_count = 0;
    Aabb bounds;
    Aabb shadow_bounds;  // what the depth programs draw: a mesh's own bounds, no cull margin
    float depth = 0;
    bool transparent = false;
    bool cast_shadow = false;
    bool shadow_only = false;
    float fade = 1.0f;
    uint32_t layers = 1;
    const std::map<std::string, UniformValue>* instance_uniforms = nullptr;
    int lights[MAX_LIGHTS_PER_OBJECT];  // its omni lights first, then its spots
    int light_count = 0;
    int omni_count = 0;
    int priority = 0;
};

// Whether the context draws on the CPU (Mesa's llvmpipe or softpipe, or SwiftShader).
bool software_rasteriser() {
    const GLubyte* r = glGetString(GL_RENDERER);
    if (!r) return false;
    const std::string name(reinterpret_cast<const char*>(r));
    for (const char* s : {"llvmpipe", "softpipe", "SwiftShader"})
        if (name.find(s) != std::string::npos) return true;
    return false;
}

// Issues an item's draw call (instanced or not); returns the triangles drawn.
size_t submit(const DrawItem& it) {
    glBindVertexArray(it.vao);
    if (!it.instances) {
        draw_state_log().note(GL_UNSIGNED_INT, false);
        glDrawElements(GL_TRIANGLES, it.count, GL_UNSIGNED_INT, nullptr);
        return size_t(it.count / 3);
    }
    it.instances->attach();
    draw_state_log().note(GL_UNSIGNED_INT, true);
    glDrawElementsInstanced(GL_TRIANGLES, it.count, GL_UNSIGNED_INT, nullptr, it.instance_count);
    InstanceBuffer::detach();
    return size_t(it.count / 3) * size_t(it.instance_count);
}


// Walks a world: visual nodes with their global transforms, lights, environment, views.
struct Collector {
    Node* world;
    std::vector<std::pair<VisualInstance3D*, Transform3D>> visuals;
    std::vector<std::pair<Light3D*, Transform3D>> lights;
    WorldEnvironment* env = nullptr;

    void walk(Node* n, const Transform3D& parent, bool parent_3d) {
        Transform3D g;
        bool is3d = false;
        // Kinds, not casts: this walk meets every node of the world every frame.
        if (n->is_node3d()) {
            auto* n3 = static_cast<Node3D*>(n);
            if (!n3->visible()) return;
            g = (parent_3d && !n3->top_level()) ? parent * n3->transform() : n3->transform();
            is3d = true;
            if (VisualInstance3D* v = n3->as_visual()) {
                visuals.emplace_back(v, g);
            } else if (Light3D* l = n3->as_light()) {
                lights.emplace_back(l, g);
            }
        } else if (!env && !n->is_control() && !n->is_canvas_layer()) {
            env = dynamic_cast<WorldEnvironment*>(n);
        }
        for (const auto& c : n->children()) {
            Node* ch = c.get();
            if (ch->is_sub_viewport() && static_cast<SubViewport*>(ch)->own_world()) continue;
            walk(ch, g, is3d);
        }
    }
};

void collect_views(Node* n, std::vector<SubViewport*>& out) {
    for (const auto& c : n->children()) collect_views(c.get(), out);
    if (n->is_sub_viewport()) out.push_back(static_cast<SubViewport*>(n));  // nested views first
}

// Colours are authored in sRGB; lighting runs in linear space and the output encodes back,
// with gamma 2 both ways as the shaders have it (tonemap.glsl).
glm::vec3 lin(const glm::vec3& c) {
    glm::vec3 p = glm::max(c, glm::vec3(0.0f));
    return p * p;
}
glm::vec4 lin(const glm::vec4& c) {
    return glm::vec4(lin(glm::vec3(c)), c.a);
}

float aabb_distance(const Aabb& b, const glm::vec3& p) {
    glm::vec3 q = glm::clamp(p, b.position, b.end());
    return glm::length(q - p);
}

// Horizontal distances from a point to the nearest and the farthest point of a box.
std::pair<float, float> xz_reach(const Aabb& b, const glm::vec3& p) {
    const glm::vec2 q(p.x, p.z), lo(b.position.x, b.position.z);
    const glm::vec2 hi = lo + glm::vec2(b.size.x, b.size.z);
    const glm::vec2 far_corner(2.0f * q.x < lo.x + hi.x ? hi.x : lo.x,
                               2.0f * q.y < lo.y + hi.y ? hi.y : lo.y);
    return {glm::length(glm::clamp(q, lo, hi) - q), glm::length(far_corner - q)};
}

// The world's bend: how far below its flat place a point at horizontal distance d from the
// bend's origin is drawn.
float bend_drop(float k, float flat, float d) {
    const float e = std::max(d - flat, 0.0f);
    return k > 0.0f ? k * e * e : 0.0f;
}

// A box with its top lowered by one drop and its bottom by another.
Aabb lowered(Aabb b, float top_drop, float bottom_drop) {
    b.position.y -= bottom_drop;
    b.size.y += bottom_drop - top_drop;
    return b;
}

// The bend a material draws with (0 for a flat material) at horizontal distance d.
float material_drop(const Material* m, float d) {
    float k = 0.0f, flat = 0.0f;
    if (auto* sm = dynamic_cast<const StandardMaterial*>(m); sm && sm->curved) {
        k = sm->curve_k;
        flat = sm->curve_flat_radius;
    } else if (auto* shm = dynamic_cast<const ShaderMaterial*>(m)) {
        k = shm->bend_k;
        flat = shm->bend_flat;
    }
    return bend_drop(k, flat, d);
}

// Where a visual's surfaces can actually be drawn: its flat bounds lowered by the least bend
// of its materials at its nearest point to the bend's origin (the top) and by the most at its
// farthest (the bottom).
Aabb sunk_bounds(VisualInstance3D* v, const Aabb& b, const glm::vec3& origin) {
    const auto [nearest, farthest] = xz_reach(b, origin);
    float top = INFINITY, bottom = 0.0f;
    auto add = [&](const Material* m) {
        top = std::min(top, material_drop(m, nearest));
        bottom = std::max(bottom, material_drop(m, farthest));
    };
    if (auto* mi = dynamic_cast<MeshInstance3D*>(v)) {
        if (Mesh* mesh = mi->mesh().get())
            for (size_t s = 0; s < mesh->surface_count(); ++s) add(mi->active_material(s).get());
    } else if (auto* mm = dynamic_cast<MultiMeshInstance3D*>(v)) {
        if (MultiMesh* m = mm->multimesh.get(); m && m->mesh)
            for (size_t s = 0; s < m->mesh->surface_count(); ++s)
                add(mm->material_override ? mm->material_override.get()
                                          : m->mesh->surface_material(s).get());
    }
    return bottom > 0.0f ? lowered(b, top, bottom) : b;
}

}  // namespace

// Every point of the box is at most as high as its top, so a sight line to it falls at least as
// steeply as the line from the eye to that top at its farthest corner; and the ground under a
// line that has gone u along it lies no farther from the origin than the eye's distance plus u,
// nor than where the line to the box's centre has got to plus how far the box's other
// directions can stray from it. Where that line already runs under that ground, before the
// box and within the ground's extent, every sight line to the box does, and it is hidden.
bool beyond_horizon(const Environment::CurvedGround& g, const glm::vec3& eye, const Aabb& b) {
    if (!g.enabled || g.k <= 0.0f) return false;
    auto drop = [&](float d) { return bend_drop(g.k, g.flat_radius, d); };
    const glm::vec2 c(eye.x - g.origin.x, eye.z - g.origin.z);
    const float rc = glm::length(c);
    if (eye.y <= g.surface_y - drop(rc)) return false;  // the eye is under the ground
    const float top = b.end().y;
    if (top >= eye.y) return false;
    const auto [near, far] = xz_reach(b, eye);
    if (near <= 0.0f) return false;
    const float slope = (eye.y - top) / std::max(far, 1e-3f);
    const glm::vec2 to_centre(b.center().x - eye.x, b.center().z - eye.z);
    const float lc = glm::length(to_centre), half_width = 0.5f * glm::length(glm::vec2(b.size.x, b.size.z));
    const glm::vec2 dir = lc > half_width ? to_centre / lc : glm::vec2(0.0f);
    const float stray = lc > half_width ? std::min(2.0f, 1.5708f * half_width / lc) : 2.0f;
    auto hidden_at = [&](float u) {
        const float r = std::min(rc + u, glm::length(c + u * dir) + u * stray);
        return r <= g.extent && eye.y - slope * u < g.surface_y - drop(r);
    };
    // With the first bound alone the clearance is least where the ground's slope equals the
    // line's; the second bends the line's path, so a few steps along it are tried as well.
    if (hidden_at(std::clamp(g.flat_radius - rc + slope / (2.0f * g.k), 0.0f, near))) return true;
    for (int i = 1; i <= 8; ++i)
        if (hidden_at(near * float(i) / 8.0f)) return true;
    return false;
}

namespace {

void set_cull(CullMode m) {
    if (m == CullMode::DISABLED) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(m == CullMode::BACK ? GL_BACK : GL_FRONT);
    }
}


struct ShadowSplit {
    glm::mat4 view_proj{1.0f};
    float far = 0;
    float offset = 0;  // normal offset of the lookup, metres (about a texel)
    glm::vec3 centre{0.0f};  // of the slice's bounding sphere
    float radius = 0;
};

// Everything one render_world call works out about its frame, filled pass by pass.
struct Frame {
    // The call.
    Node* world = nullptr;
    Camera3D* cam = nullptr;
    GLuint fbo = 0;
    int w = 0, h = 0;
    bool transparent_bg = false;
    GLint prev_fbo = 0;
    // Collect: the environment in force and the camera.
    Environment env;
    glm::mat4 view{1.0f}, proj{1.0f}, view_proj{1.0f};
    glm::vec3 cam_pos{0.0f};
    glm::vec3 curve_origin{0.0f};  // where curved materials start to bend
    Frustum frustum;
    uint32_t cull_mask = VisualInstance3D::ALL_LAYERS;
    float cam_near = 0.05f;
    // Lights: the sun and which local lights get a shadow map.
    DirectionalLight3D* sun = nullptr;
    glm::vec3 sun_dir{0.0f, -1.0f, 0.0f};
    glm::vec3 sun_color{0.0f};
    int spot_shadow_count = 0;
    glm::mat4 spot_matrix[2];
    glm::vec3 spot_pos[2];
    bool omni_shadow = false;
    glm::mat4 omni_faces[6];
    // Shadows of the sun.
    ShadowSplit splits[2];
    int split_count = 0;
    bool sun_borrowed = false;  // the splits are the window frame's, already in the map
    float shadow_max = 0, shadow_fade_start = 0, shadow_bias = 0;
    // Draw lists, sorted.
    std::vector<DrawItem*> opaque, transparent, casters;
    // Sky: the program behind the scene, and the linear one its radiance cube is drawn with.
    ShaderProgram* sky_program = nullptr;
    ShaderProgram* sky_linear = nullptr;
    // The built-in sky behind the scene: its dome and the disc quads over it (else sky_program
    // shades every sky pixel).
    ShaderProgram* sky_dome = nullptr;
    ShaderProgram* sky_discs = nullptr;
    bool radiance = false;
    glm::vec3 ambient_cube[6];  // mean sky radiance of each cube face
    // Main pass size (after the render scale).
    int rw = 0, rh = 0;
    // Without multisampling the world shaders tone-map their own output into an 8-bit target:
    // cheaper to write and to read than a float one. With no glow and no FXAA that picture is
    // stretched to the output (or drawn into the window itself at full scale) with no post
    // pass at all; else the post pass works on it.
    bool display_out = false;
    bool post = false;    // glow or FXAA
    bool direct = false;  // display_out straight into the output framebuffer
    // Something in view may pass the glow threshold: an emitting or unshaded surface, a
    // material that may glow, the sun's or moon's disc. Without one the glow pass is skipped.
    bool glow_seen = false;
};

// 1 / filmic(white): the white point maps to 1 (Hable's curve, as tonemap.glsl has it).
float filmic_curve(float x) {
    const float A = 0.22f, B = 0.30f, C = 0.10f, D = 0.20f, E = 0.01f, F = 0.30f;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
float white_scale(const Environment& E) {
    return 1.0f / std::max(filmic_curve(std::max(E.white, 0.01f)), 1e-4f);
}

void set_tone_uniforms(ShaderProgram* p, const Environment& E) {
    p->set("u_exposure", E.exposure);
    p->set("u_white_scale", white_scale(E));
    p->set("u_filmic", E.tonemap == Environment::Tonemap::FILMIC ? 1 : 0);
    p->set("u_bcs", E.adjustment_enabled ? glm::vec3(E.brightness, E.contrast, E.saturation)
                                         : glm::vec3(1.0f));
    p->set("u_deband", E.deband ? 1.0f : 0.0f);
}

// The CPU side of tone_map + encode_display, for the clear colour of a display-out frame.
glm::vec3 display_color(const Environment& E, glm::vec3 c) {
    c *= E.exposure;
    if (E.tonemap == Environment::Tonemap::FILMIC) {
        float ws = white_scale(E);
        for (int i = 0; i < 3; ++i) c[i] = filmic_curve(c[i]) * ws;
    }
    c = glm::sqrt(glm::clamp(c, 0.0f, 1.0f));
    if (E.adjustment_enabled) {
        c = (c * E.brightness - 0.5f) * E.contrast + 0.5f;
        float lum = glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f));
        c = glm::mix(glm::vec3(lum), c, E.saturation);
    }
    return glm::clamp(c, 0.0f, 1.0f);
}

// Nearest-first insertion of the lights reaching an item, at most MAX_LIGHTS_PER_OBJECT.
struct LightPick {
    std::pair<float, int> best[MAX_LIGHTS_PER_OBJECT];
    int n = 0;
    void offer(float d, int li) {
        if (n < MAX_LIGHTS_PER_OBJECT) {
            best[n++] = {d, li};
            return;
        }
        auto worst = std::max_element(best, best + n);
        if (d < worst->first) *worst = {d, li};
    }
    void sort() {
        for (int a = 1; a < n; ++a)
            for (int b = a; b > 0 && best[b] < best[b - 1]; --b) std::swap(best[b], best[b - 1]);
    }
};

}  // namespace

struct Renderer::Impl {
    Renderer* self = nullptr;  // settings and stats
    std::unordered_map<uint32_t, CachedProgram> standard;
    std::map<std::string, CachedProgram> custom;
    // By material: the program it was last given and what chose it (a material freed and
    // another made at its address differs in one of them or gets the same program).
    struct ShaderPick {
        std::string shader;
        std::vector<std::string> defines;
        uint32_t bits = 0;
        CachedProgram* cp = nullptr;
    };
    std::unordered_map<const ShaderMaterial*, ShaderPick> shader_picks;
    std::string standard_src, sky_src, post_src;
    bool sources_loaded = false;
    CachedProgram sky, sky_display;
    CachedProgram dome[2], discs[2];  // linear, display-out
    GLuint dome_vao = 0, dome_vbo = 0, dome_ibo = 0;
    std::map<std::string, CachedProgram> post;
    int window_depth_bits = -1;  // of framebuffer 0, asked once per context
    // A software rasteriser bins every draw of a pass on this thread before its own threads
    // shade any of it, and each draw binned into a long queue costs it more: handed over every
    // few dozen draws, the threads shade the first while the rest is binned (a quarter of
    // the harbour's frame). A GPU gets no extra flushes: a tiler would pay for each.
    static constexpr int FLUSH_DRAWS = 32;
    bool software_raster = false;  // asked once per context
    int queued_draws = 0;
    void draw_queued() {
        if (software_raster && ++queued_draws >= FLUSH_DRAWS) {
            glFlush();
            queued_draws = 0;
        }
    }
    GLuint empty_vao = 0;
    uint64_t gen = 0;
    // The benches' kept bare frame.
    bool keeping_bare = false;
    // One per picture the frame drew: its views' first (into their own targets), the
    // window's last.
    struct KeptBare {
        GLuint fbo = 0;
        int w = 0, h = 0;
        std::vector<DrawItem> items;
        glm::mat4 view_proj{1.0f};
    };
    std::vector<KeptBare> kept_bare;
    void begin_bare(GLuint fbo, int w, int h);
    void draw_bare_items(const std::vector<const DrawItem*>& items, const glm::mat4& view_proj);
    void draw_kept_bare(int w, int h);

    // A new GL context: every cached name belongs to the old one.
    void check_context() {
        if (gen == gl_generation()) return;
        gen = gl_generation();
        standard.clear();
        custom.clear();
        linked.clear();
        recipes.clear();
        recipe_keys.clear();
        shader_picks.clear();
        sky = CachedProgram{};
        sky_display = CachedProgram{};
        for (auto& c : dome) c = CachedProgram{};
        for (auto& c : discs) c = CachedProgram{};
        dome_vao = dome_vbo = dome_ibo = 0;  // the old context took them
        window_depth_bits = -1;
        software_raster = software_rasteriser();
        queued_draws = 0;
        post.clear();
        post_sets.clear();
        shadow.release();
        shadow_key[0] = shadow_key[1] = 0;
        spot_shadow.release();
        radiance.release();
        radiance_key.clear();
        radiance_sky = nullptr;
        omni_map.release();
        empty_vao = 0;
        clear_tex = 0;
    }
    struct PostSet {
        RenderTarget hdr, ldr, glow, overlay;
        uint64_t used_in = 0;  // the window frame that last drew through it
        // The window's last picture that had a glow, for the next frame's glow to be spread
        // from while that frame's world is still being drawn.
        struct Picture {
            GLuint tex = 0;
            int w = 0, h = 0;
            bool display_out = false;
            glm::mat4 view{1.0f};
            uint64_t use = 0;  // the set's use that drew it
        } last_glowing;
        // The view that last drew through the set (compared, never followed), the last window
        // frame the window itself did, and whether that view has left its tree since.
        const SubViewport* view = nullptr;
        uint64_t window_used_in = 0;
        bool view_gone = false;
        uint64_t uses = 0;  // frames drawn through the set, views' and pictures' included
        bool glow_made_early = false;
    };
    // One set per output size, so the window and each view keep their buffers.
    std::map<std::tuple<int, int, int>, std::unique_ptr<PostSet>> post_sets;
    // Window frames drawn; a set no frame drew through for a while goes (a closed view's, a
    // size the window or a view had once), or every view size ever seen would stay for good.
    uint64_t window_frames = 0;
    static constexpr uint64_t POST_SET_IDLE_FRAMES = 120;
    // The window frame's overlay while draw_frame runs, and whether its composite laid it in.
    const FrameOverlay* overlay = nullptr;
    bool overlay_laid = false;
    void drop_idle_post_sets() {
        for (auto it = post_sets.begin(); it != post_sets.end();) {
            const PostSet& ps = *it->second;
            const bool window_lately = ps.window_used_in + POST_SET_IDLE_FRAMES >= window_frames &&
                                       ps.window_used_in != 0;
            if (ps.used_in + POST_SET_IDLE_FRAMES < window_frames ||
                (ps.view_gone && !window_lately)) {
                it = post_sets.erase(it);
                released_memory = true;
            } else {
                ++it;
            }
        }
    }
    // Set when buffers or programs went this frame: the heap's free pages go back then, or
    // what they held would stay resident between the blocks still in use.
    bool released_memory = false;
    void return_released_memory() {
        if (!released_memory) return;
        released_memory = false;
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    // The sun's splits side by side in one depth map, so a pixel reads one of them with one set
    // of taps: llvmpipe would run the taps of both if they were two samplers.
    RenderTarget shadow;
    // What each sun map was last drawn from: while the sun, the split and every caster stay
    // put (a still view: fishing, a pause, the photo mode), the map is kept.
    uint64_t shadow_key[2] = {0, 0};
    // The curve origin each sun map was drawn under (its casters' bend follows it).
    glm::vec3 sun_bend_origin[2];
    // The sun direction the maps face, and where each split's map stays (light space).
    glm::vec3 shadow_dir{0.0f};
    struct SplitHold {
        glm::vec3 dir{0.0f}, centre{0.0f};
        float radius = 0;
        int size = 0;
    };
    SplitHold split_hold[2];
    static constexpr float SUN_STEP = 0.002f;  // radians, times the sine² of the elevation
    static constexpr float SPLIT_PAD = 0.06f;  // of the slice's radius
    // What stood still in a sun map, drawn alone under the map's matrix: while none of it
    // moves, the map is this copied in and only the casters that move drawn over it.
    struct ShadowLayer {
        RenderTarget target;
        bool valid = false;
        glm::mat4 matrix{0.0f};
        uint64_t uploads = 0;
        glm::vec3 bend_origin{0.0f};
        float bend_slope = 0, bend_k = 0;  // the most of its casters'
        std::vector<uint64_t> ids;         // its casters', sorted
        uint64_t drawn = 0;                // counts its draws, so a copy of it can be told
    };
    ShadowLayer sun_layers[2];
    // Each square of the shared sun map in tiles: a square that holds a copy of its layer
    // with moving casters drawn over it gets back only the tiles they covered, not the whole
    // layer (a full-square depth copy costs the software rasteriser a full-screen pass).
    static constexpr int MAP_TILES = 16;
    struct SquareCopy {
        uint64_t layer_drawn = 0;                        // the layer draw it is a copy of; 0 none
        std::array<bool, MAP_TILES * MAP_TILES> over{};  // tiles drawn over since the copy
    };
    SquareCopy sun_squares[2];
    void restore_square(int s, int size, const SquareCopy& was);
    std::vector<uint64_t> sun_last_ids[2];  // each sun map's casters the frame before, sorted
    // A far split that must change is drawn at most every other frame; in between the frame
    // reads the map it drew last with the matrix it was drawn with (a frame-old far shadow is
    // not seen; a frame-old near split would be, on the boat's own deck).
    ShadowSplit far_drawn;
    uint64_t shadow_passes = 0;  // counted here: a view drawn alone never steps frame_counter
    // The window frame's sun maps as they stand in `shadow`. A view of the same world near
    // that camera (the float's close-up) reads them instead of drawing its own: the two would
    // otherwise overwrite the shared map in turn, and neither could keep its own.
    struct WindowSun {
        const DirectionalLight3D* sun = nullptr;  // the view's world holds the same sun
        ShadowSplit splits[2];
        int count = 0;
        float max = 0, fade_start = 0, bias = 0;
        int size = 0;
        uint64_t frame = 0;  // world_frames when drawn
    };
    WindowSun window_sun;
    bool drawing_view = false;  // render_world called for a SubViewport
    const SubViewport* current_view = nullptr;  // the one, while drawing_view
    bool view_plain = false;    // ... one with plain_post set
    uint64_t world_frames = 0;  // real (not bare) frames drawn outside a SubViewport
    bool borrow_window_sun(Frame& f);
    // A caster as the depth programs draw it: its program, and the box its vertices really
    // land in (the bend of curved scenery; no cull margin).
    struct ShadowCaster {
        DrawItem* item = nullptr;
        CachedProgram* cp = nullptr;
        const StandardMaterial* sm = nullptr;  // when its depth program reads the material
        uint32_t variant = 0;
        Aabb box;
        float extent = 0;      // its box's longest side
        float bend_slope = 0;  // metres its bend moves per metre the curve origin moves
        float bend_k = 0;
    };
    std::vector<ShadowCaster> shadow_casters;  // this frame's
    std::vector<const ShadowCaster*> picked;   // one map's
    std::vector<uint64_t> picked_ids;          // theirs, in the same order
    std::vector<uint64_t> sorted_ids;
    std::vector<const ShadowCaster*> picked_static, picked_moving;
    struct MapKey {
        uint64_t hash = 0;
        float bend_slope = 0, bend_k = 0;  // the most of its casters'
    };
    struct SpotMapState {
        uint64_t key = 0;
        glm::vec3 bend_origin{0.0f};
        uint64_t pass = 0;  // shadow pass it was drawn in
        glm::vec3 pos{0.0f};
        glm::mat4 matrix{1.0f};
    };
    SpotMapState spot_maps[2];
    // Casters whose box is under half a texel of the map where they stand are left out.
    static constexpr float SMALL_CASTER_TEXELS = 0.5f;
    // How far (metres) a spot map's curved casters may have bent since it was drawn.
    static constexpr float SPOT_BEND_TOLERANCE = 0.02f;
    static bool map_kept(uint64_t key, const glm::vec3& drawn_origin, const MapKey& now,
                         const glm::vec3& origin, float tolerance);
    void prepare_casters(const Frame& f);
    void pick_casters(const glm::mat4& view_proj, float texel, float texel_per_m,
                      const glm::vec3& eye, std::vector<const ShadowCaster*>& out);
    // The map's key; each caster's own hash into `ids` when given.
    MapKey caster_key(const std::vector<const ShadowCaster*>& list, const glm::mat4& view_proj,
                      int size, std::vector<uint64_t>* ids = nullptr) const;
    void draw_sun_map(Frame& f, int s, int size, const glm::vec3& origin, float tolerance);
    static constexpr size_t LAYER_MIN_CASTERS = 8;  // fewer still casters: no layer
    static constexpr int RADIANCE_FACE = 8;
    RenderTarget radiance;
    // The built-in sky's inputs the cube was last drawn with, and its face means: the sky
    // changes slowly, and drawing the cube means waiting for its read-back. NaN (never equal)
    // until the cube is drawn.
    struct SkyKey : std::array<float, 26> {
        SkyKey() { clear(); }
        void clear() { fill(std::numeric_limits<float>::quiet_NaN()); }
    };
    SkyKey radiance_key;
    // The same for a sky material: its numbers when the radiance was last drawn.
    const Material* radiance_sky = nullptr;
    std::vector<float> material_sky_key, material_sky_now;
    bool material_sky_unchanged(const Frame& f);
    glm::vec3 radiance_cube[6];
    // View-projections of the six cube faces (+x, -x, +y, -y, +z, -z) seen from the origin.
    static const glm::mat4* radiance_faces() {
        static glm::mat4 m[6];
        static bool made = false;
        if (!made) {
            const glm::vec3 dir[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                      {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
            const glm::vec3 up[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1},
                                     {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
            glm::mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 10.0f);
            for (int i = 0; i < 6; ++i) m[i] = proj * glm::lookAt(glm::vec3(0), dir[i], up[i]);
            made = true;
        }
        return m;
    }
    static constexpr int MAX_SPOT_SHADOWS = 2;
    // The spot maps side by side for the same reason: one tap per shadowed spot, not one per map.
    RenderTarget spot_shadow;
    RenderTarget omni_map;
    uint64_t frame_counter = 0;
    std::shared_ptr<StandardMaterial> fallback = std::make_shared<StandardMaterial>();
    // Kept across frames for their allocations.
    std::vector<DrawItem> items;
    std::vector<LocalLight> lights;
    std::vector<SubViewport*> views;
    std::vector<Camera3D*> cameras;
    Node* views_root = nullptr;  // whose views and cameras those are, at views_shape
    uint64_t views_shape = 0;

    bool load_sources() {
        if (sources_loaded) return !standard_src.empty();
        sources_loaded = true;
        std::string err;
        standard_src = load_shader_source("standard.glsl", &err);
        sky_src = load_shader_source("sky.glsl", &err);
        post_src = load_shader_source("post.glsl", &err);
        if (standard_src.empty() || sky_src.empty() || post_src.empty()) {
            log_error("renderer: %s", err);
            standard_src.clear();
            return false;
        }
        return true;
    }

    // Past the budget, surface programs no frame drew with for a while go: each holds a
    // megabyte or two of the software driver's memory, and the light counts and places a long
    // voyage passes through would otherwise keep every variant they ever needed. Under it
    // nothing goes, so a view the player returns to (the rod, a panel) finds its programs
    // linked however long it stayed closed: linking them again costs seconds on a software
    // rasteriser. program_idle_frames > 0 also lets those undrawn that long go, budget or not.
    // The sky's and the post chain's few stay.
    void drop_idle_programs() {
        if (window_frames % 60 != 0) return;
        const uint64_t idle_frames = uint64_t(std::max(0, self->program_idle_frames));
        auto idle = [&](const CachedProgram& c) {
            return idle_frames > 0 && c.program && c.used_in + idle_frames < window_frames;
        };
        for (auto it = standard.begin(); idle_frames > 0 && it != standard.end();) {
            if (idle(it->second)) {
                it = standard.erase(it);
                released_memory = true;
            } else {
                ++it;
            }
        }
        for (auto it = custom.begin(); idle_frames > 0 && it != custom.end();) {
            if (idle(it->second)) {
                for (auto p = shader_picks.begin(); p != shader_picks.end();) {
                    if (p->second.cp == &it->second) p = shader_picks.erase(p);
                    else ++p;
                }
                it = custom.erase(it);
                released_memory = true;
            } else {
                ++it;
            }
        }
        const std::set<const ShaderProgram*> over = programs_over_budget();
        auto over_budget = [&](const CachedProgram& c) {
            return c.program && over.count(c.program.get()) != 0;
        };
        for (auto it = standard.begin(); !over.empty() && it != standard.end();) {
            if (over_budget(it->second)) it = standard.erase(it);
            else ++it;
        }
        for (auto it = custom.begin(); !over.empty() && it != custom.end();) {
            if (over_budget(it->second)) {
                for (auto p = shader_picks.begin(); p != shader_picks.end();) {
                    if (p->second.cp == &it->second) p = shader_picks.erase(p);
                    else ++p;
                }
                it = custom.erase(it);
            } else {
                ++it;
            }
        }
        if (!over.empty()) released_memory = true;
        // A linked program only this table still holds belongs to no variant now (one built
        // ahead, while the film plays, gets the same while to be picked up).
        for (auto it = linked.begin(); it != linked.end();) {
            const Linked& l = it->second;
            if (l.program && l.program.use_count() == 1 &&
                ((idle_frames > 0 && l.built_in + idle_frames < window_frames) ||
                 over.count(l.program.get())))
                it = linked.erase(it);
            else
                ++it;
        }
    }

    // The surface programs to release so that no more than the budget stay linked: those no
    // frame drew with for program_spare_frames, the longest undrawn first (one built ahead that
    // no variant drew with yet counts from when it was built). Only programs the variant tables
    // and the linked table alone hold are taken (the sky's and the post chain's stay).
    std::set<const ShaderProgram*> programs_over_budget() const {
        std::set<const ShaderProgram*> out;
        size_t live = 0;
        for (const auto& [key, l] : linked) live += l.program ? 1 : 0;
        const size_t budget = size_t(std::max(1, self->program_budget));
        if (live <= budget) return out;
        struct Use {
            uint64_t last = 0;
            long refs = 0;
        };
        std::map<const ShaderProgram*, Use> uses;
        auto note = [&](const CachedProgram& c) {
            if (!c.program) return;
            Use& u = uses[c.program.get()];
            u.last = std::max(u.last, c.used_in);
            ++u.refs;
        };
        for (const auto& [v, c] : standard) note(c);
        for (const auto& [k, c] : custom) note(c);
        const uint64_t spare = uint64_t(std::max(1, self->program_spare_frames));
        std::vector<std::pair<uint64_t, const ShaderProgram*>> idle;
        for (const auto& [key, l] : linked) {
            if (!l.program) continue;
            auto u = uses.find(l.program.get());
            const uint64_t last = u != uses.end() ? std::max(u->second.last, l.built_in) : 0;
            const long refs = u != uses.end() ? u->second.refs : 0;
            const uint64_t since = refs > 0 ? last : l.built_in;
            if (l.program.use_count() == refs + 1 && since + spare < window_frames)
                idle.push_back({last, l.program.get()});
        }
        std::sort(idle.begin(), idle.end());
        for (const auto& [last, p] : idle) {
            if (live <= budget) break;
            out.insert(p);
            --live;
        }
        return out;
    }

    // Every program built, by its file and the defines that change it: variants whose extra
    // defines the file never reads share one program.
    struct Linked {
        std::shared_ptr<ShaderProgram> program;  // null when it failed
        uint64_t built_in = 0;                   // the window frame it was built in
    };
    std::map<std::string, Linked> linked;
    // Every key ever linked, in the order first built (the warm-up's list: one released and
    // built again is not a new one).
    std::vector<std::string> recipes;
    std::set<std::string> recipe_keys;

    // A control's material (`src` its shade function) is linked around the interface's own
    // stages, under the file and the CANVAS word.
    std::shared_ptr<ShaderProgram> link(const std::string& file, const std::string& src,
                                        const std::vector<std::string>& defs,
                                        const std::string& what) {
        const bool canvas = defs.size() == 1 && defs[0] == Renderer::CANVAS_KIND;
        const std::vector<std::string> used = canvas ? defs : effective_defines(src, defs);
        std::string key = file;
        for (const auto& d : used) key += "\t" + d;
        auto it = linked.find(key);
        if (it != linked.end()) return it->second.program;
        auto p = std::make_shared<ShaderProgram>();
        std::string log;
        if (!(canvas ? p->build(CANVAS_VERTEX_SRC, canvas_fragment_source(src), &log)
                     : p->build_combined(src, used, &log))) {
            log_error("shader %s failed: %s", what, log);
            p.reset();
        } else if (recipe_keys.insert(key).second) {
            recipes.push_back(key);
        }
        linked.emplace(key, Linked{p, window_frames});
        return p;
    }

    // The draw log listens from a program's first use in a run (built ahead or not) for a
    // while, so the states it is drawn with are kept for priming on the next run.
    static constexpr uint64_t LISTEN_FRAMES = 90;
    uint64_t listen_until = 0;
    void listen() {
        listen_until = window_frames + LISTEN_FRAMES;
        draw_state_log().listening = true;
    }

    ShaderProgram* build(CachedProgram& c, const std::string& file, const std::string& src,
                         const std::vector<std::string>& defs, const std::string& what) {
        if (c.program) return c.program.get();
        if (c.failed) return nullptr;
        listen();
        c.program = link(file, src, defs, what);
        c.failed = !c.program;
        return c.program.get();
    }

    CachedProgram* standard_program(uint32_t v) {
        auto& c = standard[v];
        c.used_in = window_frames;
        if (!c.program && !c.failed) {
            std::vector<std::string> d;
            if (v & V_INSTANCED) d.push_back("INSTANCED");
            if (v & V_BILLBOARD) d.push_back("BILLBOARD");
            if (v & V_DEPTH_ONLY) d.push_back("DEPTH_ONLY");
            if (v & V_UNSHADED) d.push_back("UNSHADED");
            if (v & V_TRIPLANAR) d.push_back("TRIPLANAR");
            if (v & V_ALPHA_SCISSOR) d.push_back("ALPHA_SCISSOR");
            if (v & V_ALBEDO_TEX) d.push_back("ALBEDO_TEX");
            if (v & V_EMISSION_TEX) d.push_back("EMISSION_TEX");
            if (v & V_CURVED) d.push_back("CURVED");
            if (v & V_DISPLAY) d.push_back("DISPLAY_OUT");
            if (v & V_SUN_SHADOW) d.push_back("SUN_SHADOW");
            if (v & V_SPOT_SHADOW) d.push_back("SPOT_SHADOWS");
            if (v & V_OMNI_SHADOW) d.push_back("OMNI_SHADOW");
            if (v & V_FULLY_ROUGH) d.push_back("FULLY_ROUGH");
            if (int k = (v >> V_OMNI_SHIFT) & 7)
                d.push_back("OMNI_LIGHTS " + std::to_string(LIGHT_SLOTS[k]));
            if (int k = (v >> V_SPOT_SHIFT) & 7)
                d.push_back("SPOT_LIGHTS " + std::to_string(LIGHT_SLOTS[k]));
            build(c, "standard.glsl", standard_src, d, "standard");
        }
        return c.program ? &c : nullptr;
    }

    CachedProgram* custom_program(const std::string& file,
                                  const std::vector<std::string>& defines) {
        std::string key = file;
        for (const auto& d : defines) key += "|" + d;
        auto& c = custom[key];
        c.used_in = window_frames;
        if (c.program) return &c;
        if (c.failed) return nullptr;
        std::string err;
        std::string src = load_shader_source(file, &err);
        if (src.empty()) {
            log_error("shader %s: %s", file, err);
            c.failed = true;
            return nullptr;
        }
        return build(c, file, src, defines, file) ? &c : nullptr;
    }

    ShaderProgram* post_program(const std::string& pass) {
        return build(post[pass], "post.glsl", post_src, {pass}, "post " + pass);
    }

    // The program of a warm-up list's line, linked ahead of its first use.
    ShaderProgram* prepare(const std::string& recipe);

    // The passes of render_world, in order.
    void collect(Frame& f, Collector& col, const Environment* env_in);
    void gather_lights(Frame& f, const Collector& col);
    void gather_items(Frame& f, const Collector& col);
    int pick_lights(DrawItem& it) const;
    void plan_sun_shadow(Frame& f);
    void sort_items(Frame& f);
    void draw_bare(Frame& f);
    void shadow_pass(Frame& f);
    void choose_sky(Frame& f);
    void plan_target(Frame& f);
    void sky_pass(Frame& f);
    PostSet& begin_main(Frame& f);
    void opaque_pass(Frame& f);
    void draw_sky(Frame& f);
    bool make_dome();
    void blended_pass(Frame& f);
    void post_pass(Frame& f, PostSet& ps);
    ShaderProgram* composite_program(const Frame& f, bool glow, bool overlay_in);
    GLuint draw_overlay(const Frame& f, PostSet& ps);
    GLuint clear_texture();  // 1×1, nothing in it: the composite's overlay when there is none
    GLuint clear_tex = 0;
    void finish_display(Frame& f, PostSet& ps);

    // Pieces the passes share.
    void add_surface_item(Frame& f, DrawItem it, const MaterialRef& mat, bool billboard,
                          bool instanced);
    void draw_casters(const std::vector<const ShadowCaster*>& casters, const glm::mat4& view_proj);
    void set_sky_uniforms(const Frame& f, ShaderProgram* sky);
    void frame_uniforms(const Frame& f, ShaderProgram* p);
    void apply_material(Material* m, ShaderProgram* p, bool blended);
    void draw_list(const Frame& f, const std::vector<DrawItem*>& list, bool blended);
    GLuint glow_pass(const Frame& f, PostSet& ps, GLuint hdr_tex);
    bool glow_follows_on(const Frame& f, const PostSet& ps) const;
    // How far the camera may move or turn (the cosine) between frames for the glow to be
    // spread from the last picture.
    static constexpr float GLOW_FOLLOW_MOVE = 1.0f;
    static constexpr float GLOW_FOLLOW_TURN_COS = 0.9986f;  // 3 degrees
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
}
Renderer::~Renderer() {
    // A renderer can go while its context stays (a tree's own, in a test): what it made goes too.
    if (!gl_owns(impl_->gen)) return;
    Impl& I = *impl_;
    for (GLuint* vao : {&I.empty_vao, &I.dome_vao})
        if (*vao) glDeleteVertexArrays(1, vao);
    for (GLuint* buffer : {&I.dome_vbo, &I.dome_ibo})
        if (*buffer) glDeleteBuffers(1, buffer);
}

void Renderer::view_left(const SubViewport* view) {
    for (auto& [key, ps] : impl_->post_sets)
        if (ps->view == view) ps->view_gone = true;
}

Renderer* Renderer::of(const Node* any) {
    return any ? of(any->tree()) : nullptr;
}

Renderer* Renderer::of(const SceneTree* tree) {
    return HeldService<Renderer>::find(tree, SERVICE_NAME);
}

Renderer& Renderer::install(SceneTree& tree, std::shared_ptr<Renderer> renderer) {
    return HeldService<Renderer>::install(tree, SERVICE_NAME, std::move(renderer));
}

const Environment& Renderer::default_environment() {
    static Environment e;
    return e;
}

ShaderProgram* Renderer::shader_program(const std::string& file,
                                        const std::vector<std::string>& defines) {
    CachedProgram* c = impl_->custom_program(file, defines);
    return c ? c->program.get() : nullptr;
}

const std::vector<std::string>& Renderer::program_recipes() const {
    return impl_->recipes;
}

namespace {

// A recipe line comes from a file on disk: only a plain shader name and plain defines pass.
bool plain_shader_name(const std::string& s) {
    if (s.size() < 6 || s.compare(s.size() - 5, 5, ".glsl") != 0) return false;
    return std::all_of(s.begin(), s.end() - 5, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool plain_define(const std::string& s) {
    if (s.empty() || s.size() > 64 || s[0] == ' ') return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == ' ';
    });
}

}  // namespace

std::shared_ptr<ShaderProgram> Renderer::canvas_program(const std::string& file) {
    if (!gl_available() || !plain_shader_name(file)) return nullptr;
    impl_->check_context();
    auto it = impl_->linked.find(file + "\t" + CANVAS_KIND);
    if (it != impl_->linked.end()) return it->second.program;
    std::string err;
    const std::string src = load_shader_source(file, &err);
    if (src.empty()) {
        log_error("canvas material %s: %s", file, err);
        impl_->linked.emplace(file + "\t" + CANVAS_KIND, Impl::Linked{nullptr, impl_->window_frames});
        return nullptr;
    }
    impl_->listen();
    return impl_->link(file, src, {CANVAS_KIND}, file);
}

bool Renderer::prepare_program(const std::string& recipe) {
    return impl_->prepare(recipe) != nullptr;
}

std::vector<std::string> Renderer::draw_recipes() const {
    std::map<GLuint, const std::string*> keys;
    for (const auto& [key, l] : impl_->linked)
        if (l.program) keys[l.program->id()] = &key;
    std::vector<std::string> out;
    for (const auto& e : draw_state_log().entries()) {
        auto k = keys.find(e.program);
        if (k != keys.end()) out.push_back(*k->second + PRIMING_MARK + e.state);
    }
    return out;
}

bool Renderer::prime(const std::string& line) {
    const size_t mark = line.find(PRIMING_MARK);
    ShaderProgram* p = impl_->prepare(line.substr(0, mark));
    if (!p || mark == std::string::npos || !prime_draws) return p != nullptr;
    return prime_draw(p->id(), line.substr(mark + std::char_traits<char>::length(PRIMING_MARK)));
}

ShaderProgram* Renderer::Impl::prepare(const std::string& recipe) {
    if (!gl_available()) return nullptr;
    Impl& I = *this;
    I.check_context();
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t tab = recipe.find('\t', at);
        parts.push_back(recipe.substr(at, tab == std::string::npos ? tab : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    const std::string file = parts[0];
    parts.erase(parts.begin());
    if (!plain_shader_name(file) || !std::all_of(parts.begin(), parts.end(), plain_define))
        return nullptr;
    if (!I.load_sources()) return nullptr;
    if (parts.size() == 1 && parts[0] == CANVAS_KIND) return self->canvas_program(file).get();
    std::string src;
    if (file == "standard.glsl") src = I.standard_src;
    else if (file == "sky.glsl") src = I.sky_src;
    else if (file == "post.glsl") src = I.post_src;
    else src = load_shader_source(file);
    if (src.empty()) return nullptr;
    return I.link(file, src, parts, file).get();
}

bool Renderer::draw_frame(Node* root, int width, int height, const FrameOverlay& overlay) {
    if (!root || !gl_available() || width <= 0 || height <= 0) return false;
    impl_->check_context();
    if (!impl_->load_sources()) return false;
    stats_ = {};
    ++impl_->window_frames;
    draw_state_log().listening = impl_->window_frames <= impl_->listen_until;
    impl_->drop_idle_post_sets();
    impl_->drop_idle_programs();
    impl_->return_released_memory();
    // The views and cameras of a tree whose shape has not changed since the last frame are
    // the same: walking thousands of nodes for them every frame is not free.
    SceneTree* tree = root->tree();
    const uint64_t shape = tree ? tree->structure_version() : 0;
    if (!shape || root != impl_->views_root || shape != impl_->views_shape) {
        impl_->views.clear();
        collect_views(root, impl_->views);
        Camera3D::cameras_of(root, impl_->cameras);
        impl_->views_root = shape ? root : nullptr;
        impl_->views_shape = shape;
    }
    const auto v0 = std::chrono::steady_clock::now();
    for (SubViewport* vp : impl_->views)
        if (vp->should_draw()) draw_view(vp);
    if (time_passes) {
        // The views' own stages count under "views" alone.
        glFinish();
        for (double& ms : stats_.pass_ms) ms = 0.0;
        stats_.pass_ms[6] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - v0)
                .count();
    }
    Camera3D* cam = Camera3D::current_of(impl_->cameras);
    impl_->overlay = overlay ? &overlay : nullptr;
    impl_->overlay_laid = false;
    render_world(root, cam, 0, width, height, nullptr, false);
    impl_->overlay = nullptr;
    return impl_->overlay_laid;
}

size_t Renderer::post_buffer_sets() const {
    return impl_->post_sets.size();
}

size_t Renderer::live_programs() const {
    size_t n = 0;
    for (const auto& [key, l] : impl_->linked) n += l.program ? 1 : 0;
    return n;
}

void Renderer::draw_viewport(SubViewport* vp) {
    stats_ = {};
    draw_view(vp);
}

void Renderer::draw_views(Node* root) {
    if (!root || !gl_available()) return;
    impl_->check_context();
    // A frame of its own (a kept world picture under these views): its counts start afresh.
    stats_ = {};
    std::vector<SubViewport*> views;
    collect_views(root, views);
    for (SubViewport* vp : views)
        if (vp->should_draw()) draw_view(vp);
}

void Renderer::draw_view(SubViewport* vp) {
    if (!vp || !gl_available() || !impl_->load_sources()) return;
    glm::ivec2 s = vp->size();
    if (!vp->into_window) {
        RenderTargetFormat f;
        f.msaa = 0;  // the HDR buffer carries the MSAA and the depth; this one gets the result
        f.depth = false;
        vp->target().resize(s.x, s.y, f);
    }
    Camera3D* cam = Camera3D::find_current(vp);
    Node* world = vp->own_world() ? static_cast<Node*>(vp) : world_owner(vp);
    Environment env_copy;
    const Environment* env = vp->environment.get();
    if (vp->msaa > 0) {
        env_copy = env ? *env : default_environment();
        env_copy.msaa = vp->msaa;
        env = &env_copy;
    }
    impl_->drawing_view = true;
    impl_->current_view = vp;
    impl_->view_plain = vp->plain_post;
    render_world(world, cam, vp->into_window ? 0u : vp->target().resolved_framebuffer(), s.x, s.y,
                 env, vp->transparent_bg && !vp->into_window);
    impl_->drawing_view = false;
    impl_->current_view = nullptr;
    impl_->view_plain = false;
    vp->mark_drawn();
    ++stats_.viewports_drawn;
}

// --- collect: the world's nodes, its environment and the camera --------------------------------

void Renderer::Impl::collect(Frame& f, Collector& col, const Environment* env_in) {
    col.walk(f.world, Transform3D{}, false);
    // Environment: camera's, then the world's, then the caller's, then the default.
    const Environment* env = &default_environment();
    if (env_in) env = env_in;
    if (col.env && col.env->environment) env = col.env->environment.get();
    if (f.cam && f.cam->environment) env = f.cam->environment.get();
    f.env = *env;
    if (env_in && env_in->msaa > f.env.msaa) f.env.msaa = env_in->msaa;
    if (drawing_view && view_plain) {
        f.env.render_scale = 1.0f;
        f.env.glow_enabled = false;
        f.env.fxaa = false;
    }
    f.display_out = f.env.msaa < 2;
    f.post = f.env.glow_enabled || f.env.fxaa;

    float aspect = float(f.w) / float(std::max(f.h, 1));
    if (Camera3D* cam = f.cam) {
        cam->set_viewport_size({f.w, f.h});
        f.proj = cam->projection_matrix(aspect);
        f.view = cam->view_matrix();
        f.cam_pos = cam->global_transform().origin;
    } else {
        f.proj = glm::perspective(glm::radians(70.0f), aspect, 0.05f, 1000.0f);
        f.view = glm::mat4(1.0f);
        f.cam_pos = glm::vec3(0.0f);
    }
    f.view_proj = f.proj * f.view;
    f.frustum = Frustum::from_matrix(f.view_proj);
    f.cull_mask = f.cam ? f.cam->cull_mask : VisualInstance3D::ALL_LAYERS;
    if (const UniformValue* o = shader_globals::get("curve_origin"))
        if (auto* p = std::get_if<glm::vec3>(o)) f.curve_origin = *p;
    f.cam_near = f.cam ? f.cam->near : 0.05f;
}

// --- lights: the sun, the local lights in view and who gets a shadow map -----------------------

void Renderer::Impl::gather_lights(Frame& f, const Collector& col) {
    lights.clear();
    // A faded light drops its shadow first, at its own shadow distance.
    auto shadow_in_reach = [&](const Light3D* l, const glm::vec3& pos) {
        return !l->distance_fade_enabled || glm::length(pos - f.cam_pos) <= l->distance_fade_shadow;
    };
    glm::mat3 sun_basis(1.0f);
    for (auto& [l, g] : col.lights) {
        float fade = l->fade_at(f.cam_pos);
        if (fade <= 0) continue;
        if (auto* d = dynamic_cast<DirectionalLight3D*>(l)) {
            if (!f.sun) {
                f.sun = d;
                sun_basis = g.basis;
            }
            continue;
        }
        LocalLight L{};
        L.pos = g.origin;
        L.color = lin(l->color) * l->energy * fade;
        L.cull_mask = l->cull_mask;
        L.cos_cone = -2.0f;
        if (auto* o = dynamic_cast<OmniLight3D*>(l)) {
            L.range = o->range;
            L.attenuation = o->attenuation;
            L.wants_shadow = l->shadow_enabled && shadow_in_reach(l, g.origin);
        } else if (auto* s = dynamic_cast<SpotLight3D*>(l)) {
            L.range = s->range;
            L.attenuation = s->attenuation;
            L.dir = glm::normalize(-g.basis[2]);
            L.cos_cone = std::cos(glm::radians(std::clamp(s->spot_angle, 0.1f, 89.9f)));
            L.spot_att = s->spot_angle_attenuation;
            L.wants_shadow = l->shadow_enabled && shadow_in_reach(l, g.origin);
        } else {
            continue;
        }
        if (!f.frustum.intersects_sphere(L.pos, L.range)) continue;
        // A dark light (a lamp switched off) adds nothing but a pass of the light loop for
        // every pixel it reaches, and its shadow could not be seen.
        if (std::max({L.color.r, L.color.g, L.color.b}) <= 0.0f) continue;
        lights.push_back(L);
    }
    // Shadowed lights nearest to the camera get the maps: two spots and one omni.
    std::vector<int> want;
    for (int li = 0; li < int(lights.size()); ++li)
        if (lights[li].wants_shadow) want.push_back(li);
    std::sort(want.begin(), want.end(), [&](int a, int b) {
        return glm::length(lights[a].pos - f.cam_pos) < glm::length(lights[b].pos - f.cam_pos);
    });
    for (int li : want) {
        LocalLight& L = lights[li];
        if (L.cos_cone < -1.5f) {  // omni: one per frame, six faces
            if (f.omni_shadow) continue;
            glm::mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f,
                                              std::max(0.05f, L.range * 0.01f), L.range);
            const glm::vec3 dir[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                      {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
            const glm::vec3 up[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1},
                                     {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
            for (int k = 0; k < 6; ++k)
                f.omni_faces[k] = proj * glm::lookAt(L.pos, L.pos + dir[k], up[k]);
            f.omni_shadow = true;
            L.shadow_slot = 2;
            continue;
        }
        if (f.spot_shadow_count >= MAX_SPOT_SHADOWS) continue;
        float half = std::acos(std::clamp(L.cos_cone, -1.0f, 1.0f));
        glm::mat4 proj = glm::perspective(std::min(2.0f * half + 0.05f, 3.0f), 1.0f,
                                          std::max(0.05f, L.range * 0.01f), L.range);
        glm::vec3 up = std::abs(L.dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        L.shadow_slot = f.spot_shadow_count;
        f.spot_pos[f.spot_shadow_count] = L.pos;
        f.spot_matrix[f.spot_shadow_count++] = proj * glm::lookAt(L.pos, L.pos + L.dir, up);
    }
    f.sun_dir = f.sun ? glm::normalize(-sun_basis[2]) : f.env.sun_direction;
    f.sun_color = f.sun ? lin(f.sun->color) * f.sun->energy : glm::vec3(0.0f);
}

// --- items: one per surface of every visual node that is seen or may throw a shadow ------------

void Renderer::Impl::add_surface_item(Frame& f, DrawItem it, const MaterialRef& mat,
                                      bool billboard, bool instanced) {
    Material* m = mat ? mat.get() : fallback.get();
    it.material = m;
    it.priority = m->render_priority;
    const int local_shadow = it.shadow_only ? 0 : pick_lights(it);
    const bool sun_shadow = f.sun && f.sun->shadow_enabled;
    if (auto* sm = dynamic_cast<StandardMaterial*>(m)) {
        uint32_t v = 0;
        if (instanced) v |= V_INSTANCED;
        if (billboard || sm->billboard) v |= V_BILLBOARD;
        if (sm->unshaded) v |= V_UNSHADED;
        if (sm->albedo_texture && sm->albedo_texture->valid()) {
            v |= V_ALBEDO_TEX;
            if (sm->triplanar) v |= V_TRIPLANAR;
        }
        if (sm->emission_texture && sm->emission_texture->valid()) v |= V_EMISSION_TEX;
        if (sm->transparency == Transparency::ALPHA_SCISSOR) v |= V_ALPHA_SCISSOR;
        if (sm->curved) v |= V_CURVED;
        if (f.display_out) v |= V_DISPLAY;
        if (!sm->unshaded) {
            if (sun_shadow && sm->shadow_receive) v |= V_SUN_SHADOW;
            if (local_shadow & 1) v |= V_SPOT_SHADOW;
            if (local_shadow & 2) v |= V_OMNI_SHADOW;
            if (sm->roughness >= 0.999f) v |= V_FULLY_ROUGH;
            v |= uint32_t(slot_index(it.omni_count)) << V_OMNI_SHIFT;
            v |= uint32_t(slot_index(it.light_count - it.omni_count)) << V_SPOT_SHIFT;
        }
        it.variant = v;
        CachedProgram* cp = standard_program(v);
        if (!cp) return;
        it.program = cp->program.get();
        it.cached = cp;
        it.transparent = sm->is_transparent() || it.fade < 0.999f;
        // Unshaded colour is drawn as it is: only one at the threshold can glow.
        const float lit_max = std::max({sm->albedo.r, sm->albedo.g, sm->albedo.b});
        const float emit_max =
            std::max({sm->emission.r, sm->emission.g, sm->emission.b}) * sm->emission_energy;
        if (!it.shadow_only && ((sm->unshaded && lit_max >= f.env.glow_hdr_threshold) ||
                                v & V_EMISSION_TEX || emit_max > 0.0f))
            f.glow_seen = true;
    } else if (auto* shm = dynamic_cast<ShaderMaterial*>(m)) {
        const int omni_k = slot_index(it.omni_count);
        const int spot_k = slot_index(it.light_count - it.omni_count);
        const uint32_t bits = (instanced ? 1u : 0u) | (f.display_out ? 2u : 0u) |
                              (sun_shadow ? 4u : 0u) | uint32_t(local_shadow & 3) << 3 |
                              uint32_t(omni_k) << 5 | uint32_t(spot_k) << 9;
        // The program a material drew with last, kept while nothing it was chosen by changed:
        // the defines and their key are strings, made afresh for every surface every frame.
        if (shader_picks.size() > 4096) shader_picks.clear();  // materials long freed
        ShaderPick& pick = shader_picks[shm];
        if (!pick.cp || pick.bits != bits || pick.shader != shm->shader ||
            pick.defines != shm->defines) {
            std::vector<std::string> defs = shm->defines;
            if (instanced) defs.push_back("INSTANCED");
            if (f.display_out) defs.push_back("DISPLAY_OUT");
            if (sun_shadow) defs.push_back("SUN_SHADOW");
            if (local_shadow & 1) defs.push_back("SPOT_SHADOWS");
            if (local_shadow & 2) defs.push_back("OMNI_SHADOW");
            if (omni_k) defs.push_back("OMNI_LIGHTS " + std::to_string(LIGHT_SLOTS[omni_k]));
            if (spot_k) defs.push_back("SPOT_LIGHTS " + std::to_string(LIGHT_SLOTS[spot_k]));
            pick = {shm->shader, shm->defines, bits, custom_program(shm->shader, defs)};
        }
        it.cached = pick.cp;
        if (!it.cached) return;
        it.cached->used_in = window_frames;
        it.program = it.cached->program.get();
        it.transparent = shm->is_transparent() || it.fade < 0.999f;
        it.cast_shadow = it.cast_shadow && shm->casts_shadow;
        if (!it.shadow_only && shm->may_glow) f.glow_seen = true;
    } else {
        return;
    }
    glm::vec3 c = it.bounds.center();
    it.depth = glm::dot(c - f.cam_pos, -glm::vec3(f.view[0][2], f.view[1][2], f.view[2][2]));
    items.push_back(it);
}

void Renderer::Impl::gather_items(Frame& f, const Collector& col) {
    RenderStats& stats = self->stats_;
    items.clear();
    const bool sun_shadow = f.sun && f.sun->shadow_enabled;
    // The sight-line test holds for an eye point: not for parallel projections.
    const bool horizon = f.env.curved_ground.enabled && f.proj[2][3] != 0.0f;
    for (auto& [v, g] : col.visuals) {
        if (!(v->layers() & f.cull_mask)) continue;
        const Aabb flat = g.xform(v->aabb());
        Aabb wb = sunk_bounds(v, flat, f.curve_origin);
        bool in_view = f.frustum.intersects(wb) &&
                       !(horizon && beyond_horizon(f.env.curved_ground, f.cam_pos, wb));
        DrawItem base;
        base.model = g.to_mat4();
        base.normal = glm::transpose(glm::inverse(g.basis));
        base.bounds = wb;
        base.shadow_bounds = flat;  // the casters' own bend is applied to it once, later
        base.layers = v->layers();
        if (auto* mi = dynamic_cast<MeshInstance3D*>(v)) {
            Mesh* mesh = mi->mesh().get();
            if (!mesh) continue;
            base.cast_shadow = mi->cast_shadow != MeshInstance3D::ShadowCasting::OFF;
            base.shadow_only = mi->cast_shadow == MeshInstance3D::ShadowCasting::SHADOWS_ONLY;
            // An item outside the view may still throw a shadow into it.
            if (!in_view && !(base.cast_shadow && sun_shadow)) {
                ++stats.objects_culled;
                continue;
            }
            base.fade = 1.0f - std::clamp(mi->transparency, 0.0f, 1.0f);
            if (base.fade <= 0.0f) continue;
            base.instance_uniforms = &mi->instance_uniforms();
            // Coarser meshes further away; the threshold brings the switch nearer.
            Mesh* draw = mesh;
            if (!mi->lods.empty() && self->mesh_lod_threshold > 0) {
                float d = glm::length(wb.center() - f.cam_pos) * self->mesh_lod_threshold;
                for (const auto& l : mi->lods)
                    if (l.mesh && d >= l.distance) draw = l.mesh.get();
            }
            base.shadow_bounds = g.xform(draw->aabb());
            for (size_t s = 0; s < draw->surface_count(); ++s) {
                DrawItem it = base;
                const Mesh::GpuSurface* gs = draw == mesh ? mi->morphed_surface(s) : nullptr;
                if (!gs) gs = &draw->gpu(s);
                it.vao = gs->vao;
                it.count = gs->count;
                if (!in_view) it.shadow_only = true;
                MaterialRef mat = draw == mesh            ? mi->active_material(s)
                                  : mi->material_override ? mi->material_override
                                                          : draw->surface_material(s);
                add_surface_item(f, it, mat, false, false);
            }
        } else if (auto* mm = dynamic_cast<MultiMeshInstance3D*>(v)) {
            MultiMesh* m = mm->multimesh.get();
            if (!m || !m->mesh || m->drawn_count() == 0) continue;
            base.cast_shadow = mm->cast_shadow;
            if (!in_view && !(base.cast_shadow && sun_shadow)) {
                ++stats.objects_culled;
                continue;
            }
            base.instances = &m->gpu();
            base.instance_count = GLsizei(m->drawn_count());
            for (size_t s = 0; s < m->mesh->surface_count(); ++s) {
                DrawItem it = base;
                const auto& gs = m->mesh->gpu(s);
                it.vao = gs.vao;
                it.count = gs.count;
                if (!in_view) it.shadow_only = true;
                MaterialRef mat =
                    mm->material_override ? mm->material_override : m->mesh->surface_material(s);
                add_surface_item(f, it, mat, false, true);
            }
        } else if (auto* p = dynamic_cast<Particles3D*>(v)) {
            if (!in_view) {
                ++stats.objects_culled;
                continue;
            }
            InstanceBuffer& ib = p->gpu();
            if (ib.count() == 0) continue;
            MeshRef mesh = p->draw_mode == Particles3D::DrawMode::MESH && p->draw_mesh
                               ? p->draw_mesh
                               : p->quad_mesh();
            base.model = glm::mat4(1.0f);  // instance data is already in world space
            base.normal = glm::mat3(1.0f);
            base.instances = &ib;
            base.instance_count = GLsizei(ib.count());
            base.cast_shadow = p->cast_shadow;
            bool bb = p->draw_mode == Particles3D::DrawMode::BILLBOARD;
            for (size_t s = 0; s < mesh->surface_count(); ++s) {
                DrawItem it = base;
                const auto& gs = mesh->gpu(s);
                it.vao = gs.vao;
                it.count = gs.count;
                add_surface_item(f, it, p->material ? p->material : p->default_material(), bb,
                                 true);
            }
        } else if (auto* lb = dynamic_cast<Label3D*>(v)) {
            if (!in_view) {
                ++stats.objects_culled;
                continue;
            }
            const float depth = -(f.view * glm::vec4(g.origin, 1.0f)).z;
            const float fade = lb->near_alpha(depth);
            if (fade <= 0.0f) continue;
            MaterialRef mat = lb->draw_material();
            if (!mat) continue;
            if (fade < 1.0f) std::static_pointer_cast<StandardMaterial>(mat)->albedo.a *= fade;
            glm::vec2 q = lb->quad_size();
            q *= lb->floor_scale(depth, f.proj[1][1]);
            Transform3D t = g;
            t.basis =
                t.basis * glm::mat3(glm::vec3(q.x, 0, 0), glm::vec3(0, q.y, 0), glm::vec3(0, 0, 1));
            base.model = t.to_mat4();
            base.normal = glm::transpose(glm::inverse(t.basis));
            const auto& gs = Label3D::unit_quad()->gpu(0);
            base.vao = gs.vao;
            base.count = gs.count;
            base.cast_shadow = false;
            add_surface_item(f, base, mat, lb->billboard, false);
        }
    }
}

// The nearest local lights that reach the item, omni lights first (the one with the omni map
// at their head), then spots. Returns 1 when one of its spots has a map, plus 2 when it has
// the omni light with the map.
int Renderer::Impl::pick_lights(DrawItem& it) const {
    LightPick pick;
    for (int li = 0; li < int(lights.size()); ++li) {
        const LocalLight& L = lights[li];
        if (!(L.cull_mask & it.layers)) continue;
        float d = aabb_distance(it.bounds, L.pos);
        // Lights inside a large item's box tie at 0: the one nearer its middle goes first.
        if (d < L.range) pick.offer(d + 1e-3f * glm::distance(it.bounds.center(), L.pos), li);
    }
    pick.sort();
    pick.n = std::min(pick.n, std::max(self->max_item_lights, 0));
    it.light_count = pick.n;
    it.omni_count = 0;
    int shadowed = 0;
    for (int k = 0; k < pick.n; ++k) {
        const int li = pick.best[k].second;
        if (lights[li].cos_cone >= -1.5f) {
            if (lights[li].shadow_slot >= 0) shadowed |= 1;
            continue;
        }
        it.lights[it.omni_count++] = li;
        if (lights[li].shadow_slot >= 0) {
            shadowed |= 2;
            std::swap(it.lights[0], it.lights[it.omni_count - 1]);
        }
    }
    int spot = it.omni_count;
    for (int k = 0; k < pick.n; ++k)
        if (lights[pick.best[k].second].cos_cone >= -1.5f) it.lights[spot++] = pick.best[k].second;
    return shadowed;
}

// --- shadows: where the sun's maps go, then every map drawn -------------------------------------

// A view may read the window frame's sun maps when they are still in the map, were drawn
// for the same sun by the last window frame, and its camera stands inside one of their
// slices: what it sees close by is then in the maps (what lies outside them reads as lit).
bool Renderer::Impl::borrow_window_sun(Frame& f) {
    const WindowSun& ws = window_sun;
    if (!drawing_view || !ws.count || ws.sun != f.sun) return false;
    if (ws.frame != world_frames || ws.size != std::clamp(self->shadow_map_size, 256, 4096) ||
        glm::length(f.sun_dir - shadow_dir) > 0.01f)
        return false;
    if (shadow.width() != ws.size * ws.count || !shadow.depth_id()) return false;
    // Where it stands and what it looks at 10 m ahead (a view turned away from the window's
    // camera would see ground its maps never covered).
    const glm::vec3 ahead = f.cam_pos - 10.0f * glm::normalize(glm::vec3(glm::inverse(f.view)[2]));
    auto covered = [&](const glm::vec3& p) {
        for (int s = 0; s < ws.count; ++s)
            if (glm::length(p - ws.splits[s].centre) < ws.splits[s].radius) return true;
        return false;
    };
    if (!covered(f.cam_pos) || !covered(ahead)) return false;
    for (int s = 0; s < ws.count; ++s) f.splits[s] = ws.splits[s];
    f.split_count = ws.count;
    f.shadow_max = ws.max;
    f.shadow_fade_start = ws.fade_start;
    f.shadow_bias = ws.bias;
    f.sun_borrowed = true;
    return true;
}

void Renderer::Impl::plan_sun_shadow(Frame& f) {
    if (!f.sun || !f.sun->shadow_enabled) return;
    if (borrow_window_sun(f)) return;
    const DirectionalLight3D& sun = *f.sun;
    f.shadow_max = std::max(sun.shadow_max_distance, f.cam_near + 1.0f);
    f.shadow_fade_start = f.shadow_max * std::clamp(sun.shadow_fade_start, 0.0f, 1.0f);
    f.shadow_bias = sun.shadow_bias;
    int ns = std::clamp(sun.shadow_splits, 1, 2);
    float ranges[3] = {f.cam_near, f.shadow_max, f.shadow_max};
    if (ns == 2) ranges[1] = f.shadow_max * std::clamp(sun.shadow_split_ratio, 0.05f, 0.95f);
    glm::mat4 inv_view = glm::inverse(f.view);
    const bool persp = f.cam && f.cam->projection == Camera3D::Projection::PERSPECTIVE;
    const float tan_y = persp ? 1.0f / f.proj[1][1] : 0.0f;
    const float tan_x = persp ? 1.0f / f.proj[0][0] : 0.0f;
    const int size = std::clamp(self->shadow_map_size, 256, 4096);
    // The maps face the sun as it was until it has turned by a step: a sun crossing the sky
    // would change every map every frame. The step moves the tip of a 10 m pole's shadow by
    // 2 cm at most (the tip moves by height × angle / sin² of the sun's elevation), so a low
    // sun steps every frame and no shadow is seen to jump.
    const float elevation = std::max(-f.sun_dir.y, 0.0f);
    const float step = std::min(SUN_STEP * elevation * elevation, 0.001f);
    if (glm::length(f.sun_dir - shadow_dir) > step) shadow_dir = f.sun_dir;  // chord ≈ angle
    const glm::vec3 dir = shadow_dir;
    Transform3D lt = Transform3D::looking_at(
        glm::vec3(0), dir, std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    const glm::mat3 lb = lt.basis;
    for (int s = 0; s < ns; ++s) {
        float n0 = ranges[s], f0 = ranges[s + 1];
        // Bounding sphere of the view slice.
        glm::vec3 pts[8];
        int k = 0;
        for (float z : {n0, f0})
            for (int sx = -1; sx <= 1; sx += 2)
                for (int sy = -1; sy <= 1; sy += 2) {
                    glm::vec3 vp(sx * tan_x * z, sy * tan_y * z, -z);
                    if (tan_x == 0.0f) vp = glm::vec3(sx * 10.0f, sy * 10.0f, -z);
                    pts[k++] = glm::vec3(inv_view * glm::vec4(vp, 1.0f));
                }
        glm::vec3 c(0.0f);
        for (auto& p : pts) c += p * 0.125f;
        float r = 0;
        for (auto& p : pts) r = std::max(r, glm::length(p - c));
        r = std::ceil(r);
        // The map reaches `pad` past the slice and stays where it is while the slice moves
        // less than that: a moving view keeps its matrix, so the casters that stand still can
        // stay drawn (sun_layers). When it moves on, it snaps to texels so the shadow does not
        // crawl.
        const float pad = std::ceil(r * SPLIT_PAD);
        const float rm = r + pad;
        const float texel = 2.0f * rm / size;
        glm::vec3 lc = glm::transpose(lb) * c;
        SplitHold& hold = split_hold[s];
        const glm::vec3 moved = glm::abs(lc - hold.centre);
        if (hold.dir != dir || hold.radius != rm || hold.size != size ||
            std::max({moved.x, moved.y, moved.z}) > pad) {
            hold.centre = glm::floor(lc / texel) * texel;
            hold.dir = dir;
            hold.radius = rm;
            hold.size = size;
        }
        lc = hold.centre;
        r = rm;
        c = lb * lc;
        float back = 200.0f;
        Transform3D eye{lb, c - dir * (r + back)};
        glm::mat4 lview = eye.inverse().to_mat4();
        glm::mat4 lproj = glm::ortho(-r, r, -r, r, 0.0f, 2.0f * r + back);
        f.splits[s].view_proj = lproj * lview;
        f.splits[s].far = f0;
        f.splits[s].centre = c;
        f.splits[s].radius = r;
        f.splits[s].offset =
            std::max(f.shadow_bias, std::max(sun.shadow_normal_texels, 0.0f) * texel);
        ++f.split_count;
    }
}

// Opaque by priority, near-to-far band, program, material, mesh; transparent back to front.
void Renderer::Impl::sort_items(Frame& f) {
    const bool any_shadow = f.split_count || f.spot_shadow_count || f.omni_shadow;
    for (auto& it : items) {
        if (it.cast_shadow && any_shadow) f.casters.push_back(&it);
        if (it.shadow_only) continue;
        if (!f.frustum.intersects(it.bounds)) continue;
        (it.transparent ? f.transparent : f.opaque).push_back(&it);
        ++self->stats_.objects_drawn;
    }
    // Near to far in coarse depth bands, so the depth test rejects hidden pixels before they
    // are shaded (shading is most of a software rasteriser's frame); within a band, by
    // program and material to save state changes.
    auto band = [](float d) { return d <= 1.0f ? 0 : int(std::log2(d) * 2.0f); };
    std::sort(f.opaque.begin(), f.opaque.end(), [&](const DrawItem* a, const DrawItem* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        int ba = band(a->depth), bb = band(b->depth);
        if (ba != bb) return ba < bb;
        if (a->program != b->program) return a->program < b->program;
        if (a->material != b->material) return a->material < b->material;
        if (a->vao != b->vao) return a->vao < b->vao;
        return a->depth < b->depth;
    });
    std::stable_sort(f.transparent.begin(), f.transparent.end(),
                     [](const DrawItem* a, const DrawItem* b) {
                         if (a->priority != b->priority) return a->priority < b->priority;
                         return a->depth > b->depth;
                     });
}

// The benches' baseline: the same lists in one colour, straight into the output.
void Renderer::Impl::draw_bare(Frame& f) {
    RenderStats& stats = self->stats_;
    begin_bare(f.fbo, f.w, f.h);
    std::vector<const DrawItem*> items;
    for (auto* list : {&f.opaque, &f.transparent})
        for (DrawItem* it : *list) items.push_back(it);
    if (keeping_bare) {
        KeptBare& k = kept_bare.emplace_back();
        k.fbo = f.fbo;
        k.w = f.w;
        k.h = f.h;
        for (const DrawItem* it : items) k.items.push_back(*it);
        k.view_proj = f.view_proj;
    }
    draw_bare_items(items, f.view_proj);
    (void)stats;
    // One flat full-screen triangle for each full-screen pass the real frame draws at the
    // output's or the main pass's size: the sky, and the composite or the copy to the output.
    int full_screen = f.sky_program ? 1 : 0;
    if (!f.display_out || !f.direct) ++full_screen;
    if (ShaderProgram* flat = full_screen ? post_program("FLAT") : nullptr) {
        glDisable(GL_DEPTH_TEST);
        flat->use();
        glBindVertexArray(empty_vao);
        for (int k = 0; k < full_screen; ++k) glDrawArrays(GL_TRIANGLES, 0, 3);
        stats.draw_calls += full_screen;
        glEnable(GL_DEPTH_TEST);
    }
    glBindVertexArray(0);
}

void Renderer::Impl::begin_bare(GLuint fbo, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void Renderer::Impl::draw_bare_items(const std::vector<const DrawItem*>& items,
                                     const glm::mat4& view_proj) {
    RenderStats& stats = self->stats_;
    for (const DrawItem* it : items) {
        CachedProgram* cp =
            standard_program(V_DEPTH_ONLY | (it->instances ? uint32_t(V_INSTANCED) : 0u));
        if (!cp) continue;
        ShaderProgram* p = cp->program.get();
        p->use();
        p->set("u_view_proj", view_proj);
        p->set("u_model", it->model);
        p->set("u_normal_matrix", it->normal);
        stats.triangles += submit(*it);
        ++stats.draw_calls;
        draw_queued();
    }
}

// The same items as the kept frame, each view's into its target and the window's straight
// into the output, and nothing else.
void Renderer::Impl::draw_kept_bare(int w, int h) {
    self->stats_ = {};
    std::vector<const DrawItem*> items;
    for (const KeptBare& k : kept_bare) {
        const bool window = &k == &kept_bare.back();
        begin_bare(window ? 0 : k.fbo, window ? w : k.w, window ? h : k.h);
        items.clear();
        for (const DrawItem& it : k.items) items.push_back(&it);
        draw_bare_items(items, k.view_proj);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::keep_bare(Node* world, int w, int h) {
    impl_->kept_bare.clear();
    impl_->keeping_bare = true;
    const bool was = bare_frame;
    bare_frame = true;
    draw_frame(world, w, h);
    bare_frame = was;
    impl_->keeping_bare = false;
}

void Renderer::draw_kept_bare(int w, int h) {
    if (!gl_available() || w <= 0 || h <= 0) return;
    impl_->draw_kept_bare(w, h);
}

// The bounds a curved caster's vertices land in: beyond its flat radius from the curve origin
// each drops by (d - radius)^2 * k, so its bottom goes down by the drop at its farthest
// corner and its top by the drop at its nearest point. `reach` gets how far past the radius
// its farthest corner lies (0: the bend leaves it alone).
static Aabb bent_bounds(Aabb b, const glm::vec3& origin, float radius, float k, float& reach) {
    const auto [near_d, far_d] = xz_reach(b, origin);
    reach = std::max(far_d - radius, 0.0f);
    return lowered(b, bend_drop(k, radius, near_d), bend_drop(k, radius, far_d));
}

// Every caster of the frame as the depth programs draw it, worked out once for all the maps.
void Renderer::Impl::prepare_casters(const Frame& f) {
    shadow_casters.clear();
    const glm::vec3& origin = f.curve_origin;
    for (DrawItem* it : f.casters) {
        if (it->variant & V_BILLBOARD) continue;  // camera-facing quads cast no shadow
        ShadowCaster c;
        c.item = it;
        c.variant = V_DEPTH_ONLY | (it->instances ? uint32_t(V_INSTANCED) : 0u);
        c.box = it->shadow_bounds;
        if (auto* sm = dynamic_cast<const StandardMaterial*>(it->material)) {
            if (sm->transparency == Transparency::ALPHA_SCISSOR && sm->albedo_texture &&
                sm->albedo_texture->valid())
                c.variant |= V_ALPHA_SCISSOR | V_ALBEDO_TEX;
            if (sm->curved) {
                c.variant |= V_CURVED;
                if (sm->curve_k > 0.0f) {
                    float reach = 0.0f;
                    c.box = bent_bounds(c.box, origin, sm->curve_flat_radius, sm->curve_k, reach);
                    c.bend_slope = 2.0f * sm->curve_k * reach;
                    c.bend_k = sm->curve_k;
                }
            }
            if (c.variant & (V_ALPHA_SCISSOR | V_CURVED)) c.sm = sm;
        }
        c.cp = standard_program(c.variant);
        if (!c.cp) continue;
        c.extent = std::max({c.box.size.x, c.box.size.y, c.box.size.z});
        shadow_casters.push_back(c);
    }
}

// The casters inside a light's frustum into `out`, leaving out those far smaller than a texel
// of its map where they are: their shadow would be a smudge of a pixel or two. A texel is
// `texel` metres plus `texel_per_m` per metre from `eye` (a spot's or an omni's map).
void Renderer::Impl::pick_casters(const glm::mat4& view_proj, float texel, float texel_per_m,
                                  const glm::vec3& eye, std::vector<const ShadowCaster*>& out) {
    out.clear();
    const Frustum lf = Frustum::from_matrix(view_proj);
    for (const ShadowCaster& c : shadow_casters) {
        if (!lf.intersects(c.box)) continue;
        float t = texel;
        if (texel_per_m > 0.0f) t += texel_per_m * aabb_distance(c.box, eye);
        if (c.extent < SMALL_CASTER_TEXELS * t) continue;
        out.push_back(&c);
    }
}

// FNV-1a over the 64-bit words of what a depth map depends on, with a fold so the high bits
// of one word reach the low bits the next one is mixed into.
struct KeyHash {
    uint64_t h = 1469598103934665603ull;
    void word(uint64_t w) {
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    template <typename T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        uint64_t w[(sizeof(T) + 7) / 8] = {};
        std::memcpy(w, &v, sizeof v);
        for (uint64_t x : w) word(x);
    }
};

// What one depth map shows: its matrix and size and each caster in it (a caster's own hash
// is the same in every map). The curve origin is left out: a map is kept while the bend of
// its casters moved less than a tolerance since it was drawn (`bend_slope` and `bend_k`
// bound that move).
Renderer::Impl::MapKey Renderer::Impl::caster_key(const std::vector<const ShadowCaster*>& list,
                                                  const glm::mat4& view_proj, int size,
                                                  std::vector<uint64_t>* ids) const {
    KeyHash k;
    k.add(view_proj);
    k.add(size);
    k.add(mesh_uploads());
    MapKey key;
    if (ids) ids->clear();
    for (const ShadowCaster* c : list) {
        const DrawItem* it = c->item;
        KeyHash one;
        one.add(it->vao);
        one.add(it->count);
        one.add(it->model);
        one.add(c->variant);
        one.add(it->instances);
        one.add(it->instance_count);
        if (it->instances) one.add(it->instances->uploads());
        if (const StandardMaterial* sm = c->sm) {
            if (c->variant & V_ALPHA_SCISSOR) {
                one.add(sm->albedo_texture.get());
                one.add(sm->albedo.a);
                one.add(sm->alpha_scissor);
                one.add(sm->uv_scale);
                one.add(sm->uv_offset);
            }
            if (c->variant & V_CURVED) {
                one.add(sm->curve_flat_radius);
                one.add(sm->curve_k);
            }
        }
        k.word(one.h);
        if (ids) ids->push_back(one.h);
        key.bend_slope = std::max(key.bend_slope, c->bend_slope);
        key.bend_k = std::max(key.bend_k, c->bend_k);
    }
    key.hash = k.h ? k.h : 1;  // 0 means never drawn
    return key;
}

// Whether casters bent about `then` have moved by at most `tolerance` metres now that the
// bend is about `now` (their bend's slope and curvature the most of theirs).
static bool bend_within(const glm::vec3& then, const glm::vec3& now, float slope, float k,
                        float tolerance) {
    const float moved = glm::length(now - then);
    return moved * slope + k * moved * moved <= tolerance;
}

// True when a map drawn under `key` with the curve origin at `drawn_origin` still shows what
// `now` would draw: the same casters in the same places, their bend moved by less than
// `tolerance` metres since.
bool Renderer::Impl::map_kept(uint64_t key, const glm::vec3& drawn_origin, const MapKey& now,
                              const glm::vec3& origin, float tolerance) {
    return key && now.hash == key &&
           bend_within(drawn_origin, origin, now.bend_slope, now.bend_k, tolerance);
}

// Depth of the picked casters seen from a light into the bound depth map.
void Renderer::Impl::draw_casters(const std::vector<const ShadowCaster*>& casters,
                                  const glm::mat4& view_proj) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    const ShaderProgram* last = nullptr;
    GLint model_loc = -1, normal_loc = -1;
    for (const ShadowCaster* c : casters) {
        CachedProgram* cp = c->cp;
        const ShaderProgram* p = cp->program.get();
        if (p != last) {
            p->use();
            p->set("u_view_proj", view_proj);
            model_loc = p->location("u_model");
            normal_loc = p->location("u_normal_matrix");
            last = p;
        }
        const DrawItem* it = c->item;
        glUniformMatrix4fv(model_loc, 1, GL_FALSE, &it->model[0][0]);
        if (normal_loc >= 0) glUniformMatrix3fv(normal_loc, 1, GL_FALSE, &it->normal[0][0]);
        if (const StandardMaterial* sm = c->sm) {
            if (c->variant & V_CURVED) {
                if (cp->globals_stamp != shader_globals::version()) {
                    for (const auto& [n, gv] : shader_globals::all()) apply_uniform(*p, n, gv);
                    cp->globals_stamp = shader_globals::version();
                }
                p->set("u_curve_flat", sm->curve_flat_radius);
                p->set("u_curve_k", sm->curve_k);
            }
            if (c->variant & V_ALPHA_SCISSOR) {
                p->set("u_albedo", sm->albedo);
                p->set("u_vertex_color", 0.0f);
                p->set("u_alpha_scissor", sm->alpha_scissor);
                p->set("u_uv_scale", sm->uv_scale);
                p->set("u_uv_offset", sm->uv_offset);
                sm->albedo_texture->bind(0);
                p->set("u_albedo_tex", 0);
            }
        }
        submit(*it);
        ++self->stats_.shadow_draws;
        draw_queued();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The tiles of a square `size` texels wide that the casters' boxes reach under `view_proj`
// (a texel of margin: a triangle's edge may light the texel it only grazes).
using MapTiles = std::array<bool, Renderer::Impl::MAP_TILES * Renderer::Impl::MAP_TILES>;
static void mark_tiles(const std::vector<const Renderer::Impl::ShadowCaster*>& casters,
                       const glm::mat4& view_proj, int size, MapTiles& over) {
    constexpr int T = Renderer::Impl::MAP_TILES;
    const float tile = float(size) / T;
    auto tile_of = [&](float texel) { return std::clamp(int(std::floor(texel / tile)), 0, T - 1); };
    for (const auto* c : casters) {
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner(k & 1 ? 1.0f : 0.0f, k & 2 ? 1.0f : 0.0f, k & 4 ? 1.0f : 0.0f);
            const glm::vec4 q = view_proj * glm::vec4(c->box.position + c->box.size * corner, 1.0f);
            const glm::vec2 t = (glm::vec2(q) / q.w * 0.5f + 0.5f) * float(size);
            lo = glm::min(lo, t - 1.0f);
            hi = glm::max(hi, t + 1.0f);
        }
        if (hi.x < 0.0f || hi.y < 0.0f || lo.x > float(size) || lo.y > float(size)) continue;
        for (int y = tile_of(lo.y); y <= tile_of(hi.y); ++y)
            for (int x = tile_of(lo.x); x <= tile_of(hi.x); ++x) over[size_t(y * T + x)] = true;
    }
}

// Split `s`'s square (bound for drawing, its layer for reading) made a copy of the layer again:
// when it holds a copy of this same layer draw, only the tiles drawn over since are copied
// back, a row's neighbouring tiles in one go; else, or when those would be most of the square,
// the whole layer.
void Renderer::Impl::restore_square(int s, int size, const SquareCopy& was) {
    const ShadowLayer& layer = sun_layers[s];
    const int tile = size / MAP_TILES;
    const size_t dirty = size_t(std::count(was.over.begin(), was.over.end(), true));
    if (was.layer_drawn != layer.drawn || size % MAP_TILES || 2 * dirty > was.over.size()) {
        glBlitFramebuffer(0, 0, size, size, s * size, 0, (s + 1) * size, size, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        return;
    }
    for (int y = 0; y < MAP_TILES; ++y)
        for (int x = 0; x < MAP_TILES;) {
            if (!was.over[size_t(y * MAP_TILES + x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < MAP_TILES && was.over[size_t(y * MAP_TILES + end)]) ++end;
            glBlitFramebuffer(x * tile, y * tile, end * tile, (y + 1) * tile, s * size + x * tile,
                              y * tile, s * size + end * tile, (y + 1) * tile, GL_DEPTH_BUFFER_BIT,
                              GL_NEAREST);
            x = end;
        }
}

// Draws sun split `s` from `picked` (ids in `picked_ids`, sorted in `sorted_ids`): its layer
// of still casters copied in and the moving ones over it, the layer first drawn again of what
// stood still since the frame before when it no longer holds. Few still casters: all drawn.
void Renderer::Impl::draw_sun_map(Frame& f, int s, int size, const glm::vec3& origin,
                                  float tolerance) {
    RenderTargetFormat df;
    df.depth_texture = true;
    const glm::mat4& vp = f.splits[s].view_proj;
    ShadowLayer& layer = sun_layers[s];
    auto has = [](const std::vector<uint64_t>& v, uint64_t id) {
        return std::binary_search(v.begin(), v.end(), id);
    };
    bool usable =
        layer.valid && layer.matrix == vp && layer.uploads == mesh_uploads() &&
        layer.target.width() == size && layer.target.depth_id() &&
        bend_within(layer.bend_origin, origin, layer.bend_slope, layer.bend_k, tolerance) &&
        std::includes(sorted_ids.begin(), sorted_ids.end(), layer.ids.begin(), layer.ids.end());
    picked_static.clear();
    picked_moving.clear();
    if (usable) {
        for (size_t i = 0; i < picked.size(); ++i)
            if (!has(layer.ids, picked_ids[i])) picked_moving.push_back(picked[i]);
    } else {
        layer.valid = false;
        layer.ids.clear();
        layer.bend_slope = layer.bend_k = 0.0f;
        for (size_t i = 0; i < picked.size(); ++i) {
            if (has(sun_last_ids[s], picked_ids[i])) {
                picked_static.push_back(picked[i]);
                layer.ids.push_back(picked_ids[i]);
                layer.bend_slope = std::max(layer.bend_slope, picked[i]->bend_slope);
                layer.bend_k = std::max(layer.bend_k, picked[i]->bend_k);
            } else {
                picked_moving.push_back(picked[i]);
            }
        }
        if (picked_static.size() >= LAYER_MIN_CASTERS) {
            layer.target.resize(size, size, df);
            layer.target.begin();
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_DEPTH_BUFFER_BIT);
            draw_casters(picked_static, vp);
            std::sort(layer.ids.begin(), layer.ids.end());
            layer.ids.erase(std::unique(layer.ids.begin(), layer.ids.end()), layer.ids.end());
            layer.valid = usable = true;
            ++layer.drawn;
            layer.matrix = vp;
            layer.uploads = mesh_uploads();
            layer.bend_origin = origin;
        }
    }
    shadow.begin();
    glEnable(GL_SCISSOR_TEST);
    glViewport(s * size, 0, size, size);
    glScissor(s * size, 0, size, size);
    SquareCopy& square = sun_squares[s];
    if (usable) {
        MapTiles over{};
        mark_tiles(picked_moving, vp, size, over);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, layer.target.framebuffer());
        restore_square(s, size, square);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, shadow.framebuffer());
        draw_casters(picked_moving, vp);
        square.layer_drawn = layer.drawn;
        square.over = over;
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
        draw_casters(picked, vp);
        square.layer_drawn = 0;
    }
    glDisable(GL_SCISSOR_TEST);
}

// Each map is drawn again only when what it shows changed: a still view (fishing, a pause,
// the photo mode) and every light whose own casters stay put keep theirs.
void Renderer::Impl::shadow_pass(Frame& f) {
    RenderTargetFormat df;
    df.depth_texture = true;
    ++shadow_passes;
    // A frame without a shadowed light (tier 0 by day) has no map to draw: working out its
    // casters would cost the walk over every item for nothing.
    const bool sun_maps = f.split_count && !f.sun_borrowed;
    if (!sun_maps && !f.spot_shadow_count && !f.omni_shadow) return;
    prepare_casters(f);
    const glm::vec3 origin = f.curve_origin;
    // Sun: one square per split.
    if (sun_maps) {
        const int size = std::clamp(self->shadow_map_size, 256, 4096);
        if (shadow.width() != size * f.split_count || shadow.height() != size || !shadow.depth_id())
            shadow_key[0] = shadow_key[1] = 0;
        shadow.resize(size * f.split_count, size, df);
        for (int s = 0; s < f.split_count; ++s) {
            const glm::mat4& vp = f.splits[s].view_proj;
            const float texel = 2.0f * f.splits[s].radius / float(size);
            pick_casters(vp, texel, 0.0f, glm::vec3(0.0f), picked);
            const MapKey now = caster_key(picked, vp, size, &picked_ids);
            sorted_ids = picked_ids;
            std::sort(sorted_ids.begin(), sorted_ids.end());
            sorted_ids.erase(std::unique(sorted_ids.begin(), sorted_ids.end()), sorted_ids.end());
            if (!shadow_key[s]) sun_layers[s].valid = false;
            const bool kept =
                map_kept(shadow_key[s], sun_bend_origin[s], now, origin, 0.25f * texel);
            const bool frame_old =
                !kept && s == 1 && shadow_key[1] && (shadow_passes & 1) &&
                far_drawn.radius == f.splits[1].radius &&
                glm::length(far_drawn.centre - f.splits[1].centre) < 0.1f * f.splits[1].radius;
            if (frame_old) {
                f.splits[1] = far_drawn;
            } else if (!kept) {
                draw_sun_map(f, s, size, origin, 0.25f * texel);
                shadow_key[s] = now.hash;
                sun_bend_origin[s] = origin;
                if (s == 1) far_drawn = f.splits[1];
            }
            sun_last_ids[s].swap(sorted_ids);
        }
        window_sun.count = 0;
        if (!drawing_view) {
            WindowSun& ws = window_sun;
            ws.sun = f.sun;
            for (int s = 0; s < f.split_count; ++s) ws.splits[s] = f.splits[s];
            ws.count = f.split_count;
            ws.max = f.shadow_max;
            ws.fade_start = f.shadow_fade_start;
            ws.bias = f.shadow_bias;
            ws.size = size;
            ws.frame = world_frames;
        }
    }
    // Spots: the nearest shadowed spots to the camera get one square each. A spot whose map
    // must change but that was drawn on the last pass from (about) where it is may show that
    // frame-old map with the matrix it was drawn with: a beacon's shadow a frame late is not
    // seen.
    if (f.spot_shadow_count) {
        const int size = std::clamp(self->spot_shadow_map_size, 128, 2048);
        if (spot_shadow.width() != size * MAX_SPOT_SHADOWS || !spot_shadow.depth_id())
            for (auto& st : spot_maps) st = SpotMapState{};
        spot_shadow.resize(size * MAX_SPOT_SHADOWS, size, df);
        bool bound = false;
        for (int k = 0; k < f.spot_shadow_count; ++k) {
            const glm::mat4& vp = f.spot_matrix[k];
            // Row 1 of projection × view is the projection's y scale times a unit row.
            const float y_scale = glm::length(glm::vec3(vp[0][1], vp[1][1], vp[2][1]));
            pick_casters(vp, 0.0f, 2.0f / (std::max(y_scale, 1e-4f) * float(size)), f.spot_pos[k],
                         picked);
            const MapKey now = caster_key(picked, vp, size);
            SpotMapState& st = spot_maps[k];
            if (map_kept(st.key, st.bend_origin, now, origin, SPOT_BEND_TOLERANCE)) continue;
            if (st.key && st.pass + 1 == shadow_passes &&
                glm::length(st.pos - f.spot_pos[k]) < 0.25f) {
                f.spot_matrix[k] = st.matrix;
                continue;
            }
            if (!bound) {
                spot_shadow.begin();
                glEnable(GL_SCISSOR_TEST);
                bound = true;
            }
            glViewport(k * size, 0, size, size);
            glScissor(k * size, 0, size, size);
            glClear(GL_DEPTH_BUFFER_BIT);
            draw_casters(picked, vp);
            st.key = now.hash;
            st.bend_origin = origin;
            st.pass = shadow_passes;
            st.pos = f.spot_pos[k];
            st.matrix = vp;
        }
        if (bound) glDisable(GL_SCISSOR_TEST);
    }
    // The omni light: six faces side by side in one depth map, each 90° wide.
    if (f.omni_shadow) {
        int size = std::clamp(self->omni_shadow_face_size, 64, 1024);
        omni_map.resize(size * 6, size, df);
        omni_map.begin();
        glClear(GL_DEPTH_BUFFER_BIT);
        for (int face = 0; face < 6; ++face) {
            glViewport(face * size, 0, size, size);
            pick_casters(f.omni_faces[face], 0.0f, 0.0f, glm::vec3(0.0f), picked);
            draw_casters(picked, f.omni_faces[face]);
        }
    }
}

// --- sky: its program and the small radiance cube the world shaders take ambient light from ----

void Renderer::Impl::set_sky_uniforms(const Frame& f, ShaderProgram* sky) {
    const Environment& E = f.env;
    sky->set("u_sky_top", lin(E.sky_top_color));
    sky->set("u_sky_horizon", lin(E.sky_horizon_color));
    sky->set("u_ground_bottom", lin(E.ground_bottom_color));
    sky->set("u_ground_horizon", lin(E.ground_horizon_color));
    sky->set("u_sun_dir", f.sun_dir);
    sky->set("u_moon_dir", glm::normalize(E.moon_direction));
    sky->set("u_sun_disc_color", lin(E.sun_disc_color));
    sky->set("u_sun_disc_size", E.sun_disc_size);
    sky->set("u_fog_color", lin(E.fog_color));
    sky->set("u_fog_sky_affect", E.fog_enabled ? E.fog_sky_affect : 0.0f);
    sky->set("u_fog_sun_color",
             E.fog_enabled ? lin(E.fog_light_color) * E.fog_light_energy : glm::vec3(0.0f));
    sky->set("u_time", float(self->time));
    if (E.sky_material)
        for (const auto& [n, v] : E.sky_material->params) apply_uniform(*sky, n, v);
}

// The sky's programs: one tone-mapping its output behind a display-out scene, and the linear
// one for the radiance cube.
void Renderer::Impl::choose_sky(Frame& f) {
    const Environment& E = f.env;
    if (!f.transparent_bg && E.background == Environment::Background::SKY) {
        if (E.sky_material) {
            f.sky_linear = self->shader_program(E.sky_material->shader, E.sky_material->defines);
            if (f.sky_linear && f.display_out) {
                std::vector<std::string> d = E.sky_material->defines;
                d.push_back("DISPLAY_OUT");
                f.sky_program = self->shader_program(E.sky_material->shader, d);
            }
        }
        if (!f.sky_linear) {
            f.sky_linear = build(sky, "sky.glsl", sky_src, {}, "sky");
            if (f.display_out) f.sky_program = build(sky_display, "sky.glsl", sky_src, {"DISPLAY_OUT"}, "sky");
            const int k = f.display_out ? 1 : 0;
            std::vector<std::string> dd{"DOME"}, sd{"DISCS"};
            if (f.display_out) {
                dd.push_back("DISPLAY_OUT");
                sd.push_back("DISPLAY_OUT");
            }
            f.sky_dome = build(dome[k], "sky.glsl", sky_src, dd, "sky dome");
            f.sky_discs = build(discs[k], "sky.glsl", sky_src, sd, "sky discs");
            // The dome stands at infinity: only a perspective camera sees it as the sky.
            const bool perspective = f.proj[2][3] != 0.0f;
            if (!perspective || !f.sky_dome || !f.sky_discs || !make_dome())
                f.sky_dome = f.sky_discs = nullptr;
        }
        if (!f.display_out) f.sky_program = f.sky_linear;
        if (!f.sky_program) f.sky_linear = nullptr;
    }
}

// The sky drawn into six 8×8 cube faces side by side.
bool Renderer::Impl::material_sky_unchanged(const Frame& f) {
    constexpr float TRACE = 1e-3f;
    const Environment& E = f.env;
    std::vector<float>& now = material_sky_now;
    now.clear();
    auto add = [&](const float* v, size_t n) { now.insert(now.end(), v, v + n); };
    for (const auto& [name, v] : E.sky_material->params) {
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, float>) {
                    add(&x, 1);
                } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool>) {
                    const float y = float(x);
                    add(&y, 1);
                } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                                     std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::mat4>) {
                    add(reinterpret_cast<const float*>(&x), sizeof(T) / sizeof(float));
                } else {
                    add(x.empty() ? nullptr : reinterpret_cast<const float*>(x.data()),
                        x.size() * sizeof(typename T::value_type) / sizeof(float));
                }
            },
            v);
    }
    for (const glm::vec3& c : {lin(E.fog_color), lin(E.fog_light_color) * E.fog_light_energy,
                               f.sun_dir, glm::normalize(E.moon_direction)})
        add(&c.x, 3);
    const float fog = E.fog_enabled ? E.fog_sky_affect : 0.0f;
    add(&fog, 1);
    bool same = radiance.color_id() && radiance_sky == E.sky_material.get() &&
                now.size() == material_sky_key.size();
    for (size_t i = 0; same && i < now.size(); ++i)
        same = std::abs(now[i] - material_sky_key[i]) <= TRACE;
    if (same) return true;
    material_sky_key = now;
    radiance_sky = E.sky_material.get();
    radiance_key.clear();
    return false;
}

void Renderer::Impl::sky_pass(Frame& f) {
    const Environment& E = f.env;
    if (!f.sky_linear || E.ambient_sky_contribution <= 0.0f) return;
    SkyKey key;
    if (!E.sky_material) {
        const glm::vec3 m = glm::normalize(E.moon_direction);
        size_t n = 0;
        for (const glm::vec3& c :
             {lin(E.sky_top_color), lin(E.sky_horizon_color), lin(E.ground_bottom_color),
              lin(E.ground_horizon_color), f.sun_dir, m, lin(E.sun_disc_color), lin(E.fog_color)})
            for (int i = 0; i < 3; ++i) key[n++] = c[i];
        key[n++] = E.sun_disc_size;
        key[n++] = E.fog_enabled ? E.fog_sky_affect : 0.0f;
        if (key == radiance_key && radiance.color_id()) {
            std::copy(radiance_cube, radiance_cube + 6, f.ambient_cube);
            f.radiance = true;
            return;
        }
    } else if (material_sky_unchanged(f)) {
        // A world's sky material changes a little every frame (the sun creeps on); its six
        // average colours are kept until one of its numbers has moved by more than a trace.
        std::copy(radiance_cube, radiance_cube + 6, f.ambient_cube);
        f.radiance = true;
        return;
    }
    RenderTargetFormat rf;
    rf.hdr = true;
    rf.hdr_no_alpha = true;
    rf.depth = false;
    radiance.resize(RADIANCE_FACE * 6, RADIANCE_FACE, rf);
    radiance.begin();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    f.sky_linear->use();
    set_sky_uniforms(f, f.sky_linear);
    glBindVertexArray(empty_vao);
    for (int k = 0; k < 6; ++k) {
        glViewport(k * RADIANCE_FACE, 0, RADIANCE_FACE, RADIANCE_FACE);
        f.sky_linear->set("u_inv_view_proj", glm::inverse(radiance_faces()[k]));
        draw_state_log().note(0, false);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    self->stats_.draw_calls += 6;
    // Read back at once: the cube is a few hundred pixels, and the world shaders then light
    // with six colours instead of a texture fetch per vertex and per sea pixel.
    constexpr int N = RADIANCE_FACE * RADIANCE_FACE;
    float px[6 * N * 4];
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, RADIANCE_FACE * 6, RADIANCE_FACE, GL_RGBA, GL_FLOAT, px);
    for (int k = 0; k < 6; ++k) {
        glm::vec3 sum(0.0f);
        for (int y = 0; y < RADIANCE_FACE; ++y)
            for (int x = 0; x < RADIANCE_FACE; ++x) {
                const float* c = px + ((y * RADIANCE_FACE * 6) + k * RADIANCE_FACE + x) * 4;
                sum += glm::vec3(c[0], c[1], c[2]);
            }
        f.ambient_cube[k] = sum / float(N);
    }
    std::copy(f.ambient_cube, f.ambient_cube + 6, radiance_cube);
    radiance_key = key;
    if (!E.sky_material) radiance_sky = nullptr;
    f.radiance = true;
}

// The built-in sky's grid for one view: few, large triangles flat on the screen, the shape a
// software rasteriser shades fastest. Its rows are lines of equal height of the view ray
// (the horizon one of them, straight on the screen), close together where the gradient bends
// fast near the horizon and round the sun's quad, where the halo falls off; points along each
// row, more of them high up where the lines of equal elevation bend away from the rows and
// round the sun. Vertices are (x, y) in NDC and z: -1 or +1 on the horizon's ground or sky
// row, which share their places, else 0.
namespace {

// The angle out to the edge of the sun's quad, as sky.glsl draws it.
float sun_quad_angle(float sun_size) { return std::min(std::max(sun_size * 1.1f, 0.25f), 1.2f); }

// Two unit directions square to the unit direction `c` and to each other: the discs' quads.
void quad_basis(const glm::vec3& c, glm::vec3& tx, glm::vec3& ty) {
    tx = glm::normalize(std::abs(c.y) < 0.99f ? glm::cross(c, glm::vec3(0, 1, 0))
                                              : glm::vec3(1, 0, 0));
    ty = glm::cross(c, tx);
}

void sky_grid(const glm::mat4& rot_vp, float aspect, const glm::vec3& sun_dir, float sun_size,
              bool fog, std::vector<glm::vec3>& verts, std::vector<uint16_t>& idx) {
    verts.clear();
    idx.clear();
    const glm::mat4 inv = glm::inverse(rot_vp);
    auto ray = [&](float x, float y) {
        glm::vec4 a = inv * glm::vec4(x, y, -1.0f, 1.0f), b = inv * glm::vec4(x, y, 1.0f, 1.0f);
        return glm::vec3(b) / b.w - glm::vec3(a) / a.w;
    };
    const glm::vec3 fwd = glm::normalize(ray(0.0f, 0.0f));
    // The ray's height over its length along the view axis is linear across the screen.
    auto height = [&](const glm::vec3& d) { return d.y / glm::dot(d, fwd); };
    const float c0 = height(ray(0.0f, 0.0f));
    const glm::vec2 g(height(ray(1.0f, 0.0f)) - c0, height(ray(0.0f, 1.0f)) - c0);
    // In screen units (x scaled by the aspect): t across the rows, upward; s along them, 0 at
    // the foot of the view axis, where a row comes closest to its elevation line.
    const glm::vec2 gs(g.x / aspect, g.y);
    const float glen = glm::length(gs);
    const bool level_rows = glen > 1e-5f;  // looking straight up or down: no horizon in view
    const glm::vec2 nn = level_rows ? gs / glen : glm::vec2(0.0f, 1.0f);
    const glm::vec2 mm(-nn.y, nn.x);
    float t0 = 1e9f, t1 = -1e9f, s0 = 1e9f, s1 = -1e9f;
    for (float cx : {-aspect, aspect})
        for (float cy : {-1.0f, 1.0f}) {
            const glm::vec2 p(cx, cy);
            t0 = std::min(t0, glm::dot(p, nn));
            t1 = std::max(t1, glm::dot(p, nn));
            s0 = std::min(s0, glm::dot(p, mm));
            s1 = std::max(s1, glm::dot(p, mm));
        }
    const float pitch = std::asin(std::clamp(fwd.y, -1.0f, 1.0f));
    std::vector<float> rows{t0, t1};
    float horizon = 0.0f;
    bool has_horizon = false;
    if (level_rows) {
        // Elevations in degrees, so the gradient is never more than a step or two of 255 off
        // between rows, and round the fog's bend at ±30 where it fogs the sky; heights taken on
        // the vertical through the view axis.
        static const float RINGS[] = {-75,  -58,  -40,   -24.9f, -12.2f, -5.2f, -1.5f,
                                      -0.3f, 0.8f, 4.5f, 13.3f,  25.8f,  41,    56,
                                      69,    83,   -33,  -30,    -27,    27,    30,   33};
        for (float e : RINGS) {
            if (!fog && std::abs(std::abs(e) - 30.0f) <= 3.0f) continue;
            const float er = glm::radians(e), den = std::cos(er - pitch);
            if (den < 1e-3f) continue;
            const float t = (std::sin(er) / den - c0) / glen;
            if (t > t0 && t < t1) rows.push_back(t);
        }
        horizon = -c0 / glen;
        has_horizon = horizon > t0 && horizon < t1;
        if (has_horizon) rows.push_back(horizon);
    }
    // Round the sun's quad (drawn per pixel over the grid), rings where its halo falls off:
    // rows through them, and points along the rows they cross.
    const glm::vec3 c = -sun_dir / std::max(glm::length(sun_dir), 1e-6f);
    const float r = std::tan(sun_quad_angle(sun_size));
    glm::vec3 tx, ty;
    quad_basis(c, tx, ty);
    std::vector<float> sun_cols;
    float sun_lo = 1e9f, sun_hi = -1e9f;
    for (float k : {1.0f, 1.5f, 2.0f}) {
        if (glm::length(sun_dir) < 1e-6f) break;
        float lo_t = 1e9f, hi_t = -1e9f, lo_s = 1e9f, hi_s = -1e9f;
        bool seen = true;
        for (int q = 0; q < 4 && seen; ++q) {
            const glm::vec3 d =
                c + (tx * (q & 1 ? 1.0f : -1.0f) + ty * (q & 2 ? 1.0f : -1.0f)) * r * k;
            const glm::vec4 cl = rot_vp * glm::vec4(d, 1.0f);
            if (cl.w <= 1e-4f) seen = false;
            const glm::vec2 p(cl.x / cl.w * aspect, cl.y / cl.w);
            lo_t = std::min(lo_t, glm::dot(p, nn));
            hi_t = std::max(hi_t, glm::dot(p, nn));
            lo_s = std::min(lo_s, glm::dot(p, mm));
            hi_s = std::max(hi_s, glm::dot(p, mm));
        }
        if (!seen || hi_t < t0 || lo_t > t1 || hi_s < s0 || lo_s > s1) continue;
        if (k == 1.0f) {
            // And through the middle, where the halo peaks along the quad's sides.
            const glm::vec4 cl = rot_vp * glm::vec4(c, 1.0f);
            const glm::vec2 p(cl.x / cl.w * aspect, cl.y / cl.w);
            const float ts = glm::dot(p, nn), ss = glm::dot(p, mm);
            if (ts > t0 && ts < t1) rows.push_back(ts);
            if (ss > s0 && ss < s1) sun_cols.push_back(ss);
        }
        for (float t : {lo_t, hi_t})
            if (t > t0 && t < t1) rows.push_back(t);
        for (float v : {lo_s, hi_s})
            if (v > s0 && v < s1) sun_cols.push_back(v);
        sun_lo = std::min(sun_lo, lo_t);
        sun_hi = std::max(sun_hi, hi_t);
    }
    // Sorted, without near repeats, and no gap wider than `gap`.
    auto fill = [](std::vector<float>& v, float gap) {
        std::sort(v.begin(), v.end());
        std::vector<float> out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (i > 0) {
                if (v[i] - out.back() < 1e-4f) continue;
                const int n = int(std::ceil((v[i] - out.back()) / gap));
                const float a = out.back();
                for (int k = 1; k < n; ++k) out.push_back(a + (v[i] - a) * float(k) / float(n));
            }
            out.push_back(v[i]);
        }
        v = std::move(out);
    };
    // Gaps in screen heights: rows, points along rows from 10° up (the lines of equal
    // elevation bend away from them), and both round the zenith and the nadir, where the
    // gradient is a bowl.
    constexpr float ROW_GAP = 0.6f, POINT_GAP = 0.9f, BOWL_GAP = 0.3f;
    fill(rows, ROW_GAP);
    // A row's highest elevation (or lowest, below the horizon) is where it passes the view
    // axis: in degrees.
    const float foot = std::clamp(0.0f, s0, s1);
    auto row_elevation = [&](float t) {
        const glm::vec2 p = mm * foot + nn * t;
        const float y = glm::normalize(ray(p.x / aspect, p.y)).y;
        return glm::degrees(std::asin(std::clamp(y, -1.0f, 1.0f)));
    };
    {
        std::vector<float> out;
        for (size_t j = 0; j < rows.size(); ++j) {
            if (j > 0 && std::max(std::abs(row_elevation(rows[j - 1])),
                                  std::abs(row_elevation(rows[j]))) > 45.0f) {
                const float a = rows[j - 1];
                const int n = int(std::ceil((rows[j] - a) / BOWL_GAP));
                for (int k = 1; k < n; ++k) out.push_back(a + (rows[j] - a) * float(k) / float(n));
            }
            out.push_back(rows[j]);
        }
        rows = std::move(out);
    }
    // Each row's points, then the band below it zipped to the row before.
    std::vector<float> cols, prev;
    int prev_base = -1;
    for (size_t j = 0; j < rows.size(); ++j) {
        const float t = rows[j];
        const float e = std::abs(row_elevation(t));
        cols = {s0, s1};
        if (s0 < 0.0f && s1 > 0.0f) cols.push_back(0.0f);
        if (t >= sun_lo && t <= sun_hi) cols.insert(cols.end(), sun_cols.begin(), sun_cols.end());
        fill(cols, e > 45.0f ? BOWL_GAP : (e >= 10.0f ? POINT_GAP : 1e9f));
        const bool h = has_horizon && std::abs(t - horizon) < 1e-4f;
        for (int side = h ? -1 : 0; side <= (h ? 1 : 0); side += 2) {
            const int base = int(verts.size());
            for (float v : cols) {
                const glm::vec2 p = mm * v + nn * t;
                verts.emplace_back(p.x / aspect, p.y, float(side));
            }
            // None between the horizon's two rows.
            if (prev_base >= 0 && side <= 0) {
                size_t i = 0, k = 0;
                const size_t n = prev.size(), m = cols.size();
                while (i + 1 < n || k + 1 < m) {
                    const uint16_t a = uint16_t(prev_base + i), b = uint16_t(base + k);
                    if (k + 1 >= m || (i + 1 < n && prev[i + 1] <= cols[k + 1])) {
                        idx.insert(idx.end(), {a, uint16_t(a + 1), b});
                        ++i;
                    } else {
                        idx.insert(idx.end(), {a, uint16_t(b + 1), b});
                        ++k;
                    }
                }
            }
            prev_base = base;
            prev = cols;
        }
    }
}

// Whether any of the square of half-size tan `r` round the unit direction `c` (the discs' quad
// in sky.glsl) can be on the screen: not when its corners are all beyond one side of the view.
bool sky_quad_seen(const glm::mat4& rot_vp, const glm::vec3& c, float r) {
    glm::vec3 tx, ty;
    quad_basis(c, tx, ty);
    int outside[5] = {0, 0, 0, 0, 0};  // left, right, below, above, behind
    for (int q = 0; q < 4; ++q) {
        const glm::vec3 d =
            c + (tx * (q & 1 ? 1.0f : -1.0f) + ty * (q & 2 ? 1.0f : -1.0f)) * std::tan(r);
        const glm::vec4 cl = rot_vp * glm::vec4(d, 1.0f);
        outside[0] += cl.x < -cl.w;
        outside[1] += cl.x > cl.w;
        outside[2] += cl.y < -cl.w;
        outside[3] += cl.y > cl.w;
        outside[4] += cl.w <= 0.0f;
    }
    for (int n : outside)
        if (n == 4) return false;
    return true;
}

}  // namespace

// Sky behind the opaque scene (depth 1, so only uncovered pixels shade).
void Renderer::Impl::draw_sky(Frame& f) {
    ShaderProgram* sky = f.sky_program;
    if (!sky) return;
    const glm::mat4 rot_vp = f.proj * glm::mat4(glm::mat3(f.view));
    if (f.sky_dome) {
        // The grid's colour is worked out per vertex, the discs' per pixel of their quads.
        static std::vector<glm::vec3> verts;
        static std::vector<uint16_t> idx;
        sky_grid(rot_vp, float(f.rw) / float(std::max(f.rh, 1)), f.sun_dir, f.env.sun_disc_size,
                 f.env.fog_enabled && f.env.fog_sky_affect > 0.0f, verts, idx);
        glBindVertexArray(dome_vao);
        glBindBuffer(GL_ARRAY_BUFFER, dome_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(glm::vec3)), verts.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)),
                     idx.data(), GL_STREAM_DRAW);
        // The sun's quad first, the moon's second (sky.glsl), each drawn only when in view.
        const float sun_r = sun_quad_angle(f.env.sun_disc_size);
        const bool sun_seen = sky_quad_seen(rot_vp, -glm::normalize(f.sun_dir), sun_r);
        const bool moon_seen =
            sky_quad_seen(rot_vp, glm::normalize(f.env.moon_direction), 0.02f * 1.1f);
        if (sun_seen || moon_seen) f.glow_seen = true;
        // With nothing drawn yet every pixel is still at the far plane: no depth test needed.
        if (f.opaque.empty())
            glDisable(GL_DEPTH_TEST);
        else
            glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        for (ShaderProgram* p : {f.sky_dome, f.sky_discs}) {
            if (p == f.sky_discs && !sun_seen && !moon_seen) continue;
            p->use();
            set_sky_uniforms(f, p);
            if (f.display_out) set_tone_uniforms(p, f.env);
            if (p == f.sky_dome) {
                p->set("u_inv_view_proj", glm::inverse(rot_vp));
                glBindVertexArray(dome_vao);
                draw_state_log().note(GL_UNSIGNED_SHORT, false);
                glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_SHORT, nullptr);
                self->stats_.triangles += int(idx.size() / 3);
            } else {
                p->set("u_view_proj", rot_vp);
                glBindVertexArray(empty_vao);
                draw_state_log().note(0, false);
                glDrawArrays(GL_TRIANGLES, sun_seen ? 0 : 6, sun_seen && moon_seen ? 12 : 6);
            }
            ++self->stats_.draw_calls;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnable(GL_DEPTH_TEST);
        return;
    }
    f.glow_seen = true;  // a sky material may hold anything bright
    sky->use();
    set_sky_uniforms(f, sky);
    if (f.display_out) set_tone_uniforms(sky, f.env);
    sky->set("u_inv_view_proj", glm::inverse(rot_vp));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(empty_vao);
    draw_state_log().note(0, false);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++self->stats_.draw_calls;
}

// The sky grid's buffers, refilled each frame (a few hundred vertices).
bool Renderer::Impl::make_dome() {
    if (dome_vao) return true;
    glGenVertexArrays(1, &dome_vao);
    glGenBuffers(1, &dome_vbo);
    glGenBuffers(1, &dome_ibo);
    glBindVertexArray(dome_vao);
    glBindBuffer(GL_ARRAY_BUFFER, dome_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dome_ibo);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// --- main pass: the opaque lists, the sky, the blended lists into the HDR target ---------------

// The main pass's size, and whether a display-out frame can draw into the output itself.
void Renderer::Impl::plan_target(Frame& f) {
    float scale = std::clamp(f.env.render_scale, 0.25f, 1.0f);
    f.rw = std::max(1, int(std::lround(f.w * scale)));
    f.rh = std::max(1, int(std::lround(f.h * scale)));
    // A picture stretched to the output is smoothed by the bilinear stretch as much as the
    // edge blend would smooth it (side by side the two differ on a few edge pixels), and the
    // blend's neighbour reads cost more than the rest of the composite together.
    if (f.env.fxaa && (f.rw != f.w || f.rh != f.h)) {
        f.env.fxaa = false;
        f.post = f.env.glow_enabled;
    }
    if (!f.display_out) return;
    if (window_depth_bits < 0) {
        // The window's own depth buffer lets a full-scale frame skip the copy.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        while (glGetError() != GL_NO_ERROR) {
            bits = 0;
        }
        window_depth_bits = bits;
    }
    f.direct = !f.post && f.fbo == 0 && f.rw == f.w && f.rh == f.h && !f.transparent_bg &&
               window_depth_bits >= 16;
}

Renderer::Impl::PostSet& Renderer::Impl::begin_main(Frame& f) {
    const Environment& E = f.env;
    const int msaa = E.msaa >= 4 ? 4 : (E.msaa >= 2 ? 2 : 0);
    auto& ps = post_sets[{f.w, f.h, msaa * 2 + (f.transparent_bg ? 1 : 0)}];
    if (!ps) ps = std::make_unique<PostSet>();
    if (glow_follows_on(f, *ps)) {
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(empty_vao);
        ps->glow_made_early = glow_pass(f, *ps, ps->last_glowing.tex) != 0;
    }
    ps->used_in = window_frames;
    ++ps->uses;
    ps->view = drawing_view ? current_view : nullptr;
    ps->view_gone = false;
    if (!drawing_view) ps->window_used_in = window_frames;
    if (f.display_out) {
        if (f.direct) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, f.w, f.h);
        } else {
            RenderTargetFormat lf;  // 8-bit colour with depth
            ps->ldr.resize(f.rw, f.rh, lf);
            ps->ldr.begin();
        }
    } else {
        RenderTargetFormat hf;
        hf.hdr = true;
        hf.hdr_no_alpha = !f.transparent_bg;
        hf.msaa = msaa;
        ps->hdr.resize(f.rw, f.rh, hf);
        ps->hdr.begin();
    }
    glm::vec4 clear = f.transparent_bg ? glm::vec4(0.0f) : lin(E.clear_color);
    if (f.display_out && !f.transparent_bg) clear = glm::vec4(display_color(E, clear), clear.a);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glDepthMask(GL_TRUE);
    // The sky fills every pixel the scene leaves at the far plane, so its colour is never seen.
    glClear(f.sky_program ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // Shadow maps and the radiance stay bound for the whole pass: sun on unit 6, spots on 4,
    // the omni light on 2, the sky's radiance on 3.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, f.radiance ? radiance.color_id() : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, f.omni_shadow ? omni_map.depth_id() : 0);
    glActiveTexture(GL_TEXTURE6);
    glBindTexture(GL_TEXTURE_2D, f.split_count ? shadow.depth_id() : 0);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, f.spot_shadow_count ? spot_shadow.depth_id() : 0);
    return *ps;
}

// Per-frame uniforms, set once per program per frame.
void Renderer::Impl::frame_uniforms(const Frame& f, ShaderProgram* p) {
    const Environment& E = f.env;
    const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    p->set("u_view", f.view);
    p->set("u_proj", f.proj);
    p->set("u_view_proj", f.view_proj);
    p->set("u_camera_pos", f.cam_pos);
    p->set("u_time", float(self->time));
    p->set("u_sun_dir", f.sun_dir);
    p->set("u_sun_color", f.sun_color);
    p->set("u_shadow_splits", f.split_count);
    if (f.split_count) {
        p->set("u_shadow_matrix0", bias * f.splits[0].view_proj);
        p->set("u_shadow_matrix1", bias * f.splits[f.split_count > 1 ? 1 : 0].view_proj);
        p->set("u_shadow_params", glm::vec3(f.splits[0].far, f.shadow_max, f.shadow_fade_start));
        p->set("u_shadow_texel", 1.0f / float(std::clamp(self->shadow_map_size, 256, 4096)));
        p->set("u_shadow_offset", glm::vec2(f.splits[0].offset,
                                            f.splits[f.split_count > 1 ? 1 : 0].offset));
    }
    p->set("u_shadow_map", 6);
    p->set("u_use_radiance", f.radiance ? 1 : 0);
    if (f.radiance) {
        p->set_array("u_ambient_cube", f.ambient_cube, 6);
        p->set("u_ambient_energy", E.ambient_energy);
    }
    p->set("u_omni_shadow_map", 2);
    if (f.omni_shadow) p->set_array("u_omni_shadow_faces", f.omni_faces, 6);
    p->set("u_spot_shadow_map", 4);
    if (f.spot_shadow_count > 0) p->set("u_spot_shadow_matrix0", bias * f.spot_matrix[0]);
    if (f.spot_shadow_count > 1) p->set("u_spot_shadow_matrix1", bias * f.spot_matrix[1]);
    p->set("u_ambient", lin(E.ambient_color) * E.ambient_energy);
    p->set("u_sky_top", lin(E.sky_top_color) * E.ambient_energy);
    p->set("u_sky_horizon", lin(E.sky_horizon_color) * E.ambient_energy);
    p->set("u_ground", lin(E.ground_horizon_color) * E.ambient_energy);
    p->set("u_sky_ambient",
           E.background == Environment::Background::SKY ? E.ambient_sky_contribution : 0.0f);
    p->set("u_fog_density", E.fog_enabled ? E.fog_density : 0.0f);
    p->set("u_fog_color", lin(E.fog_color));
    p->set("u_fog_sun_color", lin(E.fog_light_color) * E.fog_light_energy);
    if (f.display_out) set_tone_uniforms(p, E);
}

namespace {
void set_blend(BlendMode b) {
    if (b == BlendMode::ADD) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}
void set_depth_test(bool on) {
    if (on) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}
}  // namespace

// A material's uniforms, textures and raster state.
void Renderer::Impl::apply_material(Material* m, ShaderProgram* p, bool blended) {
    if (auto* sm = dynamic_cast<StandardMaterial*>(m)) {
        p->set("u_albedo", lin(sm->albedo));
        p->set("u_vertex_color", sm->vertex_color ? 1.0f : 0.0f);
        p->set("u_roughness", sm->roughness);
        p->set("u_metallic", sm->metallic);
        p->set("u_emission", lin(sm->emission) * sm->emission_energy);
        p->set("u_alpha_scissor", sm->alpha_scissor);
        glm::vec2 uvs = sm->uv_scale, uvo = sm->uv_offset;
        if (sm->albedo_texture && sm->albedo_texture->flipped_y()) {
            uvo.y = uvo.y + uvs.y;
            uvs.y = -uvs.y;
        }
        p->set("u_uv_scale", uvs);
        p->set("u_uv_offset", uvo);
        p->set("u_fog_on", sm->fog ? 1.0f : 0.0f);
        p->set("u_receive_shadow", sm->shadow_receive ? 1.0f : 0.0f);
        p->set("u_triplanar_sharpness", sm->triplanar_sharpness);
        if (sm->curved) {
            p->set("u_curve_flat", sm->curve_flat_radius);
            p->set("u_curve_k", sm->curve_k);
        }
        if (sm->albedo_texture && sm->albedo_texture->valid()) {
            sm->albedo_texture->bind(0);
            p->set("u_albedo_tex", 0);
        }
        if (sm->emission_texture && sm->emission_texture->valid()) {
            sm->emission_texture->bind(1);
            p->set("u_emission_tex", 1);
        }
        set_cull(sm->cull);
        set_depth_test(!sm->no_depth_test);
        glDepthMask(blended ? GL_FALSE : GL_TRUE);
        if (blended) set_blend(sm->blend);
    } else if (auto* shm = dynamic_cast<ShaderMaterial*>(m)) {
        for (const auto& [n, v] : shm->params) apply_uniform(*p, n, v);
        // Units 8..15: 2..7 hold the renderer's shadow maps and sky radiance.
        int unit = 8;
        for (const auto& [n, t] : shm->textures) {
            if (!t || unit >= 16) continue;
            t->bind(unit);
            p->set(n, unit);
            ++unit;
        }
        set_cull(shm->cull);
        set_depth_test(shm->depth_test);
        glDepthMask(blended ? GL_FALSE : (shm->depth_write ? GL_TRUE : GL_FALSE));
        if (blended) set_blend(shm->blend);
    }
}

void Renderer::Impl::draw_list(const Frame& f, const std::vector<DrawItem*>& list,
                               bool blended) {
    RenderStats& stats = self->stats_;
    ShaderProgram* last_p = nullptr;
    Material* last_m = nullptr;
    for (DrawItem* it : list) {
        ShaderProgram* p = it->program;
        if (p != last_p) {
            p->use();
            CachedProgram* cp = it->cached;
            if (cp && cp->frame_stamp != frame_counter) {
                frame_uniforms(f, p);
                cp->frame_stamp = frame_counter;
            }
            if (cp && cp->globals_stamp != shader_globals::version()) {
                for (const auto& [n, v] : shader_globals::all()) apply_uniform(*p, n, v);
                cp->globals_stamp = shader_globals::version();
            }
            last_p = p;
            last_m = nullptr;
        }
        if (it->material != last_m) {
            last_m = it->material;
            apply_material(it->material, p, blended);
        }
        p->set("u_model", it->model);
        p->set("u_normal_matrix", it->normal);
        p->set("u_fade", it->fade);
        p->set("u_light_count", it->light_count);
        if (it->light_count) {
            // Omni lights in their slots, then the spots after the last omni slot; the slots
            // between stay dark (no colour, out of reach).
            constexpr int SLOTS = 2 * MAX_LIGHTS_PER_OBJECT;
            glm::vec4 pr[SLOTS], cl[SLOTS], sp[SLOTS];
            float sa[SLOTS];
            int sh[SLOTS];
            const int omni_slots = LIGHT_SLOTS[slot_index(it->omni_count)];
            const int used =
                omni_slots + LIGHT_SLOTS[slot_index(it->light_count - it->omni_count)];
            for (int k = 0; k < used; ++k) {
                pr[k] = glm::vec4(0.0f, -1e6f, 0.0f, 1.0f);
                cl[k] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
                sp[k] = glm::vec4(0.0f, -1.0f, 0.0f, -2.0f);
                sa[k] = 1.0f;
                sh[k] = -1;
            }
            for (int k = 0; k < it->light_count; ++k) {
                const LocalLight& L = lights[it->lights[k]];
                const int slot = k < it->omni_count ? k : omni_slots + (k - it->omni_count);
                pr[slot] = glm::vec4(L.pos, L.range);
                cl[slot] = glm::vec4(L.color, L.attenuation);
                sp[slot] = glm::vec4(L.dir, L.cos_cone);
                sa[slot] = L.spot_att;
                sh[slot] = L.shadow_slot;
            }
            p->set_array("u_light_pos_range", pr, used);
            p->set_array("u_light_color", cl, used);
            p->set_array("u_light_spot", sp, used);
            p->set_array("u_light_spot_att", sa, used);
            if (GLint loc = p->location("u_light_shadow[0]"); loc >= 0)
                glUniform1iv(loc, used, sh);
        }
        if (it->instance_uniforms && !it->instance_uniforms->empty()) {
            for (const auto& [n, v] : *it->instance_uniforms) apply_uniform(*p, n, v);
            last_m = nullptr;  // the next item must restore the material's values
        }
        stats.triangles += submit(*it);
        ++stats.draw_calls;
        draw_queued();
    }
}

void Renderer::Impl::opaque_pass(Frame& f) {
    glDisable(GL_BLEND);
    draw_list(f, f.opaque, false);
}

void Renderer::Impl::blended_pass(Frame& f) {
    glEnable(GL_BLEND);
    draw_list(f, f.transparent, true);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// --- post: glow at a quarter of the size, then composite (and FXAA) into the output ---------

// Whether the window's glow can be spread from its last picture, before this frame's world is
// drawn: the glow's read of this frame's picture would wait for the whole world to be
// rasterised, and its own pass would then hold the composite back. A glow one frame old is
// the same glow while the view runs on; on a cut, a new size or a look of another kind it is
// spread from the frame itself.
bool Renderer::Impl::glow_follows_on(const Frame& f, const PostSet& ps) const {
    const PostSet::Picture& last = ps.last_glowing;
    if (drawing_view || f.fbo != 0 || !last.tex || last.use != ps.uses) return false;
    if (ps.used_in + 1 != window_frames) return false;
    if (last.w != f.rw || last.h != f.rh || last.display_out != f.display_out) return false;
    if (!f.env.glow_enabled) return false;
    const glm::mat4 was = glm::inverse(last.view), now = glm::inverse(f.view);
    const float moved = glm::length(glm::vec3(now[3] - was[3]));
    const float turned = glm::dot(glm::vec3(now[2]), glm::vec3(was[2]));
    return moved < GLOW_FOLLOW_MOVE && turned > GLOW_FOLLOW_TURN_COS;
}

GLuint Renderer::Impl::glow_pass(const Frame& f, PostSet& ps, GLuint src_tex) {
    const Environment& E = f.env;
    // The glow comes out of its one pass already spread: a software rasteriser pays more for
    // a second pass over a small target than for the taps the spread takes. A quarter of the
    // size keeps enough tiles for its threads to share.
    int gw = std::max(1, f.rw / 4), gh = std::max(1, f.rh / 4);
    RenderTargetFormat gf;
    gf.hdr = !f.display_out;  // glow of an 8-bit picture fits 8 bits
    gf.hdr_no_alpha = true;
    gf.depth = false;
    ps.glow.resize(gw, gh, gf);
    ShaderProgram* br = post_program("BRIGHT");
    if (!br) return 0;
    ps.glow.begin();
    br->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src_tex);
    br->set("u_src", 0);
    br->set("u_texel", glm::vec2(1.0f / f.rw, 1.0f / f.rh));
    // On a tone-mapped source the threshold is where the HDR threshold lands after the curve.
    br->set("u_threshold", f.display_out
                               ? display_color(E, glm::vec3(E.glow_hdr_threshold)).g
                               : E.glow_hdr_threshold);
    br->set("u_glow_bloom", E.glow_bloom);
    draw_state_log().note(0, false);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++self->stats_.draw_calls;
    return ps.glow.color_id();
}

// A display-out frame: its 8-bit picture stretched (bilinear) or copied to the output.
void Renderer::Impl::finish_display(Frame& f, PostSet& ps) {
    if (f.direct) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ps.ldr.resolved_framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.fbo);
    glBlitFramebuffer(0, 0, f.rw, f.rh, 0, 0, f.w, f.h, GL_COLOR_BUFFER_BIT,
                      f.rw == f.w && f.rh == f.h ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
    ++self->stats_.draw_calls;
}

ShaderProgram* Renderer::Impl::composite_program(const Frame& f, bool glow, bool overlay_in) {
    std::vector<std::string> defs{"COMPOSITE"};
    std::string key = "COMPOSITE";
    auto add = [&](bool on, const char* def, const char* part) {
        if (!on) return;
        defs.push_back(def);
        key += part;
    };
    add(f.display_out, "DISPLAY_SRC", "_DISPLAY");
    add(glow, "GLOW", "_GLOW");
    add(f.rw == f.w && f.rh == f.h, "SAME_SIZE", "_SAME");
    add(f.env.fxaa, "FXAA", "_FXAA");
    add(overlay_in, "OVERLAY", "_OVERLAY");
    return build(post[key], "post.glsl", post_src, defs, "post composite");
}

// A window frame's overlay into its own target, or 0 when it has none or declines. The GL
// state the post passes rely on is put back after it.
GLuint Renderer::Impl::draw_overlay(const Frame& f, PostSet& ps) {
    if (!overlay) return 0;
    RenderTargetFormat of;
    of.depth = false;
    of.linear = false;  // read texel for pixel
    if (!ps.overlay.resize(f.w, f.h, of)) return 0;
    ps.overlay.begin_transparent();
    const GLboolean blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    const bool drawn = (*overlay)(f.w, f.h);
    if (blend) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(empty_vao);
    return drawn ? ps.overlay.color_id() : 0;
}

void Renderer::Impl::post_pass(Frame& f, PostSet& ps) {
    const Environment& E = f.env;
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(empty_vao);
    const GLuint src_tex = f.display_out ? ps.ldr.color_id() : ps.hdr.color_id();
    const bool glow_due = E.glow_enabled && f.glow_seen;
    // The window's composite always has the overlay step, reading a clear texel when there is
    // nothing to lay in: one program per look, not two. It is made before the overlay is
    // drawn, so an overlay drawn is always laid in.
    const bool window = f.fbo == 0 && !drawing_view;
    ShaderProgram* comp = composite_program(f, glow_due, window);
    // The overlay is drawn before the glow's read of the picture, which waits for the world's
    // rasterising to finish.
    const GLuint overlay_tex = comp && window ? draw_overlay(f, ps) : 0;
    if (!overlay_tex && ps.overlay.color_id()) {
        // A frame drawn without one (the world under a page): its target goes until the
        // interface is laid in again.
        ps.overlay.release();
        released_memory = true;
    }
    const GLuint glow_tex =
        !glow_due ? 0 : (ps.glow_made_early ? ps.glow.color_id() : glow_pass(f, ps, src_tex));
    ps.glow_made_early = false;
    ps.last_glowing = {};
    if (glow_tex && window) ps.last_glowing = {src_tex, f.rw, f.rh, f.display_out, f.view, ps.uses};
    if (glow_due && !glow_tex) comp = composite_program(f, false, window);  // no glow made
    if (!comp) return;
    glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
    glViewport(0, 0, f.w, f.h);
    comp->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src_tex);
    comp->set("u_src", 0);
    comp->set("u_texel", glm::vec2(1.0f / f.rw, 1.0f / f.rh));
    if (glow_tex) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glow_tex);
        comp->set("u_glow", 1);
        comp->set("u_glow_intensity", E.glow_intensity);
        comp->set("u_glow_strength", E.glow_strength);
    }
    if (window) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, overlay_tex ? overlay_tex : clear_texture());
        comp->set("u_overlay", 2);
        comp->set("u_overlay_on", overlay_tex != 0);
        glActiveTexture(GL_TEXTURE0);
    }
    set_tone_uniforms(comp, E);
    draw_state_log().note(0, false);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++self->stats_.draw_calls;
    if (overlay_tex) overlay_laid = true;
}

GLuint Renderer::Impl::clear_texture() {
    if (!clear_tex) clear_tex = make_clear_texel();
    return clear_tex;
}

// --- the frame ---------------------------------------------------------------------------------

void Renderer::render_world(Node* world, Camera3D* cam, GLuint fbo, int w, int h,
                            const Environment* env_in, bool transparent_bg) {
    Impl& I = *impl_;
    if (!world || !gl_available() || !I.load_sources()) return;
    I.check_context();
    ++I.frame_counter;
    if (!I.empty_vao) glGenVertexArrays(1, &I.empty_vao);

    Frame f;
    f.world = world;
    f.cam = cam;
    f.fbo = fbo;
    f.w = w;
    f.h = h;
    f.transparent_bg = transparent_bg;
    Collector col{world, {}, {}, nullptr};
    I.collect(f, col, env_in);
    I.gather_lights(f, col);
    I.gather_items(f, col);
    I.plan_sun_shadow(f);
    I.sort_items(f);

    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &f.prev_fbo);
    I.choose_sky(f);
    I.plan_target(f);
    if (bare_frame) {
        I.draw_bare(f);
    } else {
        if (!I.drawing_view) ++I.world_frames;
        // The sky's radiance first: its read-back then waits for that small pass alone, not
        // for the shadow maps as well.
        auto t0 = std::chrono::steady_clock::now();
        auto lap = [&](int pass) {
            if (!time_passes) return;
            glFinish();
            const auto t = std::chrono::steady_clock::now();
            stats_.pass_ms[pass] += std::chrono::duration<double, std::milli>(t - t0).count();
            t0 = t;
        };
        I.sky_pass(f);
        lap(0);
        I.shadow_pass(f);
        lap(1);
        Impl::PostSet& ps = I.begin_main(f);
        I.opaque_pass(f);
        lap(2);
        I.draw_sky(f);
        lap(3);
        I.blended_pass(f);
        lap(4);
        if (f.display_out && !f.post) {
            I.finish_display(f, ps);
        } else {
            if (!f.display_out) ps.hdr.end();
            I.post_pass(f, ps);
        }
        lap(5);
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(f.prev_fbo));
    gl_check("render_world");
}

}  // namespace eng
