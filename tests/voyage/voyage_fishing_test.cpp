// Fishing from the boat through the world root: refusals, the bait of a cast, the species fixed
// at the cast, the landed fish into the hold (kept, released, or kept on Esc), the order in
// which the world and later handlers see a catch, the crew walk, the rods on offer, what a kept
// fish brings up and the sea's height under a long cast.
#include <gtest/gtest.h>

#include <filesystem>

#include "codex/voyage_log.h"
#include "photo/developer_mode.h"
#include "engine/core/crypto.h"
#include "quests/daily_tasks.h"
#include "quests/commission_controller.h"
#include "quests/quest_catch_notice.h"
#include "data/fish_catalog.h"
#include "data/trade_catalog.h"
#include "trade/loot_search.h"
#include "rig/boat_crew.h"
#include "rig/casting_rig.h"
#include "world/world_curve.h"
#include "data/home_island.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_map.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/button.h"
#include "fishing/catch_showcase.h"
#include "fishing/fishing_equipment.h"
#include "fishing/fishing_host.h"
#include "fishing/fishing_studio.h"
#include "data/fishing_tutorial.h"
#include "rig/rig_ports.h"
#include "sea/atmosphere.h"
#include "save/game_save.h"
#include "engine/scene/light3d.h"
#include "engine/scene/sub_viewport.h"
#include "fishing/fishing_host.h"
#include "shell/game_settings.h"
#include "shell/settings_menu.h"
#include "trade/trade_ledger.h"
#include "world/day_clock.h"
#include "voyage/voyage_world.h"

namespace {

namespace fs = std::filesystem;
using game::FishingSession;
using game::FishingStudio;
using game::GameSettings;
using game::Phase;
using game::VoyageWorld;

// Stands in for the real scene with a body that has a Visual child, a camera and a HUD layer. The
// root owns its children, so the pointer kept for the boat is only borrowed while the tree is put
// together.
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

// Gives each test a fresh world on open water and its own directory. The tree owns the settings
// and the world, and the raw pointers below are borrowed from it, so they hold only while that
// scene stays in the tree.
class BoatFishing : public testing::Test {
  protected:
    void SetUp() override {
        // The running test's name is part of the path, so two tests of this fixture never write to
        // the same settings or save file.
        dir_ = fs::path(testing::TempDir()) /
               (std::string("voyage_fishing_") +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run can leave its directory behind, so it is emptied before use. Removing a
        // path that does not exist is no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        tree_.register_service(eng::PhysicsSpace::SERVICE_NAME,
                               std::make_unique<eng::PhysicsSpace>());
        auto* settings = static_cast<GameSettings*>(tree_.register_service(
            GameSettings::SERVICE_NAME,
            std::make_unique<GameSettings>((dir_ / "settings.cfg").string())));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        settings->launch_mode = "new";
        game::install_settings_menu(*settings);
        this->settings = settings;
        // The lambda replaces the scene loader, so the world is built around small_scene and no
        // scene asset has to be found.
        auto w = game::make_world({"new", nlohmann::json::object()}, eng::AssetLibrary::install(tree_),
                                  [](eng::AssetLibrary&) { return small_scene(); }, nullptr);
        // Persistence goes off and the save path moves into the test directory before the world
        // enters the tree, so no step of the set-up can reach a player's save.
        w->persistence = false;
        w->save().save_path = (dir_ / "save.json").string();
        // The raw pointer has to be taken here, because the unique_ptr is empty once it has been
        // moved into the tree two lines below.
        world = w.get();
        tree_.set_scene_now(std::move(w));
        // One frame of zero length runs the tree before the components are looked up, without any
        // game time passing.
        tree_.advance(0.0);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use view
        // without checking it for null.
        ASSERT_NE(world->component<game::FishingStudio>(), nullptr);
        view = world->component<game::FishingStudio>();
        place(OPEN_SEA);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Moves the boat at once instead of sailing it there. The sync follows the new position
    // directly, so code that asks for the boat's place right after the call does not have to wait
    // for a physics step.
    void place(const glm::vec3& p) {
        world->boat->set_position(p);
        world->boat->sync_transform();
    }
    // Text of the world's event line. A missing label and an empty one both read as "", so tests
    // clear the line with show_event("") before they look for a new message.
    std::string toast() const { return world->hud.event_label ? world->hud.event_label->text() : ""; }

    // Steps the session through a hooked cast to a landed fish of the species fixed at the cast.
    void land_a_fish() {
        FishingSession& s = view->session;
        // The world's pick is made before the cast phase, and the rest of this helper reads it
        // back through species_override.
        world->prepare_boat_catch();
        s.change(Phase::CAST);
        s.change(Phase::WAIT);
        s.change(Phase::HOOK);
        s.change(Phase::FIGHT);
        // With an override of 7 the fish is species 7. With a negative override, which means no
        // pick was made, it falls back to species 0, so the value stays a valid catalogue index.
        s.species = s.species_override >= 0 ? s.species_override : 0;
        s.weight = 1.25;
        s.fish_length = 40.0;
        s.stored = false;  // the release of a cast starts a fresh fish
        // The fish must be complete before RESULT, because the handlers of that phase change run
        // inside the call and read species, weight, length and the landed flag.
        s.landed = true;
        s.change(Phase::RESULT);
    }

    void run(double seconds) {
        // Adding up the step gathers rounding error, and the small margin keeps a sum that falls
        // just short of the target from causing one extra step. A length that is no multiple of
        // the step is rounded up to whole steps.
        for (double t = 0.0; t < seconds - 1e-9; t += eng::SceneTree::PHYSICS_DT)
            tree_.advance(eng::SceneTree::PHYSICS_DT);
    }
    // Casts a fish of `species` onto the card with the rod in hand.
    void land(int species) {
        FishingSession& s = view->session;
        world->prepare_boat_catch();
        // The override is written after prepare_boat_catch, so it replaces the pick made there. In
        // the other order the world's choice could overwrite the species the test asked for.
        s.species_override = species;
        s.change(Phase::CAST);
        s.change(Phase::WAIT);
        s.change(Phase::HOOK);
        s.change(Phase::FIGHT);
        s.species = species;
        s.weight = 1.25;
        s.fish_length = 40.0;
        s.stored = false;
        s.landed = true;
        s.change(Phase::RESULT);
    }
    // The view holds its rig through a port interface, so reaching the scene node behind it takes
    // a cross cast. The result is null when the rig is not a node.
    eng::Node3D* angler() const { return dynamic_cast<eng::Node3D*>(view->rig); }

    eng::SceneTree tree_{true};
    GameSettings* settings = nullptr;
    VoyageWorld* world = nullptr;
    FishingStudio* view = nullptr;
    fs::path dir_;
};

TEST_F(BoatFishing, TheViewShowsTheRealAnglerAndLine) {
    EXPECT_EQ(view->name(), "BoatFishing");
    EXPECT_EQ(view->parent(), world->boat);
    // The casts succeed only for the ports' concrete types, so a view left with no rig or line, or
    // with another implementation, fails here.
    EXPECT_NE(dynamic_cast<game::AnglerRigPort*>(view->rig), nullptr);
    EXPECT_NE(dynamic_cast<game::AnglerLinePort*>(view->line), nullptr);
    EXPECT_NE(world->component<game::FishingRig>(), nullptr);
}

TEST_F(BoatFishing, RefusalsLeaveTheWorldSailing) {
    struct Case {
        const char* what;
        std::array<int, 3> bait;
        glm::vec3 at;
        std::string text;
    };
    // Each row leaves one reason to refuse. The first has no bait but lies in open water, and the
    // other two carry three baits but lie off the home island, so the text shows which rule fired.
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
        world->voyage.bait_stock_counts = c.bait;
        place(c.at);
        // The last two cases expect the same message. Without clearing the line, the text of the
        // second case would let the third pass even if nothing had been shown.
        world->show_event("");
        world->begin_fishing();
        EXPECT_FALSE(world->fishing);
        EXPECT_FALSE(view->host_active);
        EXPECT_EQ(toast(), c.text);
    }
    // The boat still lies where the last case put it, so this also shows that the answer depends
    // on the point passed in and not on the boat. An empty string means fishing is allowed.
    EXPECT_EQ(world->fishing_restriction_at(OPEN_SEA), "");
}

TEST_F(BoatFishing, BeginAndFinish) {
    world->begin_fishing();
    ASSERT_TRUE(world->fishing);
    EXPECT_TRUE(view->host_active);
    // The world's HUD gives way to the fishing view for as long as fishing lasts, and finishing
    // has to restore both the HUD and the world's camera.
    EXPECT_FALSE(world->hud.root->is_visible());
    world->finish_fishing(false);
    EXPECT_FALSE(world->fishing);
    EXPECT_FALSE(view->host_active);
    EXPECT_TRUE(world->hud.root->is_visible());
    EXPECT_TRUE(world->camera->is_current());
}

TEST_F(BoatFishing, CastFixesTheSpeciesAndSpendsOneBaitAtTheHook) {
    world->voyage.bait_stock_counts = {0, 2, 0};
    world->begin_fishing();
    ASSERT_TRUE(world->fishing);
    // Level 0 is selected but its stock is 0, so the preparation has to move on to level 1, the
    // first with stock. The hook then takes one bait there, and {0, 2, 0} becomes {0, 1, 0}.
    view->session.bait = 0;  // run out: the first stocked level is used
    land_a_fish();
    const FishingSession& s = view->session;
    EXPECT_EQ(s.bait, 1);
    EXPECT_EQ(world->voyage.bait_stock_counts, (std::array<int, 3>{0, 1, 0}));
    // Fatal on purpose, since the value is used as an array index just below and -1 converted to
    // size_t would read far outside the catalogue.
    ASSERT_GE(world->hooked_species, 0);
    EXPECT_EQ(s.species_override, world->hooked_species);
    EXPECT_EQ(world->hooked_name,
              std::string(game::FishCatalog::SPECIES[size_t(world->hooked_species)].title));
    // A second HOOK (a shark interception) spends nothing more.
    view->session.change(Phase::HOOK);
    view->session.change(Phase::RESULT);
    EXPECT_EQ(world->voyage.bait_stock_counts, (std::array<int, 3>{0, 1, 0}));
}

TEST_F(BoatFishing, KeepReleaseAndEscape) {
    // The decision is a callable, so one loop can drive the view's own method, its signals, the
    // card's button and the world's exit through the same checks.
    struct Case {
        const char* what;
        std::function<void(VoyageWorld&, FishingStudio&)> decide;
        size_t hold_after;
    };
    const Case cases[] = {
        {"入护 keeps", [](VoyageWorld&, FishingStudio& v) { v.finish_catch(true); }, 1},
        {"放流 releases", [](VoyageWorld&, FishingStudio& v) { v.finish_catch(false); }, 0},
        // Esc and the back button ask the view to leave; the card's × only closes the card.
        {"Esc keeps", [](VoyageWorld&, FishingStudio& v) { v.exit_requested.emit(); }, 1},
        {"the card's × keeps",
         [](VoyageWorld&, FishingStudio& v) { v.hud.showcase->close_button->pressed.emit(); }, 1},
        {"leaving fishing keeps", [](VoyageWorld& w, FishingStudio&) { w.finish_fishing(true); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hold and bait are set anew for each case, so the hold size afterwards is this case's
        // result alone and the stock goes from 5 to exactly 4.
        world->voyage.hold = nlohmann::json::array();
        world->voyage.bait_stock_counts = {5, 0, 0};
        world->begin_fishing();
        ASSERT_TRUE(world->fishing);
        land_a_fish();
        ASSERT_TRUE(world->landed_fish_waiting());
        // The species is read before the decision, because deciding may move the session on from
        // this fish.
        const std::string id(game::FishCatalog::SPECIES[size_t(view->session.species)].id);
        c.decide(*world, *view);
        ASSERT_EQ(world->voyage.hold.size(), c.hold_after);
        if (c.hold_after) {
            EXPECT_EQ(world->voyage.hold[0].value("species", ""), id);
        }
        // Released or kept, the codex knows the fish.
        EXPECT_EQ(world->ledger().discovered.count(id), 1u);
        EXPECT_EQ(world->voyage.bait_stock_counts[0], 4);
        // Leaving after the catch has been answered must not settle it again. In the last case
        // this is a second finish_fishing in a row, which must also change nothing.
        world->finish_fishing(false);
        EXPECT_EQ(world->voyage.hold.size(), c.hold_after) << "settled once";
    }
}

TEST_F(BoatFishing, FullHoldReleasesTheFish) {
    nlohmann::json full = nlohmann::json::array();
    // The loop fills the hold to its limit of 999, so the next fish finds no room. The player's
    // choice to keep is then turned into a release and the size stays at 999.
    for (int i = 0; i < 999; ++i) full.push_back(game::FishCatalog::make_catch(0, 30.0, 0.5));
    world->voyage.hold = full;
    world->begin_fishing();
    land_a_fish();
    view->finish_catch(true);
    EXPECT_EQ(world->voyage.hold.size(), 999u);
    EXPECT_EQ(toast(), "鱼舱已满，渔获已放流");
}

TEST_F(BoatFishing, TheWorldSettlesBeforeLaterHandlersAndReadsDiscoveryFirst) {
    // A later handler (the live lesson's) sees the kept fish already in the hold.
    std::vector<size_t> seen;
    // This handler is connected after the world was built, so it runs behind the world's own. It
    // records the hold size at each decision: 1 means the fish was stored first, 0 would mean it
    // was not.
    view->catch_decided.connect([&](bool) { seen.push_back(world->voyage.hold.size()); });
    world->begin_fishing();
    land_a_fish();
    EXPECT_TRUE(world->first_discovery);
    view->finish_catch(true);
    ASSERT_EQ(seen, std::vector<size_t>{1});
    // The same species again is no first discovery.
    view->session.change(Phase::READY);
    const int before = view->session.species;
    world->prepare_boat_catch();
    // Preparing a second catch picks a species again, so the override is put back to the first one
    // to make this a repeat.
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
    // Gives the position of the first matching entry, or the length of the log when there is none.
    auto at = [&](const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    const std::string kept = "kept " + std::to_string(before);
    // The first landing was read as new before the decision stored it.
    const std::string id(game::FishCatalog::SPECIES[size_t(before)].id);
    EXPECT_LT(at("landed " + id + " new"), at(kept));
    // Needed beside the order check. A missing "kept" entry would get the position log.size(),
    // which is greater than that of any real entry, and the comparison above would pass without
    // it.
    EXPECT_LT(at(kept), long(log.size()));
}

TEST_F(BoatFishing, TheBookLetsGoOfACastBeingChargedAndGivesThePointerBack) {
    world->voyage.bait_stock_counts = {5, 0, 0};
    world->begin_fishing();
    ASSERT_TRUE(world->fishing);
    view->session.change(Phase::READY);
    // The pointer is captured only on a sync made in a phase that wants it, so the session goes to
    // READY first. The test needs the captured state in order to see the book release it.
    view->sync_pointer();
    ASSERT_TRUE(view->controls.pointer_captured);
    // Space held into a charge, the right button held for the aim.
    view->controls.space_charging = true;
    view->primary_down();
    // These flags are set by hand to stand for gestures in progress. The book has to clear every
    // one, since a button released while it is open might never reach the fishing view.
    view->controls.mouse_lift = view->controls.aim_drag = view->controls.ui_lift = true;
    view->controls.ui_side = 0.6;
    ASSERT_EQ(view->session.phase, Phase::CHARGE);
    ASSERT_TRUE(view->controls.mouse_reel);

    settings->open_menu(0);
    ASSERT_NE(settings->menu(), nullptr);
    EXPECT_NE(view->session.phase, Phase::CHARGE) << "the charge is recalled";
    for (bool held : {view->controls.mouse_reel, view->controls.space_reel, view->controls.space_charging, view->controls.mouse_lift,
                      view->controls.aim_drag, view->controls.ui_lift})
        EXPECT_FALSE(held);
    EXPECT_EQ(view->controls.ui_side, 0.0);
    EXPECT_FALSE(view->controls.pointer_captured) << "the pointer is free over the book";

    // The settings hand out the menu through a more general pointer, and close() is called on the
    // concrete book.
    auto* book = dynamic_cast<game::SettingsMenu*>(settings->menu());
    ASSERT_NE(book, nullptr);
    book->close();
    EXPECT_FALSE(tree_.paused);
    EXPECT_TRUE(view->controls.pointer_captured) << "closing gives the fishing view its pointer again";
    // The Space release that follows the book fires no cast.
    eng::InputEvent up = eng::InputEvent::key(' ', false);
    view->early_input(up);
    // The view is stepped directly, long enough for a cast that was wrongly fired to show. It
    // could have gone from CAST to WAIT in that time, so both phases are ruled out, and the
    // untouched 5 baits confirm it.
    for (int i = 0; i < 120; ++i) view->physics_step(eng::SceneTree::PHYSICS_DT);
    EXPECT_NE(view->session.phase, Phase::CAST);
    EXPECT_NE(view->session.phase, Phase::WAIT);
    EXPECT_EQ(world->voyage.bait_stock_counts[0], 5);
}

TEST_F(BoatFishing, QualityTierReachesTheFloatCloseUpAndTheSunShafts) {
    ASSERT_NE(view->float_view, nullptr);
    ASSERT_NE(world->component<game::Atmosphere>(), nullptr);
    // An empty list would let the loop over the shafts pass without checking anything, and front()
    // on it at the end would be undefined.
    ASSERT_FALSE(world->component<game::Atmosphere>()->sun_shafts.empty());
    struct Case {
        int tier;
        glm::ivec2 close_up;
        bool shafts;
    };
    // Tier 1 comes last on purpose. It leaves the close-up at 320 by 240, so the battery saver's
    // 160 by 120 below is a visible change and not a leftover of tier 0.
    for (const Case& c : {Case{0, {160, 120}, false}, Case{2, {320, 240}, true},
                          Case{1, {320, 240}, true}}) {
        SCOPED_TRACE(c.tier);
        settings->set_quality(c.tier);
        EXPECT_EQ(view->float_view->size(), c.close_up);
        for (eng::SpotLight3D* shaft : world->component<game::Atmosphere>()->sun_shafts)
            EXPECT_EQ(shaft->visible(), c.shafts);
    }
    // The battery saver halves the close-up below tier 2, shafts as the tier.
    world->apply_world_quality(1, true);
    EXPECT_EQ(view->float_view->size(), glm::ivec2(160, 120));
    EXPECT_TRUE(world->component<game::Atmosphere>()->sun_shafts.front()->visible());
}

TEST_F(BoatFishing, TheHostWritesTheConditionsLineTheUpgradeHintAndTheDuskGlow) {
    world->voyage.weather = 2;
    world->set_night(false);
    EXPECT_EQ(view->environment_text, "骤雨 · " + game::day_clock::favored_titles(2));
    // The hint's text comes from a callable the host installs, and calling an empty std::function
    // would throw, so its presence is checked first.
    ASSERT_TRUE(view->upgrade_text);
    EXPECT_EQ(view->upgrade_text(1), game::FishingTutorial::upgrade_text(1));
    world->voyage.bait_stock_counts = {5, 0, 0};
    world->begin_fishing();
    view->session.change(Phase::READY);
    // The labels are written during a physics step, so changing to READY alone would not show them
    // yet.
    view->physics_step(eng::SceneTree::PHYSICS_DT);
    EXPECT_TRUE(view->hud.fish_label->is_visible());
    EXPECT_EQ(view->hud.fish_label->text(), view->environment_text);
    ASSERT_TRUE(view->hud.rod_upgrade_hint->is_visible());
    EXPECT_EQ(view->hud.rod_upgrade_hint->text(), game::FishingTutorial::upgrade_text(view->equipment.owned_gear_level));

    // The glow follows the light's darkness through dusk, not the 20:00 night flag.
    ASSERT_NE(view->host, nullptr);
    // Times are fractions of a day: 0.5 is noon, 18.9 / 24 is 18:54, 19.5 / 24 is 19:30 and 0.95
    // is 22:48. They cover full day, both sides of dusk and night.
    for (double time : {0.5, 18.9 / 24.0, 19.5 / 24.0, 0.95}) {
        SCOPED_TRACE(time);
        // Both clocks get the same time, so the result does not hang on which of them the glow is
        // taken from.
        world->voyage.world_time = world->voyage.daylight_time = time;
        const double darkness = game::day_clock::sample(time).night;
        EXPECT_NEAR(view->host->night_strength(), darkness, 1e-6);
    }
    world->voyage.world_time = world->voyage.daylight_time = 19.5 / 24.0;
    // At 19:30 the night flag is still off while the strength is already above 0.3, which a glow
    // driven by the flag could not give.
    ASSERT_FALSE(game::day_clock::is_night(world->voyage.world_time));
    EXPECT_GT(view->host->night_strength(), 0.3f) << "dusk already lights the float";
}

TEST_F(BoatFishing, TheAnglerWalksOutOfTheCabinAndBack) {
    game::BoatCrew* crew = world->component<game::BoatCrew>();
    ASSERT_NE(crew, nullptr);
    // The hatch is looked up by name through the whole subtree of the boat's visual. The walk
    // needs it and the rack, so their absence ends the test here.
    ASSERT_NE(world->visual->find_child("FishingCabinHatch", true), nullptr);
    ASSERT_NE(crew->rack, nullptr);
    world->begin_fishing();
    ASSERT_TRUE(world->fishing);
    run(0.5);
    EXPECT_FALSE(angler()->visible()) << "still inside the cabin";
    EXPECT_NEAR(crew->door_angle, 0.0f, 1e-4f);
    run(2.0);  // 2.5 s into the intro: on deck, on the way to the bow
    EXPECT_TRUE(angler()->visible());
    EXPECT_NEAR(crew->door_angle, game::BoatCrew::DOOR_OPEN, 1e-4f);
    // The rig's place is converted into the visual's own frame, so the boat's position and heading
    // drop out and only the walk along the deck remains.
    const glm::vec3 mid = world->visual->global_transform().affine_inverse().xform(
        world->component<game::FishingRig>()->global_position());
    // INSIDE and BERTH are divided by the model scale to bring them into the same unscaled units
    // as the position above. The walk goes towards smaller z, so mid-way lies below inside and
    // above berth, with 0.05 to spare at both ends.
    const float inside = game::BoatCrew::INSIDE.z / game::BoatCrew::MODEL_SCALE.z;
    const float berth = game::BoatCrew::BERTH.z / game::BoatCrew::MODEL_SCALE.z;
    EXPECT_LT(mid.z, inside - 0.05f);
    EXPECT_GT(mid.z, berth + 0.05f);
    run(5.0);  // the intro is over: the angler stands where the view puts it
    EXPECT_EQ(view->session.phase, Phase::READY);
    EXPECT_EQ(world->component<game::FishingRig>()->position(), glm::vec3(0.0f));
    EXPECT_FALSE(world->component<game::FishingRig>()->returning);

    world->finish_fishing(false);
    EXPECT_TRUE(world->component<game::FishingRig>()->returning);
    EXPECT_TRUE(angler()->visible()) << "walks back in sight";
    // While the angler walks back the boat neither brakes nor drives: it drifts to a stop.
    const std::string brake = GameSettings::action(VoyageWorld::CMD_BRAKE);
    const std::string ahead = GameSettings::action(VoyageWorld::CMD_FORWARD);
    world->set_boat_velocity(glm::vec3(0.0f, 0.0f, -3.0f));
    eng::InputMap::install(tree_).press(brake);
    run(0.1);
    EXPECT_FALSE(world->braking);
    // The boat starts at 3 and must still be above 2.5 after 0.1 s with the brake held. The bound
    // leaves room for ordinary drag but not for the brake.
    EXPECT_GT(glm::length(world->boat_velocity()), 2.5f) << "not braked hard";
    eng::InputMap::install(tree_).release(brake);
    eng::InputMap::install(tree_).press(ahead);
    // The ahead command is held for the whole 1.5 s and the speed still falls to nearly nothing,
    // so the input is ignored and the drift ends by itself.
    run(1.5);
    EXPECT_LT(glm::length(world->boat_velocity()), 0.01f) << "not driven";
    eng::InputMap::install(tree_).release(ahead);
    // With the 0.1 s and 1.5 s before it this makes 4.4 s since fishing ended, by which time the
    // walk back is over, the angler hidden and the hatch shut.
    run(2.8);
    EXPECT_FALSE(world->component<game::FishingRig>()->returning);
    EXPECT_FALSE(angler()->visible());
    EXPECT_NEAR(crew->door_angle, 0.0f, 1e-4f) << "the hatch closed behind it";
}

TEST_F(BoatFishing, LeavingAtOnceSkipsTheWalkBack) {
    // Two seconds falls inside the walk out, and eight is past it, as the walk test finds the
    // angler in place after 7.5 s. An immediate finish must leave no angler on deck and no open
    // hatch from either state.
    const struct {
        const char* what;
        bool immediate;
        double fished;
    } cases[] = {{"return to port mid-walk", true, 2.0}, {"return to port while fishing", true, 8.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world->begin_fishing();
        ASSERT_TRUE(world->fishing);
        run(c.fished);
        world->finish_fishing(c.immediate);
        EXPECT_FALSE(world->component<game::FishingRig>()->returning);
        EXPECT_FALSE(angler()->visible());
        EXPECT_NEAR(world->component<game::BoatCrew>()->door_angle, 0.0f, 1e-4f);
    }
    // Ending when nothing was fished walks nobody back either.
    world->finish_fishing(false);
    EXPECT_FALSE(world->component<game::FishingRig>()->returning);
}

TEST_F(BoatFishing, TheRodsOnOfferFollowTheLedger) {
    namespace Rod = game::FishingEquipment;
    struct Case {
        const char* what;
        int owned;
        int trial_casts;
        bool bounty, henglan, christmas;
        int rod_in_hand;
    };
    // A running trial puts rod 3 in hand although only rod 0 is owned. The bounty, henglan and
    // christmas unlocks make their rods selectable but leave the owned rod 2 in hand.
    const Case cases[] = {
        {"plain", 1, 0, false, false, false, 1},
        {"dragon trial offered", 0, 3, false, false, false, 3},
        {"owning the dragon rod needs no trial", 3, 3, false, false, false, 3},
        {"bounty rod", 2, 0, true, false, false, 2},
        {"both unlocks", 2, 0, false, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->voyage.gear = c.owned;
        world->save().dragon_trial.remaining = c.trial_casts;
        world->save().bounty_reward.claimed = c.bounty;
        world->save().henglan_unlocked = c.henglan;
        world->save().christmas_unlocked = c.christmas;
        // The offer is built when fishing begins, so the ledger and save fields have to be set
        // before this call to have an effect.
        world->begin_fishing();
        ASSERT_TRUE(world->fishing);
        const auto& rods = view->equipment.settings[Rod::ROD].items;
        EXPECT_EQ(view->session.gear, c.rod_in_hand);
        EXPECT_EQ(!rods[3].disabled, c.owned >= 3 || c.trial_casts > 0);
        EXPECT_EQ(!rods[4].disabled, c.bounty);
        EXPECT_EQ(!rods[5].disabled, c.henglan);
        EXPECT_EQ(!rods[6].disabled, c.christmas);
        // The immediate exit skips the walk back, so the next case can begin fishing straight
        // away.
        world->finish_fishing(true);
    }
}

TEST_F(BoatFishing, ATrialCastIsCountedAtTheCastAndEndsAtReady) {
    world->voyage.gear = 0;
    world->save().dragon_trial.remaining = 2;
    world->begin_fishing();
    ASSERT_EQ(view->session.gear, 3);
    FishingSession& s = view->session;
    world->prepare_boat_catch();
    s.change(Phase::CAST);
    // The trial is charged when the line goes out, from 2 to 1, before anything has bitten. The
    // recall below does not give it back, as the count is still 1 at the end of the test.
    EXPECT_EQ(world->save().dragon_trial.remaining, 1);
    EXPECT_TRUE(world->save().dragon_trial.cast_active);
    EXPECT_EQ(toast(), "屠龙鱼竿体验 · 剩余 1 次");
    s.change(Phase::WAIT);
    s.change(Phase::RECALL);
    s.change(Phase::READY);
    EXPECT_FALSE(world->save().dragon_trial.cast_active);
    // An ordinary rod spends no trial cast.
    s.gear = 1;
    world->voyage.gear = 1;
    // The line still shows the trial message from the first cast, so it is emptied to prove that
    // the ordinary cast adds none.
    world->show_event("");
    world->prepare_boat_catch();
    s.change(Phase::CAST);
    EXPECT_EQ(world->save().dragon_trial.remaining, 1);
    EXPECT_EQ(toast(), "");
}

TEST_F(BoatFishing, ALandedFishCompletesTheRodTrialAndTheTripLog) {
    const int species = 3;
    const std::string id(game::FishCatalog::SPECIES[size_t(species)].id);
    struct Case {
        const char* what;
        int rod;
        bool done;
    };
    const Case cases[] = {{"an older rod does not count", 0, false},
                          {"the new rod does, kept or released", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases start from an open trial for a level 2 rod and this species, so "done" can
        // only come from the landing that follows.
        world->voyage.story["equipment_trials"] = {{"gear", {{"level", 2}, {"target", id}, {"done", false}}}};
        world->voyage.gear = 2;
        world->begin_fishing();
        // The rod is set after begin_fishing, which chooses one itself. What counts for the trial
        // is the rod in hand at the landing: rod 0 fails although level 2 is owned.
        view->session.gear = c.rod;
        land(species);
        // Checked before the decision on the card, so the trial is completed by the landing itself
        // and the release that follows cannot matter.
        EXPECT_EQ(world->voyage.story["equipment_trials"]["gear"]["done"].get<bool>(), c.done);
        view->finish_catch(false);
        world->finish_fishing(true);
    }
    // The trip log lists the species once, as new only on its first landing.
    const nlohmann::json& log = world->voyage.story["voyage_log"];
    // The log is a const json, and indexing one by a missing key is undefined, so its shape is
    // confirmed before the entries are read.
    ASSERT_TRUE(game::VoyageLog::valid(log));
    EXPECT_EQ(log["active"]["fish"], nlohmann::json::array({id}));
    EXPECT_EQ(log["active"]["new_fish"], nlohmann::json::array({id}));
    EXPECT_EQ(log["active"]["title"], game::VoyageLog::DEFAULT_TITLE);
}

TEST_F(BoatFishing, CastsHooksKeptAndReleasedFishCountForTheDay) {
    game::DailyTasks* tasks = world->component<game::DailyTasks>();
    ASSERT_NE(tasks, nullptr);
    // Automatic claiming is off, so the counters are read as the casts leave them, with no reward
    // paid out in between.
    tasks->auto_claim = false;
    world->begin_fishing();
    auto progress = [&](const char* id) { return tasks->state()["progress"][id].get<int>(); };
    // One cast hooked twice is one practice.
    FishingSession& s = view->session;
    world->prepare_boat_catch();
    // HOOK is entered twice within one cast, as when a fish is lost and another takes the line.
    // The hooked count must still rise by only 1.
    for (Phase p : {Phase::CAST, Phase::WAIT, Phase::HOOK, Phase::FIGHT, Phase::HOOK, Phase::FIGHT})
        s.change(p);
    s.species = 0;
    s.weight = 1.25;
    s.fish_length = 40.0;
    s.stored = false;
    s.landed = true;
    s.change(Phase::RESULT);
    view->finish_catch(true);
    EXPECT_EQ(progress("hooked"), 1);
    EXPECT_EQ(progress("caught"), 1);
    land_a_fish();
    view->finish_catch(false);
    EXPECT_EQ(progress("hooked"), 2);
    EXPECT_EQ(progress("released"), 1);
    EXPECT_EQ(progress("caught"), 1);
    // A full hold sends a kept fish back: a release, not a catch.
    world->voyage.hold = nlohmann::json::array();
    // The hold is filled to its limit, so the keep below ends as a release: released goes from 1
    // to 2 while caught stays at 1. The hook counts either way, which makes 3.
    for (size_t i = 0; i < VoyageWorld::HOLD_LIMIT; ++i)
        world->voyage.hold.push_back(game::FishCatalog::make_catch(0, 30, 1));
    land_a_fish();
    view->finish_catch(true);
    EXPECT_EQ(progress("released"), 2);
    EXPECT_EQ(progress("caught"), 1);
    EXPECT_EQ(progress("hooked"), 3);
    world->finish_fishing(true);
}

TEST_F(BoatFishing, AKeptAndAReleasedFishReachEveryListenerOnce) {
    game::DailyTasks* tasks = world->component<game::DailyTasks>();
    ASSERT_NE(tasks, nullptr);
    tasks->auto_claim = false;
    // The commissions, the story, volume two, the daily tasks and the world's own records for
    // a world built without the story.
    EXPECT_EQ(world->events.subscribers<game::FishSettled>(), 5u);
    auto progress = [&](const char* id) { return tasks->state()["progress"][id].get<int>(); };
    auto story_caught = [&] { return world->voyage.story.value("caught", 0); };
    std::vector<bool> heard;
    eng::Node probe("Probe");
    world->events.on<game::FishSettled>(&probe, [&](const game::FishSettled& e) { heard.push_back(e.kept); });
    struct Case {
        const char* what;
        bool keep;
        bool full_hold;
        bool kept;
    };
    // keep is what the player asks for and kept is what really happens. They differ only in the
    // last case, where the full hold overrules the choice.
    const Case cases[] = {
        {"kept", true, false, true},
        {"released", false, false, false},
        {"kept into a full hold", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->voyage.hold = nlohmann::json::array();
        if (c.full_hold)
            for (size_t i = 0; i < VoyageWorld::HOLD_LIMIT; ++i)
                world->voyage.hold.push_back(game::FishCatalog::make_catch(0, 30, 1));
        world->voyage.bait_stock_counts = {5, 0, 0};
        heard.clear();
        // The counters carry over from case to case, so each case compares with the values it
        // started from.
        const int caught = progress("caught"), released = progress("released"), story = story_caught();
        world->begin_fishing();
        ASSERT_TRUE(world->fishing);
        land_a_fish();
        view->finish_catch(c.keep);
        // A second decision and leaving with the card answered settle nothing more.
        world->settle_boat_catch(!c.keep);
        world->finish_fishing(false);
        // Comparing the whole vector checks two things at once: the event came exactly once, and
        // it carried the real outcome and not the player's wish.
        EXPECT_EQ(heard, std::vector<bool>{c.kept});
        EXPECT_EQ(progress("caught"), caught + (c.kept ? 1 : 0));
        EXPECT_EQ(progress("released"), released + (c.kept ? 0 : 1));
        EXPECT_EQ(story_caught(), story + (c.kept ? 1 : 0));
        EXPECT_EQ(world->voyage.hold.size(), c.full_hold ? VoyageWorld::HOLD_LIMIT : (c.kept ? 1u : 0u));
    }
}

// The first draw of a generator seeded so, and a seed whose first draw falls in [lo, hi).
uint64_t seed_drawing(double lo, double hi) {
    // Tries seeds 1, 2, 3 and so on until the first draw fits. For the narrow range [0.08, 0.12)
    // about one seed in 25 does, so the search is short. An impossible range such as [1, 1)
    // records a failure and returns 0.
    for (uint64_t seed = 1; seed < 100000; ++seed) {
        eng::Rng probe(seed);
        const double r = probe.randd();
        if (r >= lo && r < hi) return seed;
    }
    ADD_FAILURE() << "no seed draws in [" << lo << ", " << hi << ")";
    return 0;
}

TEST_F(BoatFishing, AKeptFishMayBringUpACacheOrAMap) {
    enum Find { NOTHING, CACHE, MAP };
    struct Case {
        const char* what;
        double lo, hi;
        bool keep;
        bool all_maps_taken;
        Find find;
    };
    // One draw decides the find: below 0.08 a cache, from there up to 0.12 a map, and above that
    // nothing. The released fish uses the cache's range, so only the release can explain the empty
    // result.
    const Case cases[] = {
        {"a cache", 0.0, 0.08, true, false, CACHE},
        {"a map", 0.08, 0.12, true, false, MAP},
        {"a map, but every treasure is held or opened", 0.08, 0.12, true, true, NOTHING},
        {"nothing", 0.12, 1.0, true, false, NOTHING},
        {"a released fish brings nothing", 0.0, 0.08, false, false, NOTHING},
    };
    const auto& treasures = game::TradeCatalog::TREASURES;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::TradeLedger& ledger = world->ledger();
        world->save().loot_records = nlohmann::json::object();
        // One treasure is held as a map and another is already opened, so a map that comes up has
        // to be neither. With all the rest opened as well, none is left to find.
        ledger.maps = {std::string(treasures[0].id)};
        ledger.opened = {std::string(treasures[1].id)};
        if (c.all_maps_taken)
            for (size_t i = 2; i < treasures.size(); ++i) ledger.opened.insert(std::string(treasures[i].id));
        const auto maps_before = ledger.maps;
        // Only the first draw of the seed is known, so this works as long as nothing else draws
        // from catch_rng between here and the roll for the find.
        world->catch_rng.seed(seed_drawing(c.lo, c.hi));
        world->begin_fishing();
        land_a_fish();
        view->finish_catch(c.keep);
        const nlohmann::json& loot = world->save().loot_records;
        if (c.find == CACHE) {
            ASSERT_EQ(loot.size(), 1u);
            // rfind with position 0 looks at the start of the string only, so this is a test for
            // the prefix.
            EXPECT_EQ(loot.begin().key().rfind("caught_", 0), 0u);
            const nlohmann::json& rec = loot.begin().value();
            EXPECT_TRUE(game::LootSearch::valid_record(rec));
            EXPECT_EQ(rec["title"], VoyageWorld::CAUGHT_CACHE_TITLE);
            EXPECT_EQ(rec["next"], 0);
            EXPECT_EQ(rec["items"][0]["amount"], 60);
            EXPECT_EQ(toast(), VoyageWorld::CAUGHT_CACHE_TEXT);
        } else {
            EXPECT_TRUE(loot.empty());
        }
        if (c.find == MAP) {
            ASSERT_EQ(ledger.maps.size(), maps_before.size() + 1);
            std::string got;
            // The set before the catch is a copy, so the one id missing from it is the map that
            // was just found.
            for (const auto& m : ledger.maps)
                if (!maps_before.count(m)) got = m;
            EXPECT_FALSE(ledger.opened.count(got));
            EXPECT_EQ(toast(), "钓到藏宝图：" + ledger.treasure(got).title);
        } else {
            EXPECT_EQ(ledger.maps, maps_before);
        }
        world->finish_fishing(true);
    }
}

TEST_F(BoatFishing, TheSeaUnderALongCastIsTheBentSea) {
    ASSERT_NE(world->component<game::WorldCurve>(), nullptr);
    const glm::vec3 boat = world->boat->global_position();
    struct Case {
        float distance;
        float height;
    };
    // Flat within 60 m, then down by the square of the distance beyond.
    const Case cases[] = {{40.0f, 0.0f}, {75.0f, -0.27f}, {100.0f, -1.92f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The diagonal is normalized, so both points lie at the same distance. Equal heights then
        // show that the bend depends on distance and not on direction.
        for (const glm::vec3 dir : {glm::vec3(1, 0, 0), glm::normalize(glm::vec3(-1, 0, 1))}) {
            // The point is lifted 5 m above the boat's level to show that its own height does not
            // enter the result.
            const glm::vec3 p = boat + dir * c.distance + glm::vec3(0.0f, 5.0f, 0.0f);
            EXPECT_NEAR(view->host->sea_height(p), c.height, 1e-3f);
            // The view's water level sits a constant 0.015 above the host's sea, near and far
            // alike.
            EXPECT_NEAR(view->water_level_global(p), c.height + 0.015f, 1e-3f);
        }
    }
}

}  // namespace

// The developer mode sits on every cast's path: the world's pick reaches the session through
// it, locked or not, and once unlocked a forced species and look are what the cast hooks.
TEST_F(BoatFishing, EveryCastGoesThroughTheDeveloperMode) {
    game::DeveloperMode* dev = world->developer();
    ASSERT_NE(dev, nullptr);
    // Replaces the stored digest with that of a key the test knows, so authenticate can be run
    // with its real comparison.
    dev->use_digest(eng::sha256_hex("live-test-key"));
    world->voyage.bait_stock_counts = {5, 0, 0};
    world->begin_fishing();
    ASSERT_TRUE(world->fishing);
    FishingSession& s = view->session;
    // Unlike land_a_fish, this goes through release(), so the session itself takes over the
    // species and settles the look. That is the path a forced fish has to survive.
    auto cast = [&] {
        s.change(Phase::CHARGE);
        world->prepare_boat_catch();
        s.release();
    };
    // Locked: the session hooks the world's own pick, with its own look roll.
    cast();
    EXPECT_EQ(s.species_override, world->hooked_species);
    EXPECT_EQ(s.species, world->hooked_species);
    // An override of -1 leaves the look to the session's own roll.
    EXPECT_EQ(s.shiny_override, -1);
    s.recall();

    ASSERT_TRUE(dev->authenticate("live-test-key"));
    dev->set_flag("enabled", true);
    const int forced = game::FishCatalog::SPECIES_COUNT - 2;
    dev->set_fish(forced);
    dev->set_shiny(1);
    // Two casts show that the forced fish stays in force until it is changed and is not used up by
    // the first.
    for (int i = 0; i < 2; ++i) {
        cast();
        EXPECT_EQ(s.species, forced);
        EXPECT_TRUE(s.shiny);
        EXPECT_EQ(world->hooked_name, std::string(game::FishCatalog::SPECIES[size_t(forced)].title));
        s.recall();
    }
    // Landed and kept, the forced fish is the one in the hold.
    world->voyage.hold = nlohmann::json::array();
    // land_a_fish takes its species from the override that the preparation sets, so the forced
    // fish reaches the hold without being named here.
    land_a_fish();
    view->finish_catch(true);
    ASSERT_EQ(world->voyage.hold.size(), 1u);
    EXPECT_EQ(world->voyage.hold[0].value("species", ""),
              std::string(game::FishCatalog::SPECIES[size_t(forced)].id));
}

TEST_F(BoatFishing, FreeBaitFishesWithAnEmptyStock) {
    game::DeveloperMode* dev = world->developer();
    dev->use_digest(eng::sha256_hex("live-test-key"));
    ASSERT_TRUE(dev->authenticate("live-test-key"));
    world->voyage.bait_stock_counts = {0, 0, 0};
    // This test sets free_bait and never the "enabled" flag, so the bait rule depends on the
    // unlock and its own flag.
    dev->set_flag("free_bait", true);
    world->begin_fishing();
    ASSERT_TRUE(world->fishing);
    EXPECT_TRUE(view->bypass_bait);
    land_a_fish();
    // The stock was zero at the hook and must stay zero, neither refused there nor counted down to
    // -1.
    EXPECT_EQ(world->voyage.bait_stock_counts, (std::array<int, 3>{0, 0, 0}));
    world->finish_fishing(true);
    // Off again: the ordinary refusal comes back.
    dev->set_flag("free_bait", false);
    world->begin_fishing();
    EXPECT_FALSE(world->fishing);
}

TEST_F(BoatFishing, UnlockItemsEndsWithTheRaisedHull) {
    game::DeveloperMode* dev = world->developer();
    dev->use_digest(eng::sha256_hex("live-test-key"));
    ASSERT_TRUE(dev->authenticate("live-test-key"));
    dev->set_flag("enabled", true);
    // Hull and fuel start low, so the full values below can only come from the unlock.
    world->voyage.hull = 40.0;
    world->voyage.fuel = 3.0;
    // The second round must find the same state as the first: capacity is not raised twice, and
    // maps and upgrades stay at the catalogue's size.
    for (int twice = 0; twice < 2; ++twice) {
        dev->unlock_items();
        EXPECT_DOUBLE_EQ(world->voyage.hull_max, game::World::REINFORCED_HULL_CAPACITY);
        // The hull is compared with the raised maximum. Filling it before raising the capacity
        // would leave it at the old limit and fail here.
        EXPECT_DOUBLE_EQ(world->voyage.hull, world->voyage.hull_max);
        EXPECT_DOUBLE_EQ(world->voyage.fuel, world->supply_capacity("fuel"));
        EXPECT_EQ(world->voyage.bait_stock_counts, (std::array<int, 3>{99, 99, 99}));
        EXPECT_EQ(world->ledger().maps.size(), game::TradeCatalog::TREASURES.size());
        EXPECT_EQ(world->ledger().upgrades.size(), game::TradeCatalog::UPGRADES.size());
        EXPECT_EQ(world->gear_level(), 3);
        EXPECT_TRUE(world->save().henglan_unlocked);
        EXPECT_TRUE(world->save().christmas_unlocked);
    }
    // The newest entry is at the front. The first 11 bytes are a prefix that changes, so only the
    // message behind them is compared.
    EXPECT_EQ(dev->log_entries().front().substr(11), "已解锁全部物品、船只、升级、藏宝图与补给");
}

TEST_F(BoatFishing, FrozenTimeAndForcedWeatherHoldThroughTheLoop) {
    game::DeveloperMode* dev = world->developer();
    dev->use_digest(eng::sha256_hex("live-test-key"));
    ASSERT_TRUE(dev->authenticate("live-test-key"));
    dev->set_flag("enabled", true);
    dev->set_hour(23.5);
    const int day = world->voyage.day_number;
    // Going from 23:30 to 7:00 sets the clock back within the same day. It must not be taken for a
    // passed midnight, so the day number stays.
    dev->set_hour(7.0);
    EXPECT_EQ(world->voyage.day_number, day);
    EXPECT_NEAR(world->voyage.world_time, 7.0 / 24.0, 1e-12);
    dev->set_flag("freeze_time", true);
    dev->set_weather(2);
    // The weather is left 0.05 s short of its next change, so the one-second run crosses that
    // moment and would replace a weather that was not held.
    world->voyage.weather_clock = game::World::WEATHER_SECONDS - 0.05;
    run(1.0);
    EXPECT_NEAR(world->voyage.world_time, 7.0 / 24.0, 1e-12);
    EXPECT_EQ(world->voyage.weather, 2);
    dev->set_flag("freeze_time", false);
    // Half a second after the freeze is lifted the clock has to have moved, so the equality above
    // came from the freeze and not from a clock that stands still anyway.
    run(0.5);
    EXPECT_GT(world->voyage.world_time, 7.0 / 24.0);
}

TEST_F(BoatFishing, AKeptCommissionFishShowsTheNoticeWithWhatIsAboard) {
    auto* quests = world->component<game::CommissionController>();
    auto* notice = world->component<game::QuestCatchNotice>();
    ASSERT_NE(quests, nullptr);
    ASSERT_NE(notice, nullptr);
    nlohmann::json offer = quests->offer(0);
    // The rest of the test reads the offer's species, which it can rely on only for an order of
    // fish.
    ASSERT_EQ(offer.value("kind", std::string()), "fish");
    // Held as taken at the dock, an order of two so the first fish is a step on the way.
    offer["amount"] = 2;
    world->voyage.island_quest = offer;
    world->voyage.island_quest_index = 0;
    ASSERT_TRUE(quests->has_order());
    const std::string wanted = offer["species"].get<std::string>();
    int species = -1, other = -1;
    // Finds the wanted species and the first that differs from it. The other one is 0, or 1 when
    // species 0 is the wanted one.
    for (size_t i = 0; i < game::FishCatalog::SPECIES.size(); ++i) {
        if (game::FishCatalog::SPECIES[i].id == wanted) species = int(i);
        else if (other < 0) other = int(i);
    }
    ASSERT_GE(species, 0);
    struct Step {
        int species;
        bool keep;
        std::string heading_end;  // "" when the notice must not be (re)presented
        bool complete;
    };
    // The steps build on each other and must stay in this order. The hold is not emptied between
    // them, so the count goes from 1/2 to 2/2 and a third fish of the kind is more than the order
    // needs.
    const Step steps[] = {
        {other, true, "", false},      // another kind counts for nothing
        {species, false, "", false},   // a released fish is not aboard
        {species, true, "  1/2", false},
        {species, true, "  2/2", true},
        {species, true, "", true},     // past the amount the order needs nothing more
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.heading_end.empty() ? "no notice" : s.heading_end);
        // The notice is blanked before each step, so any text found afterwards was presented by
        // this fish.
        notice->remaining = 0.0;
        notice->heading->set_text("");
        // No chest or map comes up with the fish: its event would take the line.
        world->catch_rng.seed(seed_drawing(VoyageWorld::CACHE_CHANCE + VoyageWorld::MAP_CHANCE, 1.0));
        world->begin_fishing();
        land(s.species);
        view->finish_catch(s.keep);
        world->finish_fishing(true);
        if (s.heading_end.empty()) {
            EXPECT_EQ(notice->heading->text(), "");
            continue;
        }
        const std::string heading = notice->heading->text();
        // Compares only the end of the heading, which holds the count. The text before it is left
        // open.
        EXPECT_EQ(heading.substr(heading.size() - s.heading_end.size()), s.heading_end);
        // No frame runs between the decision and this check, so the time left is still the full
        // showing time.
        EXPECT_DOUBLE_EQ(notice->remaining, game::QuestCatchNotice::SHOW_SECONDS);
        const std::string detail = notice->detail->text();
        // The line about handing the fish over belongs to a filled order: it must be absent at 1/2
        // and present at 2/2.
        EXPECT_EQ(detail.find("返回找老玉米交付") != std::string::npos, s.complete) << detail;
        // The event line repeats both lines on one.
        EXPECT_EQ(toast().find(heading + " · "), 0u) << toast();
        EXPECT_EQ(toast().find('\n'), std::string::npos);
    }
}
