// The rain's streaks: each particle is a quad stood up along the screen's vertical and turned
// to the camera, like a billboard, but never wider than WIDE_ANGLE radians of the view: a drop
// that falls past the lens is a fine line, not a smear across the frame that every pixel of
// it blends. A drop nearer than NEAR_CUT metres is folded to nothing and draws no pixels.
// Colour and fog are worked out per vertex; the fragment only writes them.
#include "prelude.glsl"

uniform vec4 tint;  // sRGB colour and strength
uniform vec2 streak_size;  // width and length in metres, before the width limit

const float WIDE_ANGLE = 0.004;
const float NEAR_CUT = 1.5;

#ifdef VERTEX
out vec4 v_color;
void main() {
    mat4 m = model_matrix();
    vec3 centre = (m * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    float scale = length(m[0].xyz);
    vec3 right = vec3(u_view[0][0], u_view[1][0], u_view[2][0]);
    vec3 up = vec3(u_view[0][1], u_view[1][1], u_view[2][1]);
    float dist = length(centre - u_camera_pos);
    float near = step(NEAR_CUT, dist);
    float width = min(streak_size.x * scale, WIDE_ANGLE * dist) * near;
    vec3 wp = centre + right * (sign(a_position.x) * 0.5 * width) +
              up * (sign(a_position.y) * 0.5 * streak_size.y * scale * near);
    vec4 fog = fog_haze_at(wp, 0.0);
    v_color = vec4(mix(fog.rgb, srgb_to_linear(tint.rgb), fog.a), tint.a * instance_color().a);
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec4 v_color;
out vec4 frag_color;
void main() { frag_color = output_color(v_color); }
#endif
