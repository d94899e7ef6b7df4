// The lit colour of a wave-bent sea surface, shared by the sailing sea and the fishing range:
// deep water warmed at sunset, a fresnel mix with the sky, a sun glint and the scene's fog.
// Both seas sum the same travelling waves (`sea_waves`) and pass height and x/z slope in.
uniform vec3 sun_direction;     // toward the sun (or moon)
uniform float twilight_amount;  // 0 by day, 1 at full twilight
uniform vec3 deep_color;
uniform vec3 crest_color;

#ifdef FRAGMENT
// Sum of a few travelling waves, longest first: returns height and its x/z slope. Each wave
// fades out with distance before it would alias into stripes, along a cube that follows
// exp(-d / reach) closely and reaches 0 at 4 reaches, where the loop stops (a distant block of
// pixels shades only the long swells, and no exp() is spent per wave).
vec3 sea_waves(vec2 p, float t, float dist) {
    const vec2 dirs[6] = vec2[6](vec2(0.89, 0.45), vec2(-0.55, 0.83), vec2(0.2, -0.98),
                                 vec2(-0.94, -0.33), vec2(0.61, -0.79), vec2(-0.17, 0.98));
    const float lens[6] = float[6](31.0, 17.0, 9.7, 6.1, 3.9, 2.6);
    const float amps[6] = float[6](0.34, 0.17, 0.09, 0.05, 0.03, 0.018);
    vec3 r = vec3(0.0);
    for (int i = 0; i < 6; ++i) {
        float reach = lens[i] * 9.0;
        if (dist > reach * 4.0) break;  // exp(-4): under 2 % left
        float fade = 1.0 - dist / (reach * 4.0);
        fade *= fade * fade;
        float k = 6.2831853 / lens[i];
        float w = sqrt(9.8 * k);
        float ph = k * dot(dirs[i], p) - w * t;
        r.x += amps[i] * sin(ph) * fade;
        r.yz += amps[i] * k * cos(ph) * dirs[i] * fade;
    }
    return r;
}

// How much of the sun's mirror image a sea keeps: water whose small waves have faded with
// distance is a smooth mirror, and seen from high up its glint would read as white blobs.
float sea_glint_weight = 1.0;

// w: wave height and its x/z slope at world point wp.
vec3 sea_surface_color(vec3 w, vec3 wp) {
    vec3 n = normalize(vec3(-w.y, 1.0, -w.z));
    vec3 v = normalize(u_camera_pos - wp);

    vec3 deep = srgb_to_linear(deep_color);
    vec3 crest = srgb_to_linear(crest_color);
    float crest_mix = clamp(0.5 + w.x * 1.6, 0.0, 1.0);
    vec3 body = mix(deep, crest, crest_mix * 0.8);
    // Sunset warms the wave tops a little.
    body = mix(body, body * vec3(1.35, 0.95, 0.8), twilight_amount * 0.5);

    vec3 lit = body * (hemisphere_ambient(n) + u_sun_color * max(dot(n, -u_sun_dir), 0.0) * 0.6);
    vec3 r = reflect(-v, n);
    vec3 sky = mix(u_sky_horizon, u_sky_top, clamp(r.y, 0.0, 1.0));
    // Whole powers by multiplication: pow() is an exp and a log per pixel on a software GL.
    float f1 = 1.0 - max(dot(n, v), 0.0);
    float f2 = f1 * f1;
    float fresnel = 0.04 + 0.96 * (f2 * f2 * f1);
    vec3 col = mix(lit, sky * 0.8, clamp(fresnel, 0.0, 0.85));
    vec3 sd = normalize(sun_direction);
    float g4 = max(dot(r, sd), 0.0);
    g4 *= g4;
    g4 *= g4;
    float g16 = g4 * g4;
    g16 *= g16;
    float g32 = g16 * g16;
    float g128 = g32 * g32;
    g128 *= g128;
    float glint = g128 * g32 * g16 * g4 * step(0.0, sd.y);  // to the 180th power
    col += u_sun_color * glint * 1.2 * sea_glint_weight;
    return apply_fog(col, wp);
}
#endif
