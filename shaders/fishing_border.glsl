// The rare fight's frame: a glow along the four screen edges in the rarity's tint, stronger
// with the tier, breathing and travelling with effect_time, a rainbow for a shiny fish, and
// flaring on accent; faded as a whole by opacity.
uniform float effect_time;
uniform vec4 tint;
uniform float shiny;
uniform float opacity;
uniform float tier;
uniform float accent;

#include "rainbow.glsl"

vec4 shade(vec4 color, vec2 uv, vec2 local) {
    vec2 s = u_rect.zw;
    float d = max(0.0, min(min(local.x, s.x - local.x), min(local.y, s.y - local.y)));
    float width = 14.0 + 9.0 * tier + 26.0 * accent;
    float glow = exp(-2.3 * d / width);
    float along = local.x + local.y;
    float wave = 0.7 + 0.3 * sin(along * 0.017 - effect_time * 2.4) * sin(along * 0.006 + effect_time * 1.1);
    float edge = 1.0 - smoothstep(0.0, 3.0, d);
    vec3 col = tint.rgb;
    if (shiny > 0.5) col = mix(vec3(1.0), rainbow_hue(fract(along * 0.0008 + effect_time * 0.07)), 0.68);
    col = mix(col, vec3(1.0), 0.35 * edge + 0.25 * accent);
    float a = (glow * (0.34 + 0.12 * tier) * wave + 0.45 * edge) * opacity * (1.0 + 0.8 * accent);
    return vec4(col, clamp(a, 0.0, 1.0));
}
