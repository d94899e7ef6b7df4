// Stern foam: a soft, broken patch of white water lying on the sea, one per wake particle.
// The particle colour gives the alpha over its life; the seed in the custom data breaks each
// patch up differently so the trail does not read as repeated stamps.
#include "prelude.glsl"

#ifdef VERTEX
out vec2 v_uv;
out vec3 v_world;
out vec4 v_color;
out float v_seed;
void main() {
    v_uv = a_uv;
    vec3 wp = (model_matrix() * vec4(a_position, 1.0)).xyz;
    wp.y += 0.03;  // just above the waves' mean surface
    v_world = wp;
    v_color = instance_color();
    v_seed = instance_custom().y;
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
in vec3 v_world;
in vec4 v_color;
in float v_seed;
out vec4 frag_color;

float foam_hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float foam_noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(foam_hash(i), foam_hash(i + vec2(1, 0)), u.x),
               mix(foam_hash(i + vec2(0, 1)), foam_hash(i + vec2(1, 1)), u.x), u.y);
}

void main() {
    vec2 c = v_uv * 2.0 - 1.0;
    float r = length(c);
    float edge = 1.0 - smoothstep(0.35, 1.0, r);
    vec2 q = v_uv * 5.0 + vec2(v_seed * 37.0, v_seed * 11.0);
    float n = 0.6 * foam_noise(q) + 0.4 * foam_noise(q * 2.3 + 4.1);
    float broken = smoothstep(0.32, 0.75, n + 0.25 * (1.0 - r));
    float a = v_color.a * edge * broken;
    if (a < 0.004) discard;
    vec3 col = srgb_to_linear(vec3(0.93, 0.97, 0.98) * v_color.rgb);
    col = apply_fog(col, v_world);
    frag_color = output_color(vec4(col, a));
}
#endif
