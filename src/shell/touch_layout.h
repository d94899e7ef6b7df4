#pragma once
// Where the touch controls sit: which controls each layout holds, their built-in places, the
// presets, the margin kept clear of rounded corners and cut-outs, the player's own layout and
// the file touch_layout.cfg it is kept in (the same format and writer as settings.cfg).
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace game::TouchLayout {

// The eleven controls, in building order; also the entry names of the layout file.
inline constexpr std::array<const char*, 11> IDS = {
    "stick", "wheel", "forward", "reverse", "primary", "lift",
    "brake", "interact", "trade", "back", "inspect"};
inline constexpr const char* FILE_NAME = "touch_layout.cfg";
// The same cap as the settings file: a larger file is not read at all.
inline constexpr size_t MAX_FILE_BYTES = size_t(1) << 20;
inline constexpr double MIN_SCALE = 0.65;
inline constexpr double MAX_SCALE = 1.6;

bool known_id(std::string_view id);
// 78 for the stick and the wheel, 44 for the buttons (before the control's scale).
double radius(std::string_view id);

struct Entry {
    double x = 0.5;
    double y = 0.5;
    double scale = 1.0;
    bool operator==(const Entry&) const = default;
};
// One kind's customised controls, in the order they were first set.
struct KindTable {
    std::vector<std::pair<std::string, Entry>> entries;
    const Entry* find(std::string_view id) const;
    void set(std::string_view id, const Entry& e);
    bool empty() const { return entries.empty(); }
    // The same controls with the same entries, in any order.
    bool operator==(const KindTable& o) const;
};
// "sail" and "fish".
struct Layouts {
    KindTable sail;
    KindTable fish;
    const KindTable* kind(std::string_view k) const;
    KindTable* kind(std::string_view k);
    bool empty() const { return sail.empty() && fish.empty(); }
    bool operator==(const Layouts&) const = default;
};

struct Placement {
    glm::dvec2 position{0.0};
    double scale = 1.0;
};

// The screen the controls are placed on.
struct Screen {
    glm::dvec2 size{1280.0, 720.0};
    glm::dvec2 inset{24.0, 18.0};
};

// The controls of a layout; style 0 stick, 1 wheel.
std::vector<std::string> layout_items(std::string_view kind, int style);
// Built-in centre of a control, measured from the screen edges.
glm::dvec2 builtin_position(std::string_view id, const Screen& s);
// A control's place and size in a kind, from `data` (the player's layout or an editor's copy).
Placement placement(std::string_view kind, std::string_view id, const Screen& s,
                    const Layouts& data);
// The margin: at least (24, 18); with a known safe area (its left, top, right and bottom
// margins in screen pixels on a ws × hs screen) grown to clear it, the same on both sides.
glm::dvec2 safe_inset(glm::dvec2 viewport, glm::dvec2 screen_px, const std::array<double, 4>& margins);

// The file: read as far as it is valid (a damaged entry loses only itself), written afresh.
Layouts parse(std::string_view text);
std::string serialize(const Layouts& data);
// Reads the file; missing, unreadable or oversized gives the empty layout.
Layouts load(const std::string& path);
// Writes through the atomic writer; empty on success, else the writer's error.
std::string save(const std::string& path, const Layouts& data);

}  // namespace game::TouchLayout
