// The main story's rules read off a story record: when each chapter can be written, its
// checklist, the HUD texts, where the goal points and the chapter's memory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "story/story_catalog.h"
#include "story/story_journal.h"

namespace {

namespace J = game::StoryJournal;
using json = nlohmann::json;

struct Fixture {
    json state = game::StoryCatalog::initial();
    J::StoryFacts facts;
    Fixture& chapter(int c) {
        state["chapter"] = c;
        return *this;
    }
    Fixture& talk(const char* id) {
        state["talked"][id] = true;
        return *this;
    }
    J::StoryFacts& f() {
        facts.state = &state;
        return facts;
    }
};

TEST(StoryJournal, EachChapterCompletesOnItsOwnFacts) {
    struct Case {
        const char* name;
        int chapter;
        std::function<void(Fixture&)> set;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"0 always", 0, [](Fixture&) {}, true},
        {"1 before the talk", 1, [](Fixture&) {}, false},
        {"1 after the talk", 1, [](Fixture& x) { x.talk("harbor"); }, true},
        {"2 caught only", 2, [](Fixture& x) { x.state["caught"] = 3; }, false},
        {"2 caught and sold", 2, [](Fixture& x) { x.state["caught"] = 1; x.state["sold"] = 1; }, true},
        {"2 counters as reals", 2, [](Fixture& x) { x.state["caught"] = 1.0; x.state["sold"] = 2.0; }, true},
        {"3 met without the meal", 3, [](Fixture& x) { x.talk("town"); }, false},
        {"3 meal without meeting", 3, [](Fixture& x) { x.facts.lin_meal = true; }, false},
        {"3 met and ate", 3, [](Fixture& x) { x.talk("town").facts.lin_meal = true; }, true},
        {"4 upgrade, no talk", 4, [](Fixture& x) { x.facts.upgrades = 1; }, false},
        {"4 talk and upgrade", 4, [](Fixture& x) { x.talk("industry").facts.upgrades = 2; }, true},
        {"5 two species", 5, [](Fixture& x) { x.talk("transit").facts.discovered = 2; }, false},
        {"5 three species", 5, [](Fixture& x) { x.talk("transit").facts.discovered = 3; }, true},
        {"6 dusk without 梅婆", 6, [](Fixture& x) { x.state["home_at_dusk"] = true; }, false},
        {"6 met and home at dusk", 6, [](Fixture& x) { x.talk("reef").state["home_at_dusk"] = true; }, true},
        {"7 dinner done away", 7, [](Fixture& x) { x.facts.dinner_phase = "done"; }, false},
        {"7 dinner done at home", 7, [](Fixture& x) { x.facts.dinner_phase = "done"; x.facts.home = true; }, true},
        {"7 at home mid-dinner", 7, [](Fixture& x) { x.facts.dinner_phase = "table"; x.facts.home = true; }, false},
        {"8 never", 8, [](Fixture& x) { x.talk("harbor"); }, false},
    };
    for (const Case& c : cases) {
        Fixture x;
        x.chapter(c.chapter);
        c.set(x);
        EXPECT_EQ(J::can_complete(x.f()), c.complete) << c.name;
    }
}

TEST(StoryJournal, EarlierDeedsCountAtOnce) {
    // A fish caught and sold in chapter 1 completes chapter 2 the moment it is current, and a
    // talk with 老铜 then fulfils half of chapter 4.
    Fixture x;
    x.chapter(2).talk("harbor").talk("industry");
    x.state["caught"] = 1;
    x.state["sold"] = 1;
    EXPECT_TRUE(J::can_complete(x.f()));
    EXPECT_FALSE(J::accepted(x.f()));
    x.chapter(4);
    const auto steps = J::steps(x.f(), 4);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_TRUE(steps[0].done);
    EXPECT_FALSE(steps[1].done);
}

TEST(StoryJournal, ChecklistsCountUpToTheirTargets) {
    Fixture x;
    x.state["caught"] = 3;
    auto two = J::steps(x.f(), 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].label, "钓鱼并入护");
    EXPECT_TRUE(two[0].done);
    EXPECT_EQ(two[0].counter, "1 / 1");
    EXPECT_FALSE(two[1].done);
    EXPECT_EQ(two[1].counter, "0 / 1");
    x.facts.discovered = 7;
    EXPECT_EQ(J::steps(x.f(), 5)[1].counter, "3 / 3");
    x.facts.dinner_phase = "supply";
    auto seven = J::steps(x.f(), 7);
    ASSERT_EQ(seven.size(), 3u);
    EXPECT_TRUE(seven[0].done);
    EXPECT_FALSE(seven[1].done);
    EXPECT_FALSE(seven[2].done);
    // The dinner done away from home: all rows done, the chapter still waits for the berth.
    x.chapter(7);
    x.facts.dinner_phase = "done";
    x.facts.dinner_fish = 3;
    for (const J::JournalStep& s : J::steps(x.f(), 7)) EXPECT_TRUE(s.done) << s.label;
    EXPECT_FALSE(J::can_complete(x.f()));
    EXPECT_FALSE(J::steps(x.f(), 0)[0].done);
    EXPECT_TRUE(J::steps(x.f(), 8).empty());
    EXPECT_TRUE(J::steps(x.f(), -1).empty());
}

TEST(StoryJournal, AcceptanceIsOfTheCurrentChapterOnly) {
    Fixture x;
    x.chapter(3).state["accepted_chapter"] = 3;
    EXPECT_TRUE(J::accepted(x.f()));
    x.state["accepted_chapter"] = 2;
    EXPECT_FALSE(J::accepted(x.f()));
    x.chapter(0).state["accepted_chapter"] = 0;
    EXPECT_FALSE(J::accepted(x.f()));
    x.chapter(5).state.erase("accepted_chapter");
    EXPECT_FALSE(J::accepted(x.f()));
}

TEST(StoryJournal, ButtonTexts) {
    Fixture x;
    EXPECT_EQ(J::journal_text(x.f()), "爷爷的日记 · 新来信");
    x.chapter(2);
    EXPECT_EQ(J::journal_text(x.f()), "爷爷的日记 · 2 / 7");
    EXPECT_EQ(J::action_title(x.f()), "开始钓鱼");
    EXPECT_EQ(J::next_step(x.f()), "钓一条鱼并选择入护");
    EXPECT_EQ(J::progress(x.f()), "保留渔获 0 / 1 · 出售渔获 0 / 1");
    x.state["caught"] = 4;
    EXPECT_EQ(J::action_title(x.f()), "去商店卖鱼");
    EXPECT_EQ(J::progress(x.f()), "保留渔获 1 / 1 · 出售渔获 0 / 1");
    x.state["sold"] = 1;
    EXPECT_EQ(J::journal_text(x.f()), "爷爷的日记 · 可续写");
    x.chapter(5);
    x.facts.discovered = 9;
    EXPECT_EQ(J::progress(x.f()), "阿轨：未认识 · 鱼类图鉴 3 / 3");
    EXPECT_EQ(J::next_step(x.f()), "去青岬找阿轨");
    x.talk("transit");
    EXPECT_EQ(J::progress(x.f()), "阿轨：已认识 · 鱼类图鉴 3 / 3");
    x.chapter(6).talk("reef");
    EXPECT_EQ(J::progress(x.f()), "梅婆：已认识 · 灯下归航：等待一次傍晚或夜间返航");
    EXPECT_EQ(J::action_title(x.f()), "循灯回家");
    x.chapter(0);
    EXPECT_EQ(J::progress(x.f()), "没有期限，按自己的步调出发。");
}

TEST(StoryJournal, DuskRunsFromFiveInTheEveningToFiveInTheMorning) {
    const struct {
        double hour;
        bool dusk;
    } cases[] = {{16.0, false}, {16.83, false}, {17.0, true}, {19.9, true}, {23.5, true},
                 {0.0, true},   {4.99, true},   {5.0, false}, {12.0, false}};
    for (const auto& c : cases) EXPECT_EQ(J::dusk(c.hour / 24.0), c.dusk) << c.hour << ":00";
}

TEST(StoryJournal, NavigationTargets) {
    using game::TradeCatalog::SHOPS;
    const glm::vec3 berth = game::home_island::BERTH;
    struct Case {
        const char* name;
        int chapter;
        std::function<void(Fixture&)> set;
        J::Route::Kind kind;
        glm::vec3 point;
        std::string heading;
        int intend;
    };
    auto none = [](Fixture&) {};
    const std::vector<Case> cases = {
        {"0 home", 0, none, J::Route::MARK, berth, "家园码头 · 老玉米", -1},
        {"1 home, talk pending", 1, none, J::Route::MARK, berth, "家园码头 · 老玉米", 0},
        {"1 talked", 1, [](Fixture& x) { x.talk("harbor"); }, J::Route::MARK, berth, "家园码头 · 老玉米", -1},
        {"2 nothing caught", 2, none, J::Route::LESSON, SHOPS[0].approach, "雾港杂货铺", -1},
        {"2 a fish caught", 2, [](Fixture& x) { x.state["caught"] = 1; }, J::Route::MARK, SHOPS[0].approach,
         "雾港杂货铺", -1},
        {"3 always intends", 3, [](Fixture& x) { x.talk("town"); }, J::Route::MARK, SHOPS[1].approach, "橘香小集", 1},
        {"4 before the talk", 4, none, J::Route::MARK, SHOPS[2].approach, "铁锚船具行", 2},
        {"4 after the talk", 4, [](Fixture& x) { x.talk("industry"); }, J::Route::MARK, SHOPS[2].approach,
         "铁锚船具行", -1},
        {"5 before the talk", 5, none, J::Route::MARK, SHOPS[3].approach, "青岬渡口商店", 3},
        {"5 open water", 5, [](Fixture& x) { x.talk("transit"); }, J::Route::MARK, J::OPEN_WATER,
         "开阔水面 · 钓不同鱼，解锁 3 种图鉴", -1},
        {"6 to 梅婆", 6, none, J::Route::MARK, SHOPS[4].approach, "珊瑚灯塔小铺", 4},
        {"6 home by lamplight", 6, [](Fixture& x) { x.talk("reef").talk("harbor"); }, J::Route::MARK, berth,
         "家园码头 · 老玉米", -1},
        {"7 home", 7, none, J::Route::MARK, berth, "家园码头 · 老玉米", -1},
    };
    for (const Case& c : cases) {
        Fixture x;
        x.chapter(c.chapter);
        c.set(x);
        const J::Route r = J::route(x.f(), true, -1, "", "");
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(r.point, c.point) << c.name;
        EXPECT_EQ(r.heading, c.heading) << c.name;
        EXPECT_EQ(r.intend, c.intend) << c.name;
    }
}

TEST(StoryJournal, NavigationTalksOrTradesWhenThePlaceIsReached) {
    Fixture x;
    // The chapter's person in reach and not yet met: the conversation opens.
    x.chapter(4);
    J::Route r = J::route(x.f(), true, 2, "", "");
    EXPECT_EQ(r.kind, J::Route::TALK);
    EXPECT_EQ(r.resident, 2);
    // Not when asked without interaction (the claim of the first chapter).
    EXPECT_EQ(J::route(x.f(), false, 2, "", "").kind, J::Route::MARK);
    // Met already and at the shipyard: the shop opens.
    x.talk("industry");
    r = J::route(x.f(), true, 2, "shop", "industry");
    EXPECT_EQ(r.kind, J::Route::SHOP);
    EXPECT_EQ(r.shop, "industry");
    EXPECT_EQ(J::route(x.f(), true, -1, "shop", "town").kind, J::Route::MARK);
    // Chapter 3 opens vu's conversation whenever she is in reach, met or not.
    x.chapter(3).talk("town");
    r = J::route(x.f(), true, 1, "", "");
    EXPECT_EQ(r.kind, J::Route::TALK);
    EXPECT_EQ(r.resident, 1);
    // Chapter 2 with a fish aboard sells at any shop or the merchant in reach.
    x.chapter(2).state["caught"] = 1;
    r = J::route(x.f(), true, -1, "shop", "merchant");
    EXPECT_EQ(r.kind, J::Route::SELL);
    EXPECT_EQ(r.shop, "merchant");
    x.state["caught"] = 0;
    EXPECT_EQ(J::route(x.f(), true, -1, "shop", "harbor").kind, J::Route::LESSON);
}

TEST(StoryJournal, MemoryCarriesTheMealAndTheReply) {
    Fixture x;
    x.state["chapter_replies"] = {{"3", 1}, {"5", 0.0}};
    const std::string after3(game::StoryCatalog::CHAPTERS[3].after);
    // Without the meal only the memory and the chosen reply.
    std::string m = J::chapter_memory(x.f(), 3, "A");
    EXPECT_EQ(m.rfind(after3, 0), 0u) << m;
    EXPECT_NE(m.find("\n\n"), std::string::npos);
    x.facts.lin_meal = true;
    struct {
        const char* branch;
        size_t line;
    } branches[] = {{"A", 0}, {"B", 1}, {"C", 2}, {"", 3}, {"Z", 3}};
    for (const auto& b : branches) {
        m = J::chapter_memory(x.f(), 3, b.branch);
        EXPECT_EQ(m.rfind(std::string(J::MEAL_LINES[b.line]) + "\n\n" + after3, 0), 0u) << b.branch;
    }
    EXPECT_NE(J::chapter_memory(x.f(), 5, "").find("\n\n"), std::string::npos);
    EXPECT_EQ(J::chapter_memory(x.f(), 4, ""), std::string(game::StoryCatalog::CHAPTERS[4].after));
    EXPECT_EQ(J::chapter_memory(x.f(), 9, ""), "");
}

}  // namespace
