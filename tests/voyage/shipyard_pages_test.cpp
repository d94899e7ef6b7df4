// The shipyard's refit and boat pages, the merchant's decorations and the chart archive in
// the built world: prices, button states and warnings, and a purchase that changes the boat
// in the world at once and is saved.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../world/fleet_fixture.h"
#include "data/save_disk.h"
#include "data/trade_catalog.h"
#include "engine/assets/asset_library.h"
#include "engine/physics/physics_nodes.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "save/game_save.h"
#include "trade/boat_shop_preview.h"
#include "trade/sale_audio.h"
#include "trade/sea_merchant.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_world.h"
#include "world/boat_fleet.h"

namespace {

namespace cat = game::TradeCatalog;
using game::GameSettings;
using game::TradePanel;
using json = nlohmann::json;

// Yard builds a whole voyage world over a save file of the test's own, and the tests open its
// trade panel, press buttons and compare the page with the ledger, the fleet and the saved file.
// Services come first, then the world, and the first advance starts it before its trade component
// is fetched. The tests change coins, reserves and upgrades directly, then rebuild the panel or
// select a tab before they read it. The row helpers turn the open page into plain texts and button
// pointers, which have to be fetched again after a rebuild.
struct Yard {
    eng::SceneTree tree{true};
    game::VoyageWorld* world = nullptr;
    game::SeaTrade* trade = nullptr;
    explicit Yard(const std::string& save_path) {
        // The boat models are registered before the world is made from the same library.
        fleet_test::register_models(eng::AssetLibrary::install(tree));
        game::SaveDisk::install(tree);
        tree.register_service(eng::PhysicsSpace::SERVICE_NAME, std::make_unique<eng::PhysicsSpace>());
        auto* settings = static_cast<GameSettings*>(tree.register_service(
            GameSettings::SERVICE_NAME, std::make_unique<GameSettings>(save_path + ".settings.cfg")));
        settings->start(eng::CommandLine(std::vector<std::string>{"--script"}), nullptr);
        settings->launch_mode = "new";
        auto w = game::make_world({"new", json::object()}, eng::AssetLibrary::install(tree),
                                  [](eng::AssetLibrary&) { return fleet_test::scene(); }, nullptr);
        // Set before the world enters the tree, so saves from its first frame on go to the test's
        // file.
        w->save().save_path = save_path;
        // The plain pointer is taken before the move; from then on the tree owns the world.
        world = w.get();
        tree.set_scene_now(std::move(w));
        // A step of zero length lets the world start up without any game time passing.
        tree.advance(0.0);
        trade = world->component<game::SeaTrade>();
        trade->sale_sound->volume_override = 0.0;
    }
    // Beside the shop, clear of its pier so a new hull fits.
    void at_shop(const std::string& id) {
        // Only x and z come from the shop's approach point; the height is set to 0.
        const glm::vec3 p = cat::shop(id).approach;
        world->boat->set_position({p.x, 0.0f, p.z});
        world->boat->sync_transform();
    }
    TradePanel& panel() { return *trade->panel; }
};

// A row of the open page: title, detail, its main button and the lines under the button.
struct Row {
    std::string title, detail;
    eng::Button* button = nullptr;
    std::vector<std::string> side;  // texts in the button column (boat rows)
};

std::vector<Row> rows(const TradePanel& p) {
    std::vector<Row> out;
    for (const auto& child : p.content->children()) {
        // Other children of the list, such as a preview, are passed over by name. The name is
        // matched by its beginning, and a row needs three children because the second holds the
        // texts and the third the button.
        if (child->name().rfind("ItemRow", 0) != 0 || child->child_count() < 3) continue;
        Row r;
        r.title = static_cast<eng::Label*>(child->child(1)->child(0))->text();
        r.detail = static_cast<eng::Label*>(child->child(1)->child(1))->text();
        eng::Node* third = child->child(2);
        // Simple rows have the button itself as third child. Boat rows have a column there, with
        // the main button first and the warnings and further buttons below it.
        if (auto* b = dynamic_cast<eng::Button*>(third)) {
            r.button = b;
        } else {
            r.button = dynamic_cast<eng::Button*>(third->child(0));
            // Starts at 1 because child 0 is the main button, already stored above.
            for (size_t i = 1; i < third->child_count(); ++i) {
                if (auto* l = dynamic_cast<eng::Label*>(third->child(i))) r.side.push_back(l->text());
                else if (auto* b = dynamic_cast<eng::Button*>(third->child(i))) r.side.push_back(b->text());
            }
        }
        out.push_back(r);
    }
    return out;
}

Row row(const TradePanel& p, const std::string& prefix) {
    // Titles can carry more than the name, as in "飞梭号 · 速度型", so the beginning is enough and the
    // first match wins. When nothing matches, the test is marked as failed and the returned row
    // has a null button.
    for (const Row& r : rows(p))
        if (r.title.rfind(prefix, 0) == 0) return r;
    ADD_FAILURE() << "no row " << prefix;
    return {};
}

// Looks for a whole line, not for a part of one.
bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class ShipyardTest : public voyage_fixture::SaveFolderTest {};

TEST_F(ShipyardTest, BoatRowsShowPricesStatesAndTheReasonUnderTheButton) {
    Yard y(path_);
    game::TradeLedger& ledger = y.world->ledger();
    y.at_shop("industry");
    y.trade->open_shop("industry");
    ASSERT_TRUE(y.panel().is_visible());
    // One coin less than the 2400 the boat costs, so the page must refuse it and name a shortfall
    // of exactly 1.
    ledger.set_coins(2399);
    y.panel().select_tab("购船 / 换船");
    EXPECT_EQ(y.panel().section_title->text(), "铁锚船坞 · 永久购入 / 已有船只免费换乘");

    Row starter = row(y.panel(), "旧港号");
    EXPECT_EQ(starter.button->text(), "驾驶中");
    EXPECT_TRUE(starter.button->disabled());
    EXPECT_EQ(starter.side, std::vector<std::string>{"预览船型"}) << "no warning under the boat in use";
    EXPECT_NE(starter.detail.find("航速 6.0 m/s"), std::string::npos) << starter.detail;
    EXPECT_NE(starter.detail.find("已拥有"), std::string::npos);

    Row swift = row(y.panel(), "飞梭号");
    EXPECT_EQ(swift.title, "飞梭号 · 速度型");
    EXPECT_EQ(swift.button->text(), "银币不足");
    EXPECT_TRUE(swift.button->disabled());
    EXPECT_TRUE(has(swift.side, "还差 1 银币")) << testing::PrintToString(swift.side);
    EXPECT_NE(swift.detail.find("2400 银币"), std::string::npos) << swift.detail;

    // An owned boat is free; reserves that would not fit a smaller hold refuse the change.
    y.world->component<game::BoatFleet>()->mark_owned("swift");
    y.world->voyage.reserve_level = 0;
    // Without expansions the smaller hold cannot take 40 of fuel and 40 of hunger. The page must
    // show the fleet's own reason both under the button and as its tooltip, so the test asks the
    // fleet for the text.
    y.world->voyage.ship_reserves = {{"fuel", 40}, {"hunger", 40}, {"thirst", 0}};
    y.panel().rebuild();
    swift = row(y.panel(), "飞梭号");
    EXPECT_EQ(swift.button->text(), "暂不能换船");
    EXPECT_TRUE(swift.button->disabled());
    const std::string reason = y.world->component<game::BoatFleet>()->switch_error("swift");
    EXPECT_TRUE(has(swift.side, reason)) << reason;
    EXPECT_EQ(swift.button->tooltip_text(), reason);
    EXPECT_NE(swift.detail.find("已拥有"), std::string::npos);
    y.world->voyage.ship_reserves = {{"fuel", 0}, {"hunger", 0}, {"thirst", 0}};
    y.panel().rebuild();
    EXPECT_EQ(row(y.panel(), "飞梭号").button->text(), "免费换乘");
    EXPECT_FALSE(row(y.panel(), "飞梭号").button->disabled());

    // With the engine refit every speed reads 1.25 times; the hold counts the expansions.
    ledger.upgrades.insert("engine_turbo");
    y.world->voyage.reserve_level = 2;
    y.panel().rebuild();
    EXPECT_NE(row(y.panel(), "旧港号").detail.find("航速 7.5 m/s · 备用仓 120（基础 60）"), std::string::npos)
        << row(y.panel(), "旧港号").detail;
}

TEST_F(ShipyardTest, ABoughtBoatSailsAtOnceAndIsSaved) {
    Yard y(path_);
    game::TradeLedger& ledger = y.world->ledger();
    game::BoatFleet& fleet = *y.world->component<game::BoatFleet>();
    y.at_shop("industry");
    y.trade->open_shop("industry");
    ledger.set_coins(3000);
    y.panel().select_tab("购船 / 换船");
    // An empty reason means the change is allowed; otherwise the press below would fail for a
    // cause other than the purchase.
    ASSERT_EQ(fleet.switch_error("swift"), "");
    const double before = y.world->sailing_speed();
    // Emits the button's signal directly, so no layout or pointer is involved. The price of 2400
    // leaves 600 of the 3000 coins.
    row(y.panel(), "飞梭号").button->pressed.emit();
    EXPECT_EQ(fleet.active, "swift");
    EXPECT_EQ(ledger.coins(), 600);
    EXPECT_NE(fleet.model(), nullptr) << "the new model is on the boat";
    EXPECT_GT(y.world->sailing_speed(), before);
    EXPECT_EQ(row(y.panel(), "飞梭号").button->text(), "驾驶中") << "the page follows the purchase";
    EXPECT_EQ(row(y.panel(), "旧港号").button->text(), "免费换乘");

    // A refit is fitted to the boat at once as well.
    ledger.set_coins(5000);
    y.panel().select_tab("船只改装");
    row(y.panel(), cat::upgrade("engine_turbo").title.data()).button->pressed.emit();
    EXPECT_EQ(y.world->voyage.engine_level, 1);
    EXPECT_EQ(row(y.panel(), cat::upgrade("engine_turbo").title.data()).button->text(), "已安装");

    // The test never asks for a save, so what the file holds was written by the purchases
    // themselves.
    std::ifstream in(path_);
    ASSERT_TRUE(in.good());
    // With exceptions off a broken file gives a discarded value, which the next line reports as a
    // failed check.
    const json saved = json::parse(in, nullptr, false);
    ASSERT_FALSE(saved.is_discarded());
    // Searches the whole document as text, so the test does not depend on where the save keeps the
    // boat and the refit.
    EXPECT_NE(saved.dump().find("\"swift\""), std::string::npos);
    EXPECT_NE(saved.dump().find("engine_turbo"), std::string::npos);
}

TEST_F(ShipyardTest, TheRefitPageReadsTheHullAndTheUpgrades) {
    Yard y(path_);
    game::TradeLedger& ledger = y.world->ledger();
    y.at_shop("industry");
    y.trade->open_shop("industry");
    ledger.set_coins(1000);
    y.panel().rebuild();
    EXPECT_EQ(y.panel().current_tab_title(), "船只改装");
    // Position 0 means the subtitle begins with this text; what follows it is left open.
    EXPECT_EQ(y.panel().subtitle->text().find("船体 100 / 100  ·  引擎 标准  ·  岛屿威望 0"), 0u)
        << y.panel().subtitle->text();
    EXPECT_EQ(row(y.panel(), "修复船体上限").button->text(), "上限完好");
    EXPECT_TRUE(row(y.panel(), "修复船体上限").button->disabled());
    // After this call the hull's upper limit is 10 short. The repair is priced at 30 coins, which
    // is 3 for each point.
    y.world->restore_hull_damage(10.0);
    y.panel().rebuild();
    Row repair = row(y.panel(), "修复船体上限");
    EXPECT_EQ(repair.button->text(), "修复上限");
    EXPECT_NE(repair.detail.find("共 30 银币"), std::string::npos) << repair.detail;
    // One coin short of the repair. The same 29 coins then decide the expected label of each
    // upgrade from its own price.
    ledger.set_coins(29);
    y.panel().rebuild();
    EXPECT_EQ(row(y.panel(), "修复船体上限").button->text(), "银币不足");
    for (const cat::UpgradeRecord& u : cat::UPGRADES) {
        const Row r = row(y.panel(), std::string(u.title));
        EXPECT_EQ(r.button->text(), u.price > 29 ? "银币不足" : "购买安装") << u.title;
    }
}

TEST_F(ShipyardTest, APreviewStaysUntilCollapsedAndIsBuiltAfreshByEachRebuild) {
    Yard y(path_);
    y.at_shop("industry");
    y.trade->open_shop("industry");
    y.panel().select_tab("购船 / 换船");
    y.panel().preview_boat("mule");
    auto* preview = dynamic_cast<game::BoatShopPreview*>(y.panel().content->find_child("BoatPreview", false));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->boat_id, "mule");
    EXPECT_FALSE(y.panel().subtitle->is_visible());
    EXPECT_FALSE(y.panel().wallet_row->is_visible());
    // The chosen preview is kept by the panel, so closing and opening the shop must build it again
    // from the stored id.
    y.trade->close_panel();
    y.trade->open_shop("industry");
    y.panel().select_tab("购船 / 换船");
    EXPECT_NE(y.panel().content->find_child("BoatPreview", false), nullptr) << "the preview outlasts closing";
    // An empty id collapses the preview and brings back the subtitle that it had hidden.
    y.panel().preview_boat("");
    EXPECT_EQ(y.panel().content->find_child("BoatPreview", false), nullptr);
    EXPECT_TRUE(y.panel().subtitle->is_visible());
    y.panel().preview_boat("raft");
    EXPECT_EQ(y.panel().boat_preview_id, "") << "an unknown boat shows nothing";
}

// Every tab of the shipyard, 海图档案 and 礼品 included, lies on the panel at each window
// size: on a phone held upright the strip drops its icons and tightens its print instead.
TEST_F(ShipyardTest, EveryTabLiesOnThePanelAtEachWindowSize) {
    Yard y(path_);
    y.at_shop("industry");
    for (const eng::Vec2 window : {eng::Vec2(1280, 720), eng::Vec2(540, 960), eng::Vec2(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        eng::Ui* ui = eng::Ui::of(&y.tree);
        // The size is set before the shop opens, so the panel is built for this window.
        ui->set_viewport_size(window);
        y.trade->open_shop("industry");
        ASSERT_TRUE(y.panel().is_visible());
        for (int i = 0; i < 3; ++i) y.tree.advance(1.0 / 60.0);
        ui->layout();
        ASSERT_GE(y.panel().tabs->tab_count(), 6);
        const eng::Rect2 card = y.panel().panel->global_rect();
        for (int i = 0; i < y.panel().tabs->tab_count(); ++i) {
            // The tab's rectangle is relative to the strip and has to be brought into global
            // coordinates before it can be compared with the card.
            const eng::Rect2 tab = y.panel().tabs->global_transform().xform_rect(y.panel().tabs->tab_rect(i));
            EXPECT_GE(tab.position.x, card.position.x) << y.panel().tabs->tab(i).title;
            EXPECT_LE(tab.position.x + tab.size.x, card.position.x + card.size.x) << y.panel().tabs->tab(i).title;
        }
        y.trade->close_panel();
    }
}

// On every page of a counter (the shipyard's, the harbour shop's) at every window size, each
// row's buttons stand inside the list's view: never under its scroll bar, never cut off.
TEST_F(ShipyardTest, EveryRowsButtonsStandLeftOfTheScrollBar) {
    Yard y(path_);
    y.world->ledger().add_coins(5000);
    for (const char* shop : {"industry", "harbor"})
        for (const eng::Vec2 window : {eng::Vec2(1280, 720), eng::Vec2(540, 960), eng::Vec2(1920, 1080)}) {
            // The boat is moved for each shop before its counter is opened.
            y.at_shop(shop);
            eng::Ui* ui = eng::Ui::of(&y.tree);
            ui->set_viewport_size(window);
            y.trade->open_shop(shop);
            ASSERT_TRUE(y.panel().is_visible());
            for (int tab = 0; tab < y.panel().tabs->tab_count(); ++tab) {
                SCOPED_TRACE(testing::Message() << shop << " " << window.x << "x" << window.y << " "
                                                << y.panel().tabs->tab(tab).title);
                y.panel().tabs->set_current_tab(tab);
                // Selecting a tab changes the list, and its size can alter the scroll bar in turn,
                // so a few rounds of frame and layout pass before measuring.
                for (int i = 0; i < 3; ++i) {
                    y.tree.advance(1.0 / 60.0);
                    ui->layout();
                }
                const eng::Rect2 view = y.panel().content->global_rect();
                const eng::Rect2 list = y.panel().scroll->global_rect();
                // The list itself must not be wider than the scroll area, or the button checks
                // against it would prove nothing. Half a pixel is allowed for fractions.
                EXPECT_LE(view.end().x, list.end().x + 0.5f);
                for (eng::Node* n : y.panel().content->find_children("*")) {
                    const auto* b = dynamic_cast<const eng::Button*>(n);
                    // Hidden buttons are skipped, as their rectangles say nothing about what the
                    // player sees.
                    if (!b || !b->is_visible_in_tree()) continue;
                    const eng::Rect2 r = b->global_rect();
                    EXPECT_LE(r.end().x, view.end().x + 0.5f) << b->text() << " runs under the scroll bar";
                    EXPECT_GE(r.position.x, view.position.x - 0.5f) << b->text();
                }
            }
            y.trade->close_panel();
        }
}

TEST_F(ShipyardTest, TheArchiveMarksShopsWithoutACounter) {
    Yard y(path_);
    // The boat lies at open water coordinates instead of a shop's approach, since the archive
    // needs no counter.
    y.world->boat->set_position({40.0f, 0.0f, 40.0f});
    y.world->boat->sync_transform();
    y.trade->open_journal();
    ASSERT_TRUE(y.panel().is_visible());
    EXPECT_EQ(y.panel().heading->text(), "海图档案");
    EXPECT_EQ(y.panel().tabs->tab_count(), 1);
    const std::vector<Row> all = rows(y.panel());
    ASSERT_EQ(all.size(), cat::SHOPS.size()) << "no maps held: the five shops only";
    const cat::ShopRecord& reef = cat::SHOPS.back();
    Row r = row(y.panel(), std::string(reef.title));
    EXPECT_EQ(r.detail, std::string(reef.region) + " · " + std::string(reef.special) + "八折");
    // The row's button sets the waypoint, closes the panel and announces the shop by name.
    r.button->pressed.emit();
    EXPECT_FALSE(y.panel().is_visible());
    EXPECT_TRUE(y.world->voyage.has_waypoint);
    EXPECT_EQ(y.world->hud.event_label->text(), "已标记：" + std::string(reef.title));
}

TEST_F(ShipyardTest, DecorationsAreBoughtOnceAndAFailedSaveGivesTheCoinsBack) {
    Yard y(path_);
    game::TradeLedger& ledger = y.world->ledger();
    const glm::vec3 p{60.0f, 0.0f, 60.0f};
    y.world->boat->set_position(p);
    y.world->boat->sync_transform();
    y.trade->merchant->arrive_at(p);
    // The merchant's body is moved along with its arrival point and the state is set by hand, so
    // the shop can open without waiting for the voyage there.
    y.trade->merchant->body->set_global_position(p);
    y.trade->merchant->body->sync_transform();
    y.trade->merchant->state = "anchored";
    y.trade->open_shop("merchant");
    ASSERT_TRUE(y.panel().is_visible());
    // Enough for the lantern at 90 coins but not for the arch at 120. The arch's button keeps its
    // usual label and is only disabled.
    ledger.set_coins(100);
    y.panel().select_tab("水族装饰");
    EXPECT_EQ(row(y.panel(), "潮汐石拱门").button->text(), "购买");
    EXPECT_TRUE(row(y.panel(), "潮汐石拱门").button->disabled()) << "120 coins";
    EXPECT_EQ(row(y.panel(), "暖灯小灯塔").detail, "奶油石墙与暖金灯室 · 90 银币");

    // A save that cannot be written undoes the purchase.
    y.world->save().save_path = (dir_ / "missing" / "save.json").string();
    y.panel().buy_decor("lantern");
    EXPECT_EQ(y.panel().status, "保存失败，未扣除银币");
    // The purchase is undone as a whole: the coins are back and the row offers the lantern again.
    EXPECT_EQ(ledger.coins(), 100);
    EXPECT_EQ(row(y.panel(), "暖灯小灯塔").button->text(), "购买");
    y.world->save().save_path = path_;
    y.panel().buy_decor("lantern");
    EXPECT_EQ(y.panel().status, "已摆入水族馆 · 暖灯小灯塔");
    // 100 less 90 leaves 10, so the failed attempt has cost nothing.
    EXPECT_EQ(ledger.coins(), 10);
    EXPECT_EQ(y.world->save().aquarium_decor.value("lantern", false), true);
    EXPECT_EQ(row(y.panel(), "暖灯小灯塔").button->text(), "已拥有");
    // Ownership is reported even though 10 coins would not pay for another, and the balance stays
    // as it was.
    y.panel().buy_decor("lantern");
    EXPECT_EQ(y.panel().status, "已经拥有这件装饰");
    EXPECT_EQ(ledger.coins(), 10);
}

}  // namespace
