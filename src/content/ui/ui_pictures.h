#pragma once
// The interface kit's pictures, drawn in code and registered under the paths the kit looks
// them up by: trade pictures, menu icons, navigation vector icons and material textures.
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class AssetLibrary;
struct Image;
}  // namespace eng

namespace game::ui_pictures {

// Ids of the trade pictures (assets/trade/<id>.png) drawn as vectors.
std::vector<std::string> trade_ids();
// Ids of the navigation vector icons (assets/ui/navigation/<id>.svg).
std::vector<std::string> navigation_ids();
// The four material textures, painted in code (assets/trade/<id>.png).
inline constexpr std::string_view MATERIAL_IDS[] = {"wood", "canvas", "iron", "paper"};

// The SVG document of a trade picture or a menu / navigation icon ("" when unknown).
std::string trade_svg(std::string_view id);
std::string menu_svg(std::string_view id);
// A tileable 128 x 128 material picture (empty for an unknown id).
eng::Image material_image(std::string_view id);

// The conversation panel's advance arrow, white for tinting.
inline constexpr std::string_view DIALOGUE_NEXT = "assets/ui/dialogue_next.svg";
std::string dialogue_next_svg();

void register_ui_assets(eng::AssetLibrary& library);

}  // namespace game::ui_pictures
