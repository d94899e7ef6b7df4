// Post chain on a fullscreen triangle, from the main pass's picture: linear HDR, or with
// DISPLAY_SRC the 8-bit picture the world shaders tone-mapped themselves. BRIGHT: the glow,
// thresholded, downsampled and spread in one pass. COMPOSITE: glow, exposure, filmic tone
// mapping, gamma, colour adjustment, debanding; with FXAA it also smooths edges in the same
// pass, and with OVERLAY it lays the interface over the result, so the picture is written
// once (on a software rasteriser every full-screen pass costs about as much as the shading
// it carries).
#include "tonemap.glsl"
uniform sampler2D u_src;
uniform sampler2D u_glow;
uniform sampler2D u_overlay;  // the window's overlay, premultiplied (see Renderer::FrameOverlay)
uniform bool u_overlay_on;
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
// Luma in display gamma, where the edge thresholds were tuned. A linear source leaves the
// tone curve out (it keeps the order of lumas, which is all the edge test needs).
#ifdef DISPLAY_SRC
float luma_of(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
#else
float luma_of(vec3 c) { return sqrt(dot(c, vec3(0.299, 0.587, 0.114)) * u_exposure); }
#endif
vec3 src_at(vec2 uv) { return texture(u_src, uv).rgb; }
// A neighbouring source texel for the edge test: a plain fetch, also where the source is
// smaller than the output (the texel under the pixel and its neighbour). Only the test reads
// these; a filtered tap costs the software rasteriser several fetches, on every pixel.
vec3 near_at(ivec2 o) {
    ivec2 hi = textureSize(u_src, 0) - 1;
#ifdef SAME_SIZE
    ivec2 at = ivec2(gl_FragCoord.xy);
#else
    ivec2 at = ivec2(v_uv * vec2(hi + 1));
#endif
    return texelFetch(u_src, clamp(at + o, ivec2(0), hi), 0).rgb;
}
#endif

#ifdef BRIGHT
// A 4×4 block of source texels (four filtered taps round its centre), over the threshold.
vec3 bright_block(vec2 centre) {
    vec3 c = texture(u_src, centre + u_texel * vec2(-1.0, -1.0)).rgb;
    c += texture(u_src, centre + u_texel * vec2(1.0, -1.0)).rgb;
    c += texture(u_src, centre + u_texel * vec2(-1.0, 1.0)).rgb;
    c += texture(u_src, centre + u_texel * vec2(1.0, 1.0)).rgb;
    c *= 0.25;
    float l = max(c.r, max(c.g, c.b));
    return c * (max(l - u_threshold, 0.0) / max(l, 1e-4)) + c * u_glow_bloom;
}
// Tent weights of the three blocks across (and down) the 12×12 square under one glow texel:
// with the texels 4 apart every block's weights over the texels it reaches add up alike.
const float SPREAD_WT[3] = float[3](1.0, 2.0, 1.0);
#endif

void main() {
#if defined(BRIGHT)
    // A quarter-size glow texel from the thresholded blocks of the 12×12 source square round
    // it, under a tent: the glow leaves this pass spread, and the composite's filtered read of
    // it smooths the rest. A blur pass of its own would cost a software rasteriser a whole
    // pass, and a smaller target fewer threads to shade it.
    vec3 sum = vec3(0.0);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            sum += bright_block(v_uv + u_texel * (vec2(float(i), float(j)) * 4.0 - 4.0)) *
                   (SPREAD_WT[i] * SPREAD_WT[j]);
    frag_color = vec4(sum * (1.0 / 16.0), 1.0);
#elif defined(COMPOSITE)
#ifdef SAME_SIZE
    // Source and output match pixel for pixel: a fetch is cheaper than a filtered tap.
    vec4 src = texelFetch(u_src, ivec2(gl_FragCoord.xy), 0);
#else
    vec4 src = texture(u_src, v_uv);
#endif
    vec3 c = src.rgb;
#ifdef FXAA
    // Edge smoothing on the scene colour before glow (and tone mapping), judged by the luma of
    // the four diagonal neighbours (in source texels).
    float lNW = luma_of(near_at(ivec2(-1, -1)));
    float lNE = luma_of(near_at(ivec2(1, -1)));
    float lSW = luma_of(near_at(ivec2(-1, 1)));
    float lSE = luma_of(near_at(ivec2(1, 1)));
    float lM = luma_of(c);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin >= max(0.0312, lMax * 0.125)) {
        vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), ((lNW + lSW) - (lNE + lSE)));
        float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
        float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
        dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * u_texel;
        // The two near taps along the edge only: the wide pair and its range test cost two
        // more filtered reads on every pixel (llvmpipe runs the branch for all of them) for a
        // smoothing that the low-poly edges hardly show.
        c = 0.5 * (src_at(v_uv + dir * (1.0 / 3.0 - 0.5)) + src_at(v_uv + dir * (2.0 / 3.0 - 0.5)));
    }
#endif
#ifdef GLOW
    c += texture(u_glow, v_uv).rgb * u_glow_intensity * u_glow_strength;
#endif
#ifdef DISPLAY_SRC
    // The world shaders tone-mapped and encoded the source already.
    frag_color = vec4(clamp(c, 0.0, 1.0), src.a);
#else
    frag_color = vec4(encode_display(tone_map(c), gl_FragCoord.xy), src.a);
#endif
#ifdef OVERLAY
    // The interface, drawn aside premultiplied, over the finished picture. A frame with none
    // skips the read: the same program serves both.
    if (u_overlay_on) {
        vec4 over = texelFetch(u_overlay, ivec2(gl_FragCoord.xy), 0);
        frag_color = over + frag_color * (1.0 - over.a);
    }
#endif
#elif defined(FLAT)
    frag_color = vec4(0.5, 0.5, 0.5, 1.0);  // the benches' bare frame
#else
    frag_color = texture(u_src, v_uv);
#endif
}
#endif
