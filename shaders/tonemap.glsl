// From the linear HDR colour a world shader computes to the picture's 8-bit colour: exposure,
// filmic tone mapping, gamma, colour adjustment and debanding. The post composite uses it; a
// frame with no glow and no FXAA has no post pass, and world shaders built with DISPLAY_OUT
// apply it themselves through output_color (so every world shader ends with
// `frag_color = output_color(...)`).
uniform float u_exposure;
uniform float u_white_scale;  // 1 / filmic(white), so the white point maps to 1
uniform int u_filmic;
uniform vec3 u_bcs;  // brightness, contrast, saturation
uniform float u_deband;

// Gamma 2 both ways: a multiply to decode and one sqrt to encode, where pow() is an exp and
// a log per channel on a software rasteriser.
vec3 srgb_to_linear(vec3 c) { return max(c, vec3(0.0)) * max(c, vec3(0.0)); }

vec3 filmic(vec3 x) {
    // Hable's curve, normalised to the white point.
    const float A = 0.22, B = 0.30, C = 0.10, D = 0.20, E = 0.01, F = 0.30;
    vec3 c = ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
    return c * u_white_scale;
}

// Exposure and tone curve: linear, 0..1.
vec3 tone_map(vec3 c) {
    c *= u_exposure;
    if (u_filmic == 1) c = filmic(c);
    return clamp(c, 0.0, 1.0);
}

// Tone-mapped linear to the stored picture.
vec3 encode_display(vec3 c, vec2 frag_xy) {
    c = sqrt(c);
    c = c * u_bcs.x;
    c = (c - 0.5) * u_bcs.y + 0.5;
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(lum), c, u_bcs.z);
    if (u_deband > 0.5) {
        float n = fract(52.9829189 * fract(dot(frag_xy, vec2(0.06711056, 0.00583715))));
        c += (n - 0.5) / 255.0;
    }
    return clamp(c, 0.0, 1.0);
}

#ifdef FRAGMENT
vec4 output_color(vec4 c) {
#ifdef DISPLAY_OUT
    return vec4(encode_display(tone_map(c.rgb), gl_FragCoord.xy), c.a);
#else
    return c;
#endif
}
#endif
