/*
 * Checks the validators of two story records, the corn story's and the dinner's, by starting from
 * a record and changing it a little. The larger tables pair each change with the expected verdict
 * and go, with the base record and the validator, to check_cases; the other tests build their
 * variants and call the validator themselves. The base records grow out of the initial functions
 * of the code under test, so a change to those values reaches all the tests here.
 */
#include "../world/mutation_cases.h"
#include "data/fish_catalog.h"
#include "story/corn_story_catalog.h"
#include "story/dinner_story.h"

namespace {

using namespace record_test;
namespace FishCatalog = game::FishCatalog;
using game::DinnerStory;

TEST(CornStory, RulesOfTheCornRecord) {
    json base = game::CornStoryCatalog::initial();
    base["node"] = "complete";
    base["casts"] = 12;
    check_cases(base,
                {
                    {"version 1.0", set("version", 1.0), true},
                    {"version 2", set("version", 2), false},
                    {"intent 2.0", set("intent", 2.0), true},
                    {"intent 2.5", set("intent", 2.5), false},
                    {"intent infinite", set("intent", INF), false},
                    {"intent -1", set("intent", -1), true},
                    {"intent -2", set("intent", -2), false},
                    {"intent 4", set("intent", 4), false},
                    {"counter at the bound", set("sold", 9999999), true},
                    {"counter one above", set("sold", 10000000), false},
                    {"counter negative", set("kept", -1), false},
                    {"master missing", erase("master"), false},
                    {"node missing", erase("node"), false},
                    {"unknown node", set("node", "moon"), false},
                    {"node a number", set("node", 3), false},
                    {"help in other case", set("help", "Line"), false},
                    {"flag as 0", set("paused", 0), false},
                    {"extra keys are ignored", set("whatever", 1), true},
                },
                game::CornStoryCatalog::valid);
    EXPECT_TRUE(game::CornStoryCatalog::valid(game::CornStoryCatalog::initial()));
}

TEST(CornStory, EveryKeyIsRequiredAndEveryNodeAccepted) {
    const json fresh = game::CornStoryCatalog::initial();
    // Pins the number of keys, so adding a key to the initial record or dropping one has to be
    // matched here.
    EXPECT_EQ(fresh.size(), 15u);
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
        // Works on a copy, since erasing from fresh would invalidate the iterator the loop runs
        // on.
        json v = fresh;
        v.erase(it.key());
        EXPECT_FALSE(game::CornStoryCatalog::valid(v)) << "without " << it.key();
        // A null stands for no value of the right kind either.
        v[it.key()] = nullptr;
        EXPECT_FALSE(game::CornStoryCatalog::valid(v)) << it.key() << " null";
    }
    for (std::string_view id : game::CornStoryCatalog::NODE_IDS) {
        json v = fresh;
        v["node"] = std::string(id);
        EXPECT_TRUE(game::CornStoryCatalog::valid(v)) << id;
    }
    EXPECT_FALSE(game::CornStoryCatalog::valid(json::array()));
    for (const char* help : {"self", "supplies", "line"}) {
        json v = fresh;
        v["help"] = help;
        EXPECT_TRUE(game::CornStoryCatalog::valid(v)) << help;
    }
}

json fish(const std::string& uid) {
    json f = FishCatalog::make_catch(FishCatalog::species_number("silver"), 40, 1.0);
    // Replaces the uid so that each test decides whether its fish are distinct or repeated.
    f["uid"] = uid;
    return f;
}

// Fills in what the done phase demands: three fish with different uids, a future and a note. Mei
// is invited because the topic must belong to an invited guest. Lin must be invited too but is not
// set here, so the initial record has to supply that.
json done_dinner() {
    json v = DinnerStory::initial();
    v["phase"] = "done";
    v["guests"]["mei"] = true;
    v["fish"] = {fish("a"), fish("b"), fish("c")};
    v["table_text"] = "一桌饭";
    v["topic"] = "mei";
    v["topic_text"] = "梅婆说起那幅画。";
    v["future"] = "近处";
    v["note"] = "fish";
    return v;
}

TEST(DinnerStory, RulesOfTheDinnerRecord) {
    check_cases(done_dinner(),
                {
                    {"done without a note", set("note", ""), false},
                    {"note other", set("note", "some"), false},
                    {"done without a future", set("future", ""), false},
                    {"future not an answer", set("future", "明天"), false},
                    {"two fish", [](json& v) { v["fish"].erase(0); }, false},
                    {"uid twice", set("fish/2/uid", "a"), false},
                    {"invalid fish", set("fish/0/species", "dragon"), false},
                    {"topic guest not invited", set("guests/mei", false), false},
                    {"topic without its text", set("topic_text", ""), false},
                    {"topic not a story", set("topic", "corn"), false},
                    {"no topic",
                     [](json& v) {
                         // Both are cleared together, because a topic left without its text is
                         // refused, as a case above shows.
                         v["topic"] = "";
                         v["topic_text"] = "";
                     },
                     true},
                    {"lin not invited", set("guests/lin", false), false},
                    {"corn as 1", set("guests/corn", 1), false},
                    {"a seventh guest", set("guests/hero", true), false},
                    {"guest missing", [](json& v) { v["guests"].erase("awi"); }, false},
                    {"table text of 10000", set("table_text", cjk(10000)), true},
                    {"table text of 10001", set("table_text", cjk(10001)), false},
                    {"unknown phase", set("phase", "dessert"), false},
                    {"version 2", set("version", 2), false},
                    {"fish in the legacy phase", set("phase", "legacy"), false},
                },
                DinnerStory::valid);
}

// The count must fit the phase: none in invite, supply and legacy, three in prep, topic and
// future. Only these two fields leave their initial values, so a refusal comes from their pairing.
TEST(DinnerStory, FishCountByPhase) {
    struct Row {
        const char* phase;
        int fish;
        bool accepted;
    };
    const Row rows[] = {{"invite", 0, true},  {"supply", 0, true}, {"legacy", 0, true},
                        {"supply", 3, false}, {"prep", 3, true},   {"prep", 2, false},
                        {"table", 0, false},  {"topic", 3, true},  {"future", 3, true}};
    for (const Row& r : rows) {
        json v = DinnerStory::initial();
        v["phase"] = r.phase;
        // Gives u0, u1 and u2, because a repeated uid would be refused by itself and hide what the
        // count does.
        for (int i = 0; i < r.fish; ++i) v["fish"].push_back(fish("u" + std::to_string(i)));
        EXPECT_EQ(DinnerStory::valid(v), r.accepted) << r.phase << " with " << r.fish;
    }
    EXPECT_TRUE(DinnerStory::valid(DinnerStory::initial()));
}

}  // namespace
