/*
 * Records shapes, pictures and text as triangles in screen pixels, groups them into batches by
 * texture, clip, material and opacity, and draws them with OpenGL in flush(). Shape methods end in
 * add_fan(), add_band(), add_quad() or add_triangles(), which call need_batch() before
 * push_vertex(). Glyph coordinates stay in atlas pixels until flush(), because the atlas can grow
 * while a frame is recorded. Drawing belongs between begin() and end(): active_ is false outside
 * them or when GL is not ready, and draw calls then do nothing. record() and replay() reuse
 * stretches of recorded vertices.
 */
#include "engine/ui/canvas.h"
#include "engine/ui/triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/canvas_stages.h"
#include "engine/render/draw_priming.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/ui/style_box.h"

namespace eng {

namespace {

// One grey for every pixel, with no texture read and no vertex colour. draw_flat() uses it for
// bare frames.
const char* FLAT_FRAGMENT_SRC = R"(#version 330 core
out vec4 frag_color;
void main() { frag_color = vec4(0.5, 0.5, 0.5, 1.0); }
)";

// Batches of glyphs name the atlas by this id: its GL texture may be recreated when it grows
// later in the same frame, so the real id is looked up when drawing.
constexpr GLuint ATLAS_ID = 0xFFFFFFFFu;
// Plain colour is drawn in the atlas batches with a negative texture coordinate (no fetch),
// so boxes and text share batches. The white block also serves samplers that ignore that.
constexpr float WHITE_BLOCK = 4.0f;
const Vec2 WHITE_UV(-1.0f, -1.0f);

// Twice the signed area of the triangle o, a, b. With y pointing down, a positive result is a
// clockwise turn on screen: (0,0), (1,0), (1,1) gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool point_in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = cross(p, a, b), d2 = cross(p, b, c), d3 = cross(p, c, a);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    // Mixed signs mean the point is outside. A point exactly on an edge gives a zero, which counts
    // as neither sign, so it is inside whichever way the triangle winds.
    return !(neg && pos);
}

// Ear clipping; returns vertex index triples.
std::vector<int> triangulate(const std::vector<Vec2>& pts) {
    std::vector<int> out;
    int n = static_cast<int>(pts.size());
    if (n < 3) return out;
    // Twice the signed area; its sign tells the winding. The index list is reversed when it is
    // negative, so that the ear test below can take a positive cross product as a convex corner
    // for either input order.
    float area = 0.0f;
    for (int i = 0; i < n; ++i) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;
    int guard = 0;
    // Each round cuts one corner and drops it from the index list, so a polygon of 5 points gives
    // two ears here and its last triangle from the fan below. The guard bounds the loop.
    while (idx.size() > 3 && guard++ < n * n) {
        bool cut = false;
        int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            if (cross(pts[ia], pts[ib], pts[ic]) <= 0) continue;  // reflex (y-down, ccw sum)
            bool inside = false;
            for (int k = 0; k < m && !inside; ++k) {
                int ik = idx[k];
                if (ik == ia || ik == ib || ik == ic) continue;
                // Another corner inside the candidate, or on its edge, blocks it, because the cut
                // triangle would cover space beyond the outline.
                inside = point_in_triangle(pts[ik], pts[ia], pts[ib], pts[ic]);
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + i);
            cut = true;
            break;
        }
        if (!cut) break;  // degenerate: fall back to a fan of what is left
    }
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

// Walks the corners from the top left clockwise on screen, a quarter turn each, and returns 4 *
// (detail + 1) points. The count holds even for radius 0, where a corner's points coincide;
// draw_rounded_rect() relies on it to join two outlines point by point.
std::vector<Vec2> rounded_points(const Rect2& r, const float radius[4], int detail) {
    std::vector<Vec2> pts;
    // A radius is limited to half the shorter side, so opposite arcs cannot cross: a 40 by 10
    // rectangle asked for 8 gets 5.
    float maxr = std::max(0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    const Vec2 centers_sign[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const Vec2 corners[4] = {r.position, Vec2(r.end().x, r.position.y), r.end(),
                             Vec2(r.position.x, r.end().y)};
    const float start[4] = {PI, 1.5f * PI, 0.0f, 0.5f * PI};
    detail = std::max(1, detail);
    for (int c = 0; c < 4; ++c) {
        float rad = std::clamp(radius[c], 0.0f, maxr);
        Vec2 center = corners[c] + centers_sign[c] * rad;
        for (int k = 0; k <= detail; ++k) {
            float a = start[c] + 0.5f * PI * static_cast<float>(k) / detail;
            pts.push_back(center + Vec2(std::cos(a), std::sin(a)) * rad);
        }
    }
    return pts;
}

}  // namespace

std::vector<int> triangulate_polygon(const std::vector<Vec2>& pts) { return triangulate(pts); }

// ---- glyph atlas ---------------------------------------------------------------------------

GlyphAtlas::GlyphAtlas()
    : alpha_(static_cast<size_t>(WIDTH) * 256, 0) {
    texture_ = std::make_shared<Texture>();
    add_white();
}

// Fills the block in the top left corner and starts the first shelf just right of it. It must run
// after the pixels are zeroed and before any glyph is placed. The dirty bottom is raised, not
// overwritten, so that reset() keeps its full upload range.
void GlyphAtlas::add_white() {
    int n = static_cast<int>(WHITE_BLOCK);
    for (int y = 0; y < n; ++y) {
        const long row = static_cast<long>(y) * width_;
        std::fill(alpha_.begin() + row, alpha_.begin() + row + n, uint8_t(255));
    }
    shelf_x_ = n;
    shelf_y_ = 0;
    shelf_h_ = n;
    dirty_top_ = 0;
    dirty_bottom_ = std::max(dirty_bottom_, n);
}

void GlyphAtlas::reset() {
    // Runs before anything is wiped, so that quads already recorded can still be drawn with the
    // glyphs they point at.
    if (before_reset) before_reset();
    entries_.clear();
    outlines_.clear();
    std::fill(alpha_.begin(), alpha_.end(), uint8_t(0));
    dirty_top_ = 0;
    // The whole bitmap has to be uploaded again, or old glyphs would linger in the texture around
    // the new ones.
    dirty_bottom_ = height_;
    add_white();
    ++resets_;
}

// Fills shelves from left to right, leaving a pixel free around glyphs so that filtering does not
// pick up a neighbour. After the white block of 4, a 10 by 12 glyph lands at (5, 1) and moves the
// shelf on to x 15 with height 13; the next shelf then starts at y 14. Returns false when the
// width cannot fit or the height limit is reached.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w + 2 > width_) return false;
    if (shelf_x_ + w + 1 > width_) {
        shelf_y_ += shelf_h_ + 1;
        shelf_x_ = 0;
        shelf_h_ = 0;
    }
    while (shelf_y_ + h + 1 > height_) {
        if (height_ >= MAX_HEIGHT) return false;
        // Only the height grows. The rows keep their length, so the pixels and the glyph positions
        // already handed out stay right.
        height_ *= 2;
        alpha_.resize(static_cast<size_t>(width_) * height_, 0);
        resized_ = true;
    }
    x = shelf_x_ + 1;
    y = shelf_y_ + 1;
    shelf_x_ += w + 1;
    shelf_h_ = std::max(shelf_h_, h + 1);
    return true;
}

// Looks a glyph up or rasterises and places it. A full atlas is reset once and the placement tried
// again. The returned entry lives in a table that reset() clears, so read it before asking for
// another glyph. Blank glyphs such as spaces are cached with zero size and take no room.
const GlyphAtlas::Entry* GlyphAtlas::glyph(FontFace* face, uint32_t glyph, int size) {
    // The face id sits above bit 44, the size in the 12 bits below it and the glyph index in the
    // low 32 bits, so sizes up to 4095 stay apart.
    uint64_t key = (static_cast<uint64_t>(Font::face_id(face)) << 44) ^
                   (static_cast<uint64_t>(size & 0xFFF) << 32) ^ glyph;
    auto it = entries_.find(key);
    if (it != entries_.end()) return &it->second;
    GlyphBitmap bm = Font::rasterize(face, glyph, size);
    Entry e;
    e.w = bm.width;
    e.h = bm.height;
    e.left = bm.left;
    e.top = bm.top;
    if (e.w > 0 && e.h > 0) {
        // A glyph that could never fit must not wipe every other glyph on its way out.
        if (e.w + 2 > WIDTH || e.h + 2 > MAX_HEIGHT) return nullptr;
        if (!place(e.w, e.h, e.x, e.y)) {
            reset();
            if (!place(e.w, e.h, e.x, e.y)) return nullptr;
        }
        for (int row = 0; row < e.h; ++row) {
            const size_t at = static_cast<size_t>(e.y + row) * width_ + e.x;
            std::copy_n(&bm.pixels[static_cast<size_t>(row) * e.w], e.w, &alpha_[at]);
        }
        // -1 stands for nothing waiting to be uploaded, so the first glyph sets the top and later
        // ones widen the range.
        dirty_top_ = dirty_top_ < 0 ? e.y : std::min(dirty_top_, e.y);
        dirty_bottom_ = std::max(dirty_bottom_, e.y + e.h);
    }
    return &entries_.emplace(key, e).first->second;
}

// Merges copies of a glyph, shifted by the offsets, into one mask. The alpha is baked into the
// mask, so it is part of the key and the caller draws the quad in a solid colour.
const GlyphAtlas::Entry* GlyphAtlas::outline(FontFace* face, uint32_t glyph, int size,
                                              const std::vector<std::pair<int, int>>& offsets,
                                              float alpha) {
    if (offsets.empty()) return nullptr;
    // The key is the raw bytes of the face, glyph, size, alpha and offsets. The same offsets in
    // another order make another key.
    std::string key;
    auto put = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    const int id = Font::face_id(face);
    put(&id, sizeof id);
    put(&glyph, sizeof glyph);
    put(&size, sizeof size);
    put(&alpha, sizeof alpha);
    for (const auto& [dx, dy] : offsets) {
        const int16_t d[2] = {static_cast<int16_t>(dx), static_cast<int16_t>(dy)};
        put(d, sizeof d);
    }
    if (auto it = outlines_.find(key); it != outlines_.end()) return &it->second;
    const Entry* g = this->glyph(face, glyph, size);
    if (!g || g->w <= 0 || g->h <= 0) return nullptr;
    const Entry src = *g;  // placing the outline may reset the atlas
    // The bounds start at zero, so the unshifted glyph is always covered. Offsets from -2 to 2 on
    // both axes turn a 10 by 12 glyph into a 14 by 16 mask whose left and top are -2, measured
    // from the glyph's own corner.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& [dx, dy] : offsets) {
        x0 = std::min(x0, dx);
        y0 = std::min(y0, dy);
        x1 = std::max(x1, dx);
        y1 = std::max(y1, dy);
    }
    Entry e;
    e.w = src.w + x1 - x0;
    e.h = src.h + y1 - y0;
    e.left = x0;
    e.top = y0;
    if (e.w + 2 > WIDTH || e.h + 2 > MAX_HEIGHT) return nullptr;
    // The glyph's coverage is read before placing: a reset would wipe it.
    std::vector<float> cover(static_cast<size_t>(src.w) * src.h);
    for (int row = 0; row < src.h; ++row)
        for (int col = 0; col < src.w; ++col)
            cover[static_cast<size_t>(row) * src.w + col] =
                alpha_[static_cast<size_t>(src.y + row) * width_ + src.x + col] / 255.0f;
    // Holds how much of the background still shows through. Every copy multiplies it by one minus
    // its own coverage, as blending them one after another would. Two copies at half coverage with
    // alpha 1 leave 0.25, so the mask stores 0.75, or 191 of 255.
    std::vector<float> clear(static_cast<size_t>(e.w) * e.h, 1.0f);
    for (const auto& [dx, dy] : offsets) {
        for (int row = 0; row < src.h; ++row) {
            float* out = &clear[static_cast<size_t>(row + dy - y0) * e.w + (dx - x0)];
            const float* in = &cover[static_cast<size_t>(row) * src.w];
            for (int col = 0; col < src.w; ++col) out[col] *= 1.0f - in[col] * alpha;
        }
    }
    if (!place(e.w, e.h, e.x, e.y)) {
        reset();
        if (!place(e.w, e.h, e.x, e.y)) return nullptr;
    }
    for (int row = 0; row < e.h; ++row) {
        const size_t at = static_cast<size_t>(e.y + row) * width_ + e.x;
        for (int col = 0; col < e.w; ++col) {
            const float a = 1.0f - clear[static_cast<size_t>(row) * e.w + col];
            alpha_[at + col] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    }
    dirty_top_ = dirty_top_ < 0 ? e.y : std::min(dirty_top_, e.y);
    dirty_bottom_ = std::max(dirty_bottom_, e.y + e.h);
    return &outlines_.emplace(std::move(key), e).first->second;
}

// Brings the GL texture up to date. A grown or not yet created texture is made again from the
// whole bitmap; otherwise just the rows between the dirty marks are sent. Without GL the marks are
// kept and the texture is returned as it is.
const TextureRef& GlyphAtlas::texture() {
    if (!gl_available()) return texture_;
    if (resized_ || !texture_->valid()) {
        TextureOptions opt;
        opt.coverage = true;
        texture_->create(width_, height_, alpha_.data(), opt);
        resized_ = false;
        dirty_top_ = dirty_bottom_ = -1;
    } else if (dirty_top_ >= 0 && dirty_bottom_ > dirty_top_) {
        texture_->update_region(0, dirty_top_, width_, dirty_bottom_ - dirty_top_,
                                &alpha_[static_cast<size_t>(dirty_top_) * width_]);
        dirty_top_ = dirty_bottom_ = -1;
    }
    return texture_;
}

// ---- material ------------------------------------------------------------------------------

std::shared_ptr<CanvasMaterial> CanvasMaterial::from_file(const std::string& file) {
    std::string err;
    std::string code = load_shader_source(file, &err);
    if (code.empty()) {
        log_error("canvas material %s: %s", file, err);
        return nullptr;
    }
    auto m = std::make_shared<CanvasMaterial>(std::move(code));
    m->file_ = file;
    return m;
}

void CanvasMaterial::set_code(std::string code) {
    code_ = std::move(code);
    // Forgetting the file keeps program() from fetching the shared program of the old source.
    // Clearing the failure allows one new attempt at building.
    file_.clear();
    shared_.reset();
    program_.reset();
    failed_ = false;
    error_.clear();
}

// Returns the renderer's shared program for a material that came from a file, or else builds one
// of its own from the code. A failed build is remembered, so it is logged once and not retried
// every frame; flush() draws with the plain program when this gives null.
ShaderProgram* CanvasMaterial::program(Renderer* renderer) {
    if (failed_ || !gl_available()) return nullptr;
    if (shared_ && shared_->valid()) return shared_.get();
    if (!file_.empty() && renderer && !program_) {
        shared_ = renderer->canvas_program(file_);
        if (shared_) return shared_.get();
    }
    if (!program_) {
        program_ = std::make_unique<ShaderProgram>();
        if (!program_->build(CANVAS_VERTEX_SRC, canvas_fragment_source(code_), &error_)) {
            log_error("canvas material: %s", error_);
            failed_ = true;
            program_.reset();
            return nullptr;
        }
    }
    return program_.get();
}

// ---- canvas --------------------------------------------------------------------------------

Canvas::Canvas() {
    // Recorded glyph quads hold atlas positions, so they are drawn before a reset wipes them. The
    // callback captures this, so the canvas has to stay at the same address while the atlas is in
    // use.
    atlas_.before_reset = [this] {
        if (active_) flush();
    };
}

Canvas::~Canvas() {
    if (gl_available()) {
        for (VertexStore& v : stores_) {
            if (v.vbo) glDeleteBuffers(1, &v.vbo);
            if (v.vao) glDeleteVertexArrays(1, &v.vao);
        }
        if (clear_texture_) glDeleteTextures(1, &clear_texture_);
    }
}

GLuint Canvas::clear_texture() {
    if (!clear_texture_) clear_texture_ = make_clear_texel();
    return clear_texture_;
}

// Creates the programs and vertex stores on first use and returns at once when they exist. The
// flat program is built just for bare frames. A false result leaves the canvas inactive for the
// frame.
bool Canvas::ensure_gl() {
    if (!gl_available()) return false;
    if (!plain_.valid()) {
        std::string log;
        if (!plain_.build(CANVAS_VERTEX_SRC, canvas_fragment_source(""), &log)) {
            log_error("canvas shader: %s", log);
            return false;
        }
        for (VertexStore& v : stores_) {
            glGenVertexArrays(1, &v.vao);
            glGenBuffers(1, &v.vbo);
            // The vertex array remembers the buffer and layout set here, so upload_vertices() just
            // binds it. The attributes follow the field order that push_vertex() writes.
            glBindVertexArray(v.vao);
            glBindBuffer(GL_ARRAY_BUFFER, v.vbo);
            // Position, texture coordinate, colour, the control's own pixels.
            const struct {
                GLint size;
                size_t offset;
            } attributes[] = {{2, offsetof(CanvasVertex, x)},
                              {2, offsetof(CanvasVertex, u)},
                              {4, offsetof(CanvasVertex, r)},
                              {2, offsetof(CanvasVertex, lx)}};
            for (GLuint i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(i);
                glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE,
                                      sizeof(CanvasVertex), (void*)attributes[i].offset);
            }
        }
        glBindVertexArray(0);
    }
    if (bare && !flat_.valid()) {
        std::string log;
        if (!flat_.build(CANVAS_VERTEX_SRC, FLAT_FRAGMENT_SRC, &log)) {
            log_error("canvas flat shader: %s", log);
            return false;
        }
    }
    return true;
}

void Canvas::begin(int width, int height, double time) {
    width_ = width;
    height_ = height;
    time_ = time;
    transform_ = Transform2D{};
    modulate_ = Color::white();
    clips_.clear();
    material_.reset();
    vertices_.clear();
    batches_.clear();
    draw_calls_ = 0;
    vertices_drawn_ = 0;
    vertices_replayed_ = 0;
    // Cleared here and in end(), so a callback has to be set between begin() and the first flush,
    // and serves one frame.
    before_first_draw = nullptr;
    if (keep_frame) {
        kept_vertices_.clear();
        kept_batches_.clear();
    }
    // The draw methods test this flag, so an empty size or a failed shader build turns the frame
    // into one that records nothing.
    active_ = width > 0 && height > 0 && ensure_gl();
}

void Canvas::end() {
    if (active_) flush();
    before_first_draw = nullptr;
    active_ = false;
    material_.reset();
}

// Clips are in screen pixels and are not moved by the transform. A nested clip is cut to its
// parent, so a child cannot draw outside an outer clip.
void Canvas::push_clip(const Rect2& screen_rect) {
    Rect2 r = clips_.empty() ? screen_rect : clips_.back().intersection(screen_rect);
    clips_.push_back(r);
}

void Canvas::pop_clip() {
    if (!clips_.empty()) clips_.pop_back();
}

// Applies to what is recorded from now on; null goes back to the plain program. The rectangle
// reaches the shader as u_rect.
void Canvas::set_material(const CanvasMaterialRef& m, const Rect2& local_rect) {
    material_ = m;
    material_rect_ = local_rect;
}

// Makes sure the last batch matches the current texture, clip, opacity and material, opening a new
// one at the end of the vertex list when it does not. Batches are not reordered, so later shapes
// stay on top.
void Canvas::need_batch(GLuint texture) {
    bool clipped = !clips_.empty();
    Rect2 clip = clipped ? clips_.back() : Rect2();
    CanvasMaterial* mat = material_.get();
    if (!batches_.empty()) {
        Batch& b = batches_.back();
        if (b.texture == texture && b.clipped == clipped && (!clipped || b.clip == clip) &&
            b.opaque == opaque_ && b.material == mat && (!mat || b.material_rect == material_rect_)) {
            return;
        }
        if (b.count == 0) {
            batches_.pop_back();
        }
    }
    Batch nb;
    nb.texture = texture;
    nb.clipped = clipped;
    nb.clip = clip;
    nb.opaque = opaque_;
    nb.material = mat;
    nb.material_rect = material_rect_;
    nb.first = vertices_.size();
    batches_.push_back(nb);
    // Batches hold a raw pointer, so this reference keeps the material alive until finish_flush(),
    // even if its owner drops it during the frame.
    if (mat) keep_materials_.push_back(material_);
}

// The transform and modulate are applied now, so changing them later does not affect what is
// already recorded. The untransformed position goes along as the control's own pixels.
// need_batch() must have run first, since the count goes to the last batch.
void Canvas::push_vertex(Vec2 local, Vec2 uv, const Color& c) {
    Vec2 p = transform_.xform(local);
    Color m = c * modulate_;
    vertices_.push_back({p.x, p.y, uv.x, uv.y, m.r, m.g, m.b, m.a, local.x, local.y});
    batches_.back().count++;
}

void Canvas::add_triangles(const std::vector<Vec2>& pts, const std::vector<Color>& colors,
                           const std::vector<Vec2>& uvs, const TextureRef& tex) {
    if (!active_ || pts.empty()) return;
    // The atlas texture is created when first flushed, so it may not exist yet here.
    bool atlas = tex && tex.get() == atlas_.texture_ref().get();
    bool plain = !atlas && (!tex || !tex->valid());
    GLuint id = plain || atlas ? ATLAS_ID : tex->id();
    need_batch(id);
    for (size_t i = 0; i < pts.size(); ++i) {
        const Color& c = colors.size() == pts.size() ? colors[i]
                         : colors.empty()            ? Color::white()
                                                     : colors[0];
        push_vertex(pts[i], plain ? WHITE_UV : i < uvs.size() ? uvs[i] : Vec2(0.5f), c);
    }
}

void Canvas::add_quad(const TextureRef& tex, const Vec2 pts[4], const Vec2 uvs[4],
                      const Color& c) {
    if (!active_) return;
    bool atlas = tex && tex.get() == atlas_.texture_ref().get();
    bool plain = !atlas && (!tex || !tex->valid());
    need_batch(plain || atlas ? ATLAS_ID : tex->id());
    // Two triangles sharing the diagonal from corner 0 to corner 2, so the corners must go round
    // the outline. Atlas quads give their coordinates in atlas pixels, other textures in 0 to 1.
    for (int i : {0, 1, 2, 0, 2, 3}) push_vertex(pts[i], plain ? WHITE_UV : uvs[i], c);
}

// Spreads triangles from the first point, which is right for convex outlines; others go through
// draw_polygon(). A box of 4 points becomes 6 vertices.
void Canvas::add_fan(const std::vector<Vec2>& pts, const Color& c) {
    if (!active_ || pts.size() < 3) return;
    // A clear box still blends over every pixel it covers.
    if (!material_ && !opaque_ && c.a * modulate_.a <= 0.0f) return;
    need_batch(ATLAS_ID);
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        push_vertex(pts[0], WHITE_UV, c);
        push_vertex(pts[i], WHITE_UV, c);
        push_vertex(pts[i + 1], WHITE_UV, c);
    }
}

// Joins two rows of equal length with two triangles per segment. The colour runs from ca on row a
// to cb on row b, which gives the soft edges of lines, circles and boxes when cb is clear. A
// closed band also joins the last pair to the first.
void Canvas::add_band(const std::vector<Vec2>& a, const Color& ca, const std::vector<Vec2>& b,
                      const Color& cb, bool closed) {
    if (!active_ || a.size() < 2 || a.size() != b.size()) return;
    need_batch(ATLAS_ID);
    size_t n = a.size();
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        size_t j = (i + 1) % n;
        push_vertex(a[i], WHITE_UV, ca);
        push_vertex(b[i], WHITE_UV, cb);
        push_vertex(b[j], WHITE_UV, cb);
        push_vertex(a[i], WHITE_UV, ca);
        push_vertex(b[j], WHITE_UV, cb);
        push_vertex(a[j], WHITE_UV, ca);
    }
}

void Canvas::draw_rect(const Rect2& r, const Color& c, bool filled, float width) {
    if (!active_) return;
    if (filled) {
        add_fan({r.position, Vec2(r.end().x, r.position.y), r.end(), Vec2(r.position.x, r.end().y)},
                c);
        return;
    }
    float w = std::max(width, 0.0f);
    // The outline is centred on the rectangle's edge: a width of 2 reaches 1 pixel outside and 1
    // inside.
    Rect2 in = r.grow(-w * 0.5f), out = r.grow(w * 0.5f);
    auto ring = [](const Rect2& q) {
        return std::vector<Vec2>{q.position, Vec2(q.end().x, q.position.y), q.end(),
                                 Vec2(q.position.x, q.end().y)};
    };
    add_band(ring(out), c, ring(in), c, true);
}

void Canvas::draw_rounded_rect(const Rect2& r, const Color& c, float radius, int detail) {
    if (!active_) return;
    float radii[4] = {radius, radius, radius, radius};
    std::vector<Vec2> pts = rounded_points(r, radii, detail);
    add_fan(pts, c);
    // Half a pixel is added to the radius along with the rectangle, so the outer arc keeps the
    // same centre and the fade is equally wide round the corner.
    float fr[4] = {radius + 0.5f, radius + 0.5f, radius + 0.5f, radius + 0.5f};
    std::vector<Vec2> outer = rounded_points(r.grow(0.5f), fr, detail);
    add_band(pts, c, outer, c.with_alpha(0.0f), true);
}

void Canvas::draw_line(Vec2 a, Vec2 b, const Color& c, float width, bool antialiased) {
    if (!active_) return;
    Vec2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0.0001f) return;
    Vec2 n = Vec2(-d.y, d.x) / len;
    float hw = std::max(width, 0.0f) * 0.5f;
    if (!antialiased) {
        add_fan({a + n * hw, b + n * hw, b - n * hw, a - n * hw}, c);
        return;
    }
    // The solid core stops half a pixel short of the line's edge and the fade ends half a pixel
    // past it. A width of 4 gives a core of 1.5 and an edge of 2.5 on either side.
    float core = std::max(0.0f, hw - 0.5f);
    float edge = hw + 0.5f;
    // A line thinner than a pixel cannot have a narrower fade, so it is made fainter instead:
    // width 0.5 halves the alpha.
    Color cc = width < 1.0f ? c.with_alpha(c.a * width) : c;
    Color clear = cc.with_alpha(0.0f);
    if (core > 0.0f) add_fan({a + n * core, b + n * core, b - n * core, a - n * core}, cc);
    add_band({a + n * core, b + n * core}, cc, {a + n * edge, b + n * edge}, clear, false);
    add_band({a - n * core, b - n * core}, cc, {a - n * edge, b - n * edge}, clear, false);
}

void Canvas::draw_dashed_line(Vec2 a, Vec2 b, const Color& c, float width, float dash, float gap) {
    if (!active_) return;
    Vec2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A dash of zero is refused here because, with no gap, the loop below would not advance.
    if (len <= 0.0001f || dash <= 0.0f) return;
    Vec2 dir = d / len;
    for (float t = 0.0f; t < len; t += dash + std::max(gap, 0.0f)) {
        // The last dash is cut at the end point. Length 10 with dash 4 and gap 3 draws 0 to 4 and
        // 7 to 10.
        float e = std::min(len, t + dash);
        draw_line(a + dir * t, a + dir * e, c, width, true);
    }
}

void Canvas::draw_polyline(const std::vector<Vec2>& pts, const Color& c, float width, bool closed,
                           bool antialiased) {
    if (!active_ || pts.size() < 2) return;
    size_t n = pts.size();
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) draw_line(pts[i], pts[(i + 1) % n], c, width, antialiased);
    // Round joints keep thick polylines from showing notches.
    if (width > 2.5f) {
        // An open line has no joint at its first and last point, so those are left out.
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            draw_circle(pts[i], width * 0.5f, c, 12, antialiased);
        }
    }
}

// Draws the path as one continuous band whose neighbouring segments share their corner points, so
// they do not overlap at the joints as the separate lines of draw_polyline() do.
void Canvas::draw_stroke(const std::vector<Vec2>& points, const Color& c, float width,
                         bool closed) {
    if (!active_ || points.size() < 2) return;
    std::vector<Vec2> pts;
    pts.reserve(points.size());
    for (const Vec2& p : points)
        if (pts.empty() || glm::length(p - pts.back()) > 0.01f) pts.push_back(p);
    // A closed path that repeats its first point at the end would have a segment without length,
    // and normal_of() divides by that length.
    if (closed && pts.size() > 2 && glm::length(pts.front() - pts.back()) <= 0.01f) pts.pop_back();
    const size_t n = pts.size();
    if (n < 2) return;
    // Two points closed would run back over the same segment, so they are drawn as an open line.
    if (n == 2) closed = false;
    const auto normal_of = [&](size_t i) {
        const Vec2 d = pts[(i + 1) % n] - pts[i];
        return Vec2(-d.y, d.x) / glm::length(d);
    };
    const float hw = std::max(width, 0.0f) * 0.5f;
    const float core = std::max(0.0f, hw - 0.5f), edge = hw + 0.5f;
    std::vector<Vec2> out_core(n), in_core(n), out_edge(n), in_edge(n);
    for (size_t i = 0; i < n; ++i) {
        const bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        // The ends of an open path have one neighbouring segment, whose normal serves for both
        // sides.
        const Vec2 prev = normal_of(has_prev ? (i + n - 1) % n : i);
        const Vec2 next = normal_of(has_next ? i : i - 1);
        Vec2 m = prev + next;
        const float ml = glm::length(m);
        // On a full reversal the two normals cancel out; the next segment's normal then stands in.
        m = ml > 1e-4f ? m / ml : next;
        // The miter keeps the band's width through a turn; capped so a tight one cannot spike.
        m = m / std::max(glm::dot(m, next), 0.5f);
        out_core[i] = pts[i] + m * core;
        in_core[i] = pts[i] - m * core;
        out_edge[i] = pts[i] + m * edge;
        in_edge[i] = pts[i] - m * edge;
    }
    const Color cc = width < 1.0f ? c.with_alpha(c.a * width) : c;
    const Color clear = cc.with_alpha(0.0f);
    if (core > 0.0f) add_band(out_core, cc, in_core, cc, closed);
    add_band(out_core, cc, out_edge, clear, closed);
    add_band(in_core, cc, in_edge, clear, closed);
}

// Builds the inner and outer outline from the same directions, so the fade of 0.75 pixels joins
// point to point. Fewer than 3 segments are raised to 3.
void Canvas::draw_circle(Vec2 center, float radius, const Color& c, int segments,
                         bool antialiased) {
    if (!active_ || radius <= 0.0f) return;
    segments = std::max(3, segments);
    std::vector<Vec2> pts, outer;
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * PI * static_cast<float>(i) / segments;
        Vec2 dir(std::cos(a), std::sin(a));
        pts.push_back(center + dir * radius);
        outer.push_back(center + dir * (radius + 0.75f));
    }
    add_fan(pts, c);
    if (antialiased) add_band(pts, c, outer, c.with_alpha(0.0f), true);
}

void Canvas::draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int segments,
                      const Color& c, float width, bool antialiased) {
    if (!active_) return;
    segments = std::max(1, segments);
    std::vector<Vec2> pts;
    // An open arc needs one point more than it has segments. Angles are in radians and grow
    // clockwise on screen, as y points down.
    for (int i = 0; i <= segments; ++i) {
        float a = start_angle + (end_angle - start_angle) * static_cast<float>(i) / segments;
        pts.push_back(center + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    if (antialiased) draw_stroke(pts, c, width, false);
    else draw_polyline(pts, c, width, false, false);
}

void Canvas::draw_ring(Vec2 center, float inner_radius, float outer_radius, float start_angle,
                       float end_angle, int segments, const Color& c) {
    if (!active_) return;
    segments = std::max(1, segments);
    std::vector<Vec2> in, out, fin, fout;
    for (int i = 0; i <= segments; ++i) {
        float a = start_angle + (end_angle - start_angle) * static_cast<float>(i) / segments;
        Vec2 dir(std::cos(a), std::sin(a));
        in.push_back(center + dir * inner_radius);
        out.push_back(center + dir * outer_radius);
        // The inner fade is held at the centre so it cannot come out on the other side. With an
        // inner radius of 0 the shape is a full slice and needs no inner fade.
        fin.push_back(center + dir * std::max(0.0f, inner_radius - 0.75f));
        fout.push_back(center + dir * (outer_radius + 0.75f));
    }
    add_band(in, c, out, c, false);
    add_band(out, c, fout, c.with_alpha(0.0f), false);
    if (inner_radius > 0.0f) add_band(in, c, fin, c.with_alpha(0.0f), false);
}

// Handles concave outlines by cutting them into triangles and copying each corner's point, colour
// and coordinate. Colours or coordinates that do not match the points in number are not used per
// point: the first colour serves for all, and add_triangles() fills in a fixed coordinate.
void Canvas::draw_polygon(const std::vector<Vec2>& pts, const std::vector<Color>& colors,
                          const std::vector<Vec2>& uvs, const TextureRef& tex) {
    if (!active_ || pts.size() < 3) return;
    std::vector<int> tri = triangulate(pts);
    std::vector<Vec2> p, uv;
    std::vector<Color> col;
    bool flip = tex && tex->flipped_y();
    for (int i : tri) {
        p.push_back(pts[i]);
        if (colors.size() == pts.size()) col.push_back(colors[i]);
        if (uvs.size() == pts.size()) {
            Vec2 t = uvs[i];
            if (flip) t.y = 1.0f - t.y;
            uv.push_back(t);
        }
    }
    if (col.empty()) col.push_back(colors.empty() ? Color::white() : colors[0]);
    add_triangles(p, col, uv, tex);
}

void Canvas::draw_quad(const TextureRef& tex, const Vec2 pts[4], const Vec2 uvs[4],
                       const Color& c) {
    if (!active_) return;
    // Textures stored upside down are turned here, so the methods that pass through draw_quad()
    // can treat v as running down from the top.
    bool flip = tex && tex->flipped_y();
    Vec2 t[4];
    for (int i = 0; i < 4; ++i) {
        t[i] = uvs[i];
        if (flip) t[i].y = 1.0f - t[i].y;
    }
    add_quad(tex, pts, t, c);
}

void Canvas::draw_texture(const TextureRef& tex, Vec2 pos, const Color& c) {
    if (!tex) return;
    draw_texture_rect(tex, Rect2(pos, Vec2(tex->width(), tex->height())), false, c);
}

void Canvas::draw_texture_rect(const TextureRef& tex, const Rect2& r, bool tile, const Color& c,
                               bool flip_h, bool flip_v) {
    if (!active_ || !tex || tex->width() <= 0 || tex->height() <= 0) return;
    if (!tile) {
        draw_texture_rect_region(tex, r, Rect2(0, 0, tex->width(), tex->height()), c, flip_h,
                                 flip_v);
        return;
    }
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    for (float y = 0; y < r.size.y; y += th) {
        for (float x = 0; x < r.size.x; x += tw) {
            // The last column and row are cropped in the target and the source alike, so the
            // picture is cut and not squeezed. A 64 wide texture over 100 pixels gives tiles of 64
            // and 36.
            float w = std::min(tw, r.size.x - x), h = std::min(th, r.size.y - y);
            draw_texture_rect_region(tex, Rect2(r.position.x + x, r.position.y + y, w, h),
                                     Rect2(0, 0, w, h), c, flip_h, flip_v);
        }
    }
}

void Canvas::draw_texture_rect_region(const TextureRef& tex, const Rect2& r, const Rect2& src,
                                      const Color& c, bool flip_h, bool flip_v) {
    if (!active_ || !tex || tex->width() <= 0 || tex->height() <= 0) return;
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // The source rectangle is in texture pixels and becomes 0 to 1 here. Flipping swaps the
    // coordinates and leaves the corners in place, so it combines with the upside-down correction
    // in draw_quad().
    float u0 = src.position.x / tw, u1 = src.end().x / tw;
    float v0 = src.position.y / th, v1 = src.end().y / th;
    if (flip_h) std::swap(u0, u1);
    if (flip_v) std::swap(v0, v1);
    Vec2 pts[4] = {r.position, Vec2(r.end().x, r.position.y), r.end(),
                   Vec2(r.position.x, r.end().y)};
    Vec2 uvs[4] = {Vec2(u0, v0), Vec2(u1, v0), Vec2(u1, v1), Vec2(u0, v1)};
    draw_quad(tex, pts, uvs, c);
}

void Canvas::draw_rotated_texture(const TextureRef& tex, Vec2 center, Vec2 size, float angle,
                                  const Color& c) {
    if (!active_ || !tex) return;
    float cs = std::cos(angle), sn = std::sin(angle);
    // Turns the corners about the centre; a positive angle is clockwise on screen.
    auto rot = [&](Vec2 v) { return center + Vec2(v.x * cs - v.y * sn, v.x * sn + v.y * cs); };
    Vec2 h = size * 0.5f;
    Vec2 pts[4] = {rot(Vec2(-h.x, -h.y)), rot(Vec2(h.x, -h.y)), rot(Vec2(h.x, h.y)),
                   rot(Vec2(-h.x, h.y))};
    Vec2 uvs[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    draw_quad(tex, pts, uvs, c);
}

void Canvas::draw_string(const Font& font, Vec2 pos, std::string_view text, int size,
                         const Color& c, float outline_size, const Color& outline_color) {
    if (!active_ || text.empty()) return;
    ShapedText shaped = font.shape(text, size);
    draw_glyphs(shaped.glyphs, pos, size, c, outline_size, outline_color);
}

// Draws already shaped glyphs with pos on the baseline. The outline goes down first and the fill
// is painted over it. Asking the atlas for a glyph can trigger a flush through its reset, so a
// quad is recorded right after its entry has been looked up.
void Canvas::draw_glyphs(const std::vector<ShapedGlyph>& glyphs, Vec2 pos, int size, const Color& c,
                         float outline_size, const Color& outline_color) {
    if (!active_ || glyphs.empty()) return;
    const TextureRef& tex = atlas_.texture_ref();
    // Snap the baseline to whole screen pixels when unscaled, so glyphs stay crisp.
    bool unscaled = transform_.is_axis_aligned() && std::fabs(transform_.a - 1.0f) < 1e-4f &&
                    std::fabs(transform_.d - 1.0f) < 1e-4f;
    // Without rotation, glyph corners land on whole screen pixels (at any scale).
    bool snap = transform_.is_axis_aligned() && transform_.a > 0.0f && transform_.d > 0.0f;
    auto snap_x = [&](float x) {
        // Goes to screen pixels, rounds, and comes back to local units. With scale 2 and offset
        // 0.5, x 3.1 is 6.7 on screen, rounds to 7 and returns as 3.25.
        return (std::round(transform_.a * x + transform_.tx) - transform_.tx) / transform_.a;
    };
    auto snap_y = [&](float y) {
        return (std::round(transform_.d * y + transform_.ty) - transform_.ty) / transform_.d;
    };
    // Scaled text is rasterised at its size on screen, so it stays sharp while a control
    // grows or shrinks; its layout stays that of the unscaled size.
    int raster = size;
    if (!unscaled) {
        // The root of the determinant is the mean scale, which also holds under rotation. Size 16
        // at scale 1.5 is rasterised at 24, and k, here two thirds, shrinks the bitmap's measures
        // back to layout units.
        float sc = std::sqrt(std::fabs(transform_.a * transform_.d - transform_.b * transform_.c));
        raster = std::clamp(static_cast<int>(std::lround(static_cast<float>(size) * sc)), 1, 512);
    }
    float k = static_cast<float>(size) / static_cast<float>(raster);
    auto emit = [&](Vec2 offset, const Color& col) {
        for (const ShapedGlyph& g : glyphs) {
            const GlyphAtlas::Entry* e = atlas_.glyph(g.face, g.glyph, raster);
            if (!e || e->w <= 0) continue;
            float gx = pos.x + g.x + static_cast<float>(e->left) * k + offset.x;
            float gy = pos.y + g.y - static_cast<float>(e->top) * k + offset.y;
            if (snap) {
                gx = snap_x(gx);
                gy = snap_y(gy);
            }
            float w = static_cast<float>(e->w) * k, h = static_cast<float>(e->h) * k;
            Vec2 pts[4] = {Vec2(gx, gy), Vec2(gx + w, gy), Vec2(gx + w, gy + h), Vec2(gx, gy + h)};
            // In atlas pixels; flush() divides by the atlas size that holds when it draws.
            float u0 = static_cast<float>(e->x), u1 = static_cast<float>(e->x + e->w);
            float v0 = static_cast<float>(e->y), v1 = static_cast<float>(e->y + e->h);
            const Vec2 uvs[4] = {Vec2(u0, v0), Vec2(u1, v0), Vec2(u1, v1), Vec2(u0, v1)};
            add_quad(tex, pts, uvs, col);
        }
    };
    if (outline_size > 0.0f && outline_color.a > 0.0f) {
        int rings = outline_size > 2.0f ? 16 : 8;
        std::vector<Vec2> ring(static_cast<size_t>(rings));
        for (int i = 0; i < rings; ++i) {
            float a = 2.0f * PI * static_cast<float>(i) / rings;
            ring[static_cast<size_t>(i)] = Vec2(std::cos(a), std::sin(a)) * outline_size;
        }
        const bool whole = unscaled && transform_.a == 1.0f && transform_.d == 1.0f;
        // The stored mask holds the outline's own alpha. Under a fading modulate each copy would
        // blend at a lower alpha than the mask was made for, and a material may shade the copies
        // in its own way, so those cases draw the copies one by one.
        if (whole && !material_ && modulate_.a >= 1.0f) {
            // One quad per glyph instead of one per copy: the copies of one colour blend
            // into the same pixels as their combined coverage does, at a sixteenth of the
            // triangles and shaded blocks. Each copy lands on whole screen pixels, so the
            // offsets are those the snapped copies would take from this glyph's own spot.
            const Color solid = outline_color.with_alpha(1.0f);
            std::vector<std::pair<int, int>> offsets(ring.size());
            for (const ShapedGlyph& g : glyphs) {
                const GlyphAtlas::Entry* e = atlas_.glyph(g.face, g.glyph, raster);
                if (!e || e->w <= 0) continue;
                const float bx = pos.x + g.x + static_cast<float>(e->left);
                const float by = pos.y + g.y - static_cast<float>(e->top);
                const float sx = std::round(bx + transform_.tx), sy = std::round(by + transform_.ty);
                for (size_t i = 0; i < ring.size(); ++i)
                    offsets[i] = {static_cast<int>(std::round(bx + ring[i].x + transform_.tx) - sx),
                                  static_cast<int>(std::round(by + ring[i].y + transform_.ty) - sy)};
                const GlyphAtlas::Entry* o =
                    atlas_.outline(g.face, g.glyph, raster, offsets, outline_color.a);
                if (!o) continue;
                // The glyph's snapped corner plus the mask's own offset, less the translation,
                // which push_vertex() adds again.
                const float gx = sx + static_cast<float>(o->left) - transform_.tx;
                const float gy = sy + static_cast<float>(o->top) - transform_.ty;
                const float w = static_cast<float>(o->w), h = static_cast<float>(o->h);
                Vec2 pts[4] = {Vec2(gx, gy), Vec2(gx + w, gy), Vec2(gx + w, gy + h),
                               Vec2(gx, gy + h)};
                float u0 = static_cast<float>(o->x), u1 = static_cast<float>(o->x + o->w);
                float v0 = static_cast<float>(o->y), v1 = static_cast<float>(o->y + o->h);
                const Vec2 uvs[4] = {Vec2(u0, v0), Vec2(u1, v0), Vec2(u1, v1), Vec2(u0, v1)};
                add_quad(tex, pts, uvs, solid);
            }
        } else {
            for (const Vec2& offset : ring) emit(offset, outline_color);
        }
    }
    emit(Vec2(0.0f), c);
}

void Canvas::draw_style_box(const StyleBox& box, const Rect2& r) {
    if (!active_) return;
    box.draw(*this, r);
}

// Draws what has been recorded and empties the lists. It may run several times a frame, since an
// atlas reset forces it early.
void Canvas::flush() {
    if (before_first_draw) {
        // Taken out and cleared before the call, so a flush made inside the callback does not run
        // it again. It runs even when nothing has been recorded.
        const std::function<void()> under = std::move(before_first_draw);
        before_first_draw = nullptr;
        under();
    }
    if (vertices_.empty()) return;
    vertices_drawn_ += vertices_.size();
    // The glyph atlas may have grown while this frame was recorded; upload it first.
    const TextureRef& atlas = atlas_.texture();
    GLuint atlas_id = atlas->id();
    // Glyph coordinates were recorded in atlas pixels; the atlas may have grown since.
    float inv_w = 1.0f / static_cast<float>(atlas_.width());
    float inv_h = 1.0f / static_cast<float>(atlas_.height());
    for (const Batch& b : batches_) {
        if (b.texture != ATLAS_ID) continue;
        for (size_t i = b.first; i < b.first + b.count; ++i) {
            CanvasVertex& v = vertices_[i];
            // Negative marks plain colour and must stay negative, so it is not scaled.
            if (v.u < 0.0f) continue;
            // Dividing this late keeps early glyphs right after a growth: a v of 128 recorded at
            // height 256 and drawn at height 512 becomes 0.25, not 0.5.
            v.u *= inv_w;
            v.v *= inv_h;
        }
    }
    if (keep_frame) {
        const size_t base = kept_vertices_.size();
        kept_vertices_.insert(kept_vertices_.end(), vertices_.begin(), vertices_.end());
        for (Batch b : batches_) {
            // Vertices of several flushes share one kept list, so batch starts move by what is
            // already there: after 300 kept vertices a batch starting at 0 starts at 300.
            b.first += base;
            kept_batches_.push_back(b);
        }
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is accumulated on its own terms, so a target that starts clear ends with true
    // coverage: a half-opaque shape leaves 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    upload_vertices(vertices_);
    if (bare) {
        flush_bare();
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    ShaderProgram* current = nullptr;
    for (const Batch& b : batches_) {
        if (b.count == 0) continue;
        ShaderProgram* prog = &plain_;
        if (b.material) {
            if (ShaderProgram* mp = b.material->program(renderer)) prog = mp;
        }
        // The common uniforms are set once per run of plain batches. Material batches set them
        // each time.
        if (prog != current || b.material) {
            prog->use();
            prog->set("u_screen_size",
                      Vec2(static_cast<float>(width_), static_cast<float>(height_)));
            prog->set("u_texture", 0);
            prog->set("u_time", static_cast<float>(time_));
            current = prog;
        }
        if (b.material) {
            const Rect2& mr = b.material_rect;
            prog->set("u_rect", glm::vec4(mr.position.x, mr.position.y, mr.size.x, mr.size.y));
            // Unit 0 belongs to the batch's own texture, so the material's textures count up from
            // 1.
            int unit = 1;
            for (const auto& [name, value] : b.material->uniforms()) {
                if (const float* f = std::get_if<float>(&value)) {
                    prog->set(name, *f);
                } else if (const Vec2* v2 = std::get_if<Vec2>(&value)) {
                    prog->set(name, *v2);
                } else if (const Color* col = std::get_if<Color>(&value)) {
                    prog->set(name, glm::vec4(col->r, col->g, col->b, col->a));
                } else if (const TextureRef* t = std::get_if<TextureRef>(&value)) {
                    if (*t && (*t)->valid()) {
                        (*t)->bind(unit);
                    } else {
                        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                        glBindTexture(GL_TEXTURE_2D, clear_texture());
                    }
                    prog->set(name, unit);
                    ++unit;
                }
            }
            // Binding the material's textures may have left another unit active; the batch texture
            // below has to go to unit 0.
            glActiveTexture(GL_TEXTURE0);
            current = nullptr;  // uniforms differ per batch
        }
        glBindTexture(GL_TEXTURE_2D, b.texture == ATLAS_ID ? atlas_id : b.texture);
        if (b.opaque) glDisable(GL_BLEND);
        else glEnable(GL_BLEND);
        apply_clip(b);
        // A material's draw states, for priming its program on the next run.
        if (b.material) draw_state_log().note(0, false);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++draw_calls_;
    }
    finish_flush();
}

// Every batch in the one-colour program, without blending; returns the draws made.
int Canvas::draw_flat(const std::vector<Batch>& batches) {
    glDisable(GL_BLEND);
    flat_.use();
    flat_.set("u_screen_size", Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    int draws = 0;
    for (const Batch& b : batches) {
        if (b.count == 0) continue;
        apply_clip(b);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++draws;
    }
    return draws;
}

// Draws the kept frame once more to the default framebuffer in the flat program. It needs a frame
// recorded with keep_frame set.
void Canvas::draw_kept_bare(int width, int height) {
    if (kept_vertices_.empty()) return;
    const bool was = bare;
    bare = true;  // the one-colour program is made on the first bare frame
    const bool ready = ensure_gl();
    bare = was;
    if (!ready || !flat_.valid()) return;
    // The screen size uniform and the scissor flip in apply_clip() both read these members.
    width_ = width;
    height_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    upload_vertices(kept_vertices_);
    draw_flat(kept_batches_);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBindVertexArray(0);
}

void Canvas::upload_vertices(const std::vector<CanvasVertex>& vertices) {
    // The stores take turns, so an upload does not at once overwrite a buffer that the previous
    // draw may still be reading.
    VertexStore& v = stores_[store_];
    store_ = (store_ + 1) % stores_.size();
    const size_t bytes = vertices.size() * sizeof(CanvasVertex);
    glBindVertexArray(v.vao);
    glBindBuffer(GL_ARRAY_BUFFER, v.vbo);
    if (bytes > v.capacity) {
        // Room to grow into, so a few more glyphs next frame do not make it again.
        v.capacity = std::max(bytes + bytes / 4, size_t(64) << 10);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.capacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
}

void Canvas::flush_bare() {
    draw_calls_ += draw_flat(batches_);
    finish_flush();
}

void Canvas::apply_clip(const Batch& b) const {
    if (!b.clipped) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Rounds outward so partly covered pixels stay in: 10.4 to 20.2 becomes x 10 with width 11.
    int x = static_cast<int>(std::floor(b.clip.position.x));
    int y = static_cast<int>(std::floor(b.clip.position.y));
    int w = static_cast<int>(std::ceil(b.clip.end().x)) - x;
    int h = static_cast<int>(std::ceil(b.clip.end().y)) - y;
    // GL counts the scissor from the bottom. In a canvas 600 high, a clip from y 10 to 30 starts
    // at 570 with height 20.
    glScissor(x, height_ - (y + h), std::max(0, w), std::max(0, h));
}

// Copies what was recorded since the mark, together with the clip and opacity of each run. It
// fails if a flush has emptied the list since then, or if a batch uses a material or a texture
// other than the atlas.
bool Canvas::record(const Mark& m, Recording& out) const {
    out.valid = false;
    out.vertices.clear();
    out.runs.clear();
    if (!active_ || m.flushes != flushes_ || m.vertex > vertices_.size()) return false;
    for (const Batch& b : batches_) {
        const size_t end = b.first + b.count;
        if (end <= m.vertex || b.count == 0) continue;
        if (b.texture != ATLAS_ID || b.material) return false;
        // The mark may lie inside a batch. With a batch of 30 vertices from 0 and a mark at 12,
        // the run holds the last 18.
        const size_t from = std::max(b.first, m.vertex);
        Recording::Run run;
        run.clipped = b.clipped;
        run.clip = b.clip;
        run.opaque = b.opaque;
        run.count = end - from;
        out.runs.push_back(run);
    }
    out.vertices.assign(vertices_.begin() + static_cast<std::ptrdiff_t>(m.vertex), vertices_.end());
    out.atlas_resets = atlas_.resets();
    out.valid = true;
    return true;
}

// Appends a recording with the positions, colours and clips it was made with; the current
// transform, modulate and clip stack are not applied. It is refused after an atlas reset, because
// its glyphs have moved. Atlas growth does no harm, as the coordinates are still in atlas pixels.
// On false the caller has to draw afresh.
bool Canvas::replay(const Recording& r) {
    if (!active_ || !r.valid || r.atlas_resets != atlas_.resets()) return false;
    size_t at = 0;
    for (const Recording::Run& run : r.runs) {
        bool same = false;
        if (!batches_.empty()) {
            // A run in the same state as the last batch is added to it, which saves a draw call.
            const Batch& b = batches_.back();
            same = b.texture == ATLAS_ID && b.clipped == run.clipped &&
                   (!run.clipped || b.clip == run.clip) && b.opaque == run.opaque && !b.material;
            if (!same && b.count == 0) batches_.pop_back();
        }
        if (!same) {
            Batch nb;
            nb.texture = ATLAS_ID;
            nb.clipped = run.clipped;
            nb.clip = run.clip;
            nb.opaque = run.opaque;
            nb.first = vertices_.size();
            batches_.push_back(nb);
        }
        vertices_.insert(vertices_.end(), r.vertices.begin() + static_cast<std::ptrdiff_t>(at),
                         r.vertices.begin() + static_cast<std::ptrdiff_t>(at + run.count));
        batches_.back().count += run.count;
        at += run.count;
    }
    vertices_replayed_ += r.vertices.size();
    return true;
}

void Canvas::finish_flush() {
    // Marks taken before this point no longer match, so record() refuses them.
    ++flushes_;
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    gl_check("Canvas::flush");
    vertices_.clear();
    batches_.clear();
    // Released last: the batches that point at these materials are gone by now.
    keep_materials_.clear();
}

}  // namespace eng
