#pragma once
// The shared look of the game's panels: one theme, framed colour boxes, pictures by id, the
// retexturing of imported shop models and emblem signs on them. Constant tables, a picture
// cache kept on each asset library and the shared theme; every operation is a free function.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/render/texture.h"
#include "engine/ui/geometry.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"

namespace eng {
class App;
class AssetLibrary;
class Node;
class Node3D;
class MeshInstance3D;
class Control;
class PanelContainer;
class VBoxContainer;
class HBoxContainer;
}  // namespace eng

namespace game::TradeArt {

struct IconRow {
    std::string_view id;
    std::string_view icon;
};

inline constexpr std::array<IconRow, 6> SHOP_ICONS = {{
    {"harbor", "shop_harbor"},
    {"town", "shop_town"},
    {"industry", "shop_industry"},
    {"transit", "shop_transit"},
    {"reef", "shop_reef"},
    {"merchant", "shop_merchant"},
}};
inline constexpr std::array<IconRow, 5> ITEM_ICONS = {{
    {"fuel", "fuel"},
    {"thirst", "water"},
    {"hunger", "food"},
    {"hull", "repair"},
    {"scrap", "scrap"},
}};
inline constexpr std::array<IconRow, 8> EQUIPMENT_ICONS = {{
    {"bait_basic", "bait_basic"},
    {"bait_mid", "bait_mid"},
    {"bait_high", "bait_high"},
    {"gear_basic", "gear_basic"},
    {"gear_mid", "gear_mid"},
    {"gear_high", "gear_high"},
    {"gear_royal", "gear_royal"},
    {"gear_frontier", "gear_frontier"},
}};
// The icon of a table row by its id ("" when the table has no such row).
std::string_view icon_for(std::span<const IconRow> table, std::string_view id);

// The seven rod item ids in level order; their pictures are the rod gallery's.
inline constexpr std::array<std::string_view, 7> ROD_IDS = {
    "gear_basic", "gear_mid", "gear_high", "gear_royal", "gear_frontier", "gear_henglan",
    "gear_christmas"};
// Rod gallery picture names by rod level.
inline constexpr std::array<std::string_view, 7> ROD_MODELS = {
    "driftwood", "bluefin", "abyss", "royal", "frontier", "henglan", "christmas"};

inline constexpr std::string_view FALLBACK_PICTURE = "assets/trade/fish.png";

// The picture for an id: collection_ ids from the collection icons, rod ids from the rod
// gallery, then the navigation icon, the trade picture (png, then svg) and finally the
// generic fish picture from `lib`. Loaded once per id and kept with the library; never null.
eng::TextureRef texture(eng::AssetLibrary& lib, const std::string& id);
// Whether an id is held in the library's cache (collection_ ids never are).
bool cached(eng::AssetLibrary& lib, const std::string& id);
// The rod gallery picture of a rod level 0..6, loaded on every call (null when none).
eng::TextureRef rod_gallery_texture(eng::AssetLibrary& lib, int level);
// The same from the library of `from`'s tree. Off a tree there is no library: the fault is
// logged and a plain tile stands in (never null).
eng::TextureRef texture(const eng::Node* from, const std::string& id);

// A new flat box: fill, 1 px border on all sides, corner radius, margins 12 left/right and
// 8 top/bottom. Each call makes a fresh box.
std::shared_ptr<eng::StyleBoxFlat> swatch(const eng::Color& color,
                                          const eng::Color& border = eng::Color::hex("#63756b"),
                                          float radius = 1.0f);
// The shared theme, built on the first call; every caller gets the same object. Take a
// copy (duplicate()) to make a variant.
const eng::ThemeRef& theme();
// The font families tried for the theme's font, in order.
inline constexpr std::array<std::string_view, 5> FONT_FAMILIES = {
    "Microsoft YaHei UI", "Microsoft YaHei", "Noto Sans CJK SC", "Noto Sans SC", "sans-serif"};

// Which material picture a material name asks for ("" = leave the surface alone).
std::string material_kind(std::string_view material_name);
// Gives the wood, canvas, iron and paper surfaces below `model` textured copies of their
// standard materials (pictures from `lib`) as surface overrides; the imported materials stay
// as they are. Without a library the model is left alone.
void apply_model(eng::AssetLibrary* lib, eng::Node* model);
// Adds a flat, lit emblem picture named "ShopEmblem" to `model` at `point` (model frame),
// `pixel_size` metres per picture pixel, fixed in the model's orientation. Null without a
// library.
eng::MeshInstance3D* add_sign(eng::AssetLibrary* lib, eng::Node3D* model, const std::string& icon,
                              const glm::vec3& point, float pixel_size = 0.004f);

// The interface's content scale for a window: panels are laid out for a 720-pixel short side
// and scaled to the window, so they hold from 540x960 to 1920x1080.
float content_scale(eng::Vec2 viewport);
inline constexpr float DESIGN_SHORT_SIDE = 720.0f;

// A modal card over the dimmed view: the shade, the framed panel, its column and the column's
// header row, added to `host` (which fills the view).
struct ModalFrame {
    eng::PanelContainer* panel = nullptr;
    eng::VBoxContainer* column = nullptr;
    eng::HBoxContainer* header = nullptr;
};
ModalFrame add_modal_frame(eng::Control& host, int column_separation);
// Lays a modal card out for the design size (at most `max_box`, kept 28 × 36 px inside the
// view), scales it to the view and centres it.
void place_modal(eng::Control& panel, eng::Vec2 view, eng::Vec2 max_box);

// "--touch-preview" on the command line of `app`: the desktop shows the touch look.
bool touch_preview(const eng::App* app);

}  // namespace game::TradeArt
