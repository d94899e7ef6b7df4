#include "engine/render/gl.h"

#include <SDL.h>

#include <cstdio>

namespace eng {

bool gl_available() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

uint64_t gl_generation() {
    // SDL hands out the same window ids and often the same context pointer again after a
    // restart, so a query object nobody else makes marks the context: a fresh context does
    // not know its name.
    static void* last_ctx = nullptr;
    static uint32_t last_window = 0;
    static GLuint sentinel = 0;
    static uint64_t gen = 0;
    void* ctx = SDL_GL_GetCurrentContext();
    if (!ctx) return gen;
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    uint32_t id = w ? SDL_GetWindowID(w) : 0;
    if (gen == 0 || ctx != last_ctx || id != last_window || !glIsQuery(sentinel)) {
        last_ctx = ctx;
        last_window = id;
        ++gen;
        glGenQueries(1, &sentinel);
        glBeginQuery(GL_ANY_SAMPLES_PASSED, sentinel);
        glEndQuery(GL_ANY_SAMPLES_PASSED);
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

GLuint make_clear_texel() {
    const uint8_t none[4] = {0, 0, 0, 0};
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, none);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return tex;
}

void clear_window_black(int w, int h) {
    if (!gl_available()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace eng
