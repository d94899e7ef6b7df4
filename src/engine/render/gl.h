#pragma once
// Single include point for OpenGL; every GL call in the engine goes through libepoxy.
#include <epoxy/gl.h>

#include <cstdint>

namespace eng {
// True when a GL context is current on this thread. Nodes use it to skip drawing headless.
bool gl_available();
// Drains the GL error queue, logging each error with `where`; returns true when there was one.
bool gl_check(const char* where);
// Changes whenever a different window's context becomes current. GL names made under one
// generation mean nothing under another: objects keep the generation they were made in and
// neither use nor delete their names after a change.
uint64_t gl_generation();
inline bool gl_owns(uint64_t gen) {
    return gen != 0 && gl_available() && gen == gl_generation();
}
// Covers the whole window (w×h) in opaque black, depth and stencil cleared too.
void clear_window_black(int w, int h);
// A new 1×1 texture holding nothing (all four channels 0), for a sampler with nothing to read.
GLuint make_clear_texel();
}  // namespace eng
