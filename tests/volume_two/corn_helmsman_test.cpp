// Old Corn's own boat on a small sea of real collision: one box island, the player's boat, and
// the helmsman planning, following, berthing, wrapping and remembering its pose.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/physics/physics_nodes.h"
#include "engine/scene/label3d.h"
#include "fishing/fishing_studio.h"
#include "quests/commission_rules.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"
#include "volume_two/volume_two_state.h"
#include "world/world_fixture.h"

namespace {

using game::CornHelmsman;
using game::World;
constexpr double PI = std::numbers::pi;

// A world whose waters forbid fishing inside one disc.
class ZonedWorld : public world_test::LoggedWorld, public game::FishingWaters {
  public:
    // Only x and z count towards the distance, so height makes no difference, and the comparison
    // is strict: with the default radius of 0 no point is refused, not even the centre itself. A
    // test that wants a zone has to set both fields before it asks for a berth.
    glm::vec3 zone_centre{0.0f};
    float zone_radius = 0.0f;

    // The world registers itself as its own FishingWaters component, so berth checks that look the
    // waters up get the disc above. The component is a reference to this object, not a second one.
    ZonedWorld() { components.add_as<game::FishingWaters>(*this); }
    std::string cast_refusal(const glm::vec3& p) const override {
        const glm::vec3 d = p - zone_centre;
        return std::sqrt(d.x * d.x + d.z * d.z) < zone_radius ? "禁钓" : "";
    }
    bool in_near_shore_zone(const glm::vec3&) const override { return false; }
};

// The tree owns the world and the volume owns the helmsman, so world and helm are plain borrowed
// pointers. Members are destroyed before the inherited harness, in reverse order of declaration,
// so volume, view and bob are gone before the base is torn down. Tests set the stage with
// island(), player(), trip(), line() and corn(), then either ask the helmsman directly or run
// ticks().
struct Sea : world_test::Harness {
    ZonedWorld* world = nullptr;
    std::unique_ptr<game::VolumeTwo> volume;
    CornHelmsman* helm = nullptr;
    game::FishingStudio view;
    eng::Node3D bob{"Float"};

    // The order matters: the physics space is registered before a scene with bodies enters the
    // tree, the raw world pointer is taken before the unique_ptr is moved away, and the volume
    // gets its world before setup_trip(). The helmsman is read out only after setup_trip(). Every
    // test starts with the player stopped at the origin, heading 0.
    Sea() {
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
        settings->launch_mode = "new";
        auto w = std::make_unique<ZonedWorld>();
        w->adopt_scene(world_test::small_scene(true));
        world = w.get();
        tree.set_scene_now(std::move(w));
        tree.advance(0.0);
        volume = std::make_unique<game::VolumeTwo>();
        volume->world = world;
        volume->setup_trip();
        helm = volume->helm.get();
        player({0.0f, 0.0f, 0.0f}, 0.0);
    }
    // A box of island from min to max (y from -6 to 8).
    void island(glm::vec2 min, glm::vec2 max, const std::string& name = "Island") {
        auto* body = world->add_child<eng::CollisionBody3D>(name);
        // The box takes half extents, and the vec2's second number is world z. For min (-20, -245)
        // and max (20, -225) that gives halves of 20, 7 and 10 around the centre (0, 1, -235).
        body->add_shape(eng::ConvexShape::box({0.5f * (max.x - min.x), 7.0f, 0.5f * (max.y - min.y)}));
        body->set_position({0.5f * (min.x + max.x), 1.0f, 0.5f * (min.y + max.y)});
        body->sync_transform();
    }
    // Heading 0 looks along -z and a positive turn goes to the left, so -PI/2 looks along +x. The
    // scalar speed and the velocity vector are set together from the same heading, so that
    // whichever one the helmsman reads, it tells the same story.
    void player(const glm::vec3& p, double heading, float speed = 0.0f) {
        world->boat->set_position(p);
        world->set_boat_heading(heading);
        world->boat->sync_transform();
        world->speed = speed;
        world->boat->velocity = glm::vec3(float(-std::sin(heading)), 0.0f, float(-std::cos(heading))) * speed;
    }
    void corn(const glm::vec3& p, double heading = PI) {
        // The pose goes in through the saved record and restore(), the same way a loaded game
        // would place the boat, instead of moving the node directly. Only x, z and heading are
        // recorded; the y of p is dropped.
        volume->state()["corn_boat"] = game::VolumeTwoState::boat_pose(p.x, p.z, heading);
        helm->restore();
    }
    // Writes a trip under way with its order still pending. Tests that let the boat sail call this
    // before corn(), because restore() decides from this state whether the helmsman is active:
    // without a trip he stays hidden at his berth.
    void trip(const std::string& voyage = "active") {
        nlohmann::json& s = volume->state();
        s["order"] = "pending";
        s["voyage"] = voyage;
        s["companion"] = true;
        volume->request();
    }
    // The player's line out from the boat to a float at `float_at`, in `phase`.
    void line(const glm::vec3& float_at, game::Phase phase = game::Phase::WAIT) {
        world->components.add(view);
        // The view only points at the float, which belongs to this Sea, and both stay reachable
        // afterwards: a test can change view.session.phase or world->fishing later and the next
        // question to the helmsman sees the new value.
        view.float_root = &bob;
        bob.set_position(float_at);
        view.session.phase = phase;
        world->fishing = true;
    }
    glm::vec3 corn_at() const { return helm->boat->position(); }
    void ticks(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            // Only the clock and the helmsman move on; the tree is not stepped. The player's boat
            // therefore stays where player() put it, however large its speed, which lets a test
            // hold him still while he reads as sailing.
            world->clock += dt;
            helm->tick(dt);
        }
    }
    glm::vec3 order_water() {
        // Needs trip() first, as the spot is looked up from the pending request and dereferenced
        // at once.
        return game::CommissionRules::spot(volume->request())->rule.center;
    }
};

float flat(const glm::vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

float line_distance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    // Works in the x-z plane: t is how far along a-b the nearest point lies, clamped so that
    // points past an end measure to that end. From (-40, -30) to the line (0, 0)-(0, -60), t is
    // 1800 / 3600 = 0.5 and the distance 40. The ends must differ in plan, or the division is by
    // zero.
    const glm::vec2 q(p.x, p.z), s(a.x, a.z), d(b.x - a.x, b.z - a.z);
    const float t = std::clamp(glm::dot(q - s, d) / glm::dot(d, d), 0.0f, 1.0f);
    return glm::length(q - (s + d * t));
}

TEST(CornBoat, StandsHiddenAtHisBerthWithItsNameAndABoatsBump) {
    Sea s;
    ASSERT_NE(s.helm->boat, nullptr);
    EXPECT_EQ(s.helm->boat->name(), "CornOwnBoat");
    EXPECT_EQ(s.helm->boat->parent(), s.world);
    EXPECT_FALSE(s.helm->boat->visible());
    EXPECT_TRUE(s.helm->boat->disabled());
    EXPECT_EQ(s.corn_at(), CornHelmsman::BERTH);
    EXPECT_EQ(s.helm->boat->collision_layer(), 1u);
    EXPECT_EQ(s.helm->boat->collision_mask(), 1u);
    EXPECT_EQ(s.helm->boat->get_meta_as<std::string>("impact_kind"), "ship");
    auto* plate = dynamic_cast<eng::Label3D*>(s.helm->boat->find_child("CornBoatName", false));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->text(), "老玉米的船");
    EXPECT_FLOAT_EQ(plate->position().y, 4.0f);
    ASSERT_NE(s.helm->visual, nullptr);
    EXPECT_EQ(s.helm->visual->name(), "CornBoatVisual");

    // Showing the boat is followed by one frame of the tree before the checks. The node's own flag
    // and the body's state in the physics space are asked separately, since a boat that is visible
    // but missing from the collision world would be sailed through.
    s.helm->set_visible(true);
    s.tree.advance(1.0 / 60.0);
    EXPECT_FALSE(s.helm->boat->disabled());
    EXPECT_TRUE(s.helm->boat->world()->is_enabled(s.helm->boat->body()));
}

TEST(CornPlanner, RoutesOpenWaterAroundTheIslandOrNotAtAll) {
    struct Case {
        const char* what;
        glm::vec3 target;
        bool island, walled, found;
    };
    // The second case asks for a target 5 mm from where the boat already lies: the leg has almost
    // no length, yet the plan must still succeed with a single point and not come back empty.
    const Case cases[] = {
        {"open water", {40.0f, 0.0f, -150.0f}, false, false, true},
        {"on the boat", {0.005f, 0.0f, -200.0f}, false, false, true},
        {"behind the island", {0.0f, 0.0f, -260.0f}, true, false, true},
        {"walled in", {0.0f, 0.0f, -260.0f}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sea s;
        const glm::vec3 start{0.0f, 0.0f, -200.0f};
        // The player's boat is moved far from the water under test, so that a detour or a refusal
        // can only come from the island and the walls.
        s.player({150.0f, 0.0f, 150.0f}, 0.0);
        if (c.island) s.island({-20.0f, -245.0f}, {20.0f, -225.0f});
        // The four walls close the rectangle x -30..30, z -290..-245 around the target at (0,
        // -260), while the start at z -200 lies outside. They are 1 m thick, much thinner than the
        // 8 m grid step, and still no way through may be found.
        if (c.walled) {
            s.island({-30.0f, -290.0f}, {30.0f, -289.0f}, "WallN");
            s.island({-30.0f, -246.0f}, {30.0f, -245.0f}, "WallS");
            s.island({-30.0f, -290.0f}, {-29.0f, -245.0f}, "WallW");
            s.island({29.0f, -290.0f}, {30.0f, -245.0f}, "WallE");
        }
        s.corn(start);
        const glm::vec3 target = c.what == std::string("on the boat") ? start + glm::vec3(0.005f, 0, 0) : c.target;
        EXPECT_EQ(s.helm->plan(target), c.found);
        // The destination is recorded even when planning fails, while the route is left empty, so
        // an empty route with a destination set is a normal state.
        EXPECT_EQ(s.helm->destination, target);
        if (!c.found) {
            EXPECT_TRUE(s.helm->route.empty());
            continue;
        }
        ASSERT_FALSE(s.helm->route.empty());
        EXPECT_EQ(s.helm->route.back(), target);
        if (!c.island) {
            EXPECT_EQ(s.helm->route.size(), 1u) << "a clear leg is one point";
            continue;
        }
        ASSERT_GT(s.helm->route.size(), 2u);
        // Rebuilds the origin of the planner's grid: the lower corner of start and target, widened
        // by 64 m. Here it is (-64, -324), so a route point at x = -24 sits at column 40 / 8 = 5.
        // A change of margin or cell size in the planner has to be repeated here.
        const glm::vec3 low{std::min(start.x, target.x) - 64.0f, 0.0f, std::min(start.z, target.z) - 64.0f};
        glm::vec3 previous = start;
        for (size_t k = 0; k + 1 < s.helm->route.size(); ++k) {
            const glm::vec3 p = s.helm->route[k];
            const float fi = (p.x - low.x) / 8.0f, fj = (p.z - low.z) / 8.0f;
            EXPECT_NEAR(fi, std::round(fi), 1e-3f) << "on the 8 m grid";
            EXPECT_NEAR(fj, std::round(fj), 1e-3f) << "on the 8 m grid";
            EXPECT_TRUE(s.helm->clear_point(p));
            EXPECT_TRUE(s.helm->clear_segment(previous, p));
            // The first leg is left out because the start need not lie on the grid: z = -200 falls
            // at row 124 / 8 = 15.5. From the second point on, each leg is one cell step, at most
            // 8 * sqrt(2), about 11.3 m.
            if (k > 0) {
                const glm::vec3 step = p - previous;
                const bool diagonal = std::abs(step.x) > 1.0f && std::abs(step.z) > 1.0f;
                EXPECT_LE(flat(step), 8.0f * std::sqrt(2.0f) + 1e-3f);
                // A diagonal step moves on both axes. The two cells it passes between must be open
                // as well, or the hull would clip the corner of the island while both ends of the
                // step test clear.
                if (diagonal) {
                    EXPECT_TRUE(s.helm->clear_point(previous + glm::vec3(step.x, 0, 0))) << "no corner cut";
                    EXPECT_TRUE(s.helm->clear_point(previous + glm::vec3(0, 0, step.z))) << "no corner cut";
                }
            }
            previous = p;
        }
        EXPECT_FALSE(s.helm->clear_segment(start, target)) << "the island stands in the straight leg";
    }
}

// Where the field vouches for the open water only the boats are asked, and they are still met;
// by an island's shore the island is met with a boat beside it too.
TEST(CornPlanner, ProbesMeetThePlayersBoatInOpenWaterAndTheShoreBesideIt) {
    Sea s;
    s.island({-20.0f, -245.0f}, {20.0f, -225.0f});
    s.corn({150.0f, 0.0f, 150.0f});
    // The numbers close in on the hull's reach: with the player at heading 0, 6 m to his side is
    // refused and 12 m is clear. The shore probe at z = -222 is 3 m from the island's edge and 12
    // m from the boat, so there it is the island that must refuse.
    const struct {
        const char* what;
        glm::vec3 player, probe;
        bool clear;
    } points[] = {
        {"on the boat", {0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, -100.0f}, false},
        {"beside the boat", {0.0f, 0.0f, -100.0f}, {6.0f, 0.0f, -100.0f}, false},
        {"well off the boat", {0.0f, 0.0f, -100.0f}, {30.0f, 0.0f, -100.0f}, true},
        {"on the shore, the boat off it", {0.0f, 0.0f, -210.0f}, {0.0f, 0.0f, -222.0f}, false},
        {"off the shore, the boat near", {0.0f, 0.0f, -205.0f}, {12.0f, 0.0f, -205.0f}, true},
    };
    for (const auto& c : points) {
        s.player(c.player, 0.0);
        EXPECT_EQ(s.helm->clear_point(c.probe), c.clear) << c.what;
    }
    // The second leg runs the same way as the first but 20 m to the side of the boat. The third
    // ends inside the island at z = -230 with the player 30 m off the leg, so a boat close by must
    // not stop the shore from being asked.
    const struct {
        const char* what;
        glm::vec3 player, a, b;
        bool clear;
    } legs[] = {
        {"through the boat", {0.0f, 0.0f, -100.0f}, {-40.0f, 0.0f, -100.0f}, {40.0f, 0.0f, -100.0f}, false},
        {"past the boat", {0.0f, 0.0f, -100.0f}, {-40.0f, 0.0f, -80.0f}, {40.0f, 0.0f, -80.0f}, true},
        {"into the island, the boat near", {30.0f, 0.0f, -200.0f}, {0.0f, 0.0f, -200.0f}, {0.0f, 0.0f, -230.0f}, false},
    };
    for (const auto& c : legs) {
        s.player(c.player, 0.0);
        s.helm->clear_point(c.a);  // the boats looked at afresh, as each driver step does
        EXPECT_EQ(s.helm->clear_segment(c.a, c.b), c.clear) << c.what;
    }
}

// The reach of the player's boat is kept between steps, but a boat given other shapes is met
// by the reach of its new shapes.
TEST(CornPlanner, ProbesMeetTheReachOfTheBoatsShapesAsTheyAreNow) {
    Sea s;
    s.corn({150.0f, 0.0f, 150.0f});
    s.player({0.0f, 0.0f, -100.0f}, 0.0);
    // The probe stays 20 m to the side while only the hull changes. With a half width of 18 the
    // hull ends 2 m from it and it must be refused; with a half width of 1 there are 19 m between
    // them. A reach remembered from the earlier shapes would get one of the two wrong.
    const glm::vec3 probe{20.0f, 0.0f, -100.0f};
    ASSERT_TRUE(s.helm->clear_point(probe)) << "well off the boat as it was built";
    s.world->boat->clear_shapes();
    s.world->boat->add_shape(eng::ConvexShape::box({18.0f, 1.0f, 4.0f}));
    s.world->boat->sync_transform();
    EXPECT_FALSE(s.helm->clear_point(probe)) << "the boat grew wide";
    s.world->boat->clear_shapes();
    s.world->boat->add_shape(eng::ConvexShape::box({1.0f, 1.0f, 3.0f}));
    s.world->boat->sync_transform();
    EXPECT_TRUE(s.helm->clear_point(probe)) << "and narrow again";
}

TEST(CornPlanner, GridSearchStepsDiagonallyOnlyPastTwoOpenSides) {
    // Rows top to bottom; '#' blocked, 'S' start, 'G' goal.
    struct Case {
        const char* what;
        std::vector<const char*> rows;
        bool found;
        std::vector<int> chain;  // cell indices, or empty for "any"
    };
    // Cells are numbered row by row, so in a grid three wide the middle is 4. In the third case
    // the diagonal 0 to 4 passes the blocked cell 1 and is refused, which leaves 0, 3, 4, 5. In
    // the last case 3 to 7 would cut past the blocked cell 4, so the way goes round by 6.
    const Case cases[] = {
        {"open diagonal", {"S..", "...", "..G"}, true, {0, 4, 8}},
        {"two blocked sides close the corner", {"S#", "#G"}, false, {}},
        {"one blocked side closes it too", {"S#.", "..G", "..."}, true, {0, 3, 4, 5}},
        {"walled", {"S.#..", "..#..", "###..", "....G"}, false, {}},
        {"blocked ends count as free", {"S#.", ".#.", "..G"}, true, {0, 3, 6, 7, 8}},
    };
    // One scratch serves grids of 9, 4, 9, 20 and 9 cells in turn. Whatever an earlier search left
    // in it must not leak into the next, whether the new grid is smaller or larger.
    game::corn_helm::GridScratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int rows = int(c.rows.size()), cols = int(std::string(c.rows[0]).size());
        std::vector<uint8_t> blocked;
        int from = -1, goal = -1;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                const char ch = c.rows[size_t(j)][i];
                blocked.push_back(ch == '#');
                if (ch == 'S') from = j * cols + i;
                if (ch == 'G') goal = j * cols + i;
            }
        // Marks the start and goal themselves as blocked. The search must still leave the one and
        // enter the other, as a boat may lie, or be sent, where its own cell tests blocked.
        if (std::string(c.what) == "blocked ends count as free") blocked[size_t(from)] = blocked[size_t(goal)] = 1;
        std::vector<int> chain;
        EXPECT_EQ(game::corn_helm::grid_search(blocked, cols, rows, from, goal, chain, scratch), c.found);
        if (!c.found) {
            EXPECT_TRUE(chain.empty());
            continue;
        }
        EXPECT_EQ(chain.front(), from);
        EXPECT_EQ(chain.back(), goal);
        if (!c.chain.empty()) {
            EXPECT_EQ(chain, c.chain);
        }
        for (size_t k = 1; k < chain.size(); ++k) {
            // The index is split back into column and row to get the step. Adding di alone gives
            // the side neighbour in the same row, adding dj * cols the one in the same column;
            // those are the two cells a diagonal squeezes between.
            const int di = chain[k] % cols - chain[k - 1] % cols, dj = chain[k] / cols - chain[k - 1] / cols;
            EXPECT_LE(std::abs(di), 1);
            EXPECT_LE(std::abs(dj), 1);
            if (di && dj) {
                EXPECT_FALSE(blocked[size_t(chain[k - 1] + di)]) << "corner cut";
                EXPECT_FALSE(blocked[size_t(chain[k - 1] + dj * cols)]) << "corner cut";
            }
        }
    }
}

TEST(CornPlanner, KeepsOutOfTheLineBandUntilTheLineComesIn) {
    Sea s;
    s.player({0.0f, 0.0f, 0.0f}, 0.0);
    const glm::vec3 bob{0.0f, 0.0f, -60.0f};
    s.line(bob);
    s.corn({-40.0f, 0.0f, -30.0f});
    const glm::vec3 across{40.0f, 0.0f, -30.0f};
    // The line runs from the player at (0, 0) to the float at (0, -60), and the straight leg along
    // z = -30 would cross it in the middle. Points at least 5 m away are not enough, since two
    // such points can lie on either side of the line, so each leg is put to clear_tackle() too.
    ASSERT_TRUE(s.helm->plan(across));
    ASSERT_GT(s.helm->route.size(), 1u) << "the line lies across the straight leg";
    glm::vec3 previous = s.corn_at();
    for (const glm::vec3& p : s.helm->route) {
        EXPECT_GE(line_distance(p, {0, 0, 0}, bob), 5.0f);
        EXPECT_TRUE(s.helm->clear_tackle(previous, p));
        previous = p;
    }
    struct Row {
        game::Phase phase;
        bool band;
    };
    for (const Row& r : {Row{game::Phase::CAST, true}, Row{game::Phase::FIGHT, true}, Row{game::Phase::HOOK, true},
                         Row{game::Phase::LAND, false}, Row{game::Phase::RESULT, false},
                         Row{game::Phase::RECALL, false}, Row{game::Phase::READY, false}}) {
        s.view.session.phase = r.phase;
        // Giving the same point for both ends turns the leg test into a point test. 4 m from the
        // line is refused only in the phases with a band, and 6 m is clear in all of them.
        EXPECT_EQ(!s.helm->clear_tackle({4.0f, 0, -30.0f}, {4.0f, 0, -30.0f}), r.band) << int(r.phase);
        EXPECT_TRUE(s.helm->clear_tackle({6.0f, 0, -30.0f}, {6.0f, 0, -30.0f}));
    }
    s.view.session.phase = game::Phase::WAIT;
    s.world->fishing = false;
    EXPECT_TRUE(s.helm->clear_tackle({1.0f, 0, -30.0f}, {1.0f, 0, -30.0f})) << "no line without fishing";
}

TEST(CornDriver, StopsDeadWhenItsLookaheadEntersTheLineBand) {
    Sea s;
    s.trip();
    s.player({0.0f, 0.0f, 0.0f}, 0.0);
    s.corn({-20.0f, 0.0f, -30.0f}, -PI / 2);
    // The route is laid by hand straight through the line at x = 0, as the planner itself would go
    // round. The boat starts 15 m from the band's edge at x = -5 already making 6 m/s towards it,
    // so the driver has to stop it. The cooldown of 10 outlasts the 4 seconds of ticks.
    s.helm->route = {{30.0f, 0.0f, -30.0f}};
    s.helm->destination = s.helm->route.back();
    s.helm->cooldown = 10.0;
    s.helm->boat->velocity = {6.0f, 0.0f, 0.0f};
    s.line({0.0f, 0.0f, -60.0f});
    // Makes the fishing look like old news. Otherwise the first tick would take it as just begun
    // and try for a berth at once, replacing the route laid above.
    s.helm->was_fishing = true;
    s.ticks(240);
    EXPECT_LT(s.corn_at().x, -5.0f + 1e-3f) << "never inside the band";
    EXPECT_EQ(s.helm->boat->velocity, glm::vec3(0.0f));
    EXPECT_TRUE(s.helm->route.empty());
}

TEST(CornDriver, SpeedLawAndBrakingCaps) {
    struct Cruise {
        double player, turn, speed;
    };
    // Arguments are the player's speed and the angle still to turn. A quarter turn halves 13 to
    // 6.5, a player at 40 m/s is followed at no more than 26, and beside a stopped player the boat
    // still makes 6, or 0.9 when it faces the wrong way.
    for (const Cruise& c : {Cruise{10, 0, 13}, Cruise{10, PI / 2, 6.5}, Cruise{40, 0, 26}, Cruise{0, 0, 6},
                            Cruise{0, PI, 0.9}})
        EXPECT_NEAR(game::corn_helm::cruise_speed(c.player, c.turn), c.speed, 1e-9) << c.player << " " << c.turn;
    struct Brake {
        double distance, cap;
    };
    // The rows fit a cap of 0.8 times the distance left, such as 8.8 at 11 m, and a full stop from
    // 1 m inwards, where the cap is 0 and not 0.8.
    for (const Brake& b : {Brake{11, 8.8}, Brake{2, 1.6}, Brake{1, 0}, Brake{0.5, 0}})
        EXPECT_NEAR(game::corn_helm::braking_cap(b.distance), b.cap, 1e-9) << b.distance;

    // Behind a player at 10 m/s on a straight leg the boat settles at 13 m/s.
    Sea s;
    s.trip();
    s.player({0.0f, 0.0f, -200.0f}, 0.0, 10.0f);
    s.corn({0.0f, 0.0f, 100.0f}, 0.0);
    // Even at 13 m/s throughout, 8 seconds cover only 104 m of the roughly 300 m leg, so the
    // braking cap does not yet hide the cruising speed.
    s.ticks(8 * 60);
    EXPECT_NEAR(glm::length(s.helm->boat->velocity), 13.0f, 0.05f);
    EXPECT_LT(s.corn_at().z, 100.0f - 50.0f);
}

TEST(CornBerth, TakesTheFirstOpenCandidateAcrossThePlayersBow) {
    struct Case {
        const char* what;
        int blocked;  // 0 none, 1 the left side ashore, 2 all ashore, 3 a no-fishing zone, 4 shore left, line right
        bool locked;
        float left, ahead;
        double turn;
    };
    const Case cases[] = {
        {"open", 0, true, 8.0f, 22.0f, PI / 2},
        {"left shore", 1, true, -8.0f, 22.0f, -PI / 2},
        {"shores all round", 2, false, 0, 0, 0},
        {"no-fishing zone", 3, false, 0, 0, 0},
        {"shore and line", 4, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sea s;
        s.trip();
        const double h = 0.6;
        const glm::vec3 p{10.0f, 0.0f, 20.0f};
        s.player(p, h);
        // Turns metres to the left and ahead of the player into world coordinates for heading h.
        // At h = 0, left is -x and ahead is -z. The odd heading of 0.6 shows up a berth worked out
        // along the world's axes instead of the player's.
        auto at = [&](float left, float ahead) {
            return p + glm::vec3(float(-std::cos(h)), 0, float(std::sin(h))) * left +
                   glm::vec3(float(-std::sin(h)), 0, float(-std::cos(h))) * ahead;
        };
        if (c.blocked == 2) {
            const glm::vec3 q = at(0.0f, 24.0f);
            s.island({q.x - 22.0f, q.z - 22.0f}, {q.x + 22.0f, q.z + 22.0f});
        }
        if (c.blocked == 3) {
            s.world->zone_centre = at(0.0f, 24.0f);
            s.world->zone_radius = 200.0f;
        }
        // The left side ashore and the line laid out over the right-hand berths.
        if (c.blocked == 4) s.line(at(-15.0f, 30.0f));
        // One rock, 1 m square, stands on each left-hand place: 8 and 12 m out at 22 m ahead, and
        // 16 m out at 26 m ahead. With all three taken the choice has to pass to the right side,
        // where case 4 has laid the line.
        if (c.blocked == 1 || c.blocked == 4)
            for (float left : {8.0f, 12.0f, 16.0f}) {
                const glm::vec3 q = at(left, left > 14.0f ? 26.0f : 22.0f);
                s.island({q.x - 0.5f, q.z - 0.5f}, {q.x + 0.5f, q.z + 0.5f}, "Rock" + std::to_string(int(left)));
            }
        s.corn(p + glm::vec3(30.0f, 0.0f, 30.0f));
        const bool ok = s.helm->lock_fishing_berth();
        EXPECT_EQ(ok, c.locked);
        EXPECT_EQ(s.helm->berth_locked, c.locked);
        if (!c.locked) {
            // A refused berth must also stay refused: four more seconds beside a stopped player
            // may not end with the boat parked.
            s.ticks(240);
            EXPECT_FALSE(s.helm->parked);
            continue;
        }
        EXPECT_LT(flat(s.helm->fishing_berth - at(c.left, c.ahead)), 1e-3f);
        EXPECT_NEAR(s.helm->fishing_heading, h + c.turn, 1e-6);
        const glm::vec3 bow{float(-std::sin(s.helm->fishing_heading)), 0, float(-std::cos(s.helm->fishing_heading))};
        // The turn of PI/2 points the bow straight out to the side the berth is on, so for 8 m
        // left or 8 m right the dot product is 8. A turn with the wrong sign would give -8, a bow
        // towards the player.
        EXPECT_GT(glm::dot(bow, s.helm->fishing_berth - p), 0.0f) << "the bow points away from the player";
        // The player's position at the moment of locking is kept with the berth.
        EXPECT_EQ(s.helm->berth_origin, s.world->boat_position());
        EXPECT_DOUBLE_EQ(s.helm->cooldown, 2.0);
        EXPECT_EQ(s.helm->route.back(), s.helm->fishing_berth);
    }
}

TEST(CornBerth, ParksAtTheOrderWaterAndLetsGoPastEightMetres) {
    Sea s;
    s.trip();
    const glm::vec3 water = s.order_water();
    s.player(water, 0.0);
    s.corn(water + glm::vec3(-10.0f, 0.0f, 10.0f));
    s.ticks(1);
    ASSERT_TRUE(s.helm->berth_locked) << "stopped in the order water without fishing";
    // Forty seconds leave time to sail in, brake and swing round to the berth heading. The heading
    // is compared through remainder, since the same direction can be written a whole turn apart.
    s.ticks(60 * 40);
    ASSERT_TRUE(s.helm->parked);
    EXPECT_TRUE(s.helm->settled);
    EXPECT_LT(flat(s.corn_at() - s.helm->fishing_berth), 1.5f);
    EXPECT_NEAR(std::remainder(s.helm->boat->rotation().y - s.helm->fishing_heading, 2 * PI), 0.0, 0.02);

    s.player(water + glm::vec3(6.0f, 0.0f, 0.0f), 0.0);
    s.ticks(10);
    EXPECT_TRUE(s.helm->parked) << "a drift within 8 m keeps the berth";
    s.player(water + glm::vec3(0.0f, 0.0f, 0.0f), 0.0);
    s.world->fishing = false;
    // At 40 m the player is well past the 8 m that hold the berth, and under way. A single tick
    // has to drop both flags and leave a new route.
    s.player(water + glm::vec3(0.0f, 0.0f, 40.0f), 0.0, 4.0f);
    s.ticks(1);
    EXPECT_FALSE(s.helm->parked);
    EXPECT_FALSE(s.helm->berth_locked);
    EXPECT_FALSE(s.helm->route.empty()) << "re-forms at once";
}

TEST(CornBerth, StartingToFishTriesABerthAtOnce) {
    Sea s;
    s.trip();
    s.player({0.0f, 0.0f, 0.0f}, 0.0);
    s.corn({-10.0f, 0.0f, 10.0f});
    s.ticks(1);
    // With 1.5 on the cooldown, one tick of 1/60 s cannot run it out. The first tick above saw no
    // fishing, so the change to fishing is what has to bring the berth on.
    s.helm->cooldown = 1.5;
    s.world->fishing = true;
    s.ticks(1);
    EXPECT_TRUE(s.helm->berth_locked);
}

TEST(CornFormation, HeadsForHisBerthOnTheWayHome) {
    Sea s;
    s.trip();
    s.player({0.0f, 0.0f, 0.0f}, 0.0);
    s.corn({-20.0f, 0.0f, 10.0f});
    // The berth is locked by hand with the player's present position as its origin, so distance
    // gives no reason to let go; only the change of voyage does.
    s.helm->berth_locked = true;
    s.helm->berth_origin = s.world->boat_position();
    s.volume->state()["voyage"] = "returning";
    s.ticks(1);
    EXPECT_FALSE(s.helm->berth_locked) << "returning lets the berth go";

    s.player(game::home_island::BERTH + glm::vec3(0.0f, 0.0f, 20.0f), 0.0);
    EXPECT_EQ(s.helm->formation_target(), CornHelmsman::BERTH);
    const glm::vec3 b = CornHelmsman::BERTH;
    // The 2 m buoy sits right on his home berth, so the target must move on to the next place, 8 m
    // along +x.
    s.island({b.x - 1.0f, b.z - 1.0f}, {b.x + 1.0f, b.z + 1.0f}, "Buoy");
    EXPECT_EQ(s.helm->formation_target(), b + glm::vec3(8.0f, 0.0f, 0.0f));
    s.player({200.0f, 0.0f, 0.0f}, 0.0);
    EXPECT_LT(flat(s.helm->formation_target() - glm::vec3(190.0f, 0.0f, 10.0f)), 1e-3f) << "far from home: behind";
}

TEST(CornFormation, MovesAheadWhenThePlaceBehindIsTaken) {
    Sea s;
    s.trip();
    s.player({0.0f, 0.0f, 0.0f}, 0.0);
    // The usual place is 10 m left and 10 m behind. While the player fishes it becomes 8 m left
    // and 25 m ahead, and with an island over the usual place 14 m left and 20 m ahead. The player
    // never moves, so the differences come from the fishing and the island alone.
    EXPECT_LT(flat(s.helm->formation_target() - glm::vec3(-10.0f, 0.0f, 10.0f)), 1e-3f);
    s.world->fishing = true;
    EXPECT_LT(flat(s.helm->formation_target() - glm::vec3(-8.0f, 0.0f, -25.0f)), 1e-3f);
    s.world->fishing = false;
    s.island({-12.0f, 8.0f}, {-8.0f, 12.0f});
    EXPECT_LT(flat(s.helm->formation_target() - glm::vec3(-14.0f, 0.0f, -20.0f)), 1e-3f);
}

TEST(CornDriver, WrapsAcrossTheSeamWithItsRouteAndNoNewPlan) {
    Sea s;
    s.trip();
    // The player just over the seam; Corn behind, on the other side.
    s.player({-360.0f, 0.0f, 0.0f}, -PI / 2, 8.0f);
    // The world repeats every 760 m with its seam at x = 380. The player's copy is at -360 + 760 =
    // 400, heading +x, so the place 10 m behind and 10 m to his left is (390, -10): 14 m straight
    // ahead of Corn, not 746 m back across the map.
    s.corn({376.0f, 0.0f, -10.0f}, -PI / 2);
    s.helm->boat->velocity = {10.0f, 0.0f, 0.0f};
    s.ticks(1);
    ASSERT_FALSE(s.helm->route.empty());
    const glm::vec3 ahead = s.helm->route.front();
    EXPECT_GT(ahead.x, 380.0f) << "planned to the copy across the seam";
    int wraps = 0;
    for (int i = 0; i < 300 && !wraps; ++i) {
        const float before = s.corn_at().x;
        const double cooldown = s.helm->cooldown;
        s.ticks(1);
        // No boat sails 100 m in one tick, so such a drop in x is the wrap. The route must shift
        // by the same 760 m in that tick, or its points would lie a whole world away, and the
        // cooldown must not have been set afresh.
        if (s.corn_at().x < before - 100.0f) {
            ++wraps;
            EXPECT_NEAR(s.helm->route.front().x, ahead.x - 760.0f, 1e-3f);
            EXPECT_LE(s.helm->cooldown, cooldown) << "no plan came of the wrap";
        }
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_GE(s.corn_at().x, -380.0f);
}

TEST(CornRestore, PutsTheBoatBackFromTheRecordOrBesideThePlayer) {
    {
        Sea s;
        s.trip();
        // The record is x, z, heading, so the second number becomes z, not y.
        s.volume->state()["corn_boat"] = nlohmann::json::array({120.0, -40.0, 1.25});
        s.helm->restore();
        EXPECT_EQ(s.corn_at(), glm::vec3(120.0f, 0.0f, -40.0f));
        EXPECT_NEAR(s.helm->boat->rotation().y, 1.25, 1e-6);
        EXPECT_TRUE(s.helm->active);
        EXPECT_TRUE(s.helm->boat->visible());
    }
    {
        Sea s;
        s.trip();
        s.volume->state().erase("corn_boat");
        s.player({50.0f, 0.0f, 50.0f}, 0.0);
        s.helm->restore();
        EXPECT_LT(flat(s.corn_at() - glm::vec3(38.0f, 0.0f, 62.0f)), 1e-3f) << "12 m left, 12 m behind";
        EXPECT_NEAR(std::remainder(s.helm->boat->rotation().y - PI, 2 * PI), 0.0, 1e-6);
        EXPECT_TRUE(s.volume->state().contains("corn_boat"));
    }
    {
        Sea s;
        s.trip();
        s.volume->state().erase("corn_boat");
        s.player({50.0f, 0.0f, 50.0f}, 0.0);
        // Covers (38, 62), the very place 12 m left and 12 m behind the player, so the last
        // fallback, his home berth, is reached.
        s.island({36.0f, 60.0f}, {40.0f, 64.0f});
        s.helm->restore();
        EXPECT_EQ(s.corn_at(), CornHelmsman::BERTH) << "the place beside the player is taken";
    }
    {
        Sea s;  // no trip: hidden and still at his berth
        s.helm->restore();
        EXPECT_FALSE(s.helm->active);
        EXPECT_FALSE(s.helm->boat->visible());
        EXPECT_FALSE(s.volume->state().contains("corn_boat"));
        EXPECT_FALSE(s.helm->start());
    }
}

// The record holds the boat's pose after every step, whatever stood in its place before.
TEST(CornRestore, TheRecordFollowsTheBoatStepByStep) {
    Sea s;
    s.trip();
    s.player({0.0f, 0.0f, 0.0f}, 0.0, 8.0f);
    s.corn({30.0f, 0.0f, 40.0f});
    const nlohmann::json junk[] = {nullptr, "here", nlohmann::json::array({1, 2}), nlohmann::json::object()};
    for (int i = 0; i < 60; ++i) {
        // Spoils the record just before ticks 7, 22, 37 and 52, once with each kind of junk: null,
        // a string, an array one number short and an object. The step must replace the whole value
        // and not write into what it finds.
        if (i % 15 == 7) s.volume->state()["corn_boat"] = junk[size_t(i / 15)];
        s.ticks(1);
        const nlohmann::json& pose = s.volume->state()["corn_boat"];
        ASSERT_TRUE(pose.is_array() && pose.size() == 3) << i;
        EXPECT_FLOAT_EQ(pose[0].get<float>(), s.corn_at().x) << i;
        EXPECT_FLOAT_EQ(pose[1].get<float>(), s.corn_at().z) << i;
        EXPECT_NEAR(std::remainder(pose[2].get<double>() - s.helm->boat->rotation().y, 2 * PI), 0.0, 1e-5) << i;
        EXPECT_TRUE(game::VolumeTwoState::valid(s.volume->state())) << i;
    }
    EXPECT_GT(flat(s.corn_at() - glm::vec3(30.0f, 0.0f, 40.0f)), 1.0f) << "he sailed";
}

TEST(CornRestore, RemembersTheHeadingFoldedIntoOneTurn) {
    Sea s;
    s.trip();
    // The kept range is half open: 7.5 becomes about 1.217, -40 becomes about -2.301, and PI
    // itself has to come back as -PI. The remainder check makes sure that folding changed the
    // turns and not the direction.
    for (double h : {0.5, 7.5, -40.0, 1000.25, PI}) {
        s.volume->state()["corn_boat"] = nlohmann::json::array({10.0, 20.0, h});
        s.helm->restore();
        const double kept = s.volume->state()["corn_boat"][2].get<double>();
        EXPECT_GE(kept, -PI);
        EXPECT_LT(kept, PI);
        EXPECT_NEAR(std::remainder(kept - h, 2 * PI), 0.0, 1e-6) << h;
        EXPECT_TRUE(game::VolumeTwoState::valid(s.volume->state()));
    }
}

}  // namespace
