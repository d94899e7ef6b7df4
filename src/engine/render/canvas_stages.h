#pragma once
// The two stages of the interface's programs: one vertex stage for every control, and a
// fragment stage around a material's `shade` function. They live here, below the interface,
// so the renderer can link a material's program ahead of its first draw (a warm-up line
// "<file>\tCANVAS" names one).
#include <string>

namespace eng {

extern const char* const CANVAS_VERTEX_SRC;
// The fragment stage around `code` (a `vec4 shade(vec4, vec2, vec2)`; "" shades plainly).
std::string canvas_fragment_source(const std::string& code);

}  // namespace eng
