// The rare fish's halo: a soft glow round the outline of the fish's silhouette (alpha of the
// mask picture), as wide as `spread`, drawn only inside `region`. Shimmers with the fish's
// clock, runs through the rainbow for a shiny fish and flares wider and brighter on accent.
uniform sampler2D silhouette;
uniform float silhouette_flip;
uniform vec4 tint;
uniform float energy;
uniform float shiny;
uniform vec2 spread;
uniform vec4 region;
uniform float effect_time;
uniform float accent;

#include "rainbow.glsl"

float aura_mask(vec2 p) {
    vec2 q = vec2(p.x, silhouette_flip > 0.5 ? 1.0 - p.y : p.y);
    return texture(silhouette, q).a;
}

vec4 shade(vec4 color, vec2 uv, vec2 local) {
    vec2 p = local / max(u_rect.zw, vec2(1.0));
    if (p.x < region.x || p.y < region.y || p.x > region.z || p.y > region.w) return vec4(0.0);
    float inside = aura_mask(p);
    if (inside > 0.99) return vec4(0.0);
    vec2 r = spread * (1.0 + 0.45 * accent);
#ifdef HALO_LIGHT
    // Half the taps where every tap costs: six a ring, the far ring turned half a step from
    // the near one so the two together still look twelve ways, each tap weighing twice.
    float jitter = (fract(52.9829189 * fract(dot(local, vec2(0.06711056, 0.00583715)))) - 0.5) * 1.0472;
    mat2 turn = mat2(cos(jitter), sin(jitter), -sin(jitter), cos(jitter));
    const vec2 near_dirs[3] = vec2[3](vec2(1.0, 0.0), vec2(0.5, 0.8660254), vec2(-0.5, 0.8660254));
    const vec2 far_dirs[3] = vec2[3](vec2(0.8660254, 0.5), vec2(0.0, 1.0), vec2(-0.8660254, 0.5));
    float near = 0.0;
    float far = 0.0;
    for (int i = 0; i < 3; ++i) {
        vec2 d = turn * near_dirs[i] * r * 0.4;
        vec2 e = turn * far_dirs[i] * r;
        near += aura_mask(p + d) + aura_mask(p - d);
        far += aura_mask(p + e) + aura_mask(p - e);
    }
    float halo = clamp(near * 0.17 + far * 0.12, 0.0, 1.0);
#else
    // Two rings of twelve taps, turned a little per pixel so the taps blur into a soft
    // falloff instead of stamping copies of the outline.
    float jitter = (fract(52.9829189 * fract(dot(local, vec2(0.06711056, 0.00583715)))) - 0.5) * 0.5236;
    float near = 0.0;
    float far = 0.0;
    // The twelve directions 30° apart, all turned by the jitter: one rotation of fixed unit
    // vectors, not a sine and a cosine per tap.
    const vec2 dirs[3] = vec2[3](vec2(1.0, 0.0), vec2(0.8660254, 0.5), vec2(0.5, 0.8660254));
    mat2 turn = mat2(cos(jitter), sin(jitter), -sin(jitter), cos(jitter));
    for (int i = 0; i < 3; ++i) {
        vec2 d = turn * dirs[i];
        vec2 e = vec2(-d.y, d.x);  // each quarter turn gives the other three
        near += aura_mask(p + d * r * 0.4) + aura_mask(p + e * r * 0.4) +
                aura_mask(p - d * r * 0.4) + aura_mask(p - e * r * 0.4);
        far += aura_mask(p + d * r) + aura_mask(p + e * r) + aura_mask(p - d * r) +
               aura_mask(p - e * r);
    }
    float halo = clamp(near * 0.085 + far * 0.06, 0.0, 1.0);
#endif
    halo = halo * (1.0 - inside);
    float wave = 0.8 + 0.2 * sin(effect_time * 3.3 + (p.x * 1.7 + p.y) * 38.0);
    vec3 col = tint.rgb;
    if (shiny > 0.5)
        col = mix(vec3(1.0), rainbow_hue(fract(p.x * 2.3 + p.y * 1.4 + effect_time * 0.22)), 0.72);
    col = mix(col, vec3(1.0), 0.25 * accent);
    float a = halo * wave * clamp(energy * 0.4, 0.0, 1.0) * (1.0 + 0.55 * accent);
    return vec4(col, clamp(a, 0.0, 1.0));
}
