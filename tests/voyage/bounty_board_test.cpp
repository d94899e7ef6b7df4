// The bounty board in the live world: taking an offer from open sea, the note and the primary
// button through a day's acceptance and a two-press abandon, the two kinds of marked water,
// the guide's readiness poll, its main button after the order changed elsewhere, and Esc.
#include <gtest/gtest.h>

#include "engine/input/keys.h"
#include "engine/ui/all.h"
#include "live_voyage.h"
#include "quests/bounty_board.h"
#include "quests/bounty_guide.h"
#include "quests/commission_controller.h"
#include "quests/task_hub.h"
#include "save/game_save.h"

namespace {

using game::BountyBoard;
using game::TaskHub;
using json = nlohmann::json;

// The clock value handed to the economy through clock_override, so a test does not depend on the
// real time at which it runs.
constexpr double NOW = 1767225600.0;

// A live world with an empty economy memory, daily state and held order. hub is looked up once and
// board() dereferences it unchecked, so a test needs the hub component to exist before it touches
// the board.
struct Board : live_voyage::LiveWorld {
    TaskHub* hub = nullptr;
    game::CommissionController* quests = nullptr;
    explicit Board(bool touch = false) : LiveWorld(false, touch) {
        world->save().economy.path = live_voyage::test_file(".economy.json");
        world->save().economy.clock_override = NOW;
        world->save().economy.memory = json::object();
        world->save().daily_state = json::object();
        hub = world->component<TaskHub>();
        quests = world->component<game::CommissionController>();
        place_boat({-200.0f, 0.0f, -250.0f});
        world->voyage.island_quest = json::object();
        world->voyage.story.erase("bounty_day");
    }
    BountyBoard& board() { return *hub->bounty; }
    // Steps the whole tree at 60 frames a second; frames(0.45), for example, makes about 27
    // advances. Anything polled on a timer gets its turn only through here.
    void frames(double seconds) {
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) tree.advance(1.0 / 60.0);
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // lines would still run.
    void open() {
        hub->open(TaskHub::BOUNTY_PAGE);
        ASSERT_TRUE(hub->shown());
    }
};

TEST(BountyBoardLive, AnOfferIsTakenFromOpenSeaAndTheBoardFollowsTheDay) {
    Board b;
    ASSERT_NE(b.hub, nullptr);
    b.open();
    BountyBoard& board = b.board();
    // selection holds a token: "0" and "1" are offers by index, "active" is the order in hand.
    ASSERT_EQ(board.selection, "0");
    EXPECT_EQ(board.primary->text(), "揭下这张委托");
    ASSERT_FALSE(board.primary->disabled());
    EXPECT_FALSE(board.discard_button->is_visible());
    EXPECT_EQ(b.world->nearby_resident(), -1) << "the boat is far from every issuer";

    board.select_order("1");
    board.primary->press();
    ASSERT_TRUE(b.quests->has_order()) << "the board takes an order wherever the boat is";
    // The default of -1 makes a missing "island" key fail instead of passing by accident.
    EXPECT_EQ(b.world->voyage.island_quest.value("island", -1), 1);
    EXPECT_EQ(board.selection, "active");
    EXPECT_EQ(board.sheet, 0);
    ASSERT_FALSE(board.posters.empty());
    EXPECT_EQ(board.posters.front()->token, "active");
    EXPECT_EQ(board.note->text(), "委托已揭下 · 海图已标记鱼群\n钓到后选择「入护」，再交给vu");
    EXPECT_EQ(board.primary->text(), "标记鱼群");

    // Another poster: the note gives the offer's state and the offer cannot be taken.
    board.select_order("0");
    EXPECT_NE(board.note->text().find("手上还有一份托付，先完成它吧。"), std::string::npos);
    EXPECT_TRUE(board.primary->disabled());

    // Dropping takes two presses, and a poster chosen between them cancels the first.
    board.select_order("active");
    board.discard_button->press();
    EXPECT_EQ(board.discard_button->text(), "确认放弃");
    // Going to another poster and back puts the label at its unconfirmed text, so two fresh
    // presses are needed below.
    board.select_order("0");
    board.select_order("active");
    EXPECT_EQ(board.discard_button->text(), "放弃");
    board.discard_button->press();
    board.discard_button->press();
    EXPECT_FALSE(b.quests->has_order());
    EXPECT_EQ(board.selection, "0");
    EXPECT_TRUE(board.primary->disabled()) << "the day's acceptance is not given back";
    EXPECT_NE(board.note->text().find("今天的委托已接，明天会有新消息。"), std::string::npos);

    // A new game day: the first press only rebuilds.
    b.world->voyage.day_number += 1;
    // The voyage's day has moved on but the board still holds the old one. act() must notice the
    // difference and refresh without accepting anything, so a press never takes an offer the
    // player has not yet seen.
    const int before = board.day;
    board.act();
    EXPECT_NE(board.day, before);
    EXPECT_FALSE(b.quests->has_order());
}

TEST(BountyBoardLive, TheSpotButtonMarksOrdinaryWaterForOffersAndBonusWaterForTheHeldOrder) {
    Board b;
    b.open();
    BountyBoard& board = b.board();
    ASSERT_TRUE(board.spot->is_visible());
    EXPECT_EQ(board.spot->text(), "标记常规钓点");
    board.spot->press();
    EXPECT_FALSE(b.hub->shown()) << "marking closes the hub";
    // This is a reference to the voyage's own field, not a copy, so it is checked before the
    // second marking below changes the marker.
    const json& ordinary = b.world->voyage.habitat_marker;
    ASSERT_TRUE(ordinary.value("bounty_route", false));
    // The default is true here, so the marker has to say false outright; a missing key fails.
    EXPECT_FALSE(ordinary.value("quest_marker", true));
    EXPECT_TRUE(b.world->voyage.has_waypoint);
    EXPECT_TRUE(b.world->chart_open());
    b.world->set_chart_open(false);

    b.open();
    board.primary->press();
    ASSERT_TRUE(b.quests->has_order());
    EXPECT_EQ(board.spot->text(), "标记加成钓点");
    board.spot->press();
    const json& bonus = b.world->voyage.habitat_marker;
    EXPECT_TRUE(bonus.value("quest_marker", false));
    EXPECT_NE(bonus.value("route_title", std::string()).find("加成钓点"), std::string::npos);
    // The controller clears its own markers on abandonment, the route marker among them.
    b.quests->confirm_abandon = true;
    // With confirm_abandon already set, this single call counts as the confirming press.
    b.quests->abandon();
    EXPECT_TRUE(b.world->voyage.habitat_marker.empty());
}

TEST(BountyBoardLive, TheGuidePollsTheGearAndRebuildsOnlyOnChange) {
    Board b;
    b.open();
    BountyBoard& board = b.board();
    board.primary->press();
    ASSERT_TRUE(b.quests->has_order());
    // The stock is emptied before the guide opens, so its first build already finds the bait
    // lacking.
    b.world->voyage.bait_stock_counts = {0, 0, 0};
    board.details->press();
    ASSERT_TRUE(board.popup_open());
    game::BountyFishingGuide* guide = board.guide;
    ASSERT_NE(guide, nullptr);
    guide->show_page(1);
    // Also false when no "bait" entry is listed; the later EXPECT_TRUE shows that the entry
    // exists.
    const auto bait_ready = [guide] {
        for (const auto& r : guide->requirements)
            if (r.id == "bait") return r.ready;
        return false;
    };
    EXPECT_FALSE(bait_ready());
    EXPECT_NE(guide->tabs->tab(1).title.find("项不符"), std::string::npos);
    const int builds = guide->preparation_builds;
    b.frames(1.0);
    EXPECT_EQ(guide->preparation_builds, builds) << "nothing changed, nothing rebuilt";
    b.world->voyage.bait_stock_counts = {5, 5, 5};
    // The poll has to come round within this time, so a check interval longer than 0.45 s would
    // fail here.
    b.frames(0.45);
    EXPECT_GT(guide->preparation_builds, builds);
    EXPECT_TRUE(bait_ready());

    // Esc hides the popup first, then the hub.
    eng::InputEvent esc = eng::InputEvent::key(eng::key::ESCAPE, true);
    b.world->handle_input(esc);
    EXPECT_FALSE(board.popup_open());
    EXPECT_TRUE(b.hub->shown());

    // The main button does nothing once the held order is not the guide's any more.
    board.details->press();
    // The popup has been opened afresh, so the guide is read again rather than reusing the earlier
    // pointer.
    guide = board.guide;
    json changed = b.world->voyage.island_quest;
    // Any difference from the order the guide was opened for will do; the check relies on the
    // amount not being 5 already.
    changed["amount"] = 5;
    b.world->voyage.island_quest = changed;
    // A copy, since a reference would compare the marker with itself.
    const json marker_before = b.world->voyage.habitat_marker;
    guide->navigate();
    EXPECT_TRUE(b.hub->shown());
    EXPECT_EQ(b.world->voyage.habitat_marker, marker_before);
}

// Every label text under a node, in tree order.
void label_texts(const eng::Node* n, std::vector<std::string>& out) {
    // Texts are appended and out is never cleared, so the caller passes an empty vector.
    if (const auto* l = dynamic_cast<const eng::Label*>(n)) out.push_back(l->text());
    for (const auto& c : n->children()) label_texts(c.get(), out);
}

TEST(BountyBoardLive, TheCastHintNamesTheControlsOfTheDevice) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "desktop");
        // The device kind is fixed at construction, so each turn builds its own world.
        Board b(touch);
        b.open();
        b.board().details->press();
        ASSERT_NE(b.board().guide, nullptr);
        std::vector<std::string> texts;
        label_texts(b.board().guide, texts);
        std::string hint;
        for (const std::string& t : texts)
            if (t.find("蓄力") != std::string::npos) hint = t;
        ASSERT_FALSE(hint.empty());
        // Comparing with !touch checks both ways: the desktop hint must name the left button and
        // the touch hint must not.
        EXPECT_EQ(hint.find("左键") != std::string::npos, !touch) << hint;
        EXPECT_EQ(hint.find("「抛竿 / 扬竿」") != std::string::npos, touch) << hint;
    }
}

}  // namespace
