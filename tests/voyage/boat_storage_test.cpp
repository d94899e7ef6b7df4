// The on-board warehouse in the built world: what a press of "存入" / "取用" moves, the
// expansions, the two-press release (and a release whose fish has gone), the busy test and the
// back router, and the rows of its four tabs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/fish_catalog.h"
#include "engine/input/keys.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/popups.h"
#include "save/game_save.h"
#include "trade/boat_storage.h"
#include "trade/sale_audio.h"
#include "trade/sea_trade.h"
#include "trade/storage_panel.h"
#include "trade/trade_ledger.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_world.h"
#include "world/boat_fleet.h"

namespace {

using game::BoatStorage;
using json = nlohmann::json;

// A launched world with direct pointers to its storage and trade components, which belong to the
// world. `saves` counts the world's saves, and tests set it back to 0 just before the action they
// measure.
struct Warehouse : voyage_fixture::Launched {
    BoatStorage* storage = nullptr;
    game::SeaTrade* trade = nullptr;
    int saves = 0;
    voyage_fixture::SaveCounter save_counter;
    explicit Warehouse(const std::string& path) : Launched("new", path, false) {
        storage = world->component<BoatStorage>();
        trade = world->component<game::SeaTrade>();
        trade->sale_sound->volume_override = 1.0;
        save_counter.install(*world, saves);
    }
    // Replaces the three reserves together, so nothing is left over from an earlier case.
    void reserves(int fuel, int hunger, int thirst) {
        world->voyage.ship_reserves = {{"fuel", fuel}, {"hunger", hunger}, {"thirst", thirst}};
    }
    std::vector<std::string> button_texts() const {
        std::vector<std::string> out;
        collect(storage->panel->content, out);
        return out;
    }
    // Walks the tree depth first and notes a button before its children, so the texts come out in
    // tree order. The cache test relies on this when it looks at the first one.
    static void collect(eng::Node* n, std::vector<std::string>& out) {
        for (const auto& c : n->children()) {
            if (auto* b = dynamic_cast<eng::Button*>(c.get())) out.push_back(b->text());
            collect(c.get(), out);
        }
    }
    eng::Button* button(const std::string& text) const { return find(storage->panel->content, text); }
    // Returns the first button with exactly this text, in the same depth-first order, or null when
    // there is none. Tests look a button up again after each change, because its text carries
    // amounts and states.
    static eng::Button* find(eng::Node* n, const std::string& text) {
        for (const auto& c : n->children()) {
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == text) return b;
            if (eng::Button* b = find(c.get(), text)) return b;
        }
        return nullptr;
    }
};

class BoatStorageTest : public voyage_fixture::SaveFolderTest {};

TEST_F(BoatStorageTest, ATransferMovesWhatFitsOnBothSides) {
    Warehouse v(path_);
    ASSERT_NE(v.storage, nullptr);
    ASSERT_TRUE(v.storage->open());
    struct Case {
        double fuel;
        int stored_fuel, stored_food;
        int level;
        int64_t store, take;
    };
    // Storing is limited by 10 a press, the whole units in the tank and the free room in the hold,
    // which all three reserves share. Taking is limited by the stored amount and the whole units
    // free in a tank of 100. In the second row, 30 are stored and 4.5 are free, so 4 can be taken.
    const Case cases[] = {
        {80.0, 0, 55, 0, 5, 0},     // the starter's 60 with 55 stored: 5 fit though the tank holds 80
        {95.5, 30, 0, 0, 10, 4},    // only the whole part of the 4.5 free in the tank
        {9.7, 0, 0, 0, 9, 0},       // the whole part of 9.7
        {50.0, 0, 60, 0, 0, 0},     // a full reserve hold takes nothing
        {50.0, 0, 60, 1, 10, 0},    // one expansion: 30 more
        {100.0, 3, 0, 0, 10, 0},    // a full tank takes nothing
    };
    for (const Case& c : cases) {
        v.world->voyage.fuel = c.fuel;
        v.world->voyage.reserve_level = c.level;
        v.reserves(c.stored_fuel, c.stored_food, 0);
        EXPECT_EQ(v.storage->deposit_amount("fuel"), c.store) << c.fuel << " " << c.stored_food;
        EXPECT_EQ(v.storage->withdraw_amount("fuel"), c.take) << c.fuel << " " << c.stored_fuel;
    }
    EXPECT_EQ(v.storage->deposit_amount("scrap"), 0) << "only the three reserves";

    // Taking 4 of a tank at 95.5 leaves 99.5 and 26 in the hold, saved at once.
    v.world->voyage.reserve_level = 0;
    v.world->voyage.fuel = 95.5;
    v.reserves(30, 0, 0);
    v.storage->panel->select_tab("补给");
    // Cleared after opening and choosing the tab, so only the transfers below are counted.
    v.saves = 0;
    v.storage->transfer("fuel", false);
    // The fraction stays in the tank: 95.5 + 4, while the hold gives up exactly 4 of its 30.
    EXPECT_DOUBLE_EQ(v.world->voyage.fuel, 99.5);
    EXPECT_EQ(v.storage->reserve("fuel"), 26);
    EXPECT_EQ(v.saves, 1);
    EXPECT_EQ(v.storage->panel->status, "取用备用燃料 4");
    // Storing: 10 at most a press.
    v.world->voyage.fuel = 60.0;
    v.storage->transfer("fuel", true);
    EXPECT_DOUBLE_EQ(v.world->voyage.fuel, 50.0);
    EXPECT_EQ(v.storage->reserve("fuel"), 36);
    EXPECT_EQ(v.storage->panel->status, "存入备用燃料 10");
    EXPECT_EQ(v.saves, 2);
    // Nothing to move, an unknown id, or a hidden panel: no change and no save.
    v.world->voyage.fuel = 0.0;
    // The hold has 24 units free at this point, so it is the empty tank that stops the transfer.
    v.storage->transfer("fuel", true);
    v.storage->transfer("coins", true);
    v.storage->close();
    // Fuel is put back so that there would be something to store; only the closed panel can be the
    // reason nothing moves.
    v.world->voyage.fuel = 50.0;
    v.storage->transfer("fuel", true);
    EXPECT_EQ(v.storage->reserve("fuel"), 36);
    EXPECT_EQ(v.saves, 2);
}

TEST_F(BoatStorageTest, TheReserveTabOffersTheAmountsAndExpansionsStopAtLevelThree) {
    Warehouse v(path_);
    game::TradeLedger& ledger = v.world->ledger();
    v.world->voyage.fuel = 80.0;
    // The 55 units are food, yet they use up the room for fuel: the hold has one limit for the sum
    // of its reserves.
    v.reserves(0, 55, 0);
    ASSERT_TRUE(v.storage->open());
    v.storage->panel->select_tab("补给");
    EXPECT_EQ(v.storage->panel->subtitle->text().find("备用库存 55 / 60"), 0u) << v.storage->panel->subtitle->text();
    ASSERT_NE(v.button("存入 5"), nullptr);
    EXPECT_FALSE(v.button("存入 5")->disabled());
    ASSERT_NE(v.button("取用 0"), nullptr);
    EXPECT_TRUE(v.button("取用 0")->disabled());
    EXPECT_EQ(v.storage->panel->section_title->text(), "备用补给仓");

    ledger.set_coins(149);
    // The coins were changed behind the panel's back, so it is rebuilt before its button is read.
    v.storage->panel->rebuild();
    EXPECT_TRUE(v.button("扩建")->disabled());
    // Called directly, past the disabled button, to show that upgrade checks the price itself.
    v.storage->upgrade();
    EXPECT_EQ(v.world->voyage.reserve_level, 0) << "149 coins buy nothing";
    ledger.set_coins(450);
    // Three expansions at 150 use up the 450 coins. The fourth call finds neither coins nor a free
    // level, and only the three that succeeded save.
    for (int i = 0; i < 4; ++i) v.storage->upgrade();
    EXPECT_EQ(v.world->voyage.reserve_level, 3);
    EXPECT_EQ(ledger.coins(), 0);
    // The starter's 60 plus three times 30.
    EXPECT_EQ(v.storage->capacity(), 150);
    EXPECT_EQ(v.saves, 3);
    EXPECT_EQ(v.storage->panel->status, "备用补给仓容量 +30");
    // With plenty of coins, the level limit alone can refuse the expansion, and it must not charge
    // for it.
    ledger.set_coins(1000);
    v.storage->upgrade();
    EXPECT_EQ(ledger.coins(), 1000) << "no fourth expansion";
    ASSERT_NE(v.button("已满级"), nullptr);
    EXPECT_TRUE(v.button("已满级")->disabled());
    // The level counts on every boat: the cargo boat's 180 plus 90.
    v.world->component<game::BoatFleet>()->mark_owned("mule");
    v.world->component<game::BoatFleet>()->apply("mule");
    EXPECT_EQ(v.storage->capacity(), 270);
}

TEST_F(BoatStorageTest, SavedRecordsAreCheckedAgainstTheActiveBoatsHold) {
    // Seventy units are more than a base of 60 holds, but fit once there is an expansion (90) or
    // the base is 180. The rows below use this to tell the limit apart from the shape of the
    // record.
    const json r706 = {{"fuel", 70}, {"hunger", 0}, {"thirst", 0}};
    struct Case {
        json value;
        double base;
        bool ok;
    };
    // A record passes if its reserves are whole, not negative, complete, and together within base
    // + 30 x level, with a whole level up to 3. A level stored as 1.0 counts as whole. At level 3
    // on a base of 60, 150 is the last amount accepted. Level 4 is refused even though 70 units
    // would fit, and an array in place of an object is refused as well.
    const Case cases[] = {
        {{{"reserves", r706}, {"level", 0}}, 60, false},
        {{{"reserves", r706}, {"level", 1}}, 60, true},
        {{{"reserves", r706}, {"level", 1.0}}, 60, true},
        {{{"reserves", r706}, {"level", 0}}, 180, true},
        {{{"reserves", {{"fuel", 12.5}, {"hunger", 0}, {"thirst", 0}}}, {"level", 0}}, 60, false},
        {{{"reserves", {{"fuel", 1}, {"hunger", 0}}}, {"level", 0}}, 60, false},
        {{{"reserves", {{"fuel", -1}, {"hunger", 0}, {"thirst", 0}}}, {"level", 0}}, 60, false},
        {{{"reserves", {{"fuel", 151}, {"hunger", 0}, {"thirst", 0}}}, {"level", 3}}, 60, false},
        {{{"reserves", {{"fuel", 150}, {"hunger", 0}, {"thirst", 0}}}, {"level", 3}}, 60, true},
        {{{"reserves", r706}, {"level", 4}}, 60, false},
        {{{"reserves", r706}, {"level", 1.5}}, 60, false},
        {{{"reserves", json::array()}, {"level", 0}}, 60, false},
        {json::array(), 60, false},
    };
    for (const Case& c : cases) EXPECT_EQ(BoatStorage::valid_state(c.value, c.base), c.ok) << c.value.dump() << " " << c.base;
}

// The first press only remembers the fish's uid; the second press with the same uid releases it. A
// press on another fish starts the question over for that one, so two presses in a row on
// different fish release nothing.
TEST_F(BoatStorageTest, AReleaseTakesTwoPressesOnTheSameFish) {
    Warehouse v(path_);
    json a = game::FishCatalog::make_catch(0, 30, 1);
    json b = game::FishCatalog::make_catch(3, 45, 2);
    a["uid"] = "fish-a";
    b["uid"] = "fish-b";
    v.world->set_fish_hold(json::array({a, b}));
    ASSERT_TRUE(v.storage->open());
    v.saves = 0;
    v.storage->release_fish("fish-a");
    EXPECT_EQ(v.storage->pending_release, "fish-a");
    EXPECT_EQ(v.storage->panel->status, BoatStorage::RELEASE_CONFIRM);
    EXPECT_NE(v.button("确认放流"), nullptr);
    v.storage->release_fish("fish-b");
    EXPECT_EQ(v.storage->pending_release, "fish-b") << "the confirmation moves to the other fish";
    // Both fish are still there after two presses, because they named different fish.
    EXPECT_EQ(v.world->voyage.fish_count(), 2);
    v.storage->release_fish("fish-b");
    EXPECT_EQ(v.world->voyage.fish_count(), 1);
    EXPECT_EQ(v.world->voyage.hold[0]["uid"], "fish-a");
    EXPECT_EQ(v.storage->panel->status, BoatStorage::RELEASED);
    EXPECT_EQ(v.storage->pending_release, "");
    // Asking for confirmation doesn't save; only the release itself does.
    EXPECT_EQ(v.saves, 1);
    EXPECT_EQ(v.world->ledger().coins(), game::TradeLedger::START_COINS) << "a released fish earns nothing";
    // Closing and opening again forgets a first press.
    v.storage->release_fish("fish-a");
    v.storage->close();
    ASSERT_TRUE(v.storage->open());
    EXPECT_EQ(v.storage->pending_release, "");
}

TEST_F(BoatStorageTest, AReleaseOfAFishThatHasLeftTheHoldRemovesNothingAndSavesNothing) {
    Warehouse v(path_);
    json a = game::FishCatalog::make_catch(0, 30, 1);
    json b = game::FishCatalog::make_catch(0, 31, 1);
    a["uid"] = "fish-a";
    b["uid"] = "fish-b";
    v.world->set_fish_hold(json::array({a, b}));
    ASSERT_TRUE(v.storage->open());
    v.storage->release_fish("fish-a");
    // Between the two presses the fish goes (eaten, sold, delivered).
    v.world->set_fish_hold(json::array({b}));
    v.saves = 0;
    v.storage->release_fish("fish-a");
    EXPECT_EQ(v.world->voyage.fish_count(), 1);
    EXPECT_EQ(v.world->voyage.hold[0]["uid"], "fish-b");
    EXPECT_EQ(v.storage->panel->status, BoatStorage::RELEASE_GONE);
    // Also makes sure the two messages are different texts, so the player can tell the outcomes
    // apart.
    EXPECT_NE(v.storage->panel->status, BoatStorage::RELEASED);
    EXPECT_EQ(v.saves, 0);
    // The question is dropped although nothing was released, so the next press on a fish asks
    // again.
    EXPECT_EQ(v.storage->pending_release, "");
}

TEST_F(BoatStorageTest, TheHoldTabSortsACopyAndNamesEveryFish) {
    Warehouse v(path_);
    json small = game::FishCatalog::make_catch(0, 20, 0.5);
    // Larger in both figures than the other fish and placed second in the hold, so it can only
    // come first in the list by sorting.
    json big = game::FishCatalog::make_catch(0, 60, 4.0);
    small["uid"] = "s";
    big["uid"] = "b";
    v.world->set_fish_hold(json::array({small, big}));
    ASSERT_TRUE(v.storage->open());
    v.storage->sort_mode = 1;
    EXPECT_EQ(v.storage->fish_list()[0]["uid"], "b");
    EXPECT_EQ(v.world->voyage.hold[0]["uid"], "s") << "the hold keeps its order";
    v.storage->sort_mode = 2;
    EXPECT_EQ(v.storage->fish_list()[0]["uid"], "b");
    auto* order = dynamic_cast<eng::OptionButton*>(v.storage->panel->content->find_child("FishOrder", false));
    ASSERT_NE(order, nullptr);
    // The mode stands at 2 beforehand, so the change to 1 shows that the selection signal is
    // connected.
    order->item_selected.emit(1);
    EXPECT_EQ(v.storage->sort_mode, 1);
    EXPECT_EQ(v.storage->panel->heading->text().rfind("随船仓库 · ", 0), 0u);
    EXPECT_EQ(v.storage->panel->section_title->text(), "鱼舱");
    // An empty hold shows one line of text in place of its fish, and no release button.
    v.world->set_fish_hold(json::array());
    v.storage->panel->rebuild();
    EXPECT_EQ(v.button("放流"), nullptr);
    bool empty_line = false;
    // Looks only at the direct children of the content, so the line has to stand there itself.
    for (const auto& c : v.storage->panel->content->children())
        if (auto* l = dynamic_cast<eng::Label*>(c.get())) empty_line |= l->text() == "鱼舱暂无渔获";
    EXPECT_TRUE(empty_line);
}

// Opening the warehouse hides the HUD and makes the trade component report busy, and closing
// reverses both. The ways out are checked separately: the trade component's close_panel, which
// closes whichever panel is up, and the panel's own button.
TEST_F(BoatStorageTest, TheWarehouseHoldsTheWorldAndEscClosesIt) {
    Warehouse v(path_);
    ASSERT_NE(v.storage->button, nullptr);
    EXPECT_EQ(v.storage->button->name(), "BoatWarehouse");
    EXPECT_TRUE(v.world->hud.root->is_visible());
    // The storage key opens it.
    eng::InputEvent key = eng::InputEvent::key(game::World::CMD_WAREHOUSE, true);
    v.world->handle_input(key);
    ASSERT_TRUE(v.storage->shown());
    EXPECT_TRUE(v.trade->is_busy());
    EXPECT_FALSE(v.world->hud.root->is_visible());
    EXPECT_EQ(v.storage->panel->tabs->tab_count(), 4);
    // A second open while it is shown is refused and leaves the panel as it is.
    EXPECT_FALSE(v.storage->open()) << "not twice";
    v.trade->close_panel();
    EXPECT_FALSE(v.storage->shown());
    EXPECT_FALSE(v.trade->is_busy());
    EXPECT_TRUE(v.world->hud.root->is_visible());
    // Refused while fishing, while a catch is on show, and while another panel is up.
    v.world->fishing = true;
    EXPECT_FALSE(v.storage->open());
    v.world->fishing = false;
    v.world->showcase_timer = 1.0;
    EXPECT_FALSE(v.storage->open());
    v.world->showcase_timer = 0.0;
    v.trade->open_journal();
    EXPECT_FALSE(v.storage->open());
    v.trade->close_panel();
    // Its own "×" closes it too.
    ASSERT_TRUE(v.storage->open());
    v.storage->panel->close_button->pressed.emit();
    EXPECT_FALSE(v.storage->shown());
    EXPECT_TRUE(v.world->hud.root->is_visible());
}

TEST_F(BoatStorageTest, AnUnfinishedCacheIsOfferedOnEveryTab) {
    Warehouse v(path_);
    json& records = v.world->save().loot_records;
    // Both caches have empty item lists, so `next` alone decides: 2 of 4 is still to be searched,
    // 4 of 4 is finished and must not be offered.
    records = {{"light_1", {{"title", "灯塔沉箱"}, {"items", json::array()}, {"next", 2}}},
               {"done_1", {{"title", "空箱"}, {"items", json::array()}, {"next", 4}}}};
    ASSERT_TRUE(v.storage->open());
    for (const char* tab : {"渔获", "补给", "装备", "礼品"}) {
        v.storage->panel->select_tab(tab);
        const std::vector<std::string> texts = v.button_texts();
        // Stops the test on an empty list, because front() on the next line needs at least one
        // element.
        ASSERT_FALSE(texts.empty()) << tab;
        // The search button comes before the tab's own buttons, on each of the four tabs.
        EXPECT_EQ(texts.front(), "搜索 灯塔沉箱 · 2/4") << tab;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "搜索 空箱 · 4/4"), 0) << tab;
    }
    v.storage->panel->select_tab("装备");
    EXPECT_EQ(v.storage->panel->subtitle->text(), "随船装备 · 鱼饵库存");
    v.storage->panel->select_tab("礼品");
    EXPECT_EQ(v.storage->panel->section_title->text(), "随船礼品袋");
    ASSERT_NE(v.button("交谈时提交"), nullptr);
    // The gift is shown here but can't be handed over from the warehouse; the text says this
    // happens while talking.
    EXPECT_TRUE(v.button("交谈时提交")->disabled());
}

}  // namespace
