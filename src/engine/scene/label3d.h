#pragma once
// Text in the 3D world, usually facing the camera. The picture of the text comes from a
// rasteriser that the interface's text engine installs (CJK shaping lives there).
#include <functional>
#include <string>

#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/node3d.h"

namespace eng {

struct TextStyle {
    int font_size = 32;
    int outline_size = 0;
    glm::vec4 color{1.0f};
    glm::vec4 outline_color{0, 0, 0, 1};
};
using TextRasterizer = std::function<Image(const std::string& text, const TextStyle& style)>;

class Label3D : public VisualInstance3D {
  public:
    explicit Label3D(std::string name = "Label3D") : VisualInstance3D(std::move(name)) {}

    static void set_rasterizer(TextRasterizer r);
    static bool has_rasterizer();

    const std::string& text() const { return text_; }
    void set_text(const std::string& t);
    const TextStyle& style() const { return style_; }
    void set_style(const TextStyle& s);
    void set_font_size(int px);
    void set_outline_size(int px);
    float pixel_size = 0.01f;  // metres per texture pixel
    bool billboard = true;
    bool no_depth_test = false;  // always drawn on top
    bool fog = true;
    // Never drawn with its letters smaller than this share of the view's height (0: no floor);
    // a sign read from the chase camera far off keeps a readable size.
    float min_view_height = 0.0f;
    // Never drawn with its letters larger than this share of the view's height (0: no
    // ceiling): a label close to the camera stays a label, not a banner.
    float max_view_height = 0.0f;
    // Fades out as the camera comes nearer than `fade_far` metres, gone at `fade_near`
    // (both 0: never).
    float fade_near = 0.0f, fade_far = 0.0f;
    glm::vec4 modulate{1.0f};

    // How much the quad grows or shrinks, seen `depth` metres ahead through a projection whose
    // vertical focal factor is `focal` (1 / tan of half the field of view), to keep its letters
    // between min_view_height and max_view_height.
    float floor_scale(float depth, float focal) const;
    // Its opacity share at `depth` metres from the camera.
    float near_alpha(float depth) const;
    // Size of the text quad in metres (estimated from the text when nothing rasterised it).
    glm::vec2 quad_size() const;
    Aabb aabb() const override;

    // Renderer side: the text's texture, rebuilt on change (null without GL or rasteriser).
    const TextureRef& texture();
    // Unshaded, alpha-blended material showing the texture (null while there is none).
    MaterialRef draw_material();
    // A 1×1 quad in the xy plane facing +z, shared by every label.
    static const MeshRef& unit_quad();

  private:
    std::shared_ptr<StandardMaterial> mat_;
    std::string text_;
    TextStyle style_;
    TextureRef tex_;
    glm::ivec2 pic_size_{0};
    bool dirty_ = true;
};

}  // namespace eng
