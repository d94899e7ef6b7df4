/*
 * Paints the book's paper and leather pixel by pixel from hashed noise, builds its icons as SVG
 * text, and registers a callback for each picture with the asset library. Both textures rest on
 * one chain: a lattice point and a seed are hashed, the hash becomes a value from 0 to 1, four of
 * those blend into smooth noise, and the summed layers are written as one opaque pixel. No state
 * is kept between calls, so the same constants give the same picture. Different seeds keep the
 * layers from lining up with each other.
 */
#include "content/ui/diary_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/ui/svg.h"

namespace game::diary_pictures {

namespace {

// Unsigned arithmetic wraps, so negative lattice coordinates are fine; the leather asks for cell
// -1 along its top and left edges.
uint32_t hash(int ix, int iy, uint32_t seed) {
    uint32_t h = uint32_t(ix) * 374761393u + uint32_t(iy) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Uses the low 16 bits, so both 0 and 1 can come out.
float unit(int ix, int iy, uint32_t seed) { return float(hash(ix, iy, seed) & 0xffff) / 65535.0f; }

// Smooth value noise, cells `cell` pixels across.
float noise(float x, float y, float cell, uint32_t seed) {
    x /= cell;
    y /= cell;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Smoothstep flattens the slope at cell borders, which would otherwise show as a grid: 0.25
    // becomes 0.156, while 0, 0.5 and 1 stay put.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = unit(x0, y0, seed), b = unit(x0 + 1, y0, seed), c = unit(x0, y0 + 1, seed),
                d = unit(x0 + 1, y0 + 1, seed);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// Rounds to nearest and clamps, so a layer sum outside 0..1 saturates instead of wrapping round.
uint8_t byte(float v) { return uint8_t(std::clamp(std::lround(v * 255.0f), 0l, 255l)); }

void put(eng::Image& img, int x, int y, float r, float g, float b) {
    uint8_t* p = img.at(x, y);
    p[0] = byte(r);
    p[1] = byte(g);
    p[2] = byte(b);
    p[3] = 255;
}

}  // namespace

eng::Image paper_image() {
    eng::Image img(PAPER_WIDTH, PAPER_HEIGHT, 0u);
    // Foxing: a few brown spots, each a soft round with a darker heart.
    struct Spot {
        float x, y, r;
    };
    std::vector<Spot> spots;
    // The second argument picks an independent value per spot: 1 for x, 2 for y, 3 for the radius,
    // which runs from 1.5 to 6.5 pixels.
    for (int i = 0; i < 14; ++i)
        spots.push_back({unit(i, 1, 91) * PAPER_WIDTH, unit(i, 2, 91) * PAPER_HEIGHT, 1.5f + 5.0f * unit(i, 3, 91)});
    for (int y = 0; y < PAPER_HEIGHT; ++y) {
        for (int x = 0; x < PAPER_WIDTH; ++x) {
            const float fx = float(x), fy = float(y);
            const float tone = noise(fx, fy, 180.0f, 1) * 0.6f + noise(fx, fy, 60.0f, 2) * 0.4f;
            // Fibres: long along the page, thin across it.
            const float fibre = noise(fx * 0.25f, fy * 2.5f, 6.0f, 3) - 0.5f;
            const float grain = unit(x, y, 4) - 0.5f;
            float shade = 0.93f + (tone - 0.5f) * 0.07f + fibre * 0.035f + grain * 0.018f;
            float fox = 0.0f;
            for (const Spot& s : spots) {
                const float dx = fx - s.x, dy = fy - s.y;
                const float d2 = dx * dx + dy * dy;
                const float reach = s.r * 3.0f;
                // Only saves the square root: past the reach the falloff is negative and the max
                // below would drop it.
                if (d2 > reach * reach) continue;
                const float d = std::sqrt(d2);
                // Overlapping spots take the stronger value rather than adding up. The weight
                // halves at the spot's radius, from 0.6 to 0.3, which draws the edge of the heart.
                fox = std::max(fox, (1.0f - d / reach) * (d < s.r ? 0.9f : 0.45f));
            }
            fox *= 0.55f;
            // Foxing takes most from blue and least from red, so spots turn brown rather than
            // grey.
            const float r = shade * 0.97f - fox * 0.1f;
            const float g = shade * 0.91f - fox * 0.17f;
            const float b = shade * 0.76f - fox * 0.24f;
            put(img, x, y, r, g, b);
        }
    }
    return img;
}

eng::Image leather_image() {
    eng::Image img(LEATHER_SIZE, LEATHER_SIZE, 0u);
    for (int y = 0; y < LEATHER_SIZE; ++y) {
        for (int x = 0; x < LEATHER_SIZE; ++x) {
            const float fx = float(x), fy = float(y);
            // Pebbles: cells of a jittered grid, each a little raised in its middle.
            const float cell = 7.0f;
            const int cx = int(fx / cell), cy = int(fy / cell);
            float best = 1e9f;
            // Nine cells are enough: a point two cells away is at least 7 pixels off, where the
            // pebble height is already 0.
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    const float px = (float(cx + i) + unit(cx + i, cy + j, 7)) * cell;
                    const float py = (float(cy + j) + unit(cx + i, cy + j, 8)) * cell;
                    best = std::min(best, std::hypot(fx - px, fy - py));
                }
            const float pebble = std::clamp(1.0f - best / cell, 0.0f, 1.0f);
            const float tone = noise(fx, fy, 90.0f, 9) * 0.7f + noise(fx, fy, 24.0f, 10) * 0.3f;
            // Creases: thin dark valleys where a stretched noise crosses its middle.
            const float crease = std::max(0.0f, 1.0f - std::abs(noise(fx, fy * 0.4f, 70.0f, 11) - 0.5f) * 30.0f);
            const float v = 0.62f + pebble * 0.22f + (tone - 0.5f) * 0.28f - crease * 0.07f;
            // A wider band around the middle of another noise, lightening the leather by up to
            // 0.05 in red.
            const float wear = std::max(0.0f, 0.18f - std::abs(noise(fx, fy, 40.0f, 12) - 0.5f)) * 1.4f;
            put(img, x, y, v * 0.43f + wear * 0.2f, v * 0.27f + wear * 0.12f, v * 0.17f + wear * 0.07f);
        }
    }
    return img;
}

std::string icon_svg(std::string_view id) {
    std::string body;
    if (id == "check") body = R"(<path d="M9 25 L20 36 L39 12"/>)";
    else if (id == "next") body = R"(<path d="M18 10 L32 24 L18 38"/>)";
    else if (id == "clock") body = R"(<circle cx="24" cy="24" r="16"/><path d="M24 14 L24 24 L31 29"/>)";
    else if (id == "target") body = R"(<circle cx="24" cy="24" r="16"/><circle cx="24" cy="24" r="8"/><circle cx="24" cy="24" r="2" fill="#ffffff"/>)";
    else if (id == "heart") body = R"(<path d="M24 39 C10 29 6 21 9 15 C12 9 20 9 24 16 C28 9 36 9 39 15 C42 21 38 29 24 39 Z"/>)";
    else if (id == "accept") body = R"(<path d="M10 8 L32 8 L38 14 L38 40 L10 40 Z"/><path d="M16 25 L22 31 L33 18"/>)";
    else if (id == "route") body = R"(<path d="M7 12 L18 8 L30 12 L41 8 L41 36 L30 40 L18 36 L7 40 Z"/><path d="M18 8 L18 36 M30 12 L30 40"/>)";
    else if (id == "back") body = R"(<path d="M30 10 L16 24 L30 38"/>)";
    else if (id == "home") body = R"(<path d="M7 24 L24 9 L41 24"/><path d="M12 20 L12 39 L36 39 L36 20"/><path d="M20 39 L20 28 L28 28 L28 39"/>)";
    else if (id == "book") body = R"(<path d="M6 12 Q15 9 24 14 Q33 9 42 12 L42 38 Q33 35 24 40 Q15 35 6 38 Z"/><path d="M24 14 L24 40"/>)";
    // An id without a drawing gives an empty string, so a new entry in ICON_IDS needs its branch
    // above.
    if (body.empty()) return "";
    // Stroke and fill set here are inherited by the shapes; the target's dot overrides the fill.
    // The 48-unit drawing scales to 64 pixels, making strokes about 4.5 pixels wide.
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" width="64" height="64" fill="none" stroke="#ffffff" stroke-width="3.4" stroke-linecap="round" stroke-linejoin="round">)" +
           body + "</svg>";
}

void register_diary_pictures(eng::AssetLibrary& library) {
    for (std::string_view id : ICON_IDS) {
        const std::string key(id);
        // The callback holds its own copy of the key, since the loop's string is gone once the
        // iteration ends.
        library.register_image("assets/ui/diary/icons/" + key + ".png", [key] {
            eng::Image img;
            if (std::string err = eng::rasterize_svg(icon_svg(key), 64, 64, img); !err.empty())
                eng::log_error("diary icon %s: %s", key, err);
            return img;
        });
    }
    library.register_image(std::string(PAPER), [] { return paper_image(); });
    library.register_image(std::string(LEATHER), [] { return leather_image(); });
}

}  // namespace game::diary_pictures
