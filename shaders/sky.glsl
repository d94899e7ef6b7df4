// Procedural sky drawn behind everything: gradient, sun disc, optional fog over the sky.
// Three ways to draw it. DOME: a coarse grid flat on the screen whose vertices carry the
// colour (a software rasteriser then pays little more per sky pixel than for a flat fill);
// DISCS: small quads round the sun and the moon, shaded per pixel, drawn over the grid;
// neither: one fullscreen triangle shaded per pixel (the small radiance cube).
#include "tonemap.glsl"
uniform mat4 u_inv_view_proj;
uniform mat4 u_view_proj;  // DISCS: the camera's rotation and projection
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_ground_bottom;
uniform vec3 u_ground_horizon;
uniform vec3 u_sun_dir;
uniform vec3 u_moon_dir;
uniform vec3 u_sun_disc_color;
uniform float u_sun_disc_size;
uniform vec3 u_fog_color;
uniform float u_fog_sky_affect;

const float MOON_SIZE = 0.02;

// The sky's linear colour toward the unit direction `dir`, with the sun and moon discs or
// without them (the grid: the disc quads cover them).
vec3 sky_color(vec3 dir, bool discs) {
    vec3 col;
    if (dir.y >= 0.0) {
        col = mix(u_sky_horizon, u_sky_top, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    } else {
        col = mix(u_ground_horizon, u_ground_bottom, pow(clamp(-dir.y, 0.0, 1.0), 0.4));
    }
    float cs = clamp(dot(dir, -u_sun_dir), -1.0, 1.0);
    // The discs' angles only where a disc can be: acos() is dear per pixel.
    if (discs && cs > cos(u_sun_disc_size)) {
        float sd = acos(cs);
        col += u_sun_disc_color * (1.0 - smoothstep(u_sun_disc_size * 0.8, u_sun_disc_size, sd)) *
               4.0;
    }
    float halo = max(cs, 0.0);
    halo *= halo;  // to the 32nd power
    halo *= halo;
    halo *= halo;
    halo *= halo;
    halo *= halo;
    col += u_sun_disc_color * halo * 0.3;
    float cm = clamp(dot(dir, u_moon_dir), -1.0, 1.0);
    if (discs && cm > cos(MOON_SIZE)) {
        float md = acos(cm);
        col += vec3(0.8, 0.85, 0.9) * (1.0 - smoothstep(MOON_SIZE * 0.75, MOON_SIZE, md)) * 0.8;
    }
    return mix(col, u_fog_color, u_fog_sky_affect * (1.0 - clamp(abs(dir.y) * 2.0, 0.0, 1.0)));
}

#ifdef VERTEX
#if defined(DOME)
// x, y in NDC; z -1 or +1 on the horizon's ground or sky row, which share their places.
layout(location = 0) in vec3 a_position;
noperspective out vec3 v_color;
void main() {
    vec4 a = u_inv_view_proj * vec4(a_position.xy, -1.0, 1.0);
    vec4 b = u_inv_view_proj * vec4(a_position.xy, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    if (a_position.z > 0.5) dir.y = max(dir.y, 0.0);
    if (a_position.z < -0.5) dir.y = min(dir.y, -1e-9);
    vec3 col = sky_color(dir, false);
#ifdef DISPLAY_OUT
    // Tone-mapped here; the fragment adds only the dither. encode_display's dither at pixel
    // (0, 0) is -0.5/255, so the fragment's +n/255 makes the same (n - 0.5)/255 per pixel.
    col = encode_display(tone_map(col), vec2(0.0));
#endif
    v_color = col;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);  // at the far plane
}
#elif defined(DISCS)
// Vertices 0..5 a quad round the sun, 6..11 one round the moon, a little wider than each.
// The sun's also holds the core of its halo, too sharp for the dome's spacing.
out vec3 v_ray;
void main() {
    bool moon = gl_VertexID >= 6;
    vec3 c = moon ? normalize(u_moon_dir) : -normalize(u_sun_dir);
    float r = tan(min(moon ? MOON_SIZE * 1.1 : max(u_sun_disc_size * 1.1, 0.25), 1.2));
    vec3 t = normalize(abs(c.y) < 0.99 ? cross(c, vec3(0.0, 1.0, 0.0)) : vec3(1.0, 0.0, 0.0));
    vec3 b = cross(c, t);
    int k = gl_VertexID % 6;
    vec2 q = vec2((k == 1 || k == 2 || k == 4) ? 1.0 : -1.0, (k == 2 || k == 4 || k == 5) ? 1.0 : -1.0);
    v_ray = c + (t * q.x + b * q.y) * r;
    gl_Position = (u_view_proj * vec4(v_ray, 1.0)).xyww;
}
#else
// The view ray before normalising is linear across the screen, so the corners carry it.
out vec3 v_ray;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 a = u_inv_view_proj * vec4(p, -1.0, 1.0);
    vec4 b = u_inv_view_proj * vec4(p, 1.0, 1.0);
    v_ray = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
#endif
#endif

#ifdef FRAGMENT
out vec4 frag_color;
#ifdef DOME
noperspective in vec3 v_color;
void main() {
#ifdef DISPLAY_OUT
    vec3 c = v_color;
    if (u_deband > 0.5)
        c += fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) / 255.0;
    frag_color = vec4(c, 1.0);
#else
    frag_color = vec4(v_color, 1.0);
#endif
}
#else
in vec3 v_ray;
void main() {
    frag_color = output_color(vec4(sky_color(normalize(v_ray), true), 1.0));
}
#endif
#endif
