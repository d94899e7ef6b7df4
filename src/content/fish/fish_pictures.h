#pragma once
// Pictures of the fish for the trade and handbook screens, drawn by the engine from the fish
// models on a transparent background, and the broken-line picture of the fishing view.
// Each picture is drawn the first time something asks for it, never at start-up.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"

namespace eng {
class AssetLibrary;
}

namespace game::fish_pictures {

constexpr int PICTURE_SIZE = 256;
constexpr const char* LINE_BREAK_PATH = "assets/ui/fish_line_break.svg";

// "assets/trade/fish_<id>.png" or "assets/trade/fish_<id>_shiny.png": where the interface
// kit looks up the picture ids fish_<id> and fish_<id>_shiny.
std::string picture_path(std::string_view id, bool shiny);
// Both forms of every species (160 paths).
const std::vector<std::string>& picture_paths();

// The shiny form's mark on its picture: pearly bands of colour running across the body and a
// few four-pointed glints along its back, so the shiny reads at a glance beside the normal
// fish. Works on the opaque body of a straight-alpha picture; the glints may reach past it.
void add_shimmer(eng::Image& img);

// Draws one fish into `out` (PICTURE_SIZE square, straight alpha). Needs a GL context; when
// none is current it opens the running application's window first. The model comes from
// `library`. "" or an English error.
std::string render_picture(eng::AssetLibrary& library, std::string_view id, bool shiny,
                           eng::Image& out);

// Gives the fish in `img` a light rim a few pixels wide on its transparent ground, so a dark
// species stays visible on the dark panels; the fish itself is left as it is.
void add_light_rim(eng::Image& img);

// The snapped-line picture (SVG text, 10:7).
const std::string& line_break_svg();

void register_fish_pictures(eng::AssetLibrary& library);

}  // namespace game::fish_pictures
