/*
 * Turns label text into an RGBA picture and hands that function to Label3D. The text is split and
 * shaped line by line, which fixes the picture's size; the glyphs are then stamped into one
 * coverage mask, a second mask grows that one by the outline radius, and the two are blended into
 * colour and alpha. An empty Image comes back when there is no font, nothing to draw or too large
 * a result.
 */
#include "engine/app/label_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/scene/label3d.h"
#include "engine/ui/font.h"

namespace eng {

namespace {

// Label3D pictures through the interface's font engine, with a round outline. Each "\n"
// starts a new line, centred under the one before.
Image rasterize_label(const std::string& text, const TextStyle& st) {
    auto font = Font::default_font();
    if (!font) return {};
    int size = std::clamp(st.font_size, 4, 256);
    // The 2 extra pixels leave room for glyph edges that rounding pushes past the measured width.
    int pad = std::clamp(st.outline_size, 0, 32) + 2;
    std::vector<ShapedText> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        // For "ab\ncd" the first pass takes 2 characters from 0 and the second takes the rest from
        // 3. A trailing "\n" adds an empty line, which still counts in the height.
        lines.push_back(font->shape(text.substr(start, end == std::string::npos ? end : end - start), size));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    float widest = 0.0f;
    for (const ShapedText& l : lines) widest = std::max(widest, l.width);
    int w = int(std::ceil(widest)) + pad * 2;
    int asc = int(std::ceil(font->ascent(size))), desc = int(std::ceil(font->descent(size)));
    const int line_h = asc + desc;
    int h = line_h * int(lines.size()) + pad * 2;
    // Text without any width, such as an empty string, leaves w equal to the padding alone.
    if (w <= pad * 2 || h <= 0 || w > 8192 || h > 8192) return {};
    std::vector<uint8_t> cov(size_t(w) * h, 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int indent = int(std::lround((widest - lines[i].width) * 0.5f));
        for (const auto& g : lines[i].glyphs) {
            GlyphBitmap b = Font::rasterize(g.face, g.glyph, size);
            int ox = pad + indent + int(std::lround(g.x)) + b.left;
            int oy = pad + line_h * int(i) + asc + int(std::lround(g.y)) - b.top;
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    int px = ox + x, py = oy + y;
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    uint8_t& c = cov[size_t(py) * w + px];
                    // Glyph boxes may overlap, so the larger coverage wins; a plain store would
                    // let an empty corner erase its neighbour's ink.
                    c = std::max(c, b.pixels[size_t(y) * b.width + x]);
                }
        }
    }
    int r = std::clamp(st.outline_size, 0, 32);
    std::vector<uint8_t> out_cov = cov;
    if (r > 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t m = 0;
                // Each pixel takes the strongest coverage within r. Full coverage cannot be
                // beaten, so no further rows are searched after it.
                for (int dy = -r; dy <= r && m < 255; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        // Keeps the reach round: with r = 2, the offset (2, 0) counts and (2, 1)
                        // does not, since 5 > 4.
                        if (dx * dx + dy * dy > r * r) continue;
                        int px = x + dx, py = y + dy;
                        if (px < 0 || py < 0 || px >= w || py >= h) continue;
                        m = std::max(m, cov[size_t(py) * w + px]);
                    }
                out_cov[size_t(y) * w + x] = m;
            }
    }
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = cov[size_t(y) * w + x] / 255.0f;
            float o = out_cov[size_t(y) * w + x] / 255.0f;
            glm::vec4 c = r > 0 ? glm::mix(st.outline_color, st.color, t) : st.color;
            // With an opaque text colour and outline alpha 0.5, a pixel inside a glyph gets 1.0
            // and one only the outline reaches gets 0.5.
            float a = (r > 0 ? std::max(o * st.outline_color.a, t * st.color.a) : t * st.color.a);
            uint8_t* p = img.at(x, y);
            p[0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return img;
}

}  // namespace

void install_label_text() {
    if (!Label3D::has_rasterizer()) Label3D::set_rasterizer(rasterize_label);
}

}  // namespace eng
