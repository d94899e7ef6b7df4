#pragma once
// Box styles drawn behind panels, buttons and bars. Each has content margins that tell
// containers how far in the content sits.
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/geometry.h"

namespace eng {

class Canvas;

enum Side { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };
enum Corner {
    CORNER_TOP_LEFT = 0,
    CORNER_TOP_RIGHT = 1,
    CORNER_BOTTOM_RIGHT = 2,
    CORNER_BOTTOM_LEFT = 3
};

class StyleBox {
  public:
    virtual ~StyleBox() = default;
    virtual std::shared_ptr<StyleBox> clone() const = 0;
    virtual void draw(Canvas& canvas, const Rect2& rect) const = 0;

    // A negative content margin means "use the style's own default" (the border width).
    void set_content_margin(Side side, float v) { content_margin_[side] = v; }
    void set_content_margin_all(float v) {
        for (float& m : content_margin_) m = v;
    }
    float content_margin(Side side) const { return content_margin_[side]; }
    // The margin in effect on a side.
    float margin(Side side) const {
        return content_margin_[side] >= 0.0f ? content_margin_[side] : default_margin(side);
    }
    Vec2 minimum_size() const {
        return Vec2(margin(SIDE_LEFT) + margin(SIDE_RIGHT), margin(SIDE_TOP) + margin(SIDE_BOTTOM));
    }
    Vec2 offset() const { return Vec2(margin(SIDE_LEFT), margin(SIDE_TOP)); }
    Rect2 content_rect(const Rect2& r) const {
        return r.grow_sides(-margin(SIDE_LEFT), -margin(SIDE_TOP), -margin(SIDE_RIGHT),
                            -margin(SIDE_BOTTOM));
    }

  protected:
    virtual float default_margin(Side) const { return 0.0f; }
    float content_margin_[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
};

using StyleBoxRef = std::shared_ptr<StyleBox>;

class StyleBoxEmpty : public StyleBox {
  public:
    std::shared_ptr<StyleBox> clone() const override {
        return std::make_shared<StyleBoxEmpty>(*this);
    }
    void draw(Canvas&, const Rect2&) const override {}
};

class StyleBoxFlat : public StyleBox {
  public:
    std::shared_ptr<StyleBox> clone() const override {
        return std::make_shared<StyleBoxFlat>(*this);
    }
    void draw(Canvas& canvas, const Rect2& rect) const override;

    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    float border_width[4] = {0, 0, 0, 0};
    // Draw the border outside the rectangle instead of inside it.
    bool border_blend = false;
    float corner_radius[4] = {0, 0, 0, 0};
    int corner_detail = 8;
    float expand_margin[4] = {0, 0, 0, 0};
    Color shadow_color{0.0f, 0.0f, 0.0f, 0.6f};
    float shadow_size = 0.0f;
    Vec2 shadow_offset{0.0f, 0.0f};
    bool anti_aliased = true;
    float anti_aliasing_size = 1.0f;

    void set_border_width_all(float w) {
        for (float& b : border_width) b = w;
    }
    void set_corner_radius_all(float r) {
        for (float& c : corner_radius) c = r;
    }
    void set_expand_margin_all(float m) {
        for (float& e : expand_margin) e = m;
    }

  protected:
    float default_margin(Side side) const override { return border_width[side]; }
};

// A picture stretched as a nine-patch: the texture margins keep their size, the middle and
// the edges stretch (or tile).
class StyleBoxTexture : public StyleBox {
  public:
    enum class AxisStretch { STRETCH, TILE, TILE_FIT };

    std::shared_ptr<StyleBox> clone() const override {
        return std::make_shared<StyleBoxTexture>(*this);
    }
    void draw(Canvas& canvas, const Rect2& rect) const override;

    TextureRef texture;
    float texture_margin[4] = {0, 0, 0, 0};
    float expand_margin[4] = {0, 0, 0, 0};
    Rect2 region;  // in texture pixels; empty = whole texture
    Color modulate = Color::white();
    bool draw_center = true;
    AxisStretch stretch_h = AxisStretch::STRETCH;
    AxisStretch stretch_v = AxisStretch::STRETCH;

    void set_texture_margin_all(float m) {
        for (float& t : texture_margin) t = m;
    }

  protected:
    float default_margin(Side side) const override { return texture_margin[side]; }
};

}  // namespace eng
