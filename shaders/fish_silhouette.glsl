// The glow's mask: the fish as one flat opaque fill, bent and cut exactly like the visible
// body so the halo hugs its outline.
#include "fish_body.glsl"

#ifdef FRAGMENT
void main() {
    if (clip_water && v_world.y < water_height) discard;
    frag_color = output_color(vec4(1.0));
}
#endif
