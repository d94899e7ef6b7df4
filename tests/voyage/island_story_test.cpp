// The main story in the live world: the first letter and its HUD button, accepting and
// claiming chapters with their coins and friendship, the counters from the world's own paths,
// the homecoming at dusk, and a save that fails while the story moves on.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/ui/all.h"
#include "live_voyage.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/island_story.h"
#include "story/story_catalog.h"
#include "story/story_book.h"
#include "trade/sea_trade.h"
#include "trade/trade_ledger.h"
#include "trade/trade_panel.h"

namespace {

using game::IslandStory;
using json = nlohmann::json;

// Runs the story component inside a full live world and drives it in three ways: pressing the
// book's page buttons, calling the component directly, or editing the voyage's JSON record. The
// record is shared by reference, so a test can jump straight to a chapter and then read back what
// a claim wrote. Results are checked in that record, in the trade ledger and in the HUD texts. The
// base constructor must finish first, because the story component is looked up in the world it
// builds.
struct Story : live_voyage::LiveWorld {
    IslandStory* story = nullptr;
    explicit Story(bool persistence = false) : LiveWorld(persistence) {
        story = world->component<IslandStory>();
        // The book refuses to open while this flag is up, so it is lowered before any test body
        // runs.
        world->set_flag("menu_active", false);
    }
    json& state() { return world->voyage.story; }
    // Throws if the record has no numeric chapter, since indexing a missing key yields null and
    // null does not convert to int.
    int chapter() { return state()["chapter"].get<int>(); }
    // Gives null when the page has no such button, which tests use to prove that a choice is not
    // offered. Look the button up again after each press, because the page's buttons change with
    // the story.
    eng::Button* page_button(const std::string& name) {
        return dynamic_cast<eng::Button*>(story->panel->actions->find_child(name, false));
    }
    void step(double seconds = 0.3) {
        // The product is cut to whole frames: the default 0.3 s runs 18 steps of 1/60 s.
        for (int i = 0; i < int(seconds * 60.0); ++i) tree.advance(1.0 / 60.0);
    }
    void at_berth() { place_boat(game::home_island::BERTH); }
    // Talks to Old Corn at the berth, as the talk key would.
    void talk_to_corn() {
        at_berth();
        auto* router = world->component<game::ConversationRouter>();
        // An empty string means the panel opened. A failed ASSERT leaves only this helper, so the
        // calling test would still go on.
        ASSERT_EQ(router->open_panel(0), "");
        router->close_panel();
    }
    // A fish kept by the world's own path: into the hold, then counted.
    void keep_fish() {
        // The catch goes into the hold before the event is sent, because the event is built from
        // the entry at the hold's back.
        world->voyage.hold.push_back(game::FishCatalog::make_catch(0, 30, 1));
        world->events.emit(game::FishSettled{world->voyage.hold.back(), true});
    }
};

TEST(IslandStory, TheFirstLetterIsWrittenAndPointsHome) {
    Story s;
    ASSERT_NE(s.story, nullptr);
    ASSERT_NE(s.story->button, nullptr);
    EXPECT_EQ(s.story->button->text(), "爷爷的日记 · 新来信");
    EXPECT_EQ(s.story->button->tooltip_text(), std::string(game::StoryCatalog::CHAPTERS[0].goal));
    s.place_boat({60.0f, 0.0f, 60.0f});
    const int64_t coins = s.world->ledger().coins();
    s.story->button->press();
    ASSERT_TRUE(s.story->book_visible());
    EXPECT_TRUE(s.world->component<game::SeaTrade>()->is_busy());
    // The wish is chosen on the page and kept.
    s.story->set_intention(2);
    // The first letter offers its claim at once, without the accept step that later chapters have.
    ASSERT_NE(s.page_button("Claim"), nullptr);
    s.page_button("Claim")->press();
    EXPECT_EQ(s.chapter(), 1);
    EXPECT_EQ(s.state()["intention"], 2);
    EXPECT_EQ(s.world->ledger().coins(), coins);
    EXPECT_FALSE(s.story->book_visible());
    EXPECT_TRUE(s.world->voyage.has_waypoint);
    EXPECT_EQ(s.world->voyage.waypoint, game::home_island::BERTH);
    EXPECT_EQ(s.world->hud.event_label->text(), "已标记：家园码头 · 老玉米");
    EXPECT_EQ(s.story->button->text(), "爷爷的日记 · 1 / 7");
}

TEST(IslandStory, AcceptingThenClaimingPaysTheChapter) {
    Story s;
    // The chapter is set behind the component's back, so refresh() follows to bring its display in
    // line with the record.
    s.state()["chapter"] = 1;
    s.story->refresh();
    s.at_berth();
    s.story->open();
    ASSERT_NE(s.page_button("Accept"), nullptr);
    // Not complete yet and not accepted: no claim is possible.
    s.story->claim(0);
    EXPECT_EQ(s.chapter(), 1);
    s.page_button("Accept")->press();
    EXPECT_EQ(s.state()["accepted_chapter"], 1);
    EXPECT_TRUE(s.story->accepted());
    // Accepting alone offers no replies; they appear once the goal is met, as Reply1 does below.
    EXPECT_EQ(s.page_button("Reply0"), nullptr);
    s.story->close();
    s.talk_to_corn();
    s.step();
    EXPECT_TRUE(s.story->can_complete());
    EXPECT_EQ(s.story->button->text(), "爷爷的日记 · 可续写");
    EXPECT_TRUE(s.story->goal_button->is_visible());
    EXPECT_EQ(s.story->goal_caption->text(), "主线已达成 · 打开日记\n回应这段相遇，写下这一页");
    EXPECT_EQ(s.world->hud.event_label->text(), "爷爷的日记可以续写了 · 点击左侧书本");

    // Both values are read after the talk, so whatever the talk itself might change stays out of
    // the sums checked below.
    const int64_t coins = s.world->ledger().coins();
    const int corn = s.world->ledger().bonds_levels[0].get<int>();
    s.story->goal_button->press();
    ASSERT_TRUE(s.story->book_visible());
    ASSERT_NE(s.page_button("Reply1"), nullptr);
    s.page_button("Reply1")->press();
    EXPECT_EQ(s.chapter(), 2);
    // -1 means that no chapter is accepted: the claim moves on to chapter 2 but leaves accepting
    // it to the player.
    EXPECT_EQ(s.state()["accepted_chapter"], -1);
    // JSON object keys are strings, so the chapter is looked up as "1"; the value is the index of
    // the reply pressed.
    EXPECT_EQ(s.state()["chapter_replies"]["1"], 1);
    EXPECT_EQ(s.world->ledger().coins(), coins + 40);
    // Friendship grows by 8 and stops at 100, so 50 would become 58 and 95 would become 100.
    EXPECT_EQ(s.world->ledger().bonds_levels[0].get<int>(), std::min(100, corn + 8));
    EXPECT_EQ(s.story->panel->status, "这一页已写进日记 · 银币 +40");
    EXPECT_EQ(s.story->reading, 2);
    EXPECT_NE(s.story->panel->content->find_child("Exchange", false), nullptr);
    EXPECT_TRUE(game::StoryCatalog::valid(s.state()));
}

TEST(IslandStory, ClaimsPayTheirChapters) {
    struct Case {
        int chapter;
        int reply;
        int64_t coins;
        int person;
    };
    // Chapter 3 asked for reply 5 keeps reply 1; the last chapter has no reply to keep.
    for (const Case& c : {Case{3, 5, 100, 1}, Case{6, 0, 200, 4}, Case{7, 1, 300, 0}}) {
        SCOPED_TRACE(c.chapter);
        Story s;
        json& st = s.state();
        st["chapter"] = c.chapter;
        st["accepted_chapter"] = c.chapter;
        st["talked"] = {{"harbor", true}, {"town", true}, {"reef", true}};
        st["home_at_dusk"] = true;
        // The explicit array keeps the history a list holding one entry; bare braces could be read
        // as another JSON shape.
        st["islanders"]["people"]["lin"]["history"] = json::array({{{"node", "A_table"}, {"title", "饭桌"}, {"body", ""}}});
        if (c.chapter == 7) st["dinner"]["phase"] = "done";
        s.at_berth();
        auto& ledger = s.world->ledger();
        // From 97, a gain of three or more must be cut to end at exactly 100.
        ledger.bonds_levels[size_t(c.person)] = 97;
        // These two starting values test chapter 7's reputation reward at its edges: town stops at
        // 999, and the erased reef entry counts as zero and ends at 2.
        ledger.reputation["town"] = 998;
        ledger.reputation.erase("reef");
        const int64_t coins = ledger.coins();
        s.story->open();
        ASSERT_TRUE(s.story->can_complete());
        s.story->claim(c.reply);
        EXPECT_EQ(s.chapter(), c.chapter + 1);
        EXPECT_EQ(ledger.coins(), coins + c.coins);
        EXPECT_EQ(ledger.bonds_levels[size_t(c.person)].get<int>(), 100);
        if (c.chapter == 3) {
            EXPECT_EQ(st["chapter_replies"]["3"], 1);
        }
        if (c.chapter == 7) {
            // Reply 1 was passed in, yet nothing is stored for the last chapter.
            EXPECT_FALSE(st["chapter_replies"].contains("7"));
            EXPECT_EQ(ledger.reputation["town"], 999);
            EXPECT_EQ(ledger.reputation["reef"], 2);
            EXPECT_EQ(s.story->button->text(), "爷爷的日记 · 旧约可续写");
        } else {
            EXPECT_EQ(ledger.reputation["town"], 998);
        }
        // Written once: the same press again pays nothing.
        s.story->claim(c.reply);
        EXPECT_EQ(ledger.coins(), coins + c.coins);
    }
}

TEST(IslandStory, CatchesAndSalesAdvanceTheSecondChapter) {
    Story s;
    s.state()["chapter"] = 2;
    s.state()["accepted_chapter"] = 2;
    s.state()["talked"]["harbor"] = true;
    s.story->refresh();
    EXPECT_EQ(s.story->goal_caption->text(), "下一步 · 钓一条鱼并选择入护\n点击标记目的地");
    s.keep_fish();
    EXPECT_EQ(s.state()["caught"], 1);
    EXPECT_EQ(s.story->goal_button->tooltip_text(), "保留渔获 1 / 1 · 出售渔获 0 / 1");
    // At the shop the goal opens its counter on the sale tab.
    const glm::vec3 shop = game::TradeCatalog::SHOPS[0].approach;
    s.place_boat(shop);
    s.story->navigate();
    auto* trade = s.world->component<game::SeaTrade>();
    ASSERT_TRUE(trade->panel->is_visible());
    // Sells the whole hold, which is the one fish kept above, so the sold counter ends at 1.
    trade->sell("fish_count", s.world->voyage.fish_count());
    trade->close_panel();
    EXPECT_EQ(s.state()["sold"], 1);
    EXPECT_TRUE(s.story->can_complete());
    // Counters never pass their bound.
    s.state()["caught"] = 9999999;
    s.story->record("caught", 5);
    EXPECT_EQ(s.state()["caught"], 9999999);
    // A negative amount is ignored; subtracting it would leave 9999995.
    s.story->record("caught", -4);
    EXPECT_EQ(s.state()["caught"], 9999999);
    // An unknown place is dropped and does not become a new key in the record.
    s.story->record("talked", 1, "home");
    EXPECT_FALSE(s.state()["talked"].contains("home"));
}

TEST(IslandStory, TheHomecomingCountsOnlyAtTheBerthAfterFive) {
    Story s;
    s.state()["chapter"] = 6;
    s.state()["talked"] = {{"harbor", true}, {"reef", true}};
    s.place_boat({60.0f, 0.0f, 60.0f});
    // World time is a fraction of a day, so 17.5 / 24 is half past five. The hour is right here
    // but the boat is away; next the boat is at the berth at 16:54, too early; only the last try
    // meets both conditions.
    s.world->voyage.world_time = 17.5 / 24.0;
    s.step();
    EXPECT_FALSE(s.state()["home_at_dusk"].get<bool>());
    s.at_berth();
    s.world->voyage.world_time = 16.9 / 24.0;
    s.step();
    EXPECT_FALSE(s.state()["home_at_dusk"].get<bool>());
    s.world->voyage.world_time = 17.01 / 24.0;
    s.step();
    EXPECT_TRUE(s.state()["home_at_dusk"].get<bool>());
    // Chapter 6 was not accepted in this test, so can_complete() answers for the goal alone and
    // not for acceptance.
    EXPECT_TRUE(s.story->can_complete());
}

TEST(IslandStory, TheBookRefusesWhileTheWorldIsHeld) {
    Story s;
    s.world->set_flag("menu_active", true);
    s.story->open();
    EXPECT_FALSE(s.story->book_visible());
    s.world->set_flag("menu_active", false);
    // The menu flag is down again by now, so this refusal comes from fishing alone.
    s.world->fishing = true;
    s.story->open();
    EXPECT_FALSE(s.story->book_visible());
    s.world->fishing = false;
    s.story->open();
    EXPECT_TRUE(s.story->book_visible());
    // Open already: a second open changes nothing, and closing restores the HUD.
    s.story->reading = 0;
    s.story->open();
    EXPECT_TRUE(s.story->book_visible());
    s.story->close();
    EXPECT_FALSE(s.story->book_visible());
    EXPECT_TRUE(s.world->hud.root->is_visible());
}

TEST(IslandStory, AFailedSaveStaysInSightWhileTheStoryMovesOn) {
    Story s(true);
    // A folder where the save file should be: every write is refused.
    s.world->save().save_path = live_voyage::test_file("_blocked");
    std::filesystem::create_directories(s.world->save().save_path);
    s.story->open();
    ASSERT_NE(s.page_button("Claim"), nullptr);
    s.page_button("Claim")->press();
    // The failed write does not roll the story back: the chapter advances in memory and the world
    // is marked unsaved.
    EXPECT_EQ(s.chapter(), 1);
    EXPECT_TRUE(s.world->unsaved());
    // The claim's own event comes after the failure and carries the badge.
    EXPECT_EQ(s.world->hud.event_label->text(), "未保存 · 已标记：家园码头 · 老玉米");
    // Runs past the event's own display time, after which the bare failure line remains without
    // the event's text.
    s.step(game::World::EVENT_SECONDS + 0.5);
    EXPECT_TRUE(s.world->hud.event_label->is_visible());
    EXPECT_EQ(s.world->hud.event_label->text(), game::SeaTrade::SAVE_FAILED);
    // The next good save takes the failure line away.
    s.world->save().save_path = s.save_path;
    s.world->component<game::SeaTrade>()->save();
    EXPECT_FALSE(s.world->unsaved());
    EXPECT_FALSE(s.world->hud.event_label->is_visible());
}

TEST(IslandStory, ABrokenStoryRecordIsNeverWritten) {
    Story s(true);
    s.world->component<game::SeaTrade>()->save();
    std::ifstream first(s.save_path);
    // Reads the file's raw characters to the end; the extra parentheses keep this from being
    // parsed as a function declaration.
    const std::string good((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(good.empty());
    // Claiming chapter 7 leads to 8, so 9 lies beyond any chapter the claims in these tests reach.
    s.state()["chapter"] = 9;
    s.world->component<game::SeaTrade>()->save();
    EXPECT_TRUE(s.world->unsaved());
    std::ifstream again(s.save_path);
    const std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    // The refused save must leave the earlier file exactly as it was, neither emptied nor partly
    // rewritten.
    EXPECT_EQ(kept, good);
}

}  // namespace
