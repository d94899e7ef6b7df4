// Post chain on a fullscreen triangle. BRIGHT: glow threshold and downsample. BLUR: one
// separable gaussian direction. COMPOSITE: glow, exposure, filmic tone mapping, gamma, colour
// adjustment, debanding; with FXAA it also smooths edges in the same pass, so the picture is
// written once (on a software rasteriser every full-screen pass costs about as much as the
// shading it carries).
#include "tonemap.glsl"
uniform sampler2D u_src;
uniform sampler2D u_glow;
uniform vec2 u_texel;  // one texel of u_src
uniform vec2 u_dir;
uniform float u_threshold;
uniform float u_glow_intensity;
uniform float u_glow_strength;
uniform float u_glow_bloom;

#ifdef VERTEX
out vec2 v_uv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;
out vec4 frag_color;

#ifdef COMPOSITE
// The scene's colour at an offset (in source texels) from this pixel, glow added, tone-mapped.
vec3 scene_at(vec2 uv) {
    vec3 c = texture(u_src, uv).rgb;
#ifdef GLOW
    c += texture(u_glow, uv).rgb * u_glow_intensity * u_glow_strength;
#endif
    return tone_map(c);
}
#endif

void main() {
#if defined(BRIGHT)
    vec3 c = texture(u_src, v_uv + u_texel * vec2(-0.5, -0.5)).rgb;
    c += texture(u_src, v_uv + u_texel * vec2(0.5, -0.5)).rgb;
    c += texture(u_src, v_uv + u_texel * vec2(-0.5, 0.5)).rgb;
    c += texture(u_src, v_uv + u_texel * vec2(0.5, 0.5)).rgb;
    c *= 0.25;
    float l = max(c.r, max(c.g, c.b));
    vec3 over = c * (max(l - u_threshold, 0.0) / max(l, 1e-4));
    frag_color = vec4(over + c * u_glow_bloom, 1.0);
#elif defined(BLUR)
    vec3 c = texture(u_src, v_uv).rgb * 0.227;
    c += texture(u_src, v_uv + u_dir * 1.385).rgb * 0.316;
    c += texture(u_src, v_uv - u_dir * 1.385).rgb * 0.316;
    c += texture(u_src, v_uv + u_dir * 3.231).rgb * 0.070;
    c += texture(u_src, v_uv - u_dir * 3.231).rgb * 0.070;
    frag_color = vec4(c, 1.0);
#elif defined(COMPOSITE)
#ifdef SAME_SIZE
    // Source and output match pixel for pixel: a fetch is cheaper than a filtered tap.
    vec4 src = texelFetch(u_src, ivec2(gl_FragCoord.xy), 0);
#else
    vec4 src = texture(u_src, v_uv);
#endif
    vec3 c = src.rgb;
#ifdef GLOW
    c += texture(u_glow, v_uv).rgb * u_glow_intensity * u_glow_strength;
#endif
    c = tone_map(c);
#ifdef FXAA
    // Edge smoothing on the tone-mapped colour, judged by the luma of the four diagonal
    // neighbours (in source texels).
    vec3 luma = vec3(0.299, 0.587, 0.114);
    vec3 rgbNW = scene_at(v_uv + u_texel * vec2(-1.0, -1.0));
    vec3 rgbNE = scene_at(v_uv + u_texel * vec2(1.0, -1.0));
    vec3 rgbSW = scene_at(v_uv + u_texel * vec2(-1.0, 1.0));
    vec3 rgbSE = scene_at(v_uv + u_texel * vec2(1.0, 1.0));
    // Luma in display gamma, where the thresholds were tuned.
    float lNW = sqrt(dot(rgbNW, luma)), lNE = sqrt(dot(rgbNE, luma));
    float lSW = sqrt(dot(rgbSW, luma)), lSE = sqrt(dot(rgbSE, luma));
    float lM = sqrt(dot(c, luma));
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin >= max(0.0312, lMax * 0.125)) {
        vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), ((lNW + lSW) - (lNE + lSE)));
        float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
        float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
        dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * u_texel;
        vec3 a = 0.5 * (scene_at(v_uv + dir * (1.0 / 3.0 - 0.5)) +
                        scene_at(v_uv + dir * (2.0 / 3.0 - 0.5)));
        vec3 b = a * 0.5 + 0.25 * (scene_at(v_uv + dir * -0.5) + scene_at(v_uv + dir * 0.5));
        float lB = sqrt(dot(b, luma));
        c = (lB < lMin || lB > lMax) ? a : b;
    }
#endif
    frag_color = vec4(encode_display(c, gl_FragCoord.xy), src.a);
#else
    frag_color = texture(u_src, v_uv);
#endif
}
#endif
