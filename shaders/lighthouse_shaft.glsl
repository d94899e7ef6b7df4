// A lighthouse beam's scattering inside its box: the box runs from the beam's origin along
// local -z; the view ray gathers light from a cone that widens away from the lamp, bright in
// its core and soft at its rim, its light thinning as it spreads, out to beam_length metres
// (where land stops it) and as strong as visibility. Drawn additively from the box's back
// faces so the camera may stand inside.
#include "prelude.glsl"

uniform float beam_length;
uniform float visibility;
uniform vec3 beam_color;
uniform float cone_tan;
uniform float bend_fade;  // 1 in the curved world, 0 over a flat sea
uniform float u_curve_k;
uniform float u_curve_flat;

// The box is drawn flat while the sea under it bends away: the beam fades where the sea has
// fallen further below it than below its lamp, so it never hangs over the rim on its own.
const float LIFT_FADE_FROM = 2.0;
const float LIFT_FADE_TO = 10.0;

#ifdef VERTEX
out vec3 v_local;
flat out vec3 v_eye;
flat out mat4 v_model;
flat out float v_lamp_drop;
void main() {
    mat4 m = model_matrix();
    v_local = a_position;
    v_eye = (inverse(m) * vec4(u_camera_pos, 1.0)).xyz;
    v_model = m;
    v_lamp_drop = curve_drop(m[3].xyz, WORLD_CURVE_FLAT_RADIUS, WORLD_CURVE_STRENGTH);
    vec3 wp = (m * vec4(a_position, 1.0)).xyz;
    if (u_curve_k > 0.0) wp.y += curve_drop(wp, u_curve_flat, u_curve_k);
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_local;
flat in vec3 v_eye;
flat in mat4 v_model;
flat in float v_lamp_drop;
out vec4 frag_color;

// 1 where the sea under a point of the beam (in world space) lies as far below it as under
// the lamp, falling to 0 as the bend takes the sea away beneath it.
float on_the_bend(vec3 wp) {
    float lift = v_lamp_drop - curve_drop(wp, WORLD_CURVE_FLAT_RADIUS, WORLD_CURVE_STRENGTH);
    return 1.0 - smoothstep(LIFT_FADE_FROM, LIFT_FADE_TO, lift) * bend_fade;
}

const float SHARPNESS = 4.5;  // of the Gaussian across the beam, at the cone's radius
const float CORE = 2.5;       // metres: the lamp's light spreads from this width on

float cone_at(float along) { return 0.35 + max(along, 0.0) * cone_tan; }

// Light per metre of air along the beam, before the Gaussian across it: the lamp's light
// spread over the cone's cross-section, cut where land stops the beam.
float strength(float along) {
    if (along < 0.0 || along > beam_length) return 0.0;
    float c = CORE / cone_at(along);
    // The light thins out over the beam's far part instead of ending in a flat disc; where
    // land stops the beam the land itself hides what lies beyond.
    float end = 1.0 - smoothstep(0.3 * beam_length, beam_length, along);
    float lamp = smoothstep(0.0, 2.5, along);
    return min(c * c, 6.0) * end * end * lamp * exp(-along * 0.004);
}

float density(vec3 p, vec3 wp) {
    float c = cone_at(-p.z);
    float r = length(p.xy) / c;
    // Never reaches the box's sides, so they never show as edges.
    float inside = 1.0 - smoothstep(26.0, 33.0, max(abs(p.x), abs(p.y)));
    return exp(-r * r * SHARPNESS) * strength(-p.z) * inside * on_the_bend(wp);
}

void main() {
    vec3 ray = v_local - v_eye;
    float far_t = length(ray);
    vec3 d = ray / max(far_t, 1e-4);
    // Entry into the box [-34, 34]² × [-220, 0] (the camera may be inside: t starts at 0).
    vec3 lo = vec3(-34.0, -34.0, -220.0), hi = vec3(34.0, 34.0, 0.0);
    vec3 safe = mix(d, sign(d + 1e-6) * 1e-5, vec3(lessThan(abs(d), vec3(1e-5))));
    vec3 inv = 1.0 / safe;
    vec3 t0 = (lo - v_eye) * inv, t1 = (hi - v_eye) * inv;
    float near_t = max(max(max(min(t0.x, t1.x), min(t0.y, t1.y)), min(t0.z, t1.z)), 0.0);
    float span = max(far_t - near_t, 0.0);
    // The same ray in the world: from the eye along the box's axes (the box is not scaled).
    vec3 dw = mat3(v_model) * d;

    // Across the beam: the ray's closest pass by the axis, with the Gaussian integrated in
    // closed form there; smooth at any distance, with no steps to band.
    float dd = dot(d.xy, d.xy);
    float tc = dd > 1e-6 ? clamp(-dot(v_eye.xy, d.xy) / dd, near_t, far_t) : near_t;
    vec3 pc = v_eye + d * tc;
    float c = cone_at(-pc.z);
    float width = min(sqrt(3.14159265 / max(SHARPNESS * dd / (c * c), 1e-6)), span);
    float across = exp(-dot(pc.xy, pc.xy) / (c * c) * SHARPNESS) * strength(-pc.z) * width *
                   on_the_bend(u_camera_pos + dw * tc);

    // Down the beam the closest pass says little: march it instead.
    const int STEPS = 16;
    float dt = span / float(STEPS);
    float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    float along_sum = 0.0;
    for (int i = 0; i < STEPS; ++i) {
        float t = near_t + (float(i) + jitter) * dt;
        along_sum += density(v_eye + d * t, u_camera_pos + dw * t) * dt;
    }
    float sum = mix(along_sum, across, smoothstep(0.01, 0.08, dd));

    // Light scattered toward the lamp's side reads brighter: a view into the beam glows.
    float toward_lamp = max(d.z, 0.0);
    float phase = 0.75 + 1.25 * toward_lamp * toward_lamp * toward_lamp * toward_lamp;
    // Saturates, so a view straight down the beam glows without washing the sky out.
    vec3 col = srgb_to_linear(beam_color) * (1.0 - exp(-sum * visibility * 28.0 * phase)) * 0.8;
    frag_color = output_color(vec4(col, 1.0));
}
#endif
