#pragma once
// A gallery of every container and widget of the toolkit with Chinese texts: the scene of
// `lingzhou --demo ui`, also built headless by tests to find where things are drawn.
#include <memory>

#include "engine/core/node.h"
#include "engine/ui/geometry.h"

namespace eng {

// Colours the gallery uses, for tests that probe the picture.
namespace gallery {
inline const Color BACKGROUND = Color::rgba8(0x16, 0x2a, 0x33);
inline const Color SWATCHES[6] = {Color::rgba8(0xd9, 0x5a, 0x4a), Color::rgba8(0xe8, 0xb3, 0x4b),
                                  Color::rgba8(0x6b, 0xb3, 0x6e), Color::rgba8(0x4a, 0x9a, 0xd9),
                                  Color::rgba8(0x9a, 0x6b, 0xd9), Color::rgba8(0xee, 0xee, 0xee)};
inline const Color BUTTON_FILL = Color::rgba8(0x35, 0x4a, 0x43);
inline const Color DRAW_CIRCLE = Color::rgba8(0xff, 0xd0, 0x60);
}  // namespace gallery

// The gallery scene (a plain node holding its canvas layers). With open_dialog the message
// dialog is shown at once.
std::unique_ptr<Node> build_ui_gallery(bool open_dialog = true);

}  // namespace eng
