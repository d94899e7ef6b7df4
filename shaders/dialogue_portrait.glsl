// The speaking resident's picture: the figure stands in a faint round of lamplight, and the
// bottom of the picture melts into the conversation box so the portrait has no hard edge.
vec4 shade(vec4 color, vec2 uv, vec2 local) {
    vec2 size = max(u_rect.zw, vec2(1.0));
    vec2 p = (local - u_rect.xy) / size;
    float fade = smoothstep(1.0, 0.8, p.y);
    // The lamplight: a soft round, zero well inside every edge of the picture.
    vec2 d = (p - vec2(0.5, 0.46)) * vec2(1.0, size.y / size.x);
    float glow = smoothstep(0.42, 0.0, length(d)) * 0.22 * fade;
    vec3 lamp = vec3(0.96, 0.84, 0.58);
    float a = color.a * fade;
    float alpha = a + glow * (1.0 - a);
    vec3 rgb = (color.rgb * a + lamp * glow * (1.0 - a)) / max(alpha, 1e-4);
    return vec4(rgb, alpha);
}
