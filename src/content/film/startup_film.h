#pragma once
// The start-up film: dawn over the home berth, the old boat in the mist, the lighthouse beam
// sweeping, the title fading in and out. Rendered by the engine from the generated world and
// written as 1280×720 Ogg Theora.
#include <string>

namespace eng {
class App;
}

namespace game::startup_film {

inline constexpr const char* PATH = "assets/video/startup.ogv";
inline constexpr int WIDTH = 1280, HEIGHT = 720, FPS = 24;
inline constexpr double SECONDS = 8.0;
inline constexpr const char* TITLE = "澪舟";

// Renders the film through `app` (which must have a GL context) into the Ogg file image.
// "" or an English error. `frames_dir`, when given, also receives every 24th frame as PNG.
std::string render(eng::App& app, std::string& out, const std::string& frames_dir = "");

}  // namespace game::startup_film
