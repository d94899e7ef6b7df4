#pragma once
// The forward renderer: draws a world's nodes through its camera into the window or a
// SubViewport. Culls by bounds, sorts opaque draws near to far in depth bands and then by
// program/material/mesh, takes the nearest lights per object, shadows the sun (one map or two
// splits), the two nearest shadowed spots and the nearest shadowed omni, lights ambient from a
// small cube of the sky, then runs the post chain (glow, exposure, tone mapping, adjustment,
// deband, FXAA, scale).
//
// A service of the scene tree: the app installs one on its tree (the GL device state of its
// context lives there), and registers it as the first draw pass:
//   Renderer& r = Renderer::install(app.tree());
//   app.add_draw_pass(0, [&](int w, int h) { r.draw_frame(root, w, h); });
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/environment.h"
#include "engine/render/image.h"
#include "engine/render/render_target.h"
#include "engine/render/shader.h"
#include "engine/scene/math3d.h"

namespace eng {

class Node;
class SceneTree;
class Camera3D;
class SubViewport;
class Material;

struct RenderStats {
    int draw_calls = 0;
    int triangles = 0;
    int objects_drawn = 0;
    int objects_culled = 0;
    int shadow_draws = 0;
    int viewports_drawn = 0;
    // With Renderer::time_passes: milliseconds of each stage of the frame (its views' too),
    // each waited for on its own, in the order of PASS_NAMES.
    static constexpr int PASSES = 7;
    static constexpr const char* PASS_NAMES[PASSES] = {"sky_light", "shadows", "opaque", "sky",
                                                       "blended", "post", "views"};
    double pass_ms[PASSES] = {};
};

// Whether `box` (world space, where it is drawn) is wholly hidden from `eye` behind the
// curved ground; such items are not drawn.
bool beyond_horizon(const Environment::CurvedGround& ground, const glm::vec3& eye,
                    const Aabb& box);

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static constexpr const char* SERVICE_NAME = "Renderer";
    // The renderer installed on the tree of `any` (or on `tree`), or null.
    static Renderer* of(const Node* any);
    static Renderer* of(const SceneTree* tree);
    // Puts `renderer` (a new one when null) on the tree; a tree that has one keeps it. Trees
    // drawn in one context may share one (a test's, kept for its whole run).
    static Renderer& install(SceneTree& tree, std::shared_ptr<Renderer> renderer = nullptr);

    // What a window frame lays over the world in its last pass (the interface): drawn into a
    // window-sized target of its own, cleared to nothing, before the world's post passes, so
    // that drawing overlaps the world's rasterising instead of waiting for it. It draws with
    // the colour premultiplied by coverage and the coverage in alpha (the canvas's blending
    // gives both), and returns false to be drawn over the window afterwards instead.
    using FrameOverlay = std::function<bool(int width, int height)>;
    // Draws every due SubViewport under `root`, then root's world into the window (fbo 0).
    // With an `overlay`, returns whether it was laid over the world (a frame without post
    // passes draws none: the overlay then goes over the window as before).
    bool draw_frame(Node* root, int width, int height, const FrameOverlay& overlay = {});
    // Draws `view` (a SubViewport) now, whatever its update mode.
    void draw_viewport(SubViewport* view);
    // Draws the due SubViewports under `root` (nested ones first), as draw_frame does before
    // the world: for a frame that shows a kept picture of the world but not of these views.
    void draw_views(Node* root);
    // Draws `world` through `camera` into framebuffer `fbo` of the given size.
    void render_world(Node* world, Camera3D* camera, GLuint fbo, int width, int height,
                      const Environment* env, bool transparent_bg);

    // Reads the window back (top-down RGBA); call from a draw pass, before the swap.
    Image capture_window(int width, int height) const { return read_framebuffer(0, width, height); }

    const RenderStats& stats() const { return stats_; }
    // The sets of intermediate buffers (HDR, glow, 8-bit) alive, one per output size in use.
    size_t post_buffer_sets() const;
    // A view leaving its tree: the buffers only it drew through go before the next frame,
    // not after the idle frames a view still shown may skip.
    void view_left(const SubViewport* view);
    // Programs linked and alive; past the budget, those no frame drew with for a while go.
    size_t live_programs() const;
    // Window frames a surface program may go undrawn before it is released whatever the budget;
    // 0 (the game's) releases only past the budget.
    int program_idle_frames = 0;
    // Past this many live programs, those undrawn for program_spare_frames (half a minute) go,
    // the longest undrawn first, so the light counts and places of a long voyage do not keep
    // every variant they needed. Under it none go: a view the player closes and opens again
    // however much later (the rod, a panel) finds its programs still linked, where linking them
    // again would cost seconds on a software rasteriser. A newcomer's whole session (the
    // harbour, the fishing view and every panel) links about 45.
    int program_budget = 64;
    int program_spare_frames = 1800;
    int shadow_map_size = 1024;  // per split; llvmpipe pays for every texel covered
    int spot_shadow_map_size = 512;
    int omni_shadow_face_size = 256;  // the nearest shadowed omni light gets six of these
    // Distance multiplier for MeshInstance3D level-of-detail switches: larger switches to the
    // coarser meshes sooner; 0 keeps the full meshes.
    float mesh_lod_threshold = 1.0f;
    // Local lights one item is lit by at most (each costs every pixel of it), nearest first.
    int max_item_lights = 8;
    // One size for the shadows of point and spot lights, an atlas split in quarters: a spot
    // map gets a quarter of its side, the omni light's six faces an eighth each.
    void set_positional_shadow_atlas(int pixels) {
        spot_shadow_map_size = std::clamp(pixels / 4, 128, 2048);
        omni_shadow_face_size = std::clamp(pixels / 8, 64, 1024);
    }
    double time = 0.0;  // u_time, seconds
    // The benches' baseline: the same items (culled and sorted alike) drawn in one colour
    // straight into the output, with no sky, shadow or post pass.
    bool bare_frame = false;
    // The benches' bare frame with nothing of the game in it: keep_bare() walks, culls and
    // sorts a world once, as draw_frame would, and keeps its lists and those of the views it
    // draws; draw_kept_bare() draws those same items in one colour (each view's into its own
    // target, the world's into the output), with the game's flush, and nothing else (no walk,
    // no sky or post pass).
    void keep_bare(Node* world, int w, int h);
    void draw_kept_bare(int w, int h);
    // The benches' breakdown: wait for each stage and add its time to stats().pass_ms. The
    // waits themselves slow the frame a little.
    bool time_passes = false;

    // The environment used where a world has none.
    static const Environment& default_environment();

    // Program for a ShaderMaterial file and defines; null when it fails to build (logged once).
    ShaderProgram* shader_program(const std::string& file, const std::vector<std::string>& defines);

    // The program of a control's material whose shade function is the shader file `file`,
    // shared by every such material under this context; null when it does not build (logged
    // once). Its warm-up line is the file and CANVAS_KIND, tab-separated.
    std::shared_ptr<ShaderProgram> canvas_program(const std::string& file);
    static constexpr const char* CANVAS_KIND = "CANVAS";

    // Every program built under the current context, one line each (its file and the defines
    // that shaped it, tab-separated), in the order they were first needed.
    const std::vector<std::string>& program_recipes() const;
    // Builds the program of one such line ahead of its first use, so the frame that needs it
    // finds it ready. False for a line that names no shader file or does not build.
    bool prepare_program(const std::string& recipe);
    // Between a program's line and the states of one of its draws, in a draw recipe.
    static constexpr const char* PRIMING_MARK = "\t@";
    // The draws of this run's first frames after each program came into use: one line each
    // (its program's line, the mark, then the draw's states).
    std::vector<std::string> draw_recipes() const;
    // Links the program of a program or draw line and, for a draw line, draws once with its
    // states into a hidden target, so the driver's compile for them is done. The window, the
    // bound targets and every GL state are as before. False for a line that does not build.
    bool prime(const std::string& line);
    // Off, prime() only links (the benches' yardstick for what priming saves).
    bool prime_draws = true;

    struct Impl;

  private:
    void draw_view(SubViewport* view);
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

}  // namespace eng
