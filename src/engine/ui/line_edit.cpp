/*
 * Edits one line of UTF-8 text and builds a stepping number box on top of it. Caret and selection
 * are kept as character counts and turned into byte offsets only when the text is cut, so any
 * change to the text must leave those counts in step with it. User edits end in changed(), which
 * announces the new text, while set_text() replaces it silently. Drawing also settles the
 * horizontal scroll that pointer input reads back later. The number box parses its child field on
 * Enter or focus loss, then rewrites the field from its value.
 */
#include "engine/ui/line_edit.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/input/keys.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui.h"

namespace eng {

namespace {
// Guards the SDL text input and clipboard calls, so a field still takes focus and edits when no
// video subsystem is running.
bool video_ready() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
}  // namespace

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    set_focus_mode(FocusMode::ALL);
    set_cursor_shape(CursorShape::IBEAM);
}

int LineEdit::length() const {
    return static_cast<int>(utf8_length(text_));
}

// Walks from the start, since characters differ in byte length: in "a中b", character 2 begins at
// byte 1 + 3 = 4. A count past the end gives the text's size, and zero or less gives 0.
size_t LineEdit::byte_of(int ch) const {
    size_t i = 0;
    for (int k = 0; k < ch && i < text_.size(); ++k) utf8_next(text_, i);
    return i;
}

// Zero means no limit, and negative values become zero. Text that is already too long is cut at a
// character boundary without emitting text_changed.
void LineEdit::set_max_length(int n) {
    max_length_ = std::max(0, n);
    if (max_length_ > 0 && length() > max_length_) {
        text_ = text_.substr(0, byte_of(max_length_));
        caret_ = std::min(caret_, max_length_);
    }
}

// Emits nothing, so a text_changed handler or SpinBox::refresh_text can call it without starting a
// loop. The selection is cleared because its old positions may not exist in the new text.
void LineEdit::set_text(std::string t) {
    text_ = std::move(t);
    if (max_length_ > 0 && length() > max_length_) text_ = text_.substr(0, byte_of(max_length_));
    caret_ = length();
    sel_from_ = sel_to_ = 0;
    update_minimum_size();
}

void LineEdit::set_caret(int c) {
    caret_ = std::clamp(c, 0, length());
    sel_from_ = sel_to_ = 0;
    // Restarting the blink keeps the caret visible right after a move, as draw() shows it in the
    // first part of each cycle.
    if (Ui* u = ui()) blink_start_ = u->time();
}

void LineEdit::select_all() {
    sel_from_ = 0;
    sel_to_ = length();
    // The caret must sit on one end of the selection, because extending with shift takes the other
    // end as its anchor.
    caret_ = sel_to_;
}

std::string LineEdit::selected_text() const {
    if (!has_selection()) return "";
    // The ends are unordered: dragging leftwards leaves sel_from_ above sel_to_.
    int a = std::min(sel_from_, sel_to_), b = std::max(sel_from_, sel_to_);
    return text_.substr(byte_of(a), byte_of(b) - byte_of(a));
}

void LineEdit::erase_selection() {
    if (!has_selection()) return;
    int a = std::min(sel_from_, sel_to_), b = std::max(sel_from_, sel_to_);
    // Both offsets are taken before the erase, while the counts still match the text. Callers must
    // call changed() afterwards, as nothing is emitted here.
    size_t ba = byte_of(a), bb = byte_of(b);
    text_.erase(ba, bb - ba);
    caret_ = a;
    sel_from_ = sel_to_ = 0;
}

// Call this last, once text, caret and selection agree, because listeners run inside the emit and
// may read or replace the text.
void LineEdit::changed() {
    update_minimum_size();
    if (Ui* u = ui()) blink_start_ = u->time();
    text_changed.emit(text_);
}

// Replaces the selection with as much of t as fits. With a limit of 5, "abc" with "b" selected and
// "wxyz" inserted: the erase leaves 2 characters, room is 3, and the result is "awxyc" with the
// caret at 4.
void LineEdit::insert_text(const std::string& t) {
    if (!editable) return;
    // Line breaks and other controls never enter a one-line field.
    std::string clean;
    for (size_t i = 0; i < t.size();) {
        size_t start = i;
        char32_t cp = utf8_next(t, i);
        if (cp < 0x20 || cp == 0x7F) continue;
        clean.append(t, start, i - start);
    }
    bool had_sel = has_selection();
    // Erasing comes before room is computed, so the selected characters count as free space and a
    // full field can still be overwritten.
    erase_selection();
    int room = max_length_ > 0 ? max_length_ - length() : static_cast<int>(utf8_length(clean));
    if (room <= 0) {
        // The selection is already gone even though nothing goes in, so listeners still have to
        // hear of it.
        if (had_sel) changed();
        return;
    }
    size_t cut = 0;
    int n = 0;
    while (cut < clean.size() && n < room) {
        utf8_next(clean, cut);
        ++n;
    }
    // Reached when a limit leaves room but the input held nothing except control characters, such
    // as a lone line break.
    if (cut == 0) {
        if (had_sel) changed();
        return;
    }
    text_.insert(byte_of(caret_), clean.substr(0, cut));
    caret_ += n;
    changed();
}

// In secret mode the result can have other byte lengths than text_, so offsets from byte_of()
// don't fit it. Code that measures or draws it steps through this string itself.
std::string LineEdit::shown_text() const {
    if (!secret) return text_;
    std::string s;
    for (int k = 0; k < length(); ++k) s += secret_character;
    return s;
}

// Picks the character boundary nearest x by comparing with each character's middle. With two
// characters 10 wide, x = 14 passes the first middle (5) but not the second (15) and gives 1,
// while x = 16 gives 2.
int LineEdit::caret_from_x(float x) const {
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    std::string shown = shown_text();
    float pen = 0.0f;
    int ch = 0;
    for (size_t i = 0; i < shown.size();) {
        size_t start = i;
        utf8_next(shown, i);
        float w = font->measure(std::string_view(shown).substr(start, i - start), fs);
        if (x < pen + w * 0.5f) return ch;
        pen += w;
        ++ch;
    }
    return ch;
}

// The width comes from the font size, not the text, so typing never makes the field grow: size 16
// asks for 64 plus the box's margins.
Vec2 LineEdit::get_minimum_size() const {
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    Vec2 m(static_cast<float>(fs) * 4.0f, font->line_height(fs));
    StyleBoxRef b = get_theme_stylebox("normal");
    if (b) m += b->minimum_size();
    return glm::ceil(m);
}

void LineEdit::on_focus_enter() {
    if (Ui* u = ui()) blink_start_ = u->time();
    if (video_ready()) {
        Rect2 r = global_rect();
        SDL_Rect sr{static_cast<int>(r.position.x), static_cast<int>(r.position.y),
                    static_cast<int>(r.size.x), static_cast<int>(r.size.y)};
        // Tells the input method where the field is, so its candidate window can open beside it.
        SDL_SetTextInputRect(&sr);
        SDL_StartTextInput();
    }
}

void LineEdit::on_focus_exit() {
    sel_from_ = sel_to_ = 0;
    if (video_ready()) SDL_StopTextInput();
    // Drops an unfinished composition, which would otherwise stay in the Ui and show up in the
    // next field to draw it.
    if (Ui* u = ui()) u->set_ime_composition("", 0);
}

void LineEdit::gui_input(InputEvent& ev) {
    using T = InputEvent::Type;
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1 && ev.pressed) {
        StyleBoxRef b = get_theme_stylebox("normal");
        float left = b ? b->margin(SIDE_LEFT) : 0.0f;
        set_caret(caret_from_x(ev.position.x - left + scroll_x_));
        // set_caret() has just cleared the old selection, so a plain click leaves only a caret,
        // and a later drag selects from this anchor.
        drag_anchor_ = caret_;
        dragging_ = true;
        if (ev.double_click) select_all();
        ev.handled = true;
        return;
    }
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1 && !ev.pressed) {
        dragging_ = false;
        ev.handled = true;
        return;
    }
    if (ev.type == T::MOUSE_MOTION && dragging_) {
        StyleBoxRef b = get_theme_stylebox("normal");
        float left = b ? b->margin(SIDE_LEFT) : 0.0f;
        caret_ = caret_from_x(ev.position.x - left + scroll_x_);
        sel_from_ = drag_anchor_;
        sel_to_ = caret_;
        ev.handled = true;
        return;
    }
    if (ev.type == T::TEXT) {
        insert_text(ev.text);
        ev.handled = true;
        return;
    }
    if (ev.type != T::KEY) return;
    if (ev.keycode == key::TAB || ev.keycode == key::BACKTAB || ev.keycode == key::ESCAPE ||
        ev.keycode == key::UP || ev.keycode == key::DOWN) {
        return;  // focus moves, dialogs and number boxes above get these
    }
    // Keys typed into the field never reach the game's shortcuts.
    ev.handled = true;
    // Releases are marked handled too, so the game doesn't see half of a key stroke.
    if (!ev.pressed) return;
    int len = length();
    bool ctrl = ev.ctrl || ev.meta;
    if (ev.keycode == key::BACKSPACE && editable) {
        if (has_selection()) {
            erase_selection();
            changed();
        } else if (caret_ > 0) {
            // One character may span several bytes, so the erased range runs between two character
            // boundaries.
            size_t a = byte_of(caret_ - 1), b = byte_of(caret_);
            text_.erase(a, b - a);
            --caret_;
            changed();
        }
    } else if (ev.keycode == key::DELETE && editable) {
        if (has_selection()) {
            erase_selection();
            changed();
        } else if (caret_ < len) {
            size_t a = byte_of(caret_), b = byte_of(caret_ + 1);
            text_.erase(a, b - a);
            changed();
        }
    } else if (ev.keycode == key::LEFT || ev.keycode == key::RIGHT || ev.keycode == key::HOME ||
               ev.keycode == key::END) {
        // May be -1 or len + 1 at the ends of the text. Both ways of using it below clamp it.
        int to = ev.keycode == key::LEFT    ? caret_ - 1
                 : ev.keycode == key::RIGHT ? caret_ + 1
                 : ev.keycode == key::HOME  ? 0
                                            : len;
        // With 2 to 5 selected and the caret at 5, shift+LEFT keeps 2 as the anchor and leaves 2
        // to 4 selected. With no selection, the caret's old place becomes the anchor.
        if (ev.shift) {
            // Shift extends the selection from where it started.
            int anchor = has_selection() ? (sel_to_ == caret_ ? sel_from_ : sel_to_) : caret_;
            caret_ = std::clamp(to, 0, len);
            sel_from_ = anchor;
            sel_to_ = caret_;
        } else if (has_selection() && (ev.keycode == key::LEFT || ev.keycode == key::RIGHT)) {
            // Without shift an arrow drops the selection at its edge.
            int edge = ev.keycode == key::LEFT ? std::min(sel_from_, sel_to_)
                                               : std::max(sel_from_, sel_to_);
            set_caret(edge);
        } else {
            set_caret(to);
        }
    } else if (ev.keycode == key::ENTER || ev.keycode == key::KP_ENTER) {
        // Key repeats are ignored, so holding Enter submits once.
        if (!ev.echo) text_submitted.emit(text_);
    } else if (ctrl && ev.keycode == 'A') {
        select_all();
    } else if (ctrl && (ev.keycode == 'C' || ev.keycode == 'X') && !secret) {
        if (has_selection() && video_ready()) {
            SDL_SetClipboardText(selected_text().c_str());
            // In a read-only field, cut only copies.
            if (ev.keycode == 'X' && editable) {
                erase_selection();
                changed();
            }
        }
    } else if (ctrl && ev.keycode == 'V' && editable && video_ready() && SDL_HasClipboardText()) {
        char* clip = SDL_GetClipboardText();
        if (clip) {
            // Pasting goes through the same path as typing, so control characters are dropped and
            // the length limit holds. SDL hands over the clipboard string, which must be released
            // with SDL_free.
            insert_text(clip);
            SDL_free(clip);
        }
    }
}

void LineEdit::draw(Canvas& canvas) {
    bool focused = has_focus();
    StyleBoxRef box = get_theme_stylebox(!editable ? "read_only" : focused ? "focus" : "normal");
    if (!box) box = get_theme_stylebox("normal");
    Rect2 r(Vec2(0.0f), size());
    if (box) box->draw(canvas, r);
    Rect2 content = box ? box->content_rect(r) : r;
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    std::string shown = shown_text();
    Ui* u = ui();
    std::string ime = focused && u ? u->ime_composition() : std::string();
    float caret_px = font->measure(
        std::string_view(shown).substr(0,
                                       [&] {
                                           // Counts characters in the shown string rather than
                                           // using byte_of(), which would give wrong offsets for a
                                           // masked text.
                                           size_t i = 0;
                                           for (int k = 0; k < caret_ && i < shown.size(); ++k)
                                               utf8_next(shown, i);
                                           return i;
                                       }()),
        fs);
    float ime_w = ime.empty() ? 0.0f : font->measure(ime, fs);
    // Keep the caret in view.
    float view = content.size.x;
    // Scrolls just far enough to show the caret, plus 2 pixels for its bar: a view of 100 with the
    // caret at 130 scrolls to 32 and puts the caret at 98.
    if (caret_px + ime_w - scroll_x_ > view) scroll_x_ = caret_px + ime_w - view + 2.0f;
    if (caret_px - scroll_x_ < 0.0f) scroll_x_ = caret_px;
    float text_w = font->measure(shown, fs);
    // When the text has shrunk enough to fit, any leftover scroll would hide its start.
    if (text_w <= view) scroll_x_ = 0.0f;
    float x0 = content.position.x - scroll_x_;
    if (alignment == HAlign::CENTER && text_w <= view)
        x0 = content.position.x + (view - text_w) * 0.5f;
    if (alignment == HAlign::RIGHT && text_w <= view) x0 = content.end().x - text_w;
    float base = content.position.y + std::floor((content.size.y - font->line_height(fs)) * 0.5f) +
                 font->ascent(fs);
    // Must be matched by the pop_clip() at the end, so don't return early in between.
    canvas.push_clip(canvas.transform().xform_rect(content));
    if (has_selection() && focused) {
        int a = std::min(sel_from_, sel_to_), b = std::max(sel_from_, sel_to_);
        size_t ba = 0, bb = 0;
        for (int k = 0; k < a; ++k) utf8_next(shown, ba);
        bb = ba;
        for (int k = a; k < b; ++k) utf8_next(shown, bb);
        float xa = font->measure(std::string_view(shown).substr(0, ba), fs);
        float xb = font->measure(std::string_view(shown).substr(0, bb), fs);
        canvas.draw_rect(Rect2(x0 + xa, content.position.y, xb - xa, content.size.y),
                         get_theme_color("selection_color"));
    }
    // A running composition also hides the placeholder, since the two would overlap.
    if (shown.empty() && ime.empty()) {
        if (!placeholder.empty()) {
            canvas.draw_string(*font, Vec2(content.position.x, base), placeholder, fs,
                               get_theme_color("font_placeholder_color"));
        }
    } else {
        canvas.draw_string(*font, Vec2(x0, base), shown, fs, get_theme_color("font_color"));
    }
    if (!ime.empty()) {
        // The composition isn't part of text_ yet. It is drawn at the caret with a tint and an
        // underline, and enters the text only when a TEXT event arrives.
        float ix = x0 + caret_px;
        Color c = get_theme_color("font_color");
        canvas.draw_rect(Rect2(ix, content.position.y, ime_w, content.size.y),
                         get_theme_color("selection_color").with_alpha(0.25f));
        canvas.draw_string(*font, Vec2(ix, base), ime, fs, c);
        canvas.draw_line(Vec2(ix, base + 2.0f), Vec2(ix + ime_w, base + 2.0f), c, 1.0f);
    }
    if (focused && editable && u) {
        // Visible for the first 0.65 of each 1.1 cycle: 0.8 after blink_start_ it is hidden, and
        // at 1.3 (0.2 into the next cycle) it shows again.
        double t = std::fmod(u->time() - blink_start_, 1.1);
        if (t < 0.65) {
            float cx = std::floor(x0 + caret_px + ime_w) + 0.5f;
            canvas.draw_rect(Rect2(cx, content.position.y + 1.0f, 1.5f, content.size.y - 2.0f),
                             get_theme_color("caret_color"));
        }
    }
    canvas.pop_clip();
}

// ---- SpinBox ---------------------------------------------------------------------------------

SpinBox::SpinBox(std::string name) : Range(std::move(name)) {
    edit_ = add_child<LineEdit>("_edit");
    // Typing alone doesn't touch the value. It is committed on Enter or when the field loses
    // focus.
    edit_->text_submitted.connect([this](const std::string&) { apply_text(); });
    edit_->focus_exited.connect([this]() { apply_text(); });
    value_changed.connect([this](double) { refresh_text(); });
    changed.connect([this]() { refresh_text(); });
    refresh_text();
}

// Layout, drawing and hit testing share this width, so the arrows are clicked where they are
// drawn. A line height of 20 gives 18.
float SpinBox::arrow_width() const {
    return std::round(edit_->get_theme_font()->line_height(edit_->get_theme_font_size()) * 0.9f);
}

std::string SpinBox::value_text() const {
    int decimals = 0;
    if (step_ > 0.0 && step_ < 1.0) {
        // A step of 0.01 gives 2 decimals and 0.05 (1.3 rounded up) also gives 2. The small
        // subtraction stops rounding noise in the logarithm from adding a digit to exact powers of
        // ten.
        decimals = static_cast<int>(std::ceil(-std::log10(step_) - 1e-9));
    } else if (step_ <= 0.0) {
        decimals = 2;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 6), value_);
    std::string s = buf;
    // With no decimals, -0.3 prints as "-0".
    if (s == "-0") s = "0";
    return prefix + s + suffix;
}

void SpinBox::refresh_text() {
    if (edit_) edit_->set_text(value_text());
}

// Strips the prefix and suffix, maps the rest to ASCII and accepts it only if all of it reads as a
// number. With the suffix "%", "１２．５%" becomes 12.5.
void SpinBox::apply_text() {
    std::string t = edit_->text();
    if (!prefix.empty() && t.rfind(prefix, 0) == 0) t = t.substr(prefix.size());
    if (!suffix.empty() && t.size() >= suffix.size() &&
        t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0) {
        t = t.substr(0, t.size() - suffix.size());
    }
    // Full-width digits from Chinese input methods read as ordinary ones.
    std::string ascii;
    for (size_t i = 0; i < t.size();) {
        char32_t cp = utf8_next(t, i);
        if (cp >= 0xFF10 && cp <= 0xFF19) {
            ascii += static_cast<char>('0' + (cp - 0xFF10));
        } else if (cp == 0xFF0E || cp == 0x3002) {
            // The Chinese full stop counts as a decimal point, as Chinese input methods can
            // produce it for the period key.
            ascii += '.';
        } else if (cp == 0xFF0D || cp == 0x2212) {
            ascii += '-';
        } else if (cp == 0xFF0B) {
            ascii += '+';
        } else if (cp == ' ' || cp == 0x3000) {
            // Spaces are dropped wherever they stand, so "1 000" reads as 1000.
            continue;
        } else if (cp < 0x80) {
            ascii += static_cast<char>(cp);
        } else {
            // A placeholder that can't be parsed makes the whole entry fail. Dropping the
            // character instead would turn "1个2" into 12.
            ascii += '?';
        }
    }
    char* end = nullptr;
    double v = ascii.empty() ? 0.0 : std::strtod(ascii.c_str(), &end);
    // Requires the parse to reach the end of the string, so "12x" is refused. The finite check
    // refuses "inf" and "nan", which strtod accepts.
    if (!ascii.empty() && end && *end == '\0' && std::isfinite(v)) set_value(v);
    // Runs after refused input as well, putting the current value back in place of what was typed.
    refresh_text();
}

Vec2 SpinBox::get_minimum_size() const {
    return edit_->combined_minimum_size() + Vec2(arrow_width(), 0.0f);
}

void SpinBox::sort_children() {
    edit_->set_rect_from_container(Rect2(0.0f, 0.0f, size().x - arrow_width(), size().y));
}

void SpinBox::draw(Canvas& canvas) {
    float w = arrow_width();
    Rect2 r(size().x - w, 0.0f, w, size().y);
    // The arrow strip borrows the field's style and colours, so the two look like one control.
    StyleBoxRef b = edit_->get_theme_stylebox("normal");
    if (b) b->draw(canvas, r);
    Color c = edit_->get_theme_color("font_color");
    Vec2 up = Vec2(r.center().x, r.position.y + r.size.y * 0.3f);
    Vec2 dn = Vec2(r.center().x, r.position.y + r.size.y * 0.7f);
    float a = w * 0.22f;
    canvas.draw_polygon({up + Vec2(-a, a * 0.6f), up + Vec2(0, -a * 0.6f), up + Vec2(a, a * 0.6f)},
                        {value_ < max_value() ? c : c.with_alpha(0.35f)});
    canvas.draw_polygon({dn + Vec2(-a, -a * 0.6f), dn + Vec2(a, -a * 0.6f), dn + Vec2(0, a * 0.6f)},
                        {value_ > min_value() ? c : c.with_alpha(0.35f)});
}

void SpinBox::gui_input(InputEvent& ev) {
    using T = InputEvent::Type;
    // A step of zero means free values, so the arrows, wheel and keys then move by 1.
    double k = step_ > 0.0 ? step_ : 1.0;
    if (ev.type == T::MOUSE_BUTTON && ev.button == 1 && ev.pressed) {
        if (ev.position.x >= size().x - arrow_width()) {
            // Commits typed text before stepping: with 3 stored, "7" typed and a step of 1, the up
            // arrow gives 8, not 4.
            apply_text();
            set_value(value_ + (ev.position.y < size().y * 0.5f ? k : -k));
        }
        ev.handled = true;
    } else if (ev.type == T::WHEEL && ev.wheel.y != 0.0f) {
        set_value(value_ + (ev.wheel.y > 0 ? k : -k));
        ev.handled = true;
    } else if (ev.type == T::KEY && ev.pressed) {
        if (ev.keycode == key::UP) {
            set_value(value_ + k);
            ev.handled = true;
        } else if (ev.keycode == key::DOWN) {
            set_value(value_ - k);
            ev.handled = true;
        }
    }
}

}  // namespace eng
