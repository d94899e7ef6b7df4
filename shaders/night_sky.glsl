// The world's sky through the day: a dome from the horizon colour to the top colour over
// the ground colour, sun and moon discs (the moon lit by its phase), stars that fade in at
// night and turn with the time of day, and a warm sunset glow; clarity dims what shines.
// Drawn like sky.glsl on a fullscreen triangle at the far plane (and into the small radiance
// cube that lights the world's ambient). Colours are sRGB; directions point toward the body.
#include "tonemap.glsl"
uniform mat4 u_inv_view_proj;
uniform vec3 u_fog_color;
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

#ifdef VERTEX
out vec2 v_ndc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_ndc;
out vec4 frag_color;

vec3 lin(vec4 c) { return srgb_to_linear(c.rgb); }

float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

vec3 safe_dir(vec3 d, vec3 fallback) {
    float l = length(d);
    return l > 1e-4 ? d / l : fallback;
}

void main() {
    vec4 a = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float clear = clamp(clear_amount, 0.0, 1.0);
    float night = clamp(night_amount, 0.0, 1.0);
    float lens = clamp(sun_lens_scale, 1.0, 1.8);
    vec3 sun = safe_dir(sun_direction, vec3(0.0, 1.0, 0.0));
    vec3 moon = safe_dir(moon_direction, vec3(0.0, -1.0, 0.0));

    vec3 top = lin(sky_top_color), horizon = lin(sky_horizon_color);
    vec3 col = dir.y >= 0.0 ? mix(horizon, top, pow(clamp(dir.y, 0.0, 1.0), 0.55))
                            : mix(horizon, lin(ground_bottom_color), pow(clamp(-dir.y, 0.0, 1.0), 0.4));

    // Sunset glow on the sun's side, hugging the horizon.
    vec2 sh = safe_dir(vec3(sun.x, 0.0, sun.z), vec3(0.0, 0.0, -1.0)).xz;
    vec2 dh = safe_dir(vec3(dir.x, 0.0, dir.z), vec3(0.0, 0.0, -1.0)).xz;
    float side = pow(max(dot(sh, dh), 0.0), 3.0);
    float low = pow(1.0 - clamp(abs(dir.y), 0.0, 1.0), 4.0);
    col += vec3(1.0, 0.42, 0.16) * clamp(sunset_amount, 0.0, 1.0) * side * low * (0.4 + 0.6 * clear);

    if (dir.y > -0.05) {
        // Stars turn with the time of day about a tilted pole.
        float t = celestial_turn * 6.2831853;
        vec3 axis = normalize(vec3(0.0, 0.8, 0.6));
        vec3 sd = dir * cos(t) + cross(axis, dir) * sin(t) + axis * dot(axis, dir) * (1.0 - cos(t));
        vec3 cell = floor(sd * 220.0);
        float h = hash(cell);
        float r = length(fract(sd * 220.0) - 0.5);  // a round point inside its cell
        float star = step(0.993, h) * (0.4 + 0.6 * hash(cell + 7.0)) * (1.0 - smoothstep(0.08, 0.22, r)) * 4.0;
        col += vec3(0.9, 0.95, 1.0) * star * night * clear * smoothstep(-0.05, 0.15, dir.y);

        // Moon: a disc lit on the side its phase says; at phase 0 it stands opposite the sun and
        // is full, at 0.5 it is new.
        float md = acos(clamp(dot(dir, moon), -1.0, 1.0));
        float mr = 0.028 * lens;
        if (md < mr * 1.2) {
            vec3 mx = safe_dir(cross(moon, vec3(0.0, 1.0, 0.0)), vec3(1.0, 0.0, 0.0));
            vec3 my = cross(mx, moon);
            vec2 uv = vec2(dot(dir - moon, mx), dot(dir - moon, my)) / mr;
            float disc = 1.0 - smoothstep(0.92, 1.0, length(uv));
            float age = fract(moon_phase + 0.5);
            float k = cos(age * 6.2831853);
            float edge = k * sqrt(max(1.0 - uv.y * uv.y, 0.0));
            float lit = age < 0.5 ? smoothstep(edge - 0.05, edge + 0.05, uv.x)
                                                : smoothstep(edge - 0.05, edge + 0.05, -uv.x);
            col = mix(col, vec3(0.85, 0.88, 0.92) * (0.08 + 0.9 * lit), disc * (0.3 + 0.7 * clear));
        }
    }

    // Sun disc and halo.
    float sd = acos(clamp(dot(dir, sun), -1.0, 1.0));
    float sr = 0.026 * lens;
    float disc = 1.0 - smoothstep(sr * 0.85, sr, sd);
    col += vec3(1.0, 0.93, 0.78) * (disc * 5.0 + pow(max(dot(dir, sun), 0.0), 48.0) * 0.35) * clear;

    col = mix(col, u_fog_color, u_fog_sky_affect * (1.0 - clamp(abs(dir.y) * 2.0, 0.0, 1.0)));
    frag_color = output_color(vec4(col, 1.0));
}
#endif
