// Flat colour, no lighting: markers, gizmos and debug shapes. Follows the curved world when
// u_curve_k > 0 (same bend as the scenery: flat within u_curve_flat metres of curve_origin).
#include "prelude.glsl"

uniform vec4 u_color;
uniform float u_curve_k;
uniform float u_curve_flat;

#ifdef VERTEX
void main() {
    vec3 wp = (model_matrix() * vec4(a_position, 1.0)).xyz;
    if (u_curve_k > 0.0) wp.y += curve_drop(wp, u_curve_flat, u_curve_k);
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
out vec4 frag_color;
void main() { frag_color = vec4(srgb_to_linear(u_color.rgb), u_color.a); }
#endif
