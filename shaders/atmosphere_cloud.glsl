// Soft billboard motes (the spray over the sea around the boat): each particle is a quad
// turned to the camera, tinted by `tint` (alpha = strength) and broken up by `noise_texture`
// so no mote is a clean disc; `softness` widens the fade at its rim. The particle's own
// colour carries its life ramp. Bent with the world's curved horizon like the sea under it.
#include "prelude.glsl"

uniform vec4 tint;
uniform float softness;
uniform sampler2D noise_texture;

#ifdef VERTEX
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
flat out float v_seed;
void main() {
    mat4 m = model_matrix();
    vec3 centre = (m * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    float size = length(m[0].xyz);
    vec3 right = vec3(u_view[0][0], u_view[1][0], u_view[2][0]);
    vec3 up = vec3(u_view[0][1], u_view[1][1], u_view[2][1]);
    vec3 wp = centre + (right * a_position.x + up * a_position.y) * size;
    wp = bend_world(wp, WORLD_CURVE_FLAT_RADIUS, WORLD_CURVE_STRENGTH);
    v_world = wp;
    v_uv = a_position.xy / 0.07 + 0.5;
#ifdef INSTANCED
    v_color = instance_color();
    v_seed = instance_custom().y;
#else
    v_color = vec4(1.0);
    v_seed = 0.0;
#endif
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
flat in float v_seed;
out vec4 frag_color;
void main() {
    vec2 p = v_uv * 2.0 - 1.0;
    float r = length(p);
    float edge = 1.0 - smoothstep(1.0 - clamp(softness, 0.05, 1.0), 1.0, r);
    float n = texture(noise_texture, v_uv * 0.35 + vec2(v_seed * 7.13, v_seed * 3.71)).r;
    float a = edge * mix(0.45, 1.0, n) * tint.a * v_color.a;
    if (a <= 0.002) discard;
    vec3 c = srgb_to_linear(tint.rgb) * (hemisphere_ambient(vec3(0.0, 1.0, 0.0)) + u_sun_color * 0.35);
    frag_color = output_color(vec4(apply_fog(c, v_world), a));
}
#endif
