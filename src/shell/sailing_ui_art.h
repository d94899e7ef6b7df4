#pragma once
// Icons and styling of the sailing interface: thin line icons, bright touch-button shapes,
// touch ring colours, the flat HUD button look and shadowed HUD labels.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.h"
#include "engine/ui/geometry.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

namespace game::SailingUiArt {

inline const eng::Color INK = eng::Color::hex("#edf5ef");
inline const eng::Color RED = eng::Color::hex("#ef5550");
inline const eng::Color GOLD = eng::Color::hex("#f4d77e");

struct Drawing {
    std::string_view id;
    std::string_view svg;  // on a 32 x 32 unit grid
};
extern const std::array<Drawing, 33> PATHS;
extern const std::array<Drawing, 13> MOBILE_SHAPES;

struct RingColor {
    std::string_view id;
    std::string_view color;
};
extern const std::array<RingColor, 18> MOBILE_COLORS;

inline constexpr int SIDE = 64;

// The line icon (64 x 64, stroked in INK, width 1.7 units); cached under the id. An id outside
// PATHS gets the help drawing.
eng::TextureRef icon(const std::string& id);
// The touch icon: the collection icons for bag and book, else the touch shape, the line
// drawing or the help drawing stroked in mobile_color(id), width 2.8; cached as "mobile_"+id.
eng::TextureRef mobile_icon(const std::string& id);
eng::Color mobile_color(const std::string& id);
bool cached(const std::string& key);

// SVG documents of both forms (for tests and export).
std::string line_document(std::string_view id);
std::string mobile_document(std::string_view id);

// The flat HUD shortcut look with the line icon `id`.
void button(eng::Button* control, const std::string& id);
// A shadowed HUD label in INK that ignores the pointer.
std::unique_ptr<eng::Label> label(const std::string& text, int size = 16);

}  // namespace game::SailingUiArt
