#pragma once
// The quieter paper-and-brass look of the title menu and the settings book, built on the
// trade look: named colours, menu icons, padded boxes, a variant theme, side-navigation
// buttons, picture boxes, dividers and a faint canvas grain.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/geometry.h"
#include "engine/ui/style_box.h"
#include "engine/ui/theme.h"

namespace eng {
class AssetLibrary;
class Button;
class Control;
class Node;
class TextureRect;
}  // namespace eng

namespace game::MenuArt {

inline const eng::Color INK = eng::Color::hex("#152c2d");
inline const eng::Color PAPER = eng::Color::hex("#e4dfc7");
inline const eng::Color MUTED = eng::Color::hex("#93aaa0");
inline const eng::Color BRASS = eng::Color::hex("#bba778");

// The menu icon ids in use.
inline constexpr std::array<std::string_view, 14> ICON_IDS = {
    "voyage",    "compass",   "journal", "wheel",  "anchor", "harbor", "lighthouse",
    "controls",  "radio",     "developer", "devlog", "chart",  "moon",   "coin"};

// assets/ui/navigation/<id>.svg when packed in `lib`, else assets/menu/<id>.png; cached per
// id on the library.
eng::TextureRef icon(eng::AssetLibrary& lib, const std::string& id);
bool cached(eng::AssetLibrary& lib, const std::string& id);
// The same from the library of `from`'s tree (off a tree: the trade look's stand-in tile).
eng::TextureRef icon(const eng::Node* from, const std::string& id);
// A swatch with corner radius 3 and `padding` on all four sides.
std::shared_ptr<eng::StyleBoxFlat> box(const eng::Color& color,
                                       const eng::Color& border = eng::Color::transparent(),
                                       float padding = 12.0f);
// The menu theme: a changed copy of the trade theme, built once.
const eng::ThemeRef& theme();
// The 18 x 18 slider handle (upper half lightened 16 % towards white).
eng::Image diamond_image(const eng::Color& color);
eng::TextureRef diamond(const eng::Color& color);
// icon(id) from `from`'s library in a box of at least side x side, aspect kept, centred, not
// taking the pointer.
std::unique_ptr<eng::TextureRect> picture(const eng::Node* from, const std::string& id, int side);
// The side-navigation look (big for the title menu's main buttons).
void navigation(eng::Button* button, const std::string& id, bool big = false);
// A separator line added to `parent`.
eng::Control* divider(eng::Node* parent);
// The canvas grain over the whole of `parent`, added last.
eng::Control* grain(eng::Node* parent, float opacity = 0.06f);

}  // namespace game::MenuArt
