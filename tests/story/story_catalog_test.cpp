/*
 * Tests the whole story record: what a fresh one holds, which changes StoryCatalog::valid accepts,
 * and how merged fills up an older save. The table starts from a fresh record with its optional
 * parts filled in, so that a row can damage a single entry deep inside it. The records nested in
 * it, such as the islanders and the dinner, are broken one at a time to show that the outer check
 * looks into them.
 */
#include "story/story_catalog.h"

#include "../world/mutation_cases.h"
#include "engine/core/json_util.h"
#include "story/resident_story_catalog.h"

namespace {

using namespace record_test;
namespace StoryCatalog = game::StoryCatalog;

json quest() {
    // A quest that passes as it stands, so the row that sets its amount to 7 fails for that reason
    // alone.
    return {{"kind", "fish"}, {"species", "silver"}, {"amount", 1},
            {"island", 0},    {"directed", true},    {"corn_step", "silver"}};
}

TEST(StoryCatalog, FreshRecord) {
    json fresh = StoryCatalog::initial();
    // The number of top-level keys is pinned, so adding or dropping one in initial() has to be
    // matched here.
    EXPECT_EQ(fresh.size(), 30u);
    EXPECT_TRUE(StoryCatalog::valid(fresh));
    json reread;
    // A record must still be valid after being written out as text and read back, as happens with
    // a save.
    ASSERT_TRUE(eng::json_util::parse(eng::json_util::dump_pretty(fresh), reread));
    EXPECT_TRUE(StoryCatalog::valid(reread));
}

TEST(StoryCatalog, RulesOfTheStoryRecord) {
    json base = StoryCatalog::initial();
    base["talked"] = {{"harbor", true}};
    // Replies are kept by chapter number as text, with the value 0 or 1. The rows refuse chapters
    // 0 and 7 and the reply 2.
    base["chapter_replies"] = {{"1", 0}, {"6", 1}};
    base["quest_spots"] = {{"corn_0", quest()}};
    // An active lesson may not be completed as well, so the row that sets completed to true makes
    // the two flags contradict each other.
    base["live_lesson"] = {{"active", true}, {"completed", false}, {"step", 3}, {"sold_before", 2}};
    // An unknown key must not spoil the record; since it is in the base, each row expected to pass
    // shows this too.
    base["some_future_key"] = {1, 2, 3};
    // Whole numbers may be stored as decimals: chapter 8.0 passes and 8.5 fails. Some keys are
    // required, such as talked, while accepted_chapter may be absent.
    check_cases(
        base,
        {
            {"talked missing", erase("talked"), false},
            {"home_at_dusk missing", erase("home_at_dusk"), false},
            {"chapter missing", erase("chapter"), false},
            {"intention missing", erase("intention"), false},
            {"caught missing", erase("caught"), false},
            {"sold missing", erase("sold"), false},
            {"helped missing", erase("helped"), false},
            {"chapter 8.0", set("chapter", 8.0), true},
            {"chapter 8.5", set("chapter", 8.5), false},
            {"chapter 9", set("chapter", 9), false},
            {"chapter -1", set("chapter", -1), false},
            {"chapter NaN", set("chapter", NaN), false},
            {"intention 3", set("intention", 3), false},
            {"caught at the bound", set("caught", 9999999), true},
            {"caught one above", set("caught", 10000000), false},
            {"sold huge", set("sold", 1e300), false},
            {"talked as 1", set("talked/harbor", 1), false},
            {"talked false", set("talked/harbor", false), false},
            {"talked at home", set("talked/home", true), false},
            {"reply to chapter 7", set("chapter_replies/7", 0), false},
            {"reply to chapter 0", set("chapter_replies/0", 1), false},
            {"reply 2", set("chapter_replies/2", 2), false},
            {"accepted chapter 8", set("accepted_chapter", 8), false},
            {"accepted chapter absent", erase("accepted_chapter"), true},
            {"bounty day -2", set("bounty_day", -2), false},
            {"bounty day far ahead", set("bounty_day", 100000), true},
            {"bounty day infinite", set("bounty_day", INF), false},
            {"corn stage 12", set("corn_stage", 12), false},
            {"corn intent -2", set("corn_intent", -2), false},
            {"legacy flag as text", set("corn_completed", "no"), false},
            {"help choice a number", set("corn_help_choice", 1), false},
            {"trip facts with entries", set("corn_trip_facts", {{"x", 1}}), true},
            {"trip facts a list", set("corn_trip_facts", json::array()), false},
            {"spot the commission rule refuses", set("quest_spots/corn_0/amount", 7), false},
            {"lesson active and completed", set("live_lesson/completed", true), false},
            {"lesson step 8", set("live_lesson/step", 8), false},
            {"lesson without sold_before", [](json& v) { v["live_lesson"].erase("sold_before"); },
             false},
            {"broken corn record", set("corn_story/version", 2), false},
            {"broken islanders", set("islanders/version", 2), false},
            {"broken dinner", set("dinner/phase", "dessert"), false},
            {"broken trip log", set("voyage_log", json::array()), false},
            {"broken trials", set("equipment_trials", "x"), false},
        },
        StoryCatalog::valid);
}

TEST(StoryCatalog, SixteenQuestSpotsAtMost) {
    json v = StoryCatalog::initial();
    v["quest_spots"] = json::object();
    // Fills spot_0 to spot_15, exactly the limit; spot_16 is then the seventeenth.
    for (int i = 0; i < 16; ++i) v["quest_spots"]["spot_" + std::to_string(i)] = quest();
    EXPECT_TRUE(StoryCatalog::valid(v));
    v["quest_spots"]["spot_16"] = quest();
    EXPECT_FALSE(StoryCatalog::valid(v));
}

TEST(StoryCatalog, MergeOverAFreshRecord) {
    // An older record: lacks most keys, keeps one unknown key, and its islanders are taken
    // whole, extra key and all.
    json saved = {{"chapter", 7}, {"old_key", "kept"}};
    saved["islanders"] = game::ResidentStoryCatalog::initial();
    saved["islanders"]["extra"] = true;
    json merged = StoryCatalog::merged(saved);
    EXPECT_EQ(merged["old_key"], "kept");
    // This key is not in the save, so its value comes from the fresh record.
    EXPECT_EQ(merged["accepted_chapter"], -1);
    EXPECT_EQ(merged["islanders"]["extra"], true);
    EXPECT_EQ(merged["dinner"]["phase"], "invite");  // chapter 7: the dinner is still ahead
    EXPECT_TRUE(StoryCatalog::valid(merged));

    // The dinner is still missing from the save, so the chapter decides: at 7 it begins at invite,
    // at 8 it becomes legacy. The decimal 8.0 counts as 8.
    saved["chapter"] = 8.0;
    EXPECT_EQ(StoryCatalog::merged(saved)["dinner"]["phase"], "legacy");
    json with_dinner = saved;
    // A dinner that is already in the save is kept, even at chapter 8; the chapter matters only
    // when there is none.
    with_dinner["dinner"] = StoryCatalog::initial()["dinner"];
    EXPECT_EQ(StoryCatalog::merged(with_dinner)["dinner"]["phase"], "invite");
}

}  // namespace
