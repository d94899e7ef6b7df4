#pragma once
// Buttons: the shared press/toggle logic, text buttons with icons, picture buttons, check
// boxes, toggle switches, and groups where one toggle button is down at a time.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/label.h"

namespace eng {

class BaseButton;

class ButtonGroup {
  public:
    BaseButton* pressed_button() const;
    std::vector<BaseButton*> buttons() const;
    // A press on the down button lifts it (no button down).
    bool allow_unpress = false;
    Signal<BaseButton*> pressed;

  private:
    friend class BaseButton;
    std::vector<WeakRef<BaseButton>> members_;
};

class BaseButton : public Control {
  public:
    enum class DrawMode { NORMAL, PRESSED, HOVER, DISABLED, HOVER_PRESSED };
    enum class ActionMode { PRESS, RELEASE };

    explicit BaseButton(std::string name = "BaseButton");
    ~BaseButton() override;

    bool disabled() const { return disabled_; }
    void set_disabled(bool d);
    bool toggle_mode() const { return toggle_; }
    void set_toggle_mode(bool t) { toggle_ = t; }
    // The toggle state (or, for plain buttons, held down right now).
    bool is_pressed() const { return toggle_ ? pressed_state_ : held_; }
    void set_pressed(bool p);
    void set_pressed_no_signal(bool p);
    void set_button_group(const std::shared_ptr<ButtonGroup>& g);
    const std::shared_ptr<ButtonGroup>& button_group() const { return group_; }
    ActionMode action_mode = ActionMode::RELEASE;
    DrawMode draw_mode() const;

    // As if clicked: toggles a toggle button and gives the pressed notice. Does nothing
    // while disabled.
    void press();

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

    void gui_input(InputEvent& ev) override;

  protected:
    void on_mouse_exit() override {}
    void on_visibility_changed() override;
    bool disabled_ = false;
    bool toggle_ = false;
    bool pressed_state_ = false;
    bool held_ = false;  // pointer or key down on it
    bool held_inside_ = false;
    std::shared_ptr<ButtonGroup> group_;
};

class Button : public BaseButton {
  public:
    explicit Button(std::string text = "", std::string name = "Button");
    std::string theme_type() const override { return "Button"; }

    const std::string& text() const { return text_; }
    void set_text(std::string t);
    const TextureRef& icon() const { return icon_; }
    void set_icon(TextureRef t);
    HAlign alignment = HAlign::CENTER;
    // No box in any state.
    void set_flat(bool f) {
        if (f == flat_) return;
        flat_ = f;
        update_minimum_size();
    }
    bool flat() const { return flat_; }
    void set_clip_text(bool c);
    // Wider icons are scaled down to this width (theme constant "icon_max_width" otherwise).
    void set_icon_max_width(int px);
    void set_font_size(int px) { add_theme_font_size_override("font_size", px); }

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

  protected:
    // Room the subclass draws in (check box, switch) on the given side.
    virtual float extra_width() const { return 0.0f; }
    virtual bool extra_on_right() const { return false; }
    virtual void draw_extra(Canvas&, const Rect2& /*area*/) {}
    StyleBoxRef state_box() const;
    Color state_font_color() const;
    Vec2 icon_draw_size() const;
    std::string text_;
    TextureRef icon_;
    bool flat_ = false;
    bool clip_text_ = false;
};

class CheckBox : public Button {
  public:
    explicit CheckBox(std::string text = "", std::string name = "CheckBox");
    std::string theme_type() const override { return "CheckBox"; }

  protected:
    float extra_width() const override;
    void draw_extra(Canvas& canvas, const Rect2& area) override;
};

// A toggle switch drawn at the right end.
class CheckButton : public Button {
  public:
    explicit CheckButton(std::string text = "", std::string name = "CheckButton");
    std::string theme_type() const override { return "CheckButton"; }

  protected:
    float extra_width() const override;
    bool extra_on_right() const override { return true; }
    void draw_extra(Canvas& canvas, const Rect2& area) override;
};

class TextureButton : public BaseButton {
  public:
    enum class Stretch { SCALE, KEEP_CENTERED, KEEP_ASPECT_CENTERED };
    explicit TextureButton(std::string name = "TextureButton");
    std::string theme_type() const override { return "TextureButton"; }
    TextureRef texture_normal, texture_pressed, texture_hover, texture_disabled, texture_focused;
    // The control takes no minimum size from its pictures.
    bool ignore_texture_size = false;
    Stretch stretch = Stretch::SCALE;
    bool flip_h = false, flip_v = false;
    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
};

}  // namespace eng
