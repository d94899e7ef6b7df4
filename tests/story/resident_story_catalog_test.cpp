/*
 * Holds the islanders' record to its rules through Catalog::valid and Catalog::has_node. A
 * half-played record is the base for a table of named changes, each with the verdict expected of
 * valid, so a rule shows up as a row that passes next to rows that fail. Two smaller tests cover
 * the length of a history and the nodes that every story's graph must have. The rows depend on the
 * state that played() sets up: many of them change one field and rely on the others staying as
 * they were.
 */
#include "story/resident_story_catalog.h"

#include "../world/mutation_cases.h"

namespace {

using namespace record_test;
namespace Catalog = game::ResidentStoryCatalog;

// Two stories are moved on from the fresh record: lin stands in the middle of an order and post is
// finished. The other stories stay as initial() made them, which gives the table untouched ones to
// break as well.
json played() {
    json v = Catalog::initial();
    v["tracked"] = "lin";
    json& lin = v["people"]["lin"];
    // Node, branch and order have to agree. With the order accepted, the rows below refuse the
    // node A_taste, the branch C at C_prepare, and a completed story.
    lin["node"] = "A_prepare";
    lin["branch"] = "A";
    lin["order"] = "accepted";
    lin["order_price"] = 60.0;
    lin["facts"] = {{"mild", true}};
    // A memory names a node of its own story's graph, so "start" passes here and "gallery" is
    // refused for lin.
    lin["history"] = {{{"node", "start"}, {"title", "开场"}, {"body", "vu：来吃饭。"}}};
    json& post = v["people"]["post"];
    post["node"] = "complete";
    post["branch"] = "C";
    post["completed"] = true;
    // heard_end needs heard_start beside it, and a fact is either stored as true or absent; a
    // stored false is refused.
    post["facts"] = {{"heard_start", true}, {"heard_end", true}};
    return v;
}

TEST(ResidentStories, RulesOfTheIslandersRecord) {
    // A row holds a name, a change to the record and the expected verdict. Limits are tested from
    // both sides, as with a memory title that passes at 120 and fails at 121.
    check_cases(
        played(),
        {
            {"version 1.0", set("version", 1.0), true},
            {"version 2", set("version", 2), false},
            {"version as text", set("version", "1"), false},
            {"people a list", set("people", json::array()), false},
            {"a story not a map", set("people/mei", json::array()), false},
            {"node missing", [](json& v) { v["people"]["mei"].erase("node"); }, false},
            {"completed as 1", set("people/mei/completed", 1), false},
            {"facts a list", set("people/mei/facts", json::array()), false},
            {"history a map", set("people/mei/history", json::object()), false},
            {"memory not a map", set("people/lin/history/0", "开场"), false},
            {"memory title a number", set("people/lin/history/0/title", 3), false},
            {"memory without a body",
             [](json& v) { v["people"]["lin"]["history"][0].erase("body"); }, false},
            {"next voyage not yet completed",
             [](json& v) {
                 // The branch is set along with the node, while completed stays false: standing at
                 // next_voyage does not yet count as finished.
                 v["people"]["mei"]["node"] = "next_voyage";
                 v["people"]["mei"]["branch"] = "C";
             },
             true},
            {"an away node of its own story", set("people/post/node", "visit"), true},
            {"tracked missing", erase("tracked"), false},
            {"tracked unknown", set("tracked", "corn"), false},
            {"a story missing", [](json& v) { v["people"].erase("awi"); }, false},
            {"a sixth story", set("people/corn", Catalog::initial()["people"]["lin"]), false},
            {"node of another graph", set("people/awi/node", "measure"), false},
            {"farewell with a branch",
             [](json& v) {
                 v["people"]["awi"]["node"] = "farewell";
                 v["people"]["awi"]["branch"] = "B";
             },
             true},
            {"branch node with another branch", set("people/lin/branch", "B"), false},
            {"branch lower case", set("people/lin/branch", "a"), false},
            {"complete but not completed", set("people/post/completed", false), false},
            {"completed without a branch",
             [](json& v) { v["people"]["copper"]["completed"] = true; }, false},
            {"heard the end only",
             [](json& v) { v["people"]["post"]["facts"].erase("heard_start"); }, false},
            {"unknown fact", set("people/post/facts/sunny", true), false},
            {"fact false", set("people/post/facts/heard_end", false), false},
            {"memory title of 120", set("people/lin/history/0/title", cjk(120)), true},
            {"memory title of 121", set("people/lin/history/0/title", cjk(121)), false},
            {"memory body of 6000", set("people/lin/history/0/body", cjk(6000)), true},
            {"memory body of 6001", set("people/lin/history/0/body", cjk(6001)), false},
            {"memory of another graph", set("people/lin/history/0/node", "gallery"), false},
            {"price 60.5", set("people/lin/order_price", 60.5), false},
            {"price 1000000", set("people/lin/order_price", 1000000), false},
            {"price NaN", set("people/lin/order_price", NaN), false},
            {"copper with an order", set("people/copper/order", "accepted"), false},
            {"copper with a price", set("people/copper/order_price", 5), false},
            {"accepted on branch C",
             [](json& v) {
                 // Node and branch match each other here, so the refusal comes from the accepted
                 // order on branch C.
                 v["people"]["lin"]["node"] = "C_prepare";
                 v["people"]["lin"]["branch"] = "C";
             },
             false},
            {"delivered at price 0",
             [](json& v) {
                 v["people"]["lin"]["order"] = "delivered";
                 v["people"]["lin"]["order_price"] = 0;
             },
             false},
            {"accepted while completed", set("people/lin/completed", true), false},
            {"accepted away from its node", set("people/lin/node", "A_taste"), false},
            {"cancelled at price 0 anywhere",
             [](json& v) {
                 // A cancelled order is freer than an accepted one: it may have price 0 and stand
                 // at A_table, while an accepted one is refused at A_taste.
                 v["people"]["lin"]["order"] = "cancelled";
                 v["people"]["lin"]["order_price"] = 0;
                 v["people"]["lin"]["node"] = "A_table";
             },
             true},
            {"unknown order", set("people/lin/order", "lost"), false},
        },
        Catalog::valid);
    // The table starts from a played record, so the fresh one gets its own check.
    EXPECT_TRUE(Catalog::valid(Catalog::initial()));
}

TEST(ResidentStories, HistoryOf128AtMost) {
    json v = Catalog::initial();
    // An empty body is valid, although a missing one is not.
    json memory = {{"node", "start"}, {"title", "开场"}, {"body", ""}};
    v["people"]["mei"]["history"] = json::array();
    // The same memory is repeated, so the test also shows that duplicates are accepted and count
    // towards the limit.
    for (int i = 0; i < 128; ++i) v["people"]["mei"]["history"].push_back(memory);
    EXPECT_TRUE(Catalog::valid(v));
    // This is the 129th memory, one above the limit.
    v["people"]["mei"]["history"].push_back(memory);
    EXPECT_FALSE(Catalog::valid(v));
}

TEST(ResidentStories, EveryGraphEndsWithItsClosingNodes) {
    for (std::string_view id : Catalog::IDS) {
        // Rules shared by the stories name these nodes directly, so a graph lacking one of them
        // would break the common path from choice to the end.
        for (const char* node : {"start", "choice", "A_prepare", "B_prepare", "C_prepare",
                                 "complete", "farewell", "next_voyage"}) {
            EXPECT_TRUE(Catalog::has_node(id, node)) << id << " " << node;
        }
    }
    // An unknown story gives a plain false.
    EXPECT_FALSE(Catalog::has_node("corn", "start"));
}

}  // namespace
