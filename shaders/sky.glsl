// Procedural sky drawn behind everything: gradient, sun disc, optional fog over the sky.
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
void main() {
    vec4 a = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 col;
    if (dir.y >= 0.0) {
        col = mix(u_sky_horizon, u_sky_top, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    } else {
        col = mix(u_ground_horizon, u_ground_bottom, pow(clamp(-dir.y, 0.0, 1.0), 0.4));
    }
    float sd = acos(clamp(dot(dir, -u_sun_dir), -1.0, 1.0));
    col += u_sun_disc_color * (1.0 - smoothstep(u_sun_disc_size * 0.8, u_sun_disc_size, sd)) * 4.0;
    col += u_sun_disc_color * pow(max(dot(dir, -u_sun_dir), 0.0), 32.0) * 0.3;
    float md = acos(clamp(dot(dir, u_moon_dir), -1.0, 1.0));
    col += vec3(0.8, 0.85, 0.9) * (1.0 - smoothstep(0.015, 0.02, md)) * 0.8;
    col = mix(col, u_fog_color, u_fog_sky_affect * (1.0 - clamp(abs(dir.y) * 2.0, 0.0, 1.0)));
    frag_color = vec4(col, 1.0);
}
#endif
