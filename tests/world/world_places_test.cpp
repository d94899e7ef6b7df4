// Regions and weather areas, the home island and its dock, the residents within reach, the
// interaction key, eating from the hold, and the collision words.
#include <gtest/gtest.h>

#include <cmath>

#include "data/fish_catalog.h"
#include "engine/physics/physics_world.h"
#include "world/collision_build.h"
#include "data/home_island.h"
#include "world/home_island_node.h"
#include "engine/ui/label.h"
#include "fleet_fixture.h"

namespace {

using fleet_test::FleetRig;
using fleet_test::PostWorld;
using game::World;

// The checks that follow this call run no physics step in between, so the move has to be complete
// when it returns.
void place_boat(World& w, const glm::vec3& p) {
    w.boat->set_position(p);
    w.boat->sync_transform();
}

TEST(WorldRegions, RegionAndWeatherAreaAtTheirEdges) {
    struct Case {
        glm::vec3 at;
        const char* region;
        const char* weather;
    };
    const glm::vec3 home = game::home_island::ORIGIN;
    // The limits are tried just inside and right on them. At 76.9 along z the harbour still
    // answers and at 77.0 it is open sea, so the limit itself lies outside; 57.9 and 58.0 do the
    // same for the home island. The third row is where the two lookups part: beside the home
    // island the region still reads as the fog harbour, while the weather has an area of its own.
    const Case cases[] = {
        {{0.0f, 0.0f, 76.9f}, "雾港", "雾港"},
        {{0.0f, 0.0f, 77.0f}, "外海航道", "外海航道"},
        {home + glm::vec3(57.9f, 0.0f, 0.0f), "雾港", "家"},
        {home + glm::vec3(0.0f, 0.0f, 58.0f), "外海航道", "外海航道"},
        {{-205.0f, 0.0f, -60.0f}, "橘香街岛", "橘香街岛"},
        {{205.0f, 0.0f, 300.0f}, "青岬渡口", "青岬渡口"},
    };
    FleetRig rig;
    for (const Case& c : cases) {
        place_boat(*rig.world, c.at);
        EXPECT_EQ(rig.world->current_region(), c.region) << c.at.x << "," << c.at.z;
        EXPECT_EQ(rig.world->weather_region(), c.weather) << c.at.x << "," << c.at.z;
    }
}

TEST(HomeIsland, StandsAtTheOriginWithItsDock) {
    FleetRig rig;
    game::HomeIsland* isl = rig.world->component<game::HomeIsland>();
    ASSERT_NE(isl, nullptr);
    EXPECT_EQ(isl->name(), "HomeIsland");
    EXPECT_EQ(isl->position(), game::home_island::ORIGIN);
    ASSERT_NE(isl->dock, nullptr);
    EXPECT_EQ(isl->dock->name(), "HomeDock");
    // The dock's height and the stand's local height add up, 0.63 + 0.09 = 0.72, which is the
    // height the resident placement test expects above the island's origin. Moving either one
    // changes that test too.
    EXPECT_FLOAT_EQ(isl->dock->position().y, 0.63f);
    auto* stand = dynamic_cast<eng::Node3D*>(isl->dock->find_child("ResidentStand", false));
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->position(), glm::vec3(0.65f, 0.09f, 2.45f));
}

TEST(HomeIsland, NearShoreOffTheJetty) {
    // The tip is 5 along z from the origin, so the two points below lie 28 and 30 out from it, and
    // the shore's reach ends between them.
    const glm::vec3 tip = game::home_island::ORIGIN + glm::vec3(0.0f, 0.0f, 5.0f);
    EXPECT_TRUE(game::home_island::near_shore(tip + glm::vec3(0.0f, 0.0f, 23.0f)));
    EXPECT_FALSE(game::home_island::near_shore(tip + glm::vec3(0.0f, 0.0f, 25.0f)));
    // Behind the island a point 15 from the origin counts as near shore even with the second
    // argument at zero.
    EXPECT_TRUE(game::home_island::near_shore(game::home_island::ORIGIN +
                                                  glm::vec3(0.0f, 0.0f, -15.0f),
                                              0.0f));
}

// Trade posts 0 to 4 in a row along x, `apart` metres apart, each with its resident stand.
void add_posts_apart(PostWorld& w, float apart) {
    // Posts are appended in index order because residents are matched to them by index: resident 1
    // stands at post 1, while resident 5 goes to post 0. With 10 m spacing their stands are at x =
    // 110.65 and 100.65.
    for (int i = 0; i < 5; ++i) {
        auto* post = w.add_child<eng::Node3D>("Shop_" + std::to_string(i));
        post->set_position({100.0f + apart * float(i), 0.0f, 100.0f});
        post->add_child<eng::Node3D>("ResidentStand")->set_position({0.65f, 0.09f, 2.45f});
        w.posts.push_back(post);
    }
}
// At 10 m, neighbouring residents are both within the 18 m reach, which the choice between two
// candidates needs.
void add_posts(PostWorld& w) { add_posts_apart(w, 10.0f); }
// At 60 m a boat beside one resident is out of reach of the other posts.
void far_posts(PostWorld& w) { add_posts_apart(w, 60.0f); }

TEST(WorldResidents, PlacedAtTheirStands) {
    FleetRig rig(add_posts);
    World& w = *rig.world;
    ASSERT_NE(w.residents_group, nullptr);
    EXPECT_EQ(w.residents_group->name(), "IslandResidents");
    EXPECT_TRUE(w.build_trace[17].made);
    const char* names[6] = {"雾港岛民", "橘香街岛岛民", "铁锚港岛民", "青岬渡口岛民",
                            "珊瑚灯岛岛民", "FogDockResident"};
    // The table above holds six names, so raising RESIDENT_COUNT needs a name added there, or this
    // loop reads past its end.
    for (int i = 0; i < World::RESIDENT_COUNT; ++i) {
        eng::Node3D* r = w.resident(i);
        ASSERT_NE(r, nullptr) << i;
        EXPECT_EQ(r->name(), names[i]);
        EXPECT_EQ(r->parent(), w.residents_group);
    }
    const glm::vec3 home_stand = game::home_island::ORIGIN + glm::vec3(0.65f, 0.72f, 2.45f);
    EXPECT_LT(glm::distance(w.resident(0)->global_position(), home_stand), 1e-4f);
    EXPECT_LT(glm::distance(w.resident(5)->global_position(), w.resident(1)->global_position() -
                                                                  glm::vec3(10.0f, 0.0f, 0.0f)),
              1e-4f)
        << "the fog harbour's resident stands at post 0";
}

TEST(WorldResidents, NearbyByReachAndIndex) {
    struct Case {
        const char* name;
        glm::vec3 offset;  // from resident 1
        bool away;  // resident 1 is away from its post
        int expected;
    };
    // The boat starts from resident 1, with 2 and 5 standing 10 m to either side. An offset of 5
    // along x is therefore 5 m from two residents at once, and the tie goes to the lower index. At
    // 17.9 along z resident 2 is about 20.5 m off, so only 1 is in reach, and the answer becomes
    // -1 once 1 is away.
    const Case cases[] = {
        {"within 18 m of 1 and 2: the lower index", {5.0f, 0.0f, 0.0f}, false, 1},
        {"17.9 m from 1", {0.0f, 0.0f, 17.9f}, false, 1},
        {"18.1 m from every one", {0.0f, 0.0f, 18.1f}, false, -1},
        {"fog resident and 1 both near: 5 is later", {-5.0f, 0.0f, 0.0f}, false, 1},
        {"1 away, 2 near too: 2", {5.0f, 0.0f, 0.0f}, true, 2},
        {"1 away, no one else near", {0.0f, 0.0f, 17.9f}, true, -1},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case keeps a resident_away hook set by one row from leaking into
        // the next.
        FleetRig rig(add_posts);
        World& w = *rig.world;
        if (c.away) w.resident_away = [](int i) { return i == 1; };
        place_boat(w, w.resident(1)->global_position() + c.offset);
        EXPECT_EQ(w.nearby_resident(), c.expected) << c.name;
    }
    // Index 0 is a real resident, so a caller must compare the result with -1 and not treat zero
    // as nobody.
    FleetRig rig(add_posts);
    place_boat(*rig.world, rig.world->resident(0)->global_position());
    EXPECT_EQ(rig.world->nearby_resident(), 0);
}

TEST(WorldResidents, NoneBeforeTheGroupAndNoneWithoutPosts) {
    // This world has no scene and has not been built, so the lookup must cope with a missing
    // residents group.
    world_test::LoggedWorld bare;
    EXPECT_EQ(bare.nearby_resident(), -1);
    FleetRig rig;  // no trade posts: only Old Corn stands
    EXPECT_NE(rig.world->resident(0), nullptr);
    // A resident without a post stays null while index 0 exists, so code walking the indices has
    // to check each pointer.
    for (int i = 1; i < World::RESIDENT_COUNT; ++i) EXPECT_EQ(rig.world->resident(i), nullptr);
}

// A resident in reach is talked to; with nobody in reach the key falls back to the game's
// interaction.
TEST(WorldInteraction, TheNearbyKeyTalksToTheResidentFirst) {
    FleetRig rig(far_posts);
    PostWorld& w = *rig.world;
    // Notes are dropped while log_on is false, so calls made during the build do not reach the
    // log.
    w.log_on = true;
    place_boat(w, w.resident(2)->global_position());
    w.interact_nearby();
    EXPECT_EQ(w.log, std::vector<std::string>{"talk_to_resident"});
    place_boat(w, glm::vec3(300.0f, 0.0f, -300.0f));
    w.interact_nearby();
    // The log is not cleared between the two presses. The single entry after the first press shows
    // that talking replaces the general interaction and does not run alongside it.
    EXPECT_EQ(w.log, (std::vector<std::string>{"talk_to_resident", "interact"}));
}

TEST(WorldEating, CheapestFirstHungerCapped) {
    using game::FishCatalog::make_catch;
    using game::FishCatalog::sale_price;
    FleetRig rig;
    PostWorld& w = *rig.world;
    ASSERT_NE(w.hud.event_label, nullptr);
    w.eat_fish();
    EXPECT_EQ(w.hud.event_label->text(), "没有可食用的鱼");
    // Two fish of the same lowest price: the earlier one goes.
    nlohmann::json cheap_a = make_catch(0, 1.0, 0.01), cheap_b = make_catch(0, 1.0, 0.01);
    nlohmann::json dear = make_catch(40, 999.0, 999.0, true);
    // These two checks guard the setup: without equal low prices and a higher third one, the
    // choice below would prove nothing.
    ASSERT_EQ(sale_price(cheap_a), sale_price(cheap_b));
    ASSERT_LT(sale_price(cheap_a), sale_price(dear));
    // The dear fish comes first, so simply taking the front of the hold would fail. The equally
    // priced pair can be told apart by uid only.
    w.voyage.hold = nlohmann::json::array({dear, cheap_a, cheap_b});
    // 90 + 24 would be 114, so the meter must stop at 100, yet the message still reports the full
    // +24.
    w.voyage.hunger = 90.0;
    // The count is compared with its value here, so saves made earlier do not matter; one meal
    // adds exactly one.
    const int saves = w.saves;
    w.eat_fish();
    ASSERT_EQ(w.voyage.hold.size(), 2u);
    EXPECT_EQ(w.voyage.hold[0]["uid"], dear["uid"]);
    EXPECT_EQ(w.voyage.hold[1]["uid"], cheap_b["uid"]);
    EXPECT_EQ(w.voyage.hunger, 100.0);
    EXPECT_EQ(w.saves, saves + 1);
    const std::string title(game::FishCatalog::SPECIES[0].title);
    EXPECT_EQ(w.hud.event_label->text(), "食用" + title + "，饥饿 +24");
    // A shiny fish is named by its plain title.
    w.voyage.hold = nlohmann::json::array({make_catch(3, 1.0, 0.01, true)});
    // Hunger is already at 100 from the meal before, and eating is still accepted with the same
    // message.
    w.eat_fish();
    EXPECT_EQ(w.hud.event_label->text(),
                  "食用" + std::string(game::FishCatalog::SPECIES[3].title) + "，饥饿 +24");
}

TEST(WorldNavigation, RestoreWrapsHeadingAndYawAndStopsTheBoat) {
    FleetRig rig;
    World& w = *rig.world;
    // Motion, the drive reference and the drag are set first so that the restore has something to
    // clear.
    w.set_boat_velocity({4.0f, 0.0f, 1.0f});
    w.drive_reference_active = true;
    w.dragging = true;
    // Both angles lie outside plus or minus pi and come back one turn over: 4.0 becomes about
    // -2.283 and -3.2 about 3.083. The position and waypoint pairs hold x and z, so {10, 20} is
    // restored as (10, 0, 20).
    w.restore_navigation({{"position", {120.5, -40.0}}, {"heading", 4.0},
                          {"waypoint", {10.0, 20.0}}, {"has_waypoint", true},
                          {"camera_yaw", -3.2}, {"camera_pitch", 0.5},
                          {"camera_distance", 40.0}});
    EXPECT_NEAR(w.boat_position().x, 120.5f, 1e-4);
    EXPECT_NEAR(w.boat_position().z, -40.0f, 1e-4);
    EXPECT_NEAR(w.boat_heading(), 4.0 - 2.0 * M_PI, 1e-5);
    EXPECT_NEAR(w.yaw, -3.2 + 2.0 * M_PI, 1e-9);
    EXPECT_EQ(glm::length(w.boat_velocity()), 0.0f);
    EXPECT_FALSE(w.drive_reference_active);
    EXPECT_FALSE(w.dragging);
    EXPECT_TRUE(w.voyage.has_waypoint);
    EXPECT_EQ(w.voyage.waypoint, glm::vec3(10.0f, 0.0f, 20.0f));
    // What was restored is what the next save writes.
    const nlohmann::json again = w.navigation_state();
    EXPECT_NEAR(again["camera_yaw"].get<double>(), -3.2 + 2.0 * M_PI, 1e-9);
    EXPECT_EQ(again["camera_distance"], 40.0);
}

TEST(CollisionWords, SolidByTheWordsOfTheName) {
    namespace cb = game::collision_build;
    struct Case {
        const char* name;
        float low, high;  // world box heights
        bool solid;
    };
    // Foam and surf overrule solid words such as pier. Quay, harbour and lighthouse names stay
    // solid high above the water, whereas Iron_post depends on its height: solid from -0.3 to 1.2,
    // but not from 3.1 up or wholly below at -0.5. Cloud shows that lying near the waterline is
    // not enough by itself.
    const Case cases[] = {
        {"Reef_foam", -2.0f, 1.0f, false},
        {"Surf line pier", -0.2f, 0.5f, false},
        {"Quay_stone_edge", 20.0f, 21.0f, true},
        {"Collision_box", 50.0f, 51.0f, true},
        {"Harbor warehouse", 10.0f, 12.0f, true},
        {"Iron_post", -0.3f, 1.2f, true},
        {"Iron_post", 3.1f, 5.0f, false},
        {"Iron_post", -3.0f, -0.5f, false},
        {"Basalt rock", 2.9f, 4.0f, true},
        {"Cloud", 0.0f, 1.0f, false},
        {"Old lighthouse tower", 5.0f, 30.0f, true},
    };
    for (const Case& c : cases) {
        eng::Aabb box;
        box.position = {0.0f, c.low, 0.0f};
        // The box is stored as a low corner and a size, so the top height must be turned into an
        // extent: -0.3 to 1.2 gives 1.5.
        box.size = {1.0f, c.high - c.low, 1.0f};
        EXPECT_EQ(cb::is_solid(c.name, box), c.solid) << c.name << " " << c.low;
    }
}

TEST(CollisionWords, BuildMakesBodiesOnceAndSkipsAuthoredBodies) {
    eng::PhysicsWorld world;
    eng::Node3D root("Harbor");
    fleet_test::part(root, "Pier_deck", {0.0f, 0.5f, 0.0f});
    fleet_test::part(root, "Surf_foam", {0.0f, 0.0f, 0.0f});
    auto* group = root.add_child<eng::Node3D>("Cliffs");
    fleet_test::part(*group, "Cliff_face", {0.0f, 20.0f, 0.0f});
    auto* authored = root.add_child<eng::CollisionBody3D>("Body");
    fleet_test::part(*authored, "Reef inside a body", {0.0f, 0.0f, 0.0f});
    // Two of the four parts get a body: the pier deck, and the cliff face, which is found inside
    // its group. The foam is refused by its name, and the reef part is passed over because it sits
    // under a body that was already authored.
    EXPECT_EQ(game::collision_build::build_collisions(&root, world), 2);
    EXPECT_EQ(world.body_count(), 2u);
}

}  // namespace
