// A fully saturated hue round the colour wheel (h in turns), for the shiny fish's rainbows.
vec3 rainbow_hue(float h) {
    return clamp(abs(mod(h * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
}
