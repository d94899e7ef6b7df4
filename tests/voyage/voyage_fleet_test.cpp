// The world's save hooks through the real save chain: a save, then a load in a new world,
// brings back the same boat and upgrades, commission, reserve hold and story.
#include <gtest/gtest.h>

#include <filesystem>

#include "../world/fleet_fixture.h"
#include "data/save_disk.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "save/game_save.h"
#include "trade/ledger_world.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_world.h"
#include "voyage/voyage_fixture.h"

namespace {

namespace fs = std::filesystem;
using game::GameSettings;
using game::VoyageWorld;

// Launches a world on the fleet scene and keeps it for a whole test. The tree owns the world once
// the scene is set, so the raw pointer is good only as long as this object. No title menu is
// passed here, so a "menu" launch shows what launching alone restores.
struct Voyage {
    eng::SceneTree tree{true};
    VoyageWorld* world = nullptr;
    Voyage(const std::string& mode, const std::string& save_path) {
        fleet_test::register_models(eng::AssetLibrary::install(tree));
        game::SaveDisk::install(tree);
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME,
                              std::make_unique<eng::PhysicsSpace>());
        // Registration takes ownership and hands back a base pointer, hence the cast. The settings
        // file takes its name from the save path, so it lies in the test's folder and goes with
        // it.
        auto* settings = static_cast<GameSettings*>(tree.register_service(
            GameSettings::SERVICE_NAME,
            std::make_unique<GameSettings>(save_path + ".settings.cfg")));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        settings->launch_mode = mode;
        auto w = game::make_world({mode, nlohmann::json::object()}, eng::AssetLibrary::install(tree),
                                  [](eng::AssetLibrary&) { return fleet_test::scene(); }, nullptr);
        // The save path is set before the world enters the tree, so a load during launch reads the
        // test's own file.
        w->save().save_path = save_path;
        // The pointer is taken before the move, which leaves w null.
        world = w.get();
        tree.set_scene_now(std::move(w));
        tree.advance(0.0);
    }
};

// Adds nothing to its base but a suite name of its own, which SetUp builds into the folder name.
class VoyageFleetSave : public voyage_fixture::SaveFolderTest {
};

// The first voyage lives in an inner scope and is gone before the second starts. Only the JSON
// copies outside it and the files on disk carry over, so whatever the second world shows came from
// the save.
TEST_F(VoyageFleetSave, BoatUpgradesCommissionStorageAndStoryComeBack) {
    nlohmann::json fleet, quest, storage, story;
    {
        Voyage v("new", path_);
        VoyageWorld& w = *v.world;
        game::TradeLedger& ledger = w.ledger();
        ledger.stored_coins = 90000;
        // Mule is bought first and then left for swift, so the save holds a boat that is owned but
        // not active. The owns("mule") check at the end depends on this order.
        ASSERT_EQ(ledger.select_boat("industry", "mule", w.ledger_world()), "");
        ASSERT_EQ(ledger.select_boat("industry", "swift", w.ledger_world()), "");
        ASSERT_EQ(ledger.buy_upgrade("industry", "engine_turbo", w.ledger_world()), "");
        ASSERT_EQ(ledger.buy_upgrade("industry", "salvage_crane", w.ledger_world()), "");
        w.restore_quest({{"kind", "fish"}, {"species", "silver"}, {"island", 2}, {"amount", 2}});
        // Three different amounts, so reserves swapped on the way through the save would show.
        w.voyage.ship_reserves = {{"fuel", 10}, {"hunger", 20}, {"thirst", 30}};
        w.voyage.reserve_level = 2;
        w.voyage.story["caught"] = 7;
        ASSERT_EQ(w.save_now(), "");
        fleet = w.fleet_state();
        quest = w.quest_state();
        storage = w.storage_state();
        story = w.story_state();
        EXPECT_EQ(fleet, (nlohmann::json{{"active", "swift"},
                                         {"owned", {{"starter", true}, {"mule", true},
                                                    {"swift", true}}}}));
    }
    Voyage v("menu", path_);
    VoyageWorld& w = *v.world;
    EXPECT_EQ(w.fleet_state(), fleet);
    EXPECT_EQ(w.quest_state(), quest);
    // The index is checked apart from the quest JSON: the commission was given for island 2, and
    // the loaded world must hold that number in its own field too.
    EXPECT_EQ(w.voyage.island_quest_index, 2);
    EXPECT_EQ(w.storage_state(), storage);
    EXPECT_EQ(w.story_state().value("caught", 0), 7);
    // The voyage_started entry is left out on both sides and every other story entry must match.
    // This changes the saved copy, so any check that needs the entry has to come earlier.
    nlohmann::json restored = w.story_state();
    restored.erase("voyage_started");
    story.erase("voyage_started");
    EXPECT_EQ(restored, story);
    // The swift's model and hull, with the upgrades on it.
    ASSERT_NE(w.component<game::BoatFleet>()->model(), nullptr);
    EXPECT_EQ(w.visual->find_child("FleetModel", false), w.component<game::BoatFleet>()->model());
    EXPECT_EQ(w.boat->find_child("CollisionShape", false)
                  ->get_meta_as<std::vector<glm::vec3>>("hull_points"),
              game::BoatFleet::shape_for("swift").points);
    EXPECT_NE(w.visual->find_child("TurboExhaust", false), nullptr);
    EXPECT_NE(w.visual->find_child("SalvageCrane", false), nullptr);
    // The plates were not bought, so finding them would mean upgrades are mounted without being
    // owned.
    EXPECT_EQ(w.visual->find_child("ReinforcedHullPlates", false), nullptr);
    EXPECT_EQ(w.voyage.engine_level, 1);
    EXPECT_TRUE(w.component<game::BoatFleet>()->owns("mule"));
    EXPECT_EQ(w.component<game::BoatFleet>()->switch_error("swift"), "当前已驾驶这艘船");
}

TEST_F(VoyageFleetSave, StorageWithoutARecordEmptiesTheHold) {
    struct Case {
        const char* name;
        nlohmann::json state;
        nlohmann::json reserves;
        int level;
    };
    const Case cases[] = {
        {"no storage", nlohmann::json::object(),
         {{"fuel", 0}, {"hunger", 0}, {"thirst", 0}}, 0},
        {"level 2 with 10, 20, 30",
         {{"reserves", {{"fuel", 10.0}, {"hunger", 20.0}, {"thirst", 30.0}}}, {"level", 2.0}},
         {{"fuel", 10}, {"hunger", 20}, {"thirst", 30}}, 2},
        {"a reserve missing",
         {{"reserves", {{"fuel", 5}}}, {"level", 1}},
         {{"fuel", 5}, {"hunger", 0}, {"thirst", 0}}, 1},
    };
    for (const Case& c : cases) {
        Voyage v("new", path_);
        // Each case starts from a full-looking hold, 40 of everything at level 3. A value that
        // restore_storage merely left alone would then read 40 or 3 instead of the expected 0, 1
        // or 2.
        v.world->voyage.ship_reserves = {{"fuel", 40}, {"hunger", 40}, {"thirst", 40}};
        v.world->voyage.reserve_level = 3;
        v.world->restore_storage(c.state);
        EXPECT_EQ(v.world->voyage.ship_reserves, c.reserves) << c.name;
        EXPECT_EQ(v.world->voyage.reserve_level, c.level) << c.name;
    }
}

TEST_F(VoyageFleetSave, TheLedgerSwitchesThroughTheFleet) {
    Voyage v("new", path_);
    VoyageWorld& w = *v.world;
    game::LedgerWorld& link = w.ledger_world();
    game::FleetRoster* fleet = link.peer<game::FleetRoster>();
    ASSERT_EQ(fleet, static_cast<game::FleetRoster*>(w.component<game::BoatFleet>()));
    EXPECT_EQ(fleet->switch_error("raft"), "没有这款渔船");
    EXPECT_FALSE(fleet->owns("tide"));
    w.ledger().stored_coins = 90000;
    // One call both buys and switches: tide was not owned two lines up, and is owned and active
    // after it. The repeat below is refused with the same text the fleet's switch_error gives for
    // the active boat.
    ASSERT_EQ(w.ledger().select_boat("industry", "tide", link), "");
    EXPECT_EQ(link.deck.active_boat(), "tide");
    EXPECT_TRUE(fleet->owns("tide"));
    EXPECT_EQ(w.ledger().select_boat("industry", "tide", link), "当前已驾驶这艘船");
}

}  // namespace
