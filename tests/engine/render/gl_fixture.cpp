/*
 * Starts an app with a window of the given size for drawing tests, and measures how far apart two
 * colours are.
 */
#include "gl_fixture.h"

#include <cmath>

#include "engine/render/gl.h"

namespace eng::testing {

std::unique_ptr<App> make_gl_app(int width, int height, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--window",
                                     std::to_string(width) + "x" + std::to_string(height)};
    args.insert(args.end(), extra.begin(), extra.end());
    auto app = std::make_unique<App>(CommandLine(args));
    // A non-empty result from init() counts as failure, and the app is freed.
    if (!app->init().empty() || !app->has_gl() || !gl_available()) return nullptr;
    return app;
}

double Rgb::dist(const Rgb& o) const {
    return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b));
}

}  // namespace eng::testing
