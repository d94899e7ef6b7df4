// The world's sky through the day: a dome from the horizon colour to the top colour over the
// ground colour (under fog, over the haze the fog gives the far sea), sun and moon discs (the
// moon lit by its phase), stars that fade in at night and turn with the time of day, and a
// warm sunset glow; clarity dims what shines.
// Drawn like sky.glsl on a fullscreen triangle at the far plane (and into the small radiance
// cube that lights the world's ambient). Colours are sRGB; directions point toward the body.
// What cannot show at the hour leaves the program (WITHOUT_STARS, WITHOUT_MOON, WITHOUT_SUN,
// WITHOUT_SUNSET): a software rasteriser pays for every branch on every pixel of the sky.
#include "tonemap.glsl"
uniform mat4 u_inv_view_proj;
uniform vec3 u_fog_color;
uniform vec3 u_fog_sun_color;
uniform vec3 u_sun_dir;  // direction the sunlight travels
uniform float u_fog_sky_affect;

uniform vec4 sky_top_color;
uniform vec4 sky_horizon_color;
uniform vec4 ground_bottom_color;
uniform float celestial_turn;
uniform float night_amount;
uniform vec3 sun_direction;
uniform vec3 moon_direction;
uniform float moon_phase;
uniform float sunset_amount;
uniform float clear_amount;
uniform float sun_lens_scale;

// What does not change across the sky is worked out once per vertex of the triangle and handed
// on flat: a software rasteriser otherwise repeats it for every pixel.
#ifdef VERTEX
vec3 safe_dir(vec3 d, vec3 fallback) {
    float l = length(d);
    return l > 1e-4 ? d / l : fallback;
}

// The view ray before normalising is linear across the screen, so the corners carry it.
out vec3 v_ray;
flat out vec3 v_top, v_horizon, v_ground;
flat out vec3 v_sun, v_moon;
flat out vec2 v_sun_side;
flat out vec4 v_turn;  // cos and sin of the stars' turn, then the stars' and the glow's strength
flat out vec4 v_amounts;  // clarity, mix of the moon, sun and moon radii
flat out vec2 v_reach;    // cosines of the sun's and the moon's disc radii
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 a = u_inv_view_proj * vec4(p, -1.0, 1.0);
    vec4 b = u_inv_view_proj * vec4(p, 1.0, 1.0);
    v_ray = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);

    float clear = clamp(clear_amount, 0.0, 1.0);
    float night = clamp(night_amount, 0.0, 1.0);
    float lens = clamp(sun_lens_scale, 1.0, 1.8);
    v_top = srgb_to_linear(sky_top_color.rgb);
    v_horizon = srgb_to_linear(sky_horizon_color.rgb);
    v_ground = srgb_to_linear(ground_bottom_color.rgb);
    v_sun = safe_dir(sun_direction, vec3(0.0, 1.0, 0.0));
    v_moon = safe_dir(moon_direction, vec3(0.0, -1.0, 0.0));
    v_sun_side = safe_dir(vec3(v_sun.x, 0.0, v_sun.z), vec3(0.0, 0.0, -1.0)).xz;
    float t = celestial_turn * 6.2831853;
    v_turn = vec4(cos(t), sin(t), night * clear,
                  clamp(sunset_amount, 0.0, 1.0) * (0.4 + 0.6 * clear));
    v_amounts = vec4(clear, 0.3 + 0.7 * clear, 0.026 * lens, 0.028 * lens);
    v_reach = vec2(cos(v_amounts.z), cos(v_amounts.w * 1.2));
}
#endif

#ifdef FRAGMENT
in vec3 v_ray;
flat in vec3 v_top, v_horizon, v_ground;
flat in vec3 v_sun, v_moon;
flat in vec2 v_sun_side;
flat in vec4 v_turn;
flat in vec4 v_amounts;
flat in vec2 v_reach;
out vec4 frag_color;

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec3 dir = normalize(v_ray);
    float clear = v_amounts.x;
    vec3 sun = v_sun, moon = v_moon;

    // Under fog the sky below the horizon is the haze the bent sea thickens into, lit the same
    // way toward the sun, so a high camera sees sea, haze and sky meet without a band.
    float sun8 = max(dot(dir, -u_sun_dir), 0.0);
    sun8 *= sun8;
    sun8 *= sun8;
    sun8 *= sun8;
    vec3 haze = u_fog_color + u_fog_sun_color * sun8;
    bool hazy = u_fog_sky_affect > 0.0;
    // One pow() for the gradient above and below the horizon: every pixel runs both sides.
    float rise = pow(clamp(abs(dir.y), 0.0, 1.0), dir.y < 0.0 ? 0.4 : 0.55);
    if (dir.y < 0.0) {
        vec3 below = hazy ? haze : mix(v_horizon, v_ground, rise);
        frag_color = output_color(vec4(below, 1.0));
        return;
    }
    vec3 col = mix(v_horizon, v_top, rise);
    vec3 shine = vec3(0.0);  // the sunset glow and the sun, which shine through the haze

#ifndef WITHOUT_SUNSET
    // Sunset glow on the sun's side, hugging the horizon.
    if (v_turn.w > 0.0) {
        float dl = length(dir.xz);
        vec2 dh = dl > 1e-4 ? dir.xz / dl : vec2(0.0, -1.0);
        float side = max(dot(v_sun_side, dh), 0.0);
        float low = 1.0 - clamp(abs(dir.y), 0.0, 1.0);
        low *= low;
        shine += vec3(1.0, 0.42, 0.16) * v_turn.w * (side * side * side) * (low * low);
    }
#endif

    {
#ifndef WITHOUT_STARS
        // Stars turn with the time of day about a tilted pole; none where the night is not dark
        // or the sky not clear.
        if (v_turn.z > 0.0) {
            const vec3 axis = vec3(0.0, 0.8, 0.6);
            float c = v_turn.x, s = v_turn.y;
            vec3 sd = dir * c + cross(axis, dir) * s + axis * dot(axis, dir) * (1.0 - c);
            vec3 cell = floor(sd * 220.0);
            float h = hash(cell);
            if (h >= 0.993) {
                float r = length(fract(sd * 220.0) - 0.5);  // a round point inside its cell
                float star = (0.4 + 0.6 * hash(cell + 7.0)) * (1.0 - smoothstep(0.08, 0.22, r)) * 4.0;
                col += vec3(0.9, 0.95, 1.0) * star * v_turn.z * smoothstep(-0.05, 0.15, dir.y);
            }
        }
#endif

#ifndef WITHOUT_MOON
        // Moon: a disc lit on the side its phase says; at phase 0 it stands opposite the sun and
        // is full, at 0.5 it is new.
        float mr = v_amounts.w;
        if (dot(dir, moon) > v_reach.y) {
            vec3 cm = cross(moon, vec3(0.0, 1.0, 0.0));
            float cl = length(cm);
            vec3 mx = cl > 1e-4 ? cm / cl : vec3(1.0, 0.0, 0.0);
            vec3 my = cross(mx, moon);
            vec2 uv = vec2(dot(dir - moon, mx), dot(dir - moon, my)) / mr;
            float disc = 1.0 - smoothstep(0.92, 1.0, length(uv));
            float age = fract(moon_phase + 0.5);
            float k = cos(age * 6.2831853);
            float edge = k * sqrt(max(1.0 - uv.y * uv.y, 0.0));
            float lit = age < 0.5 ? smoothstep(edge - 0.05, edge + 0.05, uv.x)
                                                : smoothstep(edge - 0.05, edge + 0.05, -uv.x);
            col = mix(col, vec3(0.85, 0.88, 0.92) * (0.08 + 0.9 * lit), disc * v_amounts.y);
        }
#endif
    }

#ifndef WITHOUT_SUN
    // Sun disc and halo. The disc's angle is the chord's length, 2 sin(a / 2): within a few
    // hundredths of a radian it is the angle itself, and acos() is dear per pixel.
    float cs = clamp(dot(dir, sun), -1.0, 1.0);
    float sr = v_amounts.z;
    float disc = 0.0;
    if (cs > v_reach.x) disc = 1.0 - smoothstep(sr * 0.85, sr, sqrt(2.0 - 2.0 * cs));
    float halo = max(cs, 0.0);
    float h16 = halo * halo;  // to the 48th power
    h16 *= h16;
    h16 *= h16;
    h16 *= h16;
    shine += vec3(1.0, 0.93, 0.78) * (disc * 5.0 + h16 * h16 * h16 * 0.35) * clear;
#endif

    // The sky's own fog veil, and over the low sky the haze itself, thinning upward so the sky
    // comes out of the haze gradually; the sun and its glow keep most of their light in it.
    float veil = u_fog_sky_affect * (1.0 - clamp(dir.y * 2.0, 0.0, 1.0));
    col = mix(col + shine, haze, veil);
    if (hazy) {
        float low = 1.0 - smoothstep(0.0, 0.24, dir.y);
        col = mix(col, haze + shine * (1.0 - veil) * 0.6 * smoothstep(0.0, 0.03, dir.y), low);
    }
    frag_color = output_color(vec4(col, 1.0));
}
#endif
