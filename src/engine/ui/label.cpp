/*
 * Lays out and draws text for two widgets. Label keeps its text as it is and builds a TextBlock on
 * demand in block(), which measuring and drawing share; setters do no layout themselves.
 * RichTextLabel first parses tags into plain_ and spans_, and from then on spans, glyph clusters
 * and the selection are all byte offsets into plain_. Whatever replaces plain_ must therefore
 * renew the spans and deal with the selection in the same step.
 */
#include "engine/ui/label.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "engine/input/keys.h"

namespace eng {

// ---- Label -----------------------------------------------------------------------------------

Label::Label(std::string text, std::string name)
    : Control(std::move(name)), text_(std::move(text)) {
    // Captions lie on top of other widgets, so by default they leave the mouse to what is behind
    // them.
    set_mouse_filter(MouseFilter::IGNORE);
}

void Label::set_text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    // The caches compare this number instead of the whole text, so each change of text must raise
    // it. Setting an equal text returns earlier and keeps the caches.
    ++text_serial_;
    update_minimum_size();
}

void Label::set_autowrap(bool on) {
    // No serial is raised for this: block() has the wrap flag and the width among its cache keys
    // and notices the change by itself.
    autowrap_ = on;
    update_minimum_size();
}

void Label::set_clip_text(bool on) {
    clip_ = on;
    update_minimum_size();
}

void Label::set_ellipsis(bool on) {
    ellipsis_ = on;
    update_minimum_size();
}

void Label::set_shrink_to_fit(bool on, int min_font_size) {
    shrink_ = on;
    min_font_size_ = std::max(1, min_font_size);
    // The smallest allowed size is not part of the cache key in effective_font_size, so the stored
    // answer is dropped by hand. No real font size is -1, so the next comparison fails.
    fit_base_ = -1;
    update_minimum_size();
}

void Label::set_max_lines_visible(int n) {
    // Zero means no limit, and negative numbers are turned into it.
    max_lines_ = std::max(0, n);
    update_minimum_size();
}

void Label::set_outline(int size, const Color& c) {
    add_theme_constant_override("outline_size", size);
    add_theme_color_override("font_outline_color", c);
}

void Label::set_shadow(const Color& c, Vec2 offset) {
    add_theme_color_override("font_shadow_color", c);
    // Theme constants are whole numbers, so fractions of the offset are cut off: 2.7 becomes 2.
    add_theme_constant_override("shadow_offset_x", static_cast<int>(offset.x));
    add_theme_constant_override("shadow_offset_y", static_cast<int>(offset.y));
}

float Label::wrap_width() const {
    float w = size().x;
    if (StyleBoxRef b = get_theme_stylebox("normal")) w -= b->minimum_size().x;
    return w;
}

int Label::effective_font_size() const {
    int fs = get_theme_font_size();
    if (!shrink_ || text_.empty()) return fs;
    auto font = get_theme_font();
    Vec2 box = size();
    if (StyleBoxRef b = get_theme_stylebox("normal")) box -= b->minimum_size();
    // Before the first layout there is no box to fit into, so the theme size is used and nothing
    // is cached.
    if (box.x <= 0.0f || box.y <= 0.0f) return fs;
    // Fitting lays the text out at several sizes: keep the answer until something changes.
    if (fit_serial_ == text_serial_ && fit_box_ == box && fit_base_ == fs && fit_font_ == font.get()) {
        return fit_result_;
    }
    // The search is given the box without the style's margins, with the theme size and
    // min_font_size_ as its bounds. The keys stored below must describe just this call, or a stale
    // size would be returned.
    fit_result_ = text::fit_size(*font, text_, fs, min_font_size_, box.x, box.y,
                                 autowrap_ ? TextWrap::WORD : TextWrap::NONE);
    fit_serial_ = text_serial_;
    fit_box_ = box;
    fit_base_ = fs;
    fit_font_ = font.get();
    return fit_result_;
}

// Returns a reference to the one cached block, which the next call may overwrite after a change of
// text, size or theme. Use it at once and do not keep it.
const TextBlock& Label::block() const {
    auto font = get_theme_font();
    int fs = effective_font_size();
    float spacing = static_cast<float>(get_theme_constant("line_spacing"));
    // Clipping and the ellipsis both mean a single flow without wrapping, so they win over
    // autowrap. A label that neither wraps nor shortens uses -1 as its width, so resizing it does
    // not force a new layout.
    bool wrap = autowrap_ && !clip_ && !ellipsis_;
    float width = (wrap || ellipsis_) ? wrap_width() : -1.0f;
    if (cache_font_ == font.get() && cache_size_ == fs && cache_width_ == width &&
        cache_wrap_ == wrap && cache_serial_ == text_serial_ && cache_spacing_ == spacing) {
        return block_;
    }
    std::string shown = text_;
    if (ellipsis_ && width > 0.0f) {
        // One line, shortened.
        std::string one = text_;
        // The ellipsis works on one line, so breaks become spaces: "a\nb" is measured as "a b". A
        // newline byte is never part of a longer UTF-8 character, so changing single bytes is
        // fine.
        for (char& c : one) {
            if (c == '\n') c = ' ';
        }
        shown = text::ellipsize(*font, one, fs, width);
    }
    block_ = text::layout(*font, shown, fs, wrap && width > 0.0f ? width : 0.0f,
                          wrap ? TextWrap::WORD : TextWrap::NONE, spacing);
    cache_font_ = font.get();
    cache_size_ = fs;
    cache_width_ = width;
    cache_wrap_ = wrap;
    cache_serial_ = text_serial_;
    cache_spacing_ = spacing;
    return block_;
}

std::string Label::displayed_text() const {
    const TextBlock& b = block();
    if (!ellipsis_) return text_;
    auto font = get_theme_font();
    float width = wrap_width();
    std::string one = text_;
    for (char& c : one) {
        if (c == '\n') c = ' ';
    }
    (void)b;
    // The cached block holds glyphs and not the shortened string, so the shortening is done again
    // here with the same inputs as in block(). Without a usable width the full line is returned.
    return width > 0.0f ? text::ellipsize(*font, one, effective_font_size(), width) : one;
}

Vec2 Label::get_minimum_size() const {
    Vec2 style(0.0f);
    if (StyleBoxRef b = get_theme_stylebox("normal")) style = b->minimum_size();
    auto font = get_theme_font();
    if (shrink_) {
        // Asking for the size of the fitted text would go in a circle, since the fitted size
        // depends on the box. One line at the smallest size is all that is requested, and no
        // width.
        return style + Vec2(0.0f, font->line_height(min_font_size_));
    }
    const TextBlock& b = block();
    size_t lines = b.lines.size();
    if (max_lines_ > 0) lines = std::min(lines, static_cast<size_t>(max_lines_));
    // Line height includes the spacing after a line, and the last line needs none, so one spacing
    // comes off below: three lines of 20 with spacing 4 need 56.
    float h = b.line_height * static_cast<float>(lines);
    // An empty label keeps the height of one line, so panels do not jump when it fills.
    if (!b.lines.empty()) h -= static_cast<float>(get_theme_constant("line_spacing"));
    // These modes adapt to the width they are given, so they ask for none. Otherwise a long text
    // would hold its container open and never have to wrap or be cut.
    if (autowrap_ || clip_ || ellipsis_) return style + Vec2(0.0f, std::ceil(h));
    return style + glm::ceil(Vec2(b.width, h));
}

// Folds what draw() depends on into one number, so an unchanged key means an unchanged picture.
// False means that no key can be given. A new field that affects drawing has to be mixed in here
// too.
bool Label::draw_key(uint64_t& key) const {
    // A label made into something else draws what it likes; a box style could be changed in
    // place by whoever holds it.
    if (typeid(*this) != typeid(Label) || get_theme_stylebox("normal")) return false;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        // Takes the value in byte by byte, lowest first, so the order of the mix() calls matters
        // as well as the values.
        for (int i = 0; i < 8; ++i, v >>= 8) {
            h ^= v & 0xffu;
            h *= 1099511628211ull;
        }
    };
    auto bits = [](float f) {
        uint32_t u = 0;
        // Copies the bit pattern, because a plain conversion would drop the fraction and make
        // widths 10.2 and 10.7 look the same.
        std::memcpy(&u, &f, sizeof u);
        return uint64_t(u);
    };
    // The serial stands in for the text, so keys can be compared for one label over time but not
    // between labels: two with different texts may have the same serial.
    mix(text_serial_);
    mix(theme_state());
    mix(bits(size().x) << 32 | bits(size().y));
    // The cast to 32 bits comes first, so that a negative number could not spread its sign over
    // the upper half.
    mix(uint64_t(uint32_t(min_font_size_)) << 32 | uint32_t(max_lines_));
    mix(uint64_t(h_align_) << 8 | uint64_t(v_align_));
    mix(uint64_t(autowrap_) | uint64_t(clip_) << 1 | uint64_t(ellipsis_) << 2 |
        uint64_t(shrink_) << 3);
    key = h;
    return true;
}

void Label::draw(Canvas& canvas) {
    if (!canvas.active()) return;
    Rect2 area(Vec2(0.0f), size());
    StyleBoxRef box = get_theme_stylebox("normal");
    if (box) {
        box->draw(canvas, area);
        area = box->content_rect(area);
    }
    // Comes after the box is drawn, so an empty label still shows its background.
    if (text_.empty()) return;
    auto font = get_theme_font();
    int fs = effective_font_size();
    const TextBlock& b = block();
    size_t lines = b.lines.size();
    if (max_lines_ > 0) lines = std::min(lines, static_cast<size_t>(max_lines_));
    float spacing = static_cast<float>(get_theme_constant("line_spacing"));
    float total = b.line_height * static_cast<float>(lines) - spacing;
    float y0 = area.position.y;
    // Rounding down keeps the text on whole units. A text taller than the area gets a negative
    // offset and sticks out on both sides: 20 minus 27 gives -4.
    if (v_align_ == VAlign::CENTER) y0 += std::floor((area.size.y - total) * 0.5f);
    if (v_align_ == VAlign::BOTTOM) y0 += area.size.y - total;
    Color color = get_theme_color("font_color");
    Color shadow = get_theme_color("font_shadow_color");
    Vec2 shadow_off(static_cast<float>(get_theme_constant("shadow_offset_x")),
                    static_cast<float>(get_theme_constant("shadow_offset_y")));
    int outline = get_theme_constant("outline_size");
    Color outline_color = get_theme_color("font_outline_color");
    bool clipping = clip_ || ellipsis_;
    // Clips are given in canvas coordinates, so the local area goes through the current transform.
    // The loop below has no early return, so the pop always matches this push.
    if (clipping) canvas.push_clip(canvas.transform().xform_rect(area));
    for (size_t i = 0; i < lines; ++i) {
        const TextLine& line = b.lines[i];
        float x = area.position.x;
        if (h_align_ == HAlign::CENTER) x += std::floor((area.size.x - line.width) * 0.5f);
        if (h_align_ == HAlign::RIGHT) x += area.size.x - line.width;
        // Glyphs are placed by their baseline, hence the ascent on top of the line's upper edge.
        Vec2 pos(x, y0 + b.ascent + b.line_height * static_cast<float>(i));
        // The shadow goes first so that the line's own glyphs cover it; a transparent one costs no
        // draw call.
        if (shadow.a > 0.0f) {
            canvas.draw_glyphs(line.glyphs, pos + shadow_off, fs, shadow);
        }
        canvas.draw_glyphs(line.glyphs, pos, fs, color, static_cast<float>(std::max(0, outline)),
                           outline_color);
    }
    if (clipping) canvas.pop_clip();
}

// ---- RichTextLabel ---------------------------------------------------------------------------

RichTextLabel::RichTextLabel(std::string text, std::string name) : Control(std::move(name)) {
    set_text(std::move(text));
}

void RichTextLabel::set_text(std::string bbcode) {
    // Screens refresh their texts every frame; the same text keeps its selection.
    if (bbcode == source_) return;
    source_ = std::move(bbcode);
    plain_.clear();
    spans_.clear();
    // A small subset of tags; anything unknown stays as text.
    std::vector<Color> colors;
    // Bold is a depth and the colours are a stack, so closing an inner tag returns to the outer
    // style.
    int bold = 0;
    size_t span_start = 0;
    // Must run before the style changes, because it gives the text collected so far the style
    // still in force. "a[b]bc[/b]" becomes "abc" with a plain span 0 to 1 and a bold one 1 to 3.
    // An empty stretch adds no span.
    auto close_span = [&]() {
        if (plain_.size() > span_start) {
            spans_.push_back({span_start, plain_.size(), colors.empty() ? Color() : colors.back(),
                              !colors.empty(), bold > 0});
        }
        span_start = plain_.size();
    };
    for (size_t i = 0; i < source_.size();) {
        if (source_[i] == '[') {
            size_t close = source_.find(']', i);
            if (close != std::string::npos) {
                std::string tag = source_.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.rfind("color=", 0) == 0) {
                    close_span();
                    colors.push_back(Color::hex(tag.substr(6)));
                } else if (tag == "/color") {
                    close_span();
                    // A closing tag without an opening one is dropped from the text and changes
                    // nothing.
                    if (!colors.empty()) colors.pop_back();
                } else if (tag == "b") {
                    close_span();
                    ++bold;
                } else if (tag == "/b") {
                    close_span();
                    bold = std::max(0, bold - 1);
                } else {
                    // Only the bracket is copied then, and parsing goes on with the next byte, so
                    // a real tag inside is still found: in "[x [b]" the text "[x " stays and bold
                    // is switched on.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        plain_ += source_[i];
        ++i;
    }
    close_span();
    // A selection in the old text means nothing in the new one.
    sel_anchor_ = sel_from_ = sel_to_ = 0;
    // The scroll offset is left alone, unlike in set_plain_text, so a growing log does not jump
    // back to its top.
    selecting_ = false;
    update_minimum_size();
}

int RichTextLabel::font_size() const {
    return get_theme_font_size("normal_font_size");
}

const TextBlock& RichTextLabel::block() const {
    auto font = get_theme_font("normal_font");
    int fs = font_size();
    // A label that scrolls by itself keeps 8 units free at the right; one that fits its content
    // uses the full width.
    float width = size().x - (scroll_active && !fit_content ? 8.0f : 0.0f);
    if (width == cache_width_ && fs == cache_size_ && cache_text_ == plain_) return block_;
    block_ = text::layout(*font, plain_, fs, width > 0.0f ? width : 0.0f, TextWrap::WORD,
                          static_cast<float>(get_theme_constant("line_separation")));
    cache_width_ = width;
    cache_size_ = fs;
    cache_text_ = plain_;
    return block_;
}

float RichTextLabel::content_height() const {
    if (plain_.empty()) return 0.0f;
    return block().height();
}

void RichTextLabel::set_scroll(float px) {
    // With 300 of content in a height of 100 the range is 0 to 200. Text shorter than the label
    // gives 0, so it cannot be scrolled.
    float max_scroll = std::max(0.0f, content_height() - size().y);
    scroll_ = std::clamp(px, 0.0f, max_scroll);
}

void RichTextLabel::scroll_to_end() {
    // Any number beyond the content will do, as set_scroll cuts it to the real end.
    set_scroll(1e9f);
}

Vec2 RichTextLabel::get_minimum_size() const {
    if (fit_content) return Vec2(0.0f, std::ceil(content_height()));
    return Vec2(0.0f);
}

void RichTextLabel::set_selection_enabled(bool on) {
    selectable_ = on;
    // Select-all and copy arrive as key events, so a selectable label must be able to take focus
    // by a click.
    set_focus_mode(on ? FocusMode::CLICK : FocusMode::NONE);
    set_cursor_shape(on ? CursorShape::IBEAM : CursorShape::ARROW);
    if (!on) sel_from_ = sel_to_ = 0;
}

void RichTextLabel::select(size_t from, size_t to) {
    // The ends may come in either order, as when dragging backwards, and may lie past the text:
    // select(8, 3) on five bytes gives 3 to 5.
    from = std::min(from, plain_.size());
    to = std::min(to, plain_.size());
    sel_from_ = std::min(from, to);
    sel_to_ = std::max(from, to);
}

void RichTextLabel::set_plain_text(std::string text) {
    if (text == plain_ && spans_.empty() && source_ == plain_) return;
    plain_ = std::move(text);
    // No tags are parsed here, but the source takes the same string, so a later append_text would
    // read brackets in it as tags.
    source_ = plain_;
    spans_.clear();
    sel_anchor_ = sel_from_ = sel_to_ = 0;
    selecting_ = false;
    scroll_ = 0.0f;
    update_minimum_size();
}

void RichTextLabel::append_text(const std::string& bbcode) {
    // The text before the addition is unchanged, so a selection in it stays valid.
    size_t from = sel_from_, to = sel_to_, anchor = sel_anchor_;
    bool selecting = selecting_;
    // The whole source is parsed again, so a tag left open earlier also styles the addition. This
    // clears the selection, which is why it was saved above and is put back below.
    set_text(source_ + bbcode);
    select(from, to);
    sel_anchor_ = std::min(anchor, plain_.size());
    selecting_ = selecting;
}

std::string RichTextLabel::selected_text() const {
    size_t from = std::min(sel_from_, plain_.size());
    return plain_.substr(from, std::min(sel_to_, plain_.size()) - from);
}

size_t RichTextLabel::offset_at(Vec2 local) const {
    const TextBlock& b = block();
    if (b.lines.empty()) return 0;
    float y = local.y + scroll_;
    int li = static_cast<int>(std::floor(y / b.line_height));
    if (li < 0) return 0;
    if (li >= static_cast<int>(b.lines.size())) return plain_.size();
    const TextLine& line = b.lines[static_cast<size_t>(li)];
    for (const ShapedGlyph& g : line.glyphs) {
        // The middle of a glyph decides: for one at 10 with an advance of 8, a click left of 14
        // lands before it and any other goes on to the next. Past the last glyph the line's end is
        // used.
        if (local.x < g.x + g.advance * 0.5f) return g.cluster;
    }
    return line.end;
}

void RichTextLabel::gui_input(InputEvent& ev) {
    using T = InputEvent::Type;
    if (ev.type == T::WHEEL && scroll_active && !fit_content) {
        float before = scroll_;
        set_scroll(scroll_ - ev.wheel.y * 40.0f);
        // Marked as handled only if the text really moved, so at either end the wheel is left for
        // a scrolling parent.
        if (scroll_ != before) ev.handled = true;
        return;
    }
    if (!selectable_) return;
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1) {
        if (ev.pressed) {
            // The anchor stays where the press happened, and motion then moves the other end, so a
            // drag can cross it in both directions.
            sel_anchor_ = offset_at(ev.position);
            select(sel_anchor_, sel_anchor_);
            selecting_ = true;
            if (ev.double_click) select_all();
        } else {
            selecting_ = false;
        }
        ev.handled = true;
    } else if (ev.type == T::MOUSE_MOTION && selecting_) {
        select(sel_anchor_, offset_at(ev.position));
        ev.handled = true;
    } else if (ev.type == T::KEY && ev.pressed && (ev.ctrl || ev.meta)) {
        if (ev.keycode == 'A') {
            select_all();
            ev.handled = true;
        } else if (ev.keycode == 'C') {
            // The SDL clipboard needs the video subsystem, which a headless run does not start.
            // The key counts as handled either way.
            if (sel_to_ > sel_from_ && SDL_WasInit(SDL_INIT_VIDEO)) {
                SDL_SetClipboardText(selected_text().c_str());
            }
            ev.handled = true;
        }
    }
}

void RichTextLabel::draw(Canvas& canvas) {
    if (!canvas.active() || plain_.empty()) return;
    auto font = get_theme_font("normal_font");
    int fs = font_size();
    const TextBlock& b = block();
    Color base = get_theme_color("default_color");
    canvas.push_clip(canvas.transform().xform_rect(Rect2(Vec2(0.0f), size())));
    // A text as tall as its content is scrolled by its parent: only the lines inside the clip
    // in force are drawn, not the whole of a long log.
    float top = 0.0f, bottom = size().y;
    Rect2 clip;
    // Turning the clip into a range of local y works only without rotation or skew; otherwise the
    // label's full height is used. Taking the smaller and larger of the two ends also covers a
    // flipped transform.
    if (canvas.current_clip(clip) && canvas.transform().is_axis_aligned()) {
        const Transform2D to_local = canvas.transform().inverse();
        const float y0 = to_local.xform(clip.position).y, y1 = to_local.xform(clip.end()).y;
        top = std::max(top, std::min(y0, y1));
        bottom = std::min(bottom, std::max(y0, y1));
    }
    for (size_t i = 0; i < b.lines.size(); ++i) {
        float y = b.ascent + b.line_height * static_cast<float>(i) - scroll_;
        // y is the baseline, so a whole line height is allowed on each side and partly visible
        // lines are still drawn. Lines run downwards, so the first one past the bottom ends the
        // loop.
        if (y + b.line_height < top) continue;
        if (y - b.line_height > bottom) break;
        const TextLine& line = b.lines[i];
        if (sel_to_ > sel_from_ && line.end > sel_from_ && line.begin < sel_to_) {
            // Starts from the full line, which is right for lines in the middle of a selection;
            // the loop then pulls in the left edge at the first selected glyph and the right edge
            // at the first one after.
            float x0 = 0.0f, x1 = line.width;
            bool started = false;
            for (const ShapedGlyph& g : line.glyphs) {
                if (!started && g.cluster >= sel_from_) {
                    x0 = g.x;
                    started = true;
                }
                if (g.cluster >= sel_to_) {
                    x1 = g.x;
                    break;
                }
            }
            if (started) {
                // Drawn before the glyphs so that the text stays readable on top of it.
                canvas.draw_rect(Rect2(x0, y - b.ascent, x1 - x0, b.line_height),
                                 get_theme_color("selection_color"));
            }
        }
        // Draw glyph runs per span colour.
        size_t g = 0;
        // Joins neighbouring glyphs of the same span into one draw call. Spans are compared by
        // address, which holds because spans_ does not change while drawing; a glyph outside all
        // spans has null and takes the base colour.
        while (g < line.glyphs.size()) {
            uint32_t cl = line.glyphs[g].cluster;
            const Span* sp = nullptr;
            for (const Span& s : spans_) {
                if (cl >= s.begin && cl < s.end) {
                    sp = &s;
                    break;
                }
            }
            size_t e = g + 1;
            while (e < line.glyphs.size()) {
                uint32_t c2 = line.glyphs[e].cluster;
                const Span* sp2 = nullptr;
                for (const Span& s : spans_) {
                    if (c2 >= s.begin && c2 < s.end) {
                        sp2 = &s;
                        break;
                    }
                }
                if (sp2 != sp) break;
                ++e;
            }
            std::vector<ShapedGlyph> run(line.glyphs.begin() + static_cast<long>(g),
                                         line.glyphs.begin() + static_cast<long>(e));
            Color c = sp && sp->has_color ? sp->color : base;
            canvas.draw_glyphs(run, Vec2(0.0f, y), fs, c);
            // Bold is a second pass moved 0.6 to the right, not another font, so it takes no part
            // in layout and line breaks stay the same.
            if (sp && sp->bold) canvas.draw_glyphs(run, Vec2(0.6f, y), fs, c);
            g = e;
        }
    }
    canvas.pop_clip();
    (void)font;
}

}  // namespace eng
