// A solid cloud cluster: the merged puffs shaded as one soft volume around cloud_center
// (mesh space) within cloud_radius, brighter on the side facing sun_direction, warmed toward
// sunset by twilight_amount, coloured by cloud_tint (alpha = opacity) and dimmed at night.
// A cluster fades in and out of its life, and as the eye comes close to it or rises above it,
// by the node's own fade (u_fade): the renderer draws it opaque while whole and blends it
// while it fades, so no dither pattern ever shows across it.
// With curved set the cluster bends down with the world's curved horizon.
#include "prelude.glsl"

uniform vec4 cloud_tint;
uniform vec3 sun_direction;
uniform float twilight_amount;
uniform float night_amount;
uniform float cloud_radius;
uniform vec3 cloud_center;
uniform bool curved;
uniform float u_fade;

#ifdef VERTEX
out vec3 v_world;
out vec3 v_normal;
out float v_core;
void main() {
    mat4 m = model_matrix();
    vec3 wp = (m * vec4(a_position, 1.0)).xyz;
    if (curved) wp.y += curve_drop(wp, 60.0, 0.0012);
    v_world = wp;
    v_normal = model_normal(a_normal);
    // How deep inside the cluster this point lies: 1 at the centre, 0 at the rim.
    v_core = 1.0 - clamp(length(a_position - cloud_center) / max(cloud_radius, 1e-3), 0.0, 1.0);
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_normal;
in float v_core;
out vec4 frag_color;

void main() {
    vec3 n = normalize(v_normal);
    vec3 sun = normalize(sun_direction);
    float up = clamp(n.y * 0.5 + 0.5, 0.0, 1.0);
    float facing = clamp(dot(n, sun) * 0.5 + 0.5, 0.0, 1.0);
    float day = clamp(sun.y * 4.0 + 0.4, 0.0, 1.0);
    vec3 base = srgb_to_linear(cloud_tint.rgb);
    vec3 shade = base * mix(0.55, 1.0, up) * mix(0.78, 1.0, v_core * 0.5 + facing * 0.5);
    // Lit warm on the sun's side; the far side keeps a dusky rose, not soot.
    vec3 warm = mix(vec3(0.78, 0.66, 0.68), vec3(1.6, 0.88, 0.52), facing);
    shade = mix(shade, shade * warm, clamp(twilight_amount, 0.0, 1.0) * 0.7);
    // High up, the clouds still catch the low sun at dawn and dusk: the night dims them only
    // as the twilight goes.
    float night = clamp(night_amount, 0.0, 1.0) * (1.0 - 0.8 * clamp(twilight_amount, 0.0, 1.0));
    shade *= mix(1.0, 0.12, night) * mix(0.55, 1.0, day + (1.0 - day) * night);
    shade = mix(shade, shade + vec3(0.02, 0.03, 0.05), night);
    frag_color = output_color(vec4(apply_fog(shade, v_world), clamp(u_fade, 0.0, 1.0)));
}
#endif
