// Fishing from the boat through the world root: refusals, the bait of a cast, the species fixed
// at the cast, the landed fish into the hold (kept, released, or kept on Esc) and the order in
// which the world and later handlers see a catch.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "engine/app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "fishing/fishing_studio.h"
#include "rig/rig_ports.h"
#include "save/game_save.h"
#include "shell/game_settings.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_world.h"

namespace {

namespace fs = std::filesystem;
using game::FishingSession;
using game::FishingStudio;
using game::GameSettings;
using game::Phase;
using game::VoyageWorld;

std::unique_ptr<eng::Node> small_scene() {
    auto root = std::make_unique<eng::Node3D>("Scene");
    auto* boat = root->add_child<eng::KinematicBody3D>("Boat");
    boat->add_child<eng::Node3D>("Visual");
    root->add_child<eng::Camera3D>("Camera");
    root->add_child<eng::CanvasLayer>(1, "HUD");
    return root;
}

// Open water well away from the home island.
constexpr glm::vec3 OPEN_SEA{120.0f, 0.0f, 150.0f};

class BoatFishing : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               (std::string("voyage_fishing_") +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        tree_.register_service(eng::PhysicsSpace::SERVICE_NAME,
                               std::make_unique<eng::PhysicsSpace>());
        auto* settings = static_cast<GameSettings*>(tree_.register_service(
            GameSettings::SERVICE_NAME,
            std::make_unique<GameSettings>((dir_ / "settings.cfg").string())));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        settings->launch_mode = "new";
        auto w = game::make_world({"new", nlohmann::json::object()}, small_scene, nullptr);
        w->persistence = false;
        w->save().save_path = (dir_ / "save.json").string();
        world = w.get();
        tree_.set_scene_now(std::move(w));
        tree_.advance(0.0);
        ASSERT_NE(world->boat_fishing, nullptr);
        view = world->boat_fishing;
        place(OPEN_SEA);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void place(const glm::vec3& p) {
        world->boat->set_position(p);
        world->boat->sync_transform();
    }
    std::string toast() const { return world->event_label ? world->event_label->text() : ""; }

    // Steps the session through a hooked cast to a landed fish of the species fixed at the cast.
    void land_a_fish() {
        FishingSession& s = view->session;
        world->prepare_boat_catch();
        s.change(Phase::CAST);
        s.change(Phase::WAIT);
        s.change(Phase::HOOK);
        s.change(Phase::FIGHT);
        s.species = s.species_override >= 0 ? s.species_override : 0;
        s.weight = 1.25;
        s.fish_length = 40.0;
        s.stored = false;  // the release of a cast starts a fresh fish
        s.landed = true;
        s.change(Phase::RESULT);
    }

    eng::SceneTree tree_{true};
    VoyageWorld* world = nullptr;
    FishingStudio* view = nullptr;
    fs::path dir_;
};

TEST_F(BoatFishing, TheViewShowsTheRealAnglerAndLine) {
    EXPECT_EQ(view->name(), "BoatFishing");
    EXPECT_EQ(view->parent(), world->boat);
    EXPECT_NE(dynamic_cast<game::AnglerRigPort*>(view->rig), nullptr);
    EXPECT_NE(dynamic_cast<game::AnglerLinePort*>(view->line), nullptr);
    EXPECT_NE(world->fishing_rig, nullptr);
}

TEST_F(BoatFishing, RefusalsLeaveTheWorldSailing) {
    struct Case {
        const char* what;
        std::array<int, 3> bait;
        glm::vec3 at;
        std::string text;
    };
    const Case cases[] = {
        {"no bait", {0, 0, 0}, OPEN_SEA, VoyageWorld::NO_BAIT_TEXT},
        {"home shore", {3, 0, 0}, game::home_island::ORIGIN + glm::vec3(0, 0, 20),
         VoyageWorld::HOME_NO_FISH},
        // One world width east of the island is the island itself.
        {"home shore, unwrapped", {3, 0, 0},
         game::home_island::ORIGIN + glm::vec3(760.0f, 0, 20), VoyageWorld::HOME_NO_FISH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->bait_stock_counts = c.bait;
        place(c.at);
        world->show_event("");
        world->begin_fishing();
        EXPECT_FALSE(world->fishing);
        EXPECT_FALSE(view->host_active);
        EXPECT_EQ(toast(), c.text);
    }
    EXPECT_EQ(world->fishing_restriction_at(OPEN_SEA), "");
}

TEST_F(BoatFishing, BeginAndFinish) {
    world->begin_fishing();
    ASSERT_TRUE(world->fishing);
    EXPECT_TRUE(view->host_active);
    EXPECT_FALSE(world->hud_root->is_visible());
    world->finish_fishing(false);
    EXPECT_FALSE(world->fishing);
    EXPECT_FALSE(view->host_active);
    EXPECT_TRUE(world->hud_root->is_visible());
    EXPECT_TRUE(world->camera->is_current());
}

TEST_F(BoatFishing, CastFixesTheSpeciesAndSpendsOneBaitAtTheHook) {
    world->bait_stock_counts = {0, 2, 0};
    world->begin_fishing();
    ASSERT_TRUE(world->fishing);
    view->session.bait = 0;  // run out: the first stocked level is used
    land_a_fish();
    const FishingSession& s = view->session;
    EXPECT_EQ(s.bait, 1);
    EXPECT_EQ(world->bait_stock_counts, (std::array<int, 3>{0, 1, 0}));
    ASSERT_GE(world->hooked_species, 0);
    EXPECT_EQ(s.species_override, world->hooked_species);
    EXPECT_EQ(world->hooked_name,
              std::string(game::FishCatalog::SPECIES[size_t(world->hooked_species)].title));
    // A second HOOK (a shark interception) spends nothing more.
    view->session.change(Phase::HOOK);
    view->session.change(Phase::RESULT);
    EXPECT_EQ(world->bait_stock_counts, (std::array<int, 3>{0, 1, 0}));
}

TEST_F(BoatFishing, KeepReleaseAndEscape) {
    struct Case {
        const char* what;
        std::function<void(VoyageWorld&, FishingStudio&)> decide;
        size_t hold_after;
    };
    const Case cases[] = {
        {"入护 keeps", [](VoyageWorld&, FishingStudio& v) { v.finish_catch(true); }, 1},
        {"放流 releases", [](VoyageWorld&, FishingStudio& v) { v.finish_catch(false); }, 0},
        // Esc, the back button and the card's close all ask the view to leave.
        {"Esc keeps", [](VoyageWorld&, FishingStudio& v) { v.exit_requested.emit(); }, 1},
        {"leaving fishing keeps", [](VoyageWorld& w, FishingStudio&) { w.finish_fishing(true); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->hold = nlohmann::json::array();
        world->bait_stock_counts = {5, 0, 0};
        world->begin_fishing();
        ASSERT_TRUE(world->fishing);
        land_a_fish();
        ASSERT_TRUE(world->landed_fish_waiting());
        const std::string id(game::FishCatalog::SPECIES[size_t(view->session.species)].id);
        c.decide(*world, *view);
        ASSERT_EQ(world->hold.size(), c.hold_after);
        if (c.hold_after) {
            EXPECT_EQ(world->hold[0].value("species", ""), id);
        }
        // Released or kept, the codex knows the fish.
        EXPECT_EQ(world->ledger().discovered.count(id), 1u);
        EXPECT_EQ(world->bait_stock_counts[0], 4);
        world->finish_fishing(false);
        EXPECT_EQ(world->hold.size(), c.hold_after) << "settled once";
    }
}

TEST_F(BoatFishing, FullHoldReleasesTheFish) {
    nlohmann::json full = nlohmann::json::array();
    for (int i = 0; i < 999; ++i) full.push_back(game::FishCatalog::make_catch(0, 30.0, 0.5));
    world->hold = full;
    world->begin_fishing();
    land_a_fish();
    view->finish_catch(true);
    EXPECT_EQ(world->hold.size(), 999u);
    EXPECT_EQ(toast(), "鱼舱已满，渔获已放流");
}

TEST_F(BoatFishing, TheWorldSettlesBeforeLaterHandlersAndReadsDiscoveryFirst) {
    // A later handler (the live lesson's) sees the kept fish already in the hold.
    std::vector<size_t> seen;
    view->catch_decided.connect([&](bool) { seen.push_back(world->hold.size()); });
    world->begin_fishing();
    land_a_fish();
    EXPECT_TRUE(world->first_discovery);
    view->finish_catch(true);
    ASSERT_EQ(seen, std::vector<size_t>{1});
    // The same species again is no first discovery.
    view->session.change(Phase::READY);
    const int before = view->session.species;
    world->prepare_boat_catch();
    view->session.species_override = before;
    view->session.change(Phase::WAIT);
    view->session.change(Phase::HOOK);
    view->session.species = before;
    view->session.stored = false;
    view->session.landed = true;
    view->session.change(Phase::RESULT);
    EXPECT_FALSE(world->first_discovery);
    view->finish_catch(true);
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2}));
    const auto& log = world->fishing_log;
    auto at = [&](const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    const std::string kept = "kept " + std::to_string(before);
    // The first landing was read as new before the decision stored it.
    const std::string id(game::FishCatalog::SPECIES[size_t(before)].id);
    EXPECT_LT(at("landed " + id + " new"), at(kept));
    EXPECT_LT(at(kept), long(log.size()));
}

}  // namespace
