// A fishing line drawn as a thin ribbon: every vertex lies on the line and the normal holds
// its segment's direction; the ribbon is widened sideways, across the segment and the view,
// by the sign in the first texture coordinate.
#include "prelude.glsl"

uniform vec4 line_color;
uniform float line_width;
uniform float curve_k;  // 0: flat (the fishing view); the world's strength on the open sea

#ifdef VERTEX
out float v_edge;
void main() {
    vec3 wp = (model_matrix() * vec4(a_position, 1.0)).xyz;
    vec3 dir = normalize(mat3(u_model) * a_normal + vec3(1e-6, 0.0, 0.0));
    vec3 view = normalize(u_camera_pos - wp);
    vec3 side = cross(dir, view);
    float len = length(side);
    side = len > 1e-5 ? side / len : vec3(1.0, 0.0, 0.0);
    // Never thinner than about a pixel at a distance, so the line does not break up.
    float w = max(line_width, 0.0012 * length(u_camera_pos - wp));
    wp += side * a_uv.x * 0.5 * w;
    wp = bend_world(wp, WORLD_CURVE_FLAT_RADIUS, curve_k);
    v_edge = a_uv.x;
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in float v_edge;
out vec4 frag_color;
void main() {
    float a = line_color.a * (1.0 - 0.5 * abs(v_edge));
    frag_color = output_color(vec4(srgb_to_linear(line_color.rgb), a));
}
#endif
