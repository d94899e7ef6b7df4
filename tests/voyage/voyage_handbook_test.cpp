/*
 * Launches a whole game world per test and drives the handbook through its real buttons, keys and
 * frames, then reads the result back from the HUD, the ledger and the voyage state. Pressing a
 * handbook cell opens the advice card, and the card either goes back to the handbook or puts a
 * waypoint on the chart, so the panels' visibility is checked after each step. The last test works
 * below the panels, on the store the book's host hands out, and checks that a change whose save
 * fails leaves hold, coins and trip log as they were.
 */
#include <gtest/gtest.h>

#include "codex/aquarium_decor.h"
#include "codex/fish_advice.h"
#include "codex/fish_codex.h"
#include "codex/fish_handbook.h"
#include "codex/voyage_log.h"
#include "data/fish_catalog.h"
#include "engine/core/input_event.h"
#include "engine/input/keys.h"
#include "engine/ui/all.h"
#include "trade/trade_ledger.h"
#include "voyage_fixture.h"

namespace {

using voyage_fixture::Launched;
namespace FC = game::FishCatalog;

class VoyageHandbook : public voyage_fixture::SaveFolderTest {};

game::FishHandbook* book_of(Launched& l) { return l.world->component<game::FishHandbook>(); }

TEST_F(VoyageHandbook, TheHudButtonOpensItWithTheHoldDiscoveredAndEscClosesIt) {
    Launched l("new", path_, false);
    game::FishHandbook* book = book_of(l);
    ASSERT_NE(book, nullptr);
    // Two different fish, the bream caught in its shiny form, so plain and shiny discovery can be
    // told apart.
    l.world->set_fish_hold(nlohmann::json::array({FC::make_catch(FC::species_number("silver"), 30, 0.5),
                                                  FC::make_catch(FC::species_number("bream"), 50, 1.5, true)}));
    ASSERT_NE(l.world->hud.codex_button, nullptr);
    l.world->hud.codex_button->press();
    ASSERT_TRUE(book->codex_visible());
    EXPECT_TRUE(l.world->ledger().discovered.count("silver"));
    EXPECT_TRUE(l.world->ledger().shiny_discovered.count("bream"));
    int caught = 0, unknown = 0;
    for (eng::Node* n : book->codex_panel->find_children("Fish_*"))
        if (auto* cell = dynamic_cast<game::AquariumCell*>(n)) (cell->discovered ? caught : unknown)++;
    EXPECT_EQ(caught, 3);  // silver, bream and bream's shiny form
    // Each species has a plain and a shiny cell, except one with no shiny form. With 80 species
    // that is 159 cells, 3 of them discovered and 156 unknown.
    EXPECT_EQ(unknown, 2 * FC::SPECIES_COUNT - 1 - 3);
    // A named event, because the handler marks it handled in place and the mark is read back
    // below.
    eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    l.world->handle_input(esc);
    EXPECT_TRUE(esc.handled);
    EXPECT_FALSE(book->codex_visible());
}

TEST_F(VoyageHandbook, TheAdviceCardReturnsToTheHandbookOrMarksTheWater) {
    Launched l("new", path_, false);
    game::FishHandbook* book = book_of(l);
    ASSERT_NE(book, nullptr);
    book->toggle_codex();
    auto* cell = dynamic_cast<game::AquariumCell*>(book->codex_panel->find_child("Fish_silver", true));
    ASSERT_NE(cell, nullptr);
    cell->press();
    game::FishAdvice& card = *book->advice;
    ASSERT_TRUE(card.is_visible());
    EXPECT_FALSE(book->codex_panel->is_visible());
    // The tooltip follows where the card was opened from: the handbook here, the voyage when it is
    // opened directly.
    EXPECT_EQ(card.close_button->tooltip_text(), "返回图鉴");
    card.close_button->press();
    EXPECT_FALSE(card.is_visible());
    EXPECT_TRUE(book->codex_panel->is_visible()) << "closing returns to the handbook";

    // The same cell pointer is pressed again, so hiding and showing the handbook must not rebuild
    // its cells.
    cell->press();
    ASSERT_FALSE(card.place.empty());
    // The wording checked below belongs to a trial water, not a known habitat, so stop here if the
    // card chose the other kind.
    ASSERT_FALSE(card.place.habitat);
    const std::string water = card.water->text();
    EXPECT_NE(water.find(" · 试钓水面"), std::string::npos) << water;
    card.mark->press();
    EXPECT_FALSE(card.is_visible());
    EXPECT_FALSE(book->codex_panel->is_visible()) << "marking opens the chart, not the handbook";
    const std::string event = l.world->hud.event_label->text();
    EXPECT_NE(event.find(" · 推荐试钓水面"), std::string::npos) << event;
    EXPECT_TRUE(l.world->voyage.has_waypoint);
    EXPECT_EQ(l.world->voyage.habitat_marker.value("area", std::string()), card.place.area);
}

TEST_F(VoyageHandbook, TheSharkCardAndPaging) {
    Launched l("new", path_, false);
    game::FishAdvice& card = *book_of(l)->advice;
    // Asks for the shiny form on purpose; the card has to drop the request.
    card.open("greatwhite", true);
    ASSERT_TRUE(card.is_visible());
    EXPECT_FALSE(card.shiny_variant) << "the shark has no shiny form";
    EXPECT_EQ(card.water->text(), game::FishAdvice::SHARK_WATER);
    EXPECT_TRUE(card.mark->disabled());
    EXPECT_TRUE(card.goal->disabled());
    EXPECT_EQ(card.close_button->tooltip_text(), "返回航行");
    // The shark is the last entry, index 79, so one step forward lands on 0 and one step back
    // returns to 79.
    card.next->press();
    EXPECT_EQ(card.selected, 0) << "paging wraps around";
    EXPECT_EQ(card.counter->text(), "01 / 80");
    card.previous->press();
    EXPECT_EQ(card.selected, 79);
    // Unchanged conditions do not rebuild the tiles on the periodic refresh.
    const int built = card.tile_builds;
    for (int i = 0; i < 4; ++i) card.process(0.5);
    EXPECT_EQ(card.tile_builds, built);
    // The modulo keeps the weather within 0 to 3 and always changes it, 3 becoming 0, so exactly
    // one rebuild is due.
    l.world->voyage.weather = (l.world->voyage.weather + 1) % 4;
    card.process(0.5);
    EXPECT_EQ(card.tile_builds, built + 1);
    card.close();
    // Fishing: the card does not open.
    l.world->fishing = true;
    card.open();
    EXPECT_FALSE(card.is_visible());
    l.world->fishing = false;
}

// The advice card never grows past its kit scale, keeps readable print on a phone held
// upright (it narrows instead of shrinking to the window's width) and holds every button.
TEST_F(VoyageHandbook, TheAdviceCardFitsEachWindowWithReadablePrint) {
    const struct {
        eng::Vec2 window;
        // 640x360 is half of 1280x720 yet must keep 0.55, so print shrinks less than the window
        // does.
        float least_scale;
    } cases[] = {{{1280, 720}, 1.0f}, {{540, 960}, 0.85f}, {{1920, 1080}, 1.0f}, {{640, 360}, 0.55f}};
    Launched l("new", path_, false);
    game::FishAdvice& card = *book_of(l)->advice;
    eng::Ui* ui = eng::Ui::of(&l.tree);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        ui->set_viewport_size(c.window);
        card.open("silver");
        ASSERT_TRUE(card.is_visible());
        // The new window size needs a few frames and layout passes to settle before rectangles are
        // read.
        for (int i = 0; i < 3; ++i) {
            l.tree.advance(1.0 / 60.0);
            ui->layout();
        }
        EXPECT_GE(card.panel->scale().x, c.least_scale);
        const eng::Rect2 box = card.panel->global_rect();
        EXPECT_GE(box.position.x, 0.0f);
        EXPECT_GE(box.position.y, 0.0f);
        // Half a pixel of slack absorbs rounding in the scaled layout.
        EXPECT_LE(box.end().x, c.window.x + 0.5f);
        EXPECT_LE(box.end().y, c.window.y + 0.5f);
        for (const eng::Control* b : {static_cast<eng::Control*>(card.previous), static_cast<eng::Control*>(card.next),
                                      static_cast<eng::Control*>(card.mark), static_cast<eng::Control*>(card.goal),
                                      static_cast<eng::Control*>(card.close_button)}) {
            const eng::Rect2 r = b->global_rect();
            EXPECT_GE(r.position.x, box.position.x - 0.5f) << b->name();
            EXPECT_LE(r.end().x, box.end().x + 0.5f) << b->name();
            EXPECT_LE(r.end().y, box.end().y + 0.5f) << b->name();
        }
        card.close(false);
    }
}

TEST_F(VoyageHandbook, AFailedSaveUndoesTheAquariumChangeAndItsCoins) {
    Launched l("new", path_, true);
    game::FishHandbook* book = book_of(l);
    ASSERT_NE(book, nullptr);
    l.world->set_fish_hold(nlohmann::json::array({FC::make_catch(0, 30, 0.5), FC::make_catch(3, 40, 0.8)}));
    // A trip must be under way, or the purchase would have no expense entry to undo.
    l.world->log_start("寻找测试");
    // The save file's place is a folder: every write fails.
    l.world->save().save_path = dir_.string();
    // A copy, so the comparison after the failed transfer covers every field and the order of the
    // fish.
    const nlohmann::json hold = l.world->voyage.hold;
    game::AquariumStock::Store store = book->host.store();
    EXPECT_EQ(game::AquariumStock::transfer(store, hold[1]["uid"], true), "保存失败，鱼仍在原处");
    EXPECT_EQ(l.world->voyage.hold, hold);
    EXPECT_TRUE(store.fish->empty());
    const int64_t coins = l.world->ledger().coins();
    EXPECT_EQ(game::AquariumDecor::buy(store, l.world->ledger(), true, "coral"), "保存失败，未扣除银币");
    EXPECT_EQ(l.world->ledger().coins(), coins);
    EXPECT_TRUE(store.decor->empty());
    // A reference into the live log, so the income check below sees whatever observe_money books.
    const auto& trip = l.world->component<game::VoyageLog>()->state()["active"];
    EXPECT_EQ(trip["expense"], 0) << "the undone purchase leaves no expense in the trip";
    // Looks at the purse again after the refund; coins that came back must not be taken for
    // earnings.
    l.world->component<game::VoyageLog>()->observe_money();
    EXPECT_EQ(trip["income"], 0) << "nor an income when the coins come back";
    // Saving again: the same change goes through.
    l.world->save().save_path = path_;
    // Finding the prefix at position 0 means the message starts with it; the rest of the text is
    // left open.
    EXPECT_EQ(game::AquariumStock::transfer(store, hold[1]["uid"], true).rfind("已放入 · ", 0), 0u);
    EXPECT_EQ(l.world->voyage.hold.size(), 1u);
}

}  // namespace
