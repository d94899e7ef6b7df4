// A lighthouse beam's scattering inside its box: the box runs from the beam's origin along
// local -z; the view ray is marched through it and gathers light from a cone that narrows
// toward the lamp, out to beam_length metres (where land stops it) and as strong as
// visibility. Drawn additively from the box's back faces so the camera may stand inside.
#include "prelude.glsl"

uniform float beam_length;
uniform float visibility;
uniform vec3 beam_color;
uniform float cone_tan;
uniform float u_curve_k;
uniform float u_curve_flat;

#ifdef VERTEX
out vec3 v_local;
flat out vec3 v_eye;
void main() {
    mat4 m = model_matrix();
    v_local = a_position;
    v_eye = (inverse(m) * vec4(u_camera_pos, 1.0)).xyz;
    vec3 wp = (m * vec4(a_position, 1.0)).xyz;
    if (u_curve_k > 0.0) wp.y += curve_drop(wp, u_curve_flat, u_curve_k);
    gl_Position = u_view_proj * vec4(wp, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 v_local;
flat in vec3 v_eye;
out vec4 frag_color;

float density(vec3 p) {
    float along = -p.z;
    if (along < 0.0 || along > beam_length) return 0.0;
    float cone = 0.35 + along * cone_tan;
    float r = length(p.xy) / cone;
    float core = exp(-r * r * 2.2);
    float end = smoothstep(beam_length, beam_length - 3.0, along);
    return core * end / (1.0 + along * 0.015);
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
    const int STEPS = 14;
    float dt = span / float(STEPS);
    float sum = 0.0;
    // A per-pixel offset of the samples turns the steps' banding into fine grain.
    float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    for (int i = 0; i < STEPS; ++i) {
        vec3 p = v_eye + d * (near_t + (float(i) + jitter) * dt);
        sum += density(p) * dt;
    }
    // Saturates, so a view straight down the beam glows without washing the sky out.
    vec3 c = srgb_to_linear(beam_color) * (1.0 - exp(-sum * visibility * 0.5)) * 0.7;
    frag_color = output_color(vec4(c, 1.0));
}
#endif
