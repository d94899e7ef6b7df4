// The sea: a flat sheet bent down with the curved world, lit by wave normals built in the
// fragment stage (the mesh is coarse), with a fresnel mix of deep water and sky, a sun glint
// and the scene's fog. The pattern is sampled in "travel" space so a wrap of the world does
// not make the waves jump. The weather roughens it (sea_state: 0.2 a clear day's sea, near 1 a
// squall's), greys it under cloud (sky_clarity) and, with SEA_RAIN, rings it with raindrops.
#include "prelude.glsl"
#include "sea_surface.glsl"

uniform float curve_strength;
uniform float curve_flat_radius;
uniform float wave_scale;
uniform float sea_state;
uniform float sky_clarity;
uniform float rain_amount;
uniform float sea_radius;  // the sheet's own edge (0: no edge to hide)

// How far below the rim, as an angle of view, the sea has thickened into the haze.
const float RIM_HAZE_ANGLE = 0.08;

#ifdef VERTEX
out vec3 v_world;
out vec2 v_wave_at;  // where on the travelling wave pattern
out float v_haze;
out float v_rim;
out vec3 v_ambient;
out vec4 v_fog;
// The sheet's uniform-only terms (see SeaLook), the waves' heights as the weather stands them
// (see sea_wave_amps), and the share of the crests' height against the calm sea's and the foam
// share.
flat out vec3 v_body_deep;
flat out vec3 v_body_rise;
flat out vec3 v_sky_base;
flat out vec3 v_sky_rise;
flat out vec3 v_sky_sun;
flat out vec4 v_glint_dir;
flat out vec3 v_glint_color;
flat out vec4 v_amp_near;
flat out vec2 v_amp_fine;
flat out vec2 v_sea_k;
out vec3 v_near;
flat out vec2 v_haze_k;

// How far below level the eye sees the rim of the bent sea toward the point `wp`, as the sine
// of that angle: the least dip of any point of the bent surface on the way there. Sampled
// along the eye's ground track, then refined round the least; per vertex it is cheap, and
// along the rim it changes only with the bearing.
float rim_dip(vec3 wp, float flat_radius, float k) {
    vec2 from = u_camera_pos.xz - curve_origin.xz;
    vec2 way = wp.xz - u_camera_pos.xz;
    float len = length(way);
    vec2 dir = len > 1e-3 ? way / len : vec2(0.0, -1.0);
    float best = 1e9, best_s = 10.0;
    for (int i = 0; i < 20; ++i) {
        float s = 8.0 * pow(1.3, float(i));  // 8 m out to about 1.1 km
        float e = max(length(from + dir * s) - flat_radius, 0.0);
        float dip = (u_camera_pos.y + k * e * e) / s;
        if (dip < best) { best = dip; best_s = s; }
    }
    for (int i = -3; i <= 3; ++i) {
        float s = best_s * pow(1.3, float(i) / 4.0);
        float e = max(length(from + dir * s) - flat_radius, 0.0);
        best = min(best, (u_camera_pos.y + k * e * e) / s);
    }
    return best / sqrt(1.0 + best * best);
}

void main() {
    v_ambient = hemisphere_ambient(vec3(0.0, 1.0, 0.0));
    SeaLook look = sea_look(clamp(sky_clarity, 0.0, 1.0));
    v_body_deep = look.body_deep;
    v_body_rise = look.body_rise;
    v_sky_base = look.sky_base;
    v_sky_rise = look.sky_rise;
    v_sky_sun = look.sky_sun;
    v_glint_dir = look.glint_dir;
    v_glint_color = look.glint_color;
    // A rougher sea: the long swells stand higher, the short ripples higher still.
    float rough = max(sea_state - 0.2, 0.0);
    rough *= rough;
    vec2 gain = vec2(1.0 + 1.8 * rough, 2.0 * rough);
    sea_wave_amps(gain, wave_scale, v_amp_near, v_amp_fine);
    v_sea_k = vec2(1.0 / max(gain.x * wave_scale, 1e-3), clamp((sea_state - 0.5) * 2.2, 0.0, 1.0));
    vec3 wp = (model_matrix() * vec4(a_position, 1.0)).xyz;
    vec3 bent = bend_world(wp, curve_flat_radius, curve_strength);
    // What fades with the distance alone, smoothly across the sea's cells: the glint with the
    // ripples that break it up (the 3.9 m wave's fade, gone at 140 m), and the longest swells'
    // share in the colour (y) and the normal (z). Seen from afar those swells cross in a
    // regular lattice of dark troughs and bright crests, which a high camera shows as blotches;
    // a high eye (the title, the rest's orbit) sees that lattice everywhere below it, as dark
    // rings round the boat, so there they thin out near the boat as well.
    float eye_dist = distance(bent, u_camera_pos);
    float ripple = 1.0 - min(eye_dist / 140.0, 1.0);
    float far = smoothstep(40.0, 200.0, eye_dist);
    float high = smoothstep(10.0, 40.0, u_camera_pos.y - curve_origin.y);
    v_near = vec3(mix(0.15, 1.0, ripple * ripple * ripple), 1.0 - 0.9 * max(far, high),
                  1.0 - 0.8 * max(far, 0.6 * high));
    // The haze toward the rim changes slowly across the sea, so per vertex; the scenery on
    // the bent sea takes the same.
    v_haze = horizon_haze(bent, curve_flat_radius, curve_strength);
    v_rim = curve_strength > 0.0 ? rim_dip(wp, curve_flat_radius, curve_strength) : 0.0;
    // The distance fog, its tint and the haze over the sheet's own edge change slowly across
    // the sea; only the haze by the angle below the rim is sharp enough to need every pixel.
    // A bent sea hazes by that angle, a flat one (no rim) where the view grazes it.
    bool fog = u_fog_density > 0.0;
    v_haze_k = vec2(curve_strength > 0.0 ? RIM_HAZE_ANGLE : 0.09, fog ? 1.0 : 0.0);
    if (curve_strength > 0.0 && sea_radius > 0.0)
        v_haze = max(v_haze,
                     smoothstep(0.7 * sea_radius, sea_radius, length(wp.xz - curve_origin.xz)));
    v_wave_at = wp.xz + ocean_travel.xz;
    v_world = bent;
    v_fog = fog_haze_at(bent, 0.0);
    gl_Position = u_view_proj * vec4(bent, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
in vec2 v_wave_at;
in float v_haze;
in float v_rim;
in vec3 v_ambient;
in vec4 v_fog;
flat in vec3 v_body_deep;
flat in vec3 v_body_rise;
flat in vec3 v_sky_base;
flat in vec3 v_sky_rise;
flat in vec3 v_sky_sun;
flat in vec4 v_glint_dir;
flat in vec3 v_glint_color;
flat in vec4 v_amp_near;
flat in vec2 v_amp_fine;
flat in vec2 v_sea_k;
in vec3 v_near;
flat in vec2 v_haze_k;
out vec4 frag_color;

#ifdef SEA_RAIN
// Raindrop rings: one drop per cell and cycle at a place and time of its own, its ring
// widening and fading; returns the x/z slope and the ring's strength. Two grids, half a cell
// apart, fill the gaps.
vec3 rain_ring(vec2 q, float t, float amount) {
    vec2 cell = floor(q);
    vec3 h = fract(vec3(cell.xyx) * vec3(0.1031, 0.1030, 0.0973));
    h += dot(h, h.yzx + 33.33);
    h = fract((h.xxy + h.yzz) * h.zyx);
    float age = fract(t * 1.4 + h.z);
    vec2 d = q - cell - (0.25 + 0.5 * h.xy);
    float len = length(d);
    float x = (len - (0.14 + 0.2 * h.y) * age) * 12.0;  // the ring is 1/6 of a cell wide
    float band = max(1.0 - x * x, 0.0);
    float life = (1.0 - age) * step(h.z, amount * 0.75);
    return vec3(d * (-4.0 * x * band * life / max(len, 1e-3)), band * life);
}
#endif

void main() {
    vec2 p = v_wave_at;
    vec3 to_eye = u_camera_pos - v_world;
    float dist = length(to_eye);
    vec3 eye_dir = to_eye / max(dist, 1e-3);
    vec4 waves = sea_waves(p, u_time, dist, v_amp_near, v_amp_fine);
    vec3 w = waves.xyz;
    sea_chop = waves.w;
    sea_crest_share = v_sea_k.x;
    sea_foam = v_sea_k.y;
#ifdef SEA_RAIN
    // Drops on 0.8 m cells, seen out to 40 m; beyond that they are too fine to draw.
    float near = rain_amount * max(1.0 - dist / 40.0, 0.0);
    vec2 q = p * (1.0 / 0.8);
    vec3 rings = rain_ring(q, u_time, rain_amount) +
                 rain_ring(q * 1.37 + vec2(0.5, 0.21), u_time + 0.37, rain_amount);
    w.yz += rings.xy * (0.25 * near);
    sea_spray = rings.z * (0.08 * near);
#endif
    sea_glint_weight = v_near.x;
    w.x *= v_near.y;
    w.yz *= v_near.z;
    SeaLook look = SeaLook(v_body_deep, v_body_rise, v_sky_base, v_sky_rise, v_sky_sun, v_glint_dir,
                           v_glint_color);
    vec3 col = sea_surface_color(w, eye_dir, v_ambient, look);
    // As the bent sea turns away from the eye it thickens into the haze, the colour the sky
    // takes at and below the horizon, and is all haze at its rim: sea and sky meet without a
    // line from any camera. By the angle the view stands below the rim, so the haze covers the
    // same share of the picture from any eye: a band of grazing angles would be a few pixels
    // from a low eye (near the rim the grazing angle grows with the root of that angle). Where
    // the eye rises so high that it sees past the rim to the sheet's own edge, that edge is haze
    // too; seen from above the haze also gathers over the outer two thirds of the way to the rim.
    float haze = 1.0 - smoothstep(0.0, v_haze_k.x, eye_dir.y - v_rim);
    haze = max(haze, v_haze) * v_haze_k.y;
    // The distance fog and the haze mix toward the same tint: one mix of the two.
    float keep = v_fog.w * (1.0 - haze * haze * (3.0 - 2.0 * haze));
    col = mix(v_fog.rgb, col, keep);
    frag_color = output_color(vec4(col, 1.0));
}
#endif
