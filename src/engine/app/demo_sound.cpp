#include "engine/app/demos.h"

namespace eng {
int run_sound_demo(App&) { return 0; }
}  // namespace eng
