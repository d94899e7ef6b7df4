#pragma once
// The advice card's line icons, drawn on a 48-unit grid in one teal stroke and registered as
// pictures under assets/ui/fish_advice/<id>.png (96 x 96; the question mark 288 x 288).
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class AssetLibrary;
}

namespace game::fish_advice_icons {

inline constexpr std::string_view FOLDER = "assets/ui/fish_advice/";
const std::vector<std::string>& ids();
// The whole SVG document of an icon; an id without a drawing gives the info icon.
std::string document(std::string_view id);
void register_icons(eng::AssetLibrary& library);

}  // namespace game::fish_advice_icons
