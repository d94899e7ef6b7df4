/*
 * Builds houses, islands, hills and pines as named meshes. Geometry arrays go into a Piece under
 * the region's material for a role, and emit turns the lot into one MeshInstance3D below a parent
 * node. Shapes and colours vary by hashing a seed with an index, so changing a salt or a loop
 * order reshapes existing scenery. add_hill can also hand out tree spots, which every_nth thins
 * and add_pines plants; add_pines only fills a Piece, so its caller must still emit it.
 */
#include "content/world/scenery.h"

#include <algorithm>
#include <cmath>

namespace game::scenery {

namespace {

// A repeatable number in [-1, 1] for (seed, i).
float noise(uint32_t seed, uint32_t i) {
    return float(geo::hash32(seed * 0x9e3779b9U + i * 0x85ebca6bU + 0x27d4eb2fU) & 0xffff) / 32767.5f -
           1.0f;
}

// The ground a profile ring belongs to. SCREE has its own colour, the others are coloured by
// slope, and LEDGE and CROWN mark where trees may stand.
enum class Band { SCREE, CLIFF, LEDGE, CROWN };
struct Ring {
    float s, y;  // share of the way out from the centre, share of the height
    Band band;
};

}  // namespace

Piece& Piece::add(Role role, const geo::Arrays& arrays, const eng::Transform3D& xf) {
    builder_.add(palette::material(region_, role), arrays, xf);
    return *this;
}

eng::MeshInstance3D* Piece::emit(eng::Node* parent, const std::string& name) const {
    // Null covers both an empty piece and a build that gives no mesh, so no node without a mesh
    // joins the tree.
    if (builder_.empty()) return nullptr;
    auto mesh = builder_.build(name);
    if (!mesh) return nullptr;
    auto* inst = parent->add_child<eng::MeshInstance3D>(name);
    inst->set_mesh(std::move(mesh));
    return inst;
}

eng::MeshInstance3D* add_mesh(eng::Node* parent, const std::string& name, Region region, Role role,
                              const geo::Arrays& arrays) {
    return Piece(region).add(role, arrays).emit(parent, name);
}

eng::MeshInstance3D* add_island(eng::Node* parent, const std::string& name, Region region,
                                const std::vector<glm::vec2>& outline, float top_y, float shoulder,
                                const IslandLook& look, uint32_t seed) {
    geo::Arrays a =
        geo::island_piece(outline, top_y, shoulder, -6.0f, palette::jitter(look.top, seed, 0.04f),
                          palette::jitter(look.slope, seed + 7, 0.05f), look.skirt);
    // Facet-by-facet shading keeps big slopes from reading as one flat plane.
    for (size_t i = 0; i + 2 < a.colors.size(); i += 3) {
        // Colours come in threes, one per triangle corner; all three take the same value, or the
        // shade would run across the facet.
        glm::vec4 c = palette::jitter(a.colors[i], seed * 131u + uint32_t(i), 0.035f);
        a.colors[i] = a.colors[i + 1] = a.colors[i + 2] = c;
    }
    return add_mesh(parent, name, region, Role::CLIFF, a);
}

// A null node passes straight through, so a mesh helper's result can be wrapped unchecked; an
// empty string leaves that tag unset.
eng::Node* tag_contact(eng::Node* node, const std::string& kind, const std::string& material) {
    if (!node) return node;
    if (!kind.empty()) node->set_meta("impact_kind", kind);
    if (!material.empty()) node->set_meta("impact_material", material);
    return node;
}

std::vector<glm::vec2> rect(const glm::vec2& lo, const glm::vec2& hi) {
    return {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
}

void add_house(eng::Node* parent, const std::string& name, Region region, const glm::vec3& base,
               const glm::vec2& size, float wall_height, const glm::vec4& wall_color,
               uint32_t seed) {
    using namespace palette::color;
    add_mesh(parent, name + " plaster", region, Role::PLASTER,
             geo::box_span(base - glm::vec3(size.x * 0.5f, 0.2f, size.y * 0.5f),
                           base + glm::vec3(size.x * 0.5f, wall_height, size.y * 0.5f),
                           palette::jitter(wall_color, seed, 0.05f)));
    glm::vec4 roof = (seed % 3 == 0) ? ROOF_SLATE : ROOF_TILE;
    // The roof is 0.6 wider and deeper than the walls, for the eaves. Its height is 0.45 of the
    // depth but at least 1.2: depth 4 gives 1.8, depth 2 gives 1.2.
    add_mesh(parent, name + " roof tile", region, Role::ROOF,
             geo::gable_roof(base + glm::vec3(0, wall_height, 0), size.x + 0.6f, size.y + 0.6f,
                             std::max(1.2f, size.y * 0.45f), palette::jitter(roof, seed + 3)));
    // Two panes on the front (+z) face and one on each side: separate panes, one light each.
    Piece panes(region);
    float wy = base.y + wall_height * 0.55f;
    // The 0.04 is half the pane's 0.08 thickness, which keeps the glass outside the plaster.
    float fz = base.z + size.y * 0.5f + 0.04f;
    for (float dx : {-size.x * 0.25f, size.x * 0.25f}) {
        panes.add(Role::GLASS, geo::box({base.x + dx, wy, fz}, {0.8f, 0.9f, 0.08f}, WINDOW_WARM));
    }
    float sx = base.x + size.x * 0.5f + 0.04f;
    panes.add(Role::GLASS, geo::box({sx, wy, base.z}, {0.08f, 0.9f, 0.8f}, WINDOW_WARM));
    panes.emit(parent, name + " window");
}

}  // namespace game::scenery

namespace game::scenery {

// Works from the outside in: a foot polygon on the outline, rings that shrink toward its centre as
// they rise, facets between neighbouring rings, then boulders and tree spots. Scaling toward the
// centre keeps points inside only because the outline is convex.
eng::MeshInstance3D* add_hill(eng::Node* parent, const std::string& name, Region region,
                              const std::vector<glm::vec2>& outline, float top_y,
                              const HillLook& look, uint32_t seed,
                              std::vector<glm::vec3>* tree_spots) {
    using namespace palette::color;
    if (outline.size() < 3) return nullptr;
    // The foot: the outline with its long edges split, so the bands can wander.
    std::vector<glm::vec2> foot;
    for (size_t i = 0; i < outline.size(); ++i) {
        glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // A 20 m edge gives int(3.08) = 3 parts, and a 100 m edge is capped at 8. Only the start
        // of each part is stored, since an edge's end is the next one's start.
        int parts = std::clamp(int(glm::length(b - a) / 6.5f), 1, 8);
        for (int k = 0; k < parts; ++k) foot.push_back(a + (b - a) * (float(k) / parts));
    }
    glm::vec2 c(0.0f);
    for (const auto& p : foot) c += p;
    c /= float(foot.size());
    const size_t n = foot.size();
    const float H = top_y;

    // The profile from the water line to the crown, then jittered per hill.
    std::vector<Ring> prof = {{1.0f, 0.0f, Band::SCREE}, {0.955f, 0.06f, Band::SCREE}};
    // Rings run from the foot inward, s falling and y rising: 8 rings with two ledges, 6 with one,
    // 4 with none.
    if (look.ledges >= 2) {
        prof.insert(prof.end(), {{0.88f, 0.33f, Band::CLIFF},
                                 {0.78f, 0.37f, Band::LEDGE},
                                 {0.69f, 0.6f, Band::CLIFF},
                                 {0.59f, 0.64f, Band::LEDGE}});
    } else if (look.ledges == 1) {
        prof.insert(prof.end(), {{0.86f, 0.45f, Band::CLIFF}, {0.72f, 0.5f, Band::LEDGE}});
    }
    prof.insert(prof.end(), {{0.45f, 0.86f, Band::CLIFF}, {0.27f, 0.95f, Band::CROWN}});
    for (size_t k = 2; k < prof.size(); ++k) {
        prof[k].s += 0.025f * noise(seed, 100 + uint32_t(k));
        prof[k].y += 0.03f * noise(seed, 200 + uint32_t(k));
    }

    // Ring positions: a cliff top and the ledge behind it share one slow wave so the ledge
    // tilts as a whole instead of buckling.
    std::vector<std::vector<glm::vec3>> rings(prof.size(), std::vector<glm::vec3>(n));
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 d = foot[i] - c;
        float ang = std::atan2(d.y, d.x);
        float prev_s = 1.0f, prev_y = 0.0f;
        for (size_t k = 0; k < prof.size(); ++k) {
            if (k == 0) {
                rings[k][i] = {foot[i].x, 0.0f, foot[i].y};
                continue;
            }
            uint32_t wave = uint32_t((k + 1) / 2);
            float ph = 3.0f * noise(seed, 300 + wave), ph2 = 3.0f * noise(seed, 400 + wave);
            // Whole multiples of the angle let the wave meet itself where atan2 jumps from pi to
            // -pi. The weights add to 1, so w stays within -1 to 1.
            float w = 0.6f * std::sin(2.0f * ang + ph) + 0.4f * std::sin(3.0f * ang + ph2);
            float s = prof[k].s + 0.045f * w + 0.02f * noise(seed, uint32_t(i * 31 + k));
            float y = prof[k].y + 0.05f * w + 0.025f * noise(seed, uint32_t(i * 37 + k + 7));
            if (prof[k].band == Band::CROWN && (i + seed) % 2 == 0)
                y += look.crags * (0.4f + 0.6f * std::abs(noise(seed, uint32_t(i + 900))));
            // Replaces the wave and noise added above: the toe ring stays between 0.036 and 0.06
            // of the height.
            if (prof[k].band == Band::SCREE) y = prof[k].y * (0.6f + 0.4f * std::abs(w));
            // Whatever the noise adds, each ring ends at least 0.02 further in and 0.015 higher
            // than the one before; otherwise rings could cross and fold the surface. After a ring
            // at 0.60, one asking for 0.61 gets 0.58.
            s = std::clamp(s, 0.1f, prev_s - 0.02f);
            y = std::max(y, prev_y + 0.015f);
            prev_s = s;
            prev_y = y;
            glm::vec2 p = c + d * s;
            rings[k][i] = {p.x, y * H, p.y};
        }
    }
    float apex = 0.0f;
    for (const auto& p : rings.back()) apex = std::max(apex, p.y);
    // The summit sits a little under the tallest crag but never below top_y: with H 20, an apex of
    // 22 gives 21.34 and one of 19 gives 20.
    glm::vec3 top(c.x, std::max(apex * 0.97f, H), c.y);

    // Noise shifts the border between strata by up to 0.3 of a band: y 2.0 is 0.77 bands up, so it
    // lands in stratum 0 or, with enough noise, 1.
    auto rock_at = [&](float y, uint32_t k) {
        // Strata: bands of a few metres alternate in shade and warmth.
        int stratum = int(std::floor(y / 2.6f + 0.3f * noise(seed, k)));
        glm::vec4 r = stratum % 2 ? palette::shade(look.rock, 0.86f)
                                  : palette::mix(look.rock, SAND, 0.12f);
        if (y < 1.0f) r = palette::mix(r, look.skirt, 0.6f);  // wet and dark at the water
        return r;
    };
    geo::Arrays a;
    uint32_t f = 0;
    // Apart from scree, a facet is coloured by its slope and not its band, so a steeply tilted
    // ledge turns to rock. f counts facets and feeds the noise, so the drawing order affects the
    // colours.
    auto paint = [&](const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, Band band) {
        glm::vec3 mid = (p0 + p1 + p2) / 3.0f;
        glm::vec3 out = glm::vec3(mid.x - c.x, 0.0f, mid.z - c.y);
        float ol = glm::length(out);
        glm::vec3 hint = (ol > 1e-4f ? out / ol : glm::vec3(0)) + glm::vec3(0, 0.7f, 0);
        glm::vec3 nrm = glm::cross(p1 - p0, p2 - p0);
        // The absolute value makes corner order irrelevant: 1 is level, 0 upright. The limits 0.74
        // and 0.55 below are slopes of about 42 and 57 degrees. A facet without area counts as
        // upright, which avoids normalizing a zero vector.
        float ny = glm::length(nrm) > 0 ? std::abs(glm::normalize(nrm).y) : 0.0f;
        glm::vec4 col;
        ++f;
        if (band == Band::SCREE) {
            col = palette::mix(look.scree, look.skirt, mid.y < 0.5f ? 0.45f : 0.0f);
        } else if (ny > 0.74f) {
            col = palette::mix(look.grass, MOSS, 0.5f + 0.5f * noise(seed, f));
        } else if (ny > 0.55f) {
            col = palette::mix(look.grass, rock_at(mid.y, f), 0.55f);
        } else {
            col = rock_at(mid.y, f);
        }
        geo::tri(a, p0, p1, p2, palette::jitter(col, seed * 131u + f, 0.04f), hint);
    };
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        // The skirt keeps the chart hull and the collision on the outline below the water.
        glm::vec3 o0 = rings[0][i], o1 = rings[0][j];
        glm::vec3 s0(o0.x, -6.0f, o0.z), s1(o1.x, -6.0f, o1.z);
        geo::tri(a, s0, s1, o1, look.skirt, glm::vec3(o0.x + o1.x, 0, o0.z + o1.z) * 0.5f -
                                            glm::vec3(c.x, 0, c.y));
        geo::tri(a, s0, o1, o0, look.skirt, glm::vec3(o0.x + o1.x, 0, o0.z + o1.z) * 0.5f -
                                            glm::vec3(c.x, 0, c.y));
        for (size_t k = 0; k + 1 < rings.size(); ++k) {
            const glm::vec3 &a0 = rings[k][i], &a1 = rings[k][j];
            const glm::vec3 &b0 = rings[k + 1][i], &b1 = rings[k + 1][j];
            Band band = prof[k + 1].band;
            // Split each quad along alternating diagonals: the facets read as broken rock.
            if ((i + k) % 2) {
                paint(a0, a1, b1, band);
                paint(a0, b1, b0, band);
            } else {
                paint(a0, a1, b0, band);
                paint(a1, b1, b0, band);
            }
        }
        paint(rings.back()[i], rings.back()[j], top, Band::CROWN);
    }
    // Scree: boulders fallen to the foot of the cliffs, each kept inside the outline.
    auto margin = [&](const glm::vec2& p) {
        float best = 1e30f;
        for (size_t e = 0; e < outline.size(); ++e) {
            glm::vec2 a0 = outline[e], ab = outline[(e + 1) % outline.size()] - a0;
            float t = std::clamp(glm::dot(p - a0, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f,
                                 1.0f);
            best = std::min(best, glm::length(p - (a0 + ab * t)));
        }
        return best;
    };
    for (size_t i = 0; i < n; i += 2) {
        glm::vec2 d = foot[i] - c;
        glm::vec2 p = c + d * (0.965f - 0.015f * noise(seed, uint32_t(i + 600)));
        float r = std::clamp(0.035f * glm::length(d), 0.35f, 1.1f) *
                  (0.7f + 0.3f * std::abs(noise(seed, uint32_t(i + 500))));
        // The widest radius is 1.2 r, so dividing by 1.25 keeps it within the spare room: with 0.5
        // to the outline, r is at most 0.4 and 1.2 r is 0.48.
        r = std::min(r, margin(p) / 1.25f);
        if (r < 0.15f) continue;
        glm::vec3 at(p.x, 0.05f * H * 0.5f, p.y);
        geo::Arrays b = geo::blob(at, {r * 1.2f, r * 0.8f, r}, 5, 2,
                                  palette::jitter(look.scree, seed + uint32_t(i), 0.06f));
        a.append(b);
    }
    if (tree_spots) {
        for (size_t k = 1; k < prof.size(); ++k) {
            if (prof[k].band != Band::LEDGE && prof[k].band != Band::CROWN) continue;
            for (size_t i = 0; i < n; ++i) {
                if (noise(seed, uint32_t(i * 13 + k * 101)) < -0.1f) continue;
                // A ledge spot lies halfway between the ledge ring and the cliff top outside it; a
                // crown spot lies 35% of the way to the summit.
                glm::vec3 p = prof[k].band == Band::LEDGE
                                  ? (rings[k - 1][i] + rings[k][i]) * 0.5f
                                  : rings[k][i] + (top - rings[k][i]) * 0.35f;
                if (prof[k].band == Band::CROWN && p.y > H * 1.02f) continue;  // not on crags
                tree_spots->push_back(p - glm::vec3(0, 0.15f, 0));
            }
        }
    }
    return add_mesh(parent, name, region, Role::CLIFF, a);
}

// At scale 1 a pine is 3.6 to 5.2 tall. The trunk ends at 0.35 h, the cones span 0.22 h to 0.77 h
// and 0.5 h to h, so they overlap without a gap. Size and colour follow a spot's place in the
// list, so thinning it changes the trees.
void add_pines(Piece& piece, const std::vector<glm::vec3>& spots, uint32_t seed, float scale) {
    using namespace palette::color;
    uint32_t i = 0;
    for (const auto& p : spots) {
        float h = scale * (3.6f + 1.6f * std::abs(noise(seed, i)));
        float r = h * 0.3f;
        glm::vec4 needles = palette::jitter(PINE, seed * 17u + i, 0.05f);
        piece.add(Role::TIMBER,
                  geo::cylinder(p, 0.14f * scale, 0.1f * scale, h * 0.35f, 3, TIMBER_DARK));
        piece.add(Role::GRASS,
                  geo::cylinder(p + glm::vec3(0, h * 0.22f, 0), r, 0.0f, h * 0.55f, 5, needles));
        piece.add(Role::GRASS, geo::cylinder(p + glm::vec3(0, h * 0.5f, 0), r * 0.7f, 0.0f,
                                             h * 0.5f, 5, palette::shade(needles, 1.12f)));
        ++i;
    }
}

std::vector<glm::vec3> every_nth(const std::vector<glm::vec3>& spots, size_t step, size_t first) {
    std::vector<glm::vec3> out;
    // A step of 0 counts as 1, or the loop would not end. Seven spots with step 3 and first 1 give
    // indices 1 and 4.
    for (size_t i = first; i < spots.size(); i += std::max<size_t>(step, 1)) out.push_back(spots[i]);
    return out;
}

}  // namespace game::scenery
