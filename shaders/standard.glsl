// The standard material: albedo (colour, texture, vertex colour), emission, lighting,
// alpha blend / scissor, triplanar mapping, billboards, fog. Variants come from defines.
#include "prelude.glsl"

uniform vec4 u_albedo;
uniform float u_vertex_color;
uniform float u_roughness;
uniform float u_metallic;
uniform vec3 u_emission;
uniform float u_alpha_scissor;
uniform vec2 u_uv_scale;
uniform vec2 u_uv_offset;
uniform float u_fog_on;
uniform float u_fade;
uniform float u_receive_shadow;
uniform float u_triplanar_sharpness;
uniform sampler2D u_albedo_tex;
uniform sampler2D u_emission_tex;
uniform float u_curve_flat;
uniform float u_curve_k;

#if !defined(DEPTH_ONLY) && !defined(UNSHADED)
#define VERTEX_AMBIENT
#endif
// The fog per vertex: the scenery's triangles are small beside the distances over which the fog
// thickens, and per pixel its exp() and tint cost llvmpipe dearly on every pixel drawn.
#ifndef DEPTH_ONLY
#define VERTEX_FOG
#endif

#ifdef VERTEX
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
#ifdef VERTEX_AMBIENT
out vec3 v_ambient_front;
out vec3 v_ambient_back;  // for faces seen from behind, whose normal flips
#endif
#ifdef VERTEX_FOG
out vec4 v_fog;  // the fog's tint, and the share of the surface's colour kept
#endif
void main() {
    mat4 m = model_matrix();
#ifdef BILLBOARD
    vec3 center = (m * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 right = vec3(u_view[0][0], u_view[1][0], u_view[2][0]);
    vec3 up = vec3(u_view[0][1], u_view[1][1], u_view[2][1]);
    vec3 wp = center + right * (a_position.x * length(m[0].xyz)) +
              up * (a_position.y * length(m[1].xyz));
    v_normal = normalize(u_camera_pos - center);
#else
    vec3 wp = (m * vec4(a_position, 1.0)).xyz;
    v_normal = model_normal(a_normal);
#endif
    float haze = 0.0;
#ifdef CURVED
    wp = bend_world(wp, u_curve_flat, u_curve_k);
    // Far scenery goes into the haze with the sea it stands on.
    haze = horizon_haze(wp, u_curve_flat, u_curve_k);
#endif
#ifdef VERTEX_FOG
    v_fog = u_fog_on > 0.5 ? fog_haze_at(wp, haze) : vec4(0.0, 0.0, 0.0, 1.0);
#endif
    v_world = wp;
    v_uv = a_uv;
    // Linearised per vertex: three pow() per pixel cost llvmpipe dearly.
    vec4 vc = a_color * instance_color();
    v_color = vec4(srgb_to_linear(vc.rgb), vc.a);
#ifdef VERTEX_AMBIENT
    hemisphere_ambient_faces(v_normal, v_ambient_front, v_ambient_back);
#endif
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
#ifdef VERTEX_AMBIENT
in vec3 v_ambient_front;
in vec3 v_ambient_back;
#endif
#ifdef VERTEX_FOG
in vec4 v_fog;
#endif
out vec4 frag_color;

vec4 sample_albedo(vec2 uv, vec3 n) {
#ifdef TRIPLANAR
    vec3 w = pow(abs(n), vec3(u_triplanar_sharpness));
    w /= max(w.x + w.y + w.z, 1e-4);
    vec3 p = v_world * vec3(u_uv_scale.x, 1.0, u_uv_scale.y);
    return srgb_texture(u_albedo_tex, p.zy) * w.x + srgb_texture(u_albedo_tex, p.xz) * w.y +
           srgb_texture(u_albedo_tex, p.xy) * w.z;
#else
    return srgb_texture(u_albedo_tex, uv);
#endif
}

void main() {
    vec2 uv = v_uv * u_uv_scale + u_uv_offset;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = u_albedo * mix(vec4(1.0), v_color, u_vertex_color);
#ifdef ALBEDO_TEX
    base *= sample_albedo(uv, n);
#endif
#ifdef ALPHA_SCISSOR
    if (base.a < u_alpha_scissor) discard;
#endif
#ifdef DEPTH_ONLY
    frag_color = vec4(1.0);
#else
#ifdef UNSHADED
    vec3 col = base.rgb;
#else
    vec3 col = light_surface_ambient(base.rgb, v_world, n, u_roughness, u_metallic,
                                     u_receive_shadow,
                                     gl_FrontFacing ? v_ambient_front : v_ambient_back);
#endif
    vec3 em = u_emission;
#ifdef EMISSION_TEX
    em *= srgb_texture(u_emission_tex, uv).rgb;
#endif
    col += em;
    col = mix(v_fog.rgb, col, v_fog.a);
    frag_color = output_color(vec4(col, base.a * u_fade));
#endif
}
#endif
