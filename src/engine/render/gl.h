#pragma once
// Single include point for OpenGL; every GL call in the engine goes through libepoxy.
#include <epoxy/gl.h>

namespace eng {
// True when a GL context is current on this thread. Nodes use it to skip drawing headless.
bool gl_available();
// Drains the GL error queue, logging each error with `where`; returns true when there was one.
bool gl_check(const char* where);
}  // namespace eng
