// The trade controller in the built world: what the boat can reach, the busy test and the back
// router, the periodic save, the counter pages' prices and buttons, and the transactions with
// their sounds and saves.
#include <gtest/gtest.h>

#include "codex/fish_advice.h"
#include "codex/fish_handbook.h"
#include "codex/fish_targets.h"
#include "data/fish_catalog.h"

#include <cmath>
#include <filesystem>
#include <thread>

#include "codex/voyage_log.h"
#include "data/fish_catalog.h"
#include "data/fishing_tutorial.h"
#include "data/trade_catalog.h"
#include "data/line_reels.h"
#include "data/save_io.h"
#include "content/content_registry.h"
#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/core/files.h"
#include "engine/core/scene_tree.h"
#include "engine/core/write_queue.h"
#include "engine/input/keys.h"
#include "engine/physics/physics_nodes.h"
#include "engine/scene/camera3d.h"
#include "engine/scene/label3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/range.h"
#include "save/game_save.h"
#include "sea/sea_event_panel.h"
#include "sea/sea_events.h"
#include "shell/game_settings.h"
#include "shell/menu_world.h"
#include "shell/mobile_controls.h"
#include "story/story_catalog.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "engine/core/clock.h"
#include "rig/boat_crew.h"
#include "story/island_story.h"
#include "trade/boat_storage.h"
#include "trade/chest_lock.h"
#include "trade/crane_salvage.h"
#include "trade/equipment_trials.h"
#include "trade/loot_search.h"
#include "trade/ledger_world.h"
#include "trade/sale_audio.h"
#include "trade/sea_merchant.h"
#include "guidance/lesson_machine.h"
#include "guidance/lesson_panel.h"
#include "guidance/rest_activity.h"
#include "guidance/voyage_guides.h"
#include "quests/daily_tasks.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "voyage/voyage_world.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_sea.h"
#include "world/boat_fleet.h"

namespace {

namespace fs = std::filesystem;
namespace cat = game::TradeCatalog;
using game::GameSettings;
using game::SeaTrade;
using game::TradePanel;
using game::VoyageWorld;

// One launched voyage with the trade controller picked out, and the helpers the tests use to put
// the boat, the merchant and the crane where a case needs them. The helpers write state directly
// instead of playing up to it, so a test can start in the middle of a situation.
struct Voyage : voyage_fixture::Launched {
    SeaTrade* trade = nullptr;
    // The base launches the voyage before this body runs, so the world already exists when the
    // controller is looked up in it. The volume is set here, before a test can sell or buy
    // anything.
    Voyage(const std::string& mode, const std::string& save_path, bool persistence)
        : Launched(mode, save_path, persistence) {
        trade = world->component<game::SeaTrade>();
        trade->sale_sound->volume_override = 1.0;
    }
    // The crane assembly the fitted upgrade puts on the boat (the stand-in scene has no models).
    void fit_crane() {
        // The upgrade goes into the ledger on every call, but the nodes are built only if the boat
        // has no SalvageCrane yet, so calling this twice does not stack two cranes. Both halves
        // matter: the ledger entry says the crane is owned, and the Boom node under it gives the
        // assembly its arm.
        world->ledger().upgrades.insert("salvage_crane");
        if (world->visual->find_child("SalvageCrane", false)) return;
        auto* crane = world->visual->add_child<eng::Node3D>("SalvageCrane");
        crane->set_position({1.2f, 1.4f, 0.5f});
        crane->add_child<eng::Node3D>("Boom")->set_position({0.0f, 0.45f, 0.0f});
    }
    // Uses the point's x and z and drops its height: the boat is put at y 0 whatever the height of
    // the post or chest it is sent to. The transform is synced right after the move, as
    // anchor_merchant does for the merchant's body, so the tests can ask about reach at once
    // without advancing a frame.
    void at(glm::vec3 p) {
        world->boat->set_position({p.x, 0.0f, p.z});
        world->boat->sync_transform();
    }
    // Places the boat on the post itself, not on the shop's approach point; the reach test covers
    // the approach separately.
    void at_shop(const std::string& id) { at(cat::shop(id).position); }
    // Skips the merchant's glide. arrive_at has to come first because it begins an arrival; the
    // body is then moved straight to the anchor and the state overwritten with "anchored". Set the
    // other way round, the state would be back at the arrival and the merchant would not count as
    // a shop in reach.
    void anchor_merchant(glm::vec3 p) {
        trade->merchant->arrive_at(p);
        trade->merchant->body->set_global_position(p);
        trade->merchant->body->sync_transform();
        trade->merchant->state = "anchored";
    }
    // The text the HUD shows the player last. Without an event label it is an empty string, so
    // tests can compare it without checking for null first.
    std::string event() const { return world->hud.event_label ? world->hud.event_label->text() : ""; }
    // Counts the saves the trade asks for instead of writing them.
    void count_saves(int& saves) { save_counter.install(*world, saves); }
    // A member, so that it outlives the count_saves call that installs it and goes on counting for
    // the rest of the voyage. It counts into the caller's own integer, which tests set back to 0
    // after a step whose saves they don't want to include.
    voyage_fixture::SaveCounter save_counter;
};

// Fixture for the tests that work with a save path of their own. The rename hook is a global of
// the file layer, so it is cleared here, before the folder is cleaned up: a test that stops early
// with the hook set would otherwise make the renames of later tests fail too.
class SeaTradeTest : public voyage_fixture::SaveFolderTest {
  protected:
    void TearDown() override {
        eng::files::testing::rename_hook = nullptr;
        SaveFolderTest::TearDown();
    }
};

// A row of the open page: its title label, detail, and button.
struct Row {
    std::string title, detail, button, tooltip;
    bool disabled = false;
    // Points at the button in the open page and is not owned. A purchase or a rebuild replaces the
    // page's rows, so fetch the row again after either one instead of keeping this pointer. It
    // stays null in the empty row that row_titled returns when nothing matches.
    eng::Button* node = nullptr;
};

// Reads the page back from its nodes, as the player would see it, instead of asking the panel what
// it meant to show. Texts and the disabled flag are copied, so they remain readable after a
// rebuild, while the button is a live pointer.
std::vector<Row> rows(const TradePanel& panel) {
    std::vector<Row> out;
    for (const auto& child : panel.content->children()) {
        // rfind with position 0 tests for a prefix, so a name that goes on after "ItemRow" counts
        // as well. Other children of the page, such as plain labels or the scrap controls, are
        // passed over, as is a row with fewer than three children.
        if (child->name().rfind("ItemRow", 0) != 0 || child->child_count() < 3) continue;
        Row r;
        // The reading depends on the row's layout: child 1 is the column holding the title and
        // then the detail, and child 2 is the button. The static casts check nothing at run time,
        // so a change to the order of a row's children in the panel has to be made here too.
        auto* column = child->child(1);
        r.title = static_cast<eng::Label*>(column->child(0))->text();
        r.detail = static_cast<eng::Label*>(column->child(1))->text();
        r.node = static_cast<eng::Button*>(child->child(2));
        r.button = r.node->text();
        r.tooltip = r.node->tooltip_text();
        r.disabled = r.node->disabled();
        out.push_back(r);
    }
    return out;
}

// Matches the start of the title, so "净水补给" still finds the row when a discount badge follows it;
// if several rows share the prefix, the first one wins. A missing row is recorded as a failure but
// does not stop the test, and the caller gets a row whose button is null.
Row row_titled(const TradePanel& panel, const std::string& prefix) {
    for (const Row& r : rows(panel))
        if (r.title.rfind(prefix, 0) == 0) return r;
    ADD_FAILURE() << "no row " << prefix;
    return {};
}

// Runs a table of boat positions through one voyage and checks which target wins: a treasure
// before the merchant, the merchant before a shop, and nothing at all while fishing. Each case
// also checks that the prompt on screen agrees with the target.
TEST_F(SeaTradeTest, ReachFollowsTreasureMerchantShopPrecedenceAcrossTheSeam) {
    Voyage v("new", path_, false);
    game::TradeLedger& ledger = v.world->ledger();
    const glm::vec3 harbor = cat::shop("harbor").position;
    const cat::ShopRecord& town = cat::shop("town");
    // Unit direction from the town's post out through its approach point. Stepping along it moves
    // away from the post as well, so at 4.5 m past the approach point only the approach's own 5 m
    // reach can still answer, and at 5.5 m nothing does.
    const glm::vec3 away = glm::normalize(town.approach - town.position);
    // The full width of the wrapped world, from -WORLD_LIMIT to +WORLD_LIMIT. A point moved by W
    // along x or z is the same place seen across the seam.
    const float W = 2.0f * game::World::WORLD_LIMIT;
    struct Case {
        const char* name;
        glm::vec3 boat;
        bool treasure_at_harbor;  // a held map whose chest lies 6 m from the harbour post
        bool merchant_at_harbor;
        bool fishing;
        SeaTrade::InteractionTarget want;
    };
    const Case cases[] = {
        {"harbour post", harbor, false, false, false, {"shop", "harbor"}},
        {"treasure before the shop", harbor, true, false, false, {"treasure", "light"}},
        {"merchant before the shop", harbor, false, true, false, {"shop", "merchant"}},
        {"treasure before the merchant", harbor, true, true, false, {"treasure", "light"}},
        {"fishing reaches nothing", harbor, true, true, true, {}},
        {"approach within 5 m, post beyond 12 m", town.approach + away * 4.5f, false, false, false,
         {"shop", "town"}},
        {"approach beyond 5 m", town.approach + away * 5.5f, false, false, false, {}},
        {"approach one wrap away", town.approach + glm::vec3(W, 0, 0), false, false, false,
         {"shop", "town"}},
        {"treasure one wrap away", harbor + glm::vec3(0, 0, -W), true, false, false,
         {"treasure", "light"}},
        {"open sea", {40.0f, 0.0f, 40.0f}, true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one ledger, so maps, chest positions and the merchant are taken away
        // before each one; a leftover chest would outrank the shop in the following case.
        ledger.maps.clear();
        ledger.treasure_positions.clear();
        if (c.treasure_at_harbor) {
            ledger.maps.insert("light");
            // Chest positions are kept as a pair of x and z with no height. At 6 m the chest lies
            // inside its 7 m reach from the post.
            ledger.treasure_positions["light"] = {harbor.x + 6.0, harbor.z};
        }
        v.trade->merchant->remove(600.0);
        // The merchant stands 14 m from the post and is still in reach there, so the harbour shop
        // and the merchant compete for the same boat position.
        if (c.merchant_at_harbor) v.anchor_merchant(harbor + glm::vec3(0, 0, 14.0f));
        v.world->fishing = c.fishing;
        v.at(c.boat);
        EXPECT_EQ(v.trade->interaction_target(), c.want)
            << v.trade->interaction_target().kind << " " << v.trade->interaction_target().id;
        // The prompt is formatted again only when what it reads changes, a reach after nothing
        // in reach (a hidden prompt) included.
        v.trade->update_prompt();
        // A hidden prompt keeps whatever text it had, so it is read as empty here. That makes it
        // comparable with prompt_text, which is empty when nothing is in reach.
        const std::string shown = v.trade->prompt->is_visible() ? v.trade->prompt->text() : "";
        EXPECT_EQ(shown, v.trade->prompt_text());
        EXPECT_EQ(shown.empty(), c.want.empty());
    }
    // The treasure's reach ends at 7 m, wrapped across the seam too.
    ledger.maps = {"light"};
    // The chest lies 3 m inside the positive edge. A boat 3.9 m inside the negative edge is 3 +
    // 3.9 = 6.9 m away across the seam and reaches it; at 4.1 m the distance is 7.1 m and it does
    // not. Measured without the wrap, both would be almost a whole world apart.
    ledger.treasure_positions["light"] = {game::World::WORLD_LIMIT - 3.0, 0.0};
    v.world->fishing = false;
    v.at({-game::World::WORLD_LIMIT + 3.9f, 0.0f, 0.0f});
    EXPECT_EQ(v.trade->interaction_target().kind, "treasure");
    v.at({-game::World::WORLD_LIMIT + 4.1f, 0.0f, 0.0f});
    EXPECT_TRUE(v.trade->interaction_target().empty());
}

// The prompt gives way to the touch controls' own button: touch controls installed after the
// first tick, and taken away again, are followed.
TEST_F(SeaTradeTest, ThePromptFollowsTouchControlsComingAndGoing) {
    Voyage v("new", path_, false);
    v.at_shop("harbor");
    v.trade->update_prompt();
    ASSERT_TRUE(v.trade->prompt->is_visible());
    auto controls = std::make_unique<game::MobileControls>();
    // The layout file is put beside the test's own save, so the controls read and write nothing
    // outside the test folder.
    controls->layout_path = (fs::path(path_).parent_path() / "touch_layout.cfg").string();
    // The tree takes ownership of the controls and hands back a plain pointer, which is the one to
    // use from here on because the unique_ptr has been moved from.
    auto* touch = static_cast<game::MobileControls*>(
        v.tree.register_service(game::MobileControls::SERVICE_NAME, std::move(controls)));
    ASSERT_NE(touch, nullptr);
    touch->enable_for_test();
    v.trade->update_prompt();
    EXPECT_FALSE(v.trade->prompt->is_visible());
    // The returned owner is dropped at once, so the controls are destroyed on this line and the
    // pointer is dead. The next prompt update has to look the service up again instead of using
    // one it remembered from before.
    v.tree.root()->remove_child(touch);
    v.trade->update_prompt();
    EXPECT_TRUE(v.trade->prompt->is_visible());
}

// Follows the hold on the world from opening to release: interact opens the shop and hides the
// HUD, and close_panel, which Esc ends up in as well, undoes both and clears the seller. The later
// parts check a salvage, a HUD that was already hidden, and the openings that are refused.
TEST_F(SeaTradeTest, BusyTestAndBackRouterHoldAndReleaseTheWorld) {
    Voyage v("new", path_, false);
    v.at_shop("harbor");
    EXPECT_FALSE(v.trade->is_busy());
    v.trade->interact();
    ASSERT_TRUE(v.trade->is_busy()) << "E at the post opens the shop";
    EXPECT_EQ(v.trade->seller, "harbor");
    EXPECT_FALSE(v.world->hud.root->is_visible());
    EXPECT_TRUE(v.trade->hud_was_visible);
    // Esc reaches the router through the world's input handling.
    eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    v.world->handle_input(esc);
    EXPECT_FALSE(v.trade->is_busy());
    EXPECT_TRUE(v.world->hud.root->is_visible());
    EXPECT_EQ(v.trade->seller, "");

    // A salvage holds the world on its own; Esc cancels it and closes the panel in one call.
    v.trade->open_shop("harbor");
    // Writing the id by hand is enough to stand for a running salvage, with no crane or chest
    // needed. The panel is open at the same time, so a single close_panel has two things to end.
    v.trade->salvage_id = "light";
    v.trade->close_panel();
    EXPECT_EQ(v.event(), "已取消打捞");
    EXPECT_FALSE(v.trade->panel->is_visible());
    EXPECT_TRUE(v.trade->salvage_id.empty());
    EXPECT_TRUE(v.world->hud.root->is_visible());
    EXPECT_FALSE(v.trade->is_busy());

    // A HUD hidden before the shop opened stays hidden after it closes.
    v.world->hud.root->hide();
    v.trade->open_shop("harbor");
    // Closing puts the HUD back to what was noted in hud_was_visible when the shop opened, instead
    // of simply showing it. Here the note was "hidden", so hidden it remains.
    v.trade->close_panel();
    EXPECT_FALSE(v.world->hud.root->is_visible());
    v.world->hud.root->show();

    // Out of reach, or while fishing, nothing opens; with nothing near the player is told.
    v.at({40.0f, 0.0f, 40.0f});
    v.trade->open_shop("harbor");
    EXPECT_FALSE(v.trade->is_busy());
    v.trade->interact();
    EXPECT_EQ(v.event(), SeaTrade::NOTHING_NEAR);
    v.at_shop("harbor");
    v.world->fishing = true;
    v.trade->interact();
    EXPECT_FALSE(v.trade->is_busy());
    v.world->fishing = false;
    // The boat is at the harbour post and no longer fishing, so the unknown shop id is the only
    // thing left that can refuse the opening.
    v.trade->open_shop("nowhere");
    EXPECT_FALSE(v.trade->is_busy());
}

// The controller reaches the parts above its folder only through the component table: each
// interface it declares is answered by the part that owns it, and a freed part drops out.
TEST_F(SeaTradeTest, PeersAnswerFromTheComponentTableAndDropOutWhenFreed) {
    Voyage v("new", path_, false);
    SeaTrade& t = *v.trade;
    VoyageWorld& w = *v.world;
    const struct {
        const char* peer;
        const void* asked;
        const void* owner;
    } rows[] = {
        {"aboard work", t.peer<game::AboardWork>(),
         static_cast<game::AboardWork*>(w.component<game::RestActivity>())},
        {"guide", t.peer<game::TradeGuide>(), static_cast<game::TradeGuide*>(w.component<game::VoyageGuides>())},
        {"decor shelf", t.peer<game::DecorShelf>(),
         static_cast<game::DecorShelf*>(w.component<game::FishHandbook>())},
        {"trip notes", t.peer<game::TripNotes>(), static_cast<game::TripNotes*>(w.component<game::VoyageLog>())},
        {"activity tally", t.peer<game::ActivityTally>(),
         static_cast<game::ActivityTally*>(w.component<game::DailyTasks>())},
        // What the ledger and the trials ask for, from the same table.
        {"fleet roster", t.peer<game::FleetRoster>(),
         static_cast<game::FleetRoster*>(w.component<game::BoatFleet>())},
        {"catch advice", t.peer<game::CatchAdvice>(),
         static_cast<game::CatchAdvice*>(w.component<game::FishHandbook>())},
        {"trip album", t.peer<game::TripAlbum>(), static_cast<game::TripAlbum*>(w.component<game::VoyageLog>())},
        {"panel hold", t.peer<game::PanelHold>(), static_cast<game::PanelHold*>(&t)},
        {"fishing waters", t.peer<game::FishingWaters>(), static_cast<game::FishingWaters*>(&w.sea())},
        {"chart fold", t.peer<game::ChartFold>(), static_cast<game::ChartFold*>(&w.sea())},
    };
    for (const auto& row : rows) {
        // Null is ruled out first because two missing parts would compare equal on the next line.
        // The addresses are compared as void pointers, so both sides must be converted to the same
        // interface type beforehand: a class with several bases has a different address for each
        // of them.
        EXPECT_NE(row.asked, nullptr) << row.peer;
        EXPECT_EQ(row.asked, row.owner) << row.peer;
    }
    ASSERT_NE(t.peer<game::TradeSaveFile>(), nullptr);
    ASSERT_NE(t.peer<game::SaveWriter>(), nullptr);
    ASSERT_NE(t.peer<game::SaveNow>(), nullptr);
    // Checks that the two go together, not that either is there: the ledger's view offers a sale
    // world exactly when the live lesson is part of the world.
    EXPECT_EQ(w.ledger_world().sale_world() != nullptr, w.has<game::LiveLesson>());
    EXPECT_EQ(t.loot_records(), &w.save().loot_records);

    // The merchant's decorations read the save's aquarium.
    w.save().aquarium_decor = {{"coral", true}};
    // The aquarium was given the coral alone, so exactly one offer may come back marked as owned.
    int owned = 0;
    for (const game::DecorOffer& d : t.peer<game::DecorShelf>()->decor_offers()) owned += d.owned ? 1 : 0;
    EXPECT_EQ(owned, 1);

    // A rest aboard holds the world through the controller's busy test.
    game::RestActivity* rest = w.component<game::RestActivity>();
    rest->mode = "sleep";
    EXPECT_TRUE(t.is_busy());
    // Freed, the activities no longer answer: the busy test and the back router go on without.
    std::unique_ptr<eng::Node> gone = rest->parent()->remove_child(rest);
    // Destroys the activities for good, and with them the "sleep" mode that held the world. The
    // old pointer is dead after this, so the test goes on through the component table.
    gone.reset();
    EXPECT_EQ(t.peer<game::AboardWork>(), nullptr);
    t.close_panel();
    EXPECT_FALSE(t.is_busy());
}

// Follows the autosave clock through its limit and past a save of another kind. The clock adds up
// the ticks and goes back to 0 when its own save is made; the save from opening a shop doesn't
// touch it.
TEST_F(SeaTradeTest, PeriodicSaveRunsOnlyAfterMoreThanThirtySeconds) {
    Voyage v("new", path_, false);
    int saves = 0;
    v.count_saves(saves);
    // The first tick of a new voyage starts the treasure cycle, which saves by itself.
    v.trade->tick(0.0);
    // Drops the save that the first treasure cycle made, so the count below starts with the
    // periodic saves alone. The clock is set back as well, to make the sums exact.
    saves = 0;
    v.trade->autosave_time = 0.0;
    v.trade->tick(15.0);
    v.trade->tick(15.0);
    EXPECT_EQ(saves, 0) << "exactly 30 s is not more than 30 s";
    // 15 + 15 + 0.001 = 30.001 s is the first total above 30, so this tick saves and the clock
    // restarts from 0 without carrying the rest over.
    v.trade->tick(0.001);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(v.trade->autosave_time, 0.0);
    // Other saves leave the clock alone, and it runs on while a panel is open.
    v.trade->tick(20.0);
    v.at_shop("harbor");
    v.trade->open_shop("harbor");
    EXPECT_EQ(saves, 2) << "opening a shop saves";
    EXPECT_EQ(v.trade->autosave_time, 20.0);
    // The clock stood at 20 s when the shop opened, so 10.5 s more gives 30.5 s and the third
    // save. Had the shop's save reset the clock, this tick would leave it at 10.5 s and save
    // nothing.
    v.trade->tick(10.5);
    EXPECT_EQ(saves, 3);
}

// With persistence off a purchase still goes through and counts as saved: no file appears at the
// path, and the player is not told of a failed save.
TEST_F(SeaTradeTest, TestSwitchesTurnPersistenceOffAndSavesStillSucceed) {
    for (const char* sw : {"--test-harbor", "--capture-harbor", "--test-trade"})
        EXPECT_FALSE(game::GameSave::persistence_allowed(false, {sw})) << sw;
    // A first argument of true refuses persistence even with no switch given, while an unrelated
    // switch such as --demo leaves it on.
    EXPECT_FALSE(game::GameSave::persistence_allowed(true, {}));
    EXPECT_TRUE(game::GameSave::persistence_allowed(false, {"--demo"}));
    Voyage v("new", path_, false);
    v.at_shop("harbor");
    v.trade->open_shop("harbor");
    v.world->voyage.fuel = 40.0;
    v.trade->buy_supply("fuel");
    EXPECT_EQ(v.trade->panel->status, "补给已装船");
    EXPECT_FALSE(eng::files::exists(path_));
    EXPECT_NE(v.event(), SeaTrade::SAVE_FAILED);
}

TEST_F(SeaTradeTest, ShopsAndTheArchiveOpenOnTheirTabs) {
    Voyage v("new", path_, false);
    v.at_shop("industry");
    v.trade->open_shop("industry");
    TradePanel& p = *v.trade->panel;
    ASSERT_EQ(p.tabs->tab_count(), 6);
    EXPECT_EQ(p.current_tab_title(), "船只改装");
    EXPECT_EQ(p.section_title->text(), "铁锚船坞");
    // A tab picked from code does what a click does: clears the message, rebuilds, tops.
    p.status = "银币不足";
    p.select_tab("出售");
    EXPECT_EQ(p.status, "");
    EXPECT_EQ(p.section_title->text(), "船上货舱");
    EXPECT_EQ(p.subtitle->text().find("0 尾"), 0u);
    v.trade->close_panel();
    // The archive needs no counter in reach. It opens out at sea with a single tab and an empty
    // seller, while the shipyard opened with six tabs.
    v.at({40.0f, 0.0f, 40.0f});
    v.trade->open_journal();
    EXPECT_EQ(p.tabs->tab_count(), 1);
    EXPECT_EQ(p.heading->text(), "海图档案");
    EXPECT_EQ(v.trade->seller, "");
    // The wallet's infinite coins.
    v.world->ledger().infinite_money = true;
    p.rebuild();
    EXPECT_EQ(p.balance->text().find("银币 ∞"), 0u);
}

// Checks what the supply rows say under changing wallets, supplies and sellers. Values are written
// straight into the ledger and the voyage, so the page has to be rebuilt before its rows are read
// again.
TEST_F(SeaTradeTest, CounterRowsShowPricesBadgesAndButtons) {
    Voyage v("new", path_, false);
    game::TradeLedger& ledger = v.world->ledger();
    TradePanel& p = *v.trade->panel;
    v.at_shop("harbor");
    v.trade->open_shop("harbor");
    v.world->voyage.fuel = 50.0;
    p.rebuild();
    Row water = row_titled(p, "净水补给");
    EXPECT_EQ(water.title, "净水补给  ·  八折");
    EXPECT_NE(water.detail.find("8 银币"), std::string::npos) << water.detail;
    Row fuel = row_titled(p, "燃油桶");
    EXPECT_EQ(fuel.title, "燃油桶");
    EXPECT_NE(fuel.detail.find("16 银币"), std::string::npos);
    // Reputation lowers the price: the same barrel of fuel goes from 16 coins to 14 at reputation
    // 5. It is cleared afterwards so that the prices further down are the plain ones again.
    ledger.reputation["harbor"] = 5;
    p.rebuild();
    EXPECT_NE(row_titled(p, "燃油桶").detail.find("14 银币"), std::string::npos)
        << row_titled(p, "燃油桶").detail;
    ledger.reputation.clear();
    // Island shops: the brass rod only at the merchant, owned rods everywhere, reels.
    EXPECT_EQ(row_titled(p, "黄铜深海竿").button, "仅行商");
    EXPECT_TRUE(row_titled(p, "黄铜深海竿").disabled);
    EXPECT_EQ(row_titled(p, "竹木手轮竿").button, "已拥有");
    EXPECT_EQ(row_titled(p, "深海鱼块").button, "仅行商");
    // The titles come from the reel table instead of being written out here. Row 0 is the reel a
    // new voyage already has fitted, and row 3 is one that island shops show but leave to the
    // merchant.
    const std::string reel0(game::LineReels::row(0).title), reel3(game::LineReels::row(3).title);
    EXPECT_EQ(row_titled(p, reel0).button, "已装备");
    EXPECT_EQ(row_titled(p, reel3).button, "仅行商");
    // A full supply, and coins exactly at the price.
    v.world->voyage.fuel = 100.0;
    v.world->voyage.thirst = 50.0;
    // Eight coins sit right on the limit: the water at 8 coins and the worm bait can be bought,
    // the shrimp bait can't. Thirst is lowered too, because a full supply would show as full
    // whatever the wallet held.
    ledger.set_coins(8);
    p.rebuild();
    EXPECT_EQ(row_titled(p, "燃油桶").button, "已满");
    EXPECT_EQ(row_titled(p, "燃油桶").tooltip, "补给已满");
    EXPECT_EQ(row_titled(p, "净水补给").button, "购买") << "8 coins buy an 8-coin good";
    EXPECT_FALSE(row_titled(p, "净水补给").disabled);
    EXPECT_EQ(row_titled(p, "蚯蚓饵").button, "购买");
    EXPECT_EQ(row_titled(p, "虾肉饵").button, "银币不足");
    EXPECT_EQ(row_titled(p, "虾肉饵").tooltip, row_titled(p, "虾肉饵").detail);
    v.trade->close_panel();

    // The merchant marks supplies up and sells only the deep-sea bait.
    ledger.set_coins(120);
    v.at({60.0f, 0.0f, 60.0f});
    v.anchor_merchant({60.0f, 0.0f, 60.0f});
    v.trade->open_shop("merchant");
    ASSERT_TRUE(p.is_visible());
    v.world->voyage.fuel = 50.0;
    p.rebuild();
    EXPECT_NE(row_titled(p, "燃油桶").detail.find("19 银币"), std::string::npos);
    EXPECT_EQ(row_titled(p, "燃油桶").title, "燃油桶") << "no badge at the merchant";
    EXPECT_NE(row_titled(p, "深海鱼块").detail.find("48 银币"), std::string::npos);
    EXPECT_EQ(row_titled(p, "深海鱼块").button, "购买");
    EXPECT_EQ(row_titled(p, "蚯蚓饵").button, "岛屿商店");
    EXPECT_TRUE(row_titled(p, "蚯蚓饵").disabled);
    // The merchant does sell this reel, so the reason changes from the seller to the wallet: 120
    // coins cover the deep-sea bait at 48 but not the reel.
    EXPECT_EQ(row_titled(p, reel3).button, "银币不足");
    EXPECT_EQ(p.subtitle->text(), "海上行商 · 流动补给");
}

TEST_F(SeaTradeTest, SalePageOffersTheHoldScrapAndReserves) {
    Voyage v("new", path_, false);
    TradePanel& p = *v.trade->panel;
    // Past the fishing lesson: its sale step would hold the shiny fish back.
    v.world->voyage.story["fishing_tutorial_seen"] = true;
    // One ordinary fish and one shiny one, so the page has to price and tag them differently side
    // by side.
    v.world->voyage.hold = nlohmann::json::array({game::FishCatalog::make_catch(0, 30, 1),
                                           game::FishCatalog::make_catch(1, 30, 1, true)});
    v.world->voyage.scrap = 0;
    v.world->voyage.ship_reserves = {{"fuel", 9}, {"hunger", 3}, {"thirst", 0}};
    v.at_shop("harbor");
    v.trade->open_shop("harbor");
    p.select_tab("出售");
    Row all = row_titled(p, "全部渔获");
    EXPECT_EQ(all.button, "全部出售");
    const Row shiny = row_titled(p, "✦ 炫彩 · ");
    EXPECT_NE(shiny.detail.find("炫彩溢价 ×2 · 最低 40 银币"), std::string::npos);
    EXPECT_EQ(shiny.button, "出售");
    // Still no fish the lesson may ring: a shiny one is never sold for the lesson.
    EXPECT_FALSE(shiny.node->get_meta_as<bool>("tutorial_sale_safe", true));
    // The expected title is built from the hold's own entry. The tag is read with the opposite of
    // the expected value as its default, here false and for the shiny fish true, so a row that
    // carries no tag at all fails the check instead of passing by accident.
    const Row plain = row_titled(p, game::FishCatalog::catch_title(v.world->voyage.hold[0]));
    ASSERT_NE(plain.node, nullptr);
    EXPECT_TRUE(plain.node->get_meta_as<bool>("tutorial_sale_safe", false));
    // Reserves: floor(9 * 3 / 10) = 2; three hunger units make 0 coins and cannot be sold.
    EXPECT_EQ(row_titled(p, "备用燃料").button, "全卖 · +2 银币");
    EXPECT_FALSE(row_titled(p, "备用燃料").disabled);
    EXPECT_EQ(row_titled(p, "干粮").button, "全卖 · +0 银币");
    EXPECT_TRUE(row_titled(p, "干粮").disabled);
    // No scrap: the box cannot be edited, presets and sale buttons are off, quantity 1.
    EXPECT_TRUE(row_titled(p, "修船木料").disabled);
    // The quantity rests at its lower bound of 1 even with no scrap aboard, so it is the disabled
    // controls and not a zero that stop a sale.
    EXPECT_EQ(p.scrap_sale_quantity, 1);
    auto* controls = p.content->find_child("ScrapBulkControls", false);
    ASSERT_NE(controls, nullptr);
    auto* box = dynamic_cast<eng::SpinBox*>(controls->find_child("ScrapSaleQuantity", false));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->line_edit()->editable);
    for (const auto& c : controls->children()) {
        // The controls also hold the quantity box, which is not a button and is skipped; it was
        // checked through its line edit above.
        auto* b = dynamic_cast<eng::Button*>(c.get());
        if (!b) continue;
        EXPECT_TRUE(b->disabled()) << b->text();
    }

    // Selling the whole hold sells every fish, the shiny one too, at the ledger's total.
    const int64_t before = v.world->ledger().coins();
    // The total must be taken before the press, because the sale empties the hold it is added up
    // from. The row's button also belongs to the old page, so it is not used again afterwards.
    const int64_t total = v.world->ledger().fish_total(v.world->ledger_world());
    all.node->press();
    EXPECT_EQ(v.world->ledger().coins(), before + total);
    EXPECT_TRUE(v.world->voyage.hold.empty());
    EXPECT_EQ(p.status, "货款已入账");
    EXPECT_EQ(v.trade->sale_sound->last_played, "income");
    EXPECT_NE(rows(p).empty(), true);
    EXPECT_EQ(p.subtitle->text().find("0 尾"), 0u) << "the page was rebuilt";
}

TEST_F(SeaTradeTest, TheLessonsSaleStepLiftsTheShopCardClearOfItsInstructions) {
    Voyage v("new", path_, false);
    TradePanel& p = *v.trade->panel;
    auto* lesson = v.world->component<game::LiveLesson>();
    ASSERT_NE(lesson, nullptr);
    v.world->voyage.hold = nlohmann::json::array({game::FishCatalog::make_catch(0, 30, 1)});
    v.at_shop("harbor");
    v.trade->open_shop("harbor");
    const float area_h = p.size().y;
    const eng::Rect2 centred = p.panel->rect();
    // The centred position is the reference for the rest of the test. It is measured before the
    // lesson starts, because the sale step moves the card.
    EXPECT_NEAR(centred.position.y, (area_h - centred.size.y) * 0.5f, 0.5f);

    lesson->machine->start();
    lesson->machine->set_step(game::LessonMachine::SALE_STEP);
    p.process(0.0);
    const eng::Rect2 lifted = p.panel->rect();
    // During the sale step the card sits 16 units from the top instead of in the middle. A process
    // call with no time passed is enough, so the move is immediate and not an easing.
    EXPECT_FLOAT_EQ(lifted.position.y, 16.0f);
    // The height is limited by 600 or by the area less 144, whichever is smaller. In an area 720
    // high that gives 576, and in one 900 high the 756 left over is cut to 600.
    EXPECT_LE(lifted.size.y, std::min(600.0f, area_h - 144.0f) + 0.01f) << "the card would cover the lesson's strip";
    // The storage page keeps its place during the same step.
    p.page = "storage";
    p.process(0.0);
    EXPECT_NEAR(p.panel->rect().position.y, centred.position.y, 0.5f);
    p.page = "shop";
    // The page is already back to the shop, so the lesson's end is the one change that can bring
    // the card down to its centred place again.
    lesson->machine->active = false;
    p.process(0.0);
    EXPECT_NEAR(p.panel->rect().position.y, centred.position.y, 0.5f) << "the card stayed up after the lesson";
}

// Goes through a purchase, a refusal, a counter out of reach and the emergency aid, and checks
// coins, supplies, message, saves and sound together, so that a transaction which does half its
// work is caught.
TEST_F(SeaTradeTest, TransactionsSucceedWholeOrRefuseWithTheLedgersText) {
    Voyage v("new", path_, false);
    game::TradeLedger& ledger = v.world->ledger();
    TradePanel& p = *v.trade->panel;
    int saves = 0;
    v.count_saves(saves);
    v.at_shop("harbor");
    v.trade->open_shop("harbor");
    // Opening the shop has already saved once; the count restarts so that the purchase accounts
    // for exactly one save.
    saves = 0;
    v.world->voyage.fuel = 50.0;
    p.rebuild();
    const int64_t coins = ledger.coins();
    row_titled(p, "燃油桶").node->press();
    EXPECT_EQ(ledger.coins(), coins - 16);
    EXPECT_GT(v.world->voyage.fuel, 50.0);
    EXPECT_EQ(p.status, "补给已装船");
    EXPECT_EQ(p.message->text(), "补给已装船");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(v.trade->sale_sound->last_played, "payment");

    // A refusal changes nothing, saves nothing, plays nothing.
    ledger.set_coins(3);
    v.world->voyage.fuel = 50.0;
    // The number of plays is compared, not the name of the last sound: "payment" is still the last
    // one from the purchase above and would look the same whether or not the refusal played it
    // again.
    const int plays = v.trade->sale_sound->plays;
    // The operation is called directly. It has to refuse by itself and not rely on the page having
    // disabled the button.
    v.trade->buy_supply("fuel");
    EXPECT_EQ(p.status, "银币不足");
    EXPECT_EQ(v.world->voyage.fuel, 50.0);
    EXPECT_EQ(ledger.coins(), 3);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(v.trade->sale_sound->plays, plays);

    // Without the counter in reach (or with a chest as the target) nothing happens at all.
    ledger.set_coins(120);
    p.status.clear();
    ledger.maps = {"light"};
    const glm::vec3 post = cat::shop("harbor").position;
    // A chest 3 m from the post is well within reach and outranks the shop, so the counter is no
    // longer the target although the boat hasn't moved. The status was cleared first, so even a
    // refusal text would show up here.
    ledger.treasure_positions["light"] = {post.x + 3.0, post.z};
    v.trade->buy_supply("fuel");
    EXPECT_EQ(p.status, "");
    EXPECT_EQ(ledger.coins(), 120);
    ledger.maps.clear();
    v.at({60.0f, 0.0f, 60.0f});
    v.trade->buy_supply("fuel");
    EXPECT_EQ(p.status, "");

    // The emergency aid raises what is low and leaves the rest.
    v.at_shop("harbor");
    ledger.set_coins(5);
    v.world->voyage.hold = nlohmann::json::array();
    v.world->voyage.scrap = 0;
    v.world->voyage.fuel = 50.0;
    v.world->voyage.hunger = 10.0;
    v.world->voyage.thirst = 30.0;
    v.world->voyage.hull = 90.0;
    // The aid is open to this boat with 5 coins, an empty hold and no scrap. Of the supplies only
    // hunger is low enough to be raised, from 10 to 20; fuel at 50 and thirst at 30 stay as they
    // are, and the aid costs nothing.
    ASSERT_TRUE(v.trade->can_request_aid());
    p.rebuild();
    row_titled(p, "雾港应急援助").node->press();
    EXPECT_EQ(v.world->voyage.fuel, 50.0);
    EXPECT_EQ(v.world->voyage.hunger, 20.0);
    EXPECT_EQ(v.world->voyage.thirst, 30.0);
    EXPECT_EQ(p.status, "雾港应急补给已装船");
    EXPECT_EQ(ledger.coins(), 5);
}

TEST_F(SeaTradeTest, AHullRepairAtTheCounterPaysWhenTheHammeringEnds) {
    Voyage v("new", path_, false);
    game::TradeLedger& ledger = v.world->ledger();
    TradePanel& p = *v.trade->panel;
    auto* rest = v.world->component<game::RestActivity>();
    ASSERT_NE(rest, nullptr);
    int saves = 0;
    v.count_saves(saves);
    // The ferry shop sells its repairs at a fifth off.
    v.at_shop("transit");
    // Worked out through the same catalogue and discount calls as the shop's, so the test follows
    // a change of price. The assertion after it makes sure there is a discount at all; without
    // one, charging the full price would pass unnoticed.
    const int64_t price = ledger.discounted("transit", cat::price("transit", cat::good("hull")));
    ASSERT_LT(price, cat::good("hull").price);
    // Each case gives the hull's lasting damage, the hull and the coins before, and the result
    // wanted. A repair adds 30 up to the maximum: 40 becomes 70, while 70 with 15 damage stops at
    // 85 instead of reaching 100.
    struct Case {
        const char* what;
        double damage, hull;
        int64_t coins;
        std::string status;
        double hull_after;
        bool paid;
    };
    const Case cases[] = {
        {"after a hit", 0.0, 40.0, 200, "维修完成", 70.0, true},
        {"up to the hull's maximum", 15.0, 70.0, 200, "维修完成", 85.0, true},
        {"coins exactly at the price", 0.0, 10.0, price, "维修完成", 40.0, true},
        {"too few coins", 0.0, 40.0, price - 1, "银币不足", 40.0, false},
        {"nothing to mend", 0.0, 100.0, 200, "船体完好", 100.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened anew for each case, because a paid repair closes the counter and the refused
        // cases close it at their end.
        v.trade->open_shop("transit");
        p.select_tab("补给");
        ASSERT_TRUE(v.trade->can_trade());
        v.world->restore_hull_damage(c.damage);
        v.world->voyage.hull = c.hull;
        ledger.set_coins(c.coins);
        saves = 0;
        const int plays = v.trade->sale_sound->plays;
        p.rebuild();
        const Row row = row_titled(p, "船体修缮");
        // A full hull is reported before the wallet is looked at; after that the row says whether
        // the coins suffice. One coin below the price is enough to change the button.
        EXPECT_EQ(row.button, c.status == "船体完好" ? "已满" : c.paid ? "购买" : "银币不足");
        // A refused row is disabled; its operation refuses by itself all the same.
        if (!row.disabled) row.node->press();
        else v.trade->buy_supply("hull");
        if (!c.paid) {
            EXPECT_FALSE(rest->busy());
            EXPECT_EQ(p.status, c.status);
            EXPECT_TRUE(p.is_visible()) << "a refusal keeps the counter open on its message";
            EXPECT_EQ(ledger.coins(), c.coins);
            EXPECT_EQ(saves, 0);
            v.trade->close_panel();
            continue;
        }
        ASSERT_EQ(rest->mode, "repair");
        EXPECT_FALSE(p.is_visible()) << "the counter closes while the hammer works";
        EXPECT_EQ(ledger.coins(), c.coins) << "nothing is charged before the work is done";
        // The whole tree is advanced here, not just the trade, because the hammering belongs to
        // the rest activity. The limit is 60 * 7 = 420 frames, or 7 s, so a repair that does not
        // finish ends the loop and fails the checks below instead of hanging the test.
        for (int i = 0; i < 60 * 7 && rest->busy(); ++i) v.tree.advance(1.0 / 60.0);
        EXPECT_DOUBLE_EQ(v.world->voyage.hull, c.hull_after);
        EXPECT_EQ(ledger.coins(), c.coins - price) << "charged once";
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(v.trade->sale_sound->plays, plays + 1);
        EXPECT_EQ(v.trade->sale_sound->last_played, "payment");
        EXPECT_EQ(v.world->hud.event_label->text(), c.status);
        const eng::ProgressBar* bar = v.world->hud.resource_bar("船体");
        ASSERT_NE(bar, nullptr);
        EXPECT_DOUBLE_EQ(bar->value(), c.hull_after);
    }
}

// Before the log is built (a save during the load) the world's coin book books straight into the
// log's record in the story; once the log is built, the log is the coin book.
TEST_F(SeaTradeTest, TheCoinBookBeforeAndAfterTheLogIsBuilt) {
    {
        game::VoyageWorld bare;
        game::CoinBook* book = bare.component<game::CoinBook>();
        ASSERT_NE(book, nullptr);
        nlohmann::json& log = bare.voyage.story["voyage_log"];
        log = game::VoyageLog::initial();
        game::VoyageLog::start(log, "随心出航", "", 1, 0.3, 100);
        // The trip was started with a wallet of 100. Writing 130 into the ledger goes past the
        // book, so it is observe_money that has to notice the 30 coins of difference and book them
        // as income.
        bare.ledger().stored_coins = 130;
        book->observe_money();
        EXPECT_EQ(bare.voyage.story["voyage_log"]["active"]["income"], 30);
        EXPECT_EQ(bare.voyage.story["voyage_log"]["active"]["wallet"], 130);
    }
    Voyage v("new", path_, false);
    game::VoyageLog* log = v.world->component<game::VoyageLog>();
    ASSERT_NE(log, nullptr);
    // The coin book is asked for by its interface and cast back to the log, which proves that they
    // are one object and not two that happen to agree.
    EXPECT_EQ(dynamic_cast<game::VoyageLog*>(v.world->component<game::CoinBook>()), log);
}

// The trials' log entries land in the story record the save keeps, and pass its rules.
TEST_F(SeaTradeTest, TrialEntriesReachTheVoyageLogRecord) {
    Voyage v("new", path_, false);
    game::LedgerWorld& view = v.world->ledger_world();
    game::TripAlbum* album = view.peer<game::TripAlbum>();
    ASSERT_NE(album, nullptr);
    album->log_start("新船首航 · 快艇");
    // Adding a memento writes twice: an album entry under the key "boat_swift" with the current
    // day, and a line in the running trip's events made of "纪念：" and the title. The trip has to be
    // started first so that there is a list of events to receive it.
    album->log_album("boat_swift", "新船首航 · 快艇", "……", "map");
    game::CoinBook* book = view.peer<game::CoinBook>();
    ASSERT_NE(book, nullptr);
    book->observe_money();
    const nlohmann::json& log = v.world->voyage.story["voyage_log"];
    EXPECT_EQ(log["active"]["title"], "新船首航 · 快艇");
    EXPECT_EQ(log["album"]["boat_swift"]["day"], v.world->voyage.day_number);
    EXPECT_EQ(log["active"]["events"], nlohmann::json::array({"纪念：新船首航 · 快艇"}));
    // The log is checked by its own rules and then again as part of the whole story, since the
    // save keeps the two together.
    EXPECT_TRUE(game::VoyageLog::valid(log)) << log.dump();
    EXPECT_TRUE(game::StoryCatalog::valid(v.world->voyage.story));
}

// A save restored over a running voyage reaches the parts that read the story record: the log
// forgets its armed trip and the story its running session, whoever restores it.
TEST_F(SeaTradeTest, ARestoredStoryStartsTheLogAndTheStoryOver) {
    Voyage v("new", path_, false);
    VoyageWorld& w = *v.world;
    auto* log = w.component<game::VoyageLog>();
    auto* story = w.component<game::IslandStory>();
    ASSERT_NE(log, nullptr);
    ASSERT_NE(story, nullptr);
    // Taken before the two flags are set, so the saved state knows of neither an armed trip nor a
    // running session. The flags live in the parts themselves, not in the story record, so
    // replacing the record alone would leave them standing.
    const nlohmann::json saved = w.save().snapshot(w.ledger_world());
    log->armed = true;
    story->corn.active = true;
    ASSERT_TRUE(w.save().restore(saved, w.ledger_world()));
    EXPECT_FALSE(log->armed);
    EXPECT_FALSE(story->corn.active);
}

TEST_F(SeaTradeTest, TheSupplyPageNamesTheNextRodWhenNoTrialIsPending) {
    Voyage v("new", path_, false);
    TradePanel& p = *v.trade->panel;
    v.at_shop("harbor");
    v.trade->open_shop("harbor");
    // Collects the labels that are direct children of the page, in order. Titles and details
    // inside the item rows sit deeper and are left out, so the first line is the advice at the
    // top.
    const auto gold_lines = [&p] {
        std::vector<std::string> out;
        for (const auto& child : p.content->children())
            if (auto* l = dynamic_cast<eng::Label*>(child.get())) out.push_back(l->text());
        return out;
    };
    for (int gear : {0, 1, 2, 3}) {
        SCOPED_TRACE(gear);
        v.world->voyage.gear = gear;
        p.rebuild();
        const std::vector<std::string> lines = gold_lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), game::FishingTutorial::upgrade_text(gear));
    }
    // A new rod proposes a trial on the species the catch advisor picks for it.
    v.world->voyage.gear = 1;
    game::LedgerWorld& view = v.world->ledger_world();
    // Reports the purchase straight to the trials without going through the counter. The gear was
    // set to 1 beforehand because the advice for the target is worked out for that rod.
    game::EquipmentTrials::purchased(view, "gear", 1);
    ASSERT_EQ(game::EquipmentTrials::pending(view), "gear");
    const std::string target = v.world->voyage.story["equipment_trials"]["gear"].value("target", std::string());
    // The expected species comes from the same advisor in the same fishing situation instead of a
    // fixed name, so the test holds when the catalogue or the advice changes.
    EXPECT_EQ(target, game::FishTargets::recommend(v.world->fishing_situation(), 1));
    p.rebuild();
    const std::vector<std::string> lines = gold_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), game::EquipmentTrials::description(view));
    // While a trial is pending its description takes the place of the next-rod advice; this makes
    // sure the two are not shown together.
    for (const std::string& line : lines) EXPECT_NE(line, game::FishingTutorial::upgrade_text(1));
    // Its "开始这次试用" opens the advice card on that species once the counter is closed.
    v.trade->close_panel();
    game::EquipmentTrials::open(view);
    auto* book = v.world->component<game::FishHandbook>();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->advice_visible());
    // The card stores its selection as an index into the species table, while the trial stores an
    // id, so the index is turned into an id before comparing.
    EXPECT_EQ(std::string(game::FishCatalog::SPECIES[size_t(book->advice->selected)].id), target);
}

// Stands in for the rename and reports failure with a non-zero result, as the standard rename
// does, without touching a file. A save that depends on the rename therefore does not replace the
// old one.
int refuse_rename(const char*, const char*) { return -1; }

TEST_F(SeaTradeTest, ASaleWhoseSaveFailsIsReportedAndKept) {
    Voyage v("new", path_, true);
    ASSERT_TRUE(eng::files::exists(path_));
    v.world->voyage.hold = nlohmann::json::array({game::FishCatalog::make_catch(0, 30, 1)});
    const std::string uid = v.world->voyage.hold[0]["uid"];
    // The uid and the price are taken from the hold now, because the sale removes the entry they
    // are read from.
    const int64_t price = game::FishCatalog::sale_price(v.world->voyage.hold[0]);
    v.at_shop("harbor");
    v.trade->open_shop("harbor");
    const int64_t before = v.world->ledger().coins();
    // The hook is set around this one sale and removed right after it. The sale itself must stand,
    // with the coins paid and the fish gone, while the HUD reports the failed save; the next save
    // then runs with the real rename.
    eng::files::testing::rename_hook = refuse_rename;
    v.trade->sell_fish(uid);
    eng::files::testing::rename_hook = nullptr;
    EXPECT_EQ(v.world->ledger().coins(), before + price);
    EXPECT_TRUE(v.world->voyage.hold.empty());
    EXPECT_EQ(v.trade->panel->status, "渔获已售出 · 银币 +" + std::to_string(price));
    EXPECT_EQ(v.event(), SeaTrade::SAVE_FAILED);
    // The next save that works carries the sale.
    v.trade->save();
    // A second voyage reads the same file from its start, so what it finds is what was really
    // written and not what the first one still has in memory.
    Voyage again("menu", path_, true);
    EXPECT_EQ(again.world->ledger().coins(), before + price);
    EXPECT_TRUE(again.world->voyage.hold.empty());
}

TEST_F(SeaTradeTest, TheAutosaveIsWrittenBehindThePlayAndNeverLost) {
    // Reads the wallet from the file on disk, not from the running game. It gives -1 both when the
    // document can't be read and when it has no coins entry, a value that matches none of the
    // wallets in this test.
    const auto saved_coins = [this] {
        nlohmann::json doc;
        return game::SaveIo::read_document(path_, doc) ? doc.value("coins", int64_t(-1))
                                                       : int64_t(-1);
    };
    int64_t coins = 0;
    {
        Voyage v("new", path_, true);
        eng::WriteQueue* q = eng::WriteQueue::of(&v.tree);
        v.trade->autosave_time = 0.0;
        v.world->ledger().add_coins(17);
        v.trade->tick(30.5);
        // The autosave is only queued by the tick; draining waits until the queue has written it,
        // and the file can be compared after that.
        q->drain();
        EXPECT_EQ(saved_coins(), v.world->ledger().coins());
        // A failed autosave is told on the main thread when it has finished, not before.
        game::SaveDisk::of(&v.tree)->set_writer(
            [](const std::string&, std::string_view) { return "disk full"; });
        // Clears the old message, so that the check after the tick shows that the failure is not
        // reported before the write has finished.
        v.world->show_event("");
        v.trade->tick(30.5);
        EXPECT_EQ(v.event(), "");
        while (!q->idle()) std::this_thread::yield();
        // The queue is idle by now, yet the player learns of the failure only when the main thread
        // runs its next frame. The writer is put back afterwards, or the last autosave would fail
        // as well.
        v.tree.advance(1.0 / 60.0);
        EXPECT_EQ(v.event(), SeaTrade::SAVE_FAILED);
        game::SaveDisk::of(&v.tree)->set_writer(nullptr);
        // The last autosave is still queued when the game closes.
        v.world->ledger().add_coins(5);
        coins = v.world->ledger().coins();
        // Nothing drains the queue after this tick. The voyage is destroyed at the end of the
        // block, and its shutdown has to write what is still waiting; the file is read only after
        // that.
        v.trade->tick(30.5);
    }
    EXPECT_EQ(saved_coins(), coins);
    Voyage again("menu", path_, true);
    EXPECT_EQ(again.world->ledger().coins(), coins);
}

// The first voyage lives in its own block, so it is fully closed before the second one opens the
// same save.
TEST_F(SeaTradeTest, CoinsBoughtAndSoldSurviveARelaunch) {
    int64_t coins = 0;
    {
        Voyage v("new", path_, true);
        v.world->voyage.fuel = 40.0;
        v.world->voyage.hold = nlohmann::json::array({game::FishCatalog::make_catch(2, 40, 2)});
        v.at_shop("harbor");
        v.trade->open_shop("harbor");
        v.trade->buy_supply("fuel");
        v.trade->sell("fish_count", 1);
        coins = v.world->ledger().coins();
        // Buying and selling must have moved the wallet away from its starting sum. Otherwise a
        // relaunch that ignored the save and began afresh would pass the comparison below.
        EXPECT_NE(coins, game::TradeLedger::START_COINS);
        v.trade->close_panel();
    }
    Voyage v("menu", path_, true);
    EXPECT_EQ(v.world->ledger().coins(), coins);
    EXPECT_TRUE(v.world->voyage.hold.empty());
}

// Other tests pick posts by index, so the order of shop_nodes has to match the order of the shop
// table. This test fixes that order and also each post's name, place, stand, colliders and
// caption.
TEST_F(SeaTradeTest, PostsStandInShopOrderWithTaggedColliders) {
    Voyage v("new", path_, false);
    ASSERT_EQ(v.trade->shop_nodes.size(), cat::SHOPS.size());
    for (size_t i = 0; i < cat::SHOPS.size(); ++i) {
        eng::Node3D* post = v.trade->shop_nodes[i];
        SCOPED_TRACE(post->name());
        EXPECT_EQ(post->name(), "Shop_" + std::string(cat::SHOPS[i].id));
        EXPECT_EQ(post->position(), cat::SHOPS[i].position);
        // The pattern also finds a stand whose name goes on after "ResidentStand", so a second one
        // added under a slightly different name makes the count 2 and fails.
        EXPECT_EQ(post->find_children("ResidentStand*", false).size(), 1u);
        auto* stand = post->get_node_as<eng::Node3D>("ResidentStand");
        ASSERT_NE(stand, nullptr);
        EXPECT_EQ(stand->position(), glm::vec3(0.65f, 0.09f, 2.45f));
        std::vector<std::string> tags;
        for (const auto& c : post->children())
            if (dynamic_cast<eng::CollisionBody3D*>(c.get()))
                tags.push_back(c->get_meta_as<std::string>("impact_kind"));
        EXPECT_EQ(tags, (std::vector<std::string>{"dock", "structure"}));
        auto* caption = post->get_node_as<eng::Label3D>("Caption");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), std::string(cat::SHOPS[i].title));
    }
    // Captions show within 65 m of their post.
    v.at_shop("harbor");
    // Caption visibility is worked out in the tick, so moving the boat alone changes nothing. From
    // the harbour post the caption of the first post shows and that of the second, farther than 65
    // m away, does not.
    v.trade->tick(0.016);
    EXPECT_TRUE(v.trade->shop_nodes[0]->get_node_as<eng::Node3D>("Caption")->visible());
    EXPECT_FALSE(v.trade->shop_nodes[1]->get_node_as<eng::Node3D>("Caption")->visible());
}


// The salvage road as the player walks it: a held map, the crane's lift, three pins, the lid
// and the four items, each granted and saved as it comes.
TEST_F(SeaTradeTest, ChestIsLiftedUnlockedAndSearched) {
    Voyage v("new", path_, false);
    int saves = 0;
    v.count_saves(saves);
    game::TradeLedger& ledger = v.world->ledger();
    v.trade->tick(0.0);  // the first cycle places the chests
    const std::string id = "light";
    ledger.maps.insert(id);
    v.fit_crane();
    // A copy, because the spot's coins and title are still compared after the chest has been
    // opened and its map taken from the ledger.
    const game::TreasureSpot spot = ledger.treasure(id);
    v.at(spot.position + glm::vec3(3.0f, 0.0f, 0.0f));
    v.trade->refresh_treasures();
    ASSERT_EQ(v.trade->interaction_target(), (SeaTrade::InteractionTarget{"treasure", id}));
    v.trade->interact();
    ASSERT_EQ(v.trade->salvage_stage, "lifting");
    EXPECT_TRUE(v.trade->is_busy());
    EXPECT_TRUE(v.trade->lock_ui->is_visible());
    EXPECT_EQ(v.trade->last_chest_sound, "lift");
    eng::Node3D* chest = v.trade->treasure_nodes.at(id);
    EXPECT_TRUE(chest->visible());

    // The controller is ticked by hand at 60 frames a second, which moves the salvage on without
    // running the rest of the world, so the boat stays where it was put.
    const double dt = 1.0 / 60.0;
    double t = 0.0;
    // Ends when the stage changes; the 9 s limit stops the loop if the lift stalls, and the check
    // on the elapsed time then fails.
    while (v.trade->salvage_stage == "lifting" && t < 9.0) {
        v.trade->tick(dt);
        t += dt;
        if (t > 3.0 && t < 3.1) {
            EXPECT_TRUE(v.trade->salvage_rope->visible()) << "the rope hangs while lifting";
        }
    }
    EXPECT_NEAR(t, game::CraneSalvage::DURATION, 2 * dt);
    ASSERT_EQ(v.trade->salvage_stage, "lock");
    EXPECT_EQ(v.trade->crane->splashes, 1);
    EXPECT_EQ(v.trade->crane->landings, 1);
    // The chest changes its parent from the trade to the boat's visual, so from here on it moves
    // with the boat. The lift ended with one splash and one landing, which shows that neither was
    // repeated from frame to frame.
    EXPECT_EQ(chest->parent(), v.world->visual) << "the chest stands on deck";
    EXPECT_FALSE(v.trade->salvage_rope->visible());

    game::ChestLock& lock = *v.trade->lock_ui;
    ASSERT_TRUE(lock.running);
    for (int pin = 0; pin < 3; ++pin) {
        // Puts the pointer exactly on the target and removes the wait between attempts, so three
        // attempts in a row set the three pins without any timing.
        lock.cooldown = 0.0;
        lock.angle = lock.target;
        lock.attempt();
    }
    ASSERT_EQ(v.trade->salvage_stage, "opening");
    EXPECT_EQ(v.trade->last_chest_sound, "open");
    const int64_t coins_before = ledger.coins();
    const int saves_before = saves;
    // The lid gets at most 90 frames, or 1.5 s. The emptied salvage id marks the end of the
    // salvage, and from there the search panel is what keeps the world busy.
    for (int i = 0; i < 90 && !v.trade->salvage_id.empty(); ++i) v.trade->tick(dt);
    ASSERT_TRUE(v.trade->salvage_id.empty());
    EXPECT_EQ(v.trade->last_chest_sound, "reward");
    EXPECT_TRUE(ledger.opened.count(id));
    EXPECT_FALSE(ledger.maps.count(id));
    ASSERT_TRUE(v.trade->loot_search->is_visible());
    EXPECT_TRUE(v.trade->is_busy());
    const std::string key = ledger.cache_key(id);
    // A reference to the live records, so the reads further down see what the search has written
    // in the meantime.
    const nlohmann::json& records = v.world->save().loot_records;
    ASSERT_TRUE(records.contains(key));
    EXPECT_EQ(records[key]["items"][0]["amount"], spot.coins) << "the treasure's own coins come first";
    EXPECT_GT(saves, saves_before) << "a new cache is saved at once";

    // One item every 1.6 s, each saved; the chest stays in view while it is searched.
    for (int i = 0; i < int(4 * 1.6 / dt) + 10; ++i) {
        // Four items at 1.6 s take about 384 frames, and ten more are added as a margin. The
        // record's "next" then stands at 4, one past the last item, which means that nothing is
        // left to search.
        v.trade->tick(dt);
        if (i == 50) {
            EXPECT_TRUE(chest->visible());
        }
    }
    EXPECT_EQ(records[key]["next"], 4);
    EXPECT_GE(ledger.coins() - coins_before, spot.coins);
    EXPECT_EQ(v.trade->loot_search->action->text(), "搜索完成");
    v.trade->close_panel();
    EXPECT_FALSE(v.trade->is_busy());
    EXPECT_FALSE(v.trade->treasure_nodes.count(id)) << "an opened chest leaves the deck";
}

// The salvage must end by itself when the boat leaves the chest's reach, and leave everything as
// it was before: the map kept, and the chest back on the sea bed and hidden.
TEST_F(SeaTradeTest, DriftingAwayMidLiftSinksTheChestAndKeepsTheMap) {
    Voyage v("new", path_, false);
    game::TradeLedger& ledger = v.world->ledger();
    v.trade->tick(0.0);
    ledger.maps.insert("light");
    v.fit_crane();
    const game::TreasureSpot spot = ledger.treasure("light");
    v.at(spot.position + glm::vec3(0.0f, 0.0f, 2.0f));
    v.trade->begin_salvage("light");
    // 200 frames are about 3.3 s, well short of the full lift. The assertion below makes sure that
    // the chest has really left the bottom, since otherwise its return would prove nothing.
    for (int i = 0; i < 200; ++i) v.trade->tick(1.0 / 60.0);
    eng::Node3D* chest = v.trade->treasure_nodes.at("light");
    ASSERT_GT(chest->global_position().y, game::SeaTrade::CHEST_DEPTH + 1.0f) << "on its way up";
    // The salvage began 2 m from the chest; 7.5 m is just past the 7 m reach, and one tick is
    // enough to cancel it.
    v.at(spot.position + glm::vec3(0.0f, 0.0f, 7.5f));
    v.trade->tick(1.0 / 60.0);
    EXPECT_TRUE(v.trade->salvage_id.empty());
    EXPECT_EQ(v.event(), "已取消打捞");
    EXPECT_TRUE(ledger.maps.count("light"));
    EXPECT_EQ(chest->parent(), v.trade);
    EXPECT_NEAR(chest->global_position().y, game::SeaTrade::CHEST_DEPTH, 1e-4f);
    EXPECT_NEAR(chest->global_position().x, spot.position.x, 1e-3f);
    EXPECT_FALSE(chest->visible());
}

TEST_F(SeaTradeTest, NoCraneNoSalvage) {
    Voyage v("new", path_, false);
    game::TradeLedger& ledger = v.world->ledger();
    v.trade->tick(0.0);
    ledger.maps.insert("light");
    // The boat is put right over the chest with the map in hand, so the missing crane is the only
    // reason to refuse. The message has to name both the crane and the shop that fits it.
    v.at(ledger.treasure("light").position);
    v.trade->begin_salvage("light");
    EXPECT_TRUE(v.trade->salvage_id.empty());
    EXPECT_NE(v.event().find("海燕打捞吊机"), std::string::npos) << v.event();
    EXPECT_NE(v.event().find("铁锚船具行"), std::string::npos) << v.event();
}

// The merchant's glide with the boat about: it waits for the boat to clear, and stays anchored
// while the boat lies within 24 m.
TEST_F(SeaTradeTest, MerchantWaitsForTheBoat) {
    Voyage v("new", path_, false);
    game::SeaMerchant& m = *v.trade->merchant;
    const glm::vec3 anchor{120.0f, 0.0f, -150.0f};
    m.arrive_at(anchor);
    v.at(anchor + glm::vec3(12.0f, 0.0f, 4.0f));  // halfway along the glide
    // 300 frames are 5 s, yet the merchant's age stays below 2, which shows that the boat in its
    // path holds the glide back and not just the fade.
    for (int i = 0; i < 300; ++i) m.update(1.0 / 60.0);
    EXPECT_EQ(m.state, "arriving");
    EXPECT_LT(m.age, 2.0) << "the glide and its fade wait for the boat";
    EXPECT_LT(m.opacity, 0.5f);
    v.at(anchor + glm::vec3(-20.0f, 0.0f, -20.0f));
    // With the way clear the glide has up to 700 frames, nearly 12 s, to end at the anchor.
    for (int i = 0; i < 700 && m.state == "arriving"; ++i) m.update(1.0 / 60.0);
    ASSERT_EQ(m.state, "anchored");
    EXPECT_TRUE(v.trade->merchant_anchored());
    // Its stay runs out with the boat alongside: it waits.
    v.at(anchor + glm::vec3(-12.0f, 0.0f, 0.0f));
    // Lets the stay run out almost at once. The boat is 12 m off, inside the 24 m, so two more
    // seconds of updates must leave the merchant anchored.
    m.timer = 0.01;
    for (int i = 0; i < 120; ++i) m.update(1.0 / 60.0);
    EXPECT_EQ(m.state, "anchored");
    // 30 m to one side and 10 m back is about 31.6 m, beyond the 24 m. The stay ran out long ago,
    // so the first update after the boat has moved off sends the merchant away.
    v.at(anchor + glm::vec3(-30.0f, 0.0f, -10.0f));
    m.update(1.0 / 60.0);
    EXPECT_EQ(m.state, "leaving");
    // Fishing near its hull is refused, measured from the outline.
    EXPECT_EQ(v.world->fishing_restriction_at(m.body->global_transform().xform({3.65f + 9.9f, 0.0f, 0.0f})),
              game::SeaMerchant::FISH_REFUSAL);
    // The points are given in the merchant's own frame and turned into world positions, so they
    // follow its heading. Counted from x = 3.65, 9.9 m out is refused and 10.1 m is not, which
    // puts the limit near 10 m from the hull.
    EXPECT_NE(v.world->fishing_restriction_at(m.body->global_transform().xform({3.65f + 10.1f, 0.0f, 0.0f})),
              game::SeaMerchant::FISH_REFUSAL);
}

// Follows a map from the cycle's stock through the merchant's counter to the archive, where the
// same map offers its treasure spot instead of a price.
TEST_F(SeaTradeTest, MerchantSellsTheCyclesMaps) {
    Voyage v("new", path_, false);
    game::TradeLedger& ledger = v.world->ledger();
    v.trade->tick(0.0);
    ASSERT_FALSE(ledger.map_stock.empty());
    const glm::vec3 anchor{120.0f, 0.0f, -150.0f};
    v.anchor_merchant(anchor);
    EXPECT_EQ(v.trade->merchant_stock(), ledger.map_stock);
    v.at(anchor + glm::vec3(0.0f, 0.0f, 12.0f));
    // Enough coins that the price of the map cannot be what disables its button.
    ledger.stored_coins = 5000;
    v.trade->open_shop("merchant");
    ASSERT_TRUE(v.trade->panel->is_visible());
    v.trade->panel->select_tab("藏宝图");
    bool restock_line = false;
    for (const auto& c : v.trade->panel->content->children())
        if (auto* l = dynamic_cast<eng::Label*>(c.get()); l && l->text() == "一次性藏宝图 · 有效游玩 90 分钟后补货")
            restock_line = true;
    EXPECT_TRUE(restock_line);
    const std::string id = ledger.map_stock[0];
    const Row r = row_titled(*v.trade->panel, ledger.treasure(id).title);
    EXPECT_EQ(r.button, "购买");
    r.node->press();
    EXPECT_TRUE(ledger.maps.count(id));
    EXPECT_TRUE(v.trade->treasure_nodes.count(id)) << "a bought map's chest is placed at once";
    // The row is looked up again because the purchase rebuilt the page. The map stays in the list,
    // now marked as bought, instead of disappearing from it.
    EXPECT_EQ(row_titled(*v.trade->panel, ledger.treasure(id).title).button, "已购");
    v.trade->panel->select_tab("海图档案");
    const Row a = row_titled(*v.trade->panel, ledger.treasure(id).title);
    EXPECT_EQ(a.button, "查看藏宝点");
    a.node->press();
    EXPECT_TRUE(v.world->voyage.has_waypoint);
    EXPECT_FALSE(v.trade->panel->is_visible());
}

// The drifting crate of a sea encounter goes the same road: crane, lock, lid, and a cache of
// 60 coins and 3 scrap; closing the search ends the encounter and takes the crate away.
TEST_F(SeaTradeTest, TheLockAndTheRareFindNameTheKeysAsBound) {
    Voyage v("new", path_, false);
    game::ChestLock& lock = *v.trade->lock_ui;
    // Restarts the lock on each call so that the hint is made up afresh, and stops it again so
    // that the calls don't affect each other. The hint is copied out before the stop.
    auto pin_line = [&] {
        lock.start("沉箱");
        lock.begin_lock();
        const std::string line = lock.message;
        lock.stop();
        return line;
    };
    EXPECT_EQ(pin_line(), "指针进入金色区时按 F / 空格 / 点击");
    EXPECT_EQ(v.trade->loot_search->rare_find_text(), "珍奇发现 · 屠龙鱼竿！F 检视 · Shift+F 龙魂觉醒");
    // bind_key answers with an empty text when the key was accepted. After the three changes the
    // hints have to read G for F, V for the space bar and Z for Shift, so they can't be fixed
    // strings.
    ASSERT_EQ(v.settings->bind_key(VoyageWorld::CMD_NEARBY, 0, 'G'), "");
    ASSERT_EQ(v.settings->bind_key(VoyageWorld::CMD_FISH, 0, 'V'), "");
    ASSERT_EQ(v.settings->bind_key(eng::key::SHIFT, 0, 'Z'), "");
    EXPECT_EQ(pin_line(), "指针进入金色区时按 G / V / 点击");
    EXPECT_EQ(v.trade->loot_search->rare_find_text(), "珍奇发现 · 屠龙鱼竿！G 检视 · Z+G 龙魂觉醒");
}

// Takes an encounter's crate through the salvage stages of a treasure chest, with the encounter
// opening and closing around them: it is resolved when the lid is up, and ended when the search is
// closed.
TEST_F(SeaTradeTest, DriftingCrateIsSalvagedThroughTheEncounter) {
    Voyage v("new", path_, false);
    v.trade->tick(0.0);
    v.at({40.0f, 0.0f, -160.0f});
    game::SeaEvents* events = v.world->component<game::SeaEvents>();
    ASSERT_NE(events, nullptr);
    // Draws until a crate drifts up.
    for (uint64_t seed = 1; seed < 200 && events->pending != "cargo"; ++seed) {
        // Each try closes the last encounter, forgets which one it was and sets its own seed, so
        // the draws are the same on every run. If no seed up to 199 brings a crate, the assertion
        // after the loop stops the test.
        events->close();
        events->last_event.clear();
        events->rng.seed(seed);
        events->trigger();
    }
    ASSERT_EQ(events->pending, "cargo");
    ASSERT_NE(events->marker, nullptr);
    // Without the crane the encounter says where to get one.
    events->resolve();
    EXPECT_TRUE(v.trade->salvage_id.empty());
    EXPECT_EQ(events->panel->status, "需先到铁锚船具行安装打捞吊机");
    v.fit_crane();
    events->resolve();
    ASSERT_EQ(v.trade->salvage_id, SeaTrade::CARGO_SALVAGE);
    EXPECT_FALSE(events->panel->is_visible());
    // 8 * 60 + 5 = 485 frames are a little over 8 s, enough for the lift to end and the lock to
    // come up.
    for (int i = 0; i < 8 * 60 + 5; ++i) v.trade->tick(1.0 / 60.0);
    ASSERT_EQ(v.trade->salvage_stage, "lock");
    for (int pin = 0; pin < 3; ++pin) {
        v.trade->lock_ui->cooldown = 0.0;
        v.trade->lock_ui->angle = v.trade->lock_ui->target;
        v.trade->lock_ui->attempt();
    }
    for (int i = 0; i < 90 && !v.trade->salvage_id.empty(); ++i) v.trade->tick(1.0 / 60.0);
    ASSERT_TRUE(v.trade->salvage_id.empty());
    EXPECT_TRUE(events->resolved);
    ASSERT_TRUE(v.trade->loot_search->is_visible());
    const std::string key = v.trade->loot_search->cache_id;
    // The crate has no entry among the ledger's treasures, so the key is read from the open
    // search; only its "cargo_" beginning is fixed here.
    EXPECT_EQ(key.rfind("cargo_", 0), 0u) << key;
    const nlohmann::json& rec = v.world->save().loot_records[key];
    EXPECT_EQ(rec["title"], "漂流补给箱");
    EXPECT_EQ(rec["items"][0]["amount"], 60);
    EXPECT_EQ(rec["items"][1]["amount"], 3);
    v.trade->close_panel();
    // Closing the search is what ends the encounter: the pending name is emptied and the marker at
    // sea removed, so the crate can't be salvaged a second time.
    EXPECT_TRUE(events->pending.empty());
    EXPECT_EQ(events->marker, nullptr);
    EXPECT_FALSE(v.trade->is_busy());
}

// Uses a cache written by hand into the save's records, as if it had been caught and stored
// earlier, and checks the reopening on deck: the lid first, then the items, and no second opening
// once the search has begun.
TEST_F(SeaTradeTest, AStoredCacheReopensOnDeckWithItsLidOpening) {
    Voyage v("new", path_, false);
    // The game's own chest, lid and all (the stand-in scene brings no models).
    game::register_content_assets(*eng::AssetLibrary::of(v.world));
    v.trade->tick(0.0);
    nlohmann::json& records = v.world->save().loot_records;
    eng::Rng rng(7);
    // A record is a title, the rolled items, and "next", the index of the first item not yet
    // searched. With "next" at 0 the chest counts as unopened, which is why the lid has to swing.
    records["caught_1_1"] = {{"title", "钓获漂流宝箱"},
                             {"items", game::LootSearch::roll_items({{"coins", 60}}, rng)},
                             {"next", 0}};
    // Not while fishing.
    v.world->fishing = true;
    v.trade->resume_cache("caught_1_1");
    EXPECT_FALSE(v.trade->loot_search->is_visible());
    v.world->fishing = false;

    game::BoatStorage* storage = v.world->component<game::BoatStorage>();
    ASSERT_NE(storage, nullptr);
    // The warehouse is opened first because the search has to close it by itself; the two would
    // otherwise be open over each other.
    ASSERT_TRUE(storage->open());
    v.trade->resume_cache("caught_1_1");
    EXPECT_FALSE(storage->shown()) << "the warehouse makes way for the search";
    game::LootSearch& search = *v.trade->loot_search;
    ASSERT_TRUE(search.is_visible());
    ASSERT_NE(search.preview, nullptr) << "the stored chest stands on deck";
    EXPECT_EQ(search.preview->parent(), v.world->visual);
    auto* lid = dynamic_cast<eng::Node3D*>(search.preview->find_child("LidPivot"));
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(v.trade->last_chest_sound, "open");
    EXPECT_EQ(search.action->text(), "打开箱盖…");
    EXPECT_TRUE(search.action->disabled());
    EXPECT_EQ(search.cell_text[0]->text(), "? 未知物资") << "nothing is searched before the lid is up";
    game::BoatCrew* crew = v.world->component<game::BoatCrew>();
    ASSERT_TRUE(crew && crew->rack);
    {
        EXPECT_FALSE(crew->rack->visible()) << "the chest takes the rack's place";
        // The crew's own frame keeps it put away while the chest stands there.
        for (int i = 0; i < 5; ++i) v.tree.advance(1.0 / 60.0);
        EXPECT_FALSE(crew->rack->visible());
        // The five frames above may already have moved the lid. Starting its swing again from 0
        // makes the frame counts below exact.
        search.opening_time = 0.0;
    }

    // The lid swings open over 0.85 s, and only then does the first item come out.
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 45; ++i) v.trade->tick(dt);
    // 45 frames are 0.75 s, short of the 0.85 s swing. opening_time is the share of the swing that
    // is done, so it is still below 1 and nothing has been searched.
    EXPECT_LT(search.opening_time, 1.0);
    EXPECT_EQ(records["caught_1_1"]["next"], 0);
    // Ten more frames make 55, about 0.92 s, so the swing is over. The share stops at exactly 1
    // and doesn't run on with the time.
    for (int i = 0; i < 10; ++i) v.trade->tick(dt);
    EXPECT_DOUBLE_EQ(search.opening_time, 1.0);
    // The lid's own up axis shows how far it has turned about its hinge: shut it points straight
    // up, and as the lid swings back it leans toward -z. The angle must come to 1.35 rad, about 77
    // degrees.
    const glm::vec3 lid_up = lid->transform().basis * glm::vec3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(std::atan2(-lid_up.z, lid_up.y), 1.35, 0.02) << "the lid hinges fully back";
    EXPECT_EQ(search.action->text(), "暂停搜索");
    EXPECT_EQ(search.cell_text[0]->text(), "搜索中…");
    EXPECT_EQ(records["caught_1_1"]["next"], 0);
    // One item takes 1.6 s, about 96 frames, and two more are added as a margin. That is far too
    // short for a second item, so "next" stands at 1.
    for (int i = 0; i < int(1.6 / dt) + 2; ++i) v.trade->tick(dt);
    EXPECT_EQ(records["caught_1_1"]["next"], 1);

    // Put away half-searched, it reopens with the lid already up and no second "open".
    v.trade->close_panel();
    EXPECT_EQ(search.preview, nullptr);
    EXPECT_TRUE(crew->rack->visible());
    // Emptied so that a repeated "open" would show; the old value would look the same whether the
    // sound came again or not.
    v.trade->last_chest_sound.clear();
    v.trade->resume_cache("caught_1_1");
    ASSERT_NE(search.preview, nullptr);
    EXPECT_DOUBLE_EQ(search.opening_time, 1.0);
    EXPECT_TRUE(v.trade->last_chest_sound.empty());
    v.trade->close_panel();
}

// The treasure cycle's clock needs two things while the boat is still: something open that counts
// as play, and input from the player not long ago. The test switches these on and off one by one,
// and adds the opening film, which stops the clock whatever else is true.
TEST_F(SeaTradeTest, ReadingCountsTowardTheTreasureCycleOnlyWhileThePlayerIsAtTheControls) {
    Voyage v("new", path_, false);
    v.trade->tick(0.0);
    game::TradeLedger& ledger = v.world->ledger();
    v.world->speed = 0.0;
    // Runs a single economy step of 0.1 s from a zeroed clock and reports whether any of it was
    // counted. It asks about the present state alone, so it can be called again after each change.
    auto counted = [&] {
        ledger.map_elapsed = 0.0;
        v.trade->tick_economy(0.1);
        return ledger.map_elapsed > 0.0;
    };
    // Goes through the controller's own input handling, which is where activity is noted. The
    // event carries no particular key, since being pressed is enough.
    auto press_a_key = [&] {
        eng::InputEvent key;
        key.type = eng::InputEvent::Type::KEY;
        key.pressed = true;
        v.trade->input(key);
    };
    // Moves the end of the activity window to the present moment, as if the player had let go long
    // ago, so the test needn't wait for the window to run out.
    auto forget_input = [&] { v.trade->economy_activity_until = eng::ticks_msec(); };
    game::IslandStory* story = v.world->component<game::IslandStory>();
    game::ConversationRouter* router = v.world->component<game::ConversationRouter>();
    ASSERT_NE(story, nullptr);
    ASSERT_NE(router, nullptr);

    press_a_key();
    EXPECT_FALSE(counted()) << "drifting with nothing open is not play";
    story->open();
    ASSERT_TRUE(story->book_visible());
    EXPECT_TRUE(counted()) << "reading the story book right after a key";
    forget_input();
    EXPECT_FALSE(counted()) << "a book left open with nobody at the controls";
    press_a_key();
    EXPECT_TRUE(counted());
    story->close();

    router->open_panel(0, "ordinary");
    // If opening the conversation shows nothing in this state of the story, the panel is shown
    // directly. What matters here is that a conversation is on screen, not which one.
    if (!router->panel_open()) router->panel->show();
    press_a_key();
    EXPECT_TRUE(counted()) << "talking to a resident";
    // The opening film holds the clock even while something would count.
    auto film = std::make_unique<eng::Node>("OpeningFilm");
    // The world is lent a plain pointer while the test keeps the node, so it has to be set back to
    // null before the film goes out of scope at the end of the test.
    v.world->opening = film.get();
    EXPECT_FALSE(counted());
    // A moving boat is play in its own right, so now both the speed and the conversation speak for
    // counting, and the film still stops the clock. Once the film is gone the same state counts at
    // once.
    v.world->speed = 3.0;
    EXPECT_FALSE(counted());
    v.world->opening = nullptr;
    EXPECT_TRUE(counted());
    router->close_panel();
}

}  // namespace
