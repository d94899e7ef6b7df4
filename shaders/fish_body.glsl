// The fish shaders' shared body: the animator's travelling bend, the world's curve and the
// varyings; each shader adds its own surface and its fragment main (which cuts at the water).
#include "prelude.glsl"

uniform mat4 mesh_to_fish;
uniform mat4 fish_to_mesh;
uniform float nose_x;
uniform float body_length;
uniform float motion_time;
uniform float strength;
uniform float curve_k;  // 0: flat (the fishing view, the showcase); the world's strength at sea
uniform bool clip_water;
uniform float water_height;

#ifdef VERTEX
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_fish;

// The travelling bend in the fish frame: a point `a` of the body behind the nose moves along
// z by sin(19 t - 5.5 a) a² strength length, exactly as the mouth marker sways.
vec3 fish_bend(vec3 p, inout vec3 n) {
    vec3 f = (mesh_to_fish * vec4(p, 1.0)).xyz;
    vec3 fn = mat3(mesh_to_fish) * n;
    float len = max(body_length, 0.1);
    float raw = (nose_x - f.x) / len;
    float a = clamp(raw, 0.0, 1.0);
    float ph = 19.0 * motion_time - 5.5 * a;
    float s = sin(ph);
    f.z += s * a * a * strength * len;
    // Slope of the bend along x, for the normal (none outside the body span).
    float slope = (raw > 0.0 && raw < 1.0) ? -(2.0 * a * s - 5.5 * a * a * cos(ph)) * strength : 0.0;
    fn = vec3(fn.x - slope * fn.z, fn.y, fn.z);
    n = mat3(fish_to_mesh) * fn;
    v_fish = f;
    return (fish_to_mesh * vec4(f, 1.0)).xyz;
}

void main() {
    vec3 n = a_normal;
    vec3 p = fish_bend(a_position, n);
    vec4 wp = model_matrix() * vec4(p, 1.0);
    wp.xyz = bend_world(wp.xyz, WORLD_CURVE_FLAT_RADIUS, curve_k);
    v_world = wp.xyz;
    v_normal = model_normal(n);
    v_color = a_color;
    gl_Position = u_view_proj * wp;
}
#endif

#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_fish;
out vec4 frag_color;
#endif
