// The standalone fishing range's sea: a flat sheet lit by wave normals built in the fragment
// stage, a fresnel mix of deep water and sky, a sun glint and the scene's fog. The waves run on
// the fishing session's clock (sim_time) so they pause with the fishing.
#include "prelude.glsl"
#include "sea_surface.glsl"

uniform float sim_time;
uniform float wave_scale;

#ifdef VERTEX
out vec3 v_world;
out vec3 v_flat;
void main() {
    vec3 wp = (model_matrix() * vec4(a_position, 1.0)).xyz;
    v_flat = wp;
    v_world = wp;
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_flat;
out vec4 frag_color;

// Sum of a few travelling waves: returns height and its x/z slope. Each wave fades out with
// distance before it would alias into stripes.
vec3 waves(vec2 p, float t, float dist) {
    const vec2 dirs[6] = vec2[6](vec2(0.89, 0.45), vec2(-0.55, 0.83), vec2(0.2, -0.98),
                                 vec2(-0.94, -0.33), vec2(0.61, -0.79), vec2(-0.17, 0.98));
    const float lens[6] = float[6](31.0, 17.0, 9.7, 6.1, 3.9, 2.6);
    const float amps[6] = float[6](0.34, 0.17, 0.09, 0.05, 0.03, 0.018);
    vec3 r = vec3(0.0);
    for (int i = 0; i < 6; ++i) {
        float fade = exp(-dist / (lens[i] * 9.0));
        float k = 6.2831853 / lens[i];
        float w = sqrt(9.8 * k);
        float ph = k * dot(dirs[i], p) - w * t;
        r.x += amps[i] * sin(ph) * fade;
        r.yz += amps[i] * k * cos(ph) * dirs[i] * fade;
    }
    return r;
}

void main() {
    vec2 p = v_flat.xz;
    float dist = length(v_world - u_camera_pos);
    vec3 w = waves(p, sim_time, dist) * wave_scale;
    vec3 col = sea_surface_color(w, v_world);
    frag_color = output_color(vec4(col, 1.0));
}
#endif
