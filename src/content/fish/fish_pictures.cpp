#include "content/fish/fish_pictures.h"

#include <algorithm>
#include <cmath>

#include "content/fish/fish_models.h"
#include "data/fish_catalog.h"
#include "content/offline_picture.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/log.h"
#include "engine/render/environment.h"
#include "engine/render/gl.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/sub_viewport.h"

namespace game::fish_pictures {

namespace {

constexpr const char* WHAT = "fish pictures";

// Species drawn from above: their outline is their wings or their flat side.
bool seen_from_above(std::string_view id) {
    return id == "ray" || id == "glassray" || id == "manta" || id == "flounder" ||
           id == "sawfish";
}

float luma(float r, float g, float b) { return 0.3f * r + 0.59f * g + 0.11f * b; }

}  // namespace

void add_light_rim(eng::Image& img) {
    if (img.empty()) return;
    const int w = img.width, h = img.height;
    // Chamfer distance (in tenths of a pixel, 10 straight, 14 diagonal) to the fish's body.
    constexpr int FAR = 1 << 20;
    std::vector<int> d(size_t(w) * size_t(h));
    auto at = [&](int x, int y) -> int& { return d[size_t(y) * size_t(w) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) at(x, y) = img.at(x, y)[3] >= 128 ? 0 : FAR;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int& v = at(x, y);
            if (x > 0) v = std::min(v, at(x - 1, y) + 10);
            if (y > 0) v = std::min(v, at(x, y - 1) + 10);
            if (x > 0 && y > 0) v = std::min(v, at(x - 1, y - 1) + 14);
            if (x + 1 < w && y > 0) v = std::min(v, at(x + 1, y - 1) + 14);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            int& v = at(x, y);
            if (x + 1 < w) v = std::min(v, at(x + 1, y) + 10);
            if (y + 1 < h) v = std::min(v, at(x, y + 1) + 10);
            if (x + 1 < w && y + 1 < h) v = std::min(v, at(x + 1, y + 1) + 14);
            if (x > 0 && y + 1 < h) v = std::min(v, at(x - 1, y + 1) + 14);
        }
    // Solid out to RIM_SOLID pixels, gone by RIM_END: about a pixel and a half where the
    // picture is shown at a quarter of its size.
    constexpr float RIM_SOLID = 4.0f, RIM_END = 7.0f, RIM_ALPHA = 0.88f;
    constexpr float RIM[3] = {232.0f, 240.0f, 235.0f};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            const float dist = float(at(x, y)) * 0.1f;
            if (p[3] == 255 || dist >= RIM_END) continue;
            const float rim = RIM_ALPHA * std::clamp((RIM_END - dist) / (RIM_END - RIM_SOLID), 0.0f, 1.0f);
            // The fish's own soft edge lies over the rim (straight alpha).
            const float fa = float(p[3]) / 255.0f;
            const float out_a = fa + rim * (1.0f - fa);
            if (out_a <= 0.0f) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::lround((float(p[c]) * fa + RIM[c] * rim * (1.0f - fa)) / out_a));
            p[3] = uint8_t(std::lround(out_a * 255.0f));
        }
}

std::string picture_path(std::string_view id, bool shiny) {
    return "assets/trade/fish_" + FishCatalog::model_key(id, shiny) + ".png";
}

const std::vector<std::string>& picture_paths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (const auto& id : fish_models::species_ids())
            for (bool shiny : {false, true}) out.push_back(picture_path(id, shiny));
        return out;
    }();
    return paths;
}

void add_shimmer(eng::Image& img) {
    if (img.empty()) return;
    const int w = img.width, h = img.height;
    // The body's extent and, per column, its top edge (where the glints sit).
    int x0 = w, x1 = -1;
    std::vector<int> top(size_t(w), -1);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (img.at(x, y)[3] >= 128) {
                top[size_t(x)] = y;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                break;
            }
    if (x1 < x0) return;
    // Pearly bands: soft diagonal stripes whose hue runs through the rainbow, laid over the
    // fish's own colours (which stay underneath), a lighter wash of the same hues over the
    // whole body, and a rainbow rim round the outline: a pale fish shows it as plainly as a
    // dark one, at the handbook's card size too.
    constexpr float TAU_F = 6.2831853f;
    constexpr int RIM = 3;
    const eng::Image body = img;
    auto clear_near = [&](int x, int y) {
        for (int dy = -RIM; dy <= RIM; ++dy)
            for (int dx = -RIM; dx <= RIM; ++dx) {
                const int sx = x + dx, sy = y + dy;
                if (dx * dx + dy * dy > RIM * RIM) continue;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h || body.at(sx, sy)[3] < 128) return true;
            }
        return false;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            if (p[3] < 128) continue;
            const float u = (float(x) - 0.6f * float(y)) / float(w);
            float band = 0.5f + 0.5f * std::sin(u * TAU_F * 2.2f + 0.8f);
            band *= band;
            band *= band;  // to the fourth power: stripes with a soft fall-off
            const float hue = u * 1.3f + 0.1f;
            // A fish already strong in colour keeps more of its own.
            const float own = float(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]})) / 255.0f;
            const float k = (clear_near(x, y) ? 0.5f : 0.4f * band + 0.1f) * (1.0f - 0.4f * own);
            // The hue mixed in, then the pixel brought to a pearl's lightness (never darker
            // than the fish was), so a pale fish takes colour without greying.
            float mixed[3];
            for (int c = 0; c < 3; ++c) {
                const float tint = 0.6f + 0.4f * std::cos(TAU_F * (hue - float(c) / 3.0f));
                mixed[c] = float(p[c]) * (1.0f - k) + 255.0f * tint * k;
            }
            const float was = luma(p[0], p[1], p[2]), now = luma(mixed[0], mixed[1], mixed[2]);
            const float want = std::max(was, was * (1.0f - k) + 210.0f * k);
            const float top = std::max({mixed[0], mixed[1], mixed[2], 1.0f});
            const float lift = std::min(want / std::max(now, 1.0f), 255.0f / top);
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::lround(std::clamp(mixed[c] * lift, 0.0f, 255.0f)));
        }
    // Glints: four-pointed stars just inside the back, at four places along the body.
    const float span = float(x1 - x0);
    const float r = std::max(5.0f, span * 0.05f);
    const struct {
        float at, scale;
    } glints[] = {{0.22f, 1.0f}, {0.46f, 1.4f}, {0.68f, 1.0f}, {0.86f, 0.8f}};
    for (const auto& g : glints) {
        const int cx = x0 + int(span * g.at);
        if (top[size_t(cx)] < 0) continue;
        const float cy = float(top[size_t(cx)]) + r * 0.6f;
        const float size = r * g.scale;
        for (int y = int(cy - size) - 1; y <= int(cy + size) + 1; ++y)
            for (int x = int(float(cx) - size) - 1; x <= int(float(cx) + size) + 1; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const float dx = std::abs(float(x - cx)) / size, dy = std::abs(float(y) - cy) / size;
                const float arm = std::max(std::max(0.0f, 1.0f - dx) * std::exp(-dy * dy * 40.0f),
                                           std::max(0.0f, 1.0f - dy) * std::exp(-dx * dx * 40.0f));
                const float glow = std::clamp(arm * 1.3f, 0.0f, 1.0f);
                if (glow <= 0.01f) continue;
                uint8_t* p = img.at(x, y);
                const float fa = float(p[3]) / 255.0f;
                const float out_a = fa + glow * (1.0f - fa);
                for (int c = 0; c < 3; ++c) {
                    const float lit = float(p[c]) + (255.0f - float(p[c])) * glow;
                    p[c] = uint8_t(std::lround((lit * fa + 255.0f * glow * (1.0f - fa)) / std::max(out_a, 1e-3f)));
                }
                p[3] = uint8_t(std::lround(out_a * 255.0f));
            }
    }
}

std::string render_picture(eng::AssetLibrary& library, std::string_view id, bool shiny,
                           eng::Image& out) {
    if (std::string err = offline_picture::ensure_context(library, WHAT); !err.empty()) return err;
    std::string err;
    auto model = library.instantiate_uncached(fish_models::model_path(id, shiny), &err);
    if (!model) return err.empty() ? "no fish model for " + std::string(id) : err;

    eng::SubViewport view("FishPicture");
    view.set_size({PICTURE_SIZE, PICTURE_SIZE});
    view.transparent_bg = true;
    offline_picture::studio(view, {0, 0, 0, 0}, {0.62f, 0.66f, 0.7f});
    auto* key = view.add_child<eng::DirectionalLight3D>("Key");
    key->set_transform(eng::Transform3D::looking_at({-2.0f, 4.0f, 5.0f}, {0, 0, 0}));
    key->energy = 1.05f;
    auto* fill = view.add_child<eng::DirectionalLight3D>("Fill");
    fill->set_transform(eng::Transform3D::looking_at({3.0f, -1.0f, 2.0f}, {0, 0, 0}));
    fill->energy = 0.35f;

    // A three-quarter view with the nose to the right; flat species tilted to show their top.
    float pitch = seen_from_above(id) ? 0.95f : 0.22f;
    float yaw = id == "seahorse" ? -0.5f : -0.38f;
    model->set_rotation({pitch, yaw, 0.0f});
    eng::Node3D* fish = view.adopt(std::move(model));
    eng::Aabb box;
    bool any = false;
    offline_picture::grow_bounds(*fish, box, any);
    if (!any) return "fish model without meshes: " + std::string(id);

    auto* cam = view.add_child<eng::Camera3D>("Camera");
    cam->projection = eng::Camera3D::Projection::ORTHOGONAL;
    cam->size = std::max(box.size.x, box.size.y) * 1.1f;
    cam->near = 0.05f;
    cam->far = 50.0f;
    glm::vec3 c = box.center();
    cam->set_transform(eng::Transform3D::looking_at(c + glm::vec3(0, 0, 10.0f), c));
    cam->make_current();

    {
        // Drawn on demand, perhaps in the middle of someone else's pass: keep their target.
        eng::KeepBoundTarget keep;
        offline_picture::renderer(library).draw_viewport(&view);
        out = view.get_image();
    }
    if (out.empty()) return "the fish picture came back empty";
    if (shiny) add_shimmer(out);
    // Dark species would sink into the dark panels they are shown on.
    add_light_rim(out);
    return "";
}

const std::string& line_break_svg() {
    // A line from the rod side that ends in a frayed snap, the loose end with its hook
    // falling away, and a burst where it parted.
    static const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="140" viewBox="0 0 200 140">
  <g fill="none" stroke-linecap="round" stroke-linejoin="round">
    <path d="M8 18 C 40 26, 70 40, 92 62" stroke="#1d2a2c" stroke-width="9" opacity="0.35"/>
    <path d="M8 16 C 40 24, 70 38, 92 60" stroke="#f4f0dc" stroke-width="5"/>
    <path d="M92 60 l6 -3 M92 60 l5 5 M92 60 l8 1" stroke="#f4f0dc" stroke-width="3"/>
    <path d="M112 78 l-6 2 M112 78 l-3 -6 M112 78 l-7 -3" stroke="#f4f0dc" stroke-width="3"/>
    <path d="M112 78 C 128 92, 140 98, 152 104" stroke="#f4f0dc" stroke-width="5"/>
    <path d="M152 104 l0 12 a9 9 0 1 1 -16 -4" stroke="#d7dde0" stroke-width="5"/>
  </g>
  <g fill="#ffcf4a" stroke="#b3541e" stroke-width="2.5" stroke-linejoin="round">
    <path d="M102 46 l5 14 l14 -4 l-9 11 l11 9 l-15 -1 l-2 15 l-6 -13 l-13 7 l6 -13 l-12 -8 l15 -1 z"/>
  </g>
  <g fill="#e8553e">
    <circle cx="126" cy="52" r="4"/>
    <circle cx="80" cy="88" r="3.5"/>
    <circle cx="134" cy="74" r="2.5"/>
  </g>
</svg>
)";
    return svg;
}

void register_fish_pictures(eng::AssetLibrary& library) {
    for (const auto& id : fish_models::species_ids())
        for (bool shiny : {false, true}) {
            std::string key = id;
            library.register_image(picture_path(id, shiny), [&library, key, shiny]() {
                eng::Image img;
                if (std::string err = render_picture(library, key, shiny, img); !err.empty()) {
                    offline_picture::log_failure(WHAT, key, err);
                    return eng::Image();
                }
                return img;
            });
        }
    library.register_bytes(LINE_BREAK_PATH, [] { return line_break_svg(); });
}

}  // namespace game::fish_pictures
