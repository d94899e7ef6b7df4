#pragma once
// Text display: Label (one style, wrapping with Chinese line-breaking rules, clipping,
// ellipsis, shrink-to-fit) and RichTextLabel (coloured spans, scrolling, fit to content).
#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/range.h"
#include "engine/ui/text_layout.h"

namespace eng {

class Label : public Control {
  public:
    explicit Label(std::string text = "", std::string name = "Label");
    std::string theme_type() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void set_text(std::string t);
    // Wrap at the control's width (breaks between Chinese characters, keeping closing
    // punctuation off line starts and opening punctuation off line ends).
    bool autowrap() const { return autowrap_; }
    void set_autowrap(bool on);
    // One line, cut off at the edge (the label takes no width from its text).
    void set_clip_text(bool on);
    // One line ended with "…" when it does not fit (takes no width from its text).
    void set_ellipsis(bool on);
    bool ellipsis() const { return ellipsis_; }
    // Text size goes down (to min_font_size) until the text fits the rect.
    void set_shrink_to_fit(bool on, int min_font_size = 8);
    void set_horizontal_alignment(HAlign a) { h_align_ = a; }
    void set_vertical_alignment(VAlign a) { v_align_ = a; }
    HAlign horizontal_alignment() const { return h_align_; }
    // 0 = all.
    void set_max_lines_visible(int n);

    // Shortcuts for the theme overrides.
    void set_font_size(int px) { add_theme_font_size_override("font_size", px); }
    void set_font_color(const Color& c) { add_theme_color_override("font_color", c); }
    void set_outline(int size, const Color& c);
    void set_shadow(const Color& c, Vec2 offset = Vec2(1.0f, 1.0f));

    // The laid-out lines at the current width.
    const TextBlock& block() const;
    int line_count() const { return static_cast<int>(block().lines.size()); }
    // The text as drawn (after ellipsis).
    std::string displayed_text() const;
    int effective_font_size() const;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

  protected:
    bool draw_key(uint64_t& key) const override;
    // Wrapped height depends on the width.
    void on_resized() override {
        if (autowrap_ || ellipsis_ || shrink_) update_minimum_size();
    }

  private:
    float wrap_width() const;
    std::string text_;
    uint64_t text_serial_ = 1;  // the layout cache is checked against this, not the text
    bool autowrap_ = false, clip_ = false, ellipsis_ = false;
    bool shrink_ = false;
    int min_font_size_ = 8;
    int max_lines_ = 0;
    HAlign h_align_ = HAlign::LEFT;
    VAlign v_align_ = VAlign::TOP;
    // Layout cache.
    mutable TextBlock block_;
    mutable uint64_t cache_serial_ = 0;
    mutable const Font* cache_font_ = nullptr;
    mutable int cache_size_ = -1;
    mutable float cache_width_ = -2.0f;
    mutable bool cache_wrap_ = false;
    mutable float cache_spacing_ = 0.0f;
    mutable uint64_t fit_serial_ = 0;
    mutable Vec2 fit_box_{-1.0f};
    mutable int fit_base_ = -1;
    mutable const Font* fit_font_ = nullptr;
    mutable int fit_result_ = 0;
};

// A block of text with [color=#rrggbb]…[/color] and [b]…[/b] spans, wrapped at its width;
// scrolls when taller than its rect, or grows to its text with fit_content.
class RichTextLabel : public Control {
  public:
    explicit RichTextLabel(std::string text = "", std::string name = "RichTextLabel");
    std::string theme_type() const override { return "RichTextLabel"; }

    void set_text(std::string bbcode);
    // The text exactly as given: brackets are characters, nothing is read as markup.
    void set_plain_text(std::string text);
    const std::string& text() const { return source_; }
    // The text without markup.
    const std::string& plain_text() const { return plain_; }
    void append_text(const std::string& bbcode);
    bool fit_content = false;
    bool scroll_active = true;
    void set_font_size(int px) { add_theme_font_size_override("normal_font_size", px); }
    float content_height() const;
    float scroll() const { return scroll_; }
    void set_scroll(float px);
    void scroll_to_end();

    // Text can be selected with the pointer and copied (Ctrl+C); byte offsets in plain_text.
    void set_selection_enabled(bool on);
    bool selection_enabled() const { return selectable_; }
    void select(size_t from, size_t to);
    void select_all() { select(0, plain_.size()); }
    std::string selected_text() const;
    // The byte offset of the character boundary nearest a point in own pixels.
    size_t offset_at(Vec2 local) const;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    void gui_input(InputEvent& ev) override;

  protected:
    void on_resized() override {
        if (fit_content) update_minimum_size();
    }
    void on_focus_exit() override { selecting_ = false; }

  private:
    struct Span {
        size_t begin, end;
        Color color;
        bool has_color;
        bool bold;
    };
    int font_size() const;
    const TextBlock& block() const;
    std::string source_, plain_;
    std::vector<Span> spans_;
    float scroll_ = 0.0f;
    bool selectable_ = false;
    bool selecting_ = false;
    size_t sel_anchor_ = 0, sel_from_ = 0, sel_to_ = 0;
    mutable TextBlock block_;
    mutable float cache_width_ = -2.0f;
    mutable int cache_size_ = -1;
    mutable std::string cache_text_;
};

}  // namespace eng
