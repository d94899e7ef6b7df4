// The touch devices' stand-in for volumetric fog: a full-screen pass drawn from a 2 × 2 quad
// that lays `haze_color` over the scene, thickening with distance by `density` and dimmed by
// `darkness`. Distance comes from the view ray down to the sea, which bends away with the
// world's curved horizon, so the haze closes in at the curve the way the sea falls away.
#include "prelude.glsl"

uniform vec3 haze_color;
uniform float density;
uniform float darkness;

#ifdef VERTEX
out vec3 v_ray;
void main() {
    vec4 clip = vec4(a_position.xy, 1.0, 1.0);
    vec4 view = inverse(u_proj) * clip;
    v_ray = (inverse(u_view) * vec4(view.xyz / view.w, 0.0)).xyz;
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_ray;
out vec4 frag_color;
void main() {
    vec3 d = normalize(v_ray);
    // Down to the sea (the curve drops it by k·d² past the flat radius), else far away.
    float dist = 220.0;
    if (d.y < -1e-3) {
        float h = max(u_camera_pos.y, 0.5);
        float t = h / -d.y;
        float e = max(t - WORLD_CURVE_FLAT_RADIUS, 0.0);
        t = (h + e * e * WORLD_CURVE_STRENGTH) / -d.y;
        dist = min(t, 220.0);
    }
    float a = 1.0 - exp(-max(density, 0.0) * dist);
    vec3 c = srgb_to_linear(haze_color) * mix(1.0, 0.35, clamp(darkness, 0.0, 1.0));
    frag_color = output_color(vec4(c, clamp(a, 0.0, 0.6)));
}
#endif
