#pragma once
// The animated shiny-text look of shiny fish names and badges: swaps a label's material for
// the shiny shader and back, keeps the text white under it and tells the shader where the
// text lies. All state lives on the label as metadata.
#include <string>

#include "engine/ui/geometry.h"

namespace eng {
class Label;
}

namespace game::ShinyText {

inline constexpr const char* SHADER = "shiny_text.glsl";

// Shows (enabled) or removes the effect; normal_color is the label's colour without it.
void apply(eng::Label* label, bool enabled, const eng::Color& normal_color);
// Sets text_width and text_start on a label that shows the effect.
void update_metrics(eng::Label* label);
// How often update_metrics measured a label (for tests and tools).
int measure_count(const eng::Label* label);

}  // namespace game::ShinyText
