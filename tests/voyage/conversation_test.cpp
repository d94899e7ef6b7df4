// Conversations with the residents in the live world: paging long text, the topic menu, which
// page a conversation shows, the routes and intents the stories use, the refusals, the captain's
// help, the portrait's wave and Old Corn's net.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "codex/fish_handbook.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/ui/all.h"
#include "guidance/lesson_panel.h"
#include "guidance/voyage_guides.h"
#include "quests/commission_controller.h"
#include "quests/captain_help.h"
#include "quests/conversation_router.h"
#include "quests/conversation_stories.h"
#include "quests/corn_net_prop.h"
#include "quests/daily_tasks.h"
#include "quests/dialogue_portrait.h"
#include "quests/quest_panel.h"
#include "quests/task_hub.h"
#include "quests/talk_texts.h"
#include "trade/sea_trade.h"
#include "voyage/live_voyage.h"

namespace {

using game::ConversationRouter;
using game::QuestPanel;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A scripted stand-in for the stories: answers from its fields and notes what it was asked to do.
struct FakeStories : game::ConversationStories {
    int chapter_now = 1;
    int chapter_person = 0;
    bool corn_here = false, corn_on = false, corn_stopped = false, corn_follow = false;
    std::string corn_at = "intro";
    std::vector<std::string> sides_here;
    std::string side_on;
    std::string side_tracked;
    bool volume_open = false, volume_on = false;
    std::vector<std::string> calls;
    // Writers redraw the conversation after they change what it shows.
    QuestPanel* panel = nullptr;
    void redraw() {
        if (panel && panel->is_visible()) panel->rebuild();
    }
    // What its pages write: a segment of long text and an answer.
    std::string page_text = "老玉米看着海面。他说今天的潮水不对劲。";

    int chapter() const override { return chapter_now; }
    int chapter_resident(int) const override { return chapter_person; }
    std::string chapter_title(int ch) const override { return "第" + std::to_string(ch) + "章"; }
    std::string invitation(int) const override { return "出海看看。"; }
    std::vector<std::pair<std::string, bool>> chapter_steps(int) const override {
        return {{"见老玉米", true}, {"钓一条鱼", false}};
    }
    bool can_complete() const override { return false; }
    bool lin_meal_complete() const override { return true; }
    void open_book() override { calls.push_back("open_book"); }
    void navigate_chapter() override { calls.push_back("navigate_chapter"); }
    bool corn_available() const override { return corn_here; }
    bool corn_active() const override { return corn_on; }
    void set_corn_active(bool a) override { corn_on = a; }
    bool corn_paused() const override { return corn_stopped; }
    void set_corn_paused(bool p) override { corn_stopped = p; }
    void set_corn_started() override { calls.push_back("corn_started"); }
    std::string corn_node() const override { return corn_at; }
    bool corn_tracked() const override { return corn_follow; }
    std::string corn_goal() const override { return "去码头找他"; }
    void open_corn() override {
        corn_on = true;
        calls.push_back("open_corn");
        redraw();
    }
    void render_corn(QuestPanel& p) override {
        calls.push_back("render_corn");
        if (p.story_segment("corn_" + corn_at, page_text)) p.reply("好", [] {});
    }
    std::vector<std::string> side_ids() const override { return {"lin", "awi"}; }
    std::string side_name(const std::string& id) const override { return id == "lin" ? "vu" : "阿苇"; }
    bool side_available(const std::string& id) const override {
        return std::find(sides_here.begin(), sides_here.end(), id) != sides_here.end();
    }
    std::string side_active() const override { return side_on; }
    void deactivate_sides() override { side_on.clear(); }
    void side_topics(QuestPanel& p) override { p.add_topic("支线话题", [] {}); }
    void open_side(const std::string& id, const std::string& route) override {
        side_on = id;
        calls.push_back("open_side " + id + " " + route);
        redraw();
    }
    void render_side(QuestPanel&) override { calls.push_back("render_side"); }
    std::string tracked_side() const override { return side_tracked; }
    std::string side_node_title(const std::string&) const override { return "一只旧筐"; }
    bool volume_unlocked() const override { return volume_open; }
    bool volume_talking() const override { return volume_on; }
    void stop_volume_talk() override { volume_on = false; }
    void open_volume(int person) override {
        volume_on = true;
        calls.push_back("open_volume " + std::to_string(person));
        redraw();
    }
    void render_volume(QuestPanel&) override { calls.push_back("render_volume"); }
    void tick() override {}
};

struct Talk : live_voyage::LiveWorld {
    ConversationRouter* router = nullptr;
    QuestPanel* panel = nullptr;
    game::CommissionController* quests = nullptr;
    Talk() {
        router = world->component<ConversationRouter>();
        quests = world->component<game::CommissionController>();
        panel = router ? router->panel : nullptr;
        // A player who has had the first lesson: Old Corn talks on his ordinary page.
        world->voyage.story["fishing_tutorial_seen"] = true;
    }
    void near(int person) {
        eng::Node3D* r = world->resident(person);
        ASSERT_NE(r, nullptr);
        glm::vec3 p = r->global_position();
        place_boat({p.x + 3.0f, 0.0f, p.z});
        ASSERT_EQ(world->nearby_resident(), person);
    }
    std::string talk(int person, const std::string& route = "auto") {
        if (router->panel_open()) router->close_panel();
        near(person);
        return router->open_panel(person, route);
    }
    eng::Button* action(const std::string& text) const {
        for (const auto& c : panel->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->text() == text) return b;
        return nullptr;
    }
    void press(const std::string& text) const {
        eng::Button* b = action(text);
        ASSERT_NE(b, nullptr) << text;
        b->press();
    }
    std::vector<std::string> action_texts() const {
        std::vector<std::string> out;
        for (const auto& c : panel->actions->children())
            if (auto* b = dynamic_cast<eng::Button*>(c.get()); b && b->is_visible()) out.push_back(b->text());
        return out;
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) tree.advance(dt);
    }
};

TEST(ConversationPaging, PacksSentencesIntoPagesOfSeventySixCharacters) {
    const std::string s40 = repeat("海", 39) + "。";
    const std::string s30 = repeat("潮", 29) + "。";
    const std::string s10 = repeat("风", 9) + "。";
    struct Case {
        const char* name;
        std::string text;
        std::vector<size_t> page_lengths;  // code points per page
    };
    const Case cases[] = {
        {"empty", "", {2}},
        {"only breaks", "\n\n", {2}},
        {"three forties", s40 + s40 + s40, {40, 40, 40}},
        {"thirty thirty ten", s30 + s30 + s10, {72}},
        {"one long sentence stays whole", repeat("浪", 90), {90}},
        {"text after the last full stop", s40 + "还有半句", {40 + 1 + 4}},
    };
    auto length = [](const std::string& s) {
        size_t n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> pages = QuestPanel::segment_pages(c.text);
        ASSERT_EQ(pages.size(), c.page_lengths.size());
        for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(length(pages[i]), c.page_lengths[i]) << pages[i];
    }
    EXPECT_EQ(QuestPanel::segment_pages("")[0], "……");
}

TEST(ConversationPaging, ScalesTheFrameBelowItsNativeSize) {
    EXPECT_NEAR(QuestPanel::scale_for(800, 450), 0.8333f, 1e-3f);
    EXPECT_FLOAT_EQ(QuestPanel::scale_for(1920, 1080), 1.0f);
    // A phone held upright stacks the portrait and keeps the text near its size.
    EXPECT_FLOAT_EQ(QuestPanel::scale_for(540, 960), 0.9f);
    EXPECT_FLOAT_EQ(QuestPanel::scale_for(1080, 1920), 1.0f);
}

TEST(Conversation, StorySegmentPagesWithContinueAndRestartsWhenDetailsToggle) {
    Talk t;
    ASSERT_NE(t.router, nullptr);
    FakeStories story;
    story.panel = t.panel;
    t.router->stories = &story;
    story.corn_here = true;
    const std::string s40 = repeat("海", 39) + "。";
    story.page_text = s40 + s40 + s40;
    ASSERT_EQ(t.talk(0), "");
    ASSERT_EQ(t.panel->page_kind(), "corn");
    EXPECT_EQ(t.panel->message->text(), "1 / 3");
    eng::Button* next = t.action("继续");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(t.panel->primary, next);
    EXPECT_EQ(t.action("好"), nullptr) << "no choices before the last page";
    next->press();
    EXPECT_EQ(t.panel->message->text(), "2 / 3");
    // The same key keeps its place across rebuilds; toggling the details starts again.
    t.panel->rebuild();
    EXPECT_EQ(t.panel->message->text(), "2 / 3");
    t.panel->details = true;
    t.panel->rebuild();
    EXPECT_EQ(t.panel->message->text(), "1 / 3");
    t.action("继续")->press();
    t.action("继续")->press();
    EXPECT_EQ(t.panel->message->text(), "3 / 3");
    EXPECT_EQ(t.action("继续"), nullptr);
    EXPECT_NE(t.action("好"), nullptr);
    // An empty text: one page of "……", no counter, nothing to continue.
    story.page_text.clear();
    story.corn_at = "other";
    t.panel->rebuild();
    auto* seg = dynamic_cast<eng::Label*>(t.panel->content->find_child("DialogueSegment", false));
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->text(), "……");
    EXPECT_FALSE(t.panel->message->is_visible());
    EXPECT_EQ(t.action("继续"), nullptr);
}

TEST(Conversation, OldCornsTopicsComeInTheirOrder) {
    Talk t;
    // First without any story, as the panel stands on its own.
    t.router->stories = nullptr;
    ASSERT_EQ(t.talk(0), "");
    ASSERT_EQ(t.panel->page_kind(), "ordinary");
    const std::vector<std::string> bare = {"任务中心 · 每日与悬赏", "好感 50% · 心仪礼物与救援", "怎么玩",
                                           "钓鱼教学", "鱼竿升级", "询问鱼情与准确水域", "在家休息",
                                           "接下来去哪里？", "标记雾港商店"};
    EXPECT_EQ(t.panel->topic_titles(), bare);

    // With the stories: the chapter, his story, the second volume come first, his goal late.
    FakeStories story;
    story.corn_here = true;
    story.corn_stopped = true;  // paused: the talk key does not resume it
    story.volume_open = true;
    t.router->stories = &story;
    ASSERT_EQ(t.talk(0), "");
    const std::vector<std::string> full = {"主线 · 第1章", "支线 · 老玉米的故事", "支线话题", "主线 · 这一趟算我的",
                                           "任务中心 · 每日与悬赏", "好感 50% · 心仪礼物与救援", "怎么玩",
                                           "钓鱼教学", "鱼竿升级", "老玉米的故事 · 去码头找他",
                                           "询问鱼情与准确水域", "在家休息", "接下来去哪里？", "标记雾港商店"};
    EXPECT_EQ(t.panel->topic_titles(), full);
    EXPECT_TRUE(t.panel->more->is_visible());
}

TEST(Conversation, TopicsKeepTheFirstWriterAndIgnoreUnknownEntries) {
    Talk t;
    ASSERT_EQ(t.talk(2), "");
    int first = 0, second = 0;
    t.panel->add_topic("同一个话题", [&] { ++first; });
    t.panel->add_topic("同一个话题", [&] { ++second; });
    const auto titles = t.panel->topic_titles();
    const int at = int(std::find(titles.begin(), titles.end(), "同一个话题") - titles.begin());
    ASSERT_LT(size_t(at), titles.size());
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "同一个话题"), 1);
    EXPECT_TRUE(t.panel->choose_topic(at));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(t.panel->choose_topic(-1));
    EXPECT_FALSE(t.panel->choose_topic(int(titles.size())));
}

TEST(Conversation, AButtonOfAnEarlierPageDoesNothing) {
    Talk t;
    ASSERT_EQ(t.talk(0), "");
    t.panel->open_help("gear");
    eng::Button* to_upgrades = t.action("查看价格 / 升级路线");
    ASSERT_NE(to_upgrades, nullptr);
    // The page is drawn again (another press, a story's change) before the old press lands.
    t.panel->open_help("fight");
    to_upgrades->press();
    EXPECT_FALSE(t.router->gear_upgrade);
    EXPECT_EQ(t.panel->page_kind(), "help");
    EXPECT_EQ(t.panel->subtitle->text(), "鱼怎么拉得上来？");
    // The current page's buttons still act.
    t.action("换鱼竿")->press();
    EXPECT_EQ(t.panel->subtitle->text(), "鱼竿、鱼线轮怎么升级？");
}

TEST(Conversation, DispatchGivesThePageOwnersTheirTurnInOrder) {
    Talk t;
    FakeStories story;
    story.panel = t.panel;
    t.router->stories = &story;
    // Route "main": the chapter page, unless a help topic is set.
    ASSERT_EQ(t.talk(0, "main"), "");
    EXPECT_EQ(t.panel->page_kind(), "chapter");
    EXPECT_EQ(t.panel->subtitle->text(), "主线 · 第1章");
    EXPECT_TRUE(t.panel->has_topic("人物支线"));
    t.panel->help_topic = "treasure";
    t.router->dialogue_route = "main";
    t.panel->rebuild();
    EXPECT_EQ(t.panel->page_kind(), "help");
    // A volume conversation draws before anything of the ordinary page.
    story.volume_open = true;
    ASSERT_EQ(t.talk(1, "volume"), "");
    EXPECT_EQ(t.panel->page_kind(), "volume");
    EXPECT_NE(std::find(story.calls.begin(), story.calls.end(), "render_volume"), story.calls.end());
    // An active side story wins over the fog harbour's page; without it resident 5 has his own.
    ASSERT_EQ(t.talk(5), "");
    EXPECT_EQ(t.panel->page_kind(), "fog");
    EXPECT_EQ(t.action_texts(), (std::vector<std::string>{"出售渔获", "带我找老玉米", "回头见"}));
    story.sides_here = {"awi"};
    ASSERT_EQ(t.talk(5), "");
    EXPECT_EQ(t.panel->page_kind(), "side") << "the talk key opens the first side story told here";
    // Old Corn's active story comes before his tutorial and the card.
    story.sides_here.clear();
    story.corn_here = true;
    story.calls.clear();
    ASSERT_EQ(t.talk(0), "");
    EXPECT_EQ(t.panel->page_kind(), "corn");
    EXPECT_EQ(story.calls.front(), "corn_started");
    // Resident 5 never shows a commission card, resident 2 does.
    story.corn_here = false;
    ASSERT_EQ(t.talk(2), "");
    EXPECT_EQ(t.panel->page_kind(), "ordinary");
    EXPECT_NE(t.panel->content->find_child("QuestItem", false), nullptr);
}

TEST(Conversation, IntentsRouteTheNextTalkAndSetTheTaskFocus) {
    Talk t;
    FakeStories story;
    story.panel = t.panel;
    t.router->stories = &story;
    story.chapter_now = 2;
    t.router->intend_dialogue(3, "side", "post");
    ASSERT_TRUE(t.router->task_focus.has_value());
    EXPECT_EQ(t.router->task_focus->route, "side");
    EXPECT_EQ(t.router->task_focus->id, "post");
    EXPECT_EQ(t.router->task_focus->resident, 3);
    // Any other conversation forgets the intent; the focus stays for the guidance.
    ASSERT_EQ(t.talk(2), "");
    EXPECT_FALSE(t.router->pending_dialogue.has_value());
    EXPECT_EQ(t.router->task_focus->id, "post");
    EXPECT_EQ(t.router->dialogue_route, "ordinary");
    t.router->close_panel();
    t.router->intend_dialogue(3, "side", "post");
    ASSERT_EQ(t.talk(3), "");
    EXPECT_FALSE(t.router->pending_dialogue.has_value());
    EXPECT_NE(std::find(story.calls.begin(), story.calls.end(), "open_side post side"), story.calls.end());
    EXPECT_EQ(t.panel->page_kind(), "side");
    EXPECT_EQ(t.router->dialogue_route, "side");

    // A "main" intent made in chapter 2 and followed in chapter 3 opens the ordinary route.
    t.router->close_panel();
    t.router->intend_dialogue(0, "main");
    story.chapter_now = 3;
    story.chapter_person = 4;
    ASSERT_EQ(t.talk(0), "");
    EXPECT_EQ(t.router->dialogue_route, "ordinary");
    EXPECT_EQ(t.panel->page_kind(), "ordinary");

    // A route given outright drops a pending intent; "side" without one is ordinary.
    t.router->close_panel();
    t.router->intend_dialogue(1, "volume");
    ASSERT_EQ(t.talk(1, "side"), "");
    EXPECT_FALSE(t.router->pending_dialogue.has_value());
    EXPECT_EQ(t.router->dialogue_route, "ordinary");

    // The chapter topic routes to the chapter page and focuses the chapter.
    story.chapter_person = 1;
    t.panel->rebuild();
    const auto titles = t.panel->topic_titles();
    const auto it = std::find(titles.begin(), titles.end(), "主线 · 第3章");
    ASSERT_NE(it, titles.end());
    t.panel->choose_topic(int(it - titles.begin()));
    EXPECT_EQ(t.panel->page_kind(), "chapter");
    EXPECT_EQ(t.router->task_focus->route, "main");
    EXPECT_EQ(t.router->task_focus->chapter, 3);
}

TEST(Conversation, RefusalsSayWhyWhenThePlayerAsked) {
    Talk t;
    t.near(2);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        std::string shown;  // the toast; "" for a silent refusal
    };
    const Case cases[] = {
        {"fishing", [&] { t.world->fishing = true; }, [&] { t.world->fishing = false; }, ConversationRouter::FISHING_TEXT},
        {"showcase", [&] { t.world->showcase_timer = 2.0; }, [&] { t.world->showcase_timer = 0.0; },
         ConversationRouter::SHOWCASE_TEXT},
        {"title menu", [&] { t.world->voyage.menu_active = true; }, [&] { t.world->voyage.menu_active = false; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        t.world->hud.event_label->set_text("");
        const std::string why = t.router->open_panel(2);
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(t.router->panel_open());
        if (!c.shown.empty()) {
            EXPECT_EQ(why, c.shown);
            EXPECT_EQ(t.world->hud.event_label->text(), c.shown);
        }
        c.undo();
    }
    EXPECT_FALSE(t.router->open_panel(9).empty());
    EXPECT_EQ(t.router->open_panel(2), "");
    EXPECT_TRUE(t.router->panel_open());
    EXPECT_TRUE(t.quests->card_open()) << "the world counts the conversation as a busy panel";
}

TEST(Conversation, CaptainHelpPagesAndTheirActions) {
    Talk t;
    ASSERT_EQ(t.talk(0), "");
    t.panel->open_help("fight");
    EXPECT_EQ(t.panel->heading->text(), game::CaptainHelp::HEADING);
    EXPECT_EQ(t.panel->subtitle->text(), "鱼怎么拉得上来？");
    ASSERT_NE(t.action("怎么遛鱼"), nullptr);
    EXPECT_TRUE(t.action("怎么遛鱼")->disabled());
    ASSERT_NE(t.panel->primary, nullptr);
    EXPECT_EQ(t.panel->primary->text(), "开始逐步实钓");
    // An unknown key draws the first page with no topic button disabled.
    t.panel->open_help("nonsense");
    EXPECT_EQ(t.panel->subtitle->text(), "我现在可以做什么？");
    for (const auto& topic : game::CaptainHelp::TOPICS) EXPECT_FALSE(t.action(topic.button)->disabled());
    // Figures come from the tables.
    EXPECT_NE(game::CaptainHelp::body("gear").find(std::to_string(game::TradeCatalog::GEARS[1].price)),
              std::string::npos);
    // The rod-upgrade route stays in the conversation; marking the ship chandler closes it.
    t.panel->open_help("gear");
    t.action("查看价格 / 升级路线")->press();
    EXPECT_TRUE(t.router->panel_open());
    EXPECT_EQ(t.panel->page_kind(), "gear");
    EXPECT_FALSE(t.panel->more->is_visible());
    EXPECT_TRUE(t.panel->advance->is_visible());
    t.panel->open_help("treasure");
    t.world->voyage.has_waypoint = false;
    t.action("标记铁锚船具行")->press();
    EXPECT_FALSE(t.router->panel_open());
    EXPECT_TRUE(t.world->voyage.has_waypoint);
    EXPECT_NEAR(t.world->voyage.waypoint.x,
                game::World::map_position(game::TradeCatalog::shop("industry").approach).x, 0.01f);
}

// The captain's help, Old Corn's topics and the commission page open what they name.
TEST(Conversation, EveryWayInOpensItsFeature) {
    struct Case {
        const char* what;
        std::function<void(Talk&)> press;
        std::function<bool(Talk&)> opened;
    };
    const auto topic = [](Talk& t, const std::string& title) {
        const auto titles = t.panel->topic_titles();
        const auto at = std::find(titles.begin(), titles.end(), title);
        ASSERT_NE(at, titles.end()) << title;
        t.panel->choose_topic(int(at - titles.begin()));
    };
    const auto handbook = [](Talk& t) { return t.world->component<game::FishHandbook>(); };
    const auto hub = [](Talk& t) {
        auto* h = t.world->component<game::TaskHub>();
        return h && h->shown() && h->page == game::TaskHub::BOUNTY_PAGE;
    };
    const Case cases[] = {
        {"打开航海图鉴与纪念",
         [](Talk& t) {
             t.panel->open_help("start");
             t.press("打开航海图鉴与纪念");
         },
         [handbook](Talk& t) { return handbook(t) && handbook(t)->codex_visible(); }},
        {"询问鱼情与准确水域", [topic](Talk& t) { topic(t, "询问鱼情与准确水域"); },
         [handbook](Talk& t) { return handbook(t) && handbook(t)->advice_visible(); }},
        {"任务中心 · 每日与悬赏", [topic](Talk& t) { topic(t, "任务中心 · 每日与悬赏"); }, hub},
        {"码头委托板", [](Talk& t) { t.press("码头委托板"); }, hub},
        {"查看今天悬赏",
         [](Talk& t) {
             t.panel->open_help("daily");
             t.press("查看今天悬赏");
         },
         hub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Talk t;
        t.world->voyage.story["corn_story"]["paused"] = true;  // his own story keeps to itself
        ASSERT_EQ(t.talk(0), "");
        ASSERT_EQ(t.panel->page_kind(), "ordinary");
        c.press(t);
        EXPECT_FALSE(t.router->panel_open());
        EXPECT_TRUE(c.opened(t));
        EXPECT_EQ(t.world->hud.event_label->text().find("尚未开放"), std::string::npos);
    }
}

// Near a resident the talk prompt names the person, or gives way to his own marker, which
// names him too.
TEST(Conversation, TheTalkPromptNamesTheResidentInReach) {
    Talk t;
    auto* trade = t.world->component<game::SeaTrade>();
    auto* guides = t.world->component<game::VoyageGuides>();
    ASSERT_TRUE(trade && guides);
    t.near(2);
    t.frames(5);
    // One way to talk shows and names the person: the marker over the resident, or the prompt
    // where the overlay placement finds the marker no room (over the player's own boat here).
    EXPECT_EQ(game::VoyageGuides::marker_text(true, false, false, "F", "", "船匠老铜"), "[ F ] 与船匠老铜交谈");
    if (guides->markers[2]->is_visible()) {
        EXPECT_EQ(guides->markers[2]->text(), "[ F ] 与船匠老铜交谈");
        EXPECT_EQ(trade->prompt_text(), "");
    }
    guides->markers[2]->hide();
    EXPECT_EQ(trade->prompt_text(), "[F] 与船匠老铜交谈");
    EXPECT_EQ(trade->prompt_tooltip(), "按键或点击交谈；E 可交易");
}

// The prompt is formatted only when what it shows changes; what it shows still follows a new
// key, a resident's marker giving way and the boat leaving reach.
TEST(Conversation, TheTalkPromptFollowsItsKeyAndReach) {
    Talk t;
    auto* trade = t.world->component<game::SeaTrade>();
    auto* guides = t.world->component<game::VoyageGuides>();
    auto* settings = game::GameSettings::find(t.world);
    ASSERT_TRUE(trade && guides && settings && trade->prompt);
    t.near(2);
    auto shown = [&] { return trade->prompt->is_visible() ? trade->prompt->text() : std::string(); };
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        if (step == 1) {
            ASSERT_EQ(settings->bind_key(game::World::CMD_NEARBY, 0, 'G'), "");
        }
        if (step == 2) guides->markers[2]->hide();
        if (step == 3) t.place_boat({0.0f, 0.0f, 0.0f});
        t.frames(3);
        guides->markers[2]->hide();
        trade->update_prompt();
        EXPECT_EQ(shown(), trade->prompt_text());
        if (step == 1 || step == 2) {
            EXPECT_EQ(shown(), "[G] 与船匠老铜交谈");
        }
    }
    EXPECT_EQ(shown(), "");
}

TEST(Conversation, TutorialAndRodUpgradePages) {
    Talk t;
    t.world->voyage.story["fishing_tutorial_seen"] = false;
    // Old Corn's own story, left paused, does not take the conversation back by itself.
    t.world->voyage.story["corn_story"]["paused"] = true;
    ASSERT_EQ(t.talk(0), "");
    ASSERT_EQ(t.router->tutorial_page, 0) << "a new player meets the lesson first";
    EXPECT_EQ(t.panel->page_kind(), "tutorial");
    t.panel->add_topic("插进来的话题", [] {});
    t.panel->layout_panel();
    EXPECT_FALSE(t.panel->more->is_visible());
    EXPECT_TRUE(t.panel->step_row->is_visible());
    EXPECT_NE(t.panel->lesson_start, nullptr);
    // The first conversation gives Old Corn's short lesson; "详细说明" opens the full page and
    // "收起说明" folds it again, and the chosen length holds while the pages turn.
    auto lesson = [&t] {
        auto* l = dynamic_cast<eng::Label*>(t.panel->content->find_child("LessonText", false));
        return l ? l->text() : std::string("(no lesson text)");
    };
    EXPECT_EQ(lesson(), game::TalkTexts::SHORT_LESSONS[0]);
    EXPECT_EQ(t.action("收起说明"), nullptr);
    ASSERT_NE(t.action("详细说明"), nullptr);
    t.action("详细说明")->press();
    EXPECT_TRUE(t.panel->details);
    EXPECT_NE(lesson().find("爷爷留下的"), std::string::npos) << lesson();
    EXPECT_EQ(t.action("详细说明"), nullptr);
    t.panel->advance_dialogue();
    EXPECT_NE(lesson().find("鱼竿决定你能钓到什么"), std::string::npos) << lesson();
    ASSERT_NE(t.action("收起说明"), nullptr);
    t.action("收起说明")->press();
    EXPECT_FALSE(t.panel->details);
    EXPECT_EQ(lesson(), game::TalkTexts::SHORT_LESSONS[1]);
    EXPECT_EQ(t.action_texts(), (std::vector<std::string>{"开始实钓", "上一步", "下一步", "详细说明", "稍后再学"}));
    t.panel->advance_dialogue();
    t.panel->advance_dialogue();
    EXPECT_EQ(lesson(), game::TalkTexts::SHORT_LESSONS[3]);
    EXPECT_NE(t.panel->content->find_child("MechanicDemo", false), nullptr) << "the short lesson keeps its demo";
    t.panel->advance_dialogue();
    EXPECT_EQ(lesson(), game::TalkTexts::SHORT_LESSONS[4]);
    for (int i = 4; i < 7; ++i) t.panel->advance_dialogue();
    EXPECT_EQ(t.router->tutorial_page, 7);
    EXPECT_EQ(t.panel->primary->text(), "记住了，查看悬赏");
    t.panel->advance_dialogue();
    EXPECT_EQ(t.router->tutorial_page, -1);
    EXPECT_EQ(t.panel->message->text(), ConversationRouter::FINISH_TUTORIAL_TEXT);

    // With every rod owned the upgrade page only goes back.
    t.world->voyage.gear = 3;
    t.router->open_gear_upgrade();
    EXPECT_EQ(t.action_texts(), (std::vector<std::string>{"返回委托"}));
    EXPECT_NE(t.panel->message->text().find("Q / Tab"), std::string::npos) << t.panel->message->text();
    t.world->voyage.gear = 0;
    t.panel->rebuild();
    EXPECT_EQ(t.action_texts(), (std::vector<std::string>{"标记雾港杂货铺", "返回委托"}));
}

TEST(Conversation, TheLiveLessonPanelWaitsBehindAConversationOrTheHub) {
    Talk t;
    auto* lesson = t.world->component<game::LiveLesson>();
    ASSERT_NE(lesson, nullptr);
    lesson->machine->start();
    t.frames(30);
    ASSERT_TRUE(lesson->ui->is_visible());
    ASSERT_EQ(t.talk(0), "");
    t.frames(30);
    EXPECT_FALSE(lesson->ui->is_visible()) << "the lesson panel lay over the conversation's portrait and text";
    t.router->close_panel();
    t.frames(30);
    EXPECT_TRUE(lesson->ui->is_visible());
    // The task hub and the handbook over the view hide it the same way, in their first frame
    // (a refresh far off must not leave the card over the page).
    auto* hub = t.world->component<game::TaskHub>();
    ASSERT_NE(hub, nullptr);
    lesson->refresh_clock = 5.0;
    hub->open();
    t.frames(1);
    EXPECT_FALSE(lesson->ui->is_visible()) << "the lesson card stayed over the task hub";
    hub->close();
    t.frames(30);
    EXPECT_TRUE(lesson->ui->is_visible());
    auto* book = t.world->component<game::FishHandbook>();
    ASSERT_NE(book, nullptr);
    lesson->refresh_clock = 5.0;
    book->toggle_codex();
    ASSERT_TRUE(book->codex_visible());
    t.frames(1);
    EXPECT_FALSE(lesson->ui->is_visible()) << "the lesson card stayed over the handbook";
}

TEST(Conversation, TheTrackerSpeaksForTheTaskHubItOpens) {
    Talk t;
    auto caption = [&] {
        t.quests->refresh_tracker();
        auto* l = dynamic_cast<eng::Label*>(t.quests->tracker->find_child("Caption", false));
        return l ? l->text() : std::string();
    };
    const std::string head = std::string(ConversationRouter::HUB_TRACKER_CAPTION) + "\n";
    // Neither the fog harbour nor a followed story takes the caption from the hub.
    t.near(5);
    EXPECT_EQ(caption(), head + "活跃 0 / 100 · 点击查看目标");
    EXPECT_EQ(t.quests->tracker->tooltip_text(), "打开任务中心，查看目标、奖励与追踪");
    FakeStories story;
    story.panel = t.panel;
    t.router->stories = &story;
    story.side_tracked = "awi";
    EXPECT_EQ(caption(), head + "活跃 0 / 100 · 点击查看目标");
    t.router->stories = nullptr;
    // An order in hand is named; a daily reward ready to claim is announced before it.
    ASSERT_EQ(t.talk(2), "");
    eng::Button* take = t.action("接取委托");
    ASSERT_NE(take, nullptr);
    take->press();
    ASSERT_TRUE(t.quests->has_order());
    EXPECT_EQ(caption(), head + "当前：" + t.quests->item_name(t.quests->order()));
    auto* daily = t.world->component<game::DailyTasks>();
    ASSERT_NE(daily, nullptr);
    daily->record("caught", 3);
    EXPECT_EQ(caption(), head + "1 项每日奖励可领取");
    // The card's refusals land on the page: an order in hand, the abandon topic asks twice.
    EXPECT_TRUE(t.panel->has_topic("放弃委托"));
    const auto titles = t.panel->topic_titles();
    t.panel->choose_topic(int(std::find(titles.begin(), titles.end(), "放弃委托") - titles.begin()));
    EXPECT_TRUE(t.panel->has_topic("确认放弃委托"));
    EXPECT_EQ(t.panel->topic_titles().back(), "确认放弃委托");
}

TEST(DialoguePortrait, WavesForEveryPageAndAgainOnAClick) {
    Talk t;
    ASSERT_EQ(t.talk(1), "");
    game::DialoguePortrait* p = t.panel->portrait;
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->actor, nullptr);
    EXPECT_EQ(p->actor_file, "assets/models/islander_1.glb");
    EXPECT_DOUBLE_EQ(p->greeting, game::DialoguePortrait::GREETING);
    auto* leg = dynamic_cast<eng::Node3D*>(p->actor->find_child("LegL"));
    ASSERT_NE(leg, nullptr);
    EXPECT_FALSE(leg->visible());
    auto step = [&](double seconds) {
        for (double s = 0; s < seconds - 1e-9; s += 0.05) p->step(0.05);
    };
    step(0.6);
    EXPECT_DOUBLE_EQ(p->wave, 1.0) << "the arm is up after half a second";
    step(1.5);  // 0.3 s of greeting left: lowering
    EXPECT_LT(p->wave, 1.0);
    const double swing = p->wave_clock;
    p->greet();  // still partly raised: the swing goes on
    EXPECT_GT(p->wave_clock, 0.0);
    EXPECT_DOUBLE_EQ(p->wave_clock, swing);
    step(2.6);
    EXPECT_DOUBLE_EQ(p->wave, 0.0);
    p->greet();
    EXPECT_DOUBLE_EQ(p->wave_clock, 0.0) << "once the arm is down a click starts a new wave";
    // Old Corn shows his resident model in ordinary talk and the teacher on lesson pages.
    ASSERT_EQ(t.talk(0), "");
    EXPECT_EQ(p->actor_file, "assets/models/islander_0.glb");
    t.router->open_tutorial();
    EXPECT_EQ(p->actor_file, "assets/models/tutorial/old_corn_teacher.glb");
}

TEST(DialoguePortrait, RendersOnlyWhileShownAndAtMostThirtyTimesASecond) {
    Talk t;
    ASSERT_EQ(t.talk(2), "");
    game::DialoguePortrait* p = t.panel->portrait;
    const uint64_t start = p->renders_requested();
    for (int i = 0; i < 120; ++i) p->step(1.0 / 120.0);
    const uint64_t in_a_second = p->renders_requested() - start;
    EXPECT_GE(in_a_second, 15u);
    EXPECT_LE(in_a_second, 30u);
    t.router->close_panel();
    const uint64_t closed = p->renders_requested();
    for (int i = 0; i < 60; ++i) p->step(1.0 / 60.0);
    EXPECT_EQ(p->renders_requested(), closed);
    EXPECT_EQ(p->viewport->msaa, 2);
    // The target is as tall as the picture shows, a step over at most, within the quality's
    // cap; the picture fills its room whatever the room or the card's scale.
    const int cap = p->quality <= 0 ? game::TutorialDemonstrator::HEIGHT / 2
                                    : game::TutorialDemonstrator::HEIGHT;
    auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        const glm::ivec2 rt = p->viewport->size();
        const float shown = p->size().y * p->global_transform().scale_factor().y;
        EXPECT_GE(float(rt.y), std::min(shown, float(cap)));
        EXPECT_LT(float(rt.y), std::max(shown, float(game::TutorialDemonstrator::TARGET_STEP)) +
                                   float(game::TutorialDemonstrator::TARGET_STEP));
        EXPECT_LE(rt.y, cap);
        EXPECT_NEAR(float(rt.x) / float(rt.y), 480.0f / 576.0f, 0.02f);
        EXPECT_NEAR(p->picture->size().y * p->picture->scale().y, p->size().y, 0.5f);
    };
    check("as the conversation lays it out");
    EXPECT_LT(p->viewport->size().y, cap) << "a portrait shown small is not drawn at full size";
    p->set_size({p->size().x * 0.5f, p->size().y * 0.5f});
    check("in half the room");
    p->set_size({p->size().x * 6.0f, p->size().y * 6.0f});
    check("in a room taller than the cap");
    // Scaled by its card without a new size of its own: the next picture takes the new size.
    ASSERT_EQ(t.talk(2), "");
    const int before = p->viewport->size().y;
    p->set_scale({2.0f, 2.0f});
    for (int i = 0; i < 4; ++i) p->step(1.0 / 20.0);
    EXPECT_GT(p->viewport->size().y, before);
    check("scaled up by its card");
    // The lowest quality, chosen while the portrait shows, halves the cap at the next picture.
    p->set_size({p->size().x * 6.0f, p->size().y * 6.0f});
    auto* settings = game::GameSettings::find(t.world);
    ASSERT_NE(settings, nullptr);
    settings->set_value("quality", 0);
    for (int i = 0; i < 4; ++i) p->step(1.0 / 20.0);
    EXPECT_EQ(p->quality, 0);
    EXPECT_EQ(p->viewport->size().y, game::TutorialDemonstrator::HEIGHT / 2);
    p->set_scale({1.0f, 1.0f});
}

TEST(CornNetProp, ModesMendTheNetAndMoveTheThread) {
    Talk t;
    ASSERT_EQ(t.talk(0), "");
    game::DialoguePortrait* p = t.panel->portrait;
    struct Case {
        const char* mode;
        bool patch_at_start, patch_later, thread;
    };
    const Case cases[] = {
        {"net", false, false, true},     {"net_ask", false, false, true}, {"net_help", false, true, true},
        {"prepare", true, true, true},   {"complete", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        p->show_story_net(c.mode);
        ASSERT_NE(p->net, nullptr);
        game::CornNetProp* net = p->net;
        t.frames(1);
        EXPECT_EQ(net->patch->visible(), c.patch_at_start);
        EXPECT_EQ(net->thread->visible(), c.thread);
        for (int i = 0; i < 70; ++i) net->process(1.0 / 60.0);
        EXPECT_EQ(net->patch->visible(), c.patch_later);
        EXPECT_DOUBLE_EQ(p->greeting, 0.0);
    }
    // A rebuild drops the prop: a story puts it back when its node asks for one.
    t.panel->rebuild();
    EXPECT_EQ(p->net, nullptr);
}

}  // namespace

namespace {

TEST(Conversation, EveryPageFitsFromAPhoneToAFullHdScreen) {
    Talk t;
    const eng::Vec2 windows[] = {{540, 960}, {1280, 720}, {1920, 1080}, {960, 540}};
    struct Page {
        const char* name;
        std::function<void()> show;
    };
    const Page pages[] = {
        {"ordinary", [&] { t.talk(2); }},
        {"fog", [&] { t.talk(5); }},
        {"help", [&] { t.talk(0); t.panel->open_help("gear"); }},
        {"gear", [&] { t.talk(0); t.router->open_gear_upgrade(); }},
        {"tutorial", [&] { t.talk(0); t.router->open_tutorial(); t.router->turn_tutorial(3); }},
    };
    eng::Ui* ui = eng::Ui::find(&t.tree);
    for (const eng::Vec2& window : windows) {
        for (const Page& page : pages) {
            SCOPED_TRACE(std::string(page.name) + " at " + std::to_string(int(window.x)) + "x" +
                         std::to_string(int(window.y)));
            page.show();
            if (ui) ui->set_viewport_size(window);
            t.panel->set_size(window);
            t.panel->layout_panel();
            const float s = t.panel->ui_scale();
            EXPECT_GE(s * 13.0f, 11.0f) << "the smallest text stays readable";
            const eng::Vec2 area = t.panel->area();
            EXPECT_NEAR(area.x * s, window.x, 0.5f);
            for (eng::Control* c : {t.panel->box, static_cast<eng::Control*>(t.panel->portrait)}) {
                EXPECT_GE(c->position().x, 0.0f);
                EXPECT_GE(c->position().y, 0.0f);
                EXPECT_LE(c->position().x + c->size().x, area.x + 0.5f);
                EXPECT_LE(c->position().y + c->size().y, area.y + 0.5f);
            }
            // Inside the box: the body keeps its room, the actions sit over the message line.
            EXPECT_GE(t.panel->scroll->size().y, 48.0f);
            const float actions_bottom = t.panel->actions->position().y + t.panel->actions->size().y;
            EXPECT_LE(actions_bottom, t.panel->message->position().y + 0.5f);
            EXPECT_LE(t.panel->scroll->position().y + t.panel->scroll->size().y,
                      t.panel->actions->position().y + 0.5f);
            // Beside the box or stacked over it, the portrait never hides the text.
            if (!QuestPanel::portrait_window(window.x, window.y)) {
                EXPECT_LE(t.panel->portrait->position().x + t.panel->portrait->size().x,
                          t.panel->box->position().x + 0.5f);
            }
        }
    }
}

}  // namespace

namespace {

TEST(Conversation, TextsNameTheKeysAsTheyAreBound) {
    Talk t;
    ASSERT_NE(t.settings, nullptr);
    ASSERT_EQ(t.settings->bind_key(game::World::CMD_INTERACT, 0, 'G'), "");
    ASSERT_EQ(t.settings->bind_key(32, 0, 'V'), "");
    const std::string interact = t.settings->key_name(game::World::CMD_INTERACT);
    const std::string cast = t.settings->key_name(32);
    ASSERT_EQ(t.talk(0), "");
    t.panel->open_help("treasure");
    auto* body = dynamic_cast<eng::Label*>(t.panel->content->find_child("HelpBody", false));
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->text().find("按 " + interact + " 把箱子"), std::string::npos) << body->text();
    t.router->open_tutorial();
    t.router->turn_tutorial(2);
    t.panel->details = true;
    t.panel->rebuild();
    auto* lesson = dynamic_cast<eng::Label*>(t.panel->content->find_child("LessonText", false));
    ASSERT_NE(lesson, nullptr);
    EXPECT_NE(lesson->text().find("按住左键或 " + cast + " 蓄力"), std::string::npos) << lesson->text();
    t.router->turn_tutorial(4);
    EXPECT_NE(t.panel->content->find_child("LessonText", false), nullptr);
    lesson = dynamic_cast<eng::Label*>(t.panel->content->find_child("LessonText", false));
    EXPECT_NE(lesson->text().find("按 " + interact + " 打开商店"), std::string::npos) << lesson->text();
}

}  // namespace

namespace {

// The talk key reaches whoever holds the talks: Old Corn's lesson pages while the lesson leads
// a new arrival, the ordinary conversation for everyone else and after the first lesson.
TEST(Conversation, TheTalkKeyOpensOldCornsLessonPagesOnlyWhileTheLessonLeads) {
    Talk t;
    struct Case {
        const char* what;
        bool lesson_seen;
        int person;
        int page;
    };
    const Case cases[] = {
        {"a new arrival at Old Corn", false, 0, 0},
        {"a new arrival at another resident", false, 2, -1},
        {"Old Corn after the first lesson", true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (t.router->panel_open()) t.router->close_panel();
        t.router->tutorial_page = -1;
        t.world->voyage.story["fishing_tutorial_seen"] = c.lesson_seen;
        t.near(c.person);
        t.world->interact_resident(c.person);
        EXPECT_TRUE(t.router->panel_open());
        EXPECT_EQ(t.router->tutorial_page, c.page);
    }
}

}  // namespace
