/*
 * Draws and drives scrolling popup lists, the buttons that open them, and modal dialogs that end
 * in an answer or a cancel. A list keeps its rows in items_ and works out their rectangles afresh
 * from the theme, its size and scroll_, so drawing, hit testing and scrolling agree. scroll_ is
 * mirrored in a child scroll bar: the user's moves arrive by signal, moves from code are written
 * back silently. A pick runs from gui_input through activate to index_pressed, where the option
 * button updates its selection. Dialogs keep an answered_ flag from opening to hiding, which
 * decides whether closing counts as cancelling.
 */
#include "engine/ui/popups.h"

#include <algorithm>
#include <cmath>

#include "engine/input/keys.h"

namespace eng {

// ---- PopupMenu -------------------------------------------------------------------------------

PopupMenu::PopupMenu(std::string name) : Popup(std::move(name)) {
    vbar_ = add_child<ScrollBar>(true, "_v_scroll");
    vbar_->hide();
    // Carries the user's bar moves into scroll_. set_scroll and sort_children write the bar with
    // set_value_no_signal, so their own updates do not come back through here.
    vbar_->value_changed.connect([this](double v) {
        scroll_ = std::clamp(static_cast<float>(v), 0.0f, max_scroll());
    });
}

void PopupMenu::set_max_height(float h) {
    max_height_ = std::max(0.0f, h);
    update_minimum_size();
}

// The theme is looked up once for all the items: the settings' longest lists hold hundreds,
// and every frame's layout asks for their height a few times over.
float PopupMenu::content_height() const {
    float vs = static_cast<float>(get_theme_constant("v_separation"));
    const RowHeight row = row_height();
    float h = 0.0f;
    // Separation goes between rows, not after the last: three rows of 24 with a separation of 4
    // give 72 + 8 = 80. get_minimum_size adds up its height the same way, and the two must stay in
    // step or a list at its natural size would seem to overflow.
    for (int k = 0; k < item_count(); ++k)
        h += item_height(items_[static_cast<size_t>(k)], row) + (k > 0 ? vs : 0.0f);
    return h;
}

float PopupMenu::panel_height() const {
    StyleBoxRef panel = get_theme_stylebox("panel");
    return panel ? panel->minimum_size().y : 0.0f;
}

bool PopupMenu::overflows() const {
    // The half pixel of slack keeps rounding in the layout from bringing up a scroll bar on a list
    // that really fits.
    return content_height() + panel_height() > size().y + 0.5f;
}

Rect2 PopupMenu::view_rect() const {
    return view_rect(overflows());
}

// Takes the overflow answer as an argument so that sort_children, which has already measured the
// content, need not measure it again. The rectangle is in the popup's own coordinates, and its
// width stops at zero when the popup is narrower than the bar.
Rect2 PopupMenu::view_rect(bool over) const {
    StyleBoxRef panel = get_theme_stylebox("panel");
    Rect2 inner =
        panel ? panel->content_rect(Rect2(Vec2(0.0f), size())) : Rect2(Vec2(0.0f), size());
    if (over) inner.size.x = std::max(0.0f, inner.size.x - vbar_->combined_minimum_size().x);
    return inner;
}

float PopupMenu::max_scroll() const {
    // Content of 500 in a view of 300 can scroll by 200; content shorter than the view gives 0,
    // which pins the list to the top.
    return std::max(0.0f, content_height() - view_rect().size.y);
}

void PopupMenu::set_scroll(float px) {
    scroll_ = std::clamp(px, 0.0f, max_scroll());
    vbar_->set_value_no_signal(scroll_);
}

// item_rect already includes the current scroll, so the overshoot past an edge is exactly the
// correction needed. A row ending 12 pixels below the view raises scroll_ by 12. The top edge is
// tested first, and a row that is fully visible moves nothing.
void PopupMenu::ensure_item_visible(int i) {
    if (i < 0 || i >= item_count()) return;
    Rect2 view = view_rect();
    Rect2 r = item_rect(i);
    if (r.position.y < view.position.y) {
        set_scroll(scroll_ - (view.position.y - r.position.y));
    } else if (r.end().y > view.end().y) {
        set_scroll(scroll_ + (r.end().y - view.end().y));
    }
}

void PopupMenu::set_hovered_item(int i) {
    // An index out of range clears the highlight, and ensure_item_visible then ignores the -1.
    hover_ = i >= 0 && i < item_count() ? i : -1;
    ensure_item_visible(hover_);
}

void PopupMenu::sort_children() {
    const float content = content_height();
    // Same test as overflows(), written out to reuse the height measured above. Change both
    // together, or the bar's visibility and the row width will disagree.
    const bool over = content + panel_height() > size().y + 0.5f;
    vbar_->set_visible(over);
    Rect2 view = view_rect(over);
    float bw = vbar_->combined_minimum_size().x;
    // Range and page come before the value, because the bar clamps its value to max minus page.
    // Written the other way round, a valid scroll position could be cut down to the limits of the
    // previous layout.
    vbar_->set_max(content);
    vbar_->set_page(view.size.y);
    // Items may have been removed or the popup resized since the last layout. The bar's own
    // clamping sends no value_changed, so scroll_ has to be brought back into range here.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, content - view.size.y));
    vbar_->set_value_no_signal(scroll_);
    vbar_->set_rect_from_container(Rect2(view.end().x, view.position.y, bw, view.size.y));
}

int PopupMenu::add_item(const std::string& text, int id) {
    Item it;
    it.text = text;
    // A negative id stands for the row's index. Separators take up indices too: after two items
    // and a separator, the next item gets id 3.
    it.id = id >= 0 ? id : static_cast<int>(items_.size());
    items_.push_back(std::move(it));
    update_minimum_size();
    return static_cast<int>(items_.size()) - 1;
}

int PopupMenu::add_icon_item(TextureRef icon, const std::string& text, int id) {
    int i = add_item(text, id);
    // add_item has just appended the row, so back() is the one to complete. The size is announced
    // again because the icon can make the row wider and taller.
    items_.back().icon = std::move(icon);
    update_minimum_size();
    return i;
}

int PopupMenu::add_check_item(const std::string& text, int id) {
    int i = add_item(text, id);
    items_.back().checkable = true;
    return i;
}

void PopupMenu::add_separator() {
    Item it;
    it.separator = true;
    it.id = -1;
    items_.push_back(it);
    update_minimum_size();
}

void PopupMenu::clear() {
    items_.clear();
    // The old index would point at nothing, or at an unrelated row once the list is refilled.
    hover_ = -1;
    update_minimum_size();
}

void PopupMenu::set_item_text(int i, const std::string& t) {
    if (i < 0 || i >= item_count()) return;
    items_[static_cast<size_t>(i)].text = t;
    update_minimum_size();
}
void PopupMenu::set_item_disabled(int i, bool d) {
    if (i >= 0 && i < item_count()) items_[static_cast<size_t>(i)].disabled = d;
}
void PopupMenu::set_item_tooltip(int i, const std::string& t) {
    if (i >= 0 && i < item_count()) items_[static_cast<size_t>(i)].tooltip = t;
}
void PopupMenu::set_item_checked(int i, bool c) {
    if (i >= 0 && i < item_count()) items_[static_cast<size_t>(i)].checked = c;
}

// Returns the first match when ids repeat. Separators are passed over, since they carry -1 and are
// not something to pick.
int PopupMenu::index_of_id(int id) const {
    for (int i = 0; i < item_count(); ++i) {
        if (items_[static_cast<size_t>(i)].id == id && !items_[static_cast<size_t>(i)].separator) {
            return i;
        }
    }
    return -1;
}

Vec2 PopupMenu::icon_size(const Item& it) const {
    if (!it.icon || it.icon->width() <= 0) return Vec2(0.0f);
    Vec2 s(static_cast<float>(it.icon->width()), static_cast<float>(it.icon->height()));
    int maxw = get_theme_constant("icon_max_width");
    // Scales both axes by the same factor to keep the proportions: a 64x32 icon with a limit of 16
    // becomes 16x8. Smaller icons are not enlarged.
    if (maxw > 0 && s.x > static_cast<float>(maxw)) s *= static_cast<float>(maxw) / s.x;
    return s;
}

PopupMenu::RowHeight PopupMenu::row_height() const {
    StyleBoxRef hover = get_theme_stylebox("hover");
    return {get_theme_font()->line_height(get_theme_font_size()),
            hover ? hover->minimum_size().y : 6.0f};
}

float PopupMenu::item_height(const Item& it, RowHeight row) const {
    if (it.separator) return 9.0f;
    // The taller of text and icon sets the row height, rounded up to whole pixels: a line of 19.2
    // with padding 6 gives 26. Separators have a fixed height, independent of font and theme.
    return std::ceil(std::max(row.line, it.icon ? icon_size(it).y : 0.0f) + row.pad);
}


// Stacks the rows from the top of the view, shifted up by scroll_. Entry k belongs to items_[k],
// and rows scrolled out of sight are included, with positions outside the view.
std::vector<Rect2> PopupMenu::item_rects() const {
    Rect2 inner = view_rect();
    float y = inner.position.y - scroll_;
    float vs = static_cast<float>(get_theme_constant("v_separation"));
    const RowHeight row = row_height();
    std::vector<Rect2> rects;
    rects.reserve(items_.size());
    for (int k = 0; k < item_count(); ++k) {
        float h = item_height(items_[static_cast<size_t>(k)], row);
        rects.emplace_back(inner.position.x, y, inner.size.x, h);
        y += h + vs;
    }
    return rects;
}

Rect2 PopupMenu::item_rect(int i) const {
    if (i < 0 || i >= item_count()) return Rect2();
    return item_rects()[static_cast<size_t>(i)];
}

int PopupMenu::item_at(Vec2 local) const {
    // Rows scrolled out of view still have rectangles, which can lie under the panel's border;
    // without this test a click there would hit a hidden row. Gaps between rows give -1, while a
    // separator's index is returned and left for activate to refuse.
    if (!view_rect().has_point(local)) return -1;
    std::vector<Rect2> rects = item_rects();
    for (int k = 0; k < item_count(); ++k) {
        if (rects[static_cast<size_t>(k)].has_point(local)) return k;
    }
    return -1;
}

Vec2 PopupMenu::get_minimum_size() const {
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    float hs = static_cast<float>(get_theme_constant("h_separation"));
    float vs = static_cast<float>(get_theme_constant("v_separation"));
    StyleBoxRef hover = get_theme_stylebox("hover");
    float pad = hover ? hover->minimum_size().x : 12.0f;
    bool any_check = false;
    for (const Item& it : items_) any_check = any_check || it.checkable;
    const RowHeight row = row_height();
    Vec2 m(0.0f);
    for (int k = 0; k < item_count(); ++k) {
        const Item& it = items_[static_cast<size_t>(k)];
        float w = pad;
        if (!it.separator) {
            Vec2 ic = icon_size(it);
            w += font->measure(it.text, fs) + ic.x + (ic.x > 0 ? hs : 0.0f);
            // One checkable item reserves the mark column in every text row, so that the texts
            // line up. draw advances by the same amount.
            if (any_check) w += font->line_height(fs) + hs;
        }
        m.x = std::max(m.x, std::ceil(w));
        m.y += item_height(it, row) + (k > 0 ? vs : 0.0f);
    }
    if (StyleBoxRef panel = get_theme_stylebox("panel")) m += panel->minimum_size();
    // Never taller than the cap or the screen; the rest scrolls beside a bar.
    float cap = max_height_ > 0.0f ? max_height_ : m.y;
    // A Ui without a viewport height yet is ignored, as it would cap the list at nothing.
    if (Ui* u = ui(); u && u->viewport_size().y > 0.0f) cap = std::min(cap, u->viewport_size().y);
    // A natural height of 900 on a 720 pixel screen becomes 720, and the width grows by the bar so
    // that the rows keep the room their texts need.
    if (m.y > cap) {
        m.y = std::floor(cap);
        m.x += vbar_->combined_minimum_size().x;
    }
    return m;
}

void PopupMenu::draw(Canvas& canvas) {
    if (StyleBoxRef panel = get_theme_stylebox("panel")) {
        panel->draw(canvas, Rect2(Vec2(0.0f), size()));
    }
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    float hs = static_cast<float>(get_theme_constant("h_separation"));
    StyleBoxRef hover_box = get_theme_stylebox("hover");
    bool any_check = false;
    for (const Item& it : items_) any_check = any_check || it.checkable;
    Rect2 view = view_rect();
    std::vector<Rect2> rects = item_rects();
    // The clip is given in global coordinates while the rows are drawn in local ones, hence the
    // transform. It cuts the partly visible rows at both ends and must be popped after the loop.
    canvas.push_clip(global_transform().xform_rect(view));
    for (int k = 0; k < item_count(); ++k) {
        const Item& it = items_[static_cast<size_t>(k)];
        Rect2 r = rects[static_cast<size_t>(k)];
        // Long lists skip the text shaping and drawing of rows wholly outside the view.
        if (r.end().y <= view.position.y || r.position.y >= view.end().y) continue;
        if (it.separator) {
            canvas.draw_rect(Rect2(r.position.x + 4, r.center().y, r.size.x - 8, 1),
                             get_theme_color("font_disabled_color").with_alpha(0.6f));
            continue;
        }
        bool hot = k == hover_ && !it.disabled;
        if (hot && hover_box) hover_box->draw(canvas, r);
        Rect2 content = hover_box ? hover_box->content_rect(r) : r.grow_sides(-6, -3, -6, -3);
        float x = content.position.x;
        Color col = get_theme_color(it.disabled ? "font_disabled_color"
                                    : hot       ? "font_hover_color"
                                                : "font_color");
        if (any_check) {
            float s = font->line_height(fs) * 0.6f;
            if (it.checkable && it.checked) {
                // The mark is drawn in a square with sides of 0.6 line heights, centred on the
                // row: down to the low point at 0.4, then up to the right.
                Vec2 o(x, content.center().y - s * 0.5f);
                canvas.draw_polyline({o + Vec2(s * 0.1f, s * 0.5f), o + Vec2(s * 0.4f, s * 0.85f),
                                      o + Vec2(s * 0.95f, s * 0.1f)},
                                     col, 2.0f);
            }
            // Unchecked and uncheckable rows advance as well, which keeps the texts in one column.
            x += font->line_height(fs) + hs;
        }
        Vec2 ic = icon_size(it);
        if (ic.x > 0) {
            canvas.draw_texture_rect(it.icon,
                                     Rect2(x, content.center().y - ic.y * 0.5f, ic.x, ic.y), false,
                                     it.disabled ? Color(1, 1, 1, 0.5f) : Color::white());
            x += ic.x + hs;
        }
        // Whatever the mark column and icon leave of the row is the text's width. It falls short
        // when the opener sets a width below the list's minimum.
        std::string shown = text::ellipsize(*font, it.text, fs, content.end().x - x);
        // Centres the line box in the row, then adds the ascent to reach the baseline; the floor
        // below puts that on a whole pixel.
        float y =
            content.position.y + (content.size.y - font->line_height(fs)) * 0.5f + font->ascent(fs);
        canvas.draw_string(*font, Vec2(x, std::floor(y)), shown, fs, col);
    }
    canvas.pop_clip();
}

void PopupMenu::activate(int index) {
    if (index < 0 || index >= item_count()) return;
    Item& it = items_[static_cast<size_t>(index)];
    if (it.disabled || it.separator) return;
    // The mark flips before the signals go out, so handlers read the new state.
    if (it.checkable) it.checked = !it.checked;
    // The id is copied because handlers run by close() or the signals may change the list, leaving
    // the reference dangling. They may also destroy the menu, so the weak reference is tested
    // before each emit.
    int id = it.id;
    WeakRef<PopupMenu> self(this);
    if (hide_on_select) close();
    if (self) id_pressed.emit(id);
    if (self) index_pressed.emit(index);
}

void PopupMenu::gui_input(InputEvent& ev) {
    using T = InputEvent::Type;
    if (ev.type == T::MOUSE_MOTION) {
        float dy = ev.position.y - press_y_;
        // Eight pixels of vertical travel separate a drag from an unsteady tap. A list with
        // nothing to scroll stays in picking mode however far the pointer moves.
        if (pressing_ && !drag_scrolling_ && std::abs(dy) > 8.0f && max_scroll() > 0.0f) {
            drag_scrolling_ = true;
        }
        if (drag_scrolling_) {
            // Measured from the scroll at the press rather than the last event, so clamping at the
            // ends builds up no error. Pressed at scroll 100 and pulled up by 30, dy is -30 and
            // the list goes to 130.
            set_scroll(press_scroll_ - dy);
            hover_ = -1;
        } else {
            hover_ = item_at(ev.position);
        }
        ev.handled = true;
    } else if (ev.type == T::MOUSE_BUTTON && ev.button == 1) {
        if (ev.pressed) {
            pressing_ = true;
            drag_scrolling_ = false;
            press_y_ = ev.position.y;
            press_scroll_ = scroll_;
        } else {
            // Saved before the flags are reset, because a drag must not pick the row it ends on.
            // Otherwise the row under the pointer at release is picked.
            bool dragged = drag_scrolling_;
            pressing_ = false;
            drag_scrolling_ = false;
            if (!dragged) activate(item_at(ev.position));
        }
        ev.handled = true;
    } else if (ev.type == T::WHEEL) {
        if (ev.wheel.y != 0.0f) set_scroll(scroll_ - ev.wheel.y * wheel_step);
        ev.handled = true;
    } else if (ev.type == T::KEY && ev.pressed) {
        auto step = [&](int dir) {
            int n = item_count();
            for (int k = 1; k <= n; ++k) {
                // With no highlight, the start is chosen so that down lands on the first row and
                // up on the last. Adding n * 4 keeps the left side of % from going negative: five
                // rows, none highlighted, up gives (0 - 1 + 20) % 5 = 4. An empty list never
                // enters the loop, so there is no division by zero.
                int i = ((hover_ < 0 ? (dir > 0 ? -1 : 0) : hover_) + dir * k + n * 4) % n;
                const Item& it = items_[static_cast<size_t>(i)];
                // Unpickable rows are stepped over. After n steps the search has come full circle,
                // and the highlight stays put if nothing qualifies.
                if (!it.separator && !it.disabled) {
                    set_hovered_item(i);
                    return;
                }
            }
        };
        if (ev.keycode == key::DOWN) {
            step(1);
            ev.handled = true;
        } else if (ev.keycode == key::UP) {
            step(-1);
            ev.handled = true;
        } else if (ev.keycode == key::ENTER || ev.keycode == key::KP_ENTER ||
                   ev.keycode == key::SPACE) {
            activate(hover_);
            ev.handled = true;
        }
    }
}

std::string PopupMenu::tooltip_at(Vec2 local) const {
    int k = item_at(local);
    // A row without a tooltip returns its empty string; the menu's own tooltip is used where there
    // is no row.
    if (k >= 0) return items_[static_cast<size_t>(k)].tooltip;
    return tooltip_text();
}

// ---- OptionButton ----------------------------------------------------------------------------

OptionButton::OptionButton(std::string name) : Button("", std::move(name)) {
    alignment = HAlign::LEFT;
    popup_ = add_child<PopupMenu>("_popup");
    // Picks arrive by index, not id, since ids may repeat.
    popup_->index_pressed.connect([this](int i) { chosen(i); });
    pressed.connect([this]() { show_popup(); });
    action_mode = ActionMode::PRESS;
}

void OptionButton::add_item(const std::string& text, int id) {
    popup_->add_item(text, id);
    // While nothing is selected, adding an item selects row 0, without an item_selected notice.
    if (selected_ < 0) select(0);
    update_minimum_size();
}

void OptionButton::add_icon_item(TextureRef icon, const std::string& text, int id) {
    popup_->add_icon_item(std::move(icon), text, id);
    if (selected_ < 0) select(0);
    update_minimum_size();
}

void OptionButton::clear() {
    popup_->clear();
    selected_ = -1;
    set_text("");
    set_icon(nullptr);
}

std::string OptionButton::item_text(int i) const {
    return i >= 0 && i < item_count() ? popup_->item(i).text : std::string();
}

int OptionButton::item_id(int i) const {
    return i >= 0 && i < item_count() ? popup_->item(i).id : -1;
}

void OptionButton::set_item_disabled(int i, bool d) {
    popup_->set_item_disabled(i, d);
}
void OptionButton::set_item_tooltip(int i, const std::string& t) {
    popup_->set_item_tooltip(i, t);
}
void OptionButton::set_item_text(int i, const std::string& t) {
    popup_->set_item_text(i, t);
    // The button shows a copy of the chosen item's text, which has to follow the change.
    if (i == selected_) set_text(t);
}

void OptionButton::select(int index) {
    if (index < 0 || index >= item_count()) {
        selected_ = -1;
        set_text("");
        set_icon(nullptr);
        return;
    }
    selected_ = index;
    set_text(popup_->item(index).text);
    set_icon(popup_->item(index).icon);
    // Leaves the chosen row as the one with checked set. draw shows the mark on checkable rows,
    // and activate has just flipped it there, so picking the current row again needs this to
    // restore it.
    for (int k = 0; k < item_count(); ++k) popup_->item_mut(k).checked = k == index;
}

void OptionButton::set_fit_to_longest_item(bool on) {
    fit_longest_ = on;
    update_minimum_size();
}

void OptionButton::chosen(int index) {
    // Compared before select overwrites selected_. The signal follows the update, so handlers see
    // the new choice, and picking the same item again is silent.
    bool changed = index != selected_;
    select(index);
    if (changed) item_selected.emit(index);
}

void OptionButton::show_popup() {
    if (item_count() == 0) return;
    Rect2 r = global_rect();
    // As wide as the button; wider only as far as the items need.
    Vec2 min = popup_->combined_minimum_size();
    float w = fit_longest_ ? std::max(r.size.x, min.x) : r.size.x;
    popup_->popup(Rect2(r.position.x, r.end().y + 2.0f, w, min.y));
    // Comes after popup(), because scrolling the chosen row into view depends on the size the
    // popup was given.
    popup_->set_hovered_item(selected_);
}

Vec2 OptionButton::get_minimum_size() const {
    Vec2 m = Button::get_minimum_size();
    auto font = get_theme_font();
    int fs = get_theme_font_size();
    float arrow = std::round(font->line_height(fs) * 0.7f) + 4.0f;
    if (fit_longest_) {
        float widest = 0.0f;
        for (int k = 0; k < item_count(); ++k) {
            widest = std::max(widest, font->measure(popup_->item(k).text, fs));
        }
        float own = text().empty() ? 0.0f : font->measure(text(), fs);
        // The button's minimum already covers its current caption, so just the difference is
        // added: a caption of 40 and a longest item of 100 add 60. The width then stays the same
        // whichever item is chosen.
        if (widest > own) m.x += std::ceil(widest - own);
    }
    return m + Vec2(arrow, 0.0f);
}

void OptionButton::draw(Canvas& canvas) {
    auto font = get_theme_font();
    float arrow = std::round(font->line_height(get_theme_font_size()) * 0.7f);
    Button::draw(canvas);
    StyleBoxRef b = state_box();
    float right = size().x - (b ? b->margin(SIDE_RIGHT) : 6.0f);
    Vec2 c(right - arrow * 0.5f, size().y * 0.5f);
    float h = arrow * 0.3f;
    // A triangle pointing down, as y grows downwards. An arrow size of 14 makes it 12.6 wide and
    // 8.4 high.
    canvas.draw_polygon({c + Vec2(-arrow * 0.45f, -h), c + Vec2(arrow * 0.45f, -h), c + Vec2(0, h)},
                        {state_font_color()});
}

// ---- MenuButton ------------------------------------------------------------------------------

MenuButton::MenuButton(std::string text, std::string name)
    : Button(std::move(text), std::move(name)) {
    set_flat(true);
    popup_ = add_child<PopupMenu>("_popup");
    action_mode = ActionMode::PRESS;
    pressed.connect([this]() { show_popup(); });
}

void MenuButton::show_popup() {
    Rect2 r = global_rect();
    Vec2 min = popup_->combined_minimum_size();
    // At least as wide as the button, and wider when the items need it.
    popup_->popup(Rect2(r.position.x, r.end().y + 2.0f, std::max(min.x, r.size.x), min.y));
}

// ---- dialogs ---------------------------------------------------------------------------------

AcceptDialog::AcceptDialog(std::string name) : Popup(std::move(name)) {
    set_modal(true);
    body_ = add_child<VBoxContainer>("Body");
    body_->set_separation(12);
    title_ = body_->add_child<Label>("", "Title");
    title_->set_font_size(18);
    title_->hide();
    message_ = body_->add_child<Label>("", "Message");
    message_->set_autowrap(true);
    buttons_ = body_->add_child<HBoxContainer>("Buttons");
    buttons_->set_alignment(BoxContainer::Alignment::CENTER);
    buttons_->set_separation(16);
    ok_ = buttons_->add_child<Button>("确定", "Ok");
    ok_->set_custom_minimum_size(Vec2(96.0f, 0.0f));
    ok_->pressed.connect([this]() { on_ok(); });
    // Hiding without an answer counts as cancelling, whatever caused it. Each opening clears the
    // flag, so an earlier OK does not silence a later cancel.
    popup_hide.connect([this]() {
        if (!answered_) canceled.emit();
    });
    about_to_popup.connect([this]() { answered_ = false; });
}

void AcceptDialog::set_title(const std::string& t) {
    title_->set_text(t);
    // An empty title hides the label, which is also how the dialog starts out.
    title_->set_visible(!t.empty());
}

void AcceptDialog::set_text(const std::string& t) {
    message_->set_text(t);
}

const std::string& AcceptDialog::text() const {
    return message_->text();
}

// The new button does nothing until the caller connects to its pressed signal. The button box
// holds it as a child.
Button* AcceptDialog::add_button(const std::string& text) {
    Button* b = buttons_->add_child<Button>(text);
    b->set_custom_minimum_size(Vec2(96.0f, 0.0f));
    return b;
}

void AcceptDialog::on_ok() {
    // Set before confirmed goes out, because a handler may close the dialog itself and that must
    // not be reported as canceled.
    answered_ = true;
    WeakRef<AcceptDialog> self(this);
    confirmed.emit();
    // A handler may have destroyed the dialog, so its members are not touched before this test.
    if (self && hide_on_ok) close();
}

Vec2 AcceptDialog::get_minimum_size() const {
    Vec2 m = body_->combined_minimum_size();
    m.x = std::max(m.x, text_width);
    if (!message_->text().empty()) {
        // The message wraps at text_width; its height at that width counts.
        auto font = message_->get_theme_font();
        TextBlock b = text::layout(*font, message_->text(), message_->get_theme_font_size(),
                                   text_width, TextWrap::WORD);
        // Swaps the message's own minimum height for its wrapped height: a body of 120 with a
        // message counted as 20 but wrapping to 60 needs 100 + 60 = 160. The max below keeps the
        // result from falling under the body's minimum.
        float others = m.y - message_->combined_minimum_size().y;
        m.y = std::max(m.y, others + b.height());
    }
    if (StyleBoxRef panel = get_theme_stylebox("panel")) m += panel->minimum_size();
    return glm::ceil(m);
}

void AcceptDialog::sort_children() {
    Rect2 r(Vec2(0.0f), size());
    if (StyleBoxRef panel = get_theme_stylebox("panel")) r = panel->content_rect(r);
    body_->set_rect_from_container(r);
}

void AcceptDialog::draw(Canvas& canvas) {
    if (modal_ && dim_color.a > 0.0f) {
        Vec2 vp = ui() ? ui()->viewport_size() : Vec2(4096.0f);
        // Drawing is in local coordinates, so starting at minus the position puts the corner at
        // the screen's origin: a dialog at (300, 200) starts at (-300, -200). It goes before the
        // panel, which would otherwise be dimmed too.
        canvas.draw_rect(Rect2(-position(), vp), dim_color);
    }
    if (StyleBoxRef panel = get_theme_stylebox("panel")) {
        panel->draw(canvas, Rect2(Vec2(0.0f), size()));
    }
}

void AcceptDialog::gui_input(InputEvent& ev) {
    if (ev.type == InputEvent::Type::KEY && ev.pressed &&
        (ev.keycode == key::ENTER || ev.keycode == key::KP_ENTER)) {
        on_ok();
        ev.handled = true;
    } else if (ev.is_pointer()) {
        ev.handled = true;  // clicks on the frame go nowhere else
    }
}

ConfirmationDialog::ConfirmationDialog(std::string name) : AcceptDialog(std::move(name)) {
    cancel_ = add_button("取消");
    cancel_->set_name("Cancel");
    // Closes without setting answered_, so the popup_hide handler of the base class sends
    // canceled.
    cancel_->pressed.connect([this]() { close(); });
}

}  // namespace eng
