#pragma once
// The story book's five sketch pictures, drawn by the engine from the game's own models: the
// harbour with its lighthouse, the boat at anchor on open water, a boat's deck from above, the
// residents side by side and the trade island with sails about it. The book turns them into
// pencil drawings; each is drawn the first time the book asks for it.
#include <string>
#include <string_view>

namespace eng {
class AssetLibrary;
struct Image;
}  // namespace eng

namespace game::diary_sketches {

inline constexpr int WIDTH = 640, HEIGHT = 400;
inline constexpr std::string_view PATHS[] = {
    "assets/ui/diary/sketches/lighthouse-harbor.jpg", "assets/ui/diary/sketches/boat-camp.jpg",
    "assets/ui/diary/sketches/boat-deck.jpg", "assets/ui/diary/sketches/fishermen.jpg",
    "assets/ui/diary/sketches/island-sails.jpg"};

// Draws sketch `index` (0..4) into `out`. Needs a GL context; "" or an English error.
std::string render_sketch(eng::AssetLibrary& library, int index, eng::Image& out);

void register_diary_sketches(eng::AssetLibrary& library);

}  // namespace game::diary_sketches
