#pragma once
// One-line text entry (placeholder, length limit in characters, masked secret entry, text
// from the platform's text input including input-method composition) and a number box.
#include <string>

#include "engine/ui/control.h"
#include "engine/ui/range.h"

namespace eng {

class LineEdit : public Control {
  public:
    explicit LineEdit(std::string name = "LineEdit");
    std::string theme_type() const override { return "LineEdit"; }

    const std::string& text() const { return text_; }
    // Set from code: cut to max_length, caret to the end, no text_changed notice.
    void set_text(std::string t);
    std::string placeholder;
    // In characters (code points); 0 = no limit.
    void set_max_length(int n);
    int max_length() const { return max_length_; }
    // Shown as a row of mask characters.
    bool secret = false;
    std::string secret_character = "•";
    bool editable = true;
    HAlign alignment = HAlign::LEFT;
    void set_font_size(int px) { add_theme_font_size_override("font_size", px); }

    // Caret position in characters.
    int caret() const { return caret_; }
    void set_caret(int c);
    void select_all();
    bool has_selection() const { return sel_from_ != sel_to_; }
    std::string selected_text() const;
    // Inserts at the caret (replacing a selection) within the length limit, as typing does.
    void insert_text(const std::string& t);

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& ev) override;

  protected:
    void on_focus_enter() override;
    void on_focus_exit() override;

  private:
    std::string shown_text() const;
    size_t byte_of(int ch) const;
    int length() const;
    int caret_from_x(float x) const;
    void erase_selection();
    void changed();
    std::string text_;
    int max_length_ = 0;
    int caret_ = 0;
    int sel_from_ = 0, sel_to_ = 0;
    float scroll_x_ = 0.0f;
    bool dragging_ = false;
    int drag_anchor_ = 0;
    double blink_start_ = 0.0;
};

// A number with up and down arrows; typed values are read when submitted or on focus loss
// and fall back to the current value when unreadable.
class SpinBox : public Range {
  public:
    explicit SpinBox(std::string name = "SpinBox");
    std::string theme_type() const override { return "SpinBox"; }
    std::string prefix, suffix;
    LineEdit* line_edit() const { return edit_; }
    // Reads the typed text now.
    void apply_text();
    // Shown text for the current value.
    std::string value_text() const;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& ev) override;

  protected:
    bool manages_children() const override { return true; }
    void sort_children() override;

  private:
    float arrow_width() const;
    void refresh_text();
    LineEdit* edit_ = nullptr;
};

}  // namespace eng
