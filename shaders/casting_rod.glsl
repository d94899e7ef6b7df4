// The blank of an ordinary rod, built straight along +y and bent here exactly as the rig's
// rod_point: a tip bend toward -z growing with t², or, with a curl, a circular arc of that
// total angle; the shaft length scales with the extension. Lit, with a night light.
#include "prelude.glsl"

uniform float bend;
uniform float curl;
uniform float extension;
uniform float shaft_length;
uniform vec3 gear_color;
uniform float gear_metallic;
uniform float gear_roughness;
uniform float night_glow;
uniform float curve_k;  // 0: flat (the fishing view); the world's strength on the open sea

#ifdef VERTEX
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;

vec3 rod_point(float t) {
    float L = shaft_length;
    float e = extension;
    if (abs(curl) < 0.001) return vec3(0.0, 0.24 + L * t * e, -bend * t * t * e);
    float a = curl * t;
    return vec3(0.0, 0.24 + L * sin(a) / curl * e, (-L * (1.0 - cos(a)) / curl - bend * t * t) * e);
}

void main() {
    vec3 p = a_position;
    vec3 n = a_normal;
    if (p.y >= 0.24 && shaft_length > 0.0) {
        float t = (p.y - 0.24) / shaft_length;
        vec3 c = rod_point(t);
        vec3 d = rod_point(min(t + 0.001, 1.0)) - rod_point(max(t - 0.001, 0.0));
        float a = atan(d.z, d.y);
        float s = sin(a), co = cos(a);
        p = c + vec3(p.x, -s * p.z, co * p.z);
        n = vec3(n.x, co * n.y - s * n.z, s * n.y + co * n.z);
    }
    vec4 wp = model_matrix() * vec4(p, 1.0);
    wp.xyz = bend_world(wp.xyz, WORLD_CURVE_FLAT_RADIUS, curve_k);
    v_world = wp.xyz;
    v_normal = model_normal(n);
    v_color = vec4(srgb_to_linear(a_color.rgb), a_color.a);
    gl_Position = u_view_proj * wp;
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
out vec4 frag_color;
void main() {
    // The table's blank colour, with the model's marks (bamboo nodes, ferrules, scale rings)
    // kept as lighter or darker than the blank's own vertex colour around them.
    vec3 gear = srgb_to_linear(gear_color);
    const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);
    float mark = clamp(dot(v_color.rgb, LUMA) / max(dot(gear, LUMA), 0.02), 0.35, 1.5);
    vec3 albedo = gear * mix(vec3(1.0), v_color.rgb / max(max(v_color.r, v_color.g), max(v_color.b, 0.05)), 0.15) * mark;
    vec3 c = light_surface(albedo, v_world, normalize(v_normal), gear_roughness, gear_metallic, 1.0);
    c += albedo * night_glow * 1.6;
    frag_color = output_color(vec4(apply_fog(c, v_world), 1.0));
}
#endif
