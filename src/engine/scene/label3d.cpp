/*
 * Turns text into a textured quad and works out its size and fading. Setters only mark the picture
 * stale; texture() rasterises it on the next request, and draw_material() goes through texture()
 * before refreshing the material. The rasteriser is shared by all labels and should be installed
 * before the first draw, because an attempt clears the stale mark even when it yields no picture.
 */
#include "engine/scene/label3d.h"

#include <algorithm>

#include "engine/render/primitives.h"

namespace eng {

namespace {
// A function-local static is built on first use, so installing a rasteriser during static
// initialisation works too.
TextRasterizer& rasterizer() {
    static TextRasterizer r;
    return r;
}
size_t code_points(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped: "é" is two bytes but counts
    // once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

void Label3D::set_rasterizer(TextRasterizer r) {
    rasterizer() = std::move(r);
}
bool Label3D::has_rasterizer() {
    return bool(rasterizer());
}

void Label3D::set_text(const std::string& t) {
    if (t != text_) {
        text_ = t;
        dirty_ = true;
    }
}
void Label3D::set_style(const TextStyle& s) {
    style_ = s;
    dirty_ = true;
}
void Label3D::set_font_size(int px) {
    style_.font_size = px;
    dirty_ = true;
}
void Label3D::set_outline_size(int px) {
    style_.outline_size = px;
    dirty_ = true;
}

// Example: font size 32 at 0.01 metres per pixel, focal 1 and depth 16 give a share of 0.01; a
// floor of 0.02 then returns 2.
float Label3D::floor_scale(float depth, float focal) const {
    if ((min_view_height <= 0.0f && max_view_height <= 0.0f) || depth <= 0.01f) return 1.0f;
    // The view spans 2 in clip space: a letter's share of its height.
    const float share = 0.5f * float(style_.font_size) * pixel_size * focal / depth;
    if (share <= 0.0f) return 1.0f;
    if (min_view_height > 0.0f && share < min_view_height) return min_view_height / share;
    if (max_view_height > 0.0f && share > max_view_height) return max_view_height / share;
    return 1.0f;
}

float Label3D::near_alpha(float depth) const {
    // Also keeps the division below away from a zero range.
    if (fade_far <= fade_near) return 1.0f;
    const float t = std::clamp((depth - fade_near) / (fade_far - fade_near), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

glm::vec2 Label3D::quad_size() const {
    // Zero until a picture exists; the estimate below then allows one square cell per character.
    if (pic_size_.x > 0) return glm::vec2(pic_size_) * pixel_size;
    float w = float(code_points(text_)) * style_.font_size + 2.0f * style_.outline_size;
    float h = style_.font_size * 1.3f + 2.0f * style_.outline_size;
    return glm::vec2(w, h) * pixel_size;
}

Aabb Label3D::aabb() const {
    glm::vec2 q = quad_size() * 0.5f;
    float r = billboard ? std::max(q.x, q.y) : 0.0f;  // any facing fits in this box
    if (billboard) return {glm::vec3(-r), glm::vec3(2 * r)};
    return {{-q.x, -q.y, -0.01f}, {2 * q.x, 2 * q.y, 0.02f}};
}

const TextureRef& Label3D::texture() {
    // Without GL the stale mark stays set, so a later call tries again. A texture that is no
    // longer valid is rebuilt as well.
    if ((dirty_ || (tex_ && !tex_->valid())) && gl_available()) {
        dirty_ = false;
        tex_.reset();
        pic_size_ = glm::ivec2(0);
        if (rasterizer() && !text_.empty()) {
            Image img = rasterizer()(text_, style_);
            if (!img.empty()) {
                tex_ = make_texture(img.width, img.height, img.pixels.data(), {true, true, false});
                pic_size_ = {img.width, img.height};
            }
        }
    }
    return tex_;
}

MaterialRef Label3D::draw_material() {
    const TextureRef& t = texture();
    if (!t) return nullptr;
    if (!mat_) mat_ = std::make_shared<StandardMaterial>();
    // Copied on every call, so edits to the public fields show without marking the text stale.
    mat_->albedo_texture = t;
    mat_->albedo = modulate;
    mat_->unshaded = true;
    mat_->transparency = Transparency::ALPHA;
    mat_->cull = CullMode::DISABLED;
    mat_->no_depth_test = no_depth_test;
    mat_->fog = fog;
    mat_->billboard = billboard;
    mat_->shadow_receive = false;
    mat_->render_priority = no_depth_test ? 100 : 0;
    return mat_;
}

const MeshRef& Label3D::unit_quad() {
    static MeshRef q = primitives::make_mesh(primitives::quad({1.0f, 1.0f}));
    return q;
}

}  // namespace eng
