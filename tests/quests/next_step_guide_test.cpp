// The next-step objective as a rule table: which rule wins, where each goal lies and what the
// card says; the halo's framing of controls; and the quest catch notice's texts and fade.
#include <gtest/gtest.h>

#include "data/home_island.h"
#include "data/trade_catalog.h"
#include "engine/ui/all.h"
#include "quests/next_step_guide.h"
#include "quests/quest_catch_notice.h"

namespace {

namespace G = game::NextStepGuide;
using game::GuidanceObjective;

// The order is ready once owned reaches amount, so 2 of 2 is a delivery and 0 of 2 still a fishing
// trip. The radius 18 differs on purpose from the 24 of the lesson's water, which shows whose
// radius a goal took.
G::Order fish_order(int island, int owned, int amount) {
    G::Order o;
    o.island = island;
    o.fish = true;
    o.owned = owned;
    o.amount = amount;
    o.spot = glm::vec3(40.0f, 0.0f, -60.0f);
    o.spot_radius = 18.0;
    o.item = "银鳞鲈";
    return o;
}

// Everything else stays at its default, so the chapter is the one source of a goal until a test
// adds another.
G::Inputs chapter(int ch, bool accepted = true) {
    G::Inputs in;
    in.chapter = ch;
    in.chapter_accepted = accepted;
    return in;
}

// A failed ASSERT_TRUE leaves this helper alone; the calling test goes on. It does keep the lines
// below from reading an empty optional. The height must be 0 whatever the given point's own height
// is.
void expect_at(const std::optional<GuidanceObjective>& g, const glm::vec3& p) {
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->center.x, p.x, 1e-4);
    EXPECT_NEAR(g->center.z, p.z, 1e-4);
    EXPECT_FLOAT_EQ(g->center.y, 0.0f);
}

TEST(NextStepDestination, AReadyDeliveryOutranksTheLessonAndEveryStory) {
    // Sets up every rival at once: a running lesson, a first lesson that is due and a followed
    // chapter. The order with 2 of 2 fish must still win.
    G::Inputs in = chapter(3);
    in.lesson_active = true;
    in.first_lesson_due = true;
    in.focus_route = "main";
    in.focus_chapter = 3;
    in.order = fish_order(2, 2, 2);
    const auto g = G::destination(in);
    ASSERT_TRUE(g);
    // The resident is the order's island number, and the title takes the name from it.
    EXPECT_EQ(g->resident, 2);
    EXPECT_TRUE(g->ready);
    EXPECT_EQ(g->icon, "coin");
    EXPECT_EQ(g->title, "返回交付 · 老铜");
    EXPECT_EQ(G::card_title(in, g), "物品齐了 · 回去交付");
    // Island 0's issuer waits at the home berth.
    in.order = fish_order(0, 1, 1);
    expect_at(G::destination(in), game::home_island::BERTH);
}

TEST(NextStepDestination, RulesApplyInTheirOrder) {
    struct Case {
        const char* name;
        G::Inputs in;
        std::string title;
    };
    // Step 7 is the sale, and its title comes from the shop's id. The copy with an unknown id must
    // still give a goal, with a general title.
    G::Inputs lesson_sale;
    lesson_sale.lesson_active = true;
    lesson_sale.lesson_step = 7;
    lesson_sale.lesson_sale_shop = "town";
    G::Inputs lesson_unknown_shop = lesson_sale;
    lesson_unknown_shop.lesson_sale_shop = "nowhere";
    G::Inputs lesson_water;
    lesson_water.lesson_active = true;
    lesson_water.lesson_step = 2;
    // The height 3 is deliberate: the goal has to come out at height 0, as checked after the
    // table.
    lesson_water.lesson_waypoint = {10.0f, 3.0f, 20.0f};
    G::Inputs first;
    first.first_lesson_due = true;
    // With 0 of 2 fish this order isn't ready, so the first lesson comes before it. A finished
    // order would come before the lesson.
    first.order = fish_order(1, 0, 2);
    G::Inputs order_over_chapter = chapter(3);
    order_over_chapter.order = fish_order(1, 0, 2);
    // Following the main story puts the chapter ahead of the commission, but just when the
    // followed chapter is the current one. The copy that follows chapter 2 while chapter 3 runs
    // falls back to the commission.
    G::Inputs focus_main = order_over_chapter;
    focus_main.focus_route = "main";
    focus_main.focus_chapter = 3;
    G::Inputs focus_old_chapter = focus_main;
    focus_old_chapter.focus_chapter = 2;
    G::Inputs supply;
    // The values are island 4, not a fish order, 0 of 3 owned, no spot, the radius and the item.
    // Without a spot to sail to, the goal is the shop, and its number is the island's.
    supply.order = G::Order{4, false, 0, 3, std::nullopt, 24.0, "淡水"};
    G::Inputs guides_off = chapter(3);
    // Turning the guides off silences the chapter goal. The first lesson ignores the switch, as
    // the next input shows.
    guides_off.guides_on = false;
    G::Inputs guides_off_first = guides_off;
    guides_off_first.first_lesson_due = true;
    const Case cases[] = {
        {"lesson sale at its shop", lesson_sale, "教学 · 橘香小集卖鱼"},
        {"lesson sale at an unknown shop", lesson_unknown_shop, "教学 · 商店卖鱼"},
        {"lesson water", lesson_water, "教学 · 开阔水面"},
        {"first lesson before a commission", first, "老玉米 · 新手教学"},
        {"a commission before an unfollowed chapter", order_over_chapter, "任务钓点"},
        {"a followed chapter before the commission", focus_main, "主线 · 找vu准备饭局"},
        {"a followed chapter that is not the current one", focus_old_chapter, "任务钓点"},
        {"a supply commission at its shop", supply, "购买委托物资"},
        {"guides off", guides_off, ""},
        {"guides off but the first lesson due", guides_off_first, "老玉米 · 新手教学"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = G::destination(c.in);
        // An empty title stands for "no goal". The loop then moves on, because the title check
        // below would read an empty optional.
        if (c.title.empty()) {
            EXPECT_FALSE(g);
            continue;
        }
        ASSERT_TRUE(g);
        EXPECT_EQ(g->title, c.title);
    }
    // The lesson's water is flat on the sea and 24 m wide.
    const auto w = G::destination(lesson_water);
    expect_at(w, {10.0f, 0.0f, 20.0f});
    EXPECT_DOUBLE_EQ(w->radius, 24.0);
    // The first lesson has no icon and is marked as onboarding.
    const auto f = G::destination(first);
    EXPECT_TRUE(f->onboarding);
    EXPECT_EQ(f->icon, "");
    // A commission water takes the spot's own radius and the fish's name.
    const auto o = G::destination(order_over_chapter);
    EXPECT_TRUE(o->water);
    EXPECT_DOUBLE_EQ(o->radius, 18.0);
    EXPECT_EQ(o->fish, "银鳞鲈");
    EXPECT_EQ(G::card_title(order_over_chapter, o), "前往钓点 · 钓到后入护");
    EXPECT_EQ(G::destination(supply)->shop, 4);
}

TEST(NextStepDestination, TheMainStoryGoalFollowsTheChapterAndWhatWasDone) {
    struct Case {
        int chapter;
        int caught;
        std::vector<std::string> talked;
        std::string title;
        int resident;
        int shop;
    };
    // A value of -1 means that the goal names no resident or no shop. Chapters 4, 5 and 6 change
    // their goal once the matching talk is recorded: in chapter 4 "industry" moves it from
    // resident 2 to shop 2. Chapter 2 changes with the first fish caught, and chapter 8 has no
    // goal at all.
    const Case cases[] = {
        {0, 0, {}, "主线 · 回家找老玉米", 0, -1},
        {2, 0, {}, "主线 · 钓鱼入护", -1, -1},
        {2, 1, {}, "主线 · 出售渔获", -1, 0},
        {3, 0, {}, "主线 · 找vu准备饭局", 1, -1},
        {4, 0, {}, "主线 · 找老铜", 2, -1},
        {4, 0, {"industry"}, "主线 · 安装船只升级", -1, 2},
        {5, 0, {}, "主线 · 找阿轨", 3, -1},
        {5, 0, {"transit"}, "主线 · 发现不同鱼类", -1, -1},
        {6, 0, {}, "主线 · 找梅婆", 4, -1},
        {6, 0, {"reef"}, "主线 · 傍晚回家", 0, -1},
        {7, 0, {}, "主线 · 回家找老玉米", 0, -1},
        {8, 0, {}, "", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        G::Inputs in = chapter(c.chapter);
        in.caught = c.caught;
        in.talked = c.talked;
        const auto g = G::destination(in);
        if (c.title.empty()) {
            EXPECT_FALSE(g);
            continue;
        }
        ASSERT_TRUE(g);
        EXPECT_EQ(g->title, c.title);
        EXPECT_EQ(g->resident, c.resident);
        EXPECT_EQ(g->shop, c.shop);
        EXPECT_EQ(g->route, "main");
    }
    // Chapter 2 with nothing caught points at the home practice water.
    G::Inputs two = chapter(2);
    const auto water = G::destination(two);
    expect_at(water, G::HOME_PRACTICE);
    EXPECT_DOUBLE_EQ(water->radius, 24.0);
    EXPECT_EQ(G::card_title(two, water), "前往钓点 · 钓到后入护");
    // Not accepted, or ready to claim: nothing to point at, the card says to open the diary.
    EXPECT_FALSE(G::destination(chapter(3, false)));
    // A chapter ready to claim has nowhere to sail to, yet the card still has text. card_title
    // therefore has to accept an empty goal and work from the inputs.
    G::Inputs done = chapter(3);
    done.chapter_can_complete = true;
    EXPECT_FALSE(G::destination(done));
    EXPECT_EQ(G::card_title(done, std::nullopt), "打开日记 · 领取本章奖励");
}

TEST(NextStepDestination, PeopleStandAtTheirDocks) {
    // Resident 5 is found at the fog harbour's shop, not at a sixth dock.
    expect_at(G::person(5, "x"), game::TradeCatalog::SHOPS[0].approach);
    expect_at(G::person(0, "x"), game::home_island::BERTH);
    expect_at(G::person(3, "x"), game::TradeCatalog::SHOPS[3].approach);
    // People have a much smaller goal circle than the waters, 7 against 24.
    EXPECT_DOUBLE_EQ(G::person(3, "x")->radius, 7.0);
    EXPECT_EQ(G::person(3, "x")->icon, "map");
    EXPECT_FALSE(G::person(6, "x"));
}

// A control inside a clipping list, placed on a screen of its own.
struct Screen {
    // The root comes first because the other members are plain handles to controls created through
    // it. The constructor fills them in, and nothing here deletes them.
    eng::Control root{"Root"};
    eng::Control* list = nullptr;
    eng::Button* inside = nullptr;
    eng::Button* scrolled_out = nullptr;
    eng::Button* off_screen = nullptr;
    Screen() {
        root.set_size(eng::Vec2(800, 600));
        list = root.add_child<eng::Control>("List");
        // Clipping is what makes the second button count as cut off; its place on the screen alone
        // would be fine.
        list->set_clip_contents(true);
        list->set_position(eng::Vec2(100, 100));
        list->set_size(eng::Vec2(200, 200));
        inside = list->add_child<eng::Button>("A", "Inside");
        inside->set_rect(eng::Rect2(eng::Vec2(10, 10), eng::Vec2(80, 40)));
        scrolled_out = list->add_child<eng::Button>("B", "Below");
        // Runs from 180 to 220 in a list 200 high, so its last 20 units are clipped.
        scrolled_out->set_rect(eng::Rect2(eng::Vec2(10, 180), eng::Vec2(80, 40)));
        off_screen = root.add_child<eng::Button>("C", "Off");
        // Its right edge is at 760 + 80 = 840, which is 40 past the screen's width.
        off_screen->set_rect(eng::Rect2(eng::Vec2(760, 10), eng::Vec2(80, 40)));
    }
};

TEST(GuidanceFraming, OnlyControlsSeenWholeAreFramed) {
    Screen s;
    const eng::Vec2 screen(800, 600);
    const auto r = game::TaskGuidance::framed_rect(*s.inside, screen);
    ASSERT_TRUE(r);
    // The frame is in screen coordinates: the list's 100 plus the button's own 10.
    EXPECT_FLOAT_EQ(r->position.x, 110.0f);
    EXPECT_FLOAT_EQ(r->position.y, 110.0f);
    EXPECT_FALSE(game::TaskGuidance::framed_rect(*s.scrolled_out, screen)) << "cut by its list";
    EXPECT_FALSE(game::TaskGuidance::framed_rect(*s.off_screen, screen)) << "past the screen's edge";
}

TEST(GuidanceFraming, TheCaptionGoesBelowAFrameNearTheTopOfTheScreen) {
    eng::Control root("Root");
    root.set_size(eng::Vec2(800, 600));
    auto* halo = root.add_child<game::GuidanceHalo>();
    halo->set_rect(eng::Rect2(eng::Vec2(300, 200), eng::Vec2(120, 40)));
    // The argument is the width of the text. The tag adds 16 to it, giving 76, and its position is
    // relative to the halo, so -28 lies above the frame.
    eng::Rect2 tag = halo->tag_rect(60.0f);
    EXPECT_FLOAT_EQ(tag.position.y, -28.0f);
    EXPECT_FLOAT_EQ(tag.position.x, 120.0f - 76.0f - 18.0f) << "aligned to the right end, left of the badge";
    // At y = 10 a tag above the frame would start at -18 and leave the screen. It goes below
    // instead, at the frame's height of 40 plus a gap of 6.
    halo->set_rect(eng::Rect2(eng::Vec2(300, 10), eng::Vec2(120, 40)));
    tag = halo->tag_rect(60.0f);
    EXPECT_FLOAT_EQ(tag.position.y, 46.0f);
    // A caption wider than the frame starts at the frame's left edge.
    EXPECT_FLOAT_EQ(halo->tag_rect(300.0f).position.x, 0.0f);
}

// The caption's width is kept between frames: a new caption or font still sizes the tag anew.
TEST(GuidanceFraming, TheCaptionTagFollowsItsTextAndFont) {
    eng::Control root("Root");
    root.set_size(eng::Vec2(800, 600));
    auto* halo = root.add_child<game::GuidanceHalo>();
    halo->set_rect(eng::Rect2(eng::Vec2(300, 200), eng::Vec2(120, 40)));
    // Compares the kept width with one measured afresh at size 14. It asks for the font on each
    // call, so the comparison stays right after the override below.
    const auto expect_width = [&](const char* what) {
        const std::shared_ptr<eng::Font> font = halo->get_theme_font();
        ASSERT_TRUE(font);
        EXPECT_FLOAT_EQ(halo->caption_rect().size.x, halo->tag_rect(font->measure(halo->caption, 14)).size.x) << what;
    };
    expect_width("first asked");
    const float short_tag = halo->caption_rect().size.x;
    // Assigned directly, with no call to announce the change, so caption_rect must notice the new
    // text by itself.
    halo->caption = "打开日记 · 领取本章奖励";
    expect_width("a longer caption");
    EXPECT_GT(halo->caption_rect().size.x, short_tag + 20.0f);
    // The caption stays the same here, so a width kept by text alone would now be out of date.
    halo->add_theme_font_override("font", eng::Font::from_families(eng::Font::serif_families()));
    expect_width("another font");
}

TEST(GuidanceFraming, ACaptionBesideTheFrameLeavesTheTextAboveItFree) {
    eng::Control root("Root");
    root.set_size(eng::Vec2(1280, 720));
    auto* halo = root.add_child<game::GuidanceHalo>();
    halo->tag_beside = true;
    // The lesson page's "开始实钓" at 1280x720, with the page's last text line right above it.
    halo->set_rect(eng::Rect2(eng::Vec2(389, 625), eng::Vec2(84, 44)));
    // The text line ends at 585 + 36 = 621 and the frame starts at 625. The 4 units between them
    // leave no room for a tag above the frame.
    const eng::Rect2 line(eng::Vec2(397, 585), eng::Vec2(690, 36));
    eng::Rect2 tag = halo->tag_rect(60.0f);
    // The tag's position is relative to the halo and the text line's is not, so the halo's
    // position is added before the two are compared.
    const eng::Rect2 on_screen(halo->position() + tag.position, tag.size);
    EXPECT_FALSE(on_screen.intersects(line));
    EXPECT_LE(tag.position.x + tag.size.x, 0.0f) << "left of the frame";
    EXPECT_FLOAT_EQ(tag.position.y, 10.0f) << "centred on it";
    // No room at the screen's left edge (a portrait window): under the frame, still off the text.
    halo->set_rect(eng::Rect2(eng::Vec2(14, 876), eng::Vec2(84, 44)));
    // The tag is 76 wide and the frame starts at x = 14, so it can't stand to the left. It drops
    // to the frame's height of 44 plus 6, away from the text that ends at 872 above it.
    tag = halo->tag_rect(60.0f);
    EXPECT_FLOAT_EQ(tag.position.y, 50.0f);
    EXPECT_FALSE(eng::Rect2(halo->position() + tag.position, tag.size).intersects(eng::Rect2(eng::Vec2(22, 836), eng::Vec2(490, 36))));
}

TEST(QuestCatchNotice, SaysHowManyAreAboardAndWhatToDoNext) {
    using N = game::QuestCatchNotice;
    EXPECT_EQ(N::heading_text("银鳞鲈", 1, 2), "任务鱼已入舱 · 银鳞鲈  1/2");
    EXPECT_EQ(N::detail_text(1, 2, "老玉米"), "已计入悬赏进度 · 继续在光圈内钓取");
    // Three fish for an order of two are shown as 2/2.
    EXPECT_EQ(N::heading_text("银鳞鲈", 3, 2), "任务鱼已入舱 · 银鳞鲈  2/2") << "never past the amount";
    // Reaching the amount changes the advice from fishing on to going back, and the second line
    // names the person to deliver to.
    EXPECT_EQ(N::detail_text(2, 2, "老玉米"),
              "任务鱼已集齐 · 钓点光圈已消失\n已标记交付码头，返回找老玉米交付");
}

TEST(QuestCatchNotice, ShowsSevenSecondsAndFadesOverTheLast) {
    eng::Control root("Root");
    root.set_size(eng::Vec2(1280, 720));
    auto* n = root.add_child<game::QuestCatchNotice>();
    n->present("银鳞鲈", 1, 2, "委托岛民");
    ASSERT_TRUE(n->is_visible());
    EXPECT_FLOAT_EQ(n->position().y, 82.0f);
    EXPECT_GE(n->size().x, 490.0f);
    // After 5.5 s there are 1.5 s left and the notice is still opaque. One second later 0.5 s is
    // left, and the opacity equals that remainder.
    n->step(5.5);
    EXPECT_FLOAT_EQ(n->modulate().a, 1.0f);
    n->step(1.0);
    EXPECT_NEAR(n->modulate().a, 0.5f, 1e-4);
    // The steps add up to 7.1 s. The remaining time must stop at 0 and not go negative, and the
    // notice hides.
    n->step(0.6);
    EXPECT_FALSE(n->is_visible());
    EXPECT_DOUBLE_EQ(n->remaining, 0.0);
    // A new catch restarts the full seven seconds.
    n->present("银鳞鲈", 2, 2, "委托岛民");
    // The notice was hidden before this second call, so present has to show it again as well.
    // After 6.9 s it has 0.1 s left.
    n->step(6.9);
    EXPECT_TRUE(n->is_visible());
}

}  // namespace
