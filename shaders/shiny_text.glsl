// Shiny (炫彩) text: a rainbow band sweeps across the white glyphs with a travelling glint.
// text_width and text_start place the sweep over the text itself, not the whole label.
uniform float text_width;
uniform float text_start;

#include "rainbow.glsl"

vec4 shade(vec4 color, vec2 uv, vec2 local) {
    float x = (local.x - text_start) / max(text_width, 1.0);
    float h = fract(x * 0.8 - u_time * 0.35);
    vec3 rainbow = mix(vec3(1.0), rainbow_hue(h), 0.62);
    float glint = smoothstep(0.09, 0.0, abs(fract(x * 0.5 - u_time * 0.45) * 1.6 - 0.3));
    vec3 rgb = color.rgb * mix(rainbow, vec3(1.0), glint * 0.8);
    return vec4(rgb, color.a);
}
