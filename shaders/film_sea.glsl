// The staged films' sea: one gently swelling sheet with thin moving flecks, far cheaper than
// the game's ocean. NIGHT_SEA is the wreck film's variant, calmer and dimmed by `daylight`.
#include "prelude.glsl"

uniform float film_time;
uniform float daylight;

#ifdef VERTEX
out vec3 v_world;
out vec2 v_flat;
void main() {
    vec4 wp = model_matrix() * vec4(a_position, 1.0);
    v_flat = wp.xz;
#ifdef NIGHT_SEA
    wp.y += 0.035 * sin(0.55 * wp.x + film_time) + 0.025 * cos(0.42 * wp.z - 0.7 * film_time);
#else
    wp.y += 0.055 * sin(0.55 * wp.x + film_time) + 0.045 * cos(0.42 * wp.z - 0.7 * film_time);
#endif
    v_world = wp.xyz;
    gl_Position = u_view_proj * wp;
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
in vec2 v_flat;
out vec4 frag_color;

void main() {
    float x = v_flat.x, z = v_flat.y, T = film_time;
#ifdef NIGHT_SEA
    float fleck = smoothstep(0.975, 1.0, sin(1.5 * z + 2.0 * sin(0.38 * x) - T)) *
                  smoothstep(0.55, 0.95, sin(0.65 * x + cos(0.3 * z)));
    vec3 albedo = mix(vec3(0.045, 0.14, 0.16), vec3(0.20, 0.32, 0.31), 0.22 * fleck) * mix(0.3, 1.0, daylight);
    float rough = 0.72;
#else
    // Flecks a metre or so across, which still show from a camera tens of metres off, in
    // broken patches rather than rows, and thinning out far off where they would shimmer.
    float fleck = smoothstep(0.85, 0.99, sin(2.6 * z + 1.4 * sin(0.3 * x) - T)) *
                  smoothstep(0.55, 0.95, sin(1.1 * x + 2.1 * cos(0.23 * z + 0.4 * sin(0.17 * x))));
    fleck *= 1.0 - smoothstep(45.0, 130.0, distance(u_camera_pos, v_world));
    vec3 albedo = mix(vec3(0.06, 0.18, 0.2), vec3(0.42, 0.58, 0.52), 0.4 * fleck);
    float rough = 0.65;
#endif
    // The swell's slope, from the same two waves the vertices ride on.
#ifdef NIGHT_SEA
    vec2 slope = vec2(0.035 * 0.55 * cos(0.55 * x + T), -0.025 * 0.42 * sin(0.42 * z - 0.7 * T));
#else
    vec2 slope = vec2(0.055 * 0.55 * cos(0.55 * x + T), -0.045 * 0.42 * sin(0.42 * z - 0.7 * T));
#endif
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    if (!gl_FrontFacing) n = -n;
    // Sun and sky by hand: the sheet fills most of the picture, so it skips the shadow
    // lookups and the lamp loop of the full surface lighting.
    vec3 v = normalize(u_camera_pos - v_world);
    vec3 l = -u_sun_dir;
    vec3 hv = normalize(l + v);
    float shine = pow(max(dot(n, hv), 0.0), mix(90.0, 12.0, rough)) * (1.0 - rough) * 1.4;
    vec3 c = albedo * (hemisphere_ambient(n) + u_sun_color * max(dot(n, l), 0.0)) + u_sun_color * shine * 0.2;
    frag_color = output_color(vec4(c, 1.0));
}
#endif
