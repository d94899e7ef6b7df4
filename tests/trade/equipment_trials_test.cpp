/*
 * Drives equipment trials from purchase to finish against a FakeWorld: a test sets the world's
 * plain fields, makes a call, then reads back the record, the pending kind, the text shown, and
 * the events and albums the world collected. The record lives in the story under
 * "equipment_trials" and can hold a gear part and a boat part. A purchase creates a part, a
 * matching catch finishes the rod trial, and open followed by ticks at three route points finishes
 * the boat trial. A boat trial does not start until open has found a route.
 */
#include "trade/equipment_trials.h"

#include <gtest/gtest.h>

#include "trade/ledger_fake_world.h"

namespace game {
namespace {

using ledger_test::FakeWorld;
using json = nlohmann::json;

// The trial belongs to rod level 2, and pending compares that with the level now in use: 2 and 3
// reach it, 1 does not, so the trial hides while a weaker rod is set and comes back later. A catch
// has to match both species and rod: bream on level 1 and silver on level 2 leave it open, bream
// on level 2 closes it.
TEST(EquipmentTrials, RodTrialPendingByLevelAndDoneByTheRightRod) {
    FakeWorld world;
    world.gear = 2;
    world.target = "bream";
    EquipmentTrials::purchased(world, "gear", 1);
    EXPECT_EQ(EquipmentTrials::pending(world), "gear");
    world.gear = 1;
    EXPECT_EQ(EquipmentTrials::pending(world), "");
    world.gear = 3;
    EXPECT_EQ(EquipmentTrials::pending(world), "gear");
    EXPECT_NE(EquipmentTrials::description(world).find("新竿先试一趟 · "), std::string::npos);
    EquipmentTrials::caught(world, "bream", 1);  // lower rod
    EXPECT_EQ(EquipmentTrials::pending(world), "gear");
    EquipmentTrials::caught(world, "silver", 2);  // other species
    EXPECT_EQ(EquipmentTrials::pending(world), "gear");
    EquipmentTrials::caught(world, "bream", 2);
    EXPECT_EQ(EquipmentTrials::pending(world), "");
    // The album id carries the rod level. A single entry means the two catches that did not count
    // logged nothing.
    EXPECT_EQ(world.albums, std::vector<std::string>{"rod_2"});
    EXPECT_TRUE(EquipmentTrials::valid(EquipmentTrials::state(world)));
}

TEST(EquipmentTrials, DismissAndReplace) {
    FakeWorld world;
    world.gear = 1;
    EquipmentTrials::purchased(world, "gear", 0);
    EquipmentTrials::dismiss(world);
    EXPECT_EQ(EquipmentTrials::pending(world), "");
    // One save for the purchase and the dismissal together.
    EXPECT_EQ(world.saves, 1);
    world.gear = 2;
    EquipmentTrials::purchased(world, "gear", 1);
    // A later purchase replaces the dismissed trial. If the dismissal carried over, the new rod
    // would never be offered.
    EXPECT_EQ(EquipmentTrials::state(world)["gear"]["level"], 2);
    EXPECT_EQ(EquipmentTrials::pending(world), "gear");
}

TEST(EquipmentTrials, BoatTrialFollowsItsBoatAndLegs) {
    FakeWorld world;
    world.active = "swift";
    world.owned.insert("swift");
    world.position = glm::vec3(218.0f, 0.0f, -130.0f);  // bought at the industry berth
    EquipmentTrials::purchased(world, "boat");
    EXPECT_EQ(EquipmentTrials::pending(world), "boat");
    // Switching boats hides the trial but keeps its record, which is why it can still be opened
    // after switching back.
    world.active = "starter";
    EXPECT_EQ(EquipmentTrials::pending(world), "");
    world.active = "swift";
    EquipmentTrials::open(world);
    // A copy taken right after open. It does not follow the trial, so the stages below are read
    // through state() again.
    json boat = EquipmentTrials::state(world)["boat"];
    ASSERT_TRUE(boat.contains("route"));
    EXPECT_TRUE(boat["started"].get<bool>());
    // The nearest other berth more than 80 m away, the short way round the wrapped sea.
    EXPECT_EQ(boat["stop"], "雾港杂货铺");
    EXPECT_EQ(boat["route"][1], json::array({-4.1f, 1.2f}));
    EXPECT_TRUE(EquipmentTrials::valid(EquipmentTrials::state(world)));

    // Route points are stored as [x, z] pairs, so the height is filled in as 0.
    auto leg = [&](int i) {
        json p = EquipmentTrials::state(world)["boat"]["route"][i];
        return glm::vec3(p[0].get<float>(), 0.0f, p[1].get<float>());
    };
    world.position = leg(0);
    world.speed = 5.0;  // leg 1 counts while moving
    EquipmentTrials::tick(world);
    EXPECT_EQ(EquipmentTrials::state(world)["boat"]["stage"], 1);
    world.position = leg(1);
    // The second point is a stop, so being there is not enough: at 2.0 the boat is still too fast
    // and the stage stays 1, at 1.0 the same point counts.
    world.speed = 2.0;
    EquipmentTrials::tick(world);
    EXPECT_EQ(EquipmentTrials::state(world)["boat"]["stage"], 1);
    world.speed = 1.0;
    EquipmentTrials::tick(world);
    EXPECT_EQ(EquipmentTrials::state(world)["boat"]["stage"], 2);
    world.position = leg(2);
    world.speed = 0.0;
    EquipmentTrials::tick(world);
    EXPECT_TRUE(EquipmentTrials::state(world)["boat"]["done"].get<bool>());
    EXPECT_EQ(world.albums, std::vector<std::string>{"boat_swift"});
}

TEST(EquipmentTrials, OfferTexts) {
    FakeWorld world;
    EXPECT_EQ(EquipmentTrials::description(world), "");
    world.active = "tide";
    EquipmentTrials::purchased(world, "boat");
    EXPECT_EQ(EquipmentTrials::description(world),
              "巡潮号已就绪 · 可选跨岛试航\n开阔水面 → 邻岛商店停靠 → "
              "返回购船码头。走完全程，留下「新船首航」纪念。");
    EquipmentTrials::open(world);
    EXPECT_EQ(
        EquipmentTrials::description(world),
        "巡潮号试航 · 去开阔水面试巡航\n可随时停船、绕航或取消；抵达后再点「试用」标记下一段。");
    // The boat stands at the origin, about 4.3 m from the stop at (-4.1, 1.2) chosen in the test
    // above. That is under the 80 m minimum, so another berth is named here.
    EXPECT_EQ(world.events.back(), "试航第 1 / 3 段 · 沿途可在橘香小集停靠，注意绕开岸线");
    // Clears the boat trial, so the text checked next can only come from the rod trial.
    EquipmentTrials::dismiss(world);
    world.gear = 1;
    world.target = "silver";
    EquipmentTrials::purchased(world, "gear", 0);
    EXPECT_EQ(
        EquipmentTrials::description(world),
        "新竿先试一趟 · "
        "雾港银鳞鱼\n用新竿钓起一条（放流也算）；鱼情里可看条件和推荐水域，也可以先自由航行。");
}

TEST(EquipmentTrials, NoSafeRoutePointLeavesTheTrialUnstarted) {
    FakeWorld world;
    world.active = "mule";
    // FakeWorld::cast_refusal turns this into a refusal at every point, so open finds no place for
    // a route. The record stays, unstarted, and the trial can be opened again later.
    world.restricted = [](const glm::vec3&) { return true; };
    EquipmentTrials::purchased(world, "boat");
    EquipmentTrials::open(world);
    EXPECT_FALSE(EquipmentTrials::state(world)["boat"]["started"].get<bool>());
    ASSERT_FALSE(world.events.empty());
    EXPECT_EQ(world.events.back(), "附近暂时没有安全试航点，稍后再试");
}

TEST(EquipmentTrials, PurchasesNeverWriteARecordTheSaveRefuses) {
    // What the world may answer that the record cannot hold: a purchase then starts no trial.
    struct Case {
        const char* kind;
        std::string target;
        std::string boat;
        glm::vec3 position;
        bool started;
    };
    // An empty or unknown species and an unknown boat start nothing. The boat at (500, -900) is
    // far outside the range the record rule accepts, yet its trial starts, so the position has to
    // be brought into range before it is stored.
    const Case cases[] = {
        {"gear", "bream", "starter", glm::vec3(0.0f), true},
        {"gear", "", "starter", glm::vec3(0.0f), false},
        {"gear", "nessie", "starter", glm::vec3(0.0f), false},
        {"boat", "bream", "tide", glm::vec3(500.0f, 0.0f, -900.0f), true},
        {"boat", "bream", "raft", glm::vec3(0.0f), false},
    };
    for (const Case& c : cases) {
        FakeWorld world;
        world.gear = 2;
        world.target = c.target;
        world.active = c.boat;
        world.position = c.position;
        EquipmentTrials::purchased(world, c.kind, 1);
        json rec = EquipmentTrials::state(world);
        // kind is a const char*, so one side becomes a std::string to compare the text and not two
        // addresses.
        EXPECT_EQ(rec.contains(c.kind == std::string("gear") ? "gear" : "boat"), c.started)
            << c.kind << " " << c.target << " " << c.boat;
        EXPECT_TRUE(EquipmentTrials::valid(rec)) << rec.dump();
        // Checks the story entry itself as well as what state() answers. Where a refused purchase
        // left nothing, operator[] yields null, and the rule then has to accept that too.
        EXPECT_TRUE(EquipmentTrials::valid(world.story["equipment_trials"])) << rec.dump();
    }
}

TEST(EquipmentTrials, RecordRules) {
    const json gear = {{"level", 2}, {"target", "bream"}, {"done", false}};
    // A whole z beside a real x shows that both number forms pass. The -380 is still in range,
    // while the x of 381 below is refused.
    const json boat = {{"id", "tide"}, {"x", 1.0}, {"z", -380}, {"done", true}};
    struct Case {
        json value;
        bool ok;
    };
    // The failing rows each break one rule: a key beside gear and boat, level 4, an unknown
    // species or boat, done left out, an extra key, a stage of 3, and a route of two points where
    // a trial has three legs.
    const Case cases[] = {
        {json::object(), true},
        {{{"gear", gear}, {"boat", boat}}, true},
        {{{"gear", gear}, {"other", 1}}, false},
        {{{"gear", {{"level", 4}, {"target", "bream"}, {"done", false}}}}, false},
        {{{"gear", {{"level", 1}, {"target", "nessie"}, {"done", false}}}}, false},
        {{{"gear", {{"level", 1}, {"target", "bream"}}}}, false},
        {{{"gear", {{"level", 1}, {"target", "bream"}, {"done", false}, {"x", 1}}}}, false},
        {{{"boat", {{"id", "raft"}, {"x", 0}, {"z", 0}, {"done", false}}}}, false},
        {{{"boat", {{"id", "tide"}, {"x", 381}, {"z", 0}, {"done", false}}}}, false},
        {{{"boat", {{"id", "tide"}, {"x", 0}, {"z", 0}, {"done", false}, {"stage", 3}}}}, false},
        {{{"boat",
           {{"id", "tide"}, {"x", 0}, {"z", 0}, {"done", false}, {"route", {{0, 0}, {1, 1}}}}}},
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(EquipmentTrials::valid(c.value), c.ok) << c.value.dump();
}

}  // namespace
}  // namespace game
