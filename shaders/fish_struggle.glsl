// A fish body that struggles: the travelling sideways bend of the animator, lit with the
// model's own colour, glow and roughness, and cut away below the water when asked.
// With `glass` on it is the shiny form's body: glassy, in the species' own colours with a
// faint play of hues over them and a bright iridescent rim, offset per model by color_phase;
// the vertex colours are the palette when the model carries them, and the fins let the light
// through. A uniform rather than a shader of its own, so a shiny fish links no programs of
// its own in every view it swims in.
#include "fish_body.glsl"

uniform vec4 body_color;
uniform vec3 glow_color;
uniform float roughness_value;
uniform bool glass;
uniform float color_phase;
uniform bool vertex_palette;
uniform bool translucent_fin;

#ifdef FRAGMENT

#include "rainbow.glsl"

vec4 glass_color(vec3 n) {
    vec3 v = normalize(u_camera_pos - v_world);
    float facing = abs(dot(n, v));
    float rim = 1.0 - facing;
    vec3 base = vertex_palette ? v_color.rgb * body_color.rgb : body_color.rgb;
    float h = fract(color_phase + 0.45 * v_fish.x + 0.6 * rim + 0.03 * motion_time);
    vec3 irid = mix(vec3(1.0), rainbow_hue(h), 0.14);
    vec3 albedo = srgb_to_linear(base * irid * 0.92 + 0.05);
    vec3 c = light_surface(albedo, v_world, n, min(roughness_value, 0.25), 0.1, 1.0);
    float fres = rim * rim * rim;
    c += srgb_to_linear(mix(base, rainbow_hue(h + 0.33), 0.6)) * fres * 0.7;
    c += srgb_to_linear(glow_color) * (0.6 + 0.4 * facing);
    float a = translucent_fin ? mix(0.42, 0.9, fres) : body_color.a;
    return vec4(c, a);
}

void main() {
    if (clip_water && v_world.y < water_height) discard;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec4 c;
    if (glass) {
        c = glass_color(n);
    } else {
        vec3 albedo = srgb_to_linear(body_color.rgb);
        c = vec4(light_surface(albedo, v_world, n, roughness_value, 0.0, 1.0) +
                     srgb_to_linear(glow_color),
                 body_color.a);
    }
    frag_color = output_color(vec4(apply_fog(c.rgb, v_world), c.a));
}
#endif
