/*
 * Works out where each touch control sits and how large it is, and reads and writes the player's
 * own arrangement as ini text. placement starts from a preset or built-in place, lets a saved
 * entry override it, moves default-placed controls away from neighbours through make_room, and
 * finally clamps to the inset screen. make_room asks placement for the neighbour, so the two call
 * each other. load and save pass through parse and serialize, which deal with the "sail" and
 * "fish" tables.
 */
#include "shell/touch_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "shell/settings_ini.h"

namespace game::TouchLayout {

namespace {

// x and y are fractions of the whole screen; z multiplies a scale that placement derives from the
// screen size.
struct Preset {
    const char* kind;
    const char* id;
    double x, y, z;
};
constexpr Preset PRESETS[] = {
    {"sail", "wheel", 0.105, 0.79, 1.05},  {"sail", "forward", 0.925, 0.82, 1.0},
    {"sail", "reverse", 0.835, 0.82, 1.0}, {"sail", "primary", 0.93, 0.61, 0.88},
    {"fish", "primary", 0.925, 0.79, 1.08}, {"fish", "inspect", 0.825, 0.82, 0.82},
    {"fish", "back", 0.055, 0.2, 0.78},
};

// Null means the control uses its built-in position and a default scale of 1.
const Preset* preset(std::string_view kind, std::string_view id) {
    for (const Preset& p : PRESETS)
        if (kind == p.kind && id == p.id) return &p;
    return nullptr;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// {"x": 0.1, "y": 0.8, "scale": 1.0}: each of the three fields exactly once, a finite number.
std::optional<Entry> parse_entry(std::string_view raw) {
    std::string_view s = trim(raw);
    // The length test keeps a lone brace from counting as both the opening and the closing one.
    if (s.size() < 2 || s.front() != '{' || s.back() != '}') return std::nullopt;
    s = s.substr(1, s.size() - 2);
    std::optional<double> x, y, scale;
    // Cuts one item off at each comma. A comma after the last field is accepted because only
    // blanks follow it; an empty item between two commas has no colon and rejects the entry.
    while (!trim(s).empty()) {
        size_t comma = s.find(',');
        std::string_view item = s.substr(0, comma);
        s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
        size_t colon = item.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        std::string_view key = trim(item.substr(0, colon));
        if (key.size() >= 2 && key.front() == '"' && key.back() == '"')
            key = key.substr(1, key.size() - 2);
        std::optional<double> v = SettingsIni::parse_number(item.substr(colon + 1));
        if (!v || !std::isfinite(*v)) return std::nullopt;
        std::optional<double>* slot = key == "x" ? &x : key == "y" ? &y : key == "scale" ? &scale : nullptr;
        // Other keys are passed over, but their value must still be a finite number or the entry
        // was rejected above.
        if (!slot) continue;
        if (slot->has_value()) return std::nullopt;
        *slot = v;
    }
    if (!x || !y || !scale) return std::nullopt;
    // Values out of range are pulled in rather than refused: an x of 1.4 becomes 1.
    return Entry{std::clamp(*x, 0.0, 1.0), std::clamp(*y, 0.0, 1.0),
                 std::clamp(*scale, MIN_SCALE, MAX_SCALE)};
}

}  // namespace

bool known_id(std::string_view id) {
    return std::find(IDS.begin(), IDS.end(), id) != IDS.end();
}

// Size at scale 1, in the same units as the screen; callers multiply by the control's scale.
double radius(std::string_view id) { return id == "stick" || id == "wheel" ? 78.0 : 44.0; }

// The result points into the table, so it must not be kept beyond the table or across a change to
// it.
const Entry* KindTable::find(std::string_view id) const {
    for (const auto& [k, e] : entries)
        if (k == id) return &e;
    return nullptr;
}

// The order of entries does not matter. Equal sizes plus finding each entry is enough only because
// set keeps every id unique.
bool KindTable::operator==(const KindTable& o) const {
    if (entries.size() != o.entries.size()) return false;
    for (const auto& [k, e] : entries) {
        const Entry* other = o.find(k);
        if (!other || !(*other == e)) return false;
    }
    return true;
}

// Overwrites an entry with the same id, otherwise appends, so the order of first insertion is
// kept.
void KindTable::set(std::string_view id, const Entry& e) {
    for (auto& [k, v] : entries)
        if (k == id) {
            v = e;
            return;
        }
    entries.emplace_back(std::string(id), e);
}

const KindTable* Layouts::kind(std::string_view k) const {
    return k == "sail" ? &sail : k == "fish" ? &fish : nullptr;
}
KindTable* Layouts::kind(std::string_view k) {
    return k == "sail" ? &sail : k == "fish" ? &fish : nullptr;
}

// Style 1 steers with the wheel and drive buttons; any other style gets the stick with lift and
// brake. An unknown kind has no controls.
std::vector<std::string> layout_items(std::string_view kind, int style) {
    if (kind == "fish") return {"stick", "primary", "back", "inspect"};
    if (kind != "sail") return {};
    if (style == 1) return {"wheel", "forward", "reverse", "primary", "interact", "trade"};
    return {"stick", "primary", "lift", "brake", "interact", "trade"};
}

// Fixed distances from the inset edges. On a 1600 x 720 screen with inset 24 x 18, right is 1512
// and bottom 602, so "forward" lands at (1384, 602). An unknown id goes to the middle of the
// screen.
glm::dvec2 builtin_position(std::string_view id, const Screen& s) {
    const double W = s.size.x, H = s.size.y, ix = s.inset.x, iy = s.inset.y;
    const double right = W - ix - 64.0, bottom = H - iy - 100.0;
    if (id == "stick" || id == "wheel") return {ix + 90.0, H - iy - 100.0};
    if (id == "primary") return {right, bottom};
    if (id == "lift" || id == "forward") return {right - 128.0, bottom};
    if (id == "reverse") return {right - 244.0, bottom};
    if (id == "brake") return {ix + 90.0, bottom - 144.0};
    if (id == "interact") return {right, bottom - 92.0};
    if (id == "trade" || id == "inspect") return {right - 128.0, bottom - 92.0};
    if (id == "back") return {ix + 70.0, iy + 108.0};
    return {W * 0.5, H * 0.5};
}

namespace {

// Room kept between two default-placed controls that would otherwise touch.
constexpr double GAP = 12.0;
// The sailing HUD's resource footer: this tall at its own scale, across nearly the whole width
// of a portrait screen, so the sailing controls keep above it there.
constexpr double HUD_FOOTER_BAND = 60.0;

// Moves `p` (radius r) along `dir` (a unit axis) until it clears the circle (q, rq).
glm::dvec2 clear_of(glm::dvec2 p, double r, glm::dvec2 q, double rq, glm::dvec2 dir) {
    // Keeps the offset across dir and changes only the part along it, until the centres are
    // exactly need apart. With both radii 44, need is 100; for q (500, 300), p (470, 360) and dir
    // left, across covers 60, along becomes 80, and p moves to (420, 360).
    const double need = r + rq + GAP;
    const glm::dvec2 d = p - q;
    if (glm::dot(d, d) >= need * need) return p;
    const glm::dvec2 side(-dir.y, dir.x);
    const double across = glm::dot(d, side);
    const double along = std::sqrt(std::max(0.0, need * need - across * across));
    return q + side * across + dir * along;
}

// The presets are fractions of the screen and the built-in places fixed offsets, so on some
// screens a control lands on its neighbour: a default-placed one then steps aside, the rest
// keep their places.
glm::dvec2 make_room(std::string_view kind, std::string_view id, glm::dvec2 p, double r,
                     const Screen& s, const Layouts& data) {
    // Gives the neighbour's final place, with its saved entry and own side step included. The
    // recursion ends because the references form chains: trade, interact, reverse, forward; brake,
    // stick; inspect, primary. A new rule must not close a circle.
    auto other = [&](std::string_view o) {
        const Placement q = placement(kind, o, s, data);
        return std::pair(q.position, radius(o) * q.scale);
    };
    const glm::dvec2 left(-1.0, 0.0), up(0.0, -1.0);
    const bool portrait = s.size.x < s.size.y;
    if (kind == "sail") {
        if (portrait && (id == "stick" || id == "brake" || id == "lift")) {
            // On a 720 x 1280 screen the band is 60, so a stick of radius 78 may go no lower than
            // y 1130.
            const double band = HUD_FOOTER_BAND * std::min(s.size.x, s.size.y) / 720.0;
            p.y = std::min(p.y, s.size.y - band - GAP - r);
        }
        // Each rule places its control against one neighbour, and these places are used only for
        // controls without a saved entry.
        if (id == "reverse") {
            auto [q, rq] = other("forward");
            p = clear_of(p, r, q, rq, left);
        } else if (id == "brake") {
            auto [q, rq] = other("stick");
            p = clear_of(p, r, q, rq, up);
        } else if (id == "interact") {
            // Above the reverse button, clear of the drive row and of the fishing button.
            auto [q, rq] = other("reverse");
            // Replaces the built-in place altogether. The reverse button's place serves as
            // reference in both styles, also where the layout has no such button.
            p = {q.x, q.y - rq - GAP - r};
        } else if (id == "trade") {
            auto [q, rq] = other("interact");
            // Level with the interact button and one gap to its left, so it follows wherever that
            // one goes.
            p = {q.x - rq - GAP - r, q.y};
        }
    } else if (kind == "fish" && id == "inspect") {
        auto [q, rq] = other("primary");
        p = clear_of(p, r, q, rq, left);
    }
    return p;
}

}  // namespace

Placement placement(std::string_view kind, std::string_view id, const Screen& s,
                    const Layouts& data) {
    const double W = s.size.x, H = s.size.y;
    glm::dvec2 point = builtin_position(id, s);
    double def_scale = 1.0;
    if (const Preset* p = preset(kind, id)) {
        point = {p->x * W, p->y * H};
        // At 1280 x 720 the smaller ratio is 0.8, so the sailing "primary" with z 0.88 gets 0.704
        // before the general scale limits apply.
        def_scale = std::clamp(std::min(H / 720.0, W / 1600.0), 0.65, 1.2) * p->z;
    }
    const KindTable* table = data.kind(kind);
    const Entry* e = table ? table->find(id) : nullptr;
    const double scale = std::clamp(e ? e->scale : def_scale, MIN_SCALE, MAX_SCALE);
    // Saved positions are fractions of the full screen, so they follow a change of size.
    if (e) point = {e->x * W, e->y * H};
    const double r = radius(id) * scale;
    // A control the player has placed is not moved for its neighbours; only the clamping below can
    // shift it.
    if (!e) point = make_room(kind, id, point, r, s, data);
    // A screen smaller than the control keeps it centred in the room there is.
    auto clamp_axis = [](double v, double lo, double hi) {
        // std::clamp needs lo <= hi, which fails when the control is wider than the room between
        // the insets.
        return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5;
    };
    point.x = clamp_axis(point.x, s.inset.x + r, W - s.inset.x - r);
    point.y = clamp_axis(point.y, s.inset.y + r, H - s.inset.y - r);
    return {point, scale};
}

// Margins come in screen pixels, entries 0 and 2 for x and 1 and 3 for y; the larger of each pair
// counts for both sides. A margin of 100 on a screen 3200 wide with a viewport of 1600 gives 50 +
// 12 = 62, while no margin leaves the minimum of 24.
glm::dvec2 safe_inset(glm::dvec2 viewport, glm::dvec2 screen_px, const std::array<double, 4>& m) {
    glm::dvec2 inset(24.0, 18.0);
    // An unknown screen size would mean dividing by zero, so the minimum inset is used.
    if (screen_px.x <= 0.0 || screen_px.y <= 0.0) return inset;
    const double mx = std::max(m[0], m[2]), my = std::max(m[1], m[3]);
    inset.x = std::max(24.0, mx * viewport.x / screen_px.x + 12.0);
    inset.y = std::max(18.0, my * viewport.y / screen_px.y + 12.0);
    return inset;
}

Layouts parse(std::string_view text) {
    Layouts out;
    const auto sections = SettingsIni::parse(text);
    for (const char* kind : {"sail", "fish"}) {
        auto it = sections.find(kind);
        if (it == sections.end()) continue;
        KindTable& table = *out.kind(kind);
        // Only known ids are looked up, so other keys in the section are ignored. A malformed
        // entry is skipped alone and its control keeps the default place.
        for (const char* id : IDS) {
            const std::string* raw = SettingsIni::last_value(it->second, id);
            if (!raw) continue;
            if (std::optional<Entry> e = parse_entry(*raw)) table.set(id, *e);
        }
    }
    return out;
}

std::string serialize(const Layouts& data) {
    std::string out;
    for (const char* kind : {"sail", "fish"}) {
        const KindTable& table = *data.kind(kind);
        std::string body;
        for (const auto& [id, e] : table.entries) {
            // Unknown ids are left out, as parse would not read them back.
            if (!known_id(id)) continue;
            body += id + "={\"x\": " + SettingsIni::real_text(e.x) +
                    ", \"y\": " + SettingsIni::real_text(e.y) +
                    ", \"scale\": " + SettingsIni::real_text(e.scale) + "}\n";
        }
        // A kind without entries gets no heading, so an untouched layout gives an empty text.
        if (body.empty()) continue;
        if (!out.empty()) out += "\n";
        out += "[" + std::string(kind) + "]\n" + body;
    }
    return out;
}

Layouts load(const std::string& path) {
    // A missing file is the normal case before anything is saved, so it yields the defaults
    // without a warning.
    if (!eng::files::is_file(path)) return {};
    std::string text, err;
    if (!eng::files::read_file(path, text, MAX_FILE_BYTES, &err)) {
        eng::log_warning("Touch layout %s ignored: %s", path, err);
        return {};
    }
    return parse(text);
}

std::string save(const std::string& path, const Layouts& data) {
    // Writes the file even for an empty layout, which load then reads as all defaults. The string
    // from write_atomic goes to the caller unchanged.
    return eng::files::write_atomic(path, serialize(data));
}

}  // namespace game::TouchLayout
