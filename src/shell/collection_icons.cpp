/*
 * Turns small SVG fragments into textures and keeps them by id for later calls. icon() looks in
 * the cache first; on a miss document() wraps the fragment that body() finds in a complete SVG,
 * which is rasterised and stored. The cache lives until the program ends and has no lock, so
 * callers on several threads would have to take turns. A texture that is no longer reusable is
 * drawn again in place of the old one.
 */
#include "shell/collection_icons.h"

#include <map>

#include "engine/core/log.h"
#include "engine/ui/svg.h"

namespace game::CollectionIcons {

// Within a fragment later shapes lie over earlier ones, and a point at (24, 24) lands on pixel
// (48, 48). The position in the list matters for one entry: body() takes index 4, the fish, for an
// unknown id. A shape inserted before it must come with a change of that index, and the array size
// of 12 is repeated in the header.
const std::array<Shape, 12> SHAPES = {{
    {"codex", R"(<path d="M5 12 Q14 8 24 12 L24 40 Q14 36 5 40 Z" fill="#51d4c7" stroke="#2c8f87" stroke-width="1.5"/>
<path d="M24 12 Q34 8 43 12 L43 40 Q34 36 24 40 Z" fill="#51d4c7" stroke="#2c8f87" stroke-width="1.5"/>
<path d="M24 11 L24 41" stroke="#17414a" stroke-width="3"/>
<path d="M8 24 Q13 19 18 24 Q13 29 8 24 Z M18 24 L21 21 L21 27 Z" fill="#fff3a6"/>
<path d="M28 19 L39 18 M28 24 L39 23 M28 29 L36 28.5" stroke="#e9fbf6" stroke-width="2"/>)"},
    {"aquarium", R"(<rect x="6" y="10" width="36" height="28" rx="3" fill="#42bcde" stroke="#bdf2ee" stroke-width="2.5"/>
<path d="M4 10 L44 10" stroke="#e2fffb" stroke-width="3"/>
<path d="M5 41 L43 41" stroke="#bdf2ee" stroke-width="3"/>
<path d="M8 17 Q12 14 16 17 T24 17 T32 17 T40 17" fill="none" stroke="#d8fbff" stroke-width="1.6"/>
<path d="M15 28 Q21 22 27 28 Q21 34 15 28 Z M27 28 L31 24.5 L31 31.5 Z" fill="#ffe36b"/>
<circle cx="19.5" cy="27" r="1.1" fill="#17414a"/>
<circle cx="34" cy="22" r="2" fill="none" stroke="#e8fdff" stroke-width="1.4"/>)"},
    {"warehouse", R"(<path d="M4 20 L24 7 L44 20 Z" fill="#c8863d" stroke="#f7dd98" stroke-width="2"/>
<rect x="8" y="20" width="32" height="21" fill="#e2aa58" stroke="#f7dd98" stroke-width="2"/>
<rect x="8" y="20" width="32" height="4" fill="#7b4a2a"/>
<rect x="11" y="24" width="4" height="17" fill="#3fb9ad"/>
<rect x="33" y="24" width="4" height="17" fill="#3fb9ad"/>
<rect x="19" y="28" width="10" height="13" rx="1" fill="#fbeccb"/>)"},
    {"rod", R"(<path d="M9 41 L37 9" stroke="#3fc2b4" stroke-width="2.6"/>
<path d="M37 9 Q41 22 39 33" fill="none" stroke="#bff4ec" stroke-width="1.3"/>
<path d="M39 33 Q39 37 36 36.5" fill="none" stroke="#dfe9ea" stroke-width="1.6"/>
<path d="M6 44 L15 34" stroke="#e8b95d" stroke-width="5.5"/>
<circle cx="17" cy="35" r="4.5" fill="#1d3c45" stroke="#f4d77e" stroke-width="2"/>)"},
    {"fish", R"(<path d="M6 24 Q18 10 32 20 L42 13 L40 24 L42 35 L32 28 Q18 38 6 24 Z" fill="#71e1d6" stroke="#2c8f87" stroke-width="1.5"/>
<path d="M18 16 Q22 11 27 15 Z M19 32 Q23 36 26 31 Z" fill="#ffe36b"/>
<circle cx="13" cy="22" r="2" fill="#17414a"/>)"},
    {"supplies", R"(<rect x="6" y="14" width="15" height="27" rx="3" fill="#48c9b9" stroke="#1f6f68" stroke-width="1.5"/>
<rect x="9" y="9" width="9" height="5" rx="1" fill="#2b8c82"/>
<path d="M10 22 L17 33 M17 22 L10 33" stroke="#17414a" stroke-width="2"/>
<rect x="24" y="22" width="19" height="19" rx="2" fill="#e2aa58" stroke="#8a5a2a" stroke-width="1.5"/>
<rect x="23" y="18" width="21" height="5" rx="1" fill="#f2c477"/>
<path d="M29 30 L38 30" stroke="#5a3418" stroke-width="2"/>)"},
    {"gift", R"(<rect x="8" y="20" width="32" height="21" rx="2" fill="#ef8581" stroke="#b94e54" stroke-width="1.5"/>
<rect x="6" y="14" width="36" height="7" rx="2" fill="#f49d92" stroke="#b94e54" stroke-width="1.5"/>
<rect x="21.5" y="14" width="5" height="27" fill="#ffe36b"/>
<path d="M24 14 Q14 4 13 12 Q13 15 24 14 Q34 4 35 12 Q35 15 24 14 Z" fill="#ffe36b" stroke="#d9a830" stroke-width="1.2"/>)"},
    {"bait", R"(<path d="M10 34 Q8 20 18 22 Q26 24 24 32 Q22 40 32 38 Q40 36 38 26" fill="none" stroke="#ffb5a1" stroke-width="7"/>
<path d="M10 34 Q8 20 18 22 Q26 24 24 32 Q22 40 32 38 Q40 36 38 26" fill="none" stroke="#e98d7a" stroke-width="1" stroke-dasharray="1.5 3"/>
<circle cx="38" cy="25" r="1.6" fill="#4a2630"/>)"},
    {"depth", R"(<path d="M6 12 Q11 8 16 12 T26 12 T36 12 T46 12" fill="none" stroke="#62dceb" stroke-width="2.6"/>
<path d="M6 18 Q11 14 16 18 T26 18 T36 18 T46 18" fill="none" stroke="#62dceb" stroke-width="1.6" opacity="0.7"/>
<path d="M26 22 L26 40 M20 34 L26 41 L32 34" fill="none" stroke="#62dceb" stroke-width="3"/>
<path d="M7 24 L7 42 M7 27 L11 27 M7 33 L11 33 M7 39 L11 39" fill="none" stroke="#62dceb" stroke-width="2"/>)"},
    {"depth_up", R"(<path d="M24 6 L42 26 L31 26 L31 42 L17 42 L17 26 L6 26 Z" fill="#ffe18c" stroke="#b8923a" stroke-width="1.5"/>)"},
    {"depth_down", R"(<path d="M24 42 L42 22 L31 22 L31 6 L17 6 L17 22 L6 22 Z" fill="#74e0f0" stroke="#2c8f9e" stroke-width="1.5"/>)"},
    {"shark", R"(<path d="M4 30 Q18 18 34 26 L44 19 L41 30 L44 40 L34 33 Q18 42 4 30 Z" fill="#9ec6d1" stroke="#4f7682" stroke-width="1.5"/>
<path d="M18 22 L23 13 L27 23 Z" fill="#9ec6d1" stroke="#4f7682" stroke-width="1.2"/>
<path d="M5 31 Q14 36 22 33" fill="none" stroke="#e9f5f7" stroke-width="2.2"/>
<circle cx="11" cy="27.5" r="1.6" fill="#17303a"/>
<path d="M37 3 L37 11" stroke="#f77c69" stroke-width="3.2"/>
<circle cx="37" cy="15" r="1.8" fill="#f77c69"/>)"},
}};

namespace {

std::map<std::string, eng::TextureRef>& cache() {
    // A function-local static is built on first use, so an icon asked for during another file's
    // static initialisation still finds a working map.
    static std::map<std::string, eng::TextureRef> c;
    return c;
}

std::string_view body(std::string_view id) {
    for (const Shape& s : SHAPES)
        if (s.id == id) return s.svg;
    return SHAPES[4].svg;  // fish
}

}  // namespace

// The round stroke ends and joins on the root element are inherited by the shapes, which do not
// set their own. The 48-unit view box on a 96-pixel side gives 2 pixels per unit, matching the
// SIDE that icon() passes.
std::string document(std::string_view id) {
    return std::string(
               R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" width="96" height="96" stroke-linecap="round" stroke-linejoin="round">)") +
           std::string(body(id)) + "</svg>";
}

eng::TextureRef icon(const std::string& id) {
    auto& c = cache();
    // Made again when the GL context the cached one was made in is gone (a new window).
    if (auto it = c.find(id); it != c.end() && it->second->reusable())
        return it->second;
    eng::TextureRef tex = eng::svg_texture(document(id), SIDE, SIDE);
    if (!tex) {
        eng::log_error("collection icon %s could not be drawn", id);
        // A texture without pixel data takes the place of the failed drawing, so callers still get
        // a non-null reference. It is cached like a drawn one: while it stays reusable, the
        // drawing is not tried again and the error is not logged again.
        tex = std::make_shared<eng::Texture>();
        tex->create(SIDE, SIDE, nullptr);
    }
    c[id] = tex;
    return tex;
}

// Tells whether the id has an entry, no more. That includes an entry left by a failed drawing and
// one that icon() would draw again because it is not reusable.
bool cached(const std::string& id) { return cache().count(id) != 0; }

}  // namespace game::CollectionIcons
