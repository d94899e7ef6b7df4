// The fog harbour scene against the places the game relies on, with the real collision world
// built the way the world root builds it: the name words over "Harbor" and "Regions", and
// every mesh of the home island at its origin.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "content/content_registry.h"
#include "content/world/fog_harbor.h"
#include "content/world/world_layout.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/gltf.h"
#include "engine/physics/physics_nodes.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/light3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/world_environment.h"
#include "engine/ui/control.h"
#include "world/collision_build.h"
#include "data/home_island.h"
#include "outline_distance.h"

namespace game {
namespace {

namespace wl = world_layout;
namespace cb = collision_build;

// The walk is depth first and includes n itself, which must not be null. Instances without a mesh
// are passed over, so callbacks can use m.mesh() without a check of their own.
void each_mesh(eng::Node* n, const std::function<void(eng::MeshInstance3D&)>& fn) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n); m && m->mesh()) fn(*m);
    for (const auto& c : n->children()) each_mesh(c.get(), fn);
}


// The mask keeps shape queries to layer 1. The starter hull body sits on layer 2, so it does not
// turn up in its own overlap results.
eng::QueryFilter layer1() {
    eng::QueryFilter f;
    f.mask = 1;
    return f;
}

// The scene and the physics world are built once and shared by all tests of the suite, so a test
// must only read them; a moved node or an added body would carry over into the tests after it.
class FogHarborWorld : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        eng::AssetLibrary lib;
        register_content_assets(lib);
        // The static pointer takes ownership from the returned smart pointer, and
        // TearDownTestSuite deletes it. harbor_ and regions_ only point into this tree.
        scene_ = build_fog_harbor(lib).release();
        harbor_ = scene_->get_node("Harbor");
        regions_ = scene_->get_node("Regions");
        world_ = new eng::PhysicsWorld();
        // The sum over both branches is kept so that WordRulesGiveTheIntendedSets can compare it
        // with its own count of solid meshes.
        solid_count_ =
            cb::build_collisions(harbor_, *world_) + cb::build_collisions(regions_, *world_);
        home_ = build_home_island_model().release();
        // The island is a tree of its own, not a child of scene_. It is moved to its origin before
        // its meshes are handed to the physics world, so that they go in at their place in the
        // world.
        home_->set_position(home_island::ORIGIN);
        each_mesh(home_, [](eng::MeshInstance3D& m) { world_->add_mesh_instance(m); });
        // This body is there for test_move in BoatMoveChecks. It is added with an identity
        // transform, because each check passes the place it starts from.
        hull_ = world_->add_convex_hull(starter_hull_points(), glm::mat4(1.0f), hull_options());
        // The pieces of both branches go into one list. The home shore is not part of it;
        // nearest_coast and the count in CoastOutlinesAndSeam add it themselves.
        coasts_ = cb::collect_coasts(harbor_);
        auto more = cb::collect_coasts(regions_);
        coasts_.insert(coasts_.end(), more.begin(), more.end());
    }
    static void TearDownTestSuite() {
        // The physics world goes before the nodes it was built from. harbor_ and regions_ are
        // freed with scene_ and must not be deleted here.
        delete world_;
        delete scene_;
        delete home_;
    }

    // Layer 2 with mask 1 lets the hull run into scenery on layer 1 while queries through layer1()
    // pass it by.
    static eng::BodyOptions hull_options() {
        eng::BodyOptions o;
        o.layer = 2;
        o.mask = 1;
        return o;
    }
    // The hull is set at y 0, the height NodeTree expects of the boat itself. Yaw is in radians
    // about the y axis, and the second part of xz is the world z.
    static eng::Transform3D boat_at(glm::vec2 xz, float yaw) {
        eng::Transform3D t;
        t.basis = glm::mat3(glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0)));
        t.origin = {xz.x, 0, xz.y};
        return t;
    }
    // Names of what the starter hull at this place overlaps.
    static std::string hull_overlaps(glm::vec2 xz, float yaw) {
        // The shape comes from the same points as the hull_ body, so overlap checks and move
        // checks speak about the same boat.
        eng::ConvexShape hull = eng::ConvexShape::hull(starter_hull_points());
        auto hits = world_->intersect_shape(hull, boat_at(xz, yaw).to_mat4(), layer1());
        return names(hits);
    }
    static std::string sphere_overlaps(glm::vec3 at, float r) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
        return names(world_->intersect_shape(eng::ConvexShape::sphere(r), m, layer1()));
    }
    // Each hit adds its name and a semicolon, so no hits give an empty string and two hits give
    // something like "a;b;". A hit without a collider still adds "?;" and cannot pass for clear
    // water. Comparing the string also prints the offenders when a test fails.
    static std::string names(const std::vector<eng::Overlap>& hits) {
        std::string out;
        for (const auto& h : hits)
            out += (h.collider ? h.collider->name() : "?") + std::string(";");
        return out;
    }
    // Distance to the nearest chart outline: the coast pieces and the home shore.
    static float nearest_coast(glm::vec2 p) {
        auto home = home_island::shore_world();
        float best = outside_outline_by(p, std::vector<glm::vec2>(home.begin(), home.end()));
        for (const auto& c : coasts_) best = std::min(best, outside_outline_by(p, c));
        return best;
    }

    static inline eng::Node* scene_ = nullptr;
    // Borrowed from scene_, as is regions_; both are looked up once after the build.
    static inline eng::Node* harbor_ = nullptr;
    static inline eng::Node* regions_ = nullptr;
    // Owned by the fixture apart from scene_, so a walk over harbor_ or regions_ does not reach
    // the island.
    static inline eng::Node3D* home_ = nullptr;
    static inline eng::PhysicsWorld* world_ = nullptr;
    static inline eng::BodyId hull_;
    // Counts harbour and region bodies only; the home meshes and the hull are not in it.
    static inline int solid_count_ = 0;
    static inline std::vector<std::vector<glm::vec2>> coasts_;
};

TEST_F(FogHarborWorld, NodeTree) {
    ASSERT_NE(harbor_, nullptr);
    ASSERT_NE(regions_, nullptr);
    EXPECT_NE(dynamic_cast<eng::WorldEnvironment*>(scene_->get_node("Environment")), nullptr);
    EXPECT_NE(dynamic_cast<eng::DirectionalLight3D*>(scene_->get_node("Sun")), nullptr);
    EXPECT_NE(dynamic_cast<eng::CanvasLayer*>(scene_->get_node("HUD")), nullptr);
    EXPECT_NE(dynamic_cast<eng::SpotLight3D*>(scene_->get_node("LighthouseSweep/Beacon")), nullptr);
    EXPECT_NE(dynamic_cast<eng::OmniLight3D*>(scene_->get_node("LighthouseLight")), nullptr);
    // Only direct children of the scene are looked at, so a camera nested deeper does not count.
    bool camera_child = false;
    for (const auto& c : scene_->children())
        camera_child |= dynamic_cast<eng::Camera3D*>(c.get()) != nullptr;
    EXPECT_TRUE(camera_child);

    auto* ocean = dynamic_cast<eng::MeshInstance3D*>(scene_->get_node("Ocean"));
    ASSERT_NE(ocean, nullptr);
    auto sea = std::dynamic_pointer_cast<eng::ShaderMaterial>(ocean->mesh()->surface_material(0));
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->shader, "ocean.glsl");
    for (const char* p : {"sun_direction", "twilight_amount", "deep_color", "crest_color"})
        EXPECT_NE(sea->param(p), nullptr) << p;

    EXPECT_GT(harbor_->child_count(), 20u);
    // The count is asserted first, since the loop below indexes children 0 to 3. The order matters
    // too: LighthouseSitesStandOnFoundation pairs site i with region child i.
    ASSERT_EQ(regions_->child_count(), 4u);
    const char* order[] = {"SunkenDistrict", "IndustrialPort", "FloodedTransit", "RedReef"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(regions_->child(i)->name(), order[i]);

    auto* boat = dynamic_cast<eng::KinematicBody3D*>(scene_->get_node("Boat"));
    ASSERT_NE(boat, nullptr);
    EXPECT_FLOAT_EQ(boat->position().y, 0.0f);
    EXPECT_NE(boat->get_node("Visual"), nullptr);
    // Asserted rather than expected, because the node is dereferenced below to read its points.
    ASSERT_NE(boat->get_node("CollisionShape"), nullptr);
    auto* visual = boat->get_node("Visual");
    EXPECT_GT(visual->child_count(), 20u);
    EXPECT_NE(dynamic_cast<eng::OmniLight3D*>(visual->find_child("CabinLight")), nullptr);
    EXPECT_NE(dynamic_cast<eng::SpotLight3D*>(visual->find_child("Searchlight")), nullptr);
    // Found by label, as the world root finds them (lower case, "_" read as a blank).
    for (const char* word : {"fisher coat", "fisher hood", "hood shadow", "fishing rod", "rod line",
                             "crate", "barrel"}) {
        bool found = false;
        each_mesh(visual, [&](eng::MeshInstance3D& m) {
            found |= cb::label(m.name()).find(word) != std::string::npos;
        });
        EXPECT_TRUE(found) << word;
    }
    // The empty default turns missing metadata into a plain failure, 0 points against 16.
    auto pts =
        boat->get_node("CollisionShape")->get_meta_as<std::vector<glm::vec3>>("hull_points", {});
    EXPECT_EQ(pts.size(), 16u);
}

TEST_F(FogHarborWorld, HarbourLighthouse) {
    const glm::vec3 base = wl::HARBOR_LIGHTHOUSE_BASE;
    // Gives null both for a missing node and for one that is not a mesh. The names used below are
    // asserted in the loop that follows, before anything dereferences them.
    auto mesh = [&](const char* name) {
        return dynamic_cast<eng::MeshInstance3D*>(harbor_->find_child(name, false));
    };
    for (const char* n : {"Lighthouse footing", "Lighthouse tower", "Balcony deck", "Lantern glass",
                          "Lantern roof", "Tower slit windows"})
        ASSERT_NE(mesh(n), nullptr) << n;
    eng::Aabb glass = mesh("Lantern glass")->global_aabb();
    // Half the box width stands in for the radius, so the glass may be 2.8 to 3.2 m wide. The two
    // centre checks then put it over the base point.
    EXPECT_NEAR(glass.size.x * 0.5f, 1.5f, 0.1f);
    EXPECT_NEAR(glass.center().x, base.x, 0.05f);
    EXPECT_NEAR(glass.center().z, base.z, 0.05f);
    // The beacon sits at the centre of the glass.
    auto* sweep = dynamic_cast<eng::Node3D*>(scene_->get_node("LighthouseSweep"));
    EXPECT_LT(glm::length(sweep->global_position() - glass.center()), 0.05f);
    eng::Aabb tower = mesh("Lighthouse tower")->global_aabb();
    EXPECT_LT(tower.size.x * 0.5f, 1.6f);
    // The top of the tower may touch the bottom of the glass but not reach into it; the small
    // slack absorbs float rounding.
    EXPECT_LT(tower.end().y, glass.position.y + 1e-3f);
    eng::Aabb footing = mesh("Lighthouse footing")->global_aabb();
    EXPECT_TRUE(footing.contains(base));
    // On the headland: the ground under the base is just above it.
    eng::RayHit ground =
        world_->intersect_ray({base.x + 3.2f, 50, base.z}, {base.x + 3.2f, -10, base.z});
    ASSERT_TRUE(ground.hit);
    EXPECT_NE(ground.collider->name().find("Headland"), std::string::npos);
    // The base lies 0.12 m below the ground. The site test takes off the same 0.12 m when it
    // places copies of the tower, so a change to one needs the other.
    EXPECT_NEAR(ground.point.y, base.y + 0.12f, 0.05f);
}

TEST_F(FogHarborWorld, LanternGlassIsClearWithALampInside) {
    auto* glass = dynamic_cast<eng::MeshInstance3D*>(harbor_->find_child("Lantern glass", false));
    auto* lamp = dynamic_cast<eng::MeshInstance3D*>(harbor_->find_child("Lantern lamp", false));
    ASSERT_NE(glass, nullptr);
    ASSERT_NE(lamp, nullptr);
    auto m = std::dynamic_pointer_cast<eng::StandardMaterial>(glass->mesh()->surface_material(0));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->is_transparent());
    EXPECT_FALSE(m->shadow_receive);
    EXPECT_EQ(glass->cast_shadow, eng::MeshInstance3D::ShadowCasting::OFF);
    // Mostly see-through: the panes' own alpha.
    for (const auto& c : glass->mesh()->surface_arrays(0).colors) EXPECT_LT(c.a * m->albedo.a, 0.4f);
    // One glowing surface is enough. A surface whose material is not a StandardMaterial gives a
    // null lm and counts as dark.
    bool glows = false;
    for (size_t i = 0; i < lamp->mesh()->surface_count(); ++i) {
        auto lm = std::dynamic_pointer_cast<eng::StandardMaterial>(lamp->mesh()->surface_material(i));
        glows |= lm && glm::length(lm->emission) > 0.5f;
    }
    EXPECT_TRUE(glows);
    // Both boxes are in world space and aligned to the axes, so if the lowest and the highest
    // corner of the lamp lie in the glass box, the whole lamp box does.
    eng::Aabb g = glass->global_aabb(), l = lamp->global_aabb();
    EXPECT_TRUE(g.contains(l.position) && g.contains(l.end()));
}

TEST_F(FogHarborWorld, DrownedCrossingLampStandsOnItsPlinth) {
    auto* town = regions_->get_node("SunkenDistrict");
    auto* post = dynamic_cast<eng::MeshInstance3D*>(town->find_child("Drowned crossing lamp iron", false));
    ASSERT_NE(post, nullptr);
    eng::Aabb b = post->global_aabb();
    EXPECT_GT(b.position.y, 0.3f);  // above the water, not standing in it
    // The foot is the middle of the box's underside: centre in x and z, lowest point in y.
    glm::vec3 foot = b.center();
    foot.y = b.position.y;
    // The ray runs 0.3 m off the foot in x and z, so it comes down beside the middle of the post.
    // It starts 0.2 m above the foot and ends 3 m below it: a foot at 0.5 gives a ray from 0.7 to
    // -2.5.
    eng::RayHit under = world_->intersect_ray(foot + glm::vec3(0.3f, 0.2f, 0.3f),
                                              foot + glm::vec3(0.3f, -3.0f, 0.3f));
    ASSERT_TRUE(under.hit);
    ASSERT_TRUE(under.collider);
    EXPECT_NE(cb::label(under.collider->name()).find("plinth"), std::string::npos);
    // The top of the plinth has to meet the bottom of the lamp within 5 cm, which rules out both a
    // floating and a sunken post.
    EXPECT_NEAR(under.point.y, b.position.y, 0.05f);
}

TEST_F(FogHarborWorld, BoatMoveChecks) {
    struct Check {
        const char* what;
        wl::MoveCheck move;
        bool collides;
        const char* collider_word;
    };
    const Check checks[] = {{"pier", wl::PIER_CHECK, true, ""},
                            {"tunnel", wl::TUNNEL_CHECK, false, ""},
                            {"wall", wl::WALL_CHECK, true, "walls"}};
    for (const auto& c : checks) {
        glm::vec2 from(c.move.from.x, c.move.from.z);
        // The start has to be clear. A hull that already overlaps something would make the result
        // of test_move say nothing about the way ahead.
        EXPECT_EQ(hull_overlaps(from, 0.0f), "") << c.what << " start";
        eng::Collision hit;
        // The start transform is passed in, so where hull_ itself lies in the world plays no part.
        bool collided = world_->test_move(hull_, boat_at(from, 0.0f), c.move.motion, &hit);
        EXPECT_EQ(collided, c.collides)
            << c.what << " hit " << (hit.collider ? hit.collider->name() : "");
        // The collider's name matters only in rows that give a word; the other rows settle for
        // whether there was a hit.
        if (collided && *c.collider_word) {
            ASSERT_TRUE(hit.collider);
            EXPECT_NE(cb::label(hit.collider->name()).find(c.collider_word), std::string::npos)
                << hit.collider->name();
        }
    }
    // The tunnel channel is wide and high enough: rays across and up at its middle.
    const glm::vec3 mid(wl::TUNNEL_CHECK.from.x, 0.5f, 182.0f);
    // Each wall has to be at least 9 m from the middle, so the channel is at least 18 m wide at
    // this point. A ray that meets nothing within 30 m fails as well, since a tunnel needs walls.
    for (float dx : {-1.0f, 1.0f}) {
        eng::RayHit side = world_->intersect_ray(mid, mid + glm::vec3(dx * 30, 0, 0));
        ASSERT_TRUE(side.hit);
        EXPECT_GE(std::abs(side.point.x - mid.x), 9.0f);
    }
    // The ray starts at y 0.5, but the limit is on the height of the hit itself: the roof has to
    // be at y 6 or higher.
    eng::RayHit roof = world_->intersect_ray(mid, mid + glm::vec3(0, 40, 0));
    ASSERT_TRUE(roof.hit);
    EXPECT_GE(roof.point.y, 6.0f);
}

TEST_F(FogHarborWorld, PlacesAreClearWater) {
    // The starter hull, as the boat would sit there.
    struct HullSpot {
        const char* what;
        glm::vec2 at;
        float yaw;
    };
    std::vector<HullSpot> hulls = {
        {"spawn", {wl::SPAWN.x, wl::SPAWN.z}, wl::SPAWN_HEADING},
        {"berth", {home_island::BERTH.x, home_island::BERTH.z}, wl::SPAWN_HEADING},
        {"open water", {wl::OPEN_WATER.x, wl::OPEN_WATER.z}, 0.0f}};
    // The region's node name serves as the label in failure messages.
    for (const auto& r : wl::REGIONS) hulls.push_back({r.node, r.fish, wl::SPAWN_HEADING});
    for (const auto& s : wl::COMMISSION_SPOTS) hulls.push_back({"commission", s, 0.0f});
    for (const auto& h : hulls) EXPECT_EQ(hull_overlaps(h.at, h.yaw), "") << h.what;

    // Spheres of open water.
    struct SphereSpot {
        const char* what;
        glm::vec3 at;
        float r;
    };
    std::vector<SphereSpot> spheres;
    // These points are two-dimensional: b.y is the world z. The 0.8 is the height of the sphere's
    // centre.
    for (const auto& b : wl::CORN_BERTHS)
        spheres.push_back({"corn berth", {b.x, 0.8f, b.y}, wl::CORN_BERTH_RADIUS});
    // With its centre at y 0.8 and a radius of 5, the sphere reaches from y -4.2 to 5.8, so things
    // under the surface block an approach as well as things above it.
    for (const auto& r : wl::REGIONS)
        spheres.push_back({r.node, {r.approach.x, 0.8f, r.approach.y}, 5.0f});
    // Corn's boat comes home beside the berth when the berth itself is taken by the jetty.
    spheres.push_back(
        {"corn home", home_island::BERTH + glm::vec3(8, 0.8f, 0), wl::CORN_BERTH_RADIUS});
    // Habitats are centred on y 0, so the lower half of the sphere also has to be free of scenery
    // down to the full radius.
    for (const auto& h : wl::HABITATS)
        spheres.push_back({"habitat", {h.centre.x, 0, h.centre.y}, h.radius});
    for (const auto& s : spheres)
        EXPECT_EQ(sphere_overlaps(s.at, s.r), "") << s.what << " " << s.at.x << "," << s.at.z;

    // Ten metres south-south-east of the spawn stay open.
    glm::vec2 sse =
        glm::vec2(wl::SPAWN.x, wl::SPAWN.z) + glm::vec2(std::sin(0.39f), std::cos(0.39f)) * 10.0f;
    // An angle of 0.39 is about 22 degrees from +z toward +x, so the tested place lies about 3.8 m
    // along x and 9.2 m along z from the spawn. The boat keeps its spawn heading there.
    EXPECT_EQ(hull_overlaps(sse, wl::SPAWN_HEADING), "");

    // Treasure is placed up to 38 m either way of its base.
    for (const auto& t : wl::TREASURE_BASES) {
        // The box takes half sizes. A spread of 38 therefore covers a square 76 m wide around the
        // base, from y -1 to 1.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(t.x, 0, t.y));
        auto hits = world_->intersect_shape(
            eng::ConvexShape::box({wl::TREASURE_SPREAD, 1.0f, wl::TREASURE_SPREAD}), m, layer1());
        EXPECT_EQ(names(hits), "") << "treasure " << t.x << "," << t.y;
    }
}

TEST_F(FogHarborWorld, ShopPostsHaveAQuayBehindAndOpenFront) {
    // The loop must go by reference: the address of r ends the pointer loop further down, and the
    // address of a copy would never be reached.
    for (const auto& r : wl::REGIONS) {
        glm::vec3 post(r.shop.x, wl::SHOP_Y, r.shop.y);
        // Behind means toward smaller z. With a shop at z 100 and a platform 4 m deep, the back
        // edge is at z 98.
        float back = r.shop.y - wl::SHOP_PLATFORM_SIZE.z * 0.5f;
        // Something solid just behind the platform at the water line.
        eng::RayHit behind =
            world_->intersect_ray({r.shop.x, 0.5f, r.shop.y}, {r.shop.x, 0.5f, back - 1.0f});
        EXPECT_TRUE(behind.hit) << r.node;
        if (behind.hit) {
            EXPECT_NEAR(behind.point.z, back, 0.05f) << r.node;
        }
        // The platform's own room, its walkway and its front are free of scenery.
        glm::vec3 centre = post + wl::SHOP_PLATFORM_OFFSET;
        // The box is a little smaller than the platform and shifted forward, so that touching the
        // quay does not count as an overlap. Half the depth shrinks by 0.1 and the centre moves by
        // 0.05, which leaves 0.15 m free at the back and 0.05 m at the front.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), centre + glm::vec3(0, 0, 0.05f));
        auto hits = world_->intersect_shape(
            eng::ConvexShape::box(wl::SHOP_PLATFORM_SIZE * 0.5f - glm::vec3(0.02f, 0.02f, 0.1f)), m,
            layer1());
        EXPECT_EQ(names(hits), "") << r.node;
        // The post's region is the first whose circle holds it.
        for (const auto* q = wl::REGIONS.data(); q != &r; ++q) {
            // The inner loop visits only the regions listed before this one, none for the first.
            // Reordering REGIONS can break this even when no circle has moved.
            EXPECT_GT(glm::distance(q->centre, r.shop), q->radius) << r.node;
            EXPECT_GT(glm::distance(q->centre, r.fish), q->radius) << r.node;
        }
        EXPECT_LT(glm::distance(r.centre, r.shop), r.radius) << r.node;
        EXPECT_LT(glm::distance(r.centre, r.fish), r.radius) << r.node;
    }
}

// Distances here are to the chart outlines and not to collision shapes, so a place can pass
// PlacesAreClearWater and still be too near the shore for this test.
TEST_F(FogHarborWorld, FishingNeedsDistanceFromCoasts) {
    for (const auto& r : wl::REGIONS) EXPECT_GE(nearest_coast(r.fish), 28.0f) << r.node;
    // The whole circle of a commission spot lies outside the 24 m shore zones.
    for (const auto& s : wl::COMMISSION_SPOTS)
        EXPECT_GE(nearest_coast(s), wl::COMMISSION_RADIUS + 24.0f) << s.x << "," << s.y;
    // This spot has a fixed limit of its own besides the one in the loop, so both have to hold if
    // it is moved.
    EXPECT_GE(nearest_coast(wl::COMMISSION_SPOTS[1]), 56.0f);
    EXPECT_GE(nearest_coast({wl::OPEN_WATER.x, wl::OPEN_WATER.z}), 24.0f);
    for (const auto& m : wl::MERCHANT_ANCHORS)
        EXPECT_GT(nearest_coast(m), 24.0f) << m.x << "," << m.y;
}

TEST_F(FogHarborWorld, LighthouseSitesStandOnFoundation) {
    // The index picks the site and also the region child that has to own the ground there, so both
    // lists must keep the same order.
    for (size_t i = 0; i < wl::LIGHTHOUSE_SITES.size(); ++i) {
        glm::vec2 s = wl::LIGHTHOUSE_SITES[i];
        // Coming down from y 100, the ray stops at the topmost solid. A foundation with something
        // built over it therefore fails the label checks below.
        eng::RayHit hit = world_->intersect_ray({s.x, 100, s.y}, {s.x, -10, s.y});
        ASSERT_TRUE(hit.hit) << i;
        ASSERT_TRUE(hit.collider);
        std::string l = cb::label(hit.collider->name());
        EXPECT_NE(l.find("foundation"), std::string::npos) << l;
        EXPECT_EQ(l.find("building"), std::string::npos) << l;
        EXPECT_TRUE(regions_->child(i)->is_ancestor_of(hit.collider.get())) << l;
        // The tower copied here (its meshes moved from the harbour base to the ground) meets
        // nothing but the ground it stands on.
        glm::vec3 offset = glm::vec3(s.x, hit.point.y - 0.12f, s.y) - wl::HARBOR_LIGHTHOUSE_BASE;
        // The offset puts the copied base 0.12 m under the ground that was hit, as at the harbour:
        // ground at y 5 puts the base at 4.88.
        for (const auto& c : harbor_->children()) {
            auto* m = dynamic_cast<eng::MeshInstance3D*>(c.get());
            std::string l = cb::label(c->name());
            // rfind with position 0 matches only at the start of the label, so a name with the
            // word further in is not taken for a tower part. The headland is left out below
            // because it is ground and not part of the tower.
            bool copied = l.rfind("lighthouse", 0) == 0 || l.rfind("lantern", 0) == 0 ||
                          l.rfind("balcony", 0) == 0 || l.rfind("tower slit", 0) == 0;
            if (!m || !copied || l.find("headland") != std::string::npos) continue;
            // Each part is tested by its bounding box, which is at least as large as the mesh, so
            // the check errs on the strict side.
            eng::Aabb box = m->global_aabb();
            glm::mat4 at = glm::translate(glm::mat4(1.0f), box.center() + offset);
            auto hits =
                world_->intersect_shape(eng::ConvexShape::box(box.size * 0.5f), at, layer1());
            // Contact with the foundation is allowed because the copy is sunk slightly into it;
            // any other neighbour fails.
            for (const auto& h : hits) {
                ASSERT_TRUE(h.collider);
                EXPECT_NE(cb::label(h.collider->name()).find("foundation"), std::string::npos)
                    << c->name() << " copy " << i << " meets " << h.collider->name();
            }
        }
        // The copied tower's footing (radius 2.7) stands on flat ground.
        for (float a = 0; a < 6.28f; a += 0.785f) {
            // The points go around the rim about an eighth of a turn apart. Angle 0 gives the
            // point 2.7 m along +x from the site.
            glm::vec2 e = s + glm::vec2(std::cos(a), std::sin(a)) * 2.7f;
            eng::RayHit g = world_->intersect_ray({e.x, 100, e.y}, {e.x, -10, e.y});
            ASSERT_TRUE(g.hit);
            EXPECT_NEAR(g.point.y, hit.point.y, 0.05f) << i;
        }
    }
    auto* reef = regions_->get_node("RedReef");
    // Without this flag the test would pass when no mesh carries the name, since the check inside
    // the walk would never run.
    bool found = false;
    each_mesh(reef, [&](eng::MeshInstance3D& m) {
        if (cb::label(m.name()).find("red beacon glass") == std::string::npos) return;
        found = true;
        EXPECT_LT(glm::length(m.global_aabb().center() - wl::RED_BEACON), 0.05f);
    });
    EXPECT_TRUE(found);
}

TEST_F(FogHarborWorld, CoastOutlinesAndSeam) {
    EXPECT_GE(coasts_.size() + 1, 30u);  // the home outline makes one more
    // Scenery that is neither solid nor a coast piece may cross the limit. For the rest every
    // vertex is tested in world space, not just the node's position.
    auto check = [&](eng::MeshInstance3D& m) {
        bool solid = cb::is_solid(m.name(), m.global_aabb());
        if (!solid && !cb::is_coast_piece(m.name())) return;
        eng::Transform3D xf = m.global_transform();
        for (size_t s = 0; s < m.mesh()->surface_count(); ++s)
            for (const auto& p : m.mesh()->surface_arrays(s).positions) {
                glm::vec3 w = xf.xform(p);
                // Taking the larger of the two absolute values makes the limit a square around the
                // world origin, not a circle. The assertion leaves only this lambda, so the walk
                // goes on with the next mesh.
                ASSERT_LE(std::max(std::abs(w.x), std::abs(w.z)), wl::SCENERY_HALF) << m.name();
            }
    };
    each_mesh(harbor_, check);
    each_mesh(regions_, check);
}

TEST_F(FogHarborWorld, WordRulesGiveTheIntendedSets) {
    int solid = 0;
    auto check = [&](eng::MeshInstance3D& m) {
        std::string l = cb::label(m.name());
        bool is_solid = cb::is_solid(m.name(), m.global_aabb());
        // The bool adds 0 or 1, which makes this an independent count by the name rule.
        solid += is_solid;
        // Every coast piece is solid, so the chart never draws land the boat sails through.
        if (cb::is_coast_piece(m.name())) {
            EXPECT_TRUE(is_solid) << m.name();
        }
        bool foam = l.find("foam") != std::string::npos || l.find("surf") != std::string::npos;
        if (foam) {
            EXPECT_FALSE(is_solid) << m.name();
        }
        // Anything that reaches into the water is either solid or surf: no ghost obstacles.
        if (!foam && m.global_aabb().position.y < 0.5f) {
            EXPECT_TRUE(is_solid) << m.name();
        }
        // Names the lights and lighthouses look for keep their solid role.
        if (l.find("lighthouse tower") != std::string::npos ||
            l.find("footing") != std::string::npos) {
            EXPECT_TRUE(is_solid) << m.name();
        }
    };
    each_mesh(harbor_, check);
    each_mesh(regions_, check);
    // Equal totals show that build_collisions made as many bodies as the rule calls solid. A mesh
    // it dropped or added would show up as a difference.
    EXPECT_EQ(solid, solid_count_);
    // The home island's meshes all collide (no name test); they keep inside its outline.
    std::vector<glm::vec2> shore(home_island::SHORE_OUTLINE.begin(),
                                 home_island::SHORE_OUTLINE.end());
    // The vertices are compared in the meshes' own coordinates with the local outline, and no node
    // transform is applied. The island's meshes therefore have to hold their vertices in the
    // island's frame.
    each_mesh(home_, [&](eng::MeshInstance3D& m) {
        for (size_t s = 0; s < m.mesh()->surface_count(); ++s)
            for (const auto& p : m.mesh()->surface_arrays(s).positions)
                ASSERT_LE(outside_outline_by({p.x, p.z}, shore), 0.01f)
                    << m.name() << " " << p.x << "," << p.z;
    });
}

TEST_F(FogHarborWorld, HomeJettyDeck) {
    glm::vec3 stand = home_island::ORIGIN + glm::vec3(0, home_island::DOCK_HEIGHT, 0) +
                      home_island::RESIDENT_STAND;
    // The ray runs from 5 m above the standing point to 5 m below it, so a deck at the wrong
    // height is still found and its height reported.
    eng::RayHit deck =
        world_->intersect_ray(stand + glm::vec3(0, 5, 0), stand - glm::vec3(0, 5, 0));
    ASSERT_TRUE(deck.hit);
    EXPECT_NEAR(deck.point.y, home_island::JETTY_TOP, 0.03f);
    // The standing point itself has to lie on the deck top, so whoever is placed there neither
    // floats nor sinks in.
    EXPECT_NEAR(stand.y, home_island::JETTY_TOP, 0.01f);
}

TEST_F(FogHarborWorld, TriangleBudgets) {
    // Triangles are counted per instance, so a mesh used by two instances counts twice.
    auto count = [](eng::Node* n) {
        size_t t = 0;
        each_mesh(n, [&](eng::MeshInstance3D& m) { t += m.mesh()->triangle_count(); });
        return t;
    };
    // Few shared materials per branch, so the scenery batches into few draws.
    auto materials = [](eng::Node* n) {
        // The set holds pointers: surfaces that share one material object count once, while two
        // equal materials in separate objects count as two.
        std::set<const eng::Material*> set;
        each_mesh(n, [&](eng::MeshInstance3D& m) {
            for (size_t i = 0; i < m.mesh()->surface_count(); ++i)
                set.insert(m.mesh()->surface_material(i).get());
        });
        return set.size();
    };
    EXPECT_LE(materials(harbor_), 14u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LE(materials(regions_->child(i)), 14u) << regions_->child(i)->name();
    EXPECT_LE(count(harbor_), 9000u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LE(count(regions_->child(i)), 7000u) << regions_->child(i)->name();
    EXPECT_LE(count(home_), 3000u);
    EXPECT_LE(count(scene_->get_node("Ocean")), 5000u);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(WorldAssets, RegisteredScenesSurviveAGltfRoundTrip) {
    eng::AssetLibrary lib;
    register_content_assets(lib);
    for (const char* path : {HOME_ISLAND_MODEL, FOG_HARBOR_SCENE}) {
        ASSERT_TRUE(lib.has_provider(path)) << path;
        std::string err;
        auto asset = lib.build_scene(path, &err);
        ASSERT_NE(asset, nullptr) << path << ": " << err;
        std::string bytes;
        ASSERT_EQ(eng::export_gltf(*asset, true, bytes), "") << path;
        auto back = eng::import_gltf(bytes, true, path, &err);
        ASSERT_NE(back, nullptr) << path << ": " << err;
        // Multisets ignore the order of the nodes but keep duplicates, so a lost or doubled name
        // shows even when another node has the same name.
        std::multiset<std::string> a, b;
        size_t meshes = 0;
        // Meshes are counted as well, because two nearly empty scenes would also have equal names.
        for (const auto& n : asset->nodes) a.insert(n.name), meshes += n.mesh != nullptr;
        for (const auto& n : back->nodes) b.insert(n.name);
        EXPECT_EQ(a, b) << path;
        EXPECT_GT(meshes, 10u) << path;
    }
}

// The home island's buildings stand on its flat top: just outside each corner of their
// footprint the ground is still the grass of the top, not the slope down to the shore.
TEST_F(FogHarborWorld, HomeBuildingsStandOnTheFlatTop) {
    for (const char* name : {"Home boat shed", "Home net rack"}) {
        SCOPED_TRACE(name);
        auto* m = dynamic_cast<eng::MeshInstance3D*>(home_->find_child(name, false));
        ASSERT_NE(m, nullptr);
        const eng::Aabb box = m->global_aabb();
        const float base = box.position.y;
        for (glm::vec2 corner : {glm::vec2(box.position.x, box.position.z), glm::vec2(box.end().x, box.position.z),
                                 glm::vec2(box.position.x, box.end().z), glm::vec2(box.end().x, box.end().z)}) {
            // The sign of the offset from the centre points outward on each axis. For a box from x
            // 2 to 6 the centre is 4, so the corner at 2 moves to 1.95 and the one at 6 to 6.05.
            const glm::vec2 out = corner + glm::sign(corner - glm::vec2(box.center().x, box.center().z)) * 0.05f;
            eng::RayHit ground = world_->intersect_ray({out.x, base + 1.5f, out.y}, {out.x, -10.0f, out.y});
            ASSERT_TRUE(ground.hit) << out.x << "," << out.y;
            // The ground has to reach at least the building's underside at each corner; lower
            // ground would leave a gap beneath it.
            EXPECT_GE(ground.point.y, base) << out.x << "," << out.y << " " << ground.collider->name();
        }
    }
}

}  // namespace
}  // namespace game
