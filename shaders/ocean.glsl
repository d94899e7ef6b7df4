// The sea: a flat sheet bent down with the curved world, lit by wave normals built in the
// fragment stage (the mesh is coarse), with a fresnel mix of deep water and sky, a sun glint
// and the scene's fog. The pattern is sampled in "travel" space so a wrap of the world does
// not make the waves jump.
#include "prelude.glsl"
#include "sea_surface.glsl"

uniform float curve_strength;
uniform float curve_flat_radius;
uniform float wave_scale;

#ifdef VERTEX
out vec3 v_world;
out vec3 v_flat;
void main() {
    vec3 wp = (model_matrix() * vec4(a_position, 1.0)).xyz;
    v_flat = wp;
    wp = bend_world(wp, curve_flat_radius, curve_strength);
    v_world = wp;
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_flat;
out vec4 frag_color;

void main() {
    vec2 p = v_flat.xz + ocean_travel.xz;
    float dist = length(v_world - u_camera_pos);
    vec3 w = sea_waves(p, u_time, dist) * wave_scale;
    // The 3.9 m wave's fade (gone at 140 m): the glint fades with the ripples that break it up.
    float ripple = 1.0 - min(dist / 140.0, 1.0);
    sea_glint_weight = mix(0.15, 1.0, ripple * ripple * ripple);
    vec3 col = sea_surface_color(w, v_world);
    // Where the bent sheet turns away from the eye it melts into the fog, the colour the sky
    // takes at and below the horizon, so sea and sky meet without a line.
    if (u_fog_density > 0.0) {
        vec2 off = v_flat.xz - curve_origin.xz;
        float d = length(off);
        float e = max(d - curve_flat_radius, 0.0);
        vec2 slope = 2.0 * curve_strength * e * off / max(d, 1e-3);
        vec3 ng = normalize(vec3(slope.x, 1.0, slope.y));
        float graze = dot(ng, normalize(u_camera_pos - v_world));
        col = mix(col, u_fog_color, 1.0 - smoothstep(0.0, 0.09, graze));
    }
    frag_color = output_color(vec4(col, 1.0));
}
#endif
