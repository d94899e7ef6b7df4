// Shared by every world shader: transforms, the sun and its shadow, local lights, ambient,
// fog and the curved-world bend helper. Stages are selected by VERTEX / FRAGMENT.
//
// A world shader is one file holding both stages (the renderer adds "#version 330 core" and
// defines VERTEX or FRAGMENT, plus INSTANCED for MultiMesh and particle draws):
//
//   #include "prelude.glsl"
//   uniform vec4 u_tint;                       // a ShaderMaterial param
//   #ifdef VERTEX
//   out vec3 v_world; out vec3 v_normal;
//   void main() {
//       vec4 wp = model_matrix() * vec4(a_position, 1.0);
//       v_world = wp.xyz; v_normal = model_normal(a_normal);
//       gl_Position = u_view_proj * wp;
//   }
//   #endif
//   #ifdef FRAGMENT
//   in vec3 v_world; in vec3 v_normal; out vec4 frag_color;
//   void main() {
//       vec3 c = light_surface(srgb_to_linear(u_tint.rgb), v_world, normalize(v_normal),
//                              0.8, 0.0, 1.0);
//       frag_color = output_color(vec4(apply_fog(c, v_world), u_tint.a));
//   }
//   #endif
//
// Output goes through output_color: linear HDR for the post pass, or, when the frame has no
// post pass (DISPLAY_OUT), the tone-mapped picture itself. A shader material's textures
// are bound to units 8..15 in name order (at most eight); units 0..7 belong to the renderer.
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform mat4 u_view_proj;
uniform vec3 u_camera_pos;
uniform float u_time;

// Project-wide globals (set at run time, same values in every program) and the bend.
#include "world_bend.glsl"

uniform vec3 u_sun_dir;    // direction the sunlight travels
uniform vec3 u_sun_color;  // colour * energy; black when there is no sun
uniform int u_shadow_splits;  // 0 = no shadow
uniform mat4 u_shadow_matrix0;
uniform mat4 u_shadow_matrix1;
uniform sampler2DShadow u_shadow_map;  // the splits side by side, split 0 on the left
uniform vec3 u_shadow_params;  // split-0 far, max distance, fade start distance
uniform float u_shadow_texel;      // one texel of a split, in its own 0..1 coordinates
uniform vec2 u_shadow_offset;      // normal offset of split 0 and 1 in metres (about a texel)

#define MAX_LIGHTS 16  // eight omni slots, then up to eight spot slots
#ifndef OMNI_LIGHTS
#define OMNI_LIGHTS 0
#endif
#ifndef SPOT_LIGHTS
#define SPOT_LIGHTS 0
#endif
uniform int u_light_count;
uniform vec4 u_light_pos_range[MAX_LIGHTS];  // position, range
uniform vec4 u_light_color[MAX_LIGHTS];      // colour * energy * fade, attenuation exponent
uniform vec4 u_light_spot[MAX_LIGHTS];       // direction, cos(cone) (-2 for omni)
uniform float u_light_spot_att[MAX_LIGHTS];
uniform int u_light_shadow[MAX_LIGHTS];  // spot shadow map slot, -1 none
uniform mat4 u_spot_shadow_matrix0;
uniform mat4 u_spot_shadow_matrix1;
uniform sampler2DShadow u_spot_shadow_map;  // slot 0 and 1 side by side
// Slot 2: the omni shadow, six cube faces side by side (+x, -x, +y, -y, +z, -z).
uniform sampler2DShadow u_omni_shadow_map;
uniform mat4 u_omni_shadow_faces[6];

uniform vec3 u_ambient;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_ground;
uniform float u_sky_ambient;
// The sky's radiance as an ambient cube: the mean of each face of a small cube of the sky
// (+x, -x, +y, -y, +z, -z), read back once per frame.
uniform int u_use_radiance;
uniform vec3 u_ambient_cube[6];
uniform float u_ambient_energy;

uniform float u_fog_density;  // 0 = fog off
uniform vec3 u_fog_color;
uniform vec3 u_fog_sun_color;

// Colours and pictures are authored in sRGB; lighting works in linear space.
#include "tonemap.glsl"
vec4 srgb_texture(sampler2D t, vec2 uv) {
    vec4 c = texture(t, uv);
    return vec4(srgb_to_linear(c.rgb), c.a);
}


#ifdef VERTEX
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 a_color;
#ifdef INSTANCED
in vec4 a_instance_xform0;
in vec4 a_instance_xform1;
in vec4 a_instance_xform2;
in vec4 a_instance_color;
in vec4 a_instance_custom;
mat4 instance_matrix() {
    return transpose(mat4(a_instance_xform0, a_instance_xform1, a_instance_xform2,
                          vec4(0.0, 0.0, 0.0, 1.0)));
}
vec4 instance_color() { return a_instance_color; }
vec4 instance_custom() { return a_instance_custom; }
#else
mat4 instance_matrix() { return mat4(1.0); }
vec4 instance_color() { return vec4(1.0); }
vec4 instance_custom() { return vec4(0.0); }
#endif
mat4 model_matrix() { return u_model * instance_matrix(); }
vec3 model_normal(vec3 n) { return normalize(u_normal_matrix * (mat3(instance_matrix()) * n)); }
#endif

// Ambient light from the sky for a normal, blended from the cube's faces by the squared
// normal; both stages use it, with arithmetic only (a texture fetch per vertex or pixel is
// dear on a software rasteriser).
vec3 sky_radiance(vec3 n) {
    vec3 q = n * n;
    return q.x * (n.x >= 0.0 ? u_ambient_cube[0] : u_ambient_cube[1]) +
           q.y * (n.y >= 0.0 ? u_ambient_cube[2] : u_ambient_cube[3]) +
           q.z * (n.z >= 0.0 ? u_ambient_cube[4] : u_ambient_cube[5]);
}

// The ambient light on both faces of a surface (normal n and its flip) at once: the two
// share every term but the choice of face, and the back is what the front leaves of the
// sum of both (a vertex stage pays for each, for every vertex of the scenery).
void hemisphere_ambient_faces(vec3 n, out vec3 front, out vec3 back) {
    vec3 q = n * n;
    vec3 pick = q.x * (n.x >= 0.0 ? u_ambient_cube[0] : u_ambient_cube[1]) +
                q.y * (n.y >= 0.0 ? u_ambient_cube[2] : u_ambient_cube[3]) +
                q.z * (n.z >= 0.0 ? u_ambient_cube[4] : u_ambient_cube[5]);
    vec3 both = q.x * (u_ambient_cube[0] + u_ambient_cube[1]) +
                q.y * (u_ambient_cube[2] + u_ambient_cube[3]) +
                q.z * (u_ambient_cube[4] + u_ambient_cube[5]);
    vec3 hemi_front, hemi_back;
    if (u_use_radiance == 1) {
        hemi_front = pick * u_ambient_energy;
        hemi_back = (both - pick) * u_ambient_energy;
    } else {
        float y = clamp(abs(n.y), 0.0, 1.0);
        vec3 up = mix(u_sky_horizon, u_sky_top, y);
        vec3 down = mix(u_sky_horizon, u_ground, y);
        hemi_front = n.y >= 0.0 ? up : down;
        hemi_back = n.y >= 0.0 ? down : up;
    }
    front = mix(u_ambient, hemi_front, u_sky_ambient);
    back = mix(u_ambient, hemi_back, u_sky_ambient);
}

vec3 hemisphere_ambient(vec3 n) {
    vec3 hemi;
    if (u_use_radiance == 1) {
        hemi = sky_radiance(n) * u_ambient_energy;
    } else {
        vec3 sky = mix(u_sky_horizon, u_sky_top, clamp(n.y, 0.0, 1.0));
        hemi = n.y >= 0.0 ? sky : mix(u_sky_horizon, u_ground, clamp(-n.y, 0.0, 1.0));
    }
    return mix(u_ambient, hemi, u_sky_ambient);
}

// The haze the bent world thickens into toward its rim, seen from the camera: 0 near the eye,
// 1 at the rim (its distance worked out from the eye's height over the sea), and only for eyes
// high enough to look down on the bend; a low eye sees islands sink into a clear horizon.
float horizon_haze(vec3 wp, float flat_radius, float k) {
    if (k <= 0.0) return 0.0;
    float h = max(u_camera_pos.y, 1.0);
    float rim = sqrt(flat_radius * flat_radius + h / k) + length(u_camera_pos.xz - curve_origin.xz);
    return smoothstep(8.0, 30.0, h) * smoothstep(0.3 * rim, 0.85 * rim, distance(wp, u_camera_pos));
}

// The fog's colour along a unit view direction: lit up toward the sun.
vec3 fog_tint(vec3 dir) {
    float sun = max(dot(dir, -u_sun_dir), 0.0);
    sun *= sun;  // to the eighth power, without pow()
    sun *= sun;
    sun *= sun;
    return u_fog_color + u_fog_sun_color * sun;
}

// The share of the fog at `dist` metres (exponential-squared).
float fog_amount(float dist) {
    return clamp(1.0 - exp(-(u_fog_density * dist) * (u_fog_density * dist)), 0.0, 1.0);
}

// The fog and the haze toward the bent world's rim at a point as one tint and the share of the
// surface's own colour that shows through them (1: no fog). Changing slowly across a surface,
// it can be worked out per vertex.
vec4 fog_haze_at(vec3 wp, float haze) {
    if (u_fog_density <= 0.0) return vec4(0.0, 0.0, 0.0, 1.0);
    vec3 d = wp - u_camera_pos;
    float dist = length(d);
    return vec4(fog_tint(d / max(dist, 1e-4)), (1.0 - fog_amount(dist)) * (1.0 - haze));
}

#ifdef FRAGMENT
// 1 = lit, 0 = fully in the sun's shadow. The renderer defines SUN_SHADOW only when the frame
// has the maps: llvmpipe runs both sides of a branch, so a test of u_shadow_splits alone would
// still pay for every tap on every pixel. For the same reason the pixel picks its split's
// matrix and reads one square of the shared map, rather than calling a lookup per split.
// Each tap is a 2×2 comparison the sampler filters; four taps half a texel apart make a 3×3
// tent (texels are large on screen: eaves would saw-tooth). Sampled from the point pushed
// along its normal by about a texel of its split, so a surface never shadows itself (acne)
// at any map size.
float sun_shadow(vec3 wp, vec3 n) {
#ifndef SUN_SHADOW
    return 1.0;
#else
    if (u_shadow_splits == 0) return 1.0;
    float d = length(wp - u_camera_pos);
    if (d >= u_shadow_params.y) return 1.0;
    bool far_split = u_shadow_splits > 1 && d > u_shadow_params.x;
    mat4 m = far_split ? u_shadow_matrix1 : u_shadow_matrix0;
    float offset = far_split ? u_shadow_offset.y : u_shadow_offset.x;
    vec4 sp = m * vec4(wp + n * offset, 1.0);
    vec3 p = sp.xyz / sp.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Kept a texel inside its square, so no tap reads the neighbouring split.
    vec2 c = clamp(p.xy, vec2(u_shadow_texel), vec2(1.0 - u_shadow_texel));
    float across = 1.0 / float(u_shadow_splits);
    c.x = (c.x + (far_split ? 1.0 : 0.0)) * across;
    vec2 h = vec2(0.5 * u_shadow_texel * across, 0.5 * u_shadow_texel);
    float s = texture(u_shadow_map, vec3(c - h, p.z));
    s += texture(u_shadow_map, vec3(c + vec2(h.x, -h.y), p.z));
    s += texture(u_shadow_map, vec3(c + vec2(-h.x, h.y), p.z));
    s += texture(u_shadow_map, vec3(c + h, p.z));
    float fade = clamp((d - u_shadow_params.z) / max(u_shadow_params.y - u_shadow_params.z, 0.001),
                       0.0, 1.0);
    return mix(s * 0.25, 1.0, fade);
#endif
}

vec3 light_contribution(vec3 albedo, vec3 n, vec3 v, vec3 l, vec3 radiance, float roughness,
                        float metallic) {
    float ndl = max(dot(n, l), 0.0);
    vec3 diffuse = albedo * (1.0 - metallic);
#ifdef FULLY_ROUGH  // no highlight: the standard material's default
    return diffuse * radiance * ndl;
#else
    vec3 h = normalize(l + v);
    float shin = mix(256.0, 4.0, clamp(roughness, 0.0, 1.0));
    // Schlick's rational stand-in for pow(x, shin): one division instead of an exp and a log.
    float x = max(dot(n, h), 0.0);
    float spec = x / (shin - shin * x + x) * (1.0 - roughness * 0.9) * 0.5;
    if (roughness >= 0.999) spec = 0.0;
    vec3 spec_col = mix(vec3(0.04), albedo, metallic);
    return (diffuse + spec_col * spec) * radiance * ndl;
#endif
}

// x (0..1) to about the power e, through 0 and 1: x / (e - (e - 1) x), one division where
// pow() is an exp and a log per pixel on a software rasteriser.
float falloff(float x, float e) {
    e = max(e, 0.01);
    return x / max(e - (e - 1.0) * x, 1e-4);
}

// One local light at a surface point. `spot` is a constant at each call, so each of the loops
// below carries only its own kind's code: llvmpipe pays for both sides of every branch.
vec3 local_light(int i, bool spot, vec3 albedo, vec3 wp, vec3 n, vec3 v, float roughness,
                 float metallic) {
    vec3 lv = u_light_pos_range[i].xyz - wp;
    float d = length(lv);
    float range = u_light_pos_range[i].w;
    vec3 ld = lv / max(d, 1e-4);
    float att = falloff(max(1.0 - d / range, 0.0), u_light_color[i].w);
    if (spot) {
        float c = dot(-ld, u_light_spot[i].xyz);
        float edge = u_light_spot[i].w;
        float cone = clamp((c - edge) / max(1.0 - edge, 1e-4), 0.0, 1.0);
        att *= falloff(cone, u_light_spot_att[i]);
    }
#ifdef OMNI_SHADOW  // the item's first omni light has the omni map
    if (!spot && i == 0) {
        vec3 o = wp + n * 0.03 - u_light_pos_range[i].xyz;
        vec3 a = abs(o);
        int f = (a.x >= a.y && a.x >= a.z) ? (o.x >= 0.0 ? 0 : 1)
                                           : (a.y >= a.z ? (o.y >= 0.0 ? 2 : 3) : (o.z >= 0.0 ? 4 : 5));
        vec4 sp = u_omni_shadow_faces[f] * vec4(wp + n * 0.03, 1.0);
        vec3 q = sp.xyz / sp.w * 0.5 + 0.5;
        float e = 0.5 / float(textureSize(u_omni_shadow_map, 0).y);
        q.xy = clamp(q.xy, vec2(e), vec2(1.0 - e));
        if (q.z < 1.0) att *= texture(u_omni_shadow_map, vec3((float(f) + q.x) / 6.0, q.y, q.z));
    }
#endif
#ifdef SPOT_SHADOWS  // one of the item's spots has a spot map
    if (spot && u_light_shadow[i] >= 0) {
        vec4 sp = (u_light_shadow[i] == 0 ? u_spot_shadow_matrix0 : u_spot_shadow_matrix1) *
                  vec4(wp + n * 0.02, 1.0);
        vec3 q = sp.xyz / sp.w;
        if (sp.w > 0.0 && q.x > 0.0 && q.x < 1.0 && q.y > 0.0 && q.y < 1.0 && q.z < 1.0) {
            // Half a texel inside its square, so the filter never reads the other slot.
            float e = 0.5 / float(textureSize(u_spot_shadow_map, 0).y);
            q.x = (clamp(q.x, e, 1.0 - e) + float(u_light_shadow[i])) * 0.5;
            att *= texture(u_spot_shadow_map, q);
        }
    }
#endif
    return light_contribution(albedo, n, v, ld, u_light_color[i].rgb * att, roughness, metallic);
}

// Everything that lights a surface point: sun (shadowed), local lights, and the given ambient.
// The renderer builds each item's program for its number of omni lights and of spots
// (OMNI_LIGHTS, SPOT_LIGHTS: 0, 2, 4 or 8, the slots past the item's own lights dark); the
// omni lights come first in the light arrays, the spots after them.
vec3 light_surface_ambient(vec3 albedo, vec3 wp, vec3 n, float roughness, float metallic,
                           float receive_shadow, vec3 ambient) {
    vec3 v = normalize(u_camera_pos - wp);
    vec3 col = albedo * ambient;
    vec3 l = -u_sun_dir;
    float sh = receive_shadow > 0.5 ? sun_shadow(wp, n) : 1.0;
    col += light_contribution(albedo, n, v, l, u_sun_color * sh, roughness, metallic);
    // Written out light by light: a loop over the uniform arrays costs llvmpipe more than its
    // lights do (every pass reads the arrays lane by lane), constant indices cost nothing.
#if OMNI_LIGHTS > 0
    col += local_light(0, false, albedo, wp, n, v, roughness, metallic);
#endif
#if OMNI_LIGHTS > 1
    col += local_light(1, false, albedo, wp, n, v, roughness, metallic);
#endif
#if OMNI_LIGHTS > 2
    col += local_light(2, false, albedo, wp, n, v, roughness, metallic);
    col += local_light(3, false, albedo, wp, n, v, roughness, metallic);
#endif
#if OMNI_LIGHTS > 4
    col += local_light(4, false, albedo, wp, n, v, roughness, metallic);
    col += local_light(5, false, albedo, wp, n, v, roughness, metallic);
    col += local_light(6, false, albedo, wp, n, v, roughness, metallic);
    col += local_light(7, false, albedo, wp, n, v, roughness, metallic);
#endif
#if SPOT_LIGHTS > 0
    col += local_light(OMNI_LIGHTS, true, albedo, wp, n, v, roughness, metallic);
#endif
#if SPOT_LIGHTS > 1
    col += local_light(OMNI_LIGHTS + 1, true, albedo, wp, n, v, roughness, metallic);
#endif
#if SPOT_LIGHTS > 2
    col += local_light(OMNI_LIGHTS + 2, true, albedo, wp, n, v, roughness, metallic);
    col += local_light(OMNI_LIGHTS + 3, true, albedo, wp, n, v, roughness, metallic);
#endif
#if SPOT_LIGHTS > 4
    col += local_light(OMNI_LIGHTS + 4, true, albedo, wp, n, v, roughness, metallic);
    col += local_light(OMNI_LIGHTS + 5, true, albedo, wp, n, v, roughness, metallic);
    col += local_light(OMNI_LIGHTS + 6, true, albedo, wp, n, v, roughness, metallic);
    col += local_light(OMNI_LIGHTS + 7, true, albedo, wp, n, v, roughness, metallic);
#endif
    return col;
}

// Everything that lights a surface point: sun (shadowed), local lights, ambient.
vec3 light_surface(vec3 albedo, vec3 wp, vec3 n, float roughness, float metallic, float receive_shadow) {
    return light_surface_ambient(albedo, wp, n, roughness, metallic, receive_shadow,
                                 hemisphere_ambient(n));
}

vec3 apply_fog(vec3 col, vec3 wp) {
    if (u_fog_density <= 0.0) return col;
    vec3 d = wp - u_camera_pos;
    float dist = length(d);
    return mix(col, fog_tint(d / max(dist, 1e-4)), fog_amount(dist));
}
#endif
