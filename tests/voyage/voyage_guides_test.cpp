// The guides over the sailing screen, the interface guide and the help card in a launched
// world: who counts as a new player, what blocks the guides, the guide texts on desktop and
// touch, the find-Old-Corn target at the border, the card's time, and the guide's refusals,
// pause and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "codex/fish_advice.h"
#include "codex/fish_handbook.h"
#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/core/format.h"
#include "engine/core/scene_tree.h"
#include "engine/input/keys.h"
#include "engine/scene/camera3d.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "fishing/fishing_session.h"
#include "guidance/action_help.h"
#include "guidance/interface_guide.h"
#include "guidance/voyage_guides.h"
#include "guidance/voyage_markers.h"
#include "quests/next_step_guide.h"
#include "sea/sea_chart.h"
#include "shell/game_settings.h"
#include "trade/equipment_trials.h"
#include "trade/ledger_world.h"
#include "trade/sea_trade.h"
#include "trade/trade_panel.h"
#include "voyage/voyage_fixture.h"
#include "voyage/voyage_world.h"
#include "world/boat_collision.h"

namespace {

using game::InterfaceGuide;
using game::VoyageActionHelp;
using game::VoyageGuides;
using game::World;
using json = nlohmann::json;

// Names keys for the text functions without needing settings. Any other command is shown as the
// character its number stands for, so a command equal to 'E' reads "E".
std::string keys(int command) {
    switch (command) {
        case World::CMD_FISH: return "空格";
        case World::CMD_NEARBY: return "G";  // rebound, so a fixed "F" would show
        default: return std::string(1, char(command));
    }
}

// The two rules are chained: the result of completed_by goes into primary_by along with the
// commission and lesson flags. A taken commission or a running lesson therefore leaves the player
// not completed, yet still stops the tutorial from being primary. A counter holding text counts as
// nothing done.
TEST(GuideRulesTest, ANewPlayerIsTheOneWithNothingDoneYet) {
    struct Case {
        const char* what;
        json story;
        bool lesson_completed, commission, lesson_active;
        bool completed, primary;
    } cases[] = {
        {"a new record", json::object(), false, false, false, false, true},
        {"tutorial seen", {{"fishing_tutorial_seen", true}}, false, false, false, true, false},
        {"a fish sold", {{"sold", 1}}, false, false, false, true, false},
        {"the lesson finished", json::object(), true, false, false, true, false},
        {"a commission taken", json::object(), false, true, false, false, false},
        {"the lesson running", json::object(), false, false, true, false, false},
        {"a broken counter", {{"sold", "lots"}}, false, false, false, false, true},
    };
    for (const Case& k : cases) {
        const bool done = VoyageGuides::completed_by(k.story, k.lesson_completed);
        EXPECT_EQ(done, k.completed) << k.what;
        EXPECT_EQ(VoyageGuides::primary_by(done, k.commission, k.lesson_active), k.primary) << k.what;
    }
}

TEST(GuideRulesTest, TheTipTextFollowsProgressOnDesktopAndTouch) {
    using F = VoyageGuides::TextFacts;
    // Sets only the facts the table varies. Wheel steering, Old Corn being near, rod level and
    // fishing phase keep their defaults here and are tried one at a time after the table.
    auto facts = [](bool touch, bool talked, int caught, int sold, const char* trial = "") {
        F f;
        f.touch = touch;
        f.talked_harbor = talked;
        f.caught = caught;
        f.sold = sold;
        f.trial = trial;
        return f;
    };
    struct Case {
        const char* what;
        F facts;
        const char* expected;
    } cases[] = {
        {"desktop, new arrival", facts(false, false, 0, 0),
         "初到rado · 找到家园码头的老玉米\nWASD 驾驶，跟随金色人物光标；镜头外看箭头，靠近按 G 交谈"},
        {"touch, new arrival, stick", facts(true, false, 0, 0),
         "左侧摇杆驾驶 · 滑动空白处转动视角\n跟随金色箭头找老玉米，靠近点「交谈」"},
        {"desktop, nothing caught", facts(false, true, 0, 0), "第一尾鱼 · 驶离岛岸 24 米\n在开阔海域按 空格 开始垂钓 · M 查看海图"},
        {"touch, nothing caught", facts(true, true, 0, 0), "驶离岛岸 24 米，在开阔水面点「垂钓」\n轻点右上小地图查看海图"},
        {"desktop, caught not sold", facts(false, true, 1, 0), "把收获换成补给\n靠近岛屿商店，按 E 交易，在“出售”页卖鱼"},
        {"touch, caught not sold", facts(true, true, 1, 0), "靠近商店点「交易」· 在「出售」页卖鱼换补给"},
        // A pending trial speaks before the first talk and after the first sale.
        {"desktop, trial before the first talk", facts(false, false, 0, 0, "新竿先试一趟\n钓一条"), "新竿先试一趟\n钓一条"},
        {"touch, trial after a sale", facts(true, true, 3, 2, "新竿先试一趟\n钓一条"), "新竿先试一趟\n钓一条"},
    };
    // The rows also fix the order of precedence: a trial text wins over everything, then comes the
    // first talk, then the first catch, then the first sale.
    for (const Case& k : cases) EXPECT_EQ(VoyageGuides::text_for(k.facts, keys), k.expected) << k.what;

    F wheel = facts(true, false, 0, 0);
    wheel.wheel = true;
    // Only the opening words are compared. The length is counted in bytes, and the prefix is
    // measured from the same literal, so the cut falls on a whole character.
    EXPECT_EQ(VoyageGuides::text_for(wheel, keys).substr(0, std::string("转动方向盘").size()), "转动方向盘");
    F near = facts(false, false, 0, 0);
    near.corn_near_and_primary = true;
    EXPECT_NE(VoyageGuides::text_for(near, keys).find("或按 G 进入"), std::string::npos);
    // Same progress as a player who has sold a fish, with only the rod level raised, and with no
    // trial text that would speak first.
    F sold = facts(false, true, 3, 1);
    sold.gear = 2;
    EXPECT_EQ(VoyageGuides::text_for(sold, keys), "") << "from rod level 2 the tip stays silent";
    F bite = facts(false, true, 0, 0);
    bite.fishing = true;
    bite.phase = int(game::Phase::BITE);
    EXPECT_EQ(VoyageGuides::text_for(bite, keys), "咬钩了！\n按 空格 扬竿，中鱼后按住收线");
    // The same facts are used again with one sale added, so the sale alone is what silences the
    // bite tip.
    bite.sold = 1;
    EXPECT_EQ(VoyageGuides::text_for(bite, keys), "") << "after the first sale fishing needs no tip";
}

TEST(GuideRulesTest, TheTargetsSafeAreaAndItsBorderPoint) {
    // On this window the area runs from 140 to 1090 across and from 230 to 510 down, leaving 190
    // on the right and 210 below.
    const eng::Rect2 desk = VoyageGuides::target_area({1280.0f, 720.0f}, false);
    EXPECT_FLOAT_EQ(desk.position.x, 140.0f);
    EXPECT_FLOAT_EQ(desk.position.y, 230.0f);
    EXPECT_FLOAT_EQ(desk.size.x, 950.0f);
    EXPECT_FLOAT_EQ(desk.size.y, 280.0f);
    const eng::Rect2 phone = VoyageGuides::target_area({540.0f, 960.0f}, true);
    EXPECT_FLOAT_EQ(phone.position.y, 190.0f);
    // Works out to 614.4 - 272 = 342.4, so the area ends at 0.64 of the window height less the 82
    // px that 272 exceeds the top of 190.
    EXPECT_NEAR(phone.size.y, 0.64f * 960.0f - 272.0f, 1e-3f);
    // With the desktop margins above, 330 across and 440 down, a 200 by 300 window would leave a
    // negative size. Each side is held at 1 instead, so the area never turns inside out.
    const eng::Rect2 tiny = VoyageGuides::target_area({200.0f, 300.0f}, false);
    EXPECT_FLOAT_EQ(tiny.size.x, 1.0f);
    EXPECT_FLOAT_EQ(tiny.size.y, 1.0f);
    // Straight down from the centre meets the bottom edge; a diagonal meets the nearer side.
    const eng::Vec2 down = game::VoyageMarkers::edge_point(desk, {0.0f, 1.0f});
    EXPECT_FLOAT_EQ(down.y, 510.0f);
    const float s = std::sqrt(0.5f);
    // The area's centre is (615, 370) and y grows downward, so this points up and to the right.
    // The top edge is 140 away and the right edge 475, so the ray meets the top first, at y = 230.
    const eng::Vec2 diag = game::VoyageMarkers::edge_point(desk, {s, -s});
    EXPECT_FLOAT_EQ(diag.y, 230.0f);
    // The distance is rounded up rather than raised by one: 86.2 becomes 87 while an exact 87
    // stays 87.
    EXPECT_EQ(VoyageGuides::distance_text(86.2f), "寻找老玉米 · 87 m") << "a fraction counts as a further metre";
    EXPECT_EQ(VoyageGuides::distance_text(87.0f), "寻找老玉米 · 87 m");
}

TEST(GuideRulesTest, TheTipsBandFollowsTheWindowAndWhatIsOnScreen) {
    // Where the tip would stand; what it then meets is the overlay placement's.
    struct Case {
        const char* what;
        eng::Vec2 view;
        float k;
        bool fishing, target;
        float top;
    };
    // The low band is 282 px above the bottom, so 438 in a 720 px window. The top band is 112 px
    // times the scale, so 168 at 1.5. In the two tall fishing windows the tip sits at about 0.24
    // of the height, since 960 - 282 = 678 would put it among the gear.
    const std::vector<Case> cases = {
        {"sailing, no target", {1280, 720}, 1.0f, false, false, 720 - 282},
        {"sailing, target shown: the top band", {1280, 720}, 1.0f, false, true, 112},
        {"a large window scales the top band", {1920, 1080}, 1.5f, false, true, 168},
        {"narrow, target shown: low", {800, 600}, 1.0f, false, true, 600 - 282},
        {"fishing on a desktop", {1280, 720}, 1.0f, true, false, 720 - 282},
        {"portrait while sailing", {540, 960}, 1.0f, false, false, 960 - 282},
        // The gear column fills the portrait fishing view from about 600 px down.
        {"portrait while fishing: above the gear", {540, 960}, 1.0f, true, false, 230},
        {"tall and wide enough while fishing", {1080, 1920}, 1.0f, true, false, 461},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VoyageGuides::tip_top(c.view, c.k, c.fishing, c.target), c.top) << c.what;
}

// The first flag switches from the distant mark to the talk prompt, the second selects Old Corn's
// wording and the third replaces the key with a tap. The mark shows only from a distance, which is
// why ◆ is absent from the touch prompt.
TEST(GuideRulesTest, ResidentMarkerTexts) {
    EXPECT_EQ(VoyageGuides::marker_text(true, false, false, "G", ""), "[ G ] 交谈");
    EXPECT_EQ(VoyageGuides::marker_text(true, false, false, "G", "", "船匠老铜"), "[ G ] 与船匠老铜交谈");
    EXPECT_EQ(VoyageGuides::marker_text(true, false, true, "G", "◆"), "点击交谈");
    EXPECT_EQ(VoyageGuides::marker_text(false, false, false, "G", "✓"), "✓");
    EXPECT_EQ(VoyageGuides::marker_text(false, false, false, "G", ""), "!");
    EXPECT_EQ(VoyageGuides::marker_text(false, true, false, "G", ""), "! 老玉米 · 新手教学");
    EXPECT_EQ(VoyageGuides::marker_text(true, true, true, "G", ""), "点击 · 老玉米 · 新手教学");
}

TEST(HelpCardRulesTest, TextsPriceAndTheNearestShop) {
    EXPECT_EQ(VoyageActionHelp::message_text("collision", false, "C", "X", 0),
              "船体受损 · 先处理再出发\n先按住 C 停船，松开后再离开障碍。\n按 X 用废料修船；上限去铁锚船具行修复。");
    const std::string touch = VoyageActionHelp::message_text("collision", true, "C", "X", 0);
    EXPECT_EQ(std::count(touch.begin(), touch.end(), '\n'), 1) << "two lines on touch";
    // The key is searched for with its surrounding spaces, the way the desktop text sets it.
    EXPECT_EQ(touch.find(" C "), std::string::npos);
    // The price comes from the catalog but is also pinned, because the expected card text below
    // spells out 300. A price change has to update both.
    const int price = game::TradeCatalog::upgrade("salvage_crane").price;
    EXPECT_EQ(price, 300);
    EXPECT_EQ(VoyageActionHelp::message_text("crane", true, "C", "X", price),
              VoyageActionHelp::message_text("crane", false, "C", "X", price));
    EXPECT_NE(VoyageActionHelp::message_text("crane", false, "C", "X", price).find("海燕打捞吊机 · 300 银币"),
              std::string::npos);
    const auto& shops = game::TradeCatalog::SHOPS;
    EXPECT_EQ(VoyageActionHelp::nearest_shop(shops[2].approach), std::string(shops[2].id));
    // Halfway between the first two shops the first listed wins.
    const glm::vec3 a = shops[0].approach, b = shops[1].approach;
    // Half of World's own navigation offset puts the point as far from one shop as from the other,
    // which makes the tie.
    const glm::vec3 mid = a + World::navigation_offset(a, b) * 0.5f;
    EXPECT_EQ(VoyageActionHelp::nearest_shop(mid), std::string(shops[0].id));
    // Scale and place on a small phone window.
    EXPECT_FLOAT_EQ(VoyageActionHelp::scale_for({1280.0f, 720.0f}), 1.0f);
    // The window is 300 wide, and 284 is that less 16, giving a scale of about 0.92. The wide
    // window above stays at 1, so the card is not enlarged to fill space.
    EXPECT_FLOAT_EQ(VoyageActionHelp::scale_for({300.0f, 500.0f}), 284.0f / 310.0f) << "shrinks only to fit";
    const eng::Vec2 p = VoyageActionHelp::place({1280.0f, 720.0f}, 100.0f, false, 1.0f);
    // The card lands at (946, 505). The 100 passed in is taken off in full above a gap of 115 px
    // at the bottom.
    EXPECT_FLOAT_EQ(p.x, 1280.0f - 334.0f);
    EXPECT_FLOAT_EQ(p.y, 720.0f - 100.0f - 115.0f);
}

TEST(InterfaceGuideTextTest, PagesOnDesktopAndTouch) {
    // Pages are numbered from 0 in code and from 1 on screen. The flag marks the view after the
    // first sale, which gives page 0 another title, and an index past the end, such as 99, is held
    // to the last page.
    EXPECT_EQ(InterfaceGuide::heading_for(0, false), "1 / 13  先有一个小目标");
    EXPECT_EQ(InterfaceGuide::heading_for(0, true), "1 / 13  卖出第一条鱼，接下来做什么？");
    EXPECT_EQ(InterfaceGuide::heading_for(99, false), "13 / 13  相机与慢时光");
    const std::string page10 = InterfaceGuide::desktop_text(9, keys, false);
    for (const char* part : {"按 W 开船，按住鼠标右键拖动转动镜头，鼠标滚轮拉近拉远，", "按 G 交谈", "按 E 交易", "或按 空格"})
        EXPECT_NE(page10.find(part), std::string::npos) << part;
    // The touch text is made by rewriting the desktop page passed in, so any key or mouse phrase
    // the rewrite misses would still be visible. The last flag chooses between steering wheel and
    // stick wording.
    const std::string wheel = InterfaceGuide::touch_text(9, page10, keys, true);
    EXPECT_NE(wheel.find("转动方向盘并按住前进，靠近岛民"), std::string::npos) << wheel;
    EXPECT_EQ(wheel.find("鼠标"), std::string::npos) << wheel;
    EXPECT_EQ(wheel.find("或按 空格"), std::string::npos);
    EXPECT_EQ(wheel.find("按 W"), std::string::npos);
    EXPECT_NE(InterfaceGuide::touch_text(9, page10, keys, false).find("推动左侧摇杆开船"), std::string::npos);
    // Every fragment a rewrite searches for stands in its desktop page, so touch never shows a key.
    struct Case {
        int page;
        const char* gone;
        const char* shown;
    } cases[] = {
        {1, "点击或按 M", "点小地图"}, {1, "按住 C 刹车", "按住「刹车」"}, {2, "按 F 交付", "点「交谈」交付"},
        {4, "背包图标或 B", "点背包图标"}, {7, "按左键或垂钓键扬竿", "点右下「扬竿」"},
        {10, "按 E 买装备", "右上「钓具」"},
    };
    for (const Case& k : cases) {
        const std::string desk = InterfaceGuide::desktop_text(k.page, keys, false);
        // The fragment must first be present in the desktop page. Without this, rewording that
        // page would let the touch check pass although the rewrite no longer finds anything to
        // replace.
        ASSERT_NE(desk.find(k.gone), std::string::npos) << k.page << " " << k.gone;
        const std::string t = InterfaceGuide::touch_text(k.page, desk, keys, false);
        EXPECT_EQ(t.find(k.gone), std::string::npos) << k.page;
        EXPECT_NE(t.find(k.shown), std::string::npos) << k.page;
    }
    const std::string after = InterfaceGuide::desktop_text(0, keys, true);
    for (const char* part : {"按 G 接鱼单", "按 E 交易", "按 M 打开海图", "前往当前目标", "下一步"})
        EXPECT_NE(after.find(part), std::string::npos) << part;
    EXPECT_EQ(InterfaceGuide::touch_text(12, InterfaceGuide::desktop_text(12, keys, false), keys, false).find("F7"),
              std::string::npos);
}

// --- in a launched world -------------------------------------------------------------------

struct Harbour : voyage_fixture::Launched {
    // Both components belong to the world, which the base class's tree owns, so they are borrowed
    // here.
    VoyageGuides* guides = nullptr;
    InterfaceGuide* guide = nullptr;
    int saves = 0;
    // Declared after the count it points to and destroyed before the base class. Its destructor
    // can therefore still reach the live world to take itself out of the component table; moving
    // it outside this object could break that.
    voyage_fixture::SaveCounter save_counter;
    // Persistence is turned off, and the counter stands where the save writer is looked up, so
    // saves asked for are counted without a file being written.
    explicit Harbour(const std::string& path) : Launched("new", path, false) {
        guides = world->component<VoyageGuides>();
        guide = world->component<InterfaceGuide>();
        save_counter.install(*world, saves);
    }
    void run(double seconds) {
        // Steps in frames of 1/60 s. The small margin absorbs rounding in the running sum, so 0.5
        // s gives 30 frames and not a 31st when the sum lands just under the end.
        for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) tree.advance(1.0 / 60.0);
    }
    void press(int code) {
        // Only the press is sent, with no release. It enters through the tree instead of calling
        // the guide directly, so the tests also cover whether the key reaches it.
        eng::InputEvent ev = eng::InputEvent::key(code, true);
        tree.dispatch_input(ev);
    }
    void chart(bool open) {
        // Does nothing in a world without a chart, in which case the checks that expect the chart
        // to block would fail rather than crash.
        if (auto* c = world->component<game::SeaChart>()) c->set_expanded(open);
    }
};

class GuidesLiveTest : public voyage_fixture::SaveFolderTest {};

TEST_F(GuidesLiveTest, BlockedByPauseMenuChartAndTrade) {
    Harbour h(path_);
    ASSERT_NE(h.guides, nullptr);
    // The menu flag is cleared by hand to get an unblocked start. Each blocker is then set and
    // cleared before the next, so every true result has a single cause.
    h.world->voyage.menu_active = false;
    EXPECT_FALSE(h.guides->blocked());
    h.tree.paused = true;
    EXPECT_TRUE(h.guides->blocked());
    h.tree.paused = false;
    h.world->voyage.menu_active = true;
    EXPECT_TRUE(h.guides->blocked());
    h.world->voyage.menu_active = false;
    h.chart(true);
    EXPECT_TRUE(h.guides->blocked());
    h.chart(false);
    EXPECT_FALSE(h.guides->blocked());
}

// The tip's text is kept between frames: a rebound key or a step of progress still shows at once.
TEST_F(GuidesLiveTest, TheTipTextFollowsTheKeysAndProgress) {
    Harbour h(path_);
    game::GameSettings* s = h.world->settings();
    ASSERT_NE(s, nullptr);
    // Reads the bound name at the time of the call, so the first check holds for whatever key the
    // settings start with.
    const auto talk_key = [&] { return eng::format("靠近按 %s 交谈", s->key_name(World::CMD_NEARBY)); };
    EXPECT_NE(h.guides->guide_text().find(talk_key()), std::string::npos) << h.guides->guide_text();
    ASSERT_EQ(s->bind_key(World::CMD_NEARBY, 0, 'Y'), "");
    EXPECT_NE(h.guides->guide_text().find("靠近按 Y 交谈"), std::string::npos) << h.guides->guide_text();
    // Indexing creates the nested entry if it is not there yet. With the talk recorded, the text
    // must move on from Old Corn to the first fish.
    h.world->voyage.story["talked"]["harbor"] = true;
    EXPECT_NE(h.guides->guide_text().find("第一尾鱼"), std::string::npos) << h.guides->guide_text();
    // Rebound after this stage's text has already been built once, so the change of key alone has
    // to refresh the kept text.
    ASSERT_EQ(s->bind_key(World::CMD_FISH, 0, 'U'), "");
    EXPECT_NE(h.guides->guide_text().find("按 U 开始垂钓"), std::string::npos) << h.guides->guide_text();
    h.run(0.1);
    // The label is compared only while the tip is on screen, as other rules may hide it. The six
    // frames run just before let it take over the new text.
    if (h.guides->tip->is_visible()) {
        EXPECT_NE(h.guides->copy->text().find("按 U 开始垂钓"), std::string::npos) << "the tip shows what it says";
    }
}

TEST_F(GuidesLiveTest, ANewArrivalIsLedToOldCornUntilTheFirstSale) {
    Harbour h(path_);
    EXPECT_TRUE(h.guides->first_arrival());
    EXPECT_TRUE(h.guides->tutorial_is_primary());
    // One sale written to the story flips all three answers with no frame run in between, so they
    // are read from the story when asked.
    h.world->voyage.story["sold"] = 1;
    EXPECT_FALSE(h.guides->first_arrival());
    EXPECT_TRUE(h.guides->tutorial_completed());
    EXPECT_FALSE(h.guides->tutorial_is_primary());
}

TEST_F(GuidesLiveTest, TheHelpCardsTimeRunsWhileCoveredAndRestartsOnANewHit) {
    Harbour h(path_);
    VoyageActionHelp* card = h.guides->action_help;
    h.world->boat->set_position({0.0f, 0.0f, 150.0f});
    h.world->boat->sync_transform();
    // A damaging hit through the collision's own path raises the card.
    ASSERT_NE(h.world->component<game::ImpactHandler>(), nullptr);
    h.world->component<game::ImpactHandler>()->apply_damage(*h.world, 6.0);
    EXPECT_EQ(card->context, "collision");
    // The full time is 18 s. After 5 s there are 13 left, the second hit puts it back to 18, and
    // 10 s later 8 remain. Had it not restarted, only 3 would be left.
    EXPECT_DOUBLE_EQ(card->remaining, VoyageActionHelp::SHOW_SECONDS);
    h.run(5.0);
    card->present("collision");
    h.run(10.0);
    EXPECT_NEAR(card->remaining, 8.0, 0.05) << "18 s after the second hit";
    EXPECT_TRUE(card->is_visible());
    // Under the chart the card hides but its time still runs.
    h.chart(true);
    h.run(5.0);
    EXPECT_FALSE(card->is_visible());
    EXPECT_NEAR(card->remaining, 3.0, 0.05);
    h.chart(false);
    // Visibility is settled in a frame, so a few must run after the chart closes. They use 0.1 s
    // of the 3 s left, and the card is still due to show.
    h.run(0.1);
    EXPECT_TRUE(card->is_visible());
    // The main button marks the nearest shop and lowers the card.
    card->navigate();
    EXPECT_DOUBLE_EQ(card->remaining, 0.0);
    EXPECT_FALSE(card->is_visible());
    EXPECT_TRUE(h.world->voyage.has_waypoint);
    // While paused the card stands still with the guides.
    card->present("crane");
    h.tree.paused = true;
    h.run(2.0);
    EXPECT_DOUBLE_EQ(card->remaining, VoyageActionHelp::SHOW_SECONDS);
    EXPECT_FALSE(card->structure->is_visible());
}

TEST_F(GuidesLiveTest, TheGuideRefusesWhenSomethingElseHoldsTheGame) {
    Harbour h(path_);
    ASSERT_NE(h.guide, nullptr);
    h.world->voyage.menu_active = false;
    // Every set has a reset that undoes it, because all cases share one world. A state left behind
    // would make the next case pass for the wrong reason.
    struct Case {
        const char* what;
        std::function<void(Harbour&)> set, reset;
    } cases[] = {
        {"paused", [](Harbour& x) { x.tree.paused = true; }, [](Harbour& x) { x.tree.paused = false; }},
        {"fishing", [](Harbour& x) { x.world->fishing = true; }, [](Harbour& x) { x.world->fishing = false; }},
        {"chart", [](Harbour& x) { x.chart(true); }, [](Harbour& x) { x.chart(false); }},
        {"title menu", [](Harbour& x) { x.world->voyage.menu_active = true; },
         [](Harbour& x) { x.world->voyage.menu_active = false; }},
    };
    for (const Case& k : cases) {
        k.set(h);
        EXPECT_FALSE(h.guide->open()) << k.what;
        EXPECT_FALSE(h.guide->active) << k.what;
        k.reset(h);
    }
    // With every obstacle cleared the same call succeeds, which shows the refusals came from the
    // cases. Opening pauses the tree and raises a flag on the world; the next test checks that
    // closing undoes both.
    ASSERT_TRUE(h.guide->open());
    EXPECT_FALSE(h.guide->open()) << "already open";
    EXPECT_TRUE(h.tree.paused);
    EXPECT_TRUE(h.world->get_meta_as<bool>("ui_guide_active", false));
}

TEST_F(GuidesLiveTest, TheGuideRunsInThePauseAndAnswersItsKeys) {
    Harbour h(path_);
    h.world->voyage.menu_active = false;
    // The sale is recorded before opening, since it decides which first page is shown. Opening
    // that page marks next_steps_seen and asks for one save.
    h.world->voyage.story["sold"] = 1;
    ASSERT_TRUE(h.guide->open());
    EXPECT_EQ(h.saves, 1);
    EXPECT_TRUE(h.world->voyage.story.value("next_steps_seen", false));
    EXPECT_EQ(h.guide->heading->text(), "1 / 13  卖出第一条鱼，接下来做什么？");
    h.press(eng::key::ENTER);
    EXPECT_EQ(h.guide->page, 1);
    h.press(eng::key::KP_ENTER);
    EXPECT_EQ(h.guide->page, 1) << "the keypad Enter does nothing";
    h.run(0.5);
    EXPECT_TRUE(h.guide->active) << "the guide keeps running while the game is paused";
    // Page 12 is the last of 13, so the next button reads as finish and Enter closes the guide
    // instead of turning the page.
    h.guide->show_page(12);
    EXPECT_EQ(h.guide->next->text(), "完成");
    EXPECT_TRUE(h.guide->lesson_button->is_visible());
    h.press(eng::key::ENTER);
    EXPECT_FALSE(h.guide->active);
    EXPECT_FALSE(h.tree.paused);
    EXPECT_FALSE(h.world->get_meta_as<bool>("ui_guide_active", false));
    // A second opening saves nothing; Esc closes it from any page.
    ASSERT_TRUE(h.guide->open());
    // The count stays at 1 because next_steps_seen was already set by the first opening.
    EXPECT_EQ(h.saves, 1);
    h.guide->show_page(4);
    h.press(eng::key::ESCAPE);
    EXPECT_FALSE(h.guide->active);
}

// A pending equipment trial takes the tip's button and opens from it whatever holds the boat;
// a boat trial's legs complete as the game runs, with no caller of its own.
TEST_F(GuidesLiveTest, APendingTrialStartsFromTheTipAndItsRouteRunsInTheGame) {
    Harbour h(path_);
    h.world->voyage.menu_active = false;
    game::LedgerWorld& ledger = h.world->ledger_world();
    // No purchase runs here, so the rod level is set by hand and the trial is then made pending
    // directly.
    h.world->voyage.gear = 1;
    game::EquipmentTrials::purchased(ledger, "gear", 0);
    ASSERT_EQ(game::EquipmentTrials::pending(ledger), "gear");
    // The button is updated as frames run, so a few must pass before it can be checked.
    h.run(0.1);
    ASSERT_TRUE(h.guides->upgrade_button->is_visible()) << "nothing sold yet, and still offered";
    EXPECT_EQ(h.guides->upgrade_button->text(), "开始试用");
    auto* trade = h.world->component<game::SeaTrade>();
    ASSERT_NE(trade, nullptr);
    h.world->boat->set_position(game::TradeCatalog::SHOPS[0].approach);
    h.world->boat->sync_transform();
    trade->open_shop("harbor");
    // The counter must really be open first, otherwise finding its panel hidden after the click
    // would prove nothing.
    ASSERT_TRUE(trade->is_busy());
    h.guides->navigate_upgrade();
    EXPECT_FALSE(trade->panel->is_visible()) << "the trial closes the counter itself";
    auto* book = h.world->component<game::FishHandbook>();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->advice_visible());
    // The card it opens is the one page left holding the world.
    EXPECT_EQ(h.world->hud.modals.top(), book->advice);
    // A size of 1 shows that the trade panel gave up its place among the modals, rather than
    // staying hidden beneath the advice card.
    EXPECT_EQ(h.world->hud.modals.size(), 1u);
    // Closes the card so that no modal is left to affect the steps that follow.
    book->close_top();
    // While fishing the tip's button still goes to the trial, not to the shop.
    int opened = 0;
    const auto open_trial = h.guides->host.open_trial;
    // The callback is swapped for a counter and put back afterwards. The waypoint is cleared first
    // because a route to the shop would set it, so a count of 1 with no waypoint means the button
    // chose the trial.
    h.guides->host.open_trial = [&] { ++opened; };
    h.world->voyage.has_waypoint = false;
    h.world->fishing = true;
    h.guides->navigate_upgrade();
    h.world->fishing = false;
    h.guides->host.open_trial = open_trial;
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(h.world->voyage.has_waypoint);

    // A started boat trial: reaching its first leg completes it with no call but the game's.
    game::EquipmentTrials::purchased(ledger, "boat");
    ASSERT_EQ(game::EquipmentTrials::pending(ledger), "boat");
    // A reference into the story itself, not a copy, so the edits below reach the game and the
    // stage read at the end is what the game wrote.
    json& boat = h.world->voyage.story["equipment_trials"]["boat"];
    const glm::vec3 at = h.world->boat_position();
    // Three points as x and z pairs: 30 along x, 60 along x, then back to the start. The boat is
    // put exactly on the first, so after 12 frames the stage must be 1, with the other two legs
    // still to go.
    boat["route"] = json::array({json::array({at.x + 30.0f, at.z}), json::array({at.x + 60.0f, at.z}),
                                 json::array({at.x, at.z})});
    boat["started"] = true;
    h.world->boat->set_position({at.x + 30.0f, at.y, at.z});
    h.world->boat->sync_transform();
    h.run(0.2);
    EXPECT_EQ(boat.value("stage", 0), 1);
}

}  // namespace
