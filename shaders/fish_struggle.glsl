// A fish body that struggles: the travelling sideways bend of the animator, lit with the
// model's own colour, glow and roughness, and cut away below the water when asked.
#include "fish_body.glsl"

uniform vec4 body_color;
uniform vec3 glow_color;
uniform float roughness_value;

#ifdef FRAGMENT
void main() {
    if (clip_water && v_world.y < water_height) discard;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = srgb_to_linear(body_color.rgb);
    vec3 c = light_surface(albedo, v_world, n, roughness_value, 0.0, 1.0);
    c += srgb_to_linear(glow_color);
    frag_color = output_color(vec4(apply_fog(c, v_world), body_color.a));
}
#endif
