/*
 * Stores theme items in maps, one for each kind, and keeps one counter from which callers can tell
 * that something they looked up may be stale. The setters, the clear methods and assignment bump
 * that counter before they touch the maps, unless the theme is registered as one control's
 * override. Lookups here search a single theme and never fall back on their own; base_type() gives
 * a caller the next type to try, and builtin() the theme to end with. The built-in theme is
 * assembled on first use from flat boxes and plain colours, then shared by all callers. Nothing
 * here takes a lock around the counter, the override set or the maps.
 */
#include "engine/ui/theme.h"

#include <unordered_set>

#include "engine/ui/theme_overrides.h"

namespace eng {

namespace {
// Starts at 1 and only grows, so a cache stamped with 0 is stale from the outset.
uint64_t g_theme_generation = 1;
// Holds bare addresses and owns nothing. Being a function-local static, the set exists by the time
// of the first call, even one made during static initialization elsewhere.
std::unordered_set<const Theme*>& override_themes() {
    static std::unordered_set<const Theme*> themes;
    return themes;
}
// Every method that alters items must call this, or values resolved earlier would go on being
// used. It does not compare old and new values, so setting the same colour twice counts as two
// changes.
void changed(const Theme* t) {
    if (!override_themes().count(t)) ++g_theme_generation;
}
}  // namespace

// Call with false before the theme goes away: the set is keyed by address, so another theme later
// placed at the same address would be taken for an override and its changes would not be counted.
// Repeating either call does no harm, since a set ignores a second insert and the erase of an
// absent key.
void set_override_theme(const Theme* theme, bool is_override) {
    if (is_override) override_themes().insert(theme);
    else override_themes().erase(theme);
}

uint64_t Theme::generation() {
    return g_theme_generation;
}

// The copy constructor and duplicate() also come through here, so making a copy of a theme counts
// as a change too.
Theme& Theme::operator=(const Theme& o) {
    // Without this check, self-assignment would clear the boxes below before they were cloned.
    if (this == &o) return *this;
    changed(this);
    colors_ = o.colors_;
    constants_ = o.constants_;
    font_sizes_ = o.font_sizes_;
    fonts_ = o.fonts_;  // fonts are immutable and shared
    icons_ = o.icons_;
    styleboxes_.clear();
    // Boxes can be altered after they are stored, so each is cloned and the two themes share none.
    // A null box stays in the map as a null entry.
    for (const auto& [k, box] : o.styleboxes_) styleboxes_[k] = box ? box->clone() : nullptr;
    default_font = o.default_font;
    default_font_size = o.default_font_size;
    return *this;
}

void Theme::set_color(const std::string& name, const std::string& type, const Color& c) {
    changed(this);
    // Keys are stored type first, the reverse of the parameter order: set_color("font_color",
    // "Label", c) is filed under {"Label", "font_color"}. Each method here makes the same swap,
    // and both strings have the same type, so the compiler will not catch a mix-up.
    colors_[{type, name}] = c;
}
void Theme::set_constant(const std::string& name, const std::string& type, int v) {
    changed(this);
    constants_[{type, name}] = v;
}
void Theme::set_font_size(const std::string& name, const std::string& type, int v) {
    changed(this);
    font_sizes_[{type, name}] = v;
}
void Theme::set_font(const std::string& name, const std::string& type, std::shared_ptr<Font> f) {
    changed(this);
    fonts_[{type, name}] = std::move(f);
}
// Keeps the caller's box itself, not a clone, so a box passed to two themes is shared by both
// until one of them is copied.
void Theme::set_stylebox(const std::string& name, const std::string& type, StyleBoxRef box) {
    changed(this);
    styleboxes_[{type, name}] = std::move(box);
}
void Theme::set_icon(const std::string& name, const std::string& type, TextureRef tex) {
    changed(this);
    icons_[{type, name}] = std::move(tex);
}

// Presence is what counts, not the value: a stored transparent colour, or a stored 0 for constants
// and sizes, is still found. That is how a caller tells it from a missing item, which the getter
// reports with the same value.
bool Theme::has_color(const std::string& n, const std::string& t) const {
    return colors_.count({t, n}) > 0;
}
bool Theme::has_constant(const std::string& n, const std::string& t) const {
    return constants_.count({t, n}) > 0;
}
bool Theme::has_font_size(const std::string& n, const std::string& t) const {
    return font_sizes_.count({t, n}) > 0;
}
// A null entry counts as missing, so storing a null font makes a lookup move on as if the item had
// never been set. Boxes and icons follow the same rule.
bool Theme::has_font(const std::string& n, const std::string& t) const {
    auto it = fonts_.find({t, n});
    return it != fonts_.end() && it->second;
}
bool Theme::has_stylebox(const std::string& n, const std::string& t) const {
    auto it = styleboxes_.find({t, n});
    return it != styleboxes_.end() && it->second;
}
bool Theme::has_icon(const std::string& n, const std::string& t) const {
    auto it = icons_.find({t, n});
    return it != icons_.end() && it->second;
}

Color Theme::get_color(const std::string& n, const std::string& t) const {
    auto it = colors_.find({t, n});
    return it == colors_.end() ? Color::transparent() : it->second;
}
int Theme::get_constant(const std::string& n, const std::string& t) const {
    auto it = constants_.find({t, n});
    return it == constants_.end() ? 0 : it->second;
}
int Theme::get_font_size(const std::string& n, const std::string& t) const {
    auto it = font_sizes_.find({t, n});
    return it == font_sizes_.end() ? 0 : it->second;
}
std::shared_ptr<Font> Theme::get_font(const std::string& n, const std::string& t) const {
    auto it = fonts_.find({t, n});
    return it == fonts_.end() ? nullptr : it->second;
}
// Hands out the stored reference, not a clone. Clone the box first if only one user should see an
// edit.
StyleBoxRef Theme::get_stylebox(const std::string& n, const std::string& t) const {
    auto it = styleboxes_.find({t, n});
    return it == styleboxes_.end() ? nullptr : it->second;
}
TextureRef Theme::get_icon(const std::string& n, const std::string& t) const {
    auto it = icons_.find({t, n});
    return it == icons_.end() ? nullptr : it->second;
}

// Counts as a change even when there was no such item to erase.
void Theme::clear_color(const std::string& n, const std::string& t) {
    changed(this);
    colors_.erase({t, n});
}
void Theme::clear_stylebox(const std::string& n, const std::string& t) {
    changed(this);
    styleboxes_.erase({t, n});
}

// Goes one step only; a caller repeats it until it gets "". For example "HSeparator" gives
// "Separator", which has no entry and so gives "". New entries must not form a loop, or such a
// walk would never end.
std::string Theme::base_type(const std::string& type) {
    static const std::map<std::string, std::string> bases = {
        {"CheckBox", "Button"},
        {"CheckButton", "Button"},
        {"OptionButton", "Button"},
        {"MenuButton", "Button"},
        {"VBoxContainer", "BoxContainer"},
        {"HBoxContainer", "BoxContainer"},
        {"HFlowContainer", "FlowContainer"},
        {"VFlowContainer", "FlowContainer"},
        {"ConfirmationDialog", "AcceptDialog"},
        {"VScrollBar", "ScrollBar"},
        {"HScrollBar", "ScrollBar"},
        {"HSlider", "Slider"},
        {"VSlider", "Slider"},
        {"HSeparator", "Separator"},
        {"VSeparator", "Separator"},
        {"PanelContainer", "Panel"},
        {"TooltipLabel", "Label"},
        {"SpinBox", "LineEdit"},
    };
    auto it = bases.find(type);
    return it == bases.end() ? std::string() : it->second;
}

namespace {

// With no border colour, border_w is ignored and the box keeps its default border. The margins
// come in pairs, margin_h for left and right, margin_v for top and bottom: flat("#2a2f34",
// "#5a636c", 1, 6, 16, 14) has a 1-wide border, radius 6, 16 at the sides and 14 above and below.
std::shared_ptr<StyleBoxFlat> flat(const char* bg, const char* border = nullptr,
                                   float border_w = 0.0f, float radius = 3.0f,
                                   float margin_h = 8.0f, float margin_v = 4.0f) {
    auto b = std::make_shared<StyleBoxFlat>();
    b->bg_color = Color::hex(bg);
    if (border) {
        b->border_color = Color::hex(border);
        b->set_border_width_all(border_w);
    }
    b->set_corner_radius_all(radius);
    b->set_content_margin(SIDE_LEFT, margin_h);
    b->set_content_margin(SIDE_RIGHT, margin_h);
    b->set_content_margin(SIDE_TOP, margin_v);
    b->set_content_margin(SIDE_BOTTOM, margin_v);
    return b;
}

// Items are set on the base types where possible. A type such as "CheckBox" gets only what it
// adds, and finds its boxes and font colours under "Button" through base_type().
ThemeRef make_builtin() {
    auto t = std::make_shared<Theme>();
    t->default_font = Font::default_font();
    t->default_font_size = 16;
    const Color text = Color::hex("#e8e8e8");
    const Color dim = Color::hex("#8a8f94");

    t->set_color("font_color", "Label", text);
    t->set_color("font_shadow_color", "Label", Color::transparent());
    t->set_color("font_outline_color", "Label", Color::black());
    t->set_constant("line_spacing", "Label", 2);

    t->set_stylebox("normal", "Button", flat("#3a3f45", "#4d545c", 1));
    t->set_stylebox("hover", "Button", flat("#474e56", "#6a737d", 1));
    t->set_stylebox("pressed", "Button", flat("#2b2f34", "#7a8590", 1));
    t->set_stylebox("disabled", "Button", flat("#2f3236", "#3a3d41", 1));
    auto focus = flat("#00000000", "#d0d6dc", 2);
    // Only the border is wanted here, so the focus box can lie over the button's other box without
    // covering it.
    focus->draw_center = false;
    t->set_stylebox("focus", "Button", focus);
    t->set_color("font_color", "Button", text);
    t->set_color("font_hover_color", "Button", Color::hex("#ffffff"));
    t->set_color("font_pressed_color", "Button", Color::hex("#d8d8d8"));
    t->set_color("font_disabled_color", "Button", dim);
    t->set_color("icon_color", "Button", Color::white());
    t->set_constant("h_separation", "Button", 6);

    // "PanelContainer" reaches this box through base_type(), as "ConfirmationDialog" does the one
    // for "AcceptDialog".
    t->set_stylebox("panel", "Panel", flat("#23272b", "#3b4147", 1, 4, 8, 8));
    t->set_stylebox("panel", "AcceptDialog", flat("#2a2f34", "#5a636c", 1, 6, 16, 14));
    t->set_stylebox("panel", "PopupMenu", flat("#2a2f34", "#5a636c", 1, 4, 4, 4));
    t->set_stylebox("hover", "PopupMenu", flat("#46505a", nullptr, 0, 2, 8, 4));
    t->set_color("font_color", "PopupMenu", text);
    t->set_color("font_hover_color", "PopupMenu", Color::white());
    t->set_color("font_disabled_color", "PopupMenu", dim);
    t->set_constant("v_separation", "PopupMenu", 2);
    t->set_constant("h_separation", "PopupMenu", 6);
    t->set_stylebox("panel", "TooltipPanel", flat("#1e2124", "#6a737d", 1, 3, 8, 5));
    t->set_color("font_color", "TooltipLabel", text);

    // Serves "VBoxContainer" and "HBoxContainer" as well, which have no entry of their own in this
    // theme.
    t->set_constant("separation", "BoxContainer", 4);
    t->set_constant("h_separation", "GridContainer", 4);
    t->set_constant("v_separation", "GridContainer", 4);
    t->set_constant("h_separation", "FlowContainer", 4);
    t->set_constant("v_separation", "FlowContainer", 4);

    t->set_stylebox("tab_selected", "TabBar", flat("#3f464d", "#7a8590", 1, 3, 12, 5));
    t->set_stylebox("tab_unselected", "TabBar", flat("#2a2e33", "#3b4147", 1, 3, 12, 5));
    t->set_stylebox("tab_hovered", "TabBar", flat("#353b41", "#5a636c", 1, 3, 12, 5));
    t->set_stylebox("tab_disabled", "TabBar", flat("#25282b", "#303337", 1, 3, 12, 5));
    t->set_color("font_selected_color", "TabBar", Color::white());
    t->set_color("font_unselected_color", "TabBar", Color::hex("#b8bcc0"));
    t->set_color("font_hovered_color", "TabBar", Color::hex("#e0e0e0"));
    t->set_color("font_disabled_color", "TabBar", dim);
    t->set_constant("h_separation", "TabBar", 4);

    // The content margins are 0 in place of the default 8 and 4, so these boxes add no padding.
    t->set_stylebox("background", "ProgressBar", flat("#1b1e21", "#3b4147", 1, 3, 0, 0));
    t->set_stylebox("fill", "ProgressBar", flat("#5b8fc7", nullptr, 0, 3, 0, 0));
    t->set_color("font_color", "ProgressBar", text);

    t->set_stylebox("scroll", "ScrollBar", flat("#1b1e21", nullptr, 0, 3, 0, 0));
    t->set_stylebox("grabber", "ScrollBar", flat("#5a636c", nullptr, 0, 3, 0, 0));
    t->set_stylebox("grabber_highlight", "ScrollBar", flat("#7a8590", nullptr, 0, 3, 0, 0));
    t->set_stylebox("grabber_pressed", "ScrollBar", flat("#9aa5b0", nullptr, 0, 3, 0, 0));
    t->set_constant("width", "ScrollBar", 10);

    t->set_stylebox("slider", "Slider", flat("#1b1e21", "#3b4147", 1, 3, 0, 3));
    t->set_stylebox("grabber_area", "Slider", flat("#5b8fc7", nullptr, 0, 3, 0, 3));
    t->set_stylebox("grabber_area_highlight", "Slider", flat("#6fa3db", nullptr, 0, 3, 0, 3));
    t->set_color("grabber_color", "Slider", Color::hex("#e8e8e8"));
    t->set_constant("grabber_radius", "Slider", 8);

    t->set_stylebox("normal", "LineEdit", flat("#1b1e21", "#4d545c", 1, 3, 8, 5));
    t->set_stylebox("focus", "LineEdit", flat("#1b1e21", "#8fb3d9", 1, 3, 8, 5));
    t->set_stylebox("read_only", "LineEdit", flat("#25282b", "#3b4147", 1, 3, 8, 5));
    t->set_color("font_color", "LineEdit", text);
    t->set_color("font_placeholder_color", "LineEdit", dim);
    t->set_color("caret_color", "LineEdit", Color::white());
    t->set_color("selection_color", "LineEdit", Color::hex("#5b8fc780"));

    t->set_color("check_color", "CheckBox", Color::hex("#8fd18f"));
    t->set_color("box_color", "CheckBox", Color::hex("#1b1e21"));
    t->set_color("on_color", "CheckButton", Color::hex("#5b8fc7"));
    t->set_color("off_color", "CheckButton", Color::hex("#4d545c"));
    t->set_color("knob_color", "CheckButton", Color::hex("#f0f0f0"));

    t->set_color("color", "Separator", Color::hex("#4d545c"));
    t->set_constant("separation", "Separator", 8);
    t->set_constant("thickness", "Separator", 1);

    t->set_color("default_color", "RichTextLabel", text);
    t->set_color("selection_color", "RichTextLabel", Color::hex("#5b8fc780"));
    return t;
}

}  // namespace

// The theme is built on the first call, and its setters raise the generation while it is built.
// The object is shared and not const: a change made through it shows everywhere, so take a
// duplicate() for a local variation.
const std::shared_ptr<Theme>& Theme::builtin() {
    static ThemeRef theme = make_builtin();
    return theme;
}

}  // namespace eng
