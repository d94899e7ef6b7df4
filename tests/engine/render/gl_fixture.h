#pragma once
// A real window and GL context through the app (SDL's offscreen driver in tests).
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"

namespace eng::testing {

// Null when no GL context can be made (the test then says so: support/gl_context.h).
std::unique_ptr<App> make_gl_app(int width, int height, std::vector<std::string> extra = {});

// Mean colour (0..255 per channel) of the (2r+1)² block around a pixel.
struct Rgb {
    double r = 0, g = 0, b = 0;
    double dist(const Rgb& o) const;
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

}  // namespace eng::testing
