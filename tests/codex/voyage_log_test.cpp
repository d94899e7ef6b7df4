/*
 * Tests the voyage log: what its validator accepts, and that the helpers which start trips, add
 * lines, book money and award keepsakes leave a log it accepts. One complete sample log is the
 * base for the rule table and the list limits. The helpers are also fed bad or oversized input and
 * then checked with the same validator, which ties writing to loading. A log may still be null, so
 * several tests begin with no log at all.
 */
#include "codex/voyage_log.h"
#include "data/fish_catalog.h"

#include "../world/mutation_cases.h"

namespace {

using namespace record_test;
using game::VoyageLog;

// A running trip with its lists filled, so that the table can change single entries by path, such
// as `active/fish/0`.
json trip() {
    json t = VoyageLog::make_trip("随心出航", "silver", 3, 0.4, 120);
    t["fish"] = {"silver", "anthias"};
    t["new_fish"] = {"anthias"};
    t["events"] = {"顺路停靠：雾灯行商"};
    t["people"] = {"老铜"};
    t["distance"] = 812.5;
    return t;
}

// Fills each part of the log that the rules look at. A finished trip is a running one with the
// departure flag and the end day and time added.
json log_state() {
    json finished = trip();
    finished["departed"] = true;
    finished["end_day"] = 4;
    finished["end_time"] = 0.1;
    json v = VoyageLog::initial();
    v["active"] = trip();
    v["records"] = {finished};
    v["album"]["three_ports"] = {
        {"title", "三港问候"}, {"text", "……"}, {"icon", "map"}, {"day", 3}};
    v["visited"] = {"home", "town", "harbor"};
    // Each inner pair starts with a string, so this becomes an object with the keys "2" and "0",
    // not a list of lists.
    v["deliveries"] = {{"2", "silver"}, {"0", ""}};
    return v;
}

TEST(VoyageLog, RulesOfTheLog) {
    // Every row changes the sample in one place. Many limits come as a pair with the last accepted
    // value and the first refused one, such as titles of 100 and 101 or events of 300 and 301, so
    // moving a limit by one breaks a row.
    check_cases(
        log_state(),
        {
            {"no trip running", set("active", json::object()), true},
            {"active a list", set("active", json::array()), false},
            {"unknown target", set("active/target", "dragon"), false},
            {"no target", set("active/target", ""), true},
            {"title of 100", set("active/title", cjk(100)), true},
            {"title of 101", set("active/title", cjk(101)), false},
            {"time 1", set("active/time", 1), true},
            {"time above 1", set("active/time", 1.01), false},
            {"day fractional", set("active/day", 2.5), true},
            {"wallet negative", set("active/wallet", -1), false},
            {"income huge", set("active/income", 1e13), false},
            {"distance NaN", set("active/distance", NaN), false},
            {"departed as 0", set("active/departed", 0), false},
            {"unknown species landed", set("active/fish/0", "dragon"), false},
            {"event of 300", set("active/events/0", cjk(300)), true},
            {"event of 301", set("active/events/0", cjk(301)), false},
            {"person not a text", set("active/people/0", 5), false},
            {"end time of a record", set("records/0/end_time", 2), false},
            {"end day missing is fine", [](json& v) { v["records"][0].erase("end_day"); }, true},
            {"unknown port", set("visited/0", "moon"), false},
            {"seven ports",
             [](json& v) {
                 // The seventh entry repeats `home`, so this list is too long and also has a
                 // duplicate. The row does not tell which of the two is refused.
                 v["visited"] = {"home", "town", "harbor", "reef", "transit", "industry", "home"};
             },
             false},
            {"delivery key 6", set("deliveries/6", "silver"), false},
            {"delivery of an unknown fish", set("deliveries/1", "dragon"), false},
            {"album day beyond", set("album/three_ports/day", 1e12 + 1), false},
            {"album icon a number", set("album/three_ports/icon", 3), false},
            {"album text of 501", set("album/three_ports/text", cjk(501)), false},
            {"album key of 81", [](json& v) { v["album"][cjk(81)] = v["album"]["three_ports"]; },
             false},
            {"records missing", erase("records"), false},
        },
        VoyageLog::valid);
    EXPECT_TRUE(VoyageLog::valid(VoyageLog::initial()));
}

TEST(VoyageLog, ListLimits) {
    json v = log_state();
    v["records"] = json::array();
    // Twenty records are the most that may be kept. They are all the same trip, so equal records
    // are allowed and only the twenty-first is refused.
    for (int i = 0; i < 20; ++i) v["records"].push_back(trip());
    EXPECT_TRUE(VoyageLog::valid(v));
    v["records"].push_back(trip());
    EXPECT_FALSE(VoyageLog::valid(v));

    json album = log_state();
    // The sample already has one keepsake, so 63 more bring the album to 64, the largest accepted
    // size, and `one_more` makes it 65.
    for (int i = 0; i < 63; ++i)
        album["album"]["rod_" + std::to_string(i)] = album["album"]["three_ports"];
    EXPECT_TRUE(VoyageLog::valid(album));
    album["album"]["one_more"] = album["album"]["three_ports"];
    EXPECT_FALSE(VoyageLog::valid(album));
}

// Trips and lines written through the log's own helpers always load again.
TEST(VoyageLog, WrittenTripsAlwaysPass) {
    // Every argument is out of range: a title of 140, an unknown fish, a day that is no number, a
    // time above 1 and a huge wallet. The helper has to repair them and not pass them on, because
    // one bad field would make the whole trip invalid.
    json t = VoyageLog::make_trip(cjk(140), "dragon", NaN, 1.5, 1e30);
    EXPECT_TRUE(VoyageLog::valid_trip(t)) << t.dump();
    EXPECT_EQ(t["target"], "");
    EXPECT_EQ(t["title"], cjk(100));

    EXPECT_TRUE(VoyageLog::add_line(t, "events", cjk(400)));
    // The stored line was cut to 300, yet the same 400 are recognised as a repeat. The comparison
    // must therefore use the cut text, or the list would gain a second identical line.
    EXPECT_FALSE(VoyageLog::add_line(t, "events", cjk(400)));  // the same line once only
    EXPECT_FALSE(VoyageLog::add_line(t, "events", ""));
    // All 150 names differ, so the repeat rule plays no part and the list stops at 100 by its size
    // limit alone.
    for (int i = 0; i < 150; ++i) VoyageLog::add_line(t, "people", "客" + std::to_string(i));
    EXPECT_EQ(t["people"].size(), 100u);
    EXPECT_EQ(t["events"][0], cjk(300));
    EXPECT_TRUE(VoyageLog::valid_trip(t));
}

TEST(VoyageLog, ALandedFishJoinsTheRunningTripOrStartsOne) {
    const std::string a(game::FishCatalog::SPECIES[0].id), b(game::FishCatalog::SPECIES[1].id);
    // A null value is enough to begin with: the first landed fish creates the log and its running
    // trip.
    json log;  // no log in the story yet
    VoyageLog::caught(log, a, true, 4, 0.5, 130);
    ASSERT_TRUE(VoyageLog::valid(log));
    // This reference points into the log and, inside this test, hides the helper function of the
    // same name. It is read only before the next catches; later checks look up the active trip
    // again.
    const json& trip = log["active"];
    EXPECT_EQ(trip["title"], VoyageLog::DEFAULT_TITLE);
    EXPECT_EQ(trip["day"], 4);
    EXPECT_EQ(trip["wallet"], 130);
    VoyageLog::caught(log, b, false, 9, 0.9, 999);
    // The second catch of this fish changes nothing: it is listed once and stays among the new
    // fish although it is not new this time. Day 9 and wallet 999 are ignored too, since a trip
    // takes those values only when it starts.
    VoyageLog::caught(log, a, false, 9, 0.9, 999);
    EXPECT_EQ(log["active"]["day"], 4) << "the running trip goes on";
    EXPECT_EQ(log["active"]["fish"], json::array({a, b}));
    EXPECT_EQ(log["active"]["new_fish"], json::array({a}));
    // A trip already running under another title keeps it and the records stay.
    json named = VoyageLog::initial();
    named["active"] = VoyageLog::make_trip("寻找", b, 2, 0.1, 10);
    named["records"].push_back(VoyageLog::make_trip("旧航程", "", 1, 0.2, 5));
    VoyageLog::caught(named, a, true, 3, 0.3, 12);
    EXPECT_EQ(named["active"]["title"], "寻找");
    EXPECT_EQ(named["records"].size(), 1u);
    EXPECT_TRUE(VoyageLog::valid(named));
}

}  // namespace

namespace {

using game::VoyageLog;
using json = nlohmann::json;

// The entries the equipment trials write: a named start, keepsakes, the coin book.
TEST(VoyageLog, ANamedStartKeepsakesAndTheCoinBook) {
    json state;  // no log yet: the first write makes one
    VoyageLog::start(state, "新船首航 · 快艇", "", 3, 0.25, 100);
    ASSERT_TRUE(VoyageLog::valid(state)) << state.dump();
    EXPECT_EQ(state["active"]["title"], "新船首航 · 快艇");
    EXPECT_EQ(state["active"]["wallet"], 100);
    // A running trip only takes the new title and target; its money and lists stay.
    VoyageLog::observe_money(state, 130);
    VoyageLog::observe_money(state, 90);
    EXPECT_EQ(state["active"]["income"], 30);
    EXPECT_EQ(state["active"]["expense"], 40);
    EXPECT_EQ(state["active"]["wallet"], 90);
    VoyageLog::start(state, "寻找银鱼", "silver", 9, 0.9, 0);
    EXPECT_EQ(state["active"]["title"], "寻找银鱼");
    EXPECT_EQ(state["active"]["target"], "silver");
    EXPECT_EQ(state["active"]["day"], 3);
    EXPECT_EQ(state["active"]["income"], 30);
    VoyageLog::start(state, "x", "no_such_fish", 9, 0.9, 0);
    EXPECT_EQ(state["active"]["target"], "") << "an unknown target is dropped";

    // A keepsake is earned once, with its first day, and the running trip notes it.
    VoyageLog::album(state, "boat_swift", "新船首航 · 快艇", "……", "map", 4);
    // The id is already in the album, so the title and day of the first award stay and no event is
    // written. That is why the trip notes two keepsakes after three calls.
    VoyageLog::album(state, "boat_swift", "again", "again", "fish", 7);
    VoyageLog::album(state, "rod_1", "新竿第一尾", "……", "", 5);
    ASSERT_TRUE(VoyageLog::valid(state)) << state.dump();
    EXPECT_EQ(state["album"]["boat_swift"]["title"], "新船首航 · 快艇");
    EXPECT_EQ(state["album"]["boat_swift"]["day"], 4);
    EXPECT_EQ(state["album"]["rod_1"]["icon"], "notebook");
    EXPECT_EQ(state["active"]["events"], json::array({"纪念：新船首航 · 快艇", "纪念：新竿第一尾"}));
    // An id the record would refuse, or a full album, takes nothing.
    VoyageLog::album(state, std::string(81, 'k'), "t", "t", "map", 1);
    // The loop runs until the album is full, whatever number of entries it held before. It ends
    // only because each fresh id adds one keepsake. The 81-letter id above must not have been
    // stored, or the validity check at the end would fail.
    for (int i = 0; state["album"].size() < VoyageLog::MAX_ALBUM; ++i)
        VoyageLog::album(state, "k" + std::to_string(i), "t", "t", "map", 1);
    VoyageLog::album(state, "one_more", "t", "t", "map", 1);
    EXPECT_EQ(state["album"].size(), VoyageLog::MAX_ALBUM);
    EXPECT_TRUE(VoyageLog::valid(state));
}

TEST(VoyageLog, KeepsakesAreListedWithTheirNumbersInOrder) {
    json album = json::object();
    // Plain text order would give bounty_10, bounty_100, bounty_20, bounty_5. The listing compares
    // the text before the number first and then the number by value, giving 5, 10, 20, 100. The
    // equal numbers in rod_02 and rod_2 check that such ties have a fixed order.
    for (const char* key : {"bounty_20", "story_lin", "bounty_5", "rod_10", "bounty_10", "rod_2",
                            "bounty_100", "all_ports", "rod_02"})
        album[key] = json::object();
    EXPECT_EQ(VoyageLog::album_order(album),
              (std::vector<std::string>{"all_ports", "bounty_5", "bounty_10", "bounty_20",
                                        "bounty_100", "rod_02", "rod_2", "rod_10", "story_lin"}));
    // An album that is not an object gives an empty list instead of an error.
    EXPECT_TRUE(VoyageLog::album_order(json::array()).empty());
}

TEST(VoyageLog, NoRunningTripBooksNoMoney) {
    json state = VoyageLog::initial();
    // The whole log is compared, so a look at the money may not leave even a wallet field behind
    // when no trip is running.
    VoyageLog::observe_money(state, 500);
    EXPECT_EQ(state, VoyageLog::initial());
    json none;
    VoyageLog::observe_money(none, 500);
    EXPECT_TRUE(none.is_null()) << "no log is made for a look at the coins";
}

}  // namespace
