/*
 * Supplies the GLSL text for canvas programs: a fixed vertex stage that turns pixel positions into
 * clip space, and a fragment stage joined from head, shade code and tail.
 */
#include "engine/render/canvas_stages.h"

namespace eng {

// Pixel y grows downwards and clip y upwards, hence the negated y: on an 800 by 600 screen, (0, 0)
// lands at (-1, 1), the top left.
const char* const CANVAS_VERTEX_SRC = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
uniform vec2 u_screen_size;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    vec2 p = a_pos / u_screen_size * 2.0 - 1.0;
    gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
}
)";

namespace {

const char* FRAGMENT_HEAD = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
uniform sampler2D u_texture;
uniform float u_time;
uniform vec4 u_rect;
uniform vec2 u_screen_size;
out vec4 frag_color;
)";

const char* FRAGMENT_TAIL = R"(
void main() {
    // Plain colour skips the texture fetch: most pixels of an interface are boxes. Its
    // marker is u = -1; a picture's edge can interpolate to a hair below 0 when scaled.
    vec4 c = v_uv.x < -0.5 ? v_color : texture(u_texture, v_uv) * v_color;
    frag_color = shade(c, max(v_uv, vec2(0.0)), v_local);
}
)";

const char* PLAIN_SHADE = "vec4 shade(vec4 c, vec2 uv, vec2 local) { return c; }\n";

}  // namespace

// The code sits before the tail because GLSL needs `shade` declared before `main` calls it.
std::string canvas_fragment_source(const std::string& code) {
    return std::string(FRAGMENT_HEAD) + (code.empty() ? PLAIN_SHADE : code) + FRAGMENT_TAIL;
}

}  // namespace eng
