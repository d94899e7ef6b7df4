// The diary's paper: the leaf picture darkened towards the spine and the outer edges, warm
// foxing in the corners and a faint crease at the spine.
uniform vec2 paper_size;
uniform float spine;

vec4 shade(vec4 color, vec2 uv, vec2 local) {
    vec2 size = max(paper_size, vec2(1.0));
    vec2 p = (local - u_rect.xy) / max(u_rect.zw, vec2(1.0));
    float gutter = abs(p.x - spine);
    // The pages bow into the binding: darker in a narrow band there.
    float crease = 1.0 - 0.16 * exp(-gutter * size.x / 22.0);
    float edge = min(min(p.x, 1.0 - p.x) * size.x, min(p.y, 1.0 - p.y) * size.y);
    float rim = mix(0.86, 1.0, smoothstep(0.0, 38.0, edge));
    vec2 c = abs(p - 0.5) * 2.0;
    float corner = smoothstep(0.72, 1.05, max(c.x, 0.0) * max(c.y, 0.0) + 0.25 * length(c));
    vec3 warm = mix(color.rgb, color.rgb * vec3(0.9, 0.8, 0.62), corner * 0.5);
    return vec4(warm * crease * rim, color.a);
}
