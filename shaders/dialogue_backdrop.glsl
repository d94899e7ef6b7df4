// The conversation box's ground: a deep sea-green glass that darkens toward the bottom, a soft
// rim that fades into the scene, a warm line along the top and two slow swells of light.
vec4 shade(vec4 color, vec2 uv, vec2 local) {
    vec2 size = max(u_rect.zw, vec2(1.0));
    vec2 p = (local - u_rect.xy) / size;
    vec3 top = vec3(0.082, 0.176, 0.153);
    vec3 bottom = vec3(0.035, 0.082, 0.075);
    vec3 rgb = mix(top, bottom, smoothstep(0.0, 1.0, p.y));
    float swell = sin(p.x * 9.0 + p.y * 3.0 + u_time * 0.35) * 0.5 + 0.5;
    rgb += vec3(0.03, 0.05, 0.04) * swell * (1.0 - p.y) * 0.6;
    float edge = min(min(local.x - u_rect.x, u_rect.x + size.x - local.x),
                     min(local.y - u_rect.y, u_rect.y + size.y - local.y));
    float alpha = 0.86 * smoothstep(0.0, 14.0, edge);
    float rim = smoothstep(3.0, 0.0, abs(local.y - u_rect.y - 5.0)) *
                smoothstep(0.0, 0.2, p.x) * smoothstep(1.0, 0.8, p.x);
    rgb = mix(rgb, vec3(0.87, 0.78, 0.56), rim * 0.55);
    alpha = max(alpha, rim * 0.7);
    return vec4(rgb * color.rgb, alpha * color.a);
}
