#pragma once
// The story book's pictures: the aged paper of its leaves and the leather of its cover, painted
// in code, registered under the paths the book loads them by.
#include <string>
#include <string_view>

namespace eng {
class AssetLibrary;
struct Image;
}  // namespace eng

namespace game::diary_pictures {

inline constexpr std::string_view PAPER = "assets/ui/diary/paper_leaf.jpg";
inline constexpr std::string_view LEATHER = "assets/ui/diary/cover_leather.png";
inline constexpr int PAPER_WIDTH = 1024, PAPER_HEIGHT = 640;
inline constexpr int LEATHER_SIZE = 512;

// Warm paper with long fibres, a mottled tone and scattered foxing spots.
eng::Image paper_image();
// Brown leather with a pebbled grain and darker worn creases.
eng::Image leather_image();

// The book's small line icons, white for tinting: "assets/ui/diary/icons/<id>.png".
inline constexpr std::string_view ICON_IDS[] = {"check", "next", "clock", "target", "heart",
                                                "accept", "route", "back", "home", "book"};
std::string icon_svg(std::string_view id);

void register_diary_pictures(eng::AssetLibrary& library);

}  // namespace game::diary_pictures
