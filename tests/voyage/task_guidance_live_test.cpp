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

}  // namespace
