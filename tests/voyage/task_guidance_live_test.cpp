// The next-step guidance in the running game: what the card points at follows the story
// record, the first lesson and the side stories, not only a commission.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui.h"
#include "fishing/fishing_studio.h"
#include "guidance/interface_guide.h"
#include "guidance/lesson_machine.h"
#include "guidance/lesson_panel.h"
#include "guidance/rest_activity.h"
#include "guidance/voyage_guides.h"
#include "guidance/voyage_markers.h"
#include "live_voyage.h"
#include "quests/conversation_router.h"
#include "quests/next_step_guide.h"
#include "shell/trade_art.h"
#include "story/island_story.h"
#include "trade/sea_trade.h"
#include "world/overlay_placement.h"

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
    // What the guidance is told of the chapter follows the record as the story's own answers do.
    const game::IslandStory* story = g.world->component<game::IslandStory>();
    ASSERT_NE(story, nullptr);
    for (const int accepted : {6, 5}) {
        g.world->voyage.story["accepted_chapter"] = accepted;
        const game::NextStepGuide::Inputs in = g.guide->inputs();
        EXPECT_EQ(in.chapter_accepted, accepted == 6) << accepted;
        EXPECT_EQ(in.chapter_accepted, story->accepted()) << accepted;
        EXPECT_EQ(in.chapter_can_complete, story->can_complete()) << accepted;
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

// The layer is fitted to the window only when that changed: a new window size, or a scale
// set from outside, is followed at the next step.
TEST(TaskGuidanceLive, TheLayerFollowsTheWindow) {
    Guidance g;
    ASSERT_NE(g.guide, nullptr);
    eng::Ui* ui = eng::Ui::of(&g.tree);
    eng::Control* root = g.guide->root;
    const auto fitted = [&](eng::Vec2 view, const char* what) {
        ui->set_viewport_size(view);
        g.tree.advance(1.0 / 30.0);
        g.guide->step(0.0);
        const float k = std::max(1.0f, game::TradeArt::content_scale(view));
        EXPECT_FLOAT_EQ(root->scale().x, k) << what;
        EXPECT_FLOAT_EQ(root->size().x, view.x / k) << what;
        EXPECT_FLOAT_EQ(root->size().y, view.y / k) << what;
    };
    fitted(eng::Vec2(1280.0f, 720.0f), "the first window");
    fitted(eng::Vec2(1920.0f, 1080.0f), "a larger window");
    EXPECT_GT(root->scale().x, 1.0f);
    fitted(eng::Vec2(540.0f, 960.0f), "a tall window");
    root->set_scale(eng::Vec2(3.0f));
    fitted(eng::Vec2(540.0f, 960.0f), "after a scale set from outside");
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

// Every branch of the card's press goes where the card says.
TEST(TaskGuidanceLive, TheCardsPressDoesWhatItSays) {
    struct Case {
        const char* what;
        std::function<void(Guidance&)> set;
        std::function<void(Guidance&)> check;
    };
    const auto guide_open = [](Guidance& g) {
        const auto* guide = g.world->component<game::InterfaceGuide>();
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->active);
    };
    const auto settled = [](Guidance& g) {
        g.world->voyage.story["fishing_tutorial_seen"] = true;
        g.world->voyage.story["sold"] = 1;
        g.world->voyage.story["next_steps_seen"] = true;
    };
    const Case cases[] = {
        {"the next-steps hint after the first sale",
         [](Guidance& g) {
             g.world->voyage.story["fishing_tutorial_seen"] = true;
             g.world->voyage.story["sold"] = 1;
         },
         guide_open},
        {"a chapter that can be claimed",
         [](Guidance& g) {
             g.story_at(1, {{"harbor", true}});
             g.world->voyage.story["next_steps_seen"] = true;
         },
         [](Guidance& g) {
             auto* story = g.world->component<game::IslandStory>();
             ASSERT_NE(story, nullptr);
             EXPECT_TRUE(story->book_visible());
         }},
        {"the main story's next place",
         [](Guidance& g) {
             g.story_at(3);
             g.world->voyage.story["next_steps_seen"] = true;
         },
         [](Guidance& g) {
             const auto& intent = g.world->component<game::ConversationRouter>()->pending_dialogue;
             ASSERT_TRUE(intent);
             EXPECT_EQ(intent->resident, 1);
             EXPECT_EQ(intent->route, "main");
         }},
        {"a followed side story",
         [settled](Guidance& g) {
             settled(g);
             g.world->component<game::ConversationRouter>()->task_focus = game::TaskFocus{"side", -1, "copper", -1};
         },
         [](Guidance& g) {
             const auto& intent = g.world->component<game::ConversationRouter>()->pending_dialogue;
             ASSERT_TRUE(intent);
             EXPECT_EQ(intent->route, "side");
             EXPECT_EQ(intent->id, "copper");
         }},
        {"the first lesson beside Old Corn", [](Guidance&) {},
         [](Guidance& g) {
             auto* talk = g.world->component<game::ConversationRouter>();
             EXPECT_TRUE(talk->panel_open());
             EXPECT_EQ(talk->tutorial_page, 0);
         }},
        {"nothing to point at",
         [settled](Guidance& g) {
             settled(g);
             g.settings->set_value("show_guides", false);
         },
         guide_open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Guidance g;
        g.world->voyage.menu_active = false;
        c.set(g);
        g.guide->perform_next();
        c.check(g);
        EXPECT_FALSE(g.world->chart_open()) << "none of these only marks the chart";
    }
}

// In the live lesson the lesson rings its own step: the guidance adds no second halo and no
// second caption over the fishing buttons.
TEST(TaskGuidanceLive, TheLiveLessonShowsASingleHalo) {
    Guidance g;
    g.world->voyage.menu_active = false;
    auto* lesson = g.world->component<game::LiveLesson>();
    ASSERT_TRUE(lesson && lesson->machine);
    lesson->machine->start();
    g.place_boat({120.0f, 0.0f, 150.0f});
    g.world->begin_fishing();
    ASSERT_TRUE(g.world->fishing);
    const auto shown = [&] {
        int n = lesson->highlight && lesson->highlight->is_visible_in_tree() ? 1 : 0;
        for (const game::GuidanceHalo* h : g.guide->halos) n += h->is_visible() ? 1 : 0;
        return n;
    };
    // Through the walk to the rail and on to the cast, where both would ring the cast button.
    auto* view = g.world->component<game::FishingStudio>();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 300; ++i) {
        g.tree.advance(1.0 / 30.0);
        ASSERT_LE(shown(), 1) << "frame " << i;
    }
    EXPECT_EQ(view->session.phase, game::Phase::READY);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(g.guide->targets.empty());
}

// The banner's "已到达" at a shop and the interaction key agree: short of the counter's reach
// neither answers; within it both do, and the shop icon the banner names opens the shop.
TEST(TaskGuidanceLive, AShopIsReachedWhereItAnswers) {
    Guidance g;
    g.world->voyage.menu_active = false;
    g.story_at(2);
    json& s = g.world->voyage.story;
    s["caught"] = 1;
    s["sold"] = 0;  // the chapter's goal is the first sale, at the fog harbour's shop
    g.world->voyage.has_waypoint = false;
    const auto goal = g.guide->destination();
    ASSERT_TRUE(goal);
    ASSERT_EQ(goal->shop, 0);
    auto* trade = g.world->component<game::SeaTrade>();
    const game::VoyageMarkers* overlay = game::VoyageMarkers::objective_overlay(*g.world);
    auto* rest = g.world->component<game::RestActivity>();
    ASSERT_TRUE(trade && overlay && rest && rest->markers);
    const glm::vec3 approach = game::TradeCatalog::SHOPS[0].approach;
    // What the failure message carries: where the boat is and what each side answers there.
    const auto state = [&] {
        const glm::vec3 p = g.world->boat_position();
        const game::VoyageGoal t = overlay->navigation_target();
        const game::SeaTrade::InteractionTarget it = trade->interaction_target();
        eng::Button* icon = rest->markers->shop_markers.empty() ? nullptr : rest->markers->shop_markers[0];
        return eng::format("boat %.2f,%.2f,%.2f; target '%s:%s'; goal present %d distance %.2f arrived %d; "
                           "icon %s at %.0f,%.0f; fishing %d menu %d showcase %.2f busy %d",
                           double(p.x), double(p.y), double(p.z), it.kind, it.id, int(t.present),
                           double(t.distance), int(t.arrived),
                           icon ? (icon->is_visible() ? "shown" : "hidden") : "missing",
                           icon ? double(icon->position().x) : 0.0, icon ? double(icon->position().y) : 0.0,
                           int(g.world->fishing), int(g.world->voyage.menu_active), g.world->showcase_timer,
                           int(trade->is_busy()));
    };
    // Inside the arrival ring but short of the counter.
    bool found = false;
    for (int k = 0; k < 16 && !found; ++k) {
        const float a = float(k) * 0.3927f;
        g.place_boat(approach + glm::vec3(6.0f * std::cos(a), 0.0f, 6.0f * std::sin(a)));
        found = trade->interaction_target().empty();
    }
    ASSERT_TRUE(found) << "no point 6 m from the mooring out of the counter's reach; " << state();
    for (int i = 0; i < 5; ++i) g.tree.advance(1.0 / 30.0);
    game::VoyageGoal there = overlay->navigation_target();
    ASSERT_TRUE(there.present) << state();
    EXPECT_LE(there.distance, goal->radius) << state();
    EXPECT_FALSE(there.arrived) << state();
    EXPECT_TRUE(trade->interaction_target().empty()) << state();
    // At the mooring: arrived, and the icon opens the counter.
    g.place_boat(approach);
    for (int i = 0; i < 5; ++i) g.tree.advance(1.0 / 30.0);
    there = overlay->navigation_target();
    EXPECT_TRUE(there.arrived) << state();
    EXPECT_EQ(trade->interaction_target().id, game::TradeCatalog::SHOPS[0].id) << state();
    eng::Button* icon = rest->markers->shop_markers[0];
    ASSERT_TRUE(icon->is_visible()) << state();
    icon->press();
    EXPECT_TRUE(trade->is_busy()) << state();
}

}  // namespace

// The markers reuse the objective their frame's step worked out: each frame's marker follows
// the story as it stands that frame, and outside a step it is worked out afresh.
TEST(TaskGuidanceLive, TheMarkersObjectiveFollowsTheStoryEveryFrame) {
    struct Probe : eng::Node {
        game::World* world = nullptr;
        std::string seen;
        Probe() : eng::Node("MarkerProbe") { set_process_priority(game::OverlayPlacement::PRIORITY + 1); }
        void process(double) override {
            const game::VoyageMarkers* m = game::VoyageMarkers::objective_overlay(*world);
            seen = m ? m->navigation_target().title : "no overlay";
        }
    };
    Guidance g;
    auto* probe = g.world->add_child<Probe>();
    probe->world = g.world;
    const struct {
        int chapter;
        std::string title;
    } steps[] = {{3, "主线 · 找vu准备饭局"}, {4, "主线 · 找老铜"}, {6, "主线 · 找梅婆"}, {3, "主线 · 找vu准备饭局"}};
    for (const auto& s : steps) {
        g.story_at(s.chapter);
        g.world->voyage.story["next_steps_seen"] = true;
        g.tree.advance(1.0 / 60.0);
        EXPECT_EQ(probe->seen, s.title) << s.chapter;
    }
    // Between steps (a test, a press): the story as it is now.
    g.story_at(4);
    ASSERT_TRUE(g.guide->step_destination());
    EXPECT_EQ(g.guide->step_destination()->title, "主线 · 找老铜");
}

// The resident beside the boat is looked up once per guides' refresh: each dock's marker still
// offers its talk as the boat comes, and stops when it leaves for the next dock.
TEST(TaskGuidanceLive, TheDockMarkersOfferTalkWhereTheBoatIs) {
    Guidance g;
    g.story_at(5);
    g.world->voyage.story["next_steps_seen"] = true;
    auto* guides = g.world->component<game::VoyageGuides>();
    ASSERT_NE(guides, nullptr);
    const auto offers_talk = [&](int i) {
        const eng::Button* m = guides->markers[size_t(i)];
        return m->is_visible_in_tree() && m->tooltip_text().find("按键或点击交谈") != std::string::npos;
    };
    for (int dock : {1, 2, 1}) {
        g.place_boat(game::TradeCatalog::SHOPS[size_t(dock)].approach);
        for (int i = 0; i < 4; ++i) g.tree.advance(1.0 / 30.0);
        ASSERT_EQ(g.world->nearby_resident(), dock);
        EXPECT_TRUE(offers_talk(dock)) << dock;
        EXPECT_FALSE(offers_talk(dock == 1 ? 2 : 1)) << dock;
    }
}
