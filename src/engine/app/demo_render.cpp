#include "engine/app/demos.h"

namespace eng {
int run_render_demo(App&) { return 0; }
}  // namespace eng
