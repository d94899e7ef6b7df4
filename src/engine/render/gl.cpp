#include "engine/render/gl.h"

#include <SDL.h>

#include <cstdio>

namespace eng {

bool gl_available() { return SDL_GL_GetCurrentContext() != nullptr; }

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
