#pragma once
// Thin cream line icons of the handbook, task and story screens, and the icon button, status
// badge and condition badges built on them.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/fish_habitats.h"
#include "engine/render/texture.h"
#include "engine/ui/geometry.h"

namespace eng {
class AssetLibrary;
class Node;
class Button;
class HBoxContainer;
}  // namespace eng

namespace game::HandbookIcons {

struct Path {
    std::string_view id;
    std::string_view svg;  // strokes on a 48 x 48 unit grid
};
extern const std::array<Path, 28> PATHS;

inline constexpr int SIDE = 48;  // pixels, 1 per unit
inline constexpr std::string_view STROKE = "#eadcaa";
inline constexpr float STROKE_WIDTH = 2.7f;

// The line icon of a PATHS id (48 x 48, cached on `lib`); any other id is the trade look's
// picture.
eng::TextureRef texture(eng::AssetLibrary& lib, const std::string& id);
bool cached(eng::AssetLibrary& lib, const std::string& id);
// The same from the library of `from`'s tree (off a tree: the trade look's stand-in tile).
eng::TextureRef texture(const eng::Node* from, const std::string& id);
std::string document(std::string_view id);

// "lock" -> "LockButton", "gear_basic" -> "Gear BasicButton".
std::string button_name(std::string_view id);
// An icon button added to `parent`: at least size x size, icon at most size - 12 wide.
eng::Button* button(eng::Node* parent, const std::string& id, const std::string& hint,
                    std::function<void()> action, int size = 42);

// What a badge shows, worked out before any control is made.
struct BadgeLook {
    eng::Color icon_tint;
    bool has_text = false;
    std::string text;
    eng::Color text_color;
};
BadgeLook badge_look(bool good, const std::string& value);
// A row with a 28 x 28 icon and, when there is a value or the badge is not good, a size-14
// label; `hint` is the row's tooltip.
eng::HBoxContainer* badge(eng::Node* parent, const std::string& id, const std::string& hint,
                          bool good = true, const std::string& value = "");

// What the four condition badges read of the player's state.
struct ConditionInputs {
    int minimum_gear = 0;  // lowest rod level that catches the species
    const FishHabitats::HabitatRule* habitat = nullptr;  // its special habitat, if any
    int gear = 0;                                        // the current rod level
    int bait = 0;                                        // the bait level chosen for fishing
    std::array<int, 3> bait_stock{};                     // stock by bait level
    bool night = false;
    int weather = 0;
};
struct Condition {
    std::string icon;
    std::string hint;
    bool good = true;
};
// Rod, bait, time and weather, in that order.
std::vector<Condition> condition_list(const ConditionInputs& in);
void conditions(eng::Node* parent, const ConditionInputs& in);

}  // namespace game::HandbookIcons
