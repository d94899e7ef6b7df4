// Procedural sky drawn behind everything: gradient, sun disc, optional fog over the sky.
#include "tonemap.glsl"
uniform mat4 u_inv_view_proj;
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

#ifdef VERTEX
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

#ifdef FRAGMENT
in vec3 v_ray;
out vec4 frag_color;
void main() {
    vec3 dir = normalize(v_ray);
    vec3 col;
    if (dir.y >= 0.0) {
        col = mix(u_sky_horizon, u_sky_top, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    } else {
        col = mix(u_ground_horizon, u_ground_bottom, pow(clamp(-dir.y, 0.0, 1.0), 0.4));
    }
    // The discs' angles only where a disc can be: acos() is dear per pixel.
    float cs = clamp(dot(dir, -u_sun_dir), -1.0, 1.0);
    if (cs > cos(u_sun_disc_size)) {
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
    if (cm > 0.9998) {  // cos(0.02)
        float md = acos(cm);
        col += vec3(0.8, 0.85, 0.9) * (1.0 - smoothstep(0.015, 0.02, md)) * 0.8;
    }
    col = mix(col, u_fog_color, u_fog_sky_affect * (1.0 - clamp(abs(dir.y) * 2.0, 0.0, 1.0)));
    frag_color = output_color(vec4(col, 1.0));
}
#endif
