#pragma once
// Immediate 2D drawing for the interface: controls call these while the interface pass runs;
// geometry is transformed on the CPU and batched into few GL draws. Without a GL context
// (headless) every call is a cheap no-op.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/geometry.h"
#include "engine/ui/text_layout.h"

namespace eng {

class Renderer;
class StyleBox;

// Glyphs of every font and size packed into one picture that grows as new glyphs are asked.
class GlyphAtlas {
  public:
    struct Entry {
        int x = 0, y = 0, w = 0, h = 0;  // pixels in the atlas
        int left = 0, top = 0;           // bitmap offset from the pen position
    };

    GlyphAtlas();
    // Rasterises on first use. Null only for a glyph that cannot be rendered at all.
    const Entry* glyph(FontFace* face, uint32_t glyph, int size);
    // The glyph's outline as one picture: its copies at these whole-pixel offsets, each of
    // coverage × alpha, laid over one another as blending would lay them (1 − Π(1 − a)).
    // left/top place the picture from the unshifted glyph's top-left corner. Null when the
    // glyph has no pixels or cannot be placed.
    const Entry* outline(FontFace* face, uint32_t glyph, int size,
                         const std::vector<std::pair<int, int>>& offsets, float alpha);
    int width() const { return width_; }
    int height() const { return height_; }
    // Uploads changed rows (GL only); the texture's size follows the atlas.
    const TextureRef& texture();
    // The same texture object without uploading (its GL id may change as it grows).
    const TextureRef& texture_ref() const { return texture_; }
    size_t glyph_count() const { return entries_.size(); }
    // How many times the atlas had to be cleared because it was full.
    int resets() const { return resets_; }
    // Runs just before a clear: text already recorded against the old glyphs is drawn first.
    std::function<void()> before_reset;

  private:
    bool place(int w, int h, int& x, int& y);
    void reset();
    void add_white();

    static constexpr int WIDTH = 1024;
    static constexpr int MAX_HEIGHT = 4096;
    int width_ = WIDTH;
    int height_ = 256;
    // Coverage, as the texture holds it: one channel that samples as (1, 1, 1, coverage).
    std::vector<uint8_t> alpha_;
    std::map<uint64_t, Entry> entries_;
    std::map<std::string, Entry> outlines_;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    int dirty_top_ = -1, dirty_bottom_ = -1;
    bool resized_ = true;
    int resets_ = 0;
    TextureRef texture_;
};

// A fragment shader for controls. `code` defines
//     vec4 shade(vec4 color, vec2 uv, vec2 local)
// where color is the usual textured, tinted colour, uv the texture coordinate and local the
// point in the control's own pixels. Built-in uniforms: u_texture, u_time (seconds),
// u_rect (the control's rect: x, y, width, height in its own pixels), u_screen_size.
class CanvasMaterial {
  public:
    using Value = std::variant<float, Vec2, Color, TextureRef>;

    explicit CanvasMaterial(std::string code = "") : code_(std::move(code)) {}
    // A material whose shade function is the shader file `file`: with a renderer its program
    // is the renderer's, shared by every material of that file and linkable ahead of the
    // first draw. Null (logged) when the file cannot be read.
    static std::shared_ptr<CanvasMaterial> from_file(const std::string& file);
    const std::string& file() const { return file_; }
    const std::string& code() const { return code_; }
    void set_code(std::string code);
    void set_uniform(const std::string& name, Value v) { uniforms_[name] = std::move(v); }
    const std::map<std::string, Value>& uniforms() const { return uniforms_; }
    // Compiles on first use (GL only); false with the log in `error()` when it fails.
    ShaderProgram* program(Renderer* renderer = nullptr);
    const std::string& error() const { return error_; }

  private:
    std::string code_;
    std::string file_;
    std::map<std::string, Value> uniforms_;
    std::unique_ptr<ShaderProgram> program_;
    std::shared_ptr<ShaderProgram> shared_;  // the renderer's, for a material of a file
    bool failed_ = false;
    std::string error_;
};

using CanvasMaterialRef = std::shared_ptr<CanvasMaterial>;

struct CanvasVertex {
    float x, y;  // screen pixels
    float u, v;  // texture coordinate
    float r, g, b, a;
    float lx, ly;  // the control's own pixels (for materials)
};

class Canvas {
  public:
    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Starts drawing into the bound framebuffer of this size. Without GL nothing is drawn.
    void begin(int width, int height, double time = 0.0);
    // Runs once, just before this frame's first batch goes to GL (or at end() when nothing
    // was drawn): what lies under the interface goes into the framebuffer then. Cleared by
    // begin() and end().
    std::function<void()> before_first_draw;
    // Where materials of a shader file take their programs (none: each builds its own).
    Renderer* renderer = nullptr;
    void end();
    bool active() const { return active_; }
    Vec2 screen_size() const {
        return Vec2(static_cast<float>(width_), static_cast<float>(height_));
    }

    // --- state ------------------------------------------------------------------------------
    // The control's own transform (set by the interface before each control draws).
    void set_transform(const Transform2D& t) {
        transform_ = t;
        base_transform_ = t;
    }
    // A transform for what follows, relative to the control's own.
    void draw_set_transform(Vec2 position, float rotation = 0.0f, Vec2 scale = Vec2(1.0f)) {
        transform_ = base_transform_ * Transform2D::compose(position, rotation, scale, Vec2(0.0f));
    }
    void draw_reset_transform() { transform_ = base_transform_; }
    const Transform2D& transform() const { return transform_; }
    void set_modulate(const Color& c) { modulate_ = c; }
    const Color& modulate() const { return modulate_; }
    // Clip to a rectangle in screen pixels, intersected with the current clip.
    void push_clip(const Rect2& screen_rect);
    void pop_clip();
    // The clip in force, in screen pixels; false when nothing clips.
    bool current_clip(Rect2& out) const {
        if (clips_.empty()) return false;
        out = clips_.back();
        return true;
    }
    // A shader for what follows (null = the plain one); rect is the control's own rect.
    void set_material(const CanvasMaterialRef& m, const Rect2& local_rect);
    // What follows is opaque: written without blending (a blend reads every pixel back).
    void set_opaque(bool o) { opaque_ = o; }

    // --- primitives (in the current transform's local pixels) --------------------------------
    void draw_rect(const Rect2& r, const Color& c, bool filled = true, float width = 1.0f);
    void draw_rounded_rect(const Rect2& r, const Color& c, float radius, int detail = 8);
    void draw_line(Vec2 a, Vec2 b, const Color& c, float width = 1.0f, bool antialiased = true);
    void draw_dashed_line(Vec2 a, Vec2 b, const Color& c, float width = 1.0f, float dash = 4.0f,
                          float gap = 4.0f);
    void draw_polyline(const std::vector<Vec2>& pts, const Color& c, float width = 1.0f,
                       bool closed = false, bool antialiased = true);
    // A smooth curve (turns of well under a right angle between points, as on a circle or a
    // rounded box) stroked as one joined band: no caps at the joints, so a see-through stroke
    // keeps one alpha along its length, at a third of draw_polyline's vertices.
    void draw_stroke(const std::vector<Vec2>& pts, const Color& c, float width = 1.0f,
                     bool closed = false);
    void draw_circle(Vec2 center, float radius, const Color& c, int segments = 32,
                     bool antialiased = true);
    void draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int segments,
                  const Color& c, float width = 1.0f, bool antialiased = true);
    void draw_ring(Vec2 center, float inner_radius, float outer_radius, float start_angle,
                   float end_angle, int segments, const Color& c);
    // A simple polygon (convex or not); one colour per vertex or one for all; optional UVs.
    void draw_polygon(const std::vector<Vec2>& pts, const std::vector<Color>& colors,
                      const std::vector<Vec2>& uvs = {}, const TextureRef& tex = nullptr);
    void draw_texture(const TextureRef& tex, Vec2 pos, const Color& c = Color::white());
    void draw_texture_rect(const TextureRef& tex, const Rect2& r, bool tile = false,
                           const Color& c = Color::white(), bool flip_h = false,
                           bool flip_v = false);
    void draw_texture_rect_region(const TextureRef& tex, const Rect2& r, const Rect2& src_px,
                                  const Color& c = Color::white(), bool flip_h = false,
                                  bool flip_v = false);
    // Four corners (in order around the quad) with their UVs.
    void draw_quad(const TextureRef& tex, const Vec2 pts[4], const Vec2 uvs[4], const Color& c);
    void draw_rotated_texture(const TextureRef& tex, Vec2 center, Vec2 size, float angle,
                              const Color& c = Color::white());
    // Text with its baseline starting at pos.
    void draw_string(const Font& font, Vec2 pos, std::string_view text, int size, const Color& c,
                     float outline_size = 0.0f, const Color& outline_color = Color::black());
    void draw_glyphs(const std::vector<ShapedGlyph>& glyphs, Vec2 pos, int size, const Color& c,
                     float outline_size = 0.0f, const Color& outline_color = Color::black());
    void draw_style_box(const StyleBox& box, const Rect2& r);

    // --- raw geometry ------------------------------------------------------------------------
    // Triangles in local pixels with per-vertex colour; texture null = plain colour.
    void add_triangles(const std::vector<Vec2>& pts, const std::vector<Color>& colors,
                       const std::vector<Vec2>& uvs, const TextureRef& tex);
    // A band between two point rings of equal size (closed or open), colours per ring.
    void add_band(const std::vector<Vec2>& a, const Color& ca, const std::vector<Vec2>& b,
                  const Color& cb, bool closed);
    void add_fan(const std::vector<Vec2>& pts, const Color& c);

    // --- kept drawing ---------------------------------------------------------------------------
    // A control's own drawing kept from one frame to be drawn again, unchanged, in the next:
    // its vertices as they went into the frame (screen pixels, glyphs in atlas pixels) and
    // the runs of the batches they fell in.
    struct Recording {
        struct Run {
            bool clipped = false;
            Rect2 clip;
            bool opaque = false;
            size_t count = 0;
        };
        std::vector<CanvasVertex> vertices;
        std::vector<Run> runs;
        int atlas_resets = -1;
        uint64_t key = 0;
        bool valid = false;
    };
    struct Mark {
        size_t vertex = 0;
        uint64_t flushes = 0;
    };
    Mark mark() const { return {vertices_.size(), flushes_}; }
    // What was drawn since `m` into `out`; false (and `out` not valid) when it cannot be kept:
    // the frame was handed to GL since, or it used a texture other than the glyph atlas or a
    // material.
    bool record(const Mark& m, Recording& out) const;
    // Draws a recording again; false when it is stale (the glyph atlas was cleared since).
    bool replay(const Recording& r);
    // Vertices drawn from recordings this frame, for the benches and tests.
    size_t vertices_replayed() const { return vertices_replayed_; }

    GlyphAtlas& atlas() { return atlas_; }
    int draw_calls() const { return draw_calls_; }
    // Vertices the last finished frame sent to GL (each one is transformed and set up there).
    size_t vertices_drawn() const { return vertices_drawn_; }

    // The benches' baseline: the same batches and triangles in one colour, unblended and
    // without textures or materials.
    bool bare = false;
    // The benches' bare frame: with keep_frame set, the next frame's batches are kept as they
    // went to GL; draw_kept_bare() sends those same vertices and draws again in one colour,
    // unblended, with no control drawn and nothing built.
    bool keep_frame = false;
    void draw_kept_bare(int width, int height);
    size_t kept_vertices() const { return kept_vertices_.size(); }

  private:
    struct Batch {
        GLuint texture = 0;
        Rect2 clip;
        bool clipped = false;
        bool opaque = false;
        CanvasMaterial* material = nullptr;
        Rect2 material_rect;
        size_t first = 0;
        size_t count = 0;
    };
    void push_vertex(Vec2 local, Vec2 uv, const Color& c);
    // Two triangles (0 1 2, 0 2 3) of one colour, as add_triangles would make them, without
    // building lists for them: text is made of these.
    void add_quad(const TextureRef& tex, const Vec2 pts[4], const Vec2 uvs[4], const Color& c);
    void need_batch(GLuint texture);
    void flush();
    void flush_bare();
    int draw_flat(const std::vector<Batch>& batches);
    void apply_clip(const Batch& b) const;
    void finish_flush();
    bool ensure_gl();
    GLuint clear_texture();

    bool active_ = false;
    int width_ = 0, height_ = 0;
    double time_ = 0.0;
    Transform2D transform_;
    Transform2D base_transform_;
    Color modulate_ = Color::white();
    std::vector<Rect2> clips_;
    CanvasMaterialRef material_;
    bool opaque_ = false;
    Rect2 material_rect_;
    std::vector<CanvasVertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<CanvasMaterialRef> keep_materials_;  // alive until the batch is drawn
    GlyphAtlas atlas_;
    ShaderProgram plain_;
    ShaderProgram flat_;  // the bare baseline's
    // A few vertex buffers taken in turn, each kept at its size: a buffer made anew at each
    // flush's size is fresh memory for the driver to fault in and unmap every frame, and
    // writing into the one just drawn from would wait for that draw.
    struct VertexStore {
        GLuint vao = 0, vbo = 0;
        size_t capacity = 0;  // bytes
    };
    std::array<VertexStore, 3> stores_{};
    size_t store_ = 0;
    void upload_vertices(const std::vector<CanvasVertex>& vertices);
    // A 1×1 clear texture for a material's texture that is not there (yet): without it the
    // shader would sample whatever the batch has bound, the glyph atlas as often as not.
    GLuint clear_texture_ = 0;
    int draw_calls_ = 0;
    size_t vertices_drawn_ = 0;
    size_t vertices_replayed_ = 0;
    uint64_t flushes_ = 0;
    std::vector<CanvasVertex> kept_vertices_;
    std::vector<Batch> kept_batches_;
};

}  // namespace eng
