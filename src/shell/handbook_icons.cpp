/*
 * Turns short icon ids into textures and builds the buttons and badges that show them. An id found
 * in the line-icon table is wrapped into an SVG document, drawn once per asset library and then
 * served from a map attached to that library; other ids go to the trade art. The controls are
 * added to their parent before their icon is looked up, because the lookup starts from a node and
 * needs the library of its tree. For the fishing conditions, a plain list is worked out from the
 * player's state first, and badges are then made from it, so the rules can be run without any
 * control.
 */
#include "shell/handbook_icons.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/svg.h"
#include "engine/ui/widgets.h"
#include "shell/trade_art.h"

namespace game::HandbookIcons {

// Each fragment is placed inside the root element written by document() and takes its stroke and
// lack of fill from there, so it needs only shapes on the 48-unit grid. The array length is fixed
// here and in the header: a new row needs both raised, and a length larger than the rows given
// would leave entries with an empty id that find("") matches.
const std::array<Path, 28> PATHS = {{
    {"lock", R"(<rect x="12" y="22" width="24" height="18" rx="3"/><path d="M17 22 L17 15 Q17 8 24 8 Q31 8 31 15 L31 22 M24 29 L24 34"/>)"},
    {"rod", R"(<path d="M8 42 L38 8 M38 8 Q43 22 40 32 Q40 37 36 36"/><circle cx="15" cy="34" r="4"/>)"},
    {"gift", R"(<rect x="9" y="20" width="30" height="20" rx="2"/><path d="M7 14 L41 14 L41 20 L7 20 Z M24 14 L24 40 M24 14 Q14 4 14 11 Q15 14 24 14 Q34 4 34 11 Q33 14 24 14"/>)"},
    {"heart", R"(<path d="M24 40 Q8 28 8 18 Q8 10 16 10 Q21 10 24 16 Q27 10 32 10 Q40 10 40 18 Q40 28 24 40 Z"/>)"},
    {"lesson", R"(<rect x="7" y="9" width="34" height="23" rx="2"/><path d="M21 15 L29 20.5 L21 26 Z M24 32 L24 39 M16 40 L32 40"/>)"},
    {"accept", R"(<rect x="11" y="9" width="26" height="32" rx="3"/><path d="M19 7 L29 7 L29 12 L19 12 Z M17 26 L22 31 L31 20"/>)"},
    {"deliver", R"(<path d="M24 6 L24 28 M16 20 L24 28 L32 20 M8 30 L8 40 L40 40 L40 30"/>)"},
    {"more", R"(<circle cx="13" cy="24" r="2.2"/><circle cx="24" cy="24" r="2.2"/><circle cx="35" cy="24" r="2.2"/>)"},
    {"route", R"(<path d="M7 12 L18 8 L30 12 L41 8 L41 36 L30 40 L18 36 L7 40 Z M18 8 L18 36 M30 12 L30 40 M21 25 L24 28 L29 21"/>)"},
    {"book", R"(<path d="M6 12 Q15 9 24 13 Q33 9 42 12 L42 38 Q33 35 24 39 Q15 35 6 38 Z M24 13 L24 39 M10 19 L19 18 M10 25 L19 24 M29 18 L38 19 M29 24 L38 25"/>)"},
    {"trophy", R"(<path d="M15 8 L33 8 L33 18 Q33 28 24 28 Q15 28 15 18 Z M15 12 Q7 12 9 18 Q11 22 16 22 M33 12 Q41 12 39 18 Q37 22 32 22 M24 28 L24 35 M16 40 L32 40 L30 35 L18 35 Z"/>)"},
    {"target", R"(<circle cx="22" cy="26" r="14"/><circle cx="22" cy="26" r="6"/><path d="M22 26 L39 9 M32 9 L39 9 L39 16"/>)"},
    {"home", R"(<path d="M6 24 L24 8 L42 24 M11 20 L11 40 L37 40 L37 20 M20 40 L20 29 L28 29 L28 40"/>)"},
    {"close", R"(<path d="M13 13 L35 35 M35 13 L13 35"/>)"},
    {"check", R"(<path d="M10 25 L20 35 L38 14"/>)"},
    {"near", R"(<circle cx="24" cy="24" r="16"/><path d="M24 14 L24 27 M24 33 L24 33.5"/>)"},
    {"challenge", R"(<path d="M4 40 L17 16 L25 29 L31 20 L44 40 Z M13 24 L17 27 L21 23"/>)"},
    {"sun", R"(<circle cx="24" cy="24" r="8"/><path d="M24 5 L24 10 M24 38 L24 43 M5 24 L10 24 M38 24 L43 24 M10.5 10.5 L14 14 M34 34 L37.5 37.5 M37.5 10.5 L34 14 M14 34 L10.5 37.5"/>)"},
    {"moon", R"(<path d="M31 8 Q17 10 17 24 Q17 38 32 40 Q22 44 14 37 Q6 30 9 19 Q13 9 31 8 Z"/>)"},
    {"cloud", R"(<path d="M13 36 Q5 36 6 29 Q7 23 14 23 Q15 14 24 14 Q32 14 34 22 Q42 22 42 29 Q42 36 35 36 Z"/>)"},
    {"rain", R"(<path d="M13 28 Q5 28 6 21 Q7 15 14 15 Q15 6 24 6 Q32 6 34 14 Q42 14 42 21 Q42 28 35 28 Z M16 33 L13 41 M25 33 L22 41 M34 33 L31 41"/>)"},
    {"fog", R"(<path d="M8 14 L32 14 M14 22 L40 22 M8 30 L34 30 M16 38 L40 38"/>)"},
    {"info", R"(<circle cx="24" cy="24" r="16"/><path d="M24 22 L24 33 M24 15.5 L24 16"/>)"},
    {"next", R"(<path d="M19 11 L32 24 L19 37"/>)"},
    {"back", R"(<path d="M29 11 L16 24 L29 37"/>)"},
    {"sail", R"(<path d="M24 6 L24 34 M24 8 L38 32 L24 32 M22 12 L10 32 L22 32 M6 36 L42 36 L37 42 L11 42 Z"/>)"},
    {"sparkle", R"(<path d="M24 6 Q26 22 42 24 Q26 26 24 42 Q22 26 6 24 Q22 22 24 6 Z"/>)"},
    {"clock", R"(<circle cx="24" cy="24" r="16"/><path d="M24 14 L24 24 L31 28"/>)"},
}};

namespace {

// The line icons drawn, kept with the library they were asked of.
struct Drawn {
    // Holds table ids only, including those whose drawing failed; trade pictures are never entered
    // here.
    std::map<std::string, eng::TextureRef> by_id;
};

std::map<std::string, eng::TextureRef>& cache(eng::AssetLibrary& lib) { return lib.attached<Drawn>().by_id; }

// The result points into the constant table, so it stays valid; null means the id is not a line
// icon.
const Path* find(std::string_view id) {
    for (const Path& p : PATHS)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace

// An unknown id gives a well-formed document with no shapes. Colour, stroke width and size are
// spelled out in the literal, so they have to be kept in step with STROKE, STROKE_WIDTH and SIDE.
std::string document(std::string_view id) {
    const Path* p = find(id);
    return std::string(
               R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" width="48" height="48" fill="none" stroke="#eadcaa" stroke-width="2.7" stroke-linecap="round" stroke-linejoin="round">)") +
           std::string(p ? p->svg : std::string_view()) + "</svg>";
}

// The table is asked first, so a line icon wins over a trade picture of the same id.
eng::TextureRef texture(eng::AssetLibrary& lib, const std::string& id) {
    if (!find(id)) return TradeArt::texture(lib, id);
    auto& c = cache(lib);
    if (auto it = c.find(id); it != c.end()) return it->second;
    eng::TextureRef tex = eng::svg_texture(document(id), SIDE, SIDE);
    // The replacement texture is cached like a drawn one, so callers get a non-null texture and
    // the error is logged once per id and library, not on each request.
    if (!tex) {
        eng::log_error("handbook icon %s could not be drawn", id);
        tex = std::make_shared<eng::Texture>();
        tex->create(SIDE, SIDE, nullptr);
    }
    c[id] = tex;
    return tex;
}

bool cached(eng::AssetLibrary& lib, const std::string& id) { return cache(lib).count(id) != 0; }

// Without a library even a table id goes to the trade art, since there is nowhere to keep a drawn
// icon.
eng::TextureRef texture(const eng::Node* from, const std::string& id) {
    if (eng::AssetLibrary* lib = eng::AssetLibrary::of(from)) return texture(*lib, id);
    return TradeArt::texture(from, id);
}

std::string button_name(std::string_view id) {
    std::string out;
    bool start = true;
    for (char c : id) {
        if (c == '_') {
            out += ' ';
            start = true;
            continue;
        }
        // toupper is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char first.
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return out + "Button";
}

// The default size of 42 leaves the icon at most 30 wide; sizes of 12 or less still give a width
// of 1. An empty action connects nothing, because calling an empty std::function would throw.
eng::Button* button(eng::Node* parent, const std::string& id, const std::string& hint,
                    std::function<void()> action, int size) {
    auto* b = parent->add_child<eng::Button>("", button_name(id));
    b->set_icon(texture(b, id));
    b->set_icon_max_width(std::max(1, size - 12));
    b->set_custom_minimum_size(eng::Vec2(static_cast<float>(size)));
    b->set_tooltip_text(hint);
    if (action) b->pressed.connect([action] { action(); });
    return b;
}

// A good badge without a value has no text, although text still holds "!". A bad one always has
// text: its value if given, such as "3", otherwise "!".
BadgeLook badge_look(bool good, const std::string& value) {
    BadgeLook look;
    look.icon_tint = good ? eng::Color::white() : eng::Color::hex("#f3b25d");
    look.has_text = !value.empty() || !good;
    look.text = value.empty() ? "!" : value;
    look.text_color = good ? eng::Color::hex("#c4d4bd") : eng::Color::hex("#ffc76b");
    return look;
}

eng::HBoxContainer* badge(eng::Node* parent, const std::string& id, const std::string& hint,
                          bool good, const std::string& value) {
    BadgeLook look = badge_look(good, value);
    auto* row = parent->add_child<eng::HBoxContainer>("Badge");
    row->set_tooltip_text(hint);
    // The row carries the tooltip, so it takes the mouse itself while its icon and label ignore it
    // and do not get in the way.
    row->set_mouse_filter(eng::Control::MouseFilter::STOP);
    auto* pic = row->add_child<eng::TextureRect>(texture(row, id), "Icon");
    pic->set_expand(eng::TextureRect::Expand::IGNORE_SIZE);
    pic->stretch = eng::TextureRect::Stretch::KEEP_ASPECT_CENTERED;
    pic->set_custom_minimum_size(eng::Vec2(28.0f));
    pic->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    pic->set_self_modulate(look.icon_tint);
    if (look.has_text) {
        auto* text = row->add_child<eng::Label>(look.text, "Value");
        text->set_font_size(14);
        text->set_font_color(look.text_color);
        text->set_vertical_alignment(eng::VAlign::CENTER);
        text->set_mouse_filter(eng::Control::MouseFilter::IGNORE);
    }
    return row;
}

std::vector<Condition> condition_list(const ConditionInputs& in) {
    static constexpr const char* ROD_ICONS[] = {"gear_basic", "gear_mid", "gear_high",
                                                "gear_royal"};
    static constexpr const char* BAIT_ICONS[] = {"bait_basic", "bait_mid", "bait_high"};
    static constexpr const char* WEATHER_ICONS[] = {"cloud", "sun", "rain", "fog"};
    std::vector<Condition> out;

    // The clamped level indexes both tables and is also what the rod is compared with: a minimum
    // of 5 counts as 3, so a level 3 rod meets it.
    int level = std::clamp(in.minimum_gear, 0, 3);
    out.push_back({ROD_ICONS[level],
                   "鱼竿：" + std::string(TradeCatalog::GEARS[level].title) + "及以上",
                   in.gear >= level});

    std::vector<int> baits = in.habitat ? in.habitat->bait : std::vector<int>{0, 1, 2};
    auto allowed = [&](int b) { return std::find(baits.begin(), baits.end(), b) != baits.end(); };
    // The range test must come before the stock lookup, which it keeps inside the array. The
    // chosen bait has to be both accepted and in stock.
    bool ready = in.bait >= 0 && in.bait < 3 && allowed(in.bait) &&
                 in.bait_stock[static_cast<size_t>(in.bait)] > 0;
    // Shows the chosen bait when it is ready, otherwise the first accepted one. With baits {1, 2},
    // bait 2 chosen and stock {5, 4, 0}, ready is false and the icon is that of bait 1.
    int shown = ready ? in.bait : (baits.empty() ? 0 : std::clamp(baits.front(), 0, 2));
    std::string names;
    for (int b : baits) {
        if (b < 0 || b > 2) continue;
        if (!names.empty()) names += " / ";
        names += TradeCatalog::BAITS[static_cast<size_t>(b)].title;
    }
    out.push_back({BAIT_ICONS[shown],
                   "鱼饵：" + names + (ready ? " · 已装好" : " · 请补充或装上合适鱼饵"), ready});

    // Only the night flag decides whether the time is right; the hours are display text and must
    // agree with whatever sets that flag.
    if (!in.habitat) {
        out.push_back({"clock", "全天", true});
    } else if (in.habitat->night) {
        out.push_back({"moon", "20:00–05:00", in.night});
    } else {
        out.push_back({"sun", "05:00–20:00", !in.night});
    }

    std::vector<int> weathers = in.habitat ? in.habitat->weather : std::vector<int>{0, 1, 2, 3};
    bool weather_ok =
        std::find(weathers.begin(), weathers.end(), in.weather) != weathers.end();
    // With weathers {2, 3} and current weather 1, the badge is not good, shows the rain icon of 2
    // and names both accepted kinds. An empty list is never met and falls back to icon 0.
    int w = weather_ok ? in.weather : (weathers.empty() ? 0 : weathers.front());
    std::string wnames;
    for (int x : weathers) {
        if (x < 0 || x > 3) continue;
        if (!wnames.empty()) wnames += " / ";
        wnames += FishHabitats::WEATHER_NAMES[static_cast<size_t>(x)];
    }
    out.push_back({WEATHER_ICONS[std::clamp(w, 0, 3)], "天气：" + wnames, weather_ok});
    return out;
}

// Appends four badges on each call and removes none, so a refresh has to clear the old ones first.
// No value is passed, so an unmet condition shows "!".
void conditions(eng::Node* parent, const ConditionInputs& in) {
    for (const Condition& c : condition_list(in)) badge(parent, c.icon, c.hint, c.good);
}

}  // namespace game::HandbookIcons
