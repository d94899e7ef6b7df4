// A fog volume's material: fills its box with fog of `density` and colour `tint`. Fog volumes
// show only under volumetric fog, which the game keeps off, so nothing draws with it there;
// where a box is drawn it lays an even haze by the depth of box the view ray crosses.
#include "prelude.glsl"

uniform float density;
uniform vec3 tint;
uniform float u_curve_k;
uniform float u_curve_flat;

#ifdef VERTEX
out vec3 v_world;
void main() {
    vec3 wp = (model_matrix() * vec4(a_position, 1.0)).xyz;
    if (u_curve_k > 0.0) wp.y += curve_drop(wp, u_curve_flat, u_curve_k);
    v_world = wp;
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
out vec4 frag_color;
void main() {
    float depth = length(v_world - u_camera_pos);
    float a = 1.0 - exp(-max(density, 0.0) * depth);
    frag_color = output_color(vec4(srgb_to_linear(tint), a));
}
#endif
