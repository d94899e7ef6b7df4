/*
 * Turns small SVG drawings into cached 64 x 64 textures and applies the matching look to HUD
 * buttons and labels. An icon request first tries the cache; on a miss the id is looked up in the
 * drawing tables, wrapped into a full SVG document, rasterized and stored. Line icons and touch
 * icons share one cache and differ by key prefix, stroke width and stroke colour. An id with no
 * drawing falls back to "help", so that entry has to stay in PATHS. A stored texture is handed out
 * again while it reports itself reusable, and is drawn anew otherwise.
 */
#include "shell/sailing_ui_art.h"

#include <cstdio>
#include <map>
#include <memory>
#include <span>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/style_box.h"
#include "engine/ui/svg.h"
#include "shell/collection_icons.h"

namespace game::SailingUiArt {

// Shapes without colours of their own inherit fill and stroke from the root element of the
// document built around them, which lets one drawing serve as a pale line icon and as a coloured
// touch icon. Parts with explicit colours, such as the dot of "record" or the whole of "coin",
// look the same in both. The array size must match the list: an extra entry does not compile, and
// a missing one leaves a blank entry at the end whose empty id would match an empty request.
const std::array<Drawing, 33> PATHS = {{
    {"cast", R"(<path d="M6 22 L22 5 M22 5 Q28 12 26 19 M26 19 Q26 22 24 21.5 M3 27 Q7 25 11 27 T19 27 T29 27"/>)"},
    {"reel", R"(<circle cx="16" cy="15" r="8"/><circle cx="16" cy="15" r="2"/><path d="M16 15 L25 10 L27 12 M11 23 L9 27 M21 23 L23 27"/>)"},
    {"hook", R"(<path d="M11 4 L11 19 Q11 25 16 25 Q20 25 20 20 M17 22 L20 19 M24 26 L24 9 M20 13 L24 9 L28 13"/>)"},
    {"boost", R"(<path d="M7 8 L15 16 L7 24 M16 8 L24 16 L16 24"/>)"},
    {"brake", R"(<circle cx="16" cy="16" r="8"/><path d="M13.5 12 L13.5 20 M18.5 12 L18.5 20 M6 8 Q2 16 6 24 M26 8 Q30 16 26 24"/>)"},
    {"talk", R"(<path d="M5 7 L27 7 L27 21 L14 21 L8 26 L9 21 L5 21 Z"/><circle cx="11" cy="14" r="0.6"/><circle cx="16" cy="14" r="0.6"/><circle cx="21" cy="14" r="0.6"/>)"},
    {"trade", R"(<path d="M5 12 L7 6 L25 6 L27 12 Q25 15 22 12 Q19 15 16 12 Q13 15 10 12 Q7 15 5 12 Z M7 14 L7 27 L25 27 L25 14 M13 27 L13 19 L19 19 L19 27"/>)"},
    {"salvage", R"(<path d="M16 3 L16 11 M16 11 Q13 11 13 14 M7 17 L25 17 L25 28 L7 28 Z M7 21 L25 21 M14 21 L18 21 L18 25 L14 25 Z"/>)"},
    {"rod_lift", R"(<path d="M6 27 L20 8 M24 12 L24 3 M21 6 L24 3 L27 6 M3 29 L12 29"/>)"},
    {"rod_gear", R"(<path d="M5 27 L20 6 M20 6 Q24 13 22 19 Q22 22 20 21 M24 25 L30 25 M27 22 L27 28"/>)"},
    {"recall", R"(<path d="M25 10 A10 10 0 1 0 26 19 M25 4 L25 10 L19 10 M15 10 L15 17 Q15 21 18 21 Q20 21 20 19"/>)"},
    {"exit_fishing", R"(<path d="M16 5 L6 5 L6 27 L16 27 M13 16 L28 16 M23 11 L28 16 L23 21"/>)"},
    {"help", R"(<circle cx="16" cy="16" r="12"/><path d="M12 12.5 Q12 8.5 16 8.5 Q20 8.5 20 12 Q20 15 16 16.5 L16 19 M16 23 L16 23.4"/>)"},
    {"camera", R"(<path d="M4 10 L10 10 L12 7 L20 7 L22 10 L28 10 L28 25 L4 25 Z"/><circle cx="16" cy="17" r="5"/><path d="M24 13.5 L25 13.5"/>)"},
    {"record", R"(<path d="M4 10 L20 10 L20 24 L4 24 Z M20 15 L28 11 L28 23 L20 19"/><circle cx="9" cy="6" r="3" fill="#ef7563" stroke="#ef7563"/>)"},
    {"reset_view", R"(<path d="M26 16 A10 10 0 1 1 22 8 M22 3 L22 8 L17 8"/><circle cx="16" cy="16" r="3"/>)"},
    {"album", R"(<path d="M9 5 L28 5 L28 21 M5 9 L24 9 L24 27 L5 27 Z M5 24 L12 16 L17 21 L20 18 L24 22"/>)"},
    {"close", R"(<path d="M8 8 L24 24 M24 8 L8 24"/>)"},
    {"notebook", R"(<rect x="7" y="4" width="19" height="24" rx="2" fill="#456454" stroke="#ebd6a2" stroke-width="1.4"/>
<path d="M10 4 L10 28" stroke="#d0b57d" stroke-width="1.6"/><path d="M26 6 L26 26" stroke="#d0b57d" stroke-width="1.2"/>
<path d="M20 4 L20 13 L22 11 L24 13 L24 4 Z" fill="#b97355" stroke="none"/>
<path d="M13 17 L23 17 M13 21 L21 21" stroke="#e7efe4" stroke-width="1" opacity="0.8"/>)"},
    {"tools", R"(<path d="M20 5 Q26 4 27 10 L23 11 L21 9 L22 6 Z M21 9 L6 24 Q5 27 8 26 L23 11"/>)"},
    {"bag", R"(<path d="M6 11 L26 11 L25 28 L7 28 Z M11 11 Q11 4 16 4 Q21 4 21 11 M10 18 L22 18 L22 25 L10 25 Z"/>)"},
    {"book", R"(<path d="M3 8 Q9 6 16 9 Q23 6 29 8 L29 26 Q23 24 16 27 Q9 24 3 26 Z M16 9 L16 27 M6 13 L12 12.5 M6 17 L12 16.5 M20 12.5 L26 13 M20 16.5 L26 17"/>)"},
    {"journal", R"(<path d="M7 4 L20 4 L26 10 L26 28 L7 28 Z M20 4 L20 10 L26 10 M11 15 L22 15 M11 19 L22 19 M11 23 L18 23"/>)"},
    {"updates", R"(<path d="M7 4 L25 4 L25 28 L7 28 Z M11 10 L21 10 M11 14 L21 14 M12 21 L15 24 L21 18"/>)"},
    {"save", R"(<path d="M5 5 L23 5 L27 9 L27 27 L5 27 Z M10 5 L10 12 L21 12 L21 5 M9 27 L9 18 L23 18 L23 27"/>)"},
    {"moon", R"(<path d="M20 5 Q10 7 10 16 Q10 25 21 27 Q14 30 9 25 Q4 20 6 13 Q9 6 20 5 Z"/>)"},
    {"developer", R"(<path d="M10 9 L4 16 L10 23 M22 9 L28 16 L22 23 M18 7 L14 25"/>)"},
    {"fuel", R"(<path d="M7 8 L20 8 L25 13 L25 28 L7 28 Z M11 4 L18 4 L18 8 M11 14 L21 24 M21 14 L11 24"/>)"},
    {"food", R"(<path d="M9 4 L9 11 Q9 14 11 14 Q13 14 13 11 L13 4 M11 14 L11 28 M21 28 L21 4 Q26 8 25 16 L21 17"/>)"},
    {"water", R"(<path d="M16 4 Q8 15 8 20 Q8 28 16 28 Q24 28 24 20 Q24 15 16 4 Z"/>)"},
    {"fish", R"(<path d="M3 16 Q11 6 20 12 L28 7 L27 16 L28 25 L20 20 Q11 26 3 16 Z" fill="#edf5ef" stroke="#edf5ef"/><circle cx="9" cy="14.5" r="1.6" fill="#21414a" stroke="none"/>)"},
    {"coin", R"(<circle cx="16" cy="16" r="12" fill="#f4d77e" stroke="#f4d77e"/><path d="M11 9 L16 15 L21 9 M16 15 L16 24 M12 16 L20 16 M12 20 L20 20" stroke="#21414a" stroke-width="1.8"/>)"},
    {"quest", R"(<path d="M7 4 L25 4 L25 28 L7 28 Z M11 11 L21 11 M11 16 L21 16 M11 21 L18 21"/>)"},
}};

// Each stroked shape here names its own stroke colour and width, so the ring colour that
// mobile_document() puts on the root does not show in these drawings. A new shape that leaves its
// stroke out would take the ring colour instead. The ids may repeat those in PATHS, and this table
// is searched first for touch icons.
const std::array<Drawing, 13> MOBILE_SHAPES = {{
    {"forward", R"(<path d="M16 3 L29 17 L21 17 L21 29 L11 29 L11 17 L3 17 Z" fill="#69f2ae" stroke="#2f9c68" stroke-width="1.2"/>)"},
    {"reverse", R"(<path d="M16 29 L29 15 L21 15 L21 3 L11 3 L11 15 L3 15 Z" fill="#ff806e" stroke="#b34a3d" stroke-width="1.2"/>)"},
    {"inspect", R"(<path d="M4 28 L11 21" stroke="#91d5c5" stroke-width="2.4"/>
<path d="M20 20 L27 27" stroke="#d9c594" stroke-width="4.5"/>
<circle cx="15" cy="14" r="8" fill="#1c414c" stroke="#d9c594" stroke-width="2.6"/>
<path d="M11 11 Q13 8 16 8.5" fill="none" stroke="#dff6f0" stroke-width="1.4"/>)"},
    {"cast", R"(<path d="M5 27 L20 7 Q25 5 26 11" fill="none" stroke="#51e5ff" stroke-width="2.4"/>
<path d="M4 28 L9 22" stroke="#d9c594" stroke-width="3.6"/>
<circle cx="11" cy="21" r="3" fill="#1c414c" stroke="#f4d77e" stroke-width="1.4"/>
<path d="M26 11 Q28 16 26 21 Q26 23 24 22.5" fill="none" stroke="#e8f6f2" stroke-width="1.2"/>
<path d="M18 28 Q22 26 26 28 T32 28" fill="none" stroke="#5aa8ff" stroke-width="1.6"/>)"},
    {"reel", R"(<circle cx="15" cy="15" r="9" fill="#1c414c" stroke="#51e5ff" stroke-width="2.4"/>
<circle cx="15" cy="15" r="4.5" fill="none" stroke="#f4d77e" stroke-width="1.6"/><circle cx="15" cy="15" r="1.8" fill="#f4d77e" stroke="none"/>
<path d="M15 15 L26 9 L28 11.5 M10 24 L8 28 M20 24 L22 28" fill="none" stroke="#51e5ff" stroke-width="2.2"/>)"},
    {"hook", R"(<path d="M10 8 L10 20 Q10 26 15 26 Q20 26 20 21 M17 23 L20 20" fill="none" stroke="#ffe060" stroke-width="2.6"/>
<circle cx="10" cy="5.5" r="2.2" fill="none" stroke="#ffe060" stroke-width="1.6"/>
<path d="M25 27 L25 9 M21 13 L25 9 L29 13" fill="none" stroke="#51e5ff" stroke-width="2.4"/>)"},
    {"boost", R"(<path d="M4 7 L14 16 L4 25 L4 19 L8 16 L4 13 Z M15 7 L25 16 L15 25 L15 19 L19 16 L15 13 Z" fill="#69f2ae" stroke="#2f9c68" stroke-width="1"/>)"},
    {"brake", R"(<circle cx="16" cy="16" r="12" fill="#ff806e" stroke="#b34a3d" stroke-width="1.2"/><path d="M12.5 10 L12.5 22 M19.5 10 L19.5 22" stroke="#123343" stroke-width="3"/>)"},
    {"talk", R"(<path d="M4 6 L28 6 L28 22 L14 22 L7 28 L8 22 L4 22 Z" fill="#ffe060" stroke="#b8962a" stroke-width="1.2"/><path d="M9 12 L23 12 M9 17 L19 17" stroke="#123343" stroke-width="2"/>)"},
    {"trade", R"(<path d="M6 14 L26 14 L26 28 L6 28 Z" fill="#ffc268" stroke="#a8742e" stroke-width="1"/>
<path d="M3 14 L8 5 L24 5 L29 14 Z" fill="#ff806e" stroke="#b34a3d" stroke-width="1"/>
<rect x="13" y="19" width="6" height="9" fill="#123343" stroke="none"/>)"},
    {"salvage", R"(<path d="M16 2 L16 10 M16 10 Q13 10 13 13" fill="none" stroke="#51e5ff" stroke-width="2.2"/>
<rect x="6" y="16" width="20" height="12" rx="1.5" fill="#ffc268" stroke="#a8742e" stroke-width="1"/>
<path d="M6 20 L26 20" stroke="#123343" stroke-width="1.6"/><rect x="14" y="19" width="4" height="5" fill="#123343" stroke="none"/>)"},
    {"rod_lift", R"(<path d="M5 28 L19 8" fill="none" stroke="#69f2ae" stroke-width="2.6"/>
<path d="M25 16 L25 4 M21 8 L25 4 L29 8" fill="none" stroke="#ffe060" stroke-width="2.6"/>)"},
    {"rod_gear", R"(<path d="M4 28 L18 6" fill="none" stroke="#c8a4ff" stroke-width="2.6"/>
<path d="M18 6 Q22 12 21 18 Q21 21 18.5 20" fill="none" stroke="#51e5ff" stroke-width="1.6"/>
<path d="M22 25 L30 25 M26 21 L26 29" fill="none" stroke="#ffe060" stroke-width="2.6"/>)"},
}};

// Ids and drawings are matched by text alone, so an id may have a colour and no touch shape, as
// "recall" does, or a touch shape and no colour, as "forward" does.
const std::array<RingColor, 18> MOBILE_COLORS = {{
    {"cast", "#51e5ff"},     {"reel", "#51e5ff"},     {"save", "#51e5ff"},
    {"hook", "#ffe060"},     {"talk", "#ffe060"},     {"boost", "#69f2ae"},
    {"rod_lift", "#69f2ae"}, {"book", "#69f2ae"},     {"brake", "#ff806e"},
    {"exit_fishing", "#ff806e"}, {"trade", "#ffc268"}, {"salvage", "#ffc268"},
    {"bag", "#ffc268"},      {"rod_gear", "#c8a4ff"}, {"moon", "#c8a4ff"},
    {"recall", "#ffb36b"},   {"help", "#83c7ff"},     {"tools", "#83c7ff"},
}};

namespace {

// Used for any id outside MOBILE_COLORS: mobile_color("forward") gives this yellow although the
// arrow itself is filled green.
constexpr std::string_view DEFAULT_COLOR = "#ffe060";

// The map is created on first use and holds shared ownership of its textures, so a picture stays
// alive here even when no control shows it any more.
std::map<std::string, eng::TextureRef>& cache() {
    static std::map<std::string, eng::TextureRef> c;
    return c;
}

// The cached picture, unless the GL context it was made in is gone (a new window).
eng::TextureRef cached_picture(const std::string& key) {
    auto it = cache().find(key);
    // A stale entry is reported as a miss but left in the map; the rasterize() call that follows
    // in icon() or mobile_icon() overwrites it under the same key.
    if (it == cache().end() || !it->second->reusable()) return nullptr;
    return it->second;
}

// Linear search, first match wins. The pointer leads into a table of static duration, so callers
// may keep it; null means the id has no entry and the caller must choose a fallback.
const Drawing* find(std::span<const Drawing> table, std::string_view id) {
    for (const Drawing& d : table)
        if (d.id == id) return &d;
    return nullptr;
}

std::string_view color_text(std::string_view id) {
    for (const RingColor& c : MOBILE_COLORS)
        if (c.id == id) return c.color;
    return DEFAULT_COLOR;
}

// Draws the document and stores the result under the key, replacing what was there. The caller
// looks in the cache first; this function does not.
eng::TextureRef rasterize(const std::string& key, const std::string& svg) {
    eng::TextureRef tex = eng::svg_texture(svg, SIDE, SIDE);
    if (!tex) {
        eng::log_error("sailing icon %s could not be drawn", key);
        // A failed drawing becomes a texture created without pixel data, so callers get an object
        // rather than null.
        tex = std::make_shared<eng::Texture>();
        tex->create(SIDE, SIDE, nullptr);
    }
    cache()[key] = tex;
    return tex;
}

}  // namespace

std::string line_document(std::string_view id) {
    const Drawing* d = find(PATHS, id);
    // The result is used without a null check below, which holds as long as PATHS contains "help".
    if (!d) d = find(PATHS, "help");
    // The 32-unit grid fills 64 pixels, 2 pixels per unit, so the stroke of 1.7 units comes out
    // 3.4 pixels wide.
    return std::string(
               R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32" width="64" height="64" fill="none" stroke="#edf5ef" stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round">)") +
           std::string(d->svg) + "</svg>";
}

std::string mobile_document(std::string_view id) {
    // Three steps, from most to least specific: "cast" finds its touch shape, "recall" has none
    // and takes the line drawing, and an unknown id ends at "help". The colour is looked up with
    // the id that was asked for, not with "help".
    const Drawing* d = find(MOBILE_SHAPES, id);
    if (!d) d = find(PATHS, id);
    if (!d) d = find(PATHS, "help");
    // The stroke colour is opaque whatever the ring colour's alpha.
    std::string color(color_text(id).substr(0, 7));
    // The view box adds 2 units on each side of the grid, which leaves room for thick strokes at
    // the edge, such as the wave in "cast" that runs to x = 32. 36 units now share 64 pixels,
    // about 1.78 pixels each, so a stroke of 2.8 units is about 5 pixels wide.
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-2 -2 36 36" width="64" height="64" fill="none" stroke=")" +
           color +
           R"(" stroke-width="2.8" stroke-linecap="round" stroke-linejoin="round">)" +
           std::string(d->svg) + "</svg>";
}

eng::TextureRef icon(const std::string& id) {
    // An unknown id is cached under its own name too, so the help drawing may be held several
    // times under different keys.
    if (eng::TextureRef tex = cached_picture(id)) return tex;
    return rasterize(id, line_document(id));
}

eng::TextureRef mobile_icon(const std::string& id) {
    // These two return before the cache is looked at, so this function stores nothing under
    // "mobile_bag" or "mobile_book".
    if (id == "bag") return CollectionIcons::icon("warehouse");
    if (id == "book") return CollectionIcons::icon("codex");
    // The prefix keeps the touch picture of "cast" apart from the line picture stored under plain
    // "cast".
    std::string key = "mobile_" + id;
    if (eng::TextureRef tex = cached_picture(key)) return tex;
    return rasterize(key, mobile_document(id));
}

eng::Color mobile_color(const std::string& id) { return eng::Color::hex(color_text(id)); }

// Tells whether the key has an entry, not whether its texture can still be used: an entry from a
// lost GL context counts as well. Touch icons need the full key, "mobile_cast" for example.
bool cached(const std::string& key) { return cache().count(key) != 0; }

// Sets the look by overrides on the control itself, leaving its theme untouched. A null control is
// ignored; the text and the click handler stay with the caller.
void button(eng::Button* control, const std::string& id) {
    if (!control) return;
    control->set_icon(icon(id));
    control->set_icon_max_width(27);
    control->add_theme_constant_override("h_separation", 9);
    // The shortcut does not take keyboard focus, so clicking it leaves the focus where it was.
    control->set_focus_mode(eng::Control::FocusMode::NONE);
    control->set_font_size(15);
    control->add_theme_color_override("font_color", INK);
    control->add_theme_color_override("font_hover_color", INK);
    control->add_theme_color_override("font_pressed_color", INK);
    // Every state gets a box of its own with equal margins, so the content does not shift when the
    // state changes. Hover and pressed add a 9 % white wash; the other three stay transparent.
    for (const char* state : {"normal", "hover", "pressed", "disabled", "focus"}) {
        auto box = std::make_shared<eng::StyleBoxFlat>();
        std::string s = state;
        box->bg_color = (s == "hover" || s == "pressed") ? eng::Color(1, 1, 1, 0.09f)
                                                         : eng::Color::transparent();
        box->set_corner_radius_all(4.0f);
        box->set_content_margin_all(5.0f);
        control->add_theme_stylebox_override(state, box);
    }
    // Both sides are at least 38: the icon of 27 plus a margin of 5 on each side needs 37.
    control->set_custom_minimum_size(eng::Vec2(38.0f));
}

// The caller owns the label until a parent adopts it.
std::unique_ptr<eng::Label> label(const std::string& text, int size) {
    auto l = std::make_unique<eng::Label>(text, "HudLabel");
    l->set_font_size(size);
    l->set_font_color(INK);
    l->set_shadow(eng::Color(0.04f, 0.13f, 0.15f, 0.6f), eng::Vec2(0.0f, 1.0f));
    // Without this a label laid over the scene or over a button would take the pointer events
    // meant for what lies below.
    l->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    return l;
}

}  // namespace game::SailingUiArt
