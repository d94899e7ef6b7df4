// A picture drawn as a pencil sketch on the diary's paper: the cropped part of the picture is
// turned into graphite strokes (edges and hatching by darkness), blended into the paper, and
// kept pale under the directory rows that lie over it so their text stays readable.
uniform vec4 crop;
uniform float paper_level;
uniform float density;
uniform float fine_engraving;
uniform float readable_count;
uniform vec4 readable_rows[32];

float luma(vec2 at) {
    vec3 c = texture(u_texture, at).rgb;
    return dot(c, vec3(0.299, 0.587, 0.114));
}

vec4 shade(vec4 color, vec2 uv, vec2 local) {
    vec2 p = (local - u_rect.xy) / max(u_rect.zw, vec2(1.0));
    vec2 at = crop.xy + p * crop.zw;
    vec2 px = crop.zw / max(u_rect.zw, vec2(1.0));
    float l = luma(at);
    float gx = luma(at + vec2(px.x, 0.0)) - luma(at - vec2(px.x, 0.0));
    float gy = luma(at + vec2(0.0, px.y)) - luma(at - vec2(0.0, px.y));
    float edge = clamp(length(vec2(gx, gy)) * 3.2, 0.0, 1.0);
    // Hatching: diagonal lines, a second set across them in the dark parts.
    float spacing = mix(4.0, 2.6, fine_engraving);
    float h1 = step(0.5, fract((local.x + local.y) / spacing));
    float h2 = step(0.5, fract((local.x - local.y) / spacing));
    float dark = 1.0 - l;
    float hatch = h1 * smoothstep(0.35, 0.65, dark) * 0.55 + h2 * smoothstep(0.6, 0.85, dark) * 0.45;
    float ink = clamp(max(edge, hatch * density), 0.0, 1.0);
    // Fade out towards the drawing's borders, like a sketch that stops short of the frame.
    vec2 b = min(p, 1.0 - p);
    float vignette = smoothstep(0.0, 0.12, min(b.x, b.y));
    float spare = 1.0;
    for (int i = 0; i < 32; ++i) {
        if (float(i) >= readable_count) break;
        vec4 r = readable_rows[i];
        if (p.x >= r.x && p.x <= r.z && p.y >= r.y && p.y <= r.w) spare = 0.28;
    }
    float a = ink * vignette * spare * (1.0 - paper_level * 0.35) * color.a;
    return vec4(vec3(0.21, 0.18, 0.14), a);
}
