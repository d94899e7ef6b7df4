#include "engine/app/demos.h"

namespace eng {
int run_ui_demo(App&) { return 0; }
}  // namespace eng
