/*
 * Measures and paints pictures and separator lines. The setters for the texture and the expand
 * mode ask for a new minimum size, since get_minimum_size() is worked out from both. At draw time
 * the picture's minimum is refreshed first, then draw_rects() turns the stretch mode into a target
 * and a source rectangle for the canvas. Separators take their room, thickness and colour from the
 * theme.
 */
#include "engine/ui/widgets.h"

#include <cmath>

namespace eng {

TextureRect::TextureRect(TextureRef tex, std::string name)
    : Control(std::move(name)), texture_(std::move(tex)) {
    set_mouse_filter(MouseFilter::PASS);
}

void TextureRect::set_texture(TextureRef t) {
    texture_ = std::move(t);
    update_minimum_size();
}

void TextureRect::set_expand(Expand e) {
    expand_ = e;
    update_minimum_size();
}

Vec2 TextureRect::get_minimum_size() const {
    if (expand_ == Expand::IGNORE_SIZE || !texture_) return Vec2(0.0f);
    return Vec2(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
}

// dst is in the control's own coordinates, src in texture pixels. Both start as the full
// rectangles, which SCALE, TILE and the early return leave as they are.
void TextureRect::draw_rects(Rect2& dst, Rect2& src) const {
    Vec2 ts = texture_ ? Vec2(static_cast<float>(texture_->width()),
                              static_cast<float>(texture_->height()))
                       : Vec2(0.0f);
    Vec2 s = size();
    dst = Rect2(Vec2(0.0f), s);
    src = Rect2(Vec2(0.0f), ts);
    // An empty rect (before layout, or collapsed) has no aspect to keep.
    if (ts.x <= 0.0f || ts.y <= 0.0f || s.x <= 0.0f || s.y <= 0.0f) return;
    switch (stretch) {
        case Stretch::SCALE:
        case Stretch::TILE:
            break;
        case Stretch::KEEP:
            dst = Rect2(Vec2(0.0f), ts);
            break;
        case Stretch::KEEP_CENTERED:
            // Floored to whole pixels; a picture larger than the rect gets a negative offset and
            // overhangs both sides.
            dst = Rect2(glm::floor((s - ts) * 0.5f), ts);
            break;
        case Stretch::KEEP_ASPECT:
        case Stretch::KEEP_ASPECT_CENTERED: {
            // The smaller ratio fits both axes: 200x100 in a 100x100 rect gives k = 0.5, a 100x50
            // picture, centred at y = 25.
            float k = std::min(s.x / ts.x, s.y / ts.y);
            Vec2 d = ts * k;
            dst = Rect2(stretch == Stretch::KEEP_ASPECT ? Vec2(0.0f) : (s - d) * 0.5f, d);
            break;
        }
        case Stretch::KEEP_ASPECT_COVERED: {
            // Cut the picture so its aspect matches the rect.
            float k = std::max(s.x / ts.x, s.y / ts.y);
            // With 200x100 in 100x100, k = 1 and the middle 100x100 is taken, starting at x = 50.
            Vec2 part = s / k;
            src = Rect2((ts - part) * 0.5f, part);
            break;
        }
    }
}

void TextureRect::draw(Canvas& canvas) {
    refresh_minimum_size();  // the picture may have been made or resized since
    if (!texture_) return;
    Rect2 dst, src;
    draw_rects(dst, src);
    if (stretch == Stretch::TILE) {
        canvas.draw_texture_rect(texture_, dst, true, Color::white(), flip_h, flip_v);
    } else {
        canvas.draw_texture_rect_region(texture_, dst, src, Color::white(), flip_h, flip_v);
    }
}

Vec2 Separator::get_minimum_size() const {
    float sep = static_cast<float>(get_theme_constant("separation"));
    return vertical_ ? Vec2(sep, 0.0f) : Vec2(0.0f, sep);
}

void Separator::draw(Canvas& canvas) {
    // At least 1, so a theme thickness of zero still draws a line.
    float t = static_cast<float>(std::max(1, get_theme_constant("thickness")));
    Color c = get_theme_color("color");
    if (vertical_) {
        canvas.draw_rect(Rect2(std::floor((size().x - t) * 0.5f), 0.0f, t, size().y), c);
    } else {
        canvas.draw_rect(Rect2(0.0f, std::floor((size().y - t) * 0.5f), size().x, t), c);
    }
}

}  // namespace eng
