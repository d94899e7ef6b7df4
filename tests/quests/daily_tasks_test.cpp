/*
 * Pins down which daily states are accepted, how an older saved state is brought up to date and
 * what the day can pay. The rule table starts from one full, valid record, changes one thing per
 * row and gives the verdict expected from DailyTasks::valid. The rows rely on the exact numbers in
 * that record, so changing it can alter what many of them prove.
 */
#include "quests/daily_tasks.h"

#include "../world/mutation_cases.h"

namespace {

using namespace record_test;
using game::DailyTasks;

// A valid offer for islands 0 to 4. The rows below break one part of it at a time, such as the
// key, the island or the amount.
json offer(int island) {
    return {{"kind", "fish"}, {"species", "silver"}, {"amount", 2}, {"island", island}};
}

// The parts depend on each other: a claimed task must have reached its target, a claimed chest
// must be covered by the points, and the visit count must fit the ports. Sailing stands at 140 of
// 500, so "sail" is the unfinished task that rows try to claim.
json day_state() {
    json v = DailyTasks::initial(12);
    v["real_day"] = true;
    v["progress"]["caught"] = 3;
    v["progress"]["sold"] = 2;
    v["progress"]["sail"] = 140;
    v["progress"]["visit"] = 2;
    v["claimed"] = {"caught", "sold"};
    v["rewards"] = {25, 50};
    v["ports"] = {"home", "town", "reef"};
    v["offers"] = {{"0", offer(0)}, {"3", offer(3)}};
    v["offers_day"] = 7;
    // Records what was really paid, which may be below the face value, as the 0 for chest 25
    // shows. Chest 50 is claimed but has no entry, so the record may be partial; an entry for
    // something unclaimed is refused.
    v["paid"] = {{"task:caught", 6}, {"task:sold", 2}, {"milestone:25", 0}};
    return v;
}

TEST(DailyTasks, RulesOfTheDailyState) {
    check_cases(
        day_state(),
        {
            {"empty state", [](json& v) { v = json::object(); }, true},
            {"a list", [](json& v) { v = json::array(); }, false},
            {"real day as 1", set("real_day", 1), false},
            {"real day missing", erase("real_day"), true},
            {"day 0", set("day", 0), false},
            {"day huge", set("day", 1e300), false},
            {"day as a real", set("day", 12.0), true},
            {"offers day 0", set("offers_day", 0), false},
            {"progress missing", erase("progress"), false},
            {"older record without the newer tasks",
             [](json& v) {
                 // These three may be absent together in an older record. The next row erases
                 // "sail" and is refused, so the leniency covers the newer tasks and not the older
                 // ones.
                 for (const char* id : {"hooked", "released", "supply"}) v["progress"].erase(id);
             },
             true},
            {"older task missing", [](json& v) { v["progress"].erase("sail"); }, false},
            {"progress above target", set("progress/sail", 501), false},
            {"progress fractional", set("progress/sail", 140.5), false},
            {"progress NaN", set("progress/hooked", NaN), false},
            {"claimed task not finished", [](json& v) { v["claimed"].push_back("sail"); }, false},
            {"claimed twice", [](json& v) { v["claimed"].push_back("caught"); }, false},
            {"claimed unknown task", [](json& v) { v["claimed"].push_back("dance"); }, false},
            {"chest beyond the points", [](json& v) { v["rewards"].push_back(75); }, false},
            {"chest twice as int and real",
             [](json& v) {
                 // The integer 25 and the real 25.0 are the same chest, so duplicates must be
                 // found by value and not by JSON type.
                 v["rewards"] = {25, 25.0};
             },
             false},
            {"chest not a milestone", set("rewards/1", 30), false},
            {"chest fractional", set("rewards/1", 50.5), false},
            {"unknown port", set("ports/0", "moon"), false},
            {"port twice", set("ports/2", "home"), false},
            {"visit not matching ports", set("progress/visit", 1), false},
            {"one port, one visit",
             [](json& v) {
                 // One port goes with a visit count of 1, while the three ports of the base record
                 // go with 2, so the count stops at 2.
                 v["ports"] = {"home"};
                 v["progress"]["visit"] = 1;
             },
             true},
            {"offer keyed by another island", set("offers/3/island", 2), false},
            {"offer key 5", [](json& v) { v["offers"]["5"] = offer(5); }, false},
            {"empty offer", set("offers/0", json::object()), false},
            {"offer of a story order", set("offers/0/corn_step", "silver"), false},
            {"offer the validator refuses", set("offers/0/amount", 9), false},
            {"offers a list", set("offers", json::array()), false},
            {"no record of what was paid", erase("paid"), true},
            {"paid a list", set("paid", json::array()), false},
            {"paid above the face value", set("paid/task:caught", 7), false},
            {"paid the chest its face value", set("paid/milestone:50", 8), true},
            {"paid fractional", set("paid/task:sold", 1.5), false},
            {"paid negative", set("paid/task:sold", -1), false},
            {"paid for an unclaimed task", set("paid/task:sail", 0), false},
            {"paid for an unclaimed chest", set("paid/milestone:75", 0), false},
            {"paid for an unknown token", set("paid/task:dance", 0), false},
        },
        DailyTasks::valid);
}

TEST(DailyTasks, FreshAndRestoredStates) {
    json fresh = DailyTasks::initial(999999);
    EXPECT_TRUE(DailyTasks::valid(fresh));
    EXPECT_FALSE(fresh.contains("offers"));

    json old = day_state();
    // Builds an older save: the three newer tasks are missing and the chests are stored as reals.
    // restored must add the tasks at 0 and turn the chests back into integers.
    for (const char* id : {"hooked", "released", "supply"}) old["progress"].erase(id);
    old["rewards"] = {25.0, 50.0};
    json restored = DailyTasks::restored(old);
    EXPECT_TRUE(restored["rewards"][0].is_number_integer());
    EXPECT_EQ(restored["progress"]["supply"], 0);
    EXPECT_TRUE(DailyTasks::valid(restored));
    EXPECT_EQ(old["progress"].count("supply"), 0u);  // the saved copy is untouched
    // An empty state stays empty and isn't filled with defaults.
    EXPECT_EQ(DailyTasks::restored(json::object()), json::object());
}

TEST(DailyTasks, TaskTable) {
    int coins = 0;
    for (const auto& row : DailyTasks::TASKS) coins += row.coins;
    int chests = 0;
    for (int r : DailyTasks::REWARDS) chests += r;
    EXPECT_EQ(coins + chests, 80);  // all tasks and chests make exactly the daily cap
    EXPECT_EQ(DailyTasks::task("sail").target, 500);
    // An unknown id gives a row with an empty id, so the result can be read without a null check.
    EXPECT_STREQ(DailyTasks::task("dance").id, "");
}

}  // namespace
