// The lit colour of a wave-bent sea surface, shared by the sailing sea and the fishing range:
// deep water warmed at sunset, a fresnel mix with the sky and a sun glint; each sea adds the
// scene's fog itself.
// Both seas sum the same travelling waves (`sea_waves`) and pass height and x/z slope in; the
// sailing sea also sets the weather globals below, the range keeps the calm defaults.
uniform vec3 sun_direction;     // toward the sun (or moon)
uniform float twilight_amount;  // 0 by day, 1 at full twilight
uniform vec3 deep_color;
uniform vec3 crest_color;

// What the lit colour takes from the uniforms and the weather alone. A software rasteriser
// runs every instruction once per block of pixels whether its inputs vary or not, so the
// sailing sea works these out in its vertex stage and hands them on flat.
// body_deep, body_rise: the water's colour in the trough and its rise to the crest (sunset
// warmth and the overcast's greying in); sky_base, sky_rise, sky_sun: the mirrored sky at the
// horizon, its rise toward the zenith and its glow toward the sun (its haze, greying and
// brightness in: all linear in the sky's colours, so the pixel only weighs the three);
// glint_dir: toward the sun, w the fresnel floor; glint_color: the glint at full weight.
struct SeaLook {
    vec3 body_deep;
    vec3 body_rise;
    vec3 sky_base;
    vec3 sky_rise;
    vec3 sky_sun;
    vec4 glint_dir;
    vec3 glint_color;
};

const vec3 SEA_LUMA = vec3(0.3, 0.59, 0.11);

// clarity: how clear the sky is (1 clear).
SeaLook sea_look(float clarity) {
    SeaLook L;
    // Sunset warms the wave tops a little; under cloud the water loses its colour, toward a
    // slate grey of the same brightness. Both are linear in the colour, so the trough's and
    // the crest's are turned once and the pixel mixes the results.
    vec3 warm = mix(vec3(1.0), vec3(1.35, 0.95, 0.8), twilight_amount * 0.5);
    float grey = (1.0 - clarity) * 0.75;
    vec3 deep = srgb_to_linear(deep_color) * warm;
    vec3 crest = srgb_to_linear(crest_color) * warm;
    deep = mix(deep, vec3(dot(deep, SEA_LUMA) * 1.25), grey);
    crest = mix(crest, vec3(dot(crest, SEA_LUMA) * 1.25), grey);
    L.body_deep = deep;
    L.body_rise = crest - deep;
    // At sunrise and sunset the water mirrors the glowing low sky over a broad band, not the
    // darker zenith, and from any height: a camera looking down on it still sees it warm. The
    // haze's own glow, brightest toward the sun, mixes in then; under cloud the mirrored sky
    // greys.
    float tw = clamp(twilight_amount, 0.0, 1.0);
    float zenith = 1.0 - 0.6 * tw, haze = 0.6 * tw, greying = (1.0 - clarity) * 0.8;
    float bright = 0.8 + 0.2 * tw;
    vec3 keep = vec3(bright * (1.0 - greying)), to_grey = SEA_LUMA * (bright * greying * 0.8);
    L.sky_base = keep * mix(u_sky_horizon, u_fog_color, haze) +
                 dot(mix(u_sky_horizon, u_fog_color, haze), to_grey);
    vec3 rise = (u_sky_top - u_sky_horizon) * (zenith * (1.0 - haze));
    L.sky_rise = keep * rise + dot(rise, to_grey);
    vec3 glow = u_fog_sun_color * haze;
    L.sky_sun = keep * glow + dot(glow, to_grey);
    vec3 sd = normalize(sun_direction);
    L.glint_dir = vec4(sd, 0.04 + 0.35 * tw);
    L.glint_color = u_sun_color * (1.2 * clarity * clarity * step(0.0, sd.y));
    return L;
}

// The six waves' heights, longest first, the first four in `near` and the last two in `fine`.
// gain: how much the longest swell grows, and how much more the shortest ripple grows on top
// (a rough sea is choppy as well as high); (1, 0) is the calm sea. scale: the whole sea's.
// Uniform-only, so the sailing sea works them out per vertex.
void sea_wave_amps(vec2 gain, float scale, out vec4 near, out vec2 fine) {
    const vec4 AMP_NEAR = vec4(0.34, 0.17, 0.09, 0.05);
    const vec2 AMP_FINE = vec2(0.03, 0.018);
    const vec4 CHOP_NEAR = vec4(0.0, 0.2, 0.4, 0.6);
    const vec2 CHOP_FINE = vec2(0.8, 1.0);
    near = AMP_NEAR * (gain.x + gain.y * CHOP_NEAR) * scale;
    fine = AMP_FINE * (gain.x + gain.y * CHOP_FINE) * scale;
}

#ifdef FRAGMENT
// sin and cos of x together, to about 0.001: the phase wrapped into one turn and a parabola
// with one correcting step each. llvmpipe's own sin and cos each reduce the range and run a
// long polynomial, and the waves below take both for every wave on every pixel of the sea.
vec2 wave_sin_cos(float x) {
    vec2 t = fract(vec2(x, x + 1.5707963) * 0.15915494 + 0.5) * 2.0 - 1.0;  // x / pi, wrapped
    vec2 y = 4.0 * t * (1.0 - abs(t));
    return y + 0.225 * (y * abs(y) - y);
}

// Sum of a few travelling waves, longest first: returns height and its x/z slope. Each wave
// fades out with distance before it would alias into stripes, along a cube that follows
// exp(-d / reach) closely and reaches 0 at 4 reaches, where the loop stops (a distant block of
// pixels shades only the long swells, and no exp() is spent per wave).
// The six waves' heights as the weather stands them (see sea_wave_amps): the first four in
// `near`, the last two in `fine`. The fourth sum is the height of the short waves alone, where
// the whitecaps break.
vec4 sea_waves(vec2 p, float t, float dist, vec4 near, vec2 fine) {
    const vec2 dirs[6] = vec2[6](vec2(0.89, 0.45), vec2(-0.55, 0.83), vec2(0.2, -0.98),
                                 vec2(-0.94, -0.33), vec2(0.61, -0.79), vec2(-0.17, 0.98));
    const float lens[6] = float[6](31.0, 17.0, 9.7, 6.1, 3.9, 2.6);
    const float curl[6] = float[6](0.0, 0.0, 0.15, 0.4, 0.75, 1.0);  // share in the breaking
    float amp[6] = float[6](near.x, near.y, near.z, near.w, fine.x, fine.y);
    vec4 r = vec4(0.0);
    for (int i = 0; i < 6; ++i) {
        float reach = lens[i] * 9.0;
        if (dist > reach * 4.0) break;  // exp(-4): under 2 % left
        float fade = 1.0 - dist / (reach * 4.0);
        fade *= fade * fade;
        float k = 6.2831853 / lens[i];
        float w = sqrt(9.8 * k);
        float ph = k * dot(dirs[i], p) - w * t;
        float a = amp[i] * fade;
        vec2 sc = wave_sin_cos(ph);
        float h = a * sc.x;
        r.x += h;
        r.yz += a * k * sc.y * dirs[i];
        r.w += h * curl[i];
    }
    return r;
}
vec3 sea_waves(vec2 p, float t, float dist) {
    vec4 near;
    vec2 fine;
    sea_wave_amps(vec2(1.0, 0.0), 1.0, near, fine);
    return sea_waves(p, t, dist, near, fine).xyz;
}

// How much of the sun's mirror image a sea keeps: water whose small waves have faded with
// distance is a smooth mirror, and seen from high up its glint would read as white blobs.
float sea_glint_weight = 1.0;
// The weather over the water: how clear the sky is (1 clear; an overcast sky turns the water
// grey and hides the glint), how much of the wave tops break white (0 none), and how high the
// waves stand against the calm sea's (the whitecaps ride the same share of every sea's crests).
float sea_sky_clarity = 1.0;
float sea_foam = 0.0;
float sea_crest_share = 1.0;  // 1 / how high the waves stand against the calm sea's
float sea_chop = 0.0;   // the short waves' own height (the fourth sum of sea_waves)
float sea_spray = 0.0;  // raindrop splashes: a faint share of the foam colour

// w: wave height and its x/z slope; v: the unit direction to the eye; ambient: the sky's
// light on level water (the caller's vertex stage works it out: the waves tilt the normal too
// little to change it). The colour before the fog, which the caller adds.
vec3 sea_surface_color(vec3 w, vec3 v, vec3 ambient, SeaLook L) {
    vec3 n = normalize(vec3(-w.y, 1.0, -w.z));

    float crest_mix = clamp(0.5 + w.x * 1.6, 0.0, 1.0);
    vec3 body = L.body_deep + L.body_rise * (crest_mix * 0.8);

    vec3 light = ambient + u_sun_color * max(dot(n, -u_sun_dir), 0.0) * 0.6;
    vec3 lit = body * light;
    vec3 r = reflect(-v, n);
    float sun = max(dot(r, -u_sun_dir), 0.0);
    sun *= sun;  // to the eighth power, as the fog's glow
    sun *= sun;
    sun *= sun;
    vec3 sky = L.sky_base + L.sky_rise * clamp(r.y, 0.0, 1.0) + L.sky_sun * sun;
    // Whole powers by multiplication: pow() is an exp and a log per pixel on a software GL.
    float f1 = 1.0 - max(dot(n, v), 0.0);
    float f2 = f1 * f1;
    float floor_share = L.glint_dir.w;
    float fresnel = floor_share + (1.0 - floor_share) * (f2 * f2 * f1);
    vec3 col = mix(lit, sky, clamp(fresnel, 0.0, 0.85));
    float g4 = max(dot(r, L.glint_dir.xyz), 0.0);
    g4 *= g4;
    g4 *= g4;
    float g16 = g4 * g4;
    g16 *= g16;
    float g32 = g16 * g16;
    float g128 = g32 * g32;
    g128 *= g128;
    float glint = g128 * g32 * g16 * g4;  // to the 180th power
    col += L.glint_color * (glint * sea_glint_weight);
    // Whitecaps: short waves breaking on the swell's crests. Far out, where the short waves
    // have faded, only the rare highest swell still breaks, and thinner.
    float top = (0.5 * w.x + 3.0 * sea_chop) * sea_crest_share;
    float cap = smoothstep(0.22, 0.38, top) * sea_foam * (0.45 + 0.5 * sea_glint_weight) + sea_spray;
    return mix(col, vec3(0.62, 0.68, 0.68) * light, cap);
}
vec3 sea_surface_color(vec3 w, vec3 v, vec3 ambient) {
    return sea_surface_color(w, v, ambient, sea_look(sea_sky_clarity));
}
#endif
