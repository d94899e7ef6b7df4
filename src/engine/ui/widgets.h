#pragma once
// Simple drawing controls: pictures, colour rectangles and separator lines.
#include <string>

#include "engine/ui/control.h"

namespace eng {

class TextureRect : public Control {
  public:
    enum class Stretch {
        SCALE,                 // fill the rect, distorting
        TILE,                  // repeat at natural size
        KEEP,                  // natural size at the top left
        KEEP_CENTERED,         // natural size, centred
        KEEP_ASPECT,           // fit inside, top left
        KEEP_ASPECT_CENTERED,  // fit inside, centred
        KEEP_ASPECT_COVERED,   // cover the rect, centred, cut at the edges
    };
    enum class Expand { KEEP_SIZE, IGNORE_SIZE };

    explicit TextureRect(TextureRef tex = nullptr, std::string name = "TextureRect");
    std::string theme_type() const override { return "TextureRect"; }
    const TextureRef& texture() const { return texture_; }
    void set_texture(TextureRef t);
    Stretch stretch = Stretch::SCALE;
    void set_expand(Expand e);
    Expand expand() const { return expand_; }
    bool flip_h = false, flip_v = false;
    // Tint is self_modulate.
    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    // Where the picture is drawn and which part of it (pixels of the texture).
    void draw_rects(Rect2& dst, Rect2& src) const;

  private:
    TextureRef texture_;
    Expand expand_ = Expand::KEEP_SIZE;
};

class ColorRect : public Control {
  public:
    explicit ColorRect(Color c = Color::white(), std::string name = "ColorRect")
        : Control(std::move(name)), color(c) {}
    std::string theme_type() const override { return "ColorRect"; }
    Color color;
    void draw(Canvas& canvas) override { canvas.draw_rect(Rect2(Vec2(0.0f), size()), color); }

  protected:
    bool plain_fill(Color& c) const override {
        c = color;
        return true;
    }
};

class Separator : public Control {
  public:
    explicit Separator(bool vertical, std::string name = "Separator")
        : Control(std::move(name)), vertical_(vertical) {
        set_mouse_filter(MouseFilter::IGNORE);
    }
    std::string theme_type() const override { return vertical_ ? "VSeparator" : "HSeparator"; }
    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

  private:
    bool vertical_;
};

class HSeparator : public Separator {
  public:
    explicit HSeparator(std::string name = "HSeparator") : Separator(false, std::move(name)) {}
};

class VSeparator : public Separator {
  public:
    explicit VSeparator(std::string name = "VSeparator") : Separator(true, std::move(name)) {}
};

}  // namespace eng
