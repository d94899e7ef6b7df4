// The standalone fishing range's sea: a flat sheet lit by wave normals built in the fragment
// stage, a fresnel mix of deep water and sky, a sun glint and the scene's fog. The waves run on
// the fishing session's clock (sim_time) so they pause with the fishing.
#include "prelude.glsl"
#include "sea_surface.glsl"

uniform float sim_time;
uniform float wave_scale;

#ifdef VERTEX
out vec3 v_world;
out vec3 v_ambient;
out vec4 v_fog;
// The uniform-only terms of the lit colour, worked out once per vertex instead of per pixel.
flat out vec3 v_body_deep;
flat out vec3 v_body_rise;
flat out vec3 v_sky_base;
flat out vec3 v_sky_rise;
flat out vec3 v_sky_sun;
flat out vec4 v_glint_dir;
flat out vec3 v_glint_color;
void main() {
    SeaLook look = sea_look(1.0);
    v_body_deep = look.body_deep;
    v_body_rise = look.body_rise;
    v_sky_base = look.sky_base;
    v_sky_rise = look.sky_rise;
    v_sky_sun = look.sky_sun;
    v_glint_dir = look.glint_dir;
    v_glint_color = look.glint_color;
    vec3 wp = (model_matrix() * vec4(a_position, 1.0)).xyz;
    v_world = wp;
    v_ambient = hemisphere_ambient(vec3(0.0, 1.0, 0.0));
    // The fog changes slowly across the range: worked out per vertex, as the sailing sea does.
    v_fog = fog_haze_at(wp, 0.0);
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_ambient;
in vec4 v_fog;
flat in vec3 v_body_deep;
flat in vec3 v_body_rise;
flat in vec3 v_sky_base;
flat in vec3 v_sky_rise;
flat in vec3 v_sky_sun;
flat in vec4 v_glint_dir;
flat in vec3 v_glint_color;
out vec4 frag_color;

void main() {
    vec2 p = v_world.xz;  // the range is flat: no curve to undo
    vec3 to_eye = u_camera_pos - v_world;
    float dist = length(to_eye);
    vec3 eye_dir = to_eye / max(dist, 1e-4);
    vec3 w = sea_waves(p, sim_time, dist) * wave_scale;
    SeaLook look = SeaLook(v_body_deep, v_body_rise, v_sky_base, v_sky_rise, v_sky_sun, v_glint_dir,
                           v_glint_color);
    vec3 col = sea_surface_color(w, eye_dir, v_ambient, look);
    col = mix(v_fog.rgb, col, v_fog.w);
    frag_color = output_color(vec4(col, 1.0));
}
#endif
