/*
 * Builds the catalogued fish as small node trees from their rows of looks, using flat-shaded
 * triangles sorted by piece and colour slot. build_fish picks a body plan, which fills one Build
 * in rough units of the fish's length with the nose toward +x; it then centres and scales the
 * geometry to a 1 m length axis, makes one material per slot and turns the pieces that hold
 * triangles into mesh nodes. For the ordinary plan, Body::at supplies the slices on which skin,
 * fins, eyes and markings are placed. Scattered details come from hashes, so a species looks the
 * same on each build.
 */
#include "content/fish/fish_models.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/fish/fish_looks.h"
#include "content/geometry.h"
#include "data/fish_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/scene_asset.h"
#include "engine/render/material.h"
#include "engine/scene/mesh_instance3d.h"

namespace game::fish_models {

using namespace fish_looks;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using geo::Arrays;
constexpr float PI = eng::PI;

namespace {

// ---- colours -------------------------------------------------------------------------------

vec4 rgb(uint32_t c) {
    return {float((c >> 16) & 255u) / 255.0f, float((c >> 8) & 255u) / 255.0f,
            float(c & 255u) / 255.0f, 1.0f};
}

// Hue comes back as a share of a full turn. Adding 6 before the wrap keeps reds that lean to blue
// positive: (1, 0, 0.5) gives -0.5 + 6 = 5.5, or 0.917 of a turn. Greys have no spread to divide
// by and report hue 0; black reports saturation 0.
vec3 to_hsv(vec3 c) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0.0f;
    if (d > 1e-5f) {
        if (mx == c.r)
            h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
        else if (mx == c.g)
            h = (c.b - c.r) / d + 2.0f;
        else
            h = (c.r - c.g) / d + 4.0f;
        h /= 6.0f;
    }
    return {h, mx > 0 ? d / mx : 0.0f, mx};
}

// The hue may lie outside 0 to 1, since only its fraction is used; the shiny colours rely on that
// when they add half a turn or run a rainbow over the fins. The modulo 6 sends a hue that rounds
// up to exactly 6 back to red.
vec3 from_hsv(vec3 hsv) {
    float h = (hsv.x - std::floor(hsv.x)) * 6.0f, s = hsv.y, v = hsv.z;
    int i = int(h) % 6;
    float f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

// The shiny form keeps the pattern but turns the colours half-way round the wheel, toward
// pearl and lilac, and brighter: one look says it is not the everyday fish.
vec4 shiny_color(vec4 c) {
    // Orange (1, 0.5, 0) has hue 0.083; the half turn makes it 0.583, saturation and value end at
    // their cap of 1, and the result (0, 0.5, 1) mixed 22% with pearl is about (0.18, 0.55, 0.98).
    // Even black is lifted, since the value line adds 0.3.
    vec3 hsv = to_hsv(vec3(c));
    hsv.x += 0.5f;
    if (hsv.y < 0.2f) {  // greys and silvers have no hue to turn: they go lilac and rose
        hsv.x = 0.78f + 0.12f * hsv.z;
        hsv.y = 0.32f;
    }
    hsv.y = std::min(1.0f, hsv.y * 0.85f + 0.18f);
    hsv.z = std::min(1.0f, hsv.z * 0.75f + 0.3f);
    vec3 out = glm::mix(from_hsv(hsv), vec3(0.84f, 0.71f, 0.93f), 0.22f);
    return {out, c.a};
}

// ---- model assembly ------------------------------------------------------------------------

enum Slot { BACK, SIDE, BELLY, MARK, FIN, FIN_TIP, EYE, PUPIL, MOUTH, TOOTH, GLOW_SLOT, SLOTS };
enum PieceId { BODY, TAIL, EYE_L, EYE_R, PUPIL_L, PUPIL_R, MOUTH_PIECE, TEETH, FANGS, SAWTOOTH, PIECES };
const char* PIECE_NAMES[PIECES] = {"Body",   "Tail",   "EyeL",  "EyeR",  "PupilL",
                                 "PupilR", "Mouth0", "Teeth", "Fangs", "Sawtooth"};
const char* SLOT_NAMES[SLOTS] = {"skin back", "skin side", "skin belly", "skin mark",
                                 "PrismFin",  "PrismFin tip", "eye",     "pupil",
                                 "mouth",     "tooth",        "glow spots"};

// Collects loose triangles by piece and slot until build_fish turns them into meshes. tail_pivot
// uses the same unscaled coordinates as the vertices, and the flag, which each body plan sets,
// asks build_fish for a node there.
struct Build {
    std::array<std::array<Arrays, SLOTS>, PIECES> pieces;
    vec3 tail_pivot{0.0f};
    bool has_tail_pivot = false;

    // Callers need not care about winding: two corners are swapped when the face normal points
    // away from hint, which must point roughly outward but need not be unit length. Each triangle
    // keeps three vertices of its own with one shared normal, which gives the faceted look.
    // Slivers with next to no area are dropped before the division.
    void tri(PieceId p, Slot s, vec3 a, vec3 b, vec3 c, const vec3& hint) {
        vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-10f) return;
        n /= len;
        if (glm::dot(n, hint) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        Arrays& A = pieces[p][s];
        for (const vec3& q : {a, b, c}) {
            A.positions.push_back(q);
            A.normals.push_back(n);
            A.uvs.emplace_back(q.x, q.y);
            A.colors.emplace_back(1.0f);
        }
    }
    // The halves share the diagonal from a to c. When two corners coincide, as at a tube's pointed
    // tip, one half collapses and is dropped by tri while the other still closes the surface.
    void quad(PieceId p, Slot s, vec3 a, vec3 b, vec3 c, vec3 d, const vec3& hint) {
        tri(p, s, a, b, c, hint);
        tri(p, s, a, c, d, hint);
    }
    void add(PieceId p, Slot s, Arrays arrays, const eng::Transform3D& xf = {}) {
        if (!xf.is_equal_approx(eng::Transform3D())) geo::transform(arrays, xf);
        pieces[p][s].append(arrays);
    }
};

// A basis whose y axis points along `dir`.
glm::mat3 basis_along(vec3 dir) {
    vec3 y = glm::normalize(dir);
    // The helper axis switches from y to x once dir is within about 26 degrees of vertical,
    // because crossing two nearly parallel vectors gives no usable direction. The resulting
    // columns are unit length and right-handed, so shapes are turned without being stretched or
    // mirrored. dir itself must not be zero.
    vec3 helper = std::abs(y.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    vec3 x = glm::normalize(glm::cross(helper, y));
    vec3 z = glm::cross(x, y);
    return glm::mat3(x, y, z);
}

// A cone from `a` (base, radius r) to the point `b`.
Arrays cone(vec3 a, vec3 b, float r, int sides = 4) {
    float len = glm::length(b - a);
    Arrays out = geo::lathe({{r, 0.0f}, {0.0f, len}}, sides, vec4(1.0f));
    if (len > 1e-6f) geo::transform(out, eng::Transform3D(basis_along(b - a), a));
    return out;
}

// A flat polygon facing `normal`, centred on `c`.
void disc(Build& B, PieceId p, Slot s, vec3 c, vec3 normal, float r, int sides = 6) {
    glm::mat3 m = basis_along(normal);
    vec3 u = m[0], v = m[2];
    // The middle stands 8% of the radius above the rim, so at r = 0.03 it rises 0.0024. That lifts
    // the patch off the skin, where a flush one would flicker against it. normal has to be unit
    // length for that height to hold.
    vec3 centre = c + normal * (r * 0.08f);
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * PI * float(i) / float(sides), a1 = 2 * PI * float(i + 1) / float(sides);
        B.tri(p, s, centre, c + (u * std::cos(a0) + v * std::sin(a0)) * r,
              c + (u * std::cos(a1) + v * std::sin(a1)) * r, normal);
    }
}

// A fin drawn as a polygon in the xy plane, thin along z, placed by `xf`.
void fin_xy(Build& B, PieceId p, Slot s, const std::vector<vec2>& outline, float thick,
            const eng::Transform3D& xf = {}) {
    B.add(p, s, geo::extrude_z(outline, -thick, thick, vec4(1.0f)), xf);
}
// A fin drawn as a polygon in the xz plane, thin along y, placed by `xf`.
void fin_xz(Build& B, PieceId p, Slot s, const std::vector<vec2>& outline, float thick,
            const eng::Transform3D& xf = {}) {
    B.add(p, s, geo::extrude(outline, -thick, thick, vec4(1.0f), vec4(1.0f), true), xf);
}

// Spreads the low 16 bits of the hash over 0 to 1, both ends included. The same input gives the
// same value, so callers vary it with a seed and an index to get scattered but repeatable results.
float hash01(uint32_t x) {
    return float(geo::hash32(x) & 0xffffu) / 65535.0f;
}

// ---- the body: a loft of sections along -x from the nose -----------------------------------

struct Section {
    // One slice across the body: x along the length, yc and zc the centre, hu and hl the half
    // heights above and below it, w the half width, and n the roundness, where 2 is an ellipse,
    // larger is boxier and smaller is pinched toward the edges.
    float x, yc, zc, hu, hl, w, n;
};

// Turns a row of looks into a shape that can be asked for its slice at t, from 0 at the nose to 1
// at the tail base. Skin, fins and markings ask the same function, so a change of shape moves them
// together. look is a reference, so the row has to outlive the Body.
struct Body {
    const Look& look;
    std::string_view id;
    float H;      // half depth at the deepest point
    float girth;  // from the catalog: heavy-for-length species are stouter
    float length; // body length (nose to tail base)
    bool eel, boxy, flat;

    // Relative depth along the body, 1 at the fullest. An eel opens from 0.45 at the nose to 1 at
    // t = 0.08, stays full to 0.55 and tapers to 0.07. Other fish start at 0.1 + 0.62 * blunt, so
    // 0.41 for a blunt of 0.5, rise to 1 at the peak and fall to 0.17, or 0.55 for CLAVUS. The
    // peak must stay below 1, because the rear part divides by 1 - peak.
    float profile(float t) const {
        const float p = look.peak;
        if (eel) {
            float s = t < 0.08f ? 0.45f + 0.55f * std::sin(t / 0.08f * PI * 0.5f) : 1.0f;
            if (t > 0.55f) s *= 1.0f - 0.93f * std::pow((t - 0.55f) / 0.45f, 1.3f);
            return s;
        }
        if (t < p) {
            float u = t / p;
            float s0 = 0.1f + 0.62f * look.blunt;
            return s0 + (1.0f - s0) * std::pow(std::sin(u * PI * 0.5f), 0.8f);
        }
        float u = (t - p) / (1.0f - p);
        float ped = look.tail == Tail::CLAVUS ? 0.55f : 0.17f;
        return ped + (1.0f - ped) * std::pow(0.5f + 0.5f * std::cos(u * PI), 0.9f);
    }

    // Slices are slightly deeper above the axis than below: with H = 0.1 at the fullest point,
    // 0.104 up and 0.096 down. Behind the peak an ordinary body loses up to a further 35% of its
    // width, so it becomes more flat-sided toward the tail.
    Section at(float t) const {
        Section s{};
        s.x = -t * length;
        float pr = profile(t);
        s.hu = H * pr * 1.04f;
        s.hl = H * pr * 0.96f;
        float wp = pr;
        if (!eel && t > look.peak) wp *= 1.0f - 0.35f * (t - look.peak) / (1.0f - look.peak);
        s.w = H * look.width * girth * wp;
        if (flat) {  // a flatfish lies on its side: wide, thin
            // Replaces the sizes computed above, so the look's width and the catalog girth play no
            // part here: the half width becomes 4.95 times H times the profile, against 0.9 upward
            // and 0.6 downward.
            s.w = H * 0.55f * pr * 9.0f;
            s.hu = H * pr * 0.9f;
            s.hl = H * pr * 0.6f;
        }
        s.n = boxy ? 5.0f : 2.0f;
        s.yc = 0.0f;
        s.zc = 0.0f;
        if (eel) {
            float amp = id == "deepcoil" ? 0.09f : 0.035f;
            // A sideways sway of a little over one wave. The factor t * 3 builds it up over the
            // first third, so the nose stays on the axis and the parts placed around the head
            // still fit.
            s.zc = amp * std::sin(t * 2.0f * PI * 1.1f) * std::min(1.0f, t * 3.0f);
        }
        return s;
    }
};

// Raising a negative number to a fractional power gives NaN, so the power is taken of the size and
// the sign is put back.
float sgnpow(float v, float e) {
    return (v < 0 ? -1.0f : 1.0f) * std::pow(std::abs(v), e);
}

// theta is 0 at the top, PI / 2 at the +z flank and PI at the belly; negative angles are the other
// flank. With n = 2 the exponent is 1 and the outline a plain ellipse. With n = 5 it is 0.4, so at
// 45 degrees 0.707 becomes 0.87 and the point moves out toward the corner.
vec3 ring_point(const Section& s, float theta) {
    float c = std::cos(theta), sn = std::sin(theta);
    float e = 2.0f / s.n;
    float y = s.yc + (c > 0 ? s.hu : s.hl) * sgnpow(c, e);
    float z = s.zc + s.w * sgnpow(sn, e);
    return {s.x, y, z};
}

// The outward direction of an ellipse with the slice's half sizes. It is an approximation: n is
// ignored, and x is 0, so the body's taper is left out. The floors of 1e-4 keep a slice that has
// closed to nothing from dividing by zero.
vec3 ring_normal(const Section& s, float theta) {
    float c = std::cos(theta), sn = std::sin(theta);
    vec3 n(0.0f, c / std::max(1e-4f, c > 0 ? s.hu : s.hl), sn / std::max(1e-4f, s.w));
    float l = glm::length(n);
    return l > 1e-6f ? n / l : vec3(0, 1, 0);
}

// The slot of one body face from the species' pattern.
Slot pattern(const Look& L, float t, int row, int i, int k, float eye_t) {
    // row counts from 0 at the back to 5 at the belly, alike on both flanks, and sets the plain
    // colour unless a mark claims the face. i is the step along the body and k the face around it;
    // SCALES, BLOTCHES and ZIGZAG depend on them, so those marks change when stations are added or
    // removed.
    Slot s = row <= 1 ? BACK : (row <= 3 ? SIDE : BELLY);
    switch (L.mark) {
        case Mark::BANDS: {
            // The bands share the stretch from 0.1 to 0.9, and colour covers 60% of each share.
            // With mark_n = 4 the share is 0.2, the centres lie at 0.2, 0.4, 0.6 and 0.8, and the
            // first band runs from 0.14 to 0.26.
            float span = 0.8f / float(L.mark_n);
            for (int j = 0; j < L.mark_n; ++j) {
                float c = 0.1f + (float(j) + 0.5f) * span;
                if (std::abs(t - c) < 0.3f * span && row <= 4) return MARK;
            }
            break;
        }
        case Mark::STRIPE:
            if (row == 2 && t > 0.1f && t < 0.97f) return MARK;
            break;
        case Mark::SADDLES:
            if (row <= 1 && t > 0.15f && std::fmod(t * float(L.mark_n), 1.0f) < 0.45f) return MARK;
            break;
        case Mark::MASK:
            if (std::abs(t - eye_t) < 0.06f && row <= 4) return MARK;
            break;
        case Mark::SCALES:
            if (row <= 4 && (i + k) % 2 == 0 && t > 0.12f) return MARK;
            break;
        case Mark::HEAD:
            if (t < 0.22f) return MARK;
            break;
        case Mark::BLOTCHES:
            if (row <= 3 && geo::hash32(uint32_t(i * 131 + k * 7 + int(L.back))) % 100 < 34) return MARK;
            break;
        case Mark::LINES:
            if ((row == 1 || row == 3) && t > 0.08f) return MARK;
            break;
        case Mark::ZIGZAG:
            if (row == (i % 2 ? 1 : 2) && t > 0.12f && t < 0.95f) return MARK;
            break;
        case Mark::NONE:
            break;
    }
    return s;
}

// Skins the body: a slice is taken at each station in ts, neighbouring slices are joined by rings
// of quads, and both ends are closed. ts is a copy because stations are added where a band, mask
// or head marking begins and ends. A face has a single colour, so without them a marking could
// only change at the nearest ordinary station.
void loft_body(Build& B, const Body& body, std::vector<float> ts, int sides, float eye_t,
               PieceId piece = BODY) {
    const Look& L = body.look;
    if (L.mark == Mark::BANDS) {
        float span = 0.8f / float(L.mark_n);
        for (int j = 0; j < L.mark_n; ++j) {
            float c = 0.1f + (float(j) + 0.5f) * span;
            ts.push_back(c - 0.3f * span);
            ts.push_back(c + 0.3f * span);
        }
    }
    if (L.mark == Mark::MASK) {
        // For an eel, with eye_t at 0.035, this lands at -0.025. at() receives it clamped to 0,
        // which makes the first two slices identical, and tri drops the empty faces between them.
        ts.push_back(eye_t - 0.06f);
        ts.push_back(eye_t + 0.06f);
    }
    if (L.mark == Mark::HEAD) ts.push_back(0.22f);
    std::sort(ts.begin(), ts.end());
    // Stations closer than 0.012 to the last one kept are merged, which avoids paper-thin rings.
    // The earlier one stays, so the edge of a marking can shift by up to that much.
    ts.erase(std::unique(ts.begin(), ts.end(),
                         [](float a, float b) { return std::abs(a - b) < 0.012f; }),
             ts.end());
    std::vector<Section> st;
    for (float t : ts) st.push_back(body.at(std::clamp(t, 0.0f, 1.0f)));
    auto theta = [&](int k) { return 2.0f * PI * float(k) / float(sides); };
    for (size_t i = 0; i + 1 < st.size(); ++i) {
        float tm = (ts[i] + ts[i + 1]) * 0.5f;
        for (int k = 0; k < sides; ++k) {
            // Folds the second half of the faces onto the first so both flanks match, then
            // stretches the count to six rows. Twelve sides give rows 0 to 5; the eel's eight give
            // 0, 1, 3 and 4.
            int row = k < sides / 2 ? k : sides - 1 - k;
            row = row * 6 / (sides / 2);
            Slot s = pattern(L, tm, row, int(i), k, eye_t);
            vec3 a = ring_point(st[i], theta(k)), b = ring_point(st[i], theta(k + 1));
            vec3 c = ring_point(st[i + 1], theta(k + 1)), d = ring_point(st[i + 1], theta(k));
            vec3 centre((st[i].x + st[i + 1].x) * 0.5f, (st[i].yc + st[i + 1].yc) * 0.5f,
                        (st[i].zc + st[i + 1].zc) * 0.5f);
            vec3 hint = (a + b + c + d) * 0.25f - centre;
            hint.x = 0.0f;
            B.quad(piece, s, a, b, c, d, hint);
        }
    }
    // Caps: the nose face and the tail end.
    for (int end = 0; end < 2; ++end) {
        const Section& s = end == 0 ? st.front() : st.back();
        if (s.hu < 1e-4f) continue;
        // The nose cap is a low cone whose tip lies a quarter of the half height ahead of the
        // first slice. build_head_extras works out its nose point with the same 0.25, so the two
        // have to change together. The tail end is closed flat, and an end that has shrunk to a
        // point needs no cap.
        vec3 c(s.x + (end == 0 ? 0.25f * s.hu : 0.0f), s.yc, s.zc);
        for (int k = 0; k < sides; ++k)
            B.tri(piece, SIDE, c, ring_point(s, theta(k)),
                  ring_point(s, theta(k + 1)), vec3(end == 0 ? 1.0f : -1.0f, 0, 0));
    }
}

// ---- fins -----------------------------------------------------------------------------------

// A fin along the back (up = +1) or belly (up = -1) from t0 to t1: `heights` gives the fin's
// height at evenly spaced points, `sweep` moves the tips back.
void edge_fin(Build& B, const Body& body, float t0, float t1, const std::vector<float>& heights,
              float sweep, float up, Slot slot = FIN, PieceId piece = BODY) {
    // The outline runs back along the root, which is buried at 70% of the body's half height, and
    // returns along the tips. heights needs at least two entries because the spacing divides by n
    // - 1; four of them from 0.34 to 0.64 sit at 0.34, 0.44, 0.54 and 0.64.
    std::vector<vec2> outline;
    const int n = int(heights.size());
    for (int i = 0; i < n; ++i) {
        float t = t0 + (t1 - t0) * float(i) / float(n - 1);
        Section s = body.at(t);
        outline.emplace_back(s.x, s.yc + up * (up > 0 ? s.hu : s.hl) * 0.7f);
    }
    for (int i = n - 1; i >= 0; --i) {
        float t = t0 + (t1 - t0) * float(i) / float(n - 1);
        Section s = body.at(t);
        float base = up * (up > 0 ? s.hu : s.hl) * 0.96f;
        float h = heights[size_t(i)];
        outline.emplace_back(s.x - sweep * h, s.yc + base + up * h);
    }
    float zc = body.at((t0 + t1) * 0.5f).zc;
    fin_xy(B, piece, slot, outline, 0.004f, eng::Transform3D::translated(vec3(0, 0, zc)));
}

// A side fin from the body surface at (t, theta), spreading outward and back.
void side_fin(Build& B, const Body& body, float t, float theta, float len, float spread,
              float droop, int shape, Slot slot = FIN) {
    // Builds the same fin on both flanks. theta is the angle used by ring_point, so 1.85 sits a
    // little below the middle of the flank. A positive droop lifts the tip and a negative one
    // lowers it: -0.35 drops it by about a third of the fin's reach.
    Section s = body.at(t);
    for (float side : {-1.0f, 1.0f}) {
        vec3 root = ring_point(s, side > 0 ? theta : -theta);
        root.z = s.zc + (root.z - s.zc) * 0.9f;
        std::vector<vec2> o;
        if (shape == 0)  // paddle
            o = {{0.15f, 0.0f}, {0.05f, 0.4f}, {-0.3f, 0.75f}, {-0.72f, 0.62f}, {-0.62f, 0.25f},
                 {-0.15f, 0.0f}};
        else if (shape == 1)  // long wing
            o = {{0.12f, 0.0f}, {0.0f, 0.55f}, {-0.3f, 1.0f}, {-0.55f, 0.98f}, {-0.4f, 0.45f},
                 {-0.2f, 0.0f}};
        else if (shape == 2)  // shark's blade
            o = {{0.2f, 0.0f}, {-0.25f, 0.7f}, {-0.55f, 1.0f}, {-0.4f, 0.55f}, {-0.22f, 0.0f}};
        else {  // fan of rays
            o = {{0.1f, 0.0f}};
            for (int i = 0; i <= 8; ++i) {
                float a = -0.2f + 1.7f * float(i) / 8.0f;
                float r = i % 2 ? 0.75f : 1.0f;
                o.emplace_back(-std::cos(a) * r, std::sin(a) * r);
            }
            o.emplace_back(-0.15f, 0.0f);
        }
        for (auto& p : o) p = vec2(p.x * len, p.y * len * spread);
        // Into place: z outward on this side, drooping by `droop` about x (mirrored on the
        // left; the transform turns the faces back out).
        float cd = std::cos(droop), sd = std::sin(droop);
        glm::mat3 basis(vec3(1, 0, 0), vec3(0, cd, -sd * side), vec3(0, sd, cd * side));
        fin_xz(B, BODY, slot, o, 0.0035f, eng::Transform3D(basis, root));
    }
}

// ---- eyes and mouth -------------------------------------------------------------------------

void eye_pair(Build& B, vec3 centre_r, vec3 normal_r, float r, bool mirror = true) {
    // centre_r and normal_r describe the eye on the +z side; the left eye is the same with z
    // negated. The pupil is centred half a radius out and is 0.4 deep, so it reaches 0.9 of the
    // radius against 0.7 for the ball and shows as a raised dot.
    for (int e = 0; e < 2; ++e) {
        vec3 c = centre_r, n = normal_r;
        c.z = std::max(c.z, r * 0.6f);  // slim heads: the two eyes never meet
        if (e == 0) {
            if (!mirror) continue;
            c.z = -c.z;
            n.z = -n.z;
        }
        PieceId eye = e == 0 ? EYE_L : EYE_R, pupil = e == 0 ? PUPIL_L : PUPIL_R;
        glm::mat3 m = basis_along(n);
        Arrays ball = geo::blob(vec3(0), vec3(r, r * 0.7f, r), 8, 4, vec4(1.0f));
        B.add(eye, EYE, ball, eng::Transform3D(m, c));
        Arrays pu = geo::blob(vec3(0), vec3(r * 0.58f, r * 0.4f, r * 0.58f), 6, 3, vec4(1.0f));
        B.add(pupil, PUPIL, pu, eng::Transform3D(m, c + n * (r * 0.5f)));
    }
}

// build_fish takes the centre of this piece as the place of its MouthAttachment node, so moving
// the mouth moves that node too.
void mouth(Build& B, vec3 c, float r, float wide = 1.0f) {
    B.add(MOUTH_PIECE, MOUTH, geo::blob(vec3(0), vec3(r * 0.7f, r * 0.45f, r * wide), 6, 3,
                                       vec4(1.0f)),
          eng::Transform3D::translated(c));
}

void teeth_row(Build& B, PieceId piece, vec3 front, float span_x, float z, float len, int n,
               float up) {
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < n; ++i) {
            vec3 a = front + vec3(-span_x * float(i) / float(std::max(1, n - 1)), 0,
                                  float(side) * z * (0.6f + 0.4f * float(i) / float(n)));
            float l = len * (piece == FANGS && i == 0 ? 1.0f : (piece == FANGS ? 0.6f : 1.0f));
            B.add(piece, TOOTH, cone(a, a + vec3(0.15f * l, -up * l, 0), l * 0.28f, 3));
        }
    }
}

void whisker(Build& B, vec3 a, vec3 mid, vec3 b, float r, Slot slot = MOUTH) {
    B.add(BODY, slot, geo::strut(a, mid, r, 3, vec4(1.0f)));
    B.add(BODY, slot, cone(mid, b, r, 3));
}

// Spots spread over the upper body (deterministic).
void spots(Build& B, const Body& body, int count, float r, Slot slot, float th_max, uint32_t seed,
           float t0 = 0.08f, float t1 = 0.92f) {
    for (int i = 0; i < count; ++i) {
        float t = t0 + (t1 - t0) * hash01(seed + uint32_t(i) * 3u);
        float th = th_max * (hash01(seed + uint32_t(i) * 3u + 1u) * 2.0f - 1.0f);
        Section s = body.at(t);
        // The first factor varies the size between 0.7 and 1.2. The second shrinks spots where the
        // body is slim, so they do not wrap around it: with r = 0.02 on a slice whose smaller half
        // size is 0.01 it is 0.3125 + 0.3, about 0.61.
        float rr = r * (0.7f + 0.5f * hash01(seed + uint32_t(i) * 3u + 2u)) *
                   std::min(1.0f, 2.5f * std::min(s.hu, s.w) / std::max(1e-4f, r * 4.0f) + 0.3f);
        disc(B, BODY, slot, ring_point(s, th), ring_normal(s, th), rr, 5);
    }
}

// ---- the ordinary body plan -----------------------------------------------------------------

struct FishPlan {
    const Look& L;
    Body body;
    // The eye's place along the body, its angle from the top and its radius. The values given at
    // construction are placeholders for eye_t and eye_r, which build_fish_plan works out before
    // the skin is made.
    float eye_t, eye_theta, eye_r;
    vec3 mouth_at{0.0f};
};

// Fin heights are multiples of the body's half depth H, so fins keep their proportion when a row's
// depth changes. Many are also scaled by the look's fin_size; the eel's long fins, the CREST and
// the small rear fins of TRIANGLE are not.
void build_fins(Build& B, FishPlan& F) {
    const Look& L = F.L;
    const Body& b = F.body;
    const float H = b.H, fs = L.fin_size;
    // Dorsal.
    switch (L.dorsal) {
        case Dorsal::NORMAL:
            edge_fin(B, b, 0.34f, 0.64f, {H * 0.7f * fs, H * 0.75f * fs, H * 0.5f * fs, H * 0.3f * fs},
                     0.45f, 1);
            break;
        case Dorsal::TALL:
            edge_fin(B, b, 0.28f, 0.74f,
                     {H * 1.2f * fs, H * 1.45f * fs, H * 1.0f * fs, H * 0.6f * fs, H * 0.25f * fs},
                     0.9f, 1);
            break;
        case Dorsal::TRIANGLE:
            edge_fin(B, b, 0.32f, 0.5f, {H * 0.9f * fs, H * 1.1f * fs, H * 0.1f * fs}, 0.7f, 1);
            edge_fin(B, b, 0.78f, 0.86f, {H * 0.25f, H * 0.2f}, 0.5f, 1);
            break;
        case Dorsal::LONG:
            if (b.eel)
                edge_fin(B, b, 0.16f, 1.0f, {H * 0.3f, H * 0.4f, H * 0.4f, H * 0.4f, H * 0.4f, H * 0.1f},
                         0.2f, 1);
            else
                edge_fin(B, b, 0.2f, 0.9f,
                         {H * 0.5f * fs, H * 0.62f * fs, H * 0.6f * fs, H * 0.6f * fs,
                          H * 0.55f * fs, H * 0.3f * fs},
                         0.3f, 1);
            break;
        case Dorsal::SAIL:
            edge_fin(B, b, 0.12f, 0.72f,
                     {H * 1.4f * fs, H * 2.2f * fs, H * 2.4f * fs, H * 2.2f * fs, H * 1.6f * fs,
                      H * 0.5f * fs},
                     0.15f, 1);
            break;
        case Dorsal::SPINY: {
            edge_fin(B, b, 0.26f, 0.56f, {H * 0.45f * fs, H * 0.55f * fs, H * 0.5f * fs, H * 0.4f * fs},
                     0.2f, 1);
            edge_fin(B, b, 0.56f, 0.8f, {H * 0.55f * fs, H * 0.6f * fs, H * 0.3f * fs}, 0.4f, 1);
            int n = L.extras & FILAMENTS ? 9 : 6;
            for (int i = 0; i < n; ++i) {
                float t = 0.27f + 0.28f * float(i) / float(n - 1);
                Section s = b.at(t);
                vec3 a(s.x, s.yc + s.hu * 0.8f, s.zc);
                float h = H * fs * (L.extras & FILAMENTS ? 1.5f : 0.85f) * (1.0f - 0.3f * float(i) / float(n));
                B.add(BODY, FIN_TIP, cone(a, a + vec3(-0.35f * h, h, 0), 0.006f, 3));
            }
            break;
        }
        case Dorsal::DOUBLE:
            edge_fin(B, b, 0.3f, 0.46f, {H * 0.7f * fs, H * 0.75f * fs, H * 0.2f * fs}, 0.5f, 1);
            edge_fin(B, b, 0.58f, 0.74f, {H * 0.45f * fs, H * 0.4f * fs, H * 0.15f * fs}, 0.4f, 1);
            break;
        case Dorsal::CREST: {
            edge_fin(B, b, 0.04f, 1.0f,
                     {H * 0.6f, H * 0.6f, H * 0.6f, H * 0.55f, H * 0.55f, H * 0.5f, H * 0.4f, H * 0.2f},
                     0.1f, 1);
            // The crown: long red rays over the head.
            for (int i = 0; i < 6; ++i) {
                Section s = b.at(0.02f + 0.02f * float(i));
                vec3 a(s.x, s.yc + s.hu * 0.8f, s.zc);
                float h = H * (3.5f - 0.35f * float(i));
                B.add(BODY, FIN, cone(a, a + vec3(-0.55f * h, h, 0), 0.0045f, 3));
            }
            break;
        }
        case Dorsal::NONE:
            break;
    }
    // Anal fin.
    if (L.dorsal == Dorsal::TALL)
        edge_fin(B, b, 0.45f, 0.78f, {H * 1.1f * fs, H * 1.25f * fs, H * 0.8f * fs, H * 0.25f * fs},
                 0.9f, -1);
    else if (L.dorsal == Dorsal::LONG && b.eel)
        edge_fin(B, b, 0.45f, 1.0f, {H * 0.3f, H * 0.35f, H * 0.35f, H * 0.1f}, 0.2f, -1);
    else if (L.dorsal == Dorsal::LONG)
        edge_fin(B, b, 0.5f, 0.9f, {H * 0.45f * fs, H * 0.5f * fs, H * 0.45f * fs, H * 0.25f * fs},
                 0.3f, -1);
    else if (L.dorsal == Dorsal::TRIANGLE)
        edge_fin(B, b, 0.76f, 0.84f, {H * 0.25f, H * 0.2f}, 0.5f, -1);
    else if (L.dorsal != Dorsal::CREST && L.tail != Tail::CLAVUS)
        edge_fin(B, b, 0.6f, 0.8f, {H * 0.5f * fs, H * 0.45f * fs, H * 0.2f * fs}, 0.5f, -1);
    if (L.tail == Tail::CLAVUS) {  // the sunfish: tall dorsal and anal at the back
        edge_fin(B, b, 0.62f, 0.8f, {H * 1.6f * fs, H * 1.3f * fs, H * 0.4f * fs}, 0.55f, 1);
        edge_fin(B, b, 0.62f, 0.8f, {H * 1.6f * fs, H * 1.3f * fs, H * 0.4f * fs}, 0.55f, -1);
    }
    // Pectorals and pelvics.
    if (L.extras & FANS) {
        // The first case that fits wins, so a look with both FANS and WINGS gets the fan alone,
        // and the shark and eel fins are reached only when neither is set. Angles near 1.6 put the
        // root at mid flank, and 2.5 or so puts it near the belly.
        side_fin(B, b, 0.3f, 1.9f, H * 2.2f * fs, 1.0f, -0.35f, 3);
        for (float side : {-1.0f, 1.0f})
            for (int i = 0; i < 5; ++i) {  // the fan's white spines
                Section s = b.at(0.3f);
                vec3 a = ring_point(s, side * 1.9f);
                float ang = 0.1f + 0.3f * float(i);
                vec3 tip = a + vec3(-std::cos(ang) * H * 2.4f, -std::sin(ang) * H * 0.9f,
                                    side * std::sin(ang) * H * 2.0f);
                B.add(BODY, FIN_TIP, cone(a, tip, 0.005f, 3));
            }
    } else if ((L.extras & WINGS) && (L.extras & STALK_EYES)) {
        side_fin(B, b, 0.28f, 2.0f, H * 1.3f, 0.9f, -1.0f, 0);  // the mudskipper's "arms"
    } else if (L.extras & WINGS) {
        side_fin(B, b, 0.27f, 1.6f, H * 4.6f * fs, 0.8f, 0.3f, 1);  // raised: spread wings
        side_fin(B, b, 0.62f, 2.2f, H * 1.6f * fs, 0.7f, -0.3f, 1);
    } else if (L.dorsal == Dorsal::TRIANGLE) {
        side_fin(B, b, 0.3f, 2.0f, H * 2.2f * fs, 0.9f, -0.35f, 2);
        side_fin(B, b, 0.66f, 2.5f, H * 0.6f, 0.8f, -0.6f, 2);
    } else if (b.eel) {
        side_fin(B, b, 0.1f, 1.7f, H * 1.3f, 0.9f, -0.3f, 0);
    } else {
        side_fin(B, b, 0.3f, 1.85f, H * 0.85f * fs, 0.8f, -0.35f, 0);
        if (L.tail != Tail::CLAVUS)
            side_fin(B, b, 0.42f, 2.6f, H * 0.5f * fs, 0.7f, -0.7f, 0);
    }
}

// Draws the tail fin into a piece of its own. Lt is what the body leaves of the unit length and Ht
// the reach above and below. With a body of 0.8 the base is at x = -0.8, the fin starts just
// inside it at -0.79 and a forked tail ends at -0.99. Outlines are written relative to that start,
// with -x pointing back.
void build_tail(Build& B, FishPlan& F) {
    const Look& L = F.L;
    const Body& b = F.body;
    Section s = b.at(1.0f);
    const float x0 = s.x + 0.01f, hp = s.hu;
    const float Lt = std::max(0.0f, 1.0f - b.length);
    const float Ht = b.H * 0.95f * L.fin_size + hp;
    // The pivot lies inside the body, 0.02 ahead of where the fin begins, so the fin turns about a
    // hidden point. It is set for WHIP and NONE too, which draw no fin here.
    B.tail_pivot = vec3(s.x + 0.03f, s.yc, s.zc);
    B.has_tail_pivot = true;
    std::vector<vec2> o;
    switch (L.tail) {
        case Tail::FORKED:
            o = {{0, hp}, {-Lt * 0.7f, Ht * 0.9f}, {-Lt, Ht * 1.05f}, {-Lt * 0.5f, 0.0f},
                 {-Lt, -Ht * 1.05f}, {-Lt * 0.7f, -Ht * 0.9f}, {0, -hp}};
            break;
        case Tail::LUNATE:
            o = {{0, hp * 0.8f},     {-Lt * 0.55f, Ht * 0.7f}, {-Lt, Ht * 1.35f},
                 {-Lt * 0.6f, Ht * 0.35f}, {-Lt * 0.45f, 0.0f},   {-Lt * 0.6f, -Ht * 0.35f},
                 {-Lt, -Ht * 1.35f}, {-Lt * 0.55f, -Ht * 0.7f}, {0, -hp * 0.8f}};
            break;
        case Tail::ROUNDED:
            o = {{0, hp}};
            for (int i = 0; i <= 6; ++i) {
                float a = 1.15f - 2.3f * float(i) / 6.0f;
                o.emplace_back(-Lt * 0.3f - Lt * 0.7f * std::cos(a), Ht * 0.95f * std::sin(a));
            }
            o.emplace_back(0, -hp);
            break;
        case Tail::TRUNCATE:
            o = {{0, hp}, {-Lt, Ht}, {-Lt * 0.92f, 0.0f}, {-Lt, -Ht}, {0, -hp}};
            break;
        case Tail::SHARK:
            o = {{0, hp},          {-Lt * 0.95f, Ht * 1.45f}, {-Lt, Ht * 1.3f},
                 {-Lt * 0.45f, Ht * 0.05f}, {-Lt * 0.62f, -Ht * 0.8f}, {-Lt * 0.25f, -Ht * 0.3f},
                 {0, -hp}};
            break;
        case Tail::FAN:
            o = {{0, hp},           {-Lt * 0.55f, Ht * 1.5f}, {-Lt * 0.95f, Ht * 1.35f},
                 {-Lt * 0.8f, Ht * 0.45f}, {-Lt, 0.0f},          {-Lt * 0.8f, -Ht * 0.45f},
                 {-Lt * 0.95f, -Ht * 1.35f}, {-Lt * 0.55f, -Ht * 1.5f}, {0, -hp}};
            break;
        case Tail::TRILOBE:
            o = {{0, hp},         {-Lt * 0.55f, Ht}, {-Lt * 0.5f, hp * 0.9f}, {-Lt, hp * 0.55f},
                 {-Lt, -hp * 0.55f}, {-Lt * 0.5f, -hp * 0.9f}, {-Lt * 0.55f, -Ht}, {0, -hp}};
            break;
        case Tail::POINTED: {
            float l = 0.05f;
            o = {{0.04f, hp + b.H * 0.35f}, {-l, 0.0f}, {0.04f, -hp - b.H * 0.35f}};
            break;
        }
        case Tail::CLAVUS:
            o = {{0.02f, hp}};
            for (int i = 0; i <= 6; ++i) {
                float a = 1.3f - 2.6f * float(i) / 6.0f;
                float r = i % 2 ? 0.05f : 0.07f;
                o.emplace_back(-r * std::cos(a) * 0.9f, hp * 1.15f * std::sin(a));
            }
            o.emplace_back(0.02f, -hp);
            break;
        case Tail::WHIP:
        case Tail::NONE:
            break;
    }
    if (!o.empty()) {
        for (auto& p : o) p += vec2(x0, s.yc);
        fin_xy(B, TAIL, FIN, o, 0.004f, eng::Transform3D::translated(vec3(0, 0, s.zc)));
        if (L.tail == Tail::FAN) {  // the veil: a second, splayed fin
            // The same outline again in the tip slot, tilted about 29 degrees around the
            // lengthwise line through the root. Adding a point on that line and subtracting its
            // turned copy keeps the line fixed; as at() puts yc at 0, the shift comes out as zero.
            float a = 0.5f;
            eng::Transform3D xf(glm::mat3(vec3(1, 0, 0), vec3(0, std::cos(a), std::sin(a)),
                                          vec3(0, -std::sin(a), std::cos(a))),
                                vec3(0, 0, s.zc));
            // rotate about the pivot line (y = s.yc)
            xf.origin += vec3(0, s.yc, 0) - xf.basis * vec3(0, s.yc, 0);
            fin_xy(B, TAIL, FIN_TIP, o, 0.004f, xf);
        }
    }
    if (L.extras & FILAMENTS && (L.tail == Tail::LUNATE)) {
        for (float sy : {1.0f, -1.0f}) {
            vec3 a(x0 - Lt, s.yc + sy * Ht * 1.3f, s.zc);
            B.add(TAIL, FIN_TIP, cone(a, a + vec3(-Lt * 0.8f, sy * Ht * 0.2f, 0), 0.004f, 3));
        }
    }
}

// Adds what grows from the head and then the mouth. nose is the tip of the nose cap, m the mouth's
// centre and mr its radius. The blocks run in order and several move m, so the last one that does
// so decides where the mouth goes. SNOUT also moves nose itself, so later parts start from the end
// of the tube.
void build_head_extras(Build& B, FishPlan& F) {
    const Look& L = F.L;
    const Body& b = F.body;
    const float H = b.H;
    Section s0 = b.at(0.0f);
    Section sh = b.at(0.12f);
    vec3 nose(s0.x + 0.25f * s0.hu, s0.yc, s0.zc);
    float mr = std::max(0.012f, 0.35f * sh.hu);
    vec3 m = nose + vec3(0.0f, -0.25f * s0.hu, 0);
    const uint32_t x = L.extras;

    if (x & SNOUT) {
        float len = F.L.id == "butterfly" ? 0.06f : (F.L.id == "trumpetfish" ? 0.14f : 0.11f);
        float r = std::max(0.008f, 0.35f * s0.hu);
        B.add(BODY, SIDE, geo::cylinder(vec3(0), r * 1.3f, r, len, 6, vec4(1.0f)),
              eng::Transform3D(basis_along(vec3(1, 0, 0)), nose - vec3(0.01f, 0, 0)));
        nose.x += len;
        m = nose + vec3(0.004f, 0, 0);
        mr = r * 1.1f;
    }
    if (x & BILL) {
        float len = F.L.id == "sailfish" ? 0.24f : 0.2f;
        float r = std::max(0.006f, 0.4f * s0.hu);
        B.add(BODY, BACK, cone(nose - vec3(0.01f, 0, 0), nose + vec3(len, -0.004f, 0), r, 5));
        m = nose + vec3(0.0f, -0.5f * s0.hu, 0);
    }
    if (x & LOWER_BILL) {
        float r = std::max(0.005f, 0.35f * s0.hl);
        vec3 a = nose + vec3(-0.01f, -0.4f * s0.hl - r * 0.5f, 0);
        B.add(BODY, BELLY, cone(a, a + vec3(0.16f, 0.0f, 0), r, 4));
        B.add(BODY, FIN, cone(a + vec3(0.12f, 0.002f, 0), a + vec3(0.17f, 0.0f, 0), r * 0.3f, 4));
        m = nose;
    }
    if (x & SAW) {
        float len = 0.3f, w = 0.028f;
        std::vector<vec2> blade = {{0, -w * 1.4f}, {len, -w * 0.9f}, {len + 0.01f, 0},
                                   {len, w * 0.9f}, {0, w * 1.4f}};
        fin_xz(B, BODY, SIDE, blade, 0.006f,
               eng::Transform3D::translated(nose + vec3(-0.02f, 0.0f, 0)));
        for (int i = 0; i < 9; ++i)
            for (float side : {-1.0f, 1.0f}) {
                float xx = 0.03f + (len - 0.04f) * float(i) / 8.0f;
                // The teeth follow the blade's narrowing edge: ww falls from 1.4 w at the root to
                // 0.9 w at the tip, so in the middle of the row, at xx = 0.16, it is about 0.032.
                // The 0.95 below sets the tooth roots slightly inside that edge.
                float ww = w * 1.4f + (w * 0.9f - w * 1.4f) * xx / len;
                vec3 a = nose + vec3(-0.02f + xx, 0, side * ww * 0.95f);
                B.add(SAWTOOTH, TOOTH, cone(a, a + vec3(0.004f, 0, side * 0.018f), 0.004f, 3));
            }
        m = nose + vec3(-0.04f, -0.8f * s0.hl, 0);
    }
    if (x & PADDLE) {
        float len = 0.28f;
        std::vector<vec2> p = {{0, -0.018f}, {len * 0.5f, -0.03f}, {len * 0.9f, -0.05f},
                               {len, -0.035f}, {len, 0.035f}, {len * 0.9f, 0.05f},
                               {len * 0.5f, 0.03f}, {0, 0.018f}};
        fin_xz(B, BODY, BACK, p, 0.005f, eng::Transform3D::translated(nose + vec3(-0.03f, 0, 0)));
        m = nose + vec3(-0.03f, -0.6f * s0.hl, 0);
    }
    if (x & HAMMER) {
        // The half span of 0.15 is repeated as the z of the eyes in build_fish_plan, which sit at
        // the ends of this bar; change one and the other has to follow.
        float span = 0.15f, chord = 0.06f;
        std::vector<vec2> h = {{0.02f, -span}, {0.03f, 0}, {0.02f, span},
                               {-chord, span * 0.95f}, {-chord * 0.7f, 0}, {-chord, -span * 0.95f}};
        fin_xz(B, BODY, BACK, h, 0.012f, eng::Transform3D::translated(nose + vec3(-0.02f, 0, 0)));
    }
    if (x & JAW) {
        // An undershot lower jaw that juts forward past the snout.
        Section sj = b.at(0.06f);
        vec3 c(sj.x + 0.01f, sj.yc - sj.hl * 0.55f, sj.zc);
        B.add(BODY, BELLY, geo::tapered_box(vec3(0), vec3(0.09f, sj.hl * 0.6f, sj.w * 1.4f), 0.0f,
                                            vec4(1.0f)),
              eng::Transform3D(glm::mat3(vec3(1, 0.25f, 0), vec3(-0.25f, 1, 0), vec3(0, 0, 1)),
                               c + vec3(0.02f, 0, 0)));
        m = vec3(c.x + 0.06f, c.y + sj.hl * 0.45f, c.z);
        mr = std::max(mr, sj.w * 0.7f);
    }
    if (x & BEAK) {
        B.add(TEETH, TOOTH, geo::blob(vec3(0), vec3(0.03f, s0.hu * 0.9f + 0.01f, s0.w + 0.01f), 6, 3,
                                      vec4(1.0f)),
              eng::Transform3D::translated(nose + vec3(0.01f, 0, 0)));
        m = nose + vec3(0.035f, -0.002f, 0);
    }
    if (x & (TEETH | FANGS)) {
        PieceId piece = (x & FANGS) ? FANGS : TEETH;
        float len = (x & FANGS) ? std::max(0.02f, H * 0.45f) : std::max(0.012f, H * 0.16f);
        teeth_row(B, piece, m + vec3(0.0f, mr * 0.5f, 0), 0.05f, std::max(mr * 0.6f, 0.008f), len,
                  (x & FANGS) ? 3 : 6, 1);
        if (x & FANGS)
            teeth_row(B, piece, m + vec3(0.0f, -mr * 0.5f, 0), 0.04f, std::max(mr * 0.5f, 0.007f),
                      len * 0.8f, 2, -1);
    }
    if (x & BARBELS) {
        float len = F.L.id == "catfish" ? 0.28f : (F.L.id == "sturgeon" ? 0.06f : 0.07f);
        for (float side : {-1.0f, 1.0f}) {
            vec3 a = m + vec3(-0.005f, 0.0f, side * mr * 0.8f);
            if (F.L.id == "sturgeon") a = nose + vec3(-0.05f, -s0.hl - 0.01f, side * 0.01f);
            float dn = F.L.id == "sturgeon" ? 1.0f : 0.35f;
            whisker(B, a, a + vec3(-len * 0.3f, -len * 0.25f * dn, side * len * 0.35f),
                    a + vec3(-len * 0.9f, -len * 0.6f * dn, side * len * 0.55f), 0.004f, FIN);
            if (F.L.id == "catfish")
                whisker(B, a + vec3(-0.01f, -0.01f, 0), a + vec3(-0.03f, -0.05f, side * 0.03f),
                        a + vec3(-0.07f, -0.09f, side * 0.05f), 0.003f, FIN);
        }
    }
    if (x & CHIN_BARBEL) {
        float len = F.L.id == "goatfish" ? 0.09f : 0.05f;
        for (float side : {-1.0f, 1.0f}) {
            vec3 a = m + vec3(-0.01f, -mr * 0.6f, side * 0.006f);
            if (F.L.id == "arowana")
                whisker(B, a, a + vec3(len * 0.5f, -0.004f, side * 0.01f),
                        a + vec3(len, 0.01f, side * 0.014f), 0.0035f, FIN);
            else
                whisker(B, a, a + vec3(-len * 0.3f, -len * 0.5f, side * 0.01f),
                        a + vec3(-len * 0.6f, -len * 0.9f, side * 0.02f), 0.0035f,
                        F.L.id == "goatfish" ? FIN_TIP : FIN);
        }
    }
    if (x & LURE) {
        if (F.L.id == "moonjaw") {
            vec3 a = m + vec3(-0.03f, -mr, 0);
            whisker(B, a, a + vec3(-0.05f, -0.08f, 0), a + vec3(0.02f, -0.14f, 0), 0.004f, MOUTH);
            B.add(BODY, GLOW_SLOT, geo::blob(a + vec3(0.02f, -0.145f, 0), vec3(0.014f), 6, 3,
                                             vec4(1.0f)));
        } else {
            Section sl = b.at(0.06f);
            vec3 a(sl.x, sl.yc + sl.hu * 0.9f, sl.zc);
            whisker(B, a, a + vec3(0.03f, 0.06f, 0), a + vec3(0.08f, 0.07f, 0), 0.004f, FIN);
            B.add(BODY, GLOW_SLOT, geo::blob(a + vec3(0.085f, 0.068f, 0), vec3(0.013f), 6, 3,
                                             vec4(1.0f)));
        }
    }
    if (x & HORNS) {
        Section sh2 = b.at(0.12f);
        for (float side : {-1.0f, 1.0f}) {
            vec3 a(sh2.x, sh2.yc + sh2.hu * 0.85f, side * sh2.w * 0.5f);
            B.add(BODY, SIDE, cone(a, a + vec3(0.14f, 0.035f, side * 0.015f), 0.012f, 4));
        }
    }
    if (x & HORN) {
        Section sh2 = b.at(0.08f);
        vec3 a(sh2.x, sh2.yc + sh2.hu * 0.75f, 0);
        B.add(BODY, BACK, cone(a, a + vec3(0.15f, 0.04f, 0), 0.016f, 5));
    }
    if (x & SUCKER) {
        Section ss = b.at(0.12f);
        vec3 c(ss.x, ss.yc + ss.hu * 0.95f, ss.zc);
        std::vector<vec2> oval = geo::ngon(vec2(0), 0.07f, ss.w * 0.75f + 0.005f, 8);
        fin_xz(B, BODY, MARK, oval, 0.004f, eng::Transform3D::translated(c));
        for (int i = 0; i < 5; ++i)
            B.add(BODY, BACK, geo::box(c + vec3(-0.05f + 0.025f * float(i), 0.005f, 0),
                                       vec3(0.006f, 0.004f, ss.w * 1.2f), vec4(1.0f)));
    }
    if (x & CROWN) {
        for (float side : {-1.0f, 1.0f}) {
            Section sc = b.at(F.eye_t);
            vec3 a(sc.x, sc.yc + sc.hu * 0.95f, side * sc.w * 0.35f);
            for (int i = 0; i < 3; ++i)
                B.add(BODY, FIN, cone(a, a + vec3(-0.01f + 0.012f * float(i), 0.035f, side * 0.01f * float(i)),
                                      0.004f, 3));
        }
    }
    if (x & GILLS) {
        for (float side : {-1.0f, 1.0f})
            for (int i = 0; i < 4; ++i) {
                // Four slits from 0.2 to 0.29 of the body, at mid flank. They borrow the mouth
                // slot for its dark colour but stay in the body piece, so they do not disturb the
                // mouth centre that build_fish measures.
                Section sg = b.at(0.2f + 0.03f * float(i));
                vec3 p = ring_point(sg, side * 1.6f);
                B.add(BODY, MOUTH, geo::box(p, vec3(0.004f, sg.hu * 0.8f, 0.004f), vec4(1.0f)));
            }
    }
    mouth(B, m, mr, F.L.extras & (JAW | BEAK) ? 1.2f : 1.0f);
    F.mouth_at = m;
}

// Adds what covers the trunk; markings sit at ring_point and face along ring_normal, so they
// follow the skin. The seed comes from the back colour, so results repeat on each build, and
// changing that colour in a row also rearranges the scattered details.
void build_body_extras(Build& B, FishPlan& F) {
    const Look& L = F.L;
    const Body& b = F.body;
    const float H = b.H;
    const uint32_t x = L.extras;
    const uint32_t seed = geo::hash32(uint32_t(L.back) ^ 0x5bd1e995u);
    if (x & SPOTS) {
        // Count, radius and angle limit start from defaults that the lines below adjust by
        // species; the commas keep several assignments under one if. A th of 2.2 lets spots reach
        // well below the flank, while 0.6 or 0.8 keeps them near the back line.
        int n = 22;
        float r = H * 0.16f;
        float th = 2.2f;
        if (L.id == "whaleshark") n = 40, r = H * 0.1f;
        if (L.id == "flounder" || L.id == "ray" || L.id == "manta") n = 18, th = 0.8f;
        if (L.id == "sardine") n = 7, th = 1.2f, r = H * 0.16f;
        if (L.id == "damselfish") n = 8, r = H * 0.08f;
        if (L.id == "triggerfish") n = 10;
        if (L.id == "boxfish" || L.id == "cowfish") n = 26, r = H * 0.12f;
        if (L.id == "cardinalfish" || L.id == "coelacanth") n = 14;
        if (L.id == "sailfish") n = 12, th = 0.6f, r = H * 0.2f;
        if (L.id == "mudskipper" || L.id == "goby") n = 20, r = H * 0.14f;
        if (L.id == "dolphinfish") n = 18, r = H * 0.09f;
        spots(B, b, n, r, MARK, th, seed);
    }
    if (x & GLOW) {
        int n = 10;
        float th = 2.1f, r = H * 0.1f;
        if (L.id == "emberfish" || L.id == "moonjaw") th = 2.5f, n = 16;
        if (L.id == "deepcoil") th = 1.57f, n = 18;
        if (L.id == "cardinalfish") n = 8, r = H * 0.07f;
        for (int i = 0; i < n; ++i) {
            // Spots come in left and right pairs: i / 2 picks the station and the parity the side,
            // so ten spots make five stations from 0.15 to 0.9. The small sine added to the angle
            // breaks up the straight line.
            float t = 0.15f + 0.75f * float(i / 2) / float(std::max(1, n / 2 - 1));
            float side = i % 2 ? 1.0f : -1.0f;
            Section s = b.at(t);
            float tht = side * (th + 0.15f * std::sin(float(i)));
            disc(B, BODY, GLOW_SLOT, ring_point(s, tht), ring_normal(s, tht), r, 5);
        }
    }
    if (x & OCELLUS) {
        float t = 0.7f, th = 1.1f, r = H * 0.32f;
        if (L.id == "dory") t = 0.45f, th = 1.57f, r = H * 0.3f;
        if (L.id == "sweetfish") t = 0.3f, th = 1.3f, r = H * 0.3f;
        for (float side : {-1.0f, 1.0f}) {
            Section s = b.at(t);
            vec3 p = ring_point(s, side * th), n = ring_normal(s, side * th);
            // A wide halo in the belly colour, with the mark-coloured eye raised 0.002 so the two
            // rims do not share a plane. The sweetfish gets a single patch instead, in the tip
            // slot, which palette_for fills with the mark colour.
            disc(B, BODY, L.id == "sweetfish" ? FIN_TIP : BELLY, p, n, r * 1.3f, 8);
            if (L.id != "sweetfish") disc(B, BODY, MARK, p + n * 0.002f, n, r, 8);
        }
    }
    if (x & SPIKES) {
        float len = H * (L.id == "porcupinefish" ? 0.38f : 0.26f);
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 9; ++k) {
                float t = 0.15f + 0.12f * float(i);
                // Nine spikes to a ring stand 40 degrees apart, and odd rings are turned by half a
                // step so that neighbouring rings do not line up. The tips below are also pushed
                // back by half the spike length, which makes them lean toward the tail.
                float th = 2.0f * PI * (float(k) + 0.5f * float(i % 2)) / 9.0f;
                Section s = b.at(t);
                vec3 p = ring_point(s, th), n = ring_normal(s, th);
                B.add(BODY, BELLY, cone(p - n * 0.002f, p + (n + vec3(-0.5f, 0, 0)) * len, 0.006f, 3));
            }
    }
    if (x & SCUTES) {
        float t0 = L.id == "blacktide" ? 0.62f : 0.12f;
        int rows = L.id == "blacktide" ? 1 : 3;
        for (int r = 0; r < rows; ++r) {
            float th = rows == 1 ? 1.57f : 0.8f * float(r);
            for (int i = 0; i < 8; ++i) {
                float t = t0 + (0.95f - t0) * float(i) / 7.0f;
                for (float side : {-1.0f, 1.0f}) {
                    // At th = 0 both sides meet on the back ridge, so one is skipped to avoid
                    // building the top row twice. The other two rows lie at 0.8 and 1.6 on both
                    // flanks; the blacktide has a single row per flank, on the rear part only.
                    if (r == 0 && rows == 3 && side < 0) continue;
                    Section s = b.at(t);
                    vec3 p = ring_point(s, side * th), n = ring_normal(s, side * th);
                    float sz = std::max(0.006f, 0.18f * std::max(s.hu, s.w));
                    B.add(BODY, FIN_TIP, cone(p - n * 0.002f, p + n * sz, sz * 0.8f, 4));
                }
            }
        }
    }
    if (x & ADIPOSE) edge_fin(B, b, 0.84f, 0.9f, {H * 0.25f, H * 0.2f}, 0.3f, 1);
    if (x & FINLETS) {
        for (int i = 0; i < 5; ++i) {
            float t = 0.8f + 0.035f * float(i);
            for (float up : {1.0f, -1.0f}) {
                Section s = b.at(t);
                float h = H * 0.2f;
                std::vector<vec2> o = {{s.x + 0.008f, s.yc + up * s.hu * 0.8f},
                                       {s.x - 0.012f, s.yc + up * (s.hu + h)},
                                       {s.x - 0.01f, s.yc + up * s.hu * 0.8f}};
                fin_xy(B, BODY, FIN_TIP, o, 0.003f);
            }
        }
    }
    if (x & SHARDS) {
        for (int i = 0; i < 7; ++i) {
            float a = hash01(seed + uint32_t(i)) * 2.0f * PI;
            float rr = 0.05f + 0.12f * hash01(seed + 11u + uint32_t(i));
            vec3 p(-0.12f + std::cos(a) * rr, 0.02f, std::sin(a) * rr * 1.8f);
            B.add(BODY, GLOW_SLOT, cone(p, p + vec3(-0.02f, 0.05f + 0.03f * hash01(seed + uint32_t(i) * 7u), 0), 0.012f, 4));
        }
    }
    if (x & LEAVES) {
        int n = L.id == "leafdragon" ? 9 : 4;
        float size = L.id == "leafdragon" ? 0.09f : (L.id == "cornfish" ? 0.22f : 0.035f);
        for (int i = 0; i < n; ++i) {
            float t = L.id == "cornfish" ? 0.18f + 0.05f * float(i) : 0.15f + 0.75f * float(i) / float(n - 1);
            Section s = b.at(t);
            bool up = L.id == "cornfish" ? true : i % 2 == 0;
            float side = L.id == "cornfish" ? (i % 2 ? 1.0f : -1.0f) : 0.0f;
            vec3 root(s.x, s.yc + (up ? s.hu : -s.hl) * 0.8f, s.zc + side * s.w * 0.6f);
            std::vector<vec2> leaf = {{0, 0}, {-size * 0.3f, size * 0.35f}, {-size * 0.2f, size * 0.75f},
                                      {-size * 0.5f, size}, {-size * 0.55f, size * 0.5f},
                                      {-size * 0.4f, size * 0.15f}};
            if (!up)
                for (auto& p : leaf) p.y = -p.y;
            if (L.id == "cornfish") {
                // Husk leaves wrap the sides from the head back.
                std::vector<vec2> husk = {{0, 0}, {-size * 0.5f, size * 0.22f}, {-size, size * 0.05f},
                                          {-size * 0.55f, -size * 0.02f}};
                float ang = side * (0.5f + 0.25f * float(i / 2));
                eng::Transform3D xf(glm::mat3(vec3(1, 0, 0), vec3(0, std::cos(ang), std::sin(ang)),
                                              vec3(0, -std::sin(ang), std::cos(ang))),
                                    vec3(s.x, s.yc, s.zc) +
                                        vec3(0, 0, side * s.w * 0.95f));
                fin_xy(B, BODY, FIN, husk, 0.004f, xf);
                continue;
            }
            fin_xy(B, BODY, FIN, leaf, 0.003f, eng::Transform3D::translated(root));
            if (L.id == "leafdragon") {  // a second leaf, turned sideways
                eng::Transform3D xf(glm::mat3(vec3(1, 0, 0), vec3(0, 0.6f, 0.8f), vec3(0, -0.8f, 0.6f)), root);
                fin_xy(B, BODY, FIN_TIP, leaf, 0.003f, xf);
            }
        }
    }
    if (x & WARTS) {
        for (int i = 0; i < 14; ++i) {
            float t = 0.15f + 0.7f * hash01(seed + 91u + uint32_t(i));
            float th = (hash01(seed + 191u + uint32_t(i)) * 2.0f - 1.0f) * 2.4f;
            Section s = b.at(t);
            vec3 p = ring_point(s, th);
            B.add(BODY, MARK, geo::blob(p, vec3(H * 0.12f), 5, 2, vec4(1.0f)));
        }
    }
    if (x & FILAMENTS) {
        // Long trailing rays from the fins' tips.
        const float fl = H * 1.6f * L.fin_size;
        if (L.id == "angelfish" || L.id == "anthias" || L.id == "nautilusfish" || L.id == "betta") {
            Section s = b.at(0.42f);
            for (float side : {-1.0f, 1.0f}) {
                vec3 a = ring_point(s, side * 2.6f);
                B.add(BODY, FIN_TIP, cone(a, a + vec3(-fl * 0.4f, -fl * 1.4f, side * 0.01f), 0.004f, 3));
            }
        }
        if (L.id == "anthias" || L.id == "dory") {
            Section s = b.at(0.33f);
            vec3 a(s.x, s.yc + s.hu + H * 0.5f, s.zc);
            B.add(BODY, FIN_TIP, cone(a, a + vec3(-fl * 0.5f, fl * 0.8f, 0), 0.004f, 3));
        }
        if (L.id == "oarfish") {
            Section s = b.at(0.1f);
            for (float side : {-1.0f, 1.0f}) {
                vec3 a = ring_point(s, side * 2.7f);
                B.add(BODY, FIN, cone(a, a + vec3(-0.12f, -0.1f, side * 0.02f), 0.004f, 3));
                B.add(BODY, FIN, geo::blob(a + vec3(-0.12f, -0.1f, side * 0.02f), vec3(0.012f, 0.006f, 0.004f), 5, 2, vec4(1.0f)));
            }
        }
    }
}

// The lists hold species ids as plain text, so a renamed species drops out of them without an
// error and gets the ordinary factor of 1.
float eye_factor(std::string_view id) {
    for (std::string_view big : {"glassfish", "emberfish", "cardinalfish", "rockfish", "moonjaw",
                                 "goldfish", "ribbonfish", "anchovy", "sardine",
                                 "smelt", "herring", "mudskipper", "anthias", "blacktide"})
        if (id == big) return 1.45f;
    for (std::string_view small : {"eel", "deepcoil", "catfish", "whaleshark", "sturgeon",
                                   "paddlefish", "greatwhite", "sawfish", "armoredcatfish",
                                   "oarfish", "wolffish", "sunfish"})
        if (id == small) return 0.7f;
    return 1.0f;
}

// Builds the FISH, EEL and FLATFISH plans. The skin comes first, then the parts that sit on it.
// The flatfish makes its own eyes, fringe, tail and spots and returns before the shared builders
// for fins, tail and extras are called.
void build_fish_plan(Build& B, const Look& L, float girth) {
    Body body{L, L.id, L.depth * 0.5f, girth, L.body, L.plan == Plan::EEL,
              L.id == "boxfish" || L.id == "cowfish", L.plan == Plan::FLATFISH};
    FishPlan F{L, body, 0.1f, 0.9f, 0.0f};
    const float H = body.H;
    F.eye_t = body.eel ? 0.035f : 0.1f + 0.03f * L.blunt;
    // The factor is applied after the limits, so a large-eyed fish can exceed 0.042: H = 0.25
    // gives 0.05, cut to 0.042, and 1.45 times that is about 0.061.
    F.eye_r = std::clamp(0.2f * H, 0.01f, 0.042f) * eye_factor(L.id);
    if (body.eel) F.eye_r = std::clamp(0.35f * H, 0.008f, 0.02f) * eye_factor(L.id);

    std::vector<float> ts;
    if (body.eel) {
        for (int i = 0; i <= 20; ++i) ts.push_back(std::pow(float(i) / 20.0f, 1.1f));
    } else {
        ts = {0.0f, 0.04f, 0.1f, 0.18f, 0.27f, 0.37f, 0.48f, 0.59f, 0.7f, 0.8f, 0.88f, 0.95f, 1.0f};
    }
    int sides = body.eel ? 8 : 12;
    loft_body(B, body, ts, sides, F.eye_t);

    if (L.plan == Plan::FLATFISH) {
        // Eyes on top, fin fringe around the edge, tail flat.
        Section se = body.at(0.12f);
        for (float side : {-1.0f, 1.0f}) {
            vec3 c(se.x - (side > 0 ? 0.015f : 0.0f), se.yc + se.hu * 0.95f, side * se.w * 0.22f);
            PieceId e = side < 0 ? EYE_L : EYE_R, p = side < 0 ? PUPIL_L : PUPIL_R;
            float r = 0.022f;
            B.add(e, EYE, geo::blob(c, vec3(r, r * 0.8f, r), 8, 4, vec4(1.0f)));
            B.add(p, PUPIL, geo::blob(c + vec3(0.004f, r * 0.55f, 0), vec3(r * 0.55f, r * 0.4f, r * 0.55f), 6, 3, vec4(1.0f)));
        }
        for (float side : {-1.0f, 1.0f}) {
            std::vector<vec2> o;
            const int n = 9;
            for (int i = 0; i < n; ++i) {
                Section s = body.at(0.08f + 0.88f * float(i) / float(n - 1));
                o.emplace_back(s.x, side * s.w * 0.9f);
            }
            for (int i = n - 1; i >= 0; --i) {
                Section s = body.at(0.08f + 0.88f * float(i) / float(n - 1));
                float f = std::sin(PI * float(i) / float(n - 1));
                o.emplace_back(s.x - 0.01f, side * (s.w + 0.045f * (0.4f + 0.6f * f)));
            }
            fin_xz(B, BODY, FIN, o, 0.003f);
        }
        Section st = body.at(1.0f);
        B.tail_pivot = vec3(st.x + 0.02f, st.yc, 0);
        B.has_tail_pivot = true;
        float Lt = 1.0f - L.body;
        std::vector<vec2> tail = {{st.x + 0.01f, -st.w}, {st.x - Lt, -st.w - 0.07f}, {st.x - Lt * 1.05f, 0},
                                  {st.x - Lt, st.w + 0.07f}, {st.x + 0.01f, st.w}};
        fin_xz(B, TAIL, FIN, tail, 0.003f);
        Section s0 = body.at(0.0f);
        vec3 m(s0.x + 0.01f, s0.yc, 0.01f);
        mouth(B, m, 0.018f);
        spots(B, body, 16, 0.02f, MARK, 0.9f, 77u, 0.1f, 0.9f);
        spots(B, body, 10, 0.012f, BELLY, 0.9f, 177u, 0.1f, 0.9f);
        return;
    }

    build_fins(B, F);
    build_tail(B, F);
    build_head_extras(B, F);
    build_body_extras(B, F);

    // Eyes.
    if (L.extras & HAMMER) {
        Section s0 = body.at(0.0f);
        vec3 c(s0.x - 0.01f, s0.yc, 0.15f);
        eye_pair(B, c, vec3(0.2f, 0.2f, 1.0f), F.eye_r * 1.2f);
    } else if (L.extras & STALK_EYES) {
        Section se = body.at(F.eye_t);
        vec3 c(se.x, se.yc + se.hu + F.eye_r * 0.5f, se.w * 0.35f);
        eye_pair(B, c, glm::normalize(vec3(0.2f, 1.0f, 0.5f)), F.eye_r * 1.1f);
    } else {
        Section se = body.at(F.eye_t);
        // A larger angle sets the eye lower. The species test comes last and so overrides the JAW
        // value. The centre is then moved in by 0.35 of the radius, which seats the ball in the
        // head instead of resting it on the skin.
        float th = body.eel ? 0.9f : F.eye_theta;
        if (L.extras & JAW) th = 0.75f;
        if (L.id == "whaleshark" || L.id == "greatwhite" || L.id == "sawfish") th = 1.2f;
        vec3 p = ring_point(se, th), n = ring_normal(se, th);
        eye_pair(B, p - n * F.eye_r * 0.35f, glm::normalize(n + vec3(0.15f, 0, 0)), F.eye_r);
    }
}

// ---- the seahorse: upright, snout toward +x, tail curled under ----------------------------

// A tube through centres `c` with radii `r` (front-back, sideways), along any path.
void tube(Build& B, PieceId piece, const std::vector<vec3>& c, const std::vector<vec2>& r, int sides,
          const std::vector<Slot>& slots) {
    std::vector<std::vector<vec3>> rings;
    for (size_t i = 0; i < c.size(); ++i) {
        // Inner rings face along the line between their two neighbours, which shares a bend
        // between both segments; the ends use their one segment. At least two centres are needed,
        // neighbours must differ, and the path must not run along z, which would leave fwd without
        // a direction.
        vec3 tan = i + 1 < c.size() ? c[i + 1] - c[i] : c[i] - c[i - 1];
        if (i > 0 && i + 1 < c.size()) tan = c[i + 1] - c[i - 1];
        tan = glm::normalize(tan);
        vec3 side(0, 0, 1);
        vec3 fwd = glm::normalize(glm::cross(tan, side));
        std::vector<vec3> ring;
        for (int k = 0; k < sides; ++k) {
            float a = 2 * PI * float(k) / float(sides);
            ring.push_back(c[i] + fwd * (std::cos(a) * r[i].x) + side * (std::sin(a) * r[i].y));
        }
        rings.push_back(ring);
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int k = 0; k < sides; ++k) {
            int k1 = (k + 1) % sides;
            vec3 mid = (c[i] + c[i + 1]) * 0.5f;
            vec3 a = rings[i][size_t(k)], b = rings[i][size_t(k1)], cc = rings[i + 1][size_t(k1)],
                 d = rings[i + 1][size_t(k)];
            // One slot per segment; a list that is too short repeats its last entry, and an empty
            // one is not allowed.
            Slot s = slots[std::min(i, slots.size() - 1)];
            if (s == SIDE && (k == 0 || k == sides - 1)) s = BELLY;
            B.quad(piece, s, a, b, cc, d, (a + b + cc + d) * 0.25f - mid);
        }
    for (int end = 0; end < 2; ++end) {
        size_t i = end == 0 ? 0 : rings.size() - 1;
        if (r[i].x < 1e-4f) continue;
        vec3 out = end == 0 ? c[0] - c[1] : c[i] - c[i - 1];
        for (int k = 0; k < sides; ++k)
            B.tri(piece, slots[std::min(i, slots.size() - 1)], c[i], rings[i][size_t(k)],
                  rings[i][size_t((k + 1) % sides)], out);
    }
}

// The figure is drawn upright from fixed coordinates. The look row is not passed in, so its depth,
// fins and marks do not shape it and its colours arrive later through the palette. girth widens
// only the trunk and the pouch.
void build_seahorse(Build& B, float girth) {
    float g = std::clamp(girth, 0.85f, 1.2f);
    // Trunk from the neck down to the tail root (y from top to bottom), belly toward +x.
    std::vector<vec3> trunk = {{-0.03f, 0.3f, 0}, {0.0f, 0.22f, 0},  {0.045f, 0.12f, 0},
                               {0.06f, 0.02f, 0}, {0.05f, -0.07f, 0}, {0.02f, -0.14f, 0},
                               {0.0f, -0.19f, 0}};
    std::vector<vec2> tr = {{0.045f, 0.04f}, {0.06f, 0.05f}, {0.085f, 0.06f}, {0.09f, 0.065f},
                            {0.075f, 0.055f}, {0.05f, 0.04f}, {0.035f, 0.03f}};
    for (auto& r : tr) r *= g;
    tube(B, BODY, trunk, tr, 6, {SIDE, SIDE, SIDE, SIDE, SIDE, SIDE});
    // Bony rings: thin bands around the trunk.
    for (size_t i = 1; i + 1 < trunk.size(); ++i)
        B.add(BODY, MARK, geo::ring(trunk[i], tr[i].x * 0.98f, 0.006f, 6, 3, vec4(1.0f)),
              eng::Transform3D());
    // Tail: curls forward under the belly.
    std::vector<vec3> tail = {{0.0f, -0.19f, 0}, {-0.015f, -0.26f, 0}, {-0.01f, -0.33f, 0},
                              {0.02f, -0.38f, 0},  {0.065f, -0.385f, 0}, {0.09f, -0.35f, 0},
                              {0.08f, -0.31f, 0},  {0.055f, -0.305f, 0}};
    std::vector<vec2> tlr = {{0.035f, 0.03f}, {0.028f, 0.024f}, {0.022f, 0.02f}, {0.018f, 0.016f},
                             {0.015f, 0.013f}, {0.012f, 0.011f}, {0.009f, 0.008f}, {0.0f, 0.0f}};
    // The same spot as the last trunk centre and the first tail centre, so the curl turns where it
    // joins the trunk.
    B.tail_pivot = vec3(0.0f, -0.19f, 0);
    B.has_tail_pivot = true;
    tube(B, TAIL, tail, tlr, 6, {SIDE, BACK, SIDE, BACK, SIDE, BACK, SIDE});
    // Head: a short tube bent forward, then the snout along +x.
    std::vector<vec3> head = {{-0.03f, 0.29f, 0}, {-0.015f, 0.36f, 0}, {0.02f, 0.39f, 0},
                              {0.06f, 0.375f, 0}};
    std::vector<vec2> hr = {{0.045f, 0.04f}, {0.05f, 0.045f}, {0.045f, 0.04f}, {0.03f, 0.028f}};
    tube(B, BODY, head, hr, 6, {SIDE, BACK, BACK});
    std::vector<vec3> snout = {{0.05f, 0.375f, 0}, {0.1f, 0.365f, 0}, {0.15f, 0.36f, 0}};
    tube(B, BODY, snout, {{0.018f, 0.016f}, {0.014f, 0.012f}, {0.016f, 0.014f}}, 6, {SIDE, SIDE});
    mouth(B, vec3(0.155f, 0.36f, 0), 0.014f);
    // Coronet and spines along the back.
    for (int i = 0; i < 4; ++i) {
        vec3 a(-0.025f + 0.012f * float(i), 0.41f - 0.004f * float(i), 0);
        B.add(BODY, FIN_TIP, cone(a - vec3(0, 0.01f, 0), a + vec3(-0.005f, 0.035f - 0.005f * float(i), 0), 0.008f, 3));
    }
    for (size_t i = 0; i < trunk.size(); ++i) {
        vec3 a = trunk[i] - vec3(tr[i].x * 0.95f, 0, 0);
        B.add(BODY, BACK, cone(a, a + vec3(-0.02f, 0.008f, 0), 0.006f, 3));
    }
    // Dorsal fin on the back, a small pectoral behind each eye.
    std::vector<vec2> dors = {{-0.045f, 0.08f}, {-0.1f, 0.07f}, {-0.11f, 0.0f}, {-0.095f, -0.04f}, {-0.045f, -0.04f}};
    fin_xy(B, BODY, FIN, dors, 0.004f);
    for (float side : {-1.0f, 1.0f}) {
        std::vector<vec2> pec = {{0, 0}, {-0.01f, 0.025f}, {-0.04f, 0.02f}, {-0.035f, -0.01f}};
        fin_xy(B, BODY, FIN, pec, 0.003f, eng::Transform3D::translated(vec3(-0.035f, 0.33f, side * 0.045f)));
    }
    eye_pair(B, vec3(0.025f, 0.375f, 0.038f), glm::normalize(vec3(0.3f, 0.2f, 1.0f)), 0.016f);
    // The belly pouch in the belly colour.
    B.add(BODY, BELLY, geo::blob(vec3(0.085f, 0.03f, 0), vec3(0.04f, 0.08f, 0.05f * g), 6, 3, vec4(1.0f)));
}

// ---- rays: a flat disc with a whip tail ------------------------------------------------------

void build_ray(Build& B, const Look& L, float girth) {
    // Builds RAY and MANTA as a flat disc of slices along x, with width and height curves of its
    // own in place of Body::at. Stations run from the nose at x = 0 to -disc_len, and the tail
    // takes the rest of the unit length.
    const bool manta = L.plan == Plan::MANTA;
    const float disc_len = manta ? 0.42f : 0.55f;
    const float span = manta ? 0.55f : 0.36f;  // half span
    const float thick = 0.035f * std::clamp(girth, 0.85f, 1.2f);
    const int N = 11, K = 12;
    // Half width along the disc. The manta starts at 18% of its span, is widest at the middle and
    // falls away quickly behind it, which gives swept wings; the ray peaks at 0.42 and tapers
    // almost evenly. The floor of 0.06 keeps a narrow rear edge where the tail joins.
    auto w_at = [&](float t) {
        if (manta) {
            float peak = 0.5f;
            if (t < peak) return span * (0.18f + 0.82f * std::pow(t / peak, 0.8f));
            return span * std::max(0.06f, 1.0f - std::pow((t - peak) / (1.0f - peak), 0.55f));
        }
        float peak = 0.42f;
        if (t < peak) return span * (0.08f + 0.92f * std::pow(t / peak, 0.85f));
        return span * std::max(0.06f, std::pow(1.0f - (t - peak) / (1.0f - peak), 0.9f));
    };
    auto h_at = [&](float t) {
        return thick * (0.35f + 0.65f * std::sin(PI * std::clamp(t * 0.9f + 0.08f, 0.0f, 1.0f)));
    };
    std::vector<Section> st;
    for (int i = 0; i < N; ++i) {
        float t = float(i) / float(N - 1);
        Section s{};
        s.x = -t * disc_len;
        s.w = w_at(t);
        s.hu = h_at(t);
        // The underside is half as deep as the top. With the n set below, the outline is pulled in
        // between top and side: at 45 degrees 0.707 becomes about 0.59.
        s.hl = h_at(t) * 0.5f;
        s.n = 1.3f;  // thin edges
        st.push_back(s);
    }
    auto theta = [&](int k) { return 2.0f * PI * float(k) / float(K); };
    uint32_t seed = geo::hash32(L.back);
    for (int i = 0; i + 1 < N; ++i)
        for (int k = 0; k < K; ++k) {
            int row = k < K / 2 ? k : K - 1 - k;
            Slot s = row <= 2 ? BACK : BELLY;
            if (s == BACK && L.id == "manta" && row == 2 && i >= 2 && i <= 5) s = MARK;  // shoulder patches
            if (s == BACK && L.id == "ray" && geo::hash32(seed + uint32_t(i * 17 + k)) % 100 < 22) s = SIDE;
            vec3 a = ring_point(st[size_t(i)], theta(k)), b = ring_point(st[size_t(i)], theta(k + 1));
            vec3 c = ring_point(st[size_t(i + 1)], theta(k + 1)), d = ring_point(st[size_t(i + 1)], theta(k));
            vec3 centre((st[size_t(i)].x + st[size_t(i + 1)].x) * 0.5f, 0, 0);
            vec3 hint = (a + b + c + d) * 0.25f - centre;
            hint.x = 0;
            B.quad(BODY, s, a, b, c, d, hint);
        }
    for (int end = 0; end < 2; ++end) {
        const Section& s = end == 0 ? st.front() : st.back();
        vec3 c(s.x, 0, 0);
        for (int k = 0; k < K; ++k)
            B.tri(BODY, BACK, c, ring_point(s, theta(k)), ring_point(s, theta(k + 1)),
                  vec3(end == 0 ? 1.0f : -1.0f, 0, 0));
    }
    // Moon markings (ray), shoulder stars (manta), shards (glassray).
    if (L.id == "ray") {
        for (float side : {-1.0f, 1.0f})
            for (int i = 0; i < 3; ++i) {
                vec3 p(-0.15f - 0.08f * float(i), h_at(0.35f) * 0.9f, side * (0.1f + 0.05f * float(i)));
                // The next disc, smaller and in the back colour, is laid over this one 0.008
                // further forward. It covers the front rim, as 0.008 + 0.024 exceeds 0.03, and
                // leaves a crescent about 0.014 wide behind.
                disc(B, BODY, MARK, p, vec3(0, 1, 0), 0.03f, 7);
                disc(B, BODY, BACK, p + vec3(0.008f, 0.001f, side * 0.004f), vec3(0, 1, 0), 0.024f, 7);
            }
    }
    if (L.extras & SPOTS && L.id == "manta") {
        for (int i = 0; i < 10; ++i) {
            float x = -0.08f - 0.22f * hash01(seed + uint32_t(i));
            float z = (hash01(seed + 50u + uint32_t(i)) * 2 - 1) * 0.1f;
            disc(B, BODY, MARK, vec3(x, -0.012f, z), vec3(0, -1, 0), 0.012f, 5);
        }
    }
    if (L.extras & SHARDS) {
        for (int i = 0; i < 9; ++i) {
            float a = hash01(seed + uint32_t(i)) * 2.0f * PI;
            float rr = 0.03f + 0.14f * hash01(seed + 11u + uint32_t(i));
            vec3 p(-0.24f + std::cos(a) * rr * 0.8f, h_at(0.4f) * 0.7f, std::sin(a) * rr * 1.4f);
            B.add(BODY, GLOW_SLOT, cone(p, p + vec3(-0.015f, 0.03f + 0.03f * hash01(seed + uint32_t(i) * 7u), 0.005f), 0.01f, 4));
        }
    }
    if (L.extras & GLOW) {
        for (int i = 0; i < 8; ++i) {
            float x = -0.1f - 0.3f * float(i) / 7.0f;
            float z = (i % 2 ? 1 : -1) * (0.05f + 0.1f * hash01(seed + uint32_t(i) * 5u));
            disc(B, BODY, GLOW_SLOT, vec3(x, h_at(0.4f) * 0.8f, z), vec3(0, 1, 0), 0.012f, 5);
        }
    }
    // Manta horns (cephalic fins) at the front corners.
    float nose_w = w_at(0.0f);
    if (manta) {
        for (float side : {-1.0f, 1.0f}) {
            std::vector<vec2> horn = {{0, 0}, {0.09f, 0.004f}, {0.1f, 0.02f}, {0.0f, 0.03f}};
            for (auto& p : horn) p.y *= side;
            fin_xz(B, BODY, FIN, horn, 0.006f, eng::Transform3D::translated(vec3(-0.01f, 0, side * nose_w * 0.75f)));
        }
    }
    // Eyes on top (rays) or at the head's sides (manta).
    {
        vec3 c = manta ? vec3(-0.02f, 0.01f, nose_w * 0.9f) : vec3(-0.1f, h_at(0.2f) * 0.9f, 0.045f);
        vec3 n = manta ? glm::normalize(vec3(0.2f, 0.2f, 1.0f)) : vec3(0, 1, 0);
        eye_pair(B, c, n, manta ? 0.014f : 0.012f);
    }
    vec3 m = manta ? vec3(0.01f, -0.008f, 0) : vec3(-0.04f, -h_at(0.1f) * 0.45f, 0);
    mouth(B, m, manta ? 0.02f : 0.015f, manta ? 2.5f : 1.5f);
    // The whip tail under the pivot, with a small fin.
    float tail_len = 1.0f - disc_len;
    // The base lies 0.02 inside the disc, and the whip is sized to end at x = -1: for a manta it
    // starts at -0.40 and runs back 0.58 + 0.02.
    vec3 base(-disc_len + 0.02f, 0, 0);
    B.tail_pivot = base;
    B.has_tail_pivot = true;
    B.add(TAIL, BACK, cone(base, base + vec3(-tail_len - 0.02f, 0.0f, 0), manta ? 0.01f : 0.012f, 4));
    if (!manta) {
        std::vector<vec2> f = {{base.x - 0.05f, 0.005f}, {base.x - 0.1f, 0.03f}, {base.x - 0.14f, 0.005f}};
        fin_xy(B, TAIL, FIN, f, 0.003f);
    }
}

// ---- finishing -------------------------------------------------------------------------------

struct Palette {
    std::array<vec4, SLOTS> c;
};

// Everyday colours are filled in first and then altered for the shiny form. The glow colour is
// chosen in between, from the mark colour before it turns, and the shiny step leaves it, the
// pupil, the mouth and the teeth as they are.
Palette palette_for(const Look& L, bool shiny) {
    Palette p;
    p.c[BACK] = rgb(L.back);
    p.c[SIDE] = rgb(L.side);
    p.c[BELLY] = rgb(L.belly);
    p.c[MARK] = rgb(L.mark_color);
    p.c[FIN] = rgb(L.fin);
    p.c[FIN_TIP] = rgb(L.mark_color);
    p.c[EYE] = rgb(L.eye);
    p.c[PUPIL] = vec4(0.04f, 0.04f, 0.05f, 1.0f);
    p.c[MOUTH] = vec4(0.22f, 0.12f, 0.12f, 1.0f);
    p.c[TOOTH] = vec4(0.95f, 0.94f, 0.88f, 1.0f);
    // Light organs glow in the mark colour, or star white where the marks are dark.
    p.c[GLOW_SLOT] = to_hsv(vec3(p.c[MARK])).z < 0.45f ? rgb(0xf4f8ff) : p.c[MARK];
    if (shiny) {
        for (Slot s : {BACK, SIDE, BELLY, MARK, FIN, FIN_TIP}) p.c[s] = shiny_color(p.c[s]);
        p.c[EYE] = vec4(0.75f, 0.95f, 1.0f, 1.0f);
    }
    return p;
}

// In the everyday form the colour sits in the albedo and vertex colours are off. In the shiny form
// the albedo is white and the vertex colours carry the colour, because the fins change hue from
// vertex to vertex and a coloured albedo would tint them a second time.
eng::MaterialRef make_material(Slot s, const Palette& p, const Look& L, bool shiny) {
    auto m = std::make_shared<eng::StandardMaterial>();
    m->name = SLOT_NAMES[s];
    vec4 c = p.c[s];
    m->albedo = shiny ? vec4(1.0f) : c;
    m->vertex_color = shiny;
    m->roughness = s == EYE || s == PUPIL ? 0.15f : (s == FIN || s == FIN_TIP ? 0.55f : 0.5f);
    if (shiny) m->roughness *= 0.5f;
    bool glows = s == GLOW_SLOT && (L.extras & (GLOW | LURE | SHARDS));
    if (glows) m->emission = glm::min(vec3(c) * 1.0f, vec3(1.0f));
    if (shiny) {
        if (s == FIN || s == FIN_TIP) m->emission = vec3(0.42f, 0.3f, 0.5f);
        else if (s == EYE) m->emission = vec3(0.5f, 0.75f, 0.85f);
        else if (s == BACK || s == SIDE || s == BELLY || s == MARK)
            m->emission = vec3(c) * 0.2f;
        else if (s == GLOW_SLOT) m->emission = vec3(1.0f, 0.92f, 0.98f);
    }
    return m;
}

// Iridescent fins: the hue runs across the fin in the shiny form.
vec4 shiny_vertex(Slot s, const vec4& base, const vec3& p) {
    if (s != FIN && s != FIN_TIP) return base;
    // p is the finished position, so on a fish that spans -0.5 to 0.5 along x the hue turns 1.4
    // times from end to end, and from_hsv wraps it. The absolute z keeps left and right fins
    // alike. A quarter of the base colour stays in the mix.
    float h = 0.55f + 1.4f * p.x + 2.2f * p.y + 0.8f * std::abs(p.z);
    vec3 rainbow = from_hsv(vec3(h, 0.55f, 1.0f));
    return {glm::mix(vec3(base), rainbow, 0.75f), 1.0f};
}

// Picks the side of the bounding box that is scaled to 1 m. A seahorse stands, so its height
// counts; rays take the larger of length and wingspan; other fish use their extent along x, bills
// and trailing fins included.
float length_axis(const Look& L, const eng::Aabb& b) {
    if (L.plan == Plan::SEAHORSE) return b.size.y;
    if (L.plan == Plan::RAY || L.plan == Plan::MANTA) return std::max(b.size.x, b.size.z);
    return b.size.x;
}

// Stoutness from the catalog: the weight a fish of its length carries, against a typical
// fish; heavy-for-length species get a fuller body.
float catalog_girth(std::string_view id) {
    for (const auto& s : FishCatalog::SPECIES) {
        if (s.id != id) continue;
        double l = (s.length.min + s.length.max) * 0.5 * 0.01;  // metres
        double w = (s.weight.min + s.weight.max) * 0.5;
        // 14 stands for the typical fish: 50 cm and 1.75 kg give 1.75 / 0.125 = 14 and a girth of
        // 1. The power of 0.2 softens differences, so twice the weight adds about 15% before the
        // clamp.
        double k = w / std::max(1e-6, l * l * l);  // kg per cubic metre of length
        return float(std::clamp(std::pow(k / 14.0, 0.2), 0.85, 1.2));
    }
    return 1.0f;
}

}  // namespace

const std::vector<std::string>& species_ids() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        for (const auto& s : FishCatalog::SPECIES) out.emplace_back(s.id);
        return out;
    }();
    return ids;
}

std::string model_path(std::string_view id, bool shiny) {
    return std::string(MODEL_FOLDER) + "/" + FishCatalog::model_key(id, shiny) + ".glb";
}

const std::vector<std::string>& model_paths() {
    // Each species contributes two neighbouring paths, the everyday form and then the shiny one,
    // in catalog order. The list is built on first use and kept, so the returned reference stays
    // valid.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (const auto& id : species_ids())
            for (bool shiny : {false, true}) out.push_back(model_path(id, shiny));
        return out;
    }();
    return paths;
}

// Gives null unless the id has both a look row and a catalog entry. Once the body plan has run,
// the geometry is measured, scaled and split into nodes: one mesh per non-empty piece, with the
// tail under a pivot node of its own so that it can swing.
std::unique_ptr<eng::Node3D> build_fish(std::string_view id, bool shiny) {
    const Look* look = look_for(id);
    bool known = false;
    for (const auto& s : FishCatalog::SPECIES) known = known || s.id == id;
    if (!look || !known) return nullptr;
    const Look& L = *look;
    float girth = catalog_girth(id);
    Build B;
    switch (L.plan) {
        case Plan::SEAHORSE: build_seahorse(B, girth); break;
        case Plan::RAY:
        case Plan::MANTA: build_ray(B, L, girth); break;
        default: build_fish_plan(B, L, girth); break;
    }

    // Normalise: centred on the origin, the length axis 1 m.
    std::vector<vec3> all;
    for (const auto& piece : B.pieces)
        for (const auto& a : piece) all.insert(all.end(), a.positions.begin(), a.positions.end());
    eng::Aabb box = eng::Aabb::from_points(all.data(), all.size());
    // Bills, lures and trailing fins stretch the box beyond the plans' rough unit length, so the
    // scale is taken from the finished geometry: a length of 1.25 gives 0.8. One centre and one
    // scale for all pieces keep them aligned with each other.
    const float scale = 1.0f / std::max(1e-4f, length_axis(L, box));
    const vec3 centre = box.center();
    auto place = [&](const vec3& p) { return (p - centre) * scale; };
    const vec3 pivot = place(B.tail_pivot);

    const Palette pal = palette_for(L, shiny);
    std::array<eng::MaterialRef, SLOTS> mats;
    for (int s = 0; s < SLOTS; ++s) mats[size_t(s)] = make_material(Slot(s), pal, L, shiny);

    auto root = std::make_unique<eng::Node3D>(FishCatalog::model_key(id, shiny));
    eng::Node3D* tail_parent = root.get();
    if (B.has_tail_pivot) {
        tail_parent = root->add_child<eng::Node3D>("TailPivot");
        tail_parent->set_position(pivot);
    }
    vec3 mouth_centre(0.0f);
    for (int p = 0; p < PIECES; ++p) {
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->name = PIECE_NAMES[p];
        // Tail vertices are stored relative to the pivot and the pivot node adds the offset back,
        // so the tail sits in place at rest and turns about its root when that node is rotated.
        const vec3 offset = p == TAIL ? pivot : vec3(0.0f);
        std::vector<vec3> pts;
        for (int s = 0; s < SLOTS; ++s) {
            Arrays a = B.pieces[size_t(p)][size_t(s)];
            if (a.positions.empty()) continue;
            for (size_t v = 0; v < a.positions.size(); ++v) {
                vec3 q = place(a.positions[v]);
                a.colors.resize(a.positions.size());
                // The colour is worked out from q, before the pivot is subtracted, so the rainbow
                // passes from body to tail without a break.
                a.colors[v] = shiny ? shiny_vertex(Slot(s), pal.c[size_t(s)], q) : pal.c[size_t(s)];
                pts.push_back(q);
                a.positions[v] = q - offset;
            }
            mesh->add_surface(std::move(a), mats[size_t(s)], SLOT_NAMES[s]);
        }
        // A piece without triangles gets no node, so code that looks parts up by name has to allow
        // for a missing one.
        if (mesh->surface_count() == 0) continue;
        eng::Node3D* parent = p == TAIL ? tail_parent : root.get();
        auto* mi = parent->add_child<eng::MeshInstance3D>(PIECE_NAMES[p]);
        mi->set_mesh(mesh);
        if (p == TAIL) mi->set_position(vec3(0.0f));
        if (p == MOUTH_PIECE) mouth_centre = eng::Aabb::from_points(pts.data(), pts.size()).center();
    }
    auto* attach = root->add_child<eng::Node3D>("MouthAttachment");
    // Measured from the finished vertices, so the point is already centred and scaled like the
    // meshes.
    attach->set_position(mouth_centre);
    return root;
}

void register_fish_models(eng::AssetLibrary& library) {
    for (const auto& id : species_ids())
        for (bool shiny : {false, true}) {
            // The registered function keeps its own copies of the id and the shiny flag, since it
            // can run after this loop has moved on. The node tree exists only for the conversion
            // and is freed when the function returns; a fish that cannot be built yields null.
            std::string key = id;
            library.register_scene(model_path(id, shiny),
                                   [key, shiny]() -> std::shared_ptr<eng::SceneAsset> {
                                       auto root = build_fish(key, shiny);
                                       if (!root) return nullptr;
                                       return eng::SceneAsset::from_tree(*root);
                                   });
        }
}

}  // namespace game::fish_models
