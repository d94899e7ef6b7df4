// The next-step guidance in the running game: what the card points at follows the story
// record, the first lesson and the side stories, not only a commission.
#include <gtest/gtest.h>

#include <string>

#include "data/trade_catalog.h"
#include "live_voyage.h"
#include "quests/conversation_router.h"
#include "quests/next_step_guide.h"
#include "story/island_story.h"

namespace {

using json = nlohmann::json;

struct Guidance : live_voyage::LiveWorld {
    game::TaskGuidance* guide = nullptr;
    Guidance() { guide = world->component<game::TaskGuidance>(); }
    void story_at(int chapter, const json& talked = json::object()) {
        json& s = world->voyage.story;
        s["chapter"] = chapter;
        s["accepted_chapter"] = chapter;
        s["talked"] = talked;
        s["fishing_tutorial_seen"] = true;
        s["sold"] = 3;
        world->component<game::ConversationRouter>()->task_focus = game::TaskFocus{"main", chapter, "", -1};
    }
};

TEST(TaskGuidanceLive, TheFirstLessonIsDueForANewPlayerOnly) {
    Guidance g;
    ASSERT_NE(g.guide, nullptr);
    EXPECT_TRUE(g.guide->inputs().first_lesson_due);
    const auto goal = g.guide->destination();
    ASSERT_TRUE(goal);
    EXPECT_EQ(goal->title, "老玉米 · 新手教学");
    g.world->voyage.story["sold"] = 1;
    EXPECT_FALSE(g.guide->inputs().first_lesson_due);
}

TEST(TaskGuidanceLive, TheFollowedChapterLeadsByTheIslandsTalkedAt) {
    struct Case {
        int chapter;
        json talked;
        std::string title;
    };
    const Case cases[] = {
        {3, json::object(), "主线 · 找vu准备饭局"},
        {4, json::object(), "主线 · 找老铜"},
        {4, {{"industry", true}}, "主线 · 安装船只升级"},
        {5, {{"transit", true}}, "主线 · 发现不同鱼类"},
        {6, {{"reef", false}}, "主线 · 找梅婆"},
        {6, {{"reef", true}}, "主线 · 傍晚回家"},
    };
    Guidance g;
    for (const Case& c : cases) {
        g.story_at(c.chapter, c.talked);
        EXPECT_TRUE(g.guide->inputs().chapter_accepted) << c.chapter;
        const auto goal = g.guide->destination();
        ASSERT_TRUE(goal) << c.title;
        EXPECT_EQ(goal->title, c.title);
        EXPECT_EQ(goal->route, "main");
    }
}

TEST(TaskGuidanceLive, HalosFrameTheLessonMarkerAndAfterTheFirstSaleTheGuideShortcut) {
    Guidance g;
    ASSERT_NE(g.guide, nullptr);
    for (int i = 0; i < 10; ++i) g.tree.advance(1.0 / 30.0);
    // A new player beside Old Corn: his first-lesson marker is framed, the card shows.
    ASSERT_FALSE(g.guide->targets.empty());
    const std::string framed = g.guide->targets.front()->name();
    EXPECT_TRUE(framed == "CornTutorialEntry" || framed == "FindOldCorn") << framed;
    EXPECT_TRUE(g.guide->next_card->is_visible());

    // Fish sold and a chapter to follow: until the interface guide is opened its shortcut is
    // framed and the card gives way.
    g.story_at(3);
    json& s = g.world->voyage.story;
    g.guide->step(0.0);
    ASSERT_EQ(g.guide->targets.size(), 1u);
    EXPECT_EQ(g.guide->targets.front()->name(), "InterfaceGuideShortcut");
    EXPECT_EQ(g.guide->halos[0]->caption, "点击这里");
    EXPECT_FALSE(g.guide->next_card->is_visible());

    // Opened once: the hint is over and the card is back.
    s["next_steps_seen"] = true;
    g.guide->step(0.0);
    for (const eng::Control* c : g.guide->targets) EXPECT_NE(c->name(), "InterfaceGuideShortcut");
    EXPECT_TRUE(g.guide->next_card->is_visible());
    EXPECT_NE(g.guide->next_card->text().find("找vu准备饭局"), std::string::npos) << g.guide->next_card->text();
}

TEST(TaskGuidanceLive, AtThePersonsDockTheirMarkerIsFramed) {
    Guidance g;
    g.story_at(3);  // find vu at the orange-street island's shop
    g.world->voyage.story["next_steps_seen"] = true;
    g.place_boat(game::TradeCatalog::SHOPS[1].approach);
    for (int i = 0; i < 10; ++i) g.tree.advance(1.0 / 30.0);
    ASSERT_EQ(g.world->nearby_resident(), 1);
    bool framed = false;
    for (const eng::Control* c : g.guide->targets) framed = framed || c->name() == "ResidentGuide1";
    EXPECT_TRUE(framed);
}

}  // namespace
