#include "engine/render/gl.h"

#include <SDL.h>

#include <cstdio>

namespace eng {

bool gl_available() { return SDL_GL_GetCurrentContext() != nullptr; }

uint64_t gl_generation() {
    static uint32_t last_window = 0;
    static uint64_t gen = 0;
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    uint32_t id = w ? SDL_GetWindowID(w) : 0;
    if (!SDL_GL_GetCurrentContext()) return gen;
    if (id != last_window || gen == 0) {
        last_window = id;
        ++gen;
    }
    return gen;
}

bool gl_check(const char* where) {
    bool any = false;
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        std::fprintf(stderr, "GL error 0x%04x at %s\n", static_cast<unsigned>(e), where);
        any = true;
    }
    return any;
}

}  // namespace eng
