// The curved world's bend, shared by every world shader: a vertex at horizontal distance d
// from curve_origin drops by (d - flat_radius)^2 * k below level, nothing inside the radius.
// The world's constants are 60 m and 0.0012; a program passes its own k (0 keeps it flat,
// for the views that are not the world: the fishing view, the rig gallery).
const float WORLD_CURVE_FLAT_RADIUS = 60.0;
const float WORLD_CURVE_STRENGTH = 0.0012;

uniform vec3 curve_origin;
uniform vec3 ocean_travel;

float curve_drop(vec3 world_pos, float flat_radius, float k) {
    float d = length(world_pos.xz - curve_origin.xz);
    float e = max(d - flat_radius, 0.0);
    return -e * e * k;
}

vec3 bend_world(vec3 world_pos, float flat_radius, float k) {
    if (k <= 0.0) return world_pos;
    return vec3(world_pos.x, world_pos.y + curve_drop(world_pos, flat_radius, k), world_pos.z);
}
