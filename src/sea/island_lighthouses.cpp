/*
 * Sets up turning lighthouse beacons on the harbour tower, on copies of that tower at three island
 * sites and on a reef, and drives their light. setup must come first, since the update steps
 * return early without a host. Each frame process places and turns the lamp rooms, then works out
 * brightness from night, weather, glare and what the eye can see; the physics step shortens shafts
 * that hit something. A beacon is one index shared by all the parallel arrays that add_beacon
 * fills.
 */
#include "sea/island_lighthouses.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/physics/physics_nodes.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "sea/day_cycle.h"
#include "sea/settlement_lighting.h"
#include "engine/render/environment.h"
#include "world/world.h"
#include "world/world_curve.h"

namespace game {

// World (x, z). The order matters: site i is built on child i of "Regions".
const std::array<glm::vec2, 3> IslandLighthouses::ISLAND_SITES = {
    glm::vec2(-139.0f, -207.0f), glm::vec2(280.0f, -126.0f), glm::vec2(137.0f, 225.0f)};

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;

double smoothstep(double e0, double e1, double x) {
    const double u = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}
double lerp(double a, double b, double t) { return a + (b - a) * t; }
glm::vec3 rgb(unsigned hex) { return glm::vec3(DayCycle::hex(hex)); }

std::string lower(const std::string& s) {
    std::string o = s;
    for (char& c : o) c = char(std::tolower(static_cast<unsigned char>(c)));
    return o;
}
bool has(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }
bool starts(const std::string& s, const char* w) { return s.rfind(w, 0) == 0; }

// Walks depth first through the descendants; the node handed in is not itself passed to fn.
void each_mesh(eng::Node& node, const std::function<void(eng::MeshInstance3D&)>& fn) {
    for (const auto& c : node.children()) {
        if (auto* m = dynamic_cast<eng::MeshInstance3D*>(c.get())) fn(*m);
        each_mesh(*c, fn);
    }
}

// Highest hit of a vertical ray through (x, z) on a triangle, or false.
bool vertical_hit(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float x, float z,
                  float& y) {
    // Twice the signed area of the triangle seen from above. Near zero the triangle stands upright
    // or is degenerate, and dividing by it would give useless weights.
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::abs(d) < 1e-9f) return false;
    const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float w = 1.0f - u - v;
    // A zero weight still counts as a hit, so a site exactly on the edge shared by two triangles
    // is not missed by both.
    if (u < 0.0f || v < 0.0f || w < 0.0f) return false;
    y = u * a.y + v * b.y + w * c.y;
    return true;
}

// The shaft's hull: from the beam's origin 220 m forward (local -z), a square pyramid that
// hugs the cone out to where the shader's box (68 m wide) takes over. Every pixel it covers
// marches the beam, so the hull keeps to where the beam has light: a plain box covered
// several times the pixels near the lamp.
eng::MeshRef shaft_box() {
    // Built on the first call and shared by every beacon's shaft, so the mesh must not be altered
    // for one of them.
    static eng::MeshRef mesh = [] {
        const float tan_cone = std::tan(IslandLighthouses::SPOT_ANGLE * DEG);
        const float wide = IslandLighthouses::BEAM_HALF_WIDTH;
        // Distance at which the widening hull reaches BEAM_HALF_WIDTH: the width still to gain,
        // divided by the gain per metre. It inverts beam_hull_half_width, so the two must change
        // together.
        const float full = (wide - IslandLighthouses::beam_hull_half_width(0.0f)) /
                           (IslandLighthouses::BEAM_HULL_SPREAD * tan_cone);
        const float ring_z[3] = {0.0f, -std::min(full, IslandLighthouses::RANGE),
                                 -IslandLighthouses::RANGE};
        std::vector<glm::vec3> corners;  // four per ring, counter-clockwise about +z
        for (float z : ring_z) {
            const float h = IslandLighthouses::beam_hull_half_width(-z);
            for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                corners.push_back({c.x * h, c.y * h, z});
        }
        eng::SurfaceArrays hull;
        // Wound to face outward: away from the beam's axis, or along it at the two ends.
        const auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 out) {
            if (glm::dot(glm::cross(b - a, c - a), out) < 0.0f) std::swap(b, c);
            hull.positions.insert(hull.positions.end(), {a, b, c});
        };
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 4; ++k) {
                const glm::vec3 a = corners[size_t(r * 4 + k)], b = corners[size_t(r * 4 + (k + 1) % 4)];
                const glm::vec3 c = corners[size_t(r * 4 + 4 + (k + 1) % 4)], d = corners[size_t(r * 4 + 4 + k)];
                glm::vec3 out = (a + b + c + d) * 0.25f;
                // Dropping z leaves a direction straight away from the axis, which is enough for
                // tri to tell the outer side of a slanted wall.
                out.z = 0.0f;
                tri(a, b, c, out);
                tri(a, c, d, out);
            }
        tri(corners[0], corners[1], corners[2], {0, 0, 1});
        tri(corners[0], corners[2], corners[3], {0, 0, 1});
        tri(corners[8], corners[9], corners[10], {0, 0, -1});
        tri(corners[8], corners[10], corners[11], {0, 0, -1});
        hull.generate_flat_normals();
        auto m = std::make_shared<eng::Mesh>();
        m->add_surface(std::move(hull));
        return m;
    }();
    return mesh;
}

}  // namespace

// `along` is metres ahead of the lamp, and negative values count as 0. The cone starts 0.35 wide,
// is scaled by the spread and padded by 0.5, then capped. At the lamp that is 0.35 times the
// spread plus 0.5, unless the cap is smaller.
float IslandLighthouses::beam_hull_half_width(float along) {
    const float cone = 0.35f + std::max(along, 0.0f) * std::tan(SPOT_ANGLE * DEG);
    return std::min(BEAM_HULL_SPREAD * cone + 0.5f, BEAM_HALF_WIDTH);
}

IslandLighthouses::IslandLighthouses() : eng::Node3D("IslandLighthouses") {
    set_process_priority(10);
}

IslandLighthouses::~IslandLighthouses() = default;

// Builds one lamp room around `centre`, with the light, shaft and lens set `aperture` ahead of the
// turning axis. A light passed as `existing` is moved here from its present parent, so it must
// have one; otherwise a new light is made. Energies start at 0 and stay dark until
// update_beam_exposure runs.
void IslandLighthouses::add_beacon(const glm::vec3& centre, float aperture,
                                   eng::SpotLight3D* existing) {
    const int index = int(rigs.size());
    auto* rig = add_child<eng::Node3D>(eng::format("LampRoom%d", index));
    rig->set_meta("curve_managed", true);
    rig->set_position(centre);
    eng::SpotLight3D* spot = existing;
    if (spot) {
        rig->adopt(spot->parent()->remove_child(spot));
    } else {
        spot = rig->add_child<eng::SpotLight3D>("Beacon");
    }
    spot->set_position({0.0f, 0.0f, -aperture});
    // Forward is -z, so the negative angle tips the beam down by 3 degrees, about 5 m in every 100
    // m.
    spot->set_rotation({-3.0f * DEG, 0.0f, 0.0f});
    spot->spot_angle = SPOT_ANGLE;
    spot->range = RANGE;
    spot->attenuation = 0.5f;
    spot->color = rgb(0xffe1a4);
    spot->cull_mask = BEAM_LAYERS;
    spot->shadow_enabled = true;
    spot->distance_fade_enabled = true;
    spot->distance_fade_begin = 260.0f;
    spot->distance_fade_length = 50.0f;
    spot->energy = 0.0f;
    spot->set_meta("view_comfort", 1.0);
    spot->set_meta("light_size", 0.12);
    spot->set_meta("volumetric_fog_energy", 2.4);

    // A child of the spotlight, so the shaft takes on its tilt and the room's turning without any
    // update of its own.
    auto* shaft = spot->add_child<eng::MeshInstance3D>("AtmosphericBeam");
    shaft->set_mesh(shaft_box());
    auto mat = std::make_shared<eng::ShaderMaterial>();
    mat->shader = "lighthouse_shaft.glsl";
    mat->blend = eng::BlendMode::ADD;
    mat->transparent = true;
    mat->depth_write = false;
    // Draws only the hull's far walls, so the beam still shows with the eye inside the hull, and a
    // pixel is marched once because the hull is convex. This relies on the outward winding made in
    // shaft_box.
    mat->cull = eng::CullMode::FRONT;
    mat->casts_shadow = false;
    mat->set_param("beam_length", RAY_LENGTH);
    mat->set_param("visibility", 0.0f);
    // The shaft glows to at most 0.8 of this colour: kept to about half white, so the HUD's
    // light text stays readable over the brightest beam at night.
    mat->set_param("beam_color", rgb(0xffe1a4) * 0.8f);
    mat->set_param("cone_tan", std::tan(SPOT_ANGLE * DEG));
    mat->set_param("bend_fade", 1.0f);
    shaft->material_override = mat;
    shaft->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    shaft->extra_cull_margin = 16.0f;

    auto lens_mat = std::make_shared<eng::StandardMaterial>();
    lens_mat->unshaded = true;
    lens_mat->albedo = DayCycle::hex(0xffe0a1);
    lens_mat->emission = rgb(0xffe0a1);
    auto* lens = rig->add_child<eng::MeshInstance3D>("RotatingLens");
    {
        auto m = std::make_shared<eng::Mesh>();
        m->add_surface(eng::primitives::sphere(0.3f, 0.6f, 16, 8), lens_mat);
        lens->set_mesh(m);
    }
    lens->set_position({0.0f, 0.0f, -aperture});
    // Flattens the sphere along the beam into a lens: its 0.3 radius becomes 0.105 deep.
    lens->set_scale({1.0f, 1.0f, 0.35f});
    lens->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;

    auto housing_mat = std::make_shared<eng::StandardMaterial>();
    housing_mat->albedo = DayCycle::hex(0x48534a);
    housing_mat->metallic = 0.5f;
    housing_mat->roughness = 0.65f;
    auto* housing = rig->add_child<eng::MeshInstance3D>("LensHousing");
    {
        auto m = std::make_shared<eng::Mesh>();
        m->add_surface(eng::primitives::cylinder(0.33f, 0.36f, 0.48f, 12), housing_mat);
        housing->set_mesh(m);
    }
    // Sits behind the lens: for an aperture of 1.5 the lens is at -1.5 and the housing at -1.2.
    // Laid along z, its 0.48 length reaches to -1.44, inside the lens, so no gap shows.
    housing->set_position({0.0f, 0.0f, -aperture + 0.3f});
    housing->set_rotation({90.0f * DEG, 0.0f, 0.0f});
    housing->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;

    auto* fill = rig->add_child<eng::OmniLight3D>("BeaconFill");
    fill->range = 5.0f;
    fill->color = rgb(0xffd38c);
    fill->energy = 0.0f;
    fill->set_meta("volumetric_fog_energy", 0.3);

    // These arrays are read with one index throughout, so each beacon must add exactly one entry
    // to every one of them.
    beams.push_back(spot);
    rigs.push_back(rig);
    anchors.push_back(centre);
    lenses.push_back(lens);
    fills.push_back(fill);
    shafts.push_back(shaft);
    shaft_materials.push_back(mat);
    lens_materials.push_back(lens_mat);
    comforts.push_back(1.0);
    sights.push_back(1.0);
    beam_lengths.push_back(RAY_LENGTH);
}

// Finds the ground under the site, then copies the harbour tower there and gives it a beacon.
// Without ground it returns false before adding anything, so a failure leaves no half-built tower
// behind.
bool IslandLighthouses::build_tower(int index, const glm::vec2& site, const glm::vec3& lamp0) {
    auto* regions = host_->find_child("Regions", false);
    eng::Node* region = regions && index < int(regions->child_count()) ? regions->child(size_t(index))
                                                                     : nullptr;
    bool found = false;
    float ground = -1e9f;
    if (region) {
        each_mesh(*region, [&](eng::MeshInstance3D& m) {
            const std::string n = lower(m.name());
            // Only foundation meshes count as ground; those also named as building or surf are
            // passed over, so the tower does not stand on them.
            if (!has(n, "foundation") || has(n, "building") || has(n, "surf") || !m.mesh()) return;
            const eng::Transform3D xf = m.global_transform();
            const std::vector<glm::vec3> tri = m.mesh()->faces();
            for (size_t t = 0; t + 2 < tri.size(); t += 3) {
                float y = 0.0f;
                if (vertical_hit(xf.xform(tri[t]), xf.xform(tri[t + 1]), xf.xform(tri[t + 2]),
                                 site.x, site.y, y) && y <= 100.0f) {
                    // Foundations may overlap, so the highest hit at or below 100 wins.
                    found = true;
                    ground = std::max(ground, y);
                }
            }
        });
    }
    if (!found) {
        eng::log_error("Lighthouse footing needs solid island terrain");
        return false;
    }
    // Sunk 0.12 below the ground found, so the footing does not hover over it.
    const glm::vec3 base{site.x, ground - 0.12f, site.y};
    // One shift carries everything from the harbour to this site, the meshes as well as the lamp,
    // which keeps the lamp centred in the copied lantern.
    const glm::vec3 shift = base - HARBOR_BASE;
    auto* tower = add_child<eng::Node3D>(eng::format("IslandTower%d", index + 1));
    std::vector<glm::vec3> solid;
    if (auto* harbor = host_->find_child("Harbor", false)) {
        each_mesh(*harbor, [&](eng::MeshInstance3D& m) {
            const std::string n = lower(m.name());
            const bool part = starts(n, "lighthouse") || starts(n, "lantern") ||
                              starts(n, "balcony") || starts(n, "tower slit");
            if (!part || has(n, "headland") || !m.mesh()) return;
            auto* copy = tower->add_child<eng::MeshInstance3D>(m.name());
            copy->set_mesh(m.mesh());
            // Copies take the materials now in use on the harbour's meshes, except for the lantern
            // panes. Those share `glass`, so that one change of its emission reaches every tower.
            for (size_t i = 0; i < m.mesh()->surface_count(); ++i)
                copy->set_surface_override_material(i, has(n, "lantern glass") ? glass
                                                                                : m.active_material(i));
            if (has(n, "lantern glass")) copy->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
            eng::Transform3D xf = m.global_transform();
            xf.origin += shift;
            copy->set_global_transform(xf);
            // Only the shaft and footing become solid; balcony, slits and lantern are for show.
            // The points are already in world space, and the tower node is left at its default
            // place.
            if (has(n, "lighthouse tower") || has(n, "footing"))
                for (const glm::vec3& p : m.mesh()->faces()) solid.push_back(xf.xform(p));
        });
    }
    if (!solid.empty()) {
        auto* body = tower->add_child<eng::CollisionBody3D>("TowerBody");
        body->set_triangles(std::move(solid), {});
    }
    add_beacon(lamp0 + shift, 1.5f, nullptr);
    return true;
}

// Makes the shared glass first, because the towers take it over, then finds the harbour lamp, from
// which the island lamps are offset. Returns false if any island tower found no ground.
bool IslandLighthouses::setup(World& host, SettlementLighting* lighting) {
    host_ = &host;
    lighting_ = lighting;
    glass = std::make_shared<eng::StandardMaterial>();
    glass->albedo = glm::vec4(rgb(0x624c34), 0.22f);
    glass->transparency = eng::Transparency::ALPHA;
    glass->emission = rgb(0xefbd7b);
    glass->emission_energy = 0.4f;

    // Fallback lamp height, used when the harbour has no "Lantern glass" mesh to take the centre
    // from.
    glm::vec3 lamp0 = HARBOR_BASE + glm::vec3(0.0f, 12.25f, 0.0f);
    auto* harbor = host.find_child("Harbor", false);
    if (auto* g = harbor ? dynamic_cast<eng::MeshInstance3D*>(harbor->find_child("Lantern glass"))
                         : nullptr) {
        lamp0 = g->global_transform().xform(g->aabb().center());
        g->material_override = glass;
        g->cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
    }
    eng::SpotLight3D* scene_beam = nullptr;
    if (auto* sweep = host.find_child("LighthouseSweep", false))
        scene_beam = dynamic_cast<eng::SpotLight3D*>(sweep->find_child("Beacon", false));
    add_beacon(lamp0, 1.5f, scene_beam);

    bool ok = true;
    // A failed site does not stop the loop, so the remaining towers are still built; only the
    // reef's beacon is left out.
    for (int i = 0; i < 3; ++i)
        if (!build_tower(i, ISLAND_SITES[size_t(i)], lamp0)) ok = false;
    if (ok) {
        if (auto* reef = host.find_child("Regions", false)) {
            if (auto* red = reef->find_child("RedReef", false))
                each_mesh(*red, [&](eng::MeshInstance3D& m) {
                    std::string n = SettlementLighting::label_of(m.name());
                    if (!has(n, "red beacon glass")) return;
                    m.material_override = glass;
                    m.cast_shadow = eng::MeshInstance3D::ShadowCasting::OFF;
                });
        }
        add_beacon(REEF_LAMP, 1.85f, nullptr);
    }
    // Gives a finished first picture. The 10 s step settles the eased values at once, as 1 -
    // exp(-6 * 10) is practically 1.
    update_pose(0.0);
    update_beam_exposure(10.0);
    return ok;
}

void IslandLighthouses::update_pose(double time) {
    if (!host_) return;
    const glm::vec3 boat = host_->boat_position();
    for (size_t i = 0; i < rigs.size(); ++i) {
        // Lamps are placed from the boat by the navigation offset instead of at their anchors, so
        // they follow the wrapped sea. The anchors themselves stay unchanged.
        glm::vec3 p = boat + World::navigation_offset(boat, anchors[i]);
        const float d = glm::length(glm::vec2(p.x - boat.x, p.z - boat.z));
        // Lowers far lamps to follow the bent sea: nothing within 60 m, and at 160 m 100 squared
        // times 0.0012, which is 12 m.
        p.y -= std::pow(std::max(0.0f, d - 60.0f), 2.0f) * 0.0012f;
        rigs[i]->set_position(p);
        // The angle comes from the clock itself, not from summed steps, so it cannot drift.
        // PHASE_STEP sets each beam apart from the one before.
        rigs[i]->set_rotation({0.0f, float(time * TURN_RATE + double(i) * PHASE_STEP), 0.0f});
    }
}

double IslandLighthouses::exposure_target(bool night, int weather) {
    return night || weather == 0 || weather == 3 ? 1.0 : 0.0;
}

// Dims a beam that points at the camera: 0.075 inside the cone, 1 from 12 degrees outside it, and
// a smooth blend between. The wider angle has the smaller cosine, so it comes first as
// smoothstep's lower edge. A camera at the lamp itself gives 1, as there is no direction to
// compare.
double IslandLighthouses::glare_comfort(const glm::vec3& origin, const glm::vec3& forward,
                                        const glm::vec3& camera) {
    const glm::vec3 to = camera - origin;
    const float len = glm::length(to);
    if (len < 1e-4f) return 1.0;
    const double alignment = glm::dot(glm::normalize(forward), to / len);
    const double in_cone = smoothstep(std::cos((SPOT_ANGLE + 12.0) * DEG),
                                      std::cos(SPOT_ANGLE * DEG), alignment);
    return lerp(1.0, 0.075, in_cone);
}

double IslandLighthouses::lantern_sight(const glm::vec3& lantern, const glm::vec3& eye,
                                        const glm::vec3& origin, float fog_density) {
    // The lowest clearance of the straight sight line over the bent sea, in metres.
    constexpr int SAMPLES = 24;
    float lowest = 1e9f;
    // Takes 23 points between eye and lantern. Both ends are left out, so their own height above
    // the sea does not decide the result.
    for (int i = 1; i < SAMPLES; ++i) {
        const glm::vec3 p = glm::mix(eye, lantern, float(i) / float(SAMPLES));
        lowest = std::min(lowest, p.y - WorldCurve::surface_height(p, origin));
    }
    // Used squared in the exponent below: a density of 0.005 over 200 m gives 1, which leaves
    // about 0.37 of the sight.
    const double fog = double(fog_density) * double(glm::distance(eye, lantern));
    // A lantern just over the rim is a speck: its beam, which the bend lifts clear of the sea
    // beyond, would hang in the sky; the beam comes as the tower rises into view.
    return smoothstep(1.0, 6.0, double(lowest)) * std::exp(-fog * fog);
}

namespace {

glm::mat4 view_projection_of(const eng::Camera3D& camera) {
    const glm::vec2 size(camera.viewport_size());
    return camera.projection_matrix(size.x / size.y) * camera.view_matrix();
}

}  // namespace

double IslandLighthouses::lantern_on_screen(const eng::Camera3D& camera, const glm::vec3& lantern) {
    return lantern_on_screen(view_projection_of(camera), lantern);
}

double IslandLighthouses::lantern_on_screen(const glm::mat4& view_projection, const glm::vec3& lantern) {
    const glm::vec4 clip = view_projection * glm::vec4(lantern, 1.0f);
    // At or behind the eye the division by w would fail or mirror the lantern back onto the
    // picture.
    if (clip.w <= 0.01f) return 0.0;
    // 1 is the picture's edge. Sight fades beyond it, to half at 1.075 and to none at 1.15, so a
    // shaft does not vanish the moment its lantern leaves the view.
    const float out = std::max(std::abs(clip.x), std::abs(clip.y)) / clip.w;
    return 1.0 - smoothstep(1.0, 1.15, double(out));
}

void IslandLighthouses::update_beam_exposure(double delta) {
    if (!host_) return;
    // A negative step would make the easing weights below negative and push the values away from
    // their targets.
    delta = std::max(0.0, delta);
    // Lamps warm up at SWITCH_ON_RATE but go out at once when neither night nor weather calls for
    // them.
    if (exposure_target(host_->voyage.night, host_->voyage.weather) > 0.0)
        activation = std::min(1.0, activation + SWITCH_ON_RATE * delta);
    else
        activation = 0.0;
    const double a = activation, dark = darkness_level;
    glass->emission_energy = float(0.4 * a);
    if (!harbour_light_) harbour_light_ = dynamic_cast<eng::OmniLight3D*>(host_->find_child("LighthouseLight", false));
    if (eng::OmniLight3D* glow = harbour_light_.get()) glow->energy = float(lerp(0.65, 1.2, dark) * a);
    if (lighting_)
        for (auto& p : lighting_->lights)
            if (p.beacon) p.light->energy = float(p.night_energy * a);
    const double haze = host_->voyage.weather == 0 || host_->voyage.weather == 3 ? 1.15 : 0.78;
    // Glare is judged only against the fishing camera. Without it the comfort target is 1 and any
    // dimming eases away.
    eng::Camera3D* cam = host_->fishing && fishing_camera ? fishing_camera() : nullptr;
    // A shaft is drawn only out of a lantern the eye can see: one whose tower stands behind
    // the rim, off the picture or lost in the fog leaves no streak across the sky.
    const eng::Camera3D* eye = cam ? cam : eng::Camera3D::find_current(host_);
    const float fog = host_->environment && host_->environment->fog_enabled
                          ? host_->environment->fog_density
                          : 0.0f;
    const glm::vec3 origin = host_->boat_position();
    // The exponential makes easing independent of the frame rate: two half steps end where one
    // whole step does. At 60 frames a second it closes about 0.095 of the gap each frame.
    const double ease = 1.0 - std::exp(-6.0 * delta);
    notes_.resize(beams.size());
    // The eye's place and lens, once for all the lanterns.
    const bool sighting = eye && !cam;
    const glm::vec3 eye_at = sighting ? eye->global_position() : glm::vec3(0.0f);
    const glm::mat4 eye_view = sighting ? view_projection_of(*eye) : glm::mat4(1.0f);
    for (size_t i = 0; i < beams.size(); ++i) {
        eng::SpotLight3D* spot = beams[i];
        double target = 1.0;
        if (cam) {
            const eng::Transform3D xf = spot->global_transform();
            target = glare_comfort(xf.origin, xf.forward(), cam->global_position());
        }
        comforts[i] = lerp(comforts[i], target, 1.0 - std::exp(-9.0 * delta));
        if (sighting) {
            const glm::vec3 lamp = lenses[i]->global_position();
            const double seen = lantern_sight(lamp, eye_at, origin, fog) * lantern_on_screen(eye_view, lamp);
            sights[i] = lerp(sights[i], seen, ease);
        } else {
            // With the fishing camera, or with no camera at all, sight is not tested and the shaft
            // counts as fully seen.
            sights[i] = 1.0;
        }
        const double c = comforts[i];
        BeamNotes& noted = notes_[i];
        // Metadata is written only when the value differs from the one noted; the assignment
        // inside the call stores the new one.
        if (noted.comfort != c) spot->set_meta("view_comfort", noted.comfort = c);
        spot->energy = float(lerp(2.6, 4.2, dark) * c * a);
        if (noted.fog != 2.4 * c * a) spot->set_meta("volumetric_fog_energy", noted.fog = 2.4 * c * a);
        spot->set_visible(a > 0.0);
        // Sight hides the shaft alone. The spotlight stays on, so a lamp behind the rim can still
        // light what its beam reaches.
        shafts[i]->set_visible(a > 0.0 && sights[i] > 0.01);
        fills[i]->energy = float(0.9 * a);
        // In full darkness with haze 1.15 and no glare this gives about 0.109. At comfort 0.075
        // the shaft keeps about 0.49 of that, far more than the spotlight, whose energy falls with
        // comfort directly.
        shaft_materials[i]->set_param(
            "visibility",
            float(lerp(0.045, 0.095, dark) * haze * lerp(0.45, 1.0, c) * a * sights[i]));
        eng::StandardMaterial& lens = *lens_materials[i];
        lens.emission_energy = float(lerp(1.1, 0.35, 1.0 - c) * a);
        lens.albedo = glm::vec4(glm::mix(rgb(0x354448), rgb(0xffe0a1), float(a)), 1.0f);
        lens.emission = glm::mix(rgb(0x354448), rgb(0xffe0a1), float(a));
    }
}

// Weight 0 keeps the present level and 1 jumps to the new one.
void IslandLighthouses::set_darkness(double darkness, double weight) {
    darkness_level = lerp(darkness_level, darkness, weight);
}

void IslandLighthouses::obstruction_step(double delta) {
    obstruction_clock -= delta;
    if (obstruction_clock > 0.0 || !host_) return;
    // Restarts the full interval without carrying over the overshoot, so a long step causes one
    // round of rays and no burst.
    obstruction_clock = RAY_INTERVAL;
    eng::PhysicsWorld* space = eng::PhysicsSpace::world_of(this);
    eng::QueryFilter filter;
    filter.mask = 1u;
    // Otherwise the player's own hull could cut a beam short.
    if (host_->boat) filter.exclude.push_back(host_->boat->body());
    for (size_t i = 0; i < beams.size(); ++i) {
        const glm::vec3 forward = glm::normalize(beams[i]->global_transform().forward());
        // Rays start from the fixed anchor, not from the posed lamp room: update_pose shifts and
        // lowers the room for display, while the towers' collision stays at the world position.
        // Only the direction comes from the turning light.
        const glm::vec3 from = anchors[i] + forward * RAY_OFFSET;
        float length = RAY_LENGTH;
        if (space) {
            eng::RayHit hit = space->intersect_ray(from, from + forward * RAY_LENGTH, filter);
            // The shaft ends at the hit but keeps at least MIN_BEAM. With no hit, or no physics
            // world, it keeps its full RAY_LENGTH.
            if (hit) length = std::max(MIN_BEAM, glm::distance(from, hit.point));
        }
        beam_lengths[i] = length;
        shaft_materials[i]->set_param("beam_length", length);
    }
}

void IslandLighthouses::process(double dt) {
    if (!host_) return;
    // The pose comes first, because the exposure step reads the lamps' global positions and
    // directions for glare and sight.
    update_pose(host_->clock);
    update_beam_exposure(dt);
}

void IslandLighthouses::physics_process(double dt) { obstruction_step(dt); }

}  // namespace game
