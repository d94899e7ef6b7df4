/*
 * Turns pointer and key input into presses and toggles, and draws the resulting state as text,
 * icon, check mark, switch or picture. gui_input() tracks the hold and calls press(), which flips
 * a toggle through set_pressed() and then emits the pressed signal. draw_mode() folds the
 * disabled, held, toggled and hovered flags into one state, from which the drawing code picks
 * boxes, colours and textures. Signal handlers may destroy the button, so the code that emits
 * holds a weak reference to itself and tests it before touching members again.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/input/keys.h"
#include "engine/ui/ui.h"

namespace eng {

// ---- ButtonGroup -----------------------------------------------------------------------------

BaseButton* ButtonGroup::pressed_button() const {
    // Members are weak references, so entries whose button is gone give null and are passed over.
    // The first pressed one in joining order is returned.
    for (const auto& w : members_) {
        if (BaseButton* b = w.get(); b && b->is_pressed()) return b;
    }
    return nullptr;
}

// Builds a new list of the live members, so a handler that joins or leaves the group while a
// caller walks the list does not disturb that walk.
std::vector<BaseButton*> ButtonGroup::buttons() const {
    std::vector<BaseButton*> out;
    for (const auto& w : members_) {
        if (BaseButton* b = w.get()) out.push_back(b);
    }
    return out;
}

// ---- BaseButton ------------------------------------------------------------------------------

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_cursor_shape(CursorShape::POINTING_HAND);
}

BaseButton::~BaseButton() {
    // Leaving the group removes this button's entry from the member list.
    set_button_group(nullptr);
}

void BaseButton::set_disabled(bool d) {
    disabled_ = d;
    if (d) {
        // Dropping the hold means that a release arriving after the button is enabled again does
        // not count as a click. The toggle state is kept.
        held_ = false;
        held_inside_ = false;
    }
}

// Leaves the old group, sweeping out its dead entries on the way, and joins the new one at the end
// of its list. Joining turns toggle mode on; leaving does not turn it off again.
void BaseButton::set_button_group(const std::shared_ptr<ButtonGroup>& g) {
    if (group_) {
        auto& m = group_->members_;
        m.erase(
            std::remove_if(m.begin(), m.end(),
                           [this](const WeakRef<BaseButton>& w) { return !w || w.get() == this; }),
            m.end());
    }
    group_ = g;
    if (group_) {
        group_->members_.push_back(WeakRef<BaseButton>(this));
        toggle_ = true;
    }
}

// Sets the state and lifts the other members of the group without emitting anything. Buttons that
// are not in toggle mode ignore the call.
void BaseButton::set_pressed_no_signal(bool p) {
    if (!toggle_) return;
    pressed_state_ = p;
    if (p && group_) {
        for (BaseButton* b : group_->buttons()) {
            if (b != this) b->pressed_state_ = false;
        }
    }
}

// The state changes before any handler runs. With A down in a group, setting B emits A's
// toggled(false), then B's toggled(true), then the group's pressed(B). Setting the state it
// already has emits nothing.
void BaseButton::set_pressed(bool p) {
    if (!toggle_ || p == pressed_state_) return;
    pressed_state_ = p;
    WeakRef<BaseButton> self(this);
    if (p && group_) {
        // A handler may destroy this button or move it to another group; the extra reference keeps
        // the group alive through the loop.
        auto keep = group_;
        for (BaseButton* b : keep->buttons()) {
            if (b != this && b->pressed_state_) {
                b->pressed_state_ = false;
                b->toggled.emit(false);
            }
        }
        if (!self) return;
    }
    toggled.emit(p);
    if (self && p && group_) group_->pressed.emit(this);
}

void BaseButton::press() {
    if (disabled_) return;
    WeakRef<BaseButton> self(this);
    if (toggle_) {
        if (group_ && pressed_state_ && !group_->allow_unpress) {
            // The down button of a group stays down.
        } else {
            set_pressed(!pressed_state_);
        }
    }
    // Emitted even when the down button of a group stayed down, so a repeated click is still
    // reported although toggled is not.
    if (self) pressed.emit();
}

// The order of the tests is the priority: disabled beats a hold, a hold with the pointer inside
// beats the toggle state, and hovering comes last. A hold dragged outside falls back to the
// toggled or normal look.
BaseButton::DrawMode BaseButton::draw_mode() const {
    if (disabled_) return DrawMode::DISABLED;
    if (held_ && held_inside_) return DrawMode::PRESSED;
    bool hover = is_hovered();
    if (toggle_ && pressed_state_) return hover ? DrawMode::HOVER_PRESSED : DrawMode::PRESSED;
    return hover ? DrawMode::HOVER : DrawMode::NORMAL;
}

void BaseButton::on_visibility_changed() {
    if (!is_visible()) {
        // Hiding a button in the middle of a press cancels it, so a later release does not click.
        held_ = false;
        held_inside_ = false;
    }
}

void BaseButton::gui_input(InputEvent& ev) {
    using T = InputEvent::Type;
    if (disabled_) return;
    WeakRef<BaseButton> self(this);
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1) {
        if (ev.pressed) {
            held_ = true;
            held_inside_ = true;
            button_down.emit();
            if (self && action_mode == ActionMode::PRESS) press();
        } else if (held_) {
            // The hold is cleared and the position tested before button_up is emitted, because its
            // handler may destroy the button. A release outside emits button_up but does not
            // press, which lets a user cancel by dragging away.
            held_ = false;
            bool inside = has_point(ev.position);
            button_up.emit();
            if (self && inside && action_mode == ActionMode::RELEASE) press();
        }
        ev.handled = true;
    } else if (ev.type == T::MOUSE_MOTION && held_) {
        held_inside_ = has_point(ev.position);
    } else if (ev.type == T::KEY && ev.pressed && !ev.echo &&
               (ev.keycode == key::ENTER || ev.keycode == key::KP_ENTER ||
                ev.keycode == key::SPACE)) {
        // Keys press at once whatever the action mode, without button_down, button_up or the held
        // look. Echoes are filtered out above, so holding the key down presses once.
        press();
        ev.handled = true;
    }
}

// ---- Button ----------------------------------------------------------------------------------

Button::Button(std::string text, std::string name)
    : BaseButton(std::move(name)), text_(std::move(text)) {}

void Button::set_text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    update_minimum_size();
}

void Button::set_icon(TextureRef t) {
    icon_ = std::move(t);
    update_minimum_size();
}

void Button::set_clip_text(bool c) {
    clip_text_ = c;
    update_minimum_size();
}

void Button::set_icon_max_width(int px) {
    add_theme_constant_override("icon_max_width", px);
}

// Shrinks a wide icon to the theme's limit and keeps its proportions; a limit of 0 means none. A
// 64 by 32 icon with a limit of 16 is drawn 16 by 8. Without a usable icon the size is zero, which
// callers read as no icon.
Vec2 Button::icon_draw_size() const {
    if (!icon_ || icon_->width() <= 0) return Vec2(0.0f);
    Vec2 s(static_cast<float>(icon_->width()), static_cast<float>(icon_->height()));
    int maxw = get_theme_constant("icon_max_width");
    if (maxw > 0 && s.x > static_cast<float>(maxw)) s *= static_cast<float>(maxw) / s.x;
    return s;
}

// Picks the box for the current state. A theme without a hover_pressed box uses the pressed one,
// and a state whose box is missing falls back to normal. Flat buttons have none.
StyleBoxRef Button::state_box() const {
    if (flat_) return nullptr;
    const char* name = "normal";
    switch (draw_mode()) {
        case DrawMode::NORMAL:
            name = "normal";
            break;
        case DrawMode::HOVER:
            name = "hover";
            break;
        case DrawMode::PRESSED:
            name = "pressed";
            break;
        case DrawMode::HOVER_PRESSED:
            name = has_theme_stylebox("hover_pressed") ? "hover_pressed" : "pressed";
            break;
        case DrawMode::DISABLED:
            name = "disabled";
            break;
    }
    StyleBoxRef b = get_theme_stylebox(name);
    return b ? b : get_theme_stylebox("normal");
}

Color Button::state_font_color() const {
    switch (draw_mode()) {
        case DrawMode::DISABLED:
            return get_theme_color("font_disabled_color");
        case DrawMode::PRESSED:
        case DrawMode::HOVER_PRESSED:
            return get_theme_color(has_theme_color("font_pressed_color") ? "font_pressed_color"
                                                                         : "font_color");
        case DrawMode::HOVER:
            return get_theme_color(has_theme_color("font_hover_color") ? "font_hover_color"
                                                                       : "font_color");
        case DrawMode::NORMAL:
            break;
    }
    // Reached in the NORMAL state alone, so the focus colour gives way to the hover, pressed and
    // disabled colours.
    if (has_focus() && has_theme_color("font_focus_color"))
        return get_theme_color("font_focus_color");
    return get_theme_color("font_color");
}

// Adds up text, icon and the subclass's extra room, with one separation between neighbours that
// are present. Text 50 wide, an icon of 16 and a separation of 4 need 70; an extra of 14 makes it
// 88, before the box margins.
Vec2 Button::get_minimum_size() const {
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    float sep = static_cast<float>(get_theme_constant("h_separation"));
    Vec2 text(0.0f);
    if (!text_.empty()) {
        text.y = font->line_height(fs);
        // Clipped text asks for no width, since draw() shortens it to what is there, but it still
        // reserves a line's height.
        if (!clip_text_) text.x = std::ceil(font->measure(text_, fs));
    }
    Vec2 icon = icon_draw_size();
    float extra = extra_width();
    Vec2 m(text.x + icon.x + extra, std::max({text.y, icon.y}));
    if (icon.x > 0.0f && !text_.empty()) m.x += sep;
    if (extra > 0.0f && (icon.x > 0.0f || !text_.empty())) m.x += sep;
    if (extra > 0.0f) m.y = std::max(m.y, font->line_height(fs));
    if (!flat_) {
        // Measured with the normal box whatever the state, so hovering or pressing does not change
        // the minimum size.
        if (StyleBoxRef b = get_theme_stylebox("normal")) m += b->minimum_size();
    }
    return glm::ceil(m);
}

void Button::draw(Canvas& canvas) {
    Rect2 r(Vec2(0.0f), size());
    StyleBoxRef box = state_box();
    if (box) box->draw(canvas, r);
    StyleBoxRef layout_box = flat_ ? nullptr : (box ? box : get_theme_stylebox("normal"));
    Rect2 content = layout_box ? layout_box->content_rect(r) : r;
    float sep = static_cast<float>(get_theme_constant("h_separation"));
    float extra = extra_width();
    // The extra area is cut off the content rectangle first, so the text and icon are aligned in
    // what remains. On the left the content also has to move right; on the right it just gets
    // narrower.
    if (extra > 0.0f) {
        Rect2 area = extra_on_right()
                         ? Rect2(content.end().x - extra, content.position.y, extra, content.size.y)
                         : Rect2(content.position, Vec2(extra, content.size.y));
        draw_extra(canvas, area);
        if (!extra_on_right()) content.position.x += extra + sep;
        content.size.x -= extra + sep;
    }
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    Vec2 icon = icon_draw_size();
    std::string shown = text_;
    float text_w = shown.empty() ? 0.0f : font->measure(shown, fs);
    float avail = content.size.x - (icon.x > 0.0f ? icon.x + sep : 0.0f);
    if (clip_text_ && text_w > avail) {
        shown = text::ellipsize(*font, shown, fs, std::max(0.0f, avail));
        text_w = font->measure(shown, fs);
    }
    // Icon, gap and text are aligned as one block. With 100 of content width, an icon of 16, text
    // of 40 and a gap of 4, the block is 60 wide and starts 20 in when centred. The floor keeps
    // that offset whole.
    float total = icon.x + text_w + (icon.x > 0.0f && text_w > 0.0f ? sep : 0.0f);
    float x = content.position.x;
    if (alignment == HAlign::CENTER) x += std::floor((content.size.x - total) * 0.5f);
    if (alignment == HAlign::RIGHT) x += content.size.x - total;
    Color tint = draw_mode() == DrawMode::DISABLED ? Color(1, 1, 1, 0.5f) : Color::white();
    if (icon.x > 0.0f) {
        canvas.draw_texture_rect(
            icon_,
            Rect2(x, content.position.y + std::floor((content.size.y - icon.y) * 0.5f), icon.x,
                  icon.y),
            false, tint * get_theme_color("icon_color"));
        x += icon.x + sep;
    }
    if (text_w > 0.0f) {
        // draw_string() takes the baseline, so the ascent is added to the top of the vertically
        // centred line.
        float y = content.position.y + std::floor((content.size.y - font->line_height(fs)) * 0.5f) +
                  font->ascent(fs);
        canvas.draw_string(*font, Vec2(x, y), shown, fs, state_font_color());
    }
    if (has_focus() && draw_mode() != DrawMode::DISABLED) {
        if (StyleBoxRef f = get_theme_stylebox("focus")) f->draw(canvas, r);
    }
}

// ---- CheckBox / CheckButton ------------------------------------------------------------------

CheckBox::CheckBox(std::string text, std::string name) : Button(std::move(text), std::move(name)) {
    set_toggle_mode(true);
    alignment = HAlign::LEFT;
    set_flat(true);
}

float CheckBox::extra_width() const {
    // Follows the font: a line height of 20 gives a box of 18.
    return std::round(get_theme_font()->line_height(get_theme_font_size()) * 0.9f);
}

void CheckBox::draw_extra(Canvas& canvas, const Rect2& area) {
    float s = extra_width();
    Rect2 b(area.position.x, area.position.y + std::floor((area.size.y - s) * 0.5f), s, s);
    Color border = get_theme_color(is_hovered() ? "font_hover_color" : "font_color");
    // The border is a filled square with a smaller one painted over it, leaving a 1.5 pixel rim,
    // so the order of these two calls matters.
    canvas.draw_rounded_rect(b, border, 3.0f);
    canvas.draw_rounded_rect(b.grow(-1.5f), get_theme_color("box_color"), 2.0f);
    if (is_pressed()) {
        Color c = get_theme_color("check_color");
        if (disabled()) c.a *= 0.5f;
        // The tick's points are fractions of the box side, so it scales with the font.
        std::vector<Vec2> mark = {b.position + Vec2(s * 0.22f, s * 0.52f),
                                  b.position + Vec2(s * 0.42f, s * 0.72f),
                                  b.position + Vec2(s * 0.78f, s * 0.28f)};
        canvas.draw_polyline(mark, c, std::max(2.0f, s * 0.12f));
    }
}

CheckButton::CheckButton(std::string text, std::string name)
    : Button(std::move(text), std::move(name)) {
    set_toggle_mode(true);
    alignment = HAlign::LEFT;
    set_flat(true);
}

float CheckButton::extra_width() const {
    // A line height of 20 gives a switch 36 wide; draw_extra() makes it half as high, 18.
    return std::round(get_theme_font()->line_height(get_theme_font_size()) * 1.8f);
}

void CheckButton::draw_extra(Canvas& canvas, const Rect2& area) {
    float w = extra_width();
    float h = std::round(w * 0.5f);
    Rect2 b(area.position.x, area.position.y + std::floor((area.size.y - h) * 0.5f), w, h);
    Color track = get_theme_color(is_pressed() ? "on_color" : "off_color");
    if (disabled()) track.a *= 0.5f;
    canvas.draw_rounded_rect(b, track, h * 0.5f);
    // The knob sits 2 pixels inside the track and half a track height from the end it rests at.
    // For a 36 by 18 track its radius is 7 and its centre is 9 from the left when off, 9 from the
    // right when on.
    float r = h * 0.5f - 2.0f;
    float cx = is_pressed() ? b.end().x - h * 0.5f : b.position.x + h * 0.5f;
    canvas.draw_circle(Vec2(cx, b.center().y), r, get_theme_color("knob_color"), 24);
}

// ---- TextureButton ---------------------------------------------------------------------------

TextureButton::TextureButton(std::string name) : BaseButton(std::move(name)) {}

// The normal picture alone decides the size, so swapping to another state's picture does not move
// the layout.
Vec2 TextureButton::get_minimum_size() const {
    if (ignore_texture_size || !texture_normal) return Vec2(0.0f);
    return Vec2(static_cast<float>(texture_normal->width()),
                static_cast<float>(texture_normal->height()));
}

void TextureButton::draw(Canvas& canvas) {
    refresh_minimum_size();  // its pictures are fields, set at any time
    // Starts from the normal picture, which stays in use for a state that has no picture of its
    // own.
    TextureRef t = texture_normal;
    switch (draw_mode()) {
        case DrawMode::DISABLED:
            if (texture_disabled) t = texture_disabled;
            break;
        case DrawMode::PRESSED:
        case DrawMode::HOVER_PRESSED:
            if (texture_pressed) t = texture_pressed;
            break;
        case DrawMode::HOVER:
            if (texture_hover) t = texture_hover;
            break;
        case DrawMode::NORMAL:
            break;
    }
    if (!t || t->width() <= 0) return;
    Vec2 ts(static_cast<float>(t->width()), static_cast<float>(t->height()));
    Rect2 r(Vec2(0.0f), size());
    if (stretch == Stretch::KEEP_CENTERED) {
        r = Rect2(glm::floor((size() - ts) * 0.5f), ts);
    } else if (stretch == Stretch::KEEP_ASPECT_CENTERED) {
        // The smaller ratio makes the whole picture fit. A 50 by 50 picture in a 100 by 50 control
        // gets a factor of 1 and is placed 25 from the left.
        float k = std::min(size().x / ts.x, size().y / ts.y);
        Vec2 s = ts * k;
        r = Rect2((size() - s) * 0.5f, s);
    }
    canvas.draw_texture_rect(t, r, false, Color::white(), flip_h, flip_v);
    // Drawn last and into the same rectangle, so the focus picture lies over the state picture.
    if (has_focus() && texture_focused) canvas.draw_texture_rect(texture_focused, r);
}

}  // namespace eng
