// Post chain on a fullscreen triangle. BRIGHT: glow threshold and downsample. BLUR: one
// separable gaussian direction. COMPOSITE: glow, exposure, filmic tone mapping, colour
// adjustment, debanding. FXAA: edge smoothing on the tone-mapped picture.
uniform sampler2D u_src;
uniform sampler2D u_glow;
uniform vec2 u_texel;
uniform vec2 u_dir;
uniform float u_threshold;
uniform float u_glow_intensity;
uniform float u_glow_strength;
uniform float u_glow_bloom;
uniform float u_exposure;
uniform float u_white_scale;  // 1 / filmic(white), so the white point maps to 1
uniform int u_filmic;
uniform vec3 u_bcs;  // brightness, contrast, saturation
uniform float u_deband;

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

vec3 filmic(vec3 x) {
    // Hable's curve, normalised to the white point.
    const float A = 0.22, B = 0.30, C = 0.10, D = 0.20, E = 0.01, F = 0.30;
    vec3 c = ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
    return c * u_white_scale;
}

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
    c *= u_exposure;
    if (u_filmic == 1) c = filmic(c);
    c = clamp(c, 0.0, 1.0);
    c = pow(c, vec3(1.0 / 2.2));
    c = c * u_bcs.x;
    c = (c - 0.5) * u_bcs.y + 0.5;
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(lum), c, u_bcs.z);
    if (u_deband > 0.5) {
        float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
        c += (n - 0.5) / 255.0;
    }
    frag_color = vec4(clamp(c, 0.0, 1.0), src.a);
#elif defined(FXAA)
    // The neighbours sit on texel centres: plain fetches, clamped at the border as the
    // sampler would.
    ivec2 pc = ivec2(gl_FragCoord.xy);
    ivec2 hi = textureSize(u_src, 0) - 1;
    vec3 rgbM = texelFetch(u_src, pc, 0).rgb;
    vec3 rgbNW = texelFetch(u_src, clamp(pc + ivec2(-1, -1), ivec2(0), hi), 0).rgb;
    vec3 rgbNE = texelFetch(u_src, clamp(pc + ivec2(1, -1), ivec2(0), hi), 0).rgb;
    vec3 rgbSW = texelFetch(u_src, clamp(pc + ivec2(-1, 1), ivec2(0), hi), 0).rgb;
    vec3 rgbSE = texelFetch(u_src, clamp(pc + ivec2(1, 1), ivec2(0), hi), 0).rgb;
    vec3 luma = vec3(0.299, 0.587, 0.114);
    float lNW = dot(rgbNW, luma), lNE = dot(rgbNE, luma), lSW = dot(rgbSW, luma);
    float lSE = dot(rgbSE, luma), lM = dot(rgbM, luma);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    // No edge worth smoothing (sky, open water): keep the pixel and skip the four taps.
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        frag_color = vec4(rgbM, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), ((lNW + lSW) - (lNE + lSE)));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * u_texel;
    vec3 a = 0.5 * (texture(u_src, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(u_src, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(u_src, v_uv + dir * -0.5).rgb +
                               texture(u_src, v_uv + dir * 0.5).rgb);
    float lB = dot(b, luma);
    frag_color = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
#else
    frag_color = texture(u_src, v_uv);
#endif
}
#endif
