// Flat colour, no lighting: markers, gizmos and debug shapes. Follows the curved world when
// u_curve_k > 0 (same bend as the scenery: flat within u_curve_flat metres of curve_origin).
// With TEXTURED the colour is multiplied by u_texture (sRGB picture).
#include "prelude.glsl"

uniform vec4 u_color;
uniform float u_curve_k;
uniform float u_curve_flat;
uniform sampler2D u_texture;

#ifdef VERTEX
out vec2 v_uv;
void main() {
    v_uv = a_uv;
    vec3 wp = (model_matrix() * vec4(a_position, 1.0)).xyz;
    wp = bend_world(wp, u_curve_flat, u_curve_k);
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
out vec4 frag_color;
void main() {
    vec4 c = vec4(srgb_to_linear(u_color.rgb), u_color.a);
#ifdef TEXTURED
    c *= srgb_texture(u_texture, v_uv);
#endif
    frag_color = output_color(c);
}
#endif
