// Old Corn's story and the dinner in the live world: the conversation starts and resumes the
// story, his two orders go through the commissions, the free trip is counted, and the dinner
// takes three real fish from the hold through its phases and refusals.
#include <gtest/gtest.h>

#include "data/fish_catalog.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/json_util.h"
#include "engine/ui/all.h"
#include "live_voyage.h"
#include "quests/commission_controller.h"
#include "quests/conversation_router.h"
#include "quests/quest_panel.h"
#include "story/corn_story_catalog.h"
#include "story/island_story.h"
#include "story/story_catalog.h"
#include "story/story_book.h"
#include "trade/trade_ledger.h"

namespace {

using game::ConversationRouter;
using game::CornStory;
using game::DinnerStory;
using game::IslandStory;
using game::QuestPanel;
using json = nlohmann::json;

// Linear scan for an exact id match; the result is the catalogue index that make_catch() takes. An
// unknown id gives -1, and the callers pass the result on without testing it, so the ids written
// in these tests have to match the catalogue exactly.
int species_index(std::string_view id) {
    for (int i = 0; i < game::FishCatalog::SPECIES_COUNT; ++i)
        if (game::FishCatalog::SPECIES[size_t(i)].id == id) return i;
    return -1;
}

// Takes the first species of that rarity in catalogue order, so two calls with one rarity give the
// same species; tests tell such fish apart by uid. If no species has the rarity, the result is a
// null json.
json fish_of_rarity(std::string_view rarity, bool shiny = false) {
    for (int i = 0; i < game::FishCatalog::SPECIES_COUNT; ++i)
        if (game::FishCatalog::SPECIES[size_t(i)].rarity == rarity) return game::FishCatalog::make_catch(i, 30, 1, shiny);
    return json();
}

// Shared fixture for the conversation tests. The pointers are looked up once in the constructor
// and used for the whole test; corn is the address of a member inside story, so it is valid just
// as long as story is.
struct Corn : live_voyage::LiveWorld {
    IslandStory* story = nullptr;
    CornStory* corn = nullptr;
    ConversationRouter* router = nullptr;
    QuestPanel* panel = nullptr;
    game::CommissionController* quests = nullptr;
    Corn() {
        world->set_flag("menu_active", false);
        story = world->component<IslandStory>();
        corn = &story->corn;
        router = world->component<ConversationRouter>();
        quests = world->component<game::CommissionController>();
        panel = router->panel;
    }
    // A reference to the live record, not a copy. Tests write "node" through it to jump into the
    // middle of the story, but a page that is already drawn does not follow such a write until it
    // is rebuilt or the conversation is opened again.
    json& record() { return corn->state(); }
    std::string node() { return corn->node(); }
    // Puts the boat 3 units along x from the resident, at height 0, and then checks that the world
    // picks this very resident as the nearby one. The fatal assertions need a void function, and
    // they leave only this helper: the test that called it goes on.
    void near(int person) {
        eng::Node3D* r = world->resident(person);
        ASSERT_NE(r, nullptr);
        const glm::vec3 p = r->global_position();
        place_boat({p.x + 3.0f, 0.0f, p.z});
        ASSERT_EQ(world->nearby_resident(), person);
    }
    // An empty string means the conversation opened, which is why the tests compare with "". A
    // panel still open is closed first, and closing pauses an active story, so a second talk() in
    // a row may show the ordinary page until corn->open() is called.
    std::string talk(int person) {
        if (router->panel_open()) router->close_panel();
        near(person);
        return router->open_panel(person);
    }
    // Finds a reply by its whole label and skips children that are not buttons. Look it up again
    // after each page change rather than keeping the pointer.
    eng::Button* action(const std::string& text) const {
        for (const auto& c : panel->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == text) return b;
        return nullptr;
    }
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (const auto& c : panel->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get())) out.push_back(b->text());
        return out;
    }
    // Presses a reply of the page by its label, as a click would.
    void press(const std::string& text) {
        eng::Button* b = action(text);
        ASSERT_NE(b, nullptr) << text << " not among the replies of " << node();
        ASSERT_FALSE(b->disabled()) << text;
        b->press();
    }
    // Does both halves of keeping a fish: the hold entry is what a delivery uses up, and the
    // FishSettled event is what raises the story's "kept" counter. A push without the event would
    // leave that counter at 0.
    void keep(std::string_view species, bool shiny = false) {
        world->voyage.hold.push_back(game::FishCatalog::make_catch(species_index(species), 30, 1, shiny));
        world->events.emit(game::FishSettled{world->voyage.hold.back(), true});
    }
    // Checks the whole story record and not just Old Corn's part. Tests that write fields by hand
    // end with it to show that the state they built is still one the catalogue accepts.
    bool saved_valid() { return game::StoryCatalog::valid(world->voyage.story); }
};

TEST(CornStoryLive, TheFirstOrderIsTakenAbandonedTakenAgainAndDelivered) {
    Corn t;
    ASSERT_EQ(t.talk(0), "");
    EXPECT_EQ(t.panel->page_kind(), "corn") << "a new voyage meets Old Corn's story first";
    EXPECT_TRUE(t.record()["started"].get<bool>());
    EXPECT_EQ(t.panel->heading->text(), "老玉米");
    t.press("我自己摸索");
    EXPECT_EQ(t.node(), "notebook");
    t.press("收下笔记本");
    EXPECT_TRUE(t.record()["notebook"].get<bool>());
    EXPECT_TRUE(t.panel->notebook_receipt) << "the hand-over card comes once";
    // Clearing the flag by hand stands in for dismissing the card; the rebuild then draws the
    // replies that the next press looks up by label.
    t.panel->notebook_receipt = false;
    t.panel->rebuild();
    t.press("说点正经的");
    ASSERT_EQ(t.node(), "silver_offer");
    EXPECT_EQ(t.corn->goal(), "雾港银鳞鱼 · 1 条");
    EXPECT_NE(t.corn->body().find("家园南侧浅海鱼群"), std::string::npos) << t.corn->body();

    t.press("接下这张鱼单");
    ASSERT_EQ(t.node(), "silver_wait");
    ASSERT_TRUE(t.quests->has_order());
    // A copy by value, so it outlives the abandoned order and can be compared with the second
    // acceptance further down.
    const json taken = t.quests->order();
    EXPECT_EQ(taken["corn_step"], "silver");
    EXPECT_FALSE(taken.contains("economy_terms")) << "story orders take no allowance";
    EXPECT_DOUBLE_EQ(taken["spot_x"].get<double>(), -78.0);
    EXPECT_DOUBLE_EQ(taken["spot_z"].get<double>(), 96.0);
    EXPECT_TRUE(t.saved_valid());
    // Nothing in the hold yet: delivering is there but pressing it is not possible.
    ASSERT_NE(t.action("交付任务鱼"), nullptr);
    EXPECT_TRUE(t.action("交付任务鱼")->disabled());

    // Abandoned at the waiting node: the accept button comes back on the same node.
    t.quests->abandon();
    t.quests->abandon();
    EXPECT_FALSE(t.quests->has_order());
    // The page was drawn with the order in hand, so it has to be drawn again before the accept
    // button can be found.
    t.panel->rebuild();
    EXPECT_EQ(t.node(), "silver_wait");
    t.press("接下这张鱼单");
    ASSERT_TRUE(t.quests->has_order());
    EXPECT_EQ(t.quests->order()["spot_x"], taken["spot_x"]) << "the remembered spot never moves";

    t.keep("silver");
    // The deliver button was disabled while the hold was empty; the new fish counts on the page
    // only after a redraw.
    t.panel->rebuild();
    // Read before the delivery, so the later check proves that the order itself paid. Only the
    // growth is tested, not the sum.
    const int64_t coins = t.world->ledger().coins();
    t.press("交付任务鱼");
    EXPECT_EQ(t.node(), "silver_done");
    EXPECT_FALSE(t.quests->has_order());
    EXPECT_GT(t.world->ledger().coins(), coins);
    EXPECT_TRUE(t.corn->active);
    EXPECT_EQ(t.panel->page_kind(), "corn");
    EXPECT_TRUE(t.saved_valid());
}

TEST(CornStoryLive, AnotherCommissionBlocksTheOrderAndARefusalPutsTheNodeBack) {
    Corn t;
    t.record()["node"] = "silver_offer";
    t.record()["started"] = true;
    ASSERT_EQ(t.talk(0), "");
    ASSERT_EQ(t.panel->page_kind(), "corn");
    // An ordinary commission of another resident is in hand.
    t.world->voyage.island_quest = {{"kind", "fish"}, {"species", "silver"}, {"amount", 1}, {"island", 2}};
    t.panel->rebuild();
    EXPECT_EQ(t.action("接下这张鱼单"), nullptr);
    ASSERT_NE(t.action("查看当前委托"), nullptr);
    // The page no longer has the accept button, so the action is called directly: the block has to
    // sit in order_action() too and not only in what the page shows.
    t.corn->order_action();
    EXPECT_EQ(t.node(), "silver_offer");
    t.world->voyage.island_quest = json::object();

    // The acceptance refuses (out of reach once the page was drawn): the node goes back.
    t.panel->rebuild();
    t.place_boat({200.0f, 0.0f, 200.0f});
    t.corn->active = true;
    // The page was drawn within reach and the boat then jumped away, with active raised by hand so
    // that the story still counts as open. A node left at the waiting step without an order would
    // be the failure here.
    t.corn->order_action();
    EXPECT_EQ(t.node(), "silver_offer");
    EXPECT_FALSE(t.quests->has_order());
}

TEST(CornStoryLive, ChoicesActOnTheRecordAndStaleButtonsDoNothing) {
    Corn t;
    t.record()["node"] = "plan";
    ASSERT_EQ(t.talk(0), "");
    ASSERT_EQ(t.panel->page_kind(), "corn");
    eng::Button* stale = t.action("只是四处看看");
    // The pointer is only checked to exist and is not used after the next press, which moves the
    // story to another page.
    ASSERT_NE(stale, nullptr);
    t.press("多钓些去卖");
    EXPECT_EQ(t.node(), "map");
    EXPECT_EQ(t.record()["intent"], 3);
    // A button of the older page, and a choice made for another node, change nothing.
    t.corn->choose("objection", "intent_2", "plan");
    // The record has moved from plan to map, so a choice tagged with plan is dropped whole:
    // neither the node nor the stored intent may follow it. The next call names a node, "moon",
    // that the story does not take.
    EXPECT_EQ(t.node(), "map");
    t.corn->choose("moon");
    EXPECT_EQ(t.node(), "map");
    t.press("都记下了");
    EXPECT_NE(t.corn->body().find("鱼舱装满了"), std::string::npos) << "the reason follows the plan";
    t.press("也记着你的地方");
    EXPECT_TRUE(t.record()["extra"].get<bool>());
    t.press("帮我备好补给");
    EXPECT_EQ(t.record()["help"], "supplies");
    t.press("过去看看");
    t.press("我来扯着");
    t.press("网补好了");
    EXPECT_TRUE(t.record()["helped_net"].get<bool>());
    ASSERT_EQ(t.node(), "prepare");
    const std::string prepare = t.corn->body();
    EXPECT_NE(prepare.find("燃油"), std::string::npos);
    EXPECT_NE(prepare.find("鱼饵一共"), std::string::npos) << prepare;
    // body() is built from the record at each call, so no redraw is needed here. With intent 3 the
    // text adds up the bait; with intent 2 the same node says that no bait comes along.
    t.record()["intent"] = 2;
    EXPECT_NE(t.corn->body().find("鱼饵这回就不带了"), std::string::npos);
    EXPECT_TRUE(t.saved_valid());
}

TEST(CornStoryLive, TheTripIsCountedOnlyWhileAtSea) {
    Corn t;
    t.record()["node"] = "departure";
    // Seeded with a value other than 0, so that the reset made by sailing can be told from a
    // counter that was never touched.
    t.record()["casts"] = 5;
    ASSERT_EQ(t.talk(0), "");
    // Before sailing nothing is counted.
    t.corn->record("casts");
    // Still 5 and not 6: a count that arrives at the departure node is ignored.
    EXPECT_EQ(t.record()["casts"], 5);
    t.press("现在出海");
    EXPECT_EQ(t.node(), "voyage");
    EXPECT_EQ(t.record()["casts"], 0) << "sail starts the counters again";
    EXPECT_FALSE(t.corn->active) << "sail leaves the story without pausing it";
    EXPECT_FALSE(t.record()["paused"].get<bool>());
    EXPECT_FALSE(t.router->panel_open());
    // Sailing marks the silver spot on the map, the same (-78, 96) that the first order carries as
    // spot_x and spot_z.
    EXPECT_EQ(t.world->voyage.waypoint, game::World::map_position({-78.0f, 0.0f, 96.0f}));

    // Within the home circle: the report says the player stayed whatever the counters say.
    t.corn->record("casts", 3);
    t.keep("silver");
    // The boat is still near home, so the tick leaves "departed" false although casts and a kept
    // fish have already been counted.
    t.corn->tick();
    EXPECT_FALSE(t.record()["departed"].get<bool>());
    t.record()["node"] = "report";
    EXPECT_NE(t.corn->body().find("没出去"), std::string::npos);
    // Back from the short look at the report, because counters only move at the voyage node.
    t.record()["node"] = "voyage";

    t.place_boat({-78.0f, 0.0f, 96.0f});
    t.quests->refresh_tracker();
    EXPECT_TRUE(t.record()["departed"].get<bool>());
    t.corn->record("released", 2);
    t.world->events.emit(game::FishSold{4});
    // The 3 casts and the 1 kept fish date from before the boat left the home circle. Counting
    // depends on the node, while "departed" only decides which report is read out.
    EXPECT_EQ(t.record()["casts"], 3);
    EXPECT_EQ(t.record()["kept"], 1);
    t.record()["node"] = "report";
    EXPECT_NE(t.corn->body().find("抛了 3 竿，留下 1 条，放走 2 条，卖了 4 条"), std::string::npos)
        << t.corn->body();
    t.corn->record("casts");
    EXPECT_EQ(t.record()["casts"], 3) << "after the trip nothing is counted";
    // A second sail while a commission is in hand leaves its waypoint alone.
    t.record()["node"] = "departure";
    t.world->voyage.island_quest = {{"kind", "fish"}, {"species", "anthias"}, {"amount", 1}, {"island", 2}};
    t.world->voyage.waypoint = glm::vec3(10.0f, 0.0f, 10.0f);
    ASSERT_EQ(t.talk(0), "");
    // The story may be waiting in its pause after the last talk; open() brings its page up in
    // either case.
    t.corn->open();
    t.press("现在出海");
    EXPECT_EQ(t.record()["casts"], 0);
    // The reset casts above prove that the sail took place, so the unchanged waypoint is a
    // deliberate exception and not a press that did nothing.
    EXPECT_EQ(t.world->voyage.waypoint, glm::vec3(10.0f, 0.0f, 10.0f));
    t.world->voyage.island_quest = json::object();
    t.record()["node"] = "report";
    t.record()["casts"] = 0;
    // The third form of the report. Not departed gives the stayed-at-home text, departed with
    // casts gives the four numbers, and departed with 0 casts gives this one.
    t.record()["departed"] = true;
    EXPECT_NE(t.corn->body().find("一竿都没下"), std::string::npos);
    EXPECT_TRUE(t.saved_valid());
}

TEST(CornStoryLive, LeavingPausesAndTheTopicResumes) {
    Corn t;
    ASSERT_EQ(t.talk(0), "");
    ASSERT_TRUE(t.corn->active);
    t.router->close_panel();
    EXPECT_TRUE(t.record()["paused"].get<bool>());
    ASSERT_EQ(t.talk(0), "");
    EXPECT_NE(t.panel->page_kind(), "corn") << "a paused story waits for its topic";
    t.corn->open();
    EXPECT_TRUE(t.corn->active);
    EXPECT_FALSE(t.record()["paused"].get<bool>());
    // The residents' stories take the page through pause().
    t.corn->pause();
    EXPECT_FALSE(t.corn->is_active());
    EXPECT_TRUE(t.record()["paused"].get<bool>());
    t.corn->open();
    t.corn->ordinary();
    EXPECT_FALSE(t.corn->active);
    EXPECT_TRUE(t.record()["paused"].get<bool>());

    // The lesson closes the conversation with the story still its page: it waits, paused.
    t.record()["node"] = "welcome";
    ASSERT_EQ(t.talk(0), "");
    // ordinary() left the story paused, so talking alone does not bring back its page and the
    // welcome replies would not be found.
    t.corn->open();
    ASSERT_TRUE(t.corn->active);
    t.press("先教我钓鱼吧");
    EXPECT_EQ(t.node(), "notebook");
    EXPECT_FALSE(t.router->panel_open());
    EXPECT_TRUE(t.record()["paused"].get<bool>());

    // The returning player's welcome, folded and in full.
    t.record()["node"] = "welcome";
    t.world->voyage.story["sold"] = 2;
    t.world->voyage.story["fishing_tutorial_seen"] = false;
    // The welcome also reads the voyage's wider story record: with "sold" at 2 and the lesson
    // unseen, it speaks to someone who has already been out alone.
    EXPECT_NE(t.corn->body().find("一个人出过海"), std::string::npos);
}

TEST(CornStoryLive, AtVuTheStoryIsHersAndTheLastNodeOffersItsButtons) {
    Corn t;
    t.record()["node"] = "orange_note";
    ASSERT_EQ(t.talk(0), "");
    t.press("这就去橘香街");
    EXPECT_EQ(t.node(), "orange_offer");
    // The resident who carries the story depends on the node: 0 is Old Corn and 1 is vu. The same
    // index picks the shop whose approach becomes the waypoint.
    EXPECT_EQ(t.corn->resident(), 1);
    EXPECT_FALSE(t.router->panel_open());
    EXPECT_EQ(t.world->voyage.waypoint, game::World::map_position(game::TradeCatalog::SHOPS[1].approach));
    ASSERT_EQ(t.talk(1), "");
    ASSERT_EQ(t.panel->page_kind(), "corn") << "the intent opens the story at vu's";
    EXPECT_EQ(t.panel->heading->text(), "vu");
    t.press("接下这张鱼单");
    ASSERT_EQ(t.node(), "orange_wait");
    EXPECT_EQ(t.quests->order()["spot_area"], "橘香街岛东南白沙湾外海");
    t.keep("anthias");
    t.panel->rebuild();
    t.press("交付任务鱼");
    EXPECT_EQ(t.node(), "orange_done");

    t.record()["node"] = "complete";
    ASSERT_EQ(t.talk(0), "");
    EXPECT_NE(t.panel->page_kind(), "corn") << "a completed story does not start by itself";
    // Opening it on request still works after the end; only the automatic start is gone.
    t.corn->open();
    ASSERT_EQ(t.panel->page_kind(), "corn");
    // Compares the full list, so an added, missing or reordered reply fails here.
    EXPECT_EQ(t.actions(), (std::vector<std::string>{"一起合照", "继续爷爷的主线", "还有什么可玩？", "看看今天的悬赏",
                                                     "回头见"}));
    EXPECT_FALSE(t.corn->tracked());
}

// --- the dinner ----------------------------------------------------------------------------

struct Dinner : Corn {
    DinnerStory* dinner = nullptr;
    Dinner() {
        dinner = &story->dinner;
        json& s = world->voyage.story;
        // The dinner belongs to chapter 7, and both fields are set so that the chapter counts as
        // accepted. All of this, and the berth below, has to be in place before the book opens,
        // because the pages drawn away from home offer no dinner steps.
        s["chapter"] = 7;
        s["accepted_chapter"] = 7;
        s["talked"]["harbor"] = true;
        place_boat(game::home_island::BERTH);
        story->open();
        story->panel->dinner_open = true;
        story->panel->rebuild();
    }
    json& state() { return dinner->state(); }
    // Looks buttons up by node name and not by label, so the wording can change freely. A missing
    // name gives nullptr, since dynamic_cast of a null pointer is null.
    eng::Button* button(const std::string& name) {
        return dynamic_cast<eng::Button*>(story->panel->actions->find_child(name, false));
    }
    // Searches the content rows, not the action buttons. The text may stand anywhere in the label,
    // and the first row that contains it wins.
    eng::Button* row(const std::string& text_start) {
        for (const auto& c : story->panel->content->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text().find(text_start) != std::string::npos)
                return b;
        return nullptr;
    }
    void tap(const std::string& name) {
        eng::Button* b = button(name);
        ASSERT_NE(b, nullptr) << name << " in phase " << dinner->phase();
        ASSERT_FALSE(b->disabled()) << name;
        b->press();
    }
    // Three fish in the hold, chosen in order.
    std::vector<std::string> stock(std::vector<json> fish) {
        // Unlike keep(), this sends no FishSettled event. The uids come back in the order given,
        // so with an empty hold uids[0] belongs to hold[0]; select_fish() takes these uids.
        std::vector<std::string> uids;
        for (json& f : fish) {
            uids.push_back(f["uid"].get<std::string>());
            world->voyage.hold.push_back(f);
        }
        return uids;
    }
};

// The phases run invite, supply, prep, table, future, cleanup, done. Reviewing the fish stays
// inside supply, and only the delivery moves on to prep. A topic would add one more phase between
// table and future.
TEST(DinnerLive, ThePhasesRunFromInvitationToTheClaim) {
    Dinner t;
    ASSERT_EQ(t.dinner->phase(), "invite");
    EXPECT_EQ(t.story->panel->heading->text(), "先约有空的一次");
    t.tap("Invite_mei");
    EXPECT_TRUE(t.dinner->guest("mei"));
    EXPECT_NE(t.story->panel->status.find("歇着"), std::string::npos) << "梅婆 comes on a rest day";
    // The invitation is a switch: the first tap adds 老铜 and the second takes him off again,
    // leaving 梅婆 as the only optional guest for the rest of the test.
    t.tap("Invite_copper");
    t.tap("Invite_copper");
    EXPECT_FALSE(t.dinner->guest("copper"));
    EXPECT_NE(t.story->panel->status.find("不在席上"), std::string::npos);
    t.tap("Begin");
    ASSERT_EQ(t.dinner->phase(), "supply");

    const auto uids = t.stock({game::FishCatalog::make_catch(species_index("silver"), 30, 1),
                               game::FishCatalog::make_catch(species_index("silver"), 31, 1),
                               game::FishCatalog::make_catch(species_index("silver"), 32, 1)});
    for (const std::string& uid : uids) t.dinner->select_fish(uid, true);
    t.story->panel->rebuild();
    t.tap("Review");
    ASSERT_EQ(t.dinner->preview.size(), 3u);
    t.tap("Deliver");
    ASSERT_EQ(t.dinner->phase(), "prep");
    EXPECT_TRUE(t.world->voyage.hold.empty()) << "the three fish left the hold, unsold";
    EXPECT_EQ(t.story->panel->status, DinnerStory::DELIVERED_TEXT);
    // The table passage is written into the state at the delivery, before anyone sits down, from
    // the guests invited by then.
    EXPECT_NE(t.state()["table_text"].get<std::string>().find("梅婆慢慢喝着汤"), std::string::npos);
    EXPECT_TRUE(t.saved_valid());
    t.tap("SitDown");
    ASSERT_EQ(t.dinner->phase(), "table");
    EXPECT_EQ(t.button("Topic_mei"), nullptr) << "no topic without a completed side story";
    t.tap("NoTopic");
    ASSERT_EQ(t.dinner->phase(), "future");
    EXPECT_TRUE(t.state()["topic"].get<std::string>().empty());
    t.dinner->choose_future("远处");
    ASSERT_EQ(t.dinner->phase(), "cleanup");
    t.tap("NoteFish");
    ASSERT_EQ(t.dinner->phase(), "done");
    EXPECT_TRUE(t.story->can_complete());
    EXPECT_TRUE(t.saved_valid());
    const std::string end = t.dinner->ending();
    EXPECT_NE(end.find("老玉米：远处？"), std::string::npos) << "阿轨 is not a guest, so Old Corn asks";
    // With the fish note chosen, the ending quotes index 2, the last of the three delivered fish.
    EXPECT_NE(end.find(DinnerStory::fish_line(t.state()["fish"][2])), std::string::npos) << end;
    // rfind() with position 0 can match only at the very start, so a result of 0 means that the
    // line begins with this text.
    EXPECT_EQ(DinnerStory::fish_line(t.state()["fish"][2]).rfind("雾港银鳞鱼 · ", 0), 0u);
    const int64_t coins = t.world->ledger().coins();
    t.tap("Claim");
    EXPECT_EQ(t.world->voyage.story["chapter"], 8);
    // The claim moves the chapter from 7 to 8 and pays exactly 300 coins.
    EXPECT_EQ(t.world->ledger().coins(), coins + 300);
}

TEST(DinnerLive, HoldChangesAndSpecialFishAreRefused) {
    Dinner t;
    t.tap("Begin");
    const auto uids = t.stock({fish_of_rarity("常见"), fish_of_rarity("少见"), fish_of_rarity("稀有")});
    // The hold now has four fish. The last one, hold[3], is offered as a fourth pick and must be
    // turned away without pushing out one of the first three.
    t.world->voyage.hold.push_back(fish_of_rarity("常见"));
    for (const std::string& uid : uids) t.dinner->select_fish(uid, true);
    t.dinner->select_fish(t.world->voyage.hold[3]["uid"].get<std::string>(), true);
    EXPECT_EQ(t.dinner->selected.size(), 3u) << "at most three";

    // A fish gone before the review.
    const json gone = t.world->voyage.hold[0];
    t.world->voyage.hold.erase(t.world->voyage.hold.begin());
    // The review looks the chosen fish up in the hold again. One missing fish voids the whole
    // preview instead of leaving a preview of two.
    t.dinner->review();
    EXPECT_TRUE(t.dinner->preview.empty());
    EXPECT_EQ(t.story->panel->status, DinnerStory::HOLD_CHANGED_TEXT);
    EXPECT_TRUE(t.button("Review")->disabled());
    // The fish returns with its old uid. Nothing is selected again before the next review
    // succeeds, so the failed one kept the three picks.
    t.world->voyage.hold.insert(t.world->voyage.hold.begin(), gone);
    t.story->panel->rebuild();

    // A rare fish asks for the confirmation.
    t.tap("Review");
    ASSERT_NE(t.row("我确认交出"), nullptr);
    EXPECT_TRUE(t.button("Deliver")->disabled());
    // Called directly because the button is disabled: the missing confirmation has to stop
    // deliver() itself as well.
    t.dinner->deliver();
    EXPECT_EQ(t.dinner->phase(), "supply");
    t.row("我确认交出")->press();
    EXPECT_TRUE(t.dinner->special_confirmed);

    // The hold changed between the review and the hand-over: nothing is taken.
    t.world->voyage.hold[1]["weight"] = 0.5;
    // The uid is unchanged and only the weight differs, so the hand-over must compare the fish
    // with what the review showed and not merely find the uid.
    t.tap("Deliver");
    EXPECT_EQ(t.dinner->phase(), "supply");
    EXPECT_EQ(t.story->panel->status, DinnerStory::PICK_CHANGED_TEXT);
    EXPECT_TRUE(t.dinner->preview.empty());
    // The confirmation goes together with the preview, so an earlier yes cannot carry over to a
    // changed set of fish.
    EXPECT_FALSE(t.dinner->special_confirmed);
    EXPECT_EQ(t.world->voyage.hold.size(), 4u);

    // "返回重选" keeps the choice, "重新选择" clears it; closing the book drops it.
    t.tap("Review");
    t.tap("BackToChoice");
    EXPECT_EQ(t.dinner->selected.size(), 3u);
    t.tap("Reselect");
    EXPECT_TRUE(t.dinner->selected.empty());
    t.dinner->select_fish(uids[0], true);
    t.story->close();
    EXPECT_TRUE(t.dinner->selected.empty());
    // Only the picks are dropped on closing; the phase is part of the story state and stays.
    EXPECT_EQ(t.dinner->phase(), "supply");
    EXPECT_EQ(t.world->voyage.hold.size(), 4u);
}

TEST(DinnerLive, AwayFromHomeEveryPageWaits) {
    Dinner t;
    t.place_boat({150.0f, 0.0f, 150.0f});
    t.story->panel->rebuild();
    ASSERT_NE(t.button("MarkHome"), nullptr);
    EXPECT_EQ(t.button("Begin"), nullptr);
    // begin() and invite() are called past the page, which shows just the way home here, so the
    // distance check has to be in the methods too.
    t.dinner->begin();
    t.dinner->invite("awi");
    EXPECT_EQ(t.dinner->phase(), "invite");
    EXPECT_FALSE(t.dinner->guest("awi"));
}

TEST(DinnerLive, TheTableLinesFollowWhoCame) {
    struct Case {
        const char* name;
        std::vector<const char*> guests;
        std::vector<const char*> present, absent;
    };
    // The guests' lines depend on each other. With all four seated, 老铜 and 阿苇 get the lines and
    // the other two are left out; 梅婆's own line appears when she comes alone and changes when 阿轨
    // is there. The last two cases search for bare names, so even a mention of someone who stayed
    // away fails.
    const Case cases[] = {
        {"all four", {"copper", "awi", "post", "mei"}, {"老铜敲了敲", "阿苇挽起"}, {"阿轨看了眼", "梅婆慢慢"}},
        {"阿轨 and 梅婆", {"post", "mei"}, {"阿轨看了眼", "给梅婆添了"}, {"梅婆慢慢"}},
        {"梅婆 alone", {"mei"}, {"梅婆慢慢"}, {"阿轨"}},
        {"nobody", {}, {"vu端着"}, {"老铜", "阿苇", "阿轨", "梅婆"}},
    };
    Dinner t;
    for (const Case& c : cases) {
        // One dinner serves all the cases, so every guest is cleared before the case sets its own;
        // otherwise guests of an earlier row would still be at the table.
        for (const char* id : {"copper", "awi", "post", "mei"}) t.state()["guests"][id] = false;
        for (const char* id : c.guests) t.state()["guests"][id] = true;
        const std::string body = t.dinner->table_body();
        for (const char* line : c.present) EXPECT_NE(body.find(line), std::string::npos) << c.name << ": " << line;
        for (const char* line : c.absent) EXPECT_EQ(body.find(line), std::string::npos) << c.name << ": " << line;
    }
}

TEST(DinnerLive, ATopicNeedsAnInvitedGuestWithACompletedStory) {
    Dinner t;
    // The two callbacks are replaced, so no side story has to be played: "lin" and "copper" count
    // as completed, and only the invitation tells them apart.
    t.dinner->sides.completed = [](const std::string& id) { return id == "lin" || id == "copper"; };
    t.dinner->sides.table_answer = [](const std::string& id) { return id + " 的近况"; };
    t.state()["phase"] = "table";
    // Jumping straight to the table skips the delivery, so the three fish it would have stored are
    // put in by hand; the validity check further down covers this state.
    t.state()["fish"] = json::array({fish_of_rarity("常见"), fish_of_rarity("常见"), fish_of_rarity("少见")});
    t.story->panel->rebuild();
    EXPECT_NE(t.button("Topic_lin"), nullptr) << "vu is always invited";
    EXPECT_EQ(t.button("Topic_copper"), nullptr) << "老铜 was not invited";
    t.dinner->choose_topic("copper");
    EXPECT_EQ(t.dinner->phase(), "table");
    t.tap("Topic_lin");
    ASSERT_EQ(t.dinner->phase(), "topic");
    // The answer is stored as text when the topic is chosen, here table_answer("lin") word for
    // word.
    EXPECT_EQ(t.state()["topic_text"], "lin 的近况");
    EXPECT_TRUE(t.saved_valid());
    // Going back to the meal leads on to future and not to table, so the evening has room for one
    // topic.
    t.tap("BackToMeal");
    EXPECT_EQ(t.dinner->phase(), "future");
}

}  // namespace

namespace {

// Counts characters and not bytes: a Chinese character takes three bytes in UTF-8, so size() would
// report ten of them as 30.
size_t points(const std::string& s) { return eng::json_util::text_length(s); }

// Splits at line feeds and keeps empty lines: "a\nb" gives two entries, "a\n" gives "a" and an
// empty one, and an empty string gives one empty entry. The <= in the loop is what lets the last
// empty line through, since substr() at the very end is still valid.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t nl = text.find('\n', from);
        out.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    return out;
}

// Every body the story builds at run time, at the largest numbers it can read out, stays within
// a node's 90 characters and four lines; every dinner passage stays within its record's limit
// and reads in lines short enough for the page.
TEST(CornStoryLive, BuiltTextsKeepTheirLengthsInCodePoints) {
    Dinner t;
    std::vector<std::pair<std::string, std::string>> bodies;
    auto& r = t.record();
    // The highest value a counter can hold gives the longest numbers, and with "departed" set the
    // report reads them out instead of the stayed-at-home text.
    for (const char* k : {"casts", "kept", "released", "sold"}) r[k] = CornStory::MAX_COUNTER;
    r["departed"] = true;
    t.world->voyage.bait_stock_counts = {99, 99, 99};
    t.world->voyage.story["sold"] = 1;
    for (const char* node : {"welcome", "report"}) {
        r["node"] = node;
        bodies.emplace_back(node, t.corn->body());
    }
    // Five intents, -1 included, times three kinds of help times two nodes make 30 bodies; with
    // welcome and report 32 are measured.
    for (int intent = -1; intent <= 3; ++intent)
        for (const char* help : {"self", "supplies", "line"})
            for (const char* node : {"objection", "prepare"}) {
                r["intent"] = intent;
                r["help"] = help;
                r["node"] = node;
                // The label names the combination in a failure, for example "prepare/line-1" for
                // help "line" and intent -1.
                bodies.emplace_back(std::string(node) + "/" + help + std::to_string(intent), t.corn->body());
            }
    for (const auto& [name, body] : bodies) {
        EXPECT_LE(points(body), game::CornStoryCatalog::MAX_BODY_CHARS) << name << ": " << body;
        EXPECT_LE(lines_of(body).size(), 4u) << name;
        // An empty body would pass both upper limits, as it counts as one line of 0 characters, so
        // it is ruled out separately.
        EXPECT_GT(points(body), 0u) << name;
    }

    // The dinner with every guest, every future and both notes.
    for (const char* id : {"copper", "awi", "post", "mei"}) t.state()["guests"][id] = true;
    t.state()["phase"] = "done";
    t.state()["fish"] = json::array({fish_of_rarity("珍奇", true), fish_of_rarity("常见"), fish_of_rarity("少见")});
    // Built after the guests are set, because its lines depend on who is at the table.
    t.state()["table_text"] = t.dinner->table_body();
    for (std::string_view future : DinnerStory::FUTURES)
        for (const char* note : {"fish", "none"}) {
            t.state()["future"] = std::string(future);
            t.state()["note"] = note;
            const std::string end = t.dinner->ending();
            EXPECT_LE(points(end), DinnerStory::MAX_TEXT_CHARS);
            for (const std::string& line : lines_of(end)) EXPECT_LE(points(line), 60u) << line;
        }
    // Runs once after the loops, so it judges the record with the last future and the note "none".
    EXPECT_TRUE(t.saved_valid());
    t.state()["phase"] = "legacy";
    // A legacy dinner is read with no fish on record, so ending() has to manage without the third
    // fish that a finished dinner can quote.
    t.state()["fish"] = json::array();
    for (const std::string& line : lines_of(t.dinner->ending())) EXPECT_LE(points(line), 60u) << line;
}

}  // namespace
