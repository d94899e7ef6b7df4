// Old Corn's graph as data: every text within its length, every choice leading somewhere, and
// every playthrough able to reach the end.
#include "story/corn_story_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json_util.h"

namespace {

namespace Corn = game::CornStoryCatalog;
using eng::json_util::text_length;

// The longer of the two order waters the controller names in place of the mark.
const std::string LONGEST_WATER = "橘香街岛东南白沙湾外海";

// Puts the longest water name in place of the mark, so that lengths are measured on the worst
// case. Only the first mark is replaced, which is enough while a body names its water once. The
// npos test is needed because replace throws on a position past the end.
std::string with_water(std::string_view body) {
    std::string s(body);
    size_t at = s.find(Corn::WATER);
    if (at != std::string::npos) s.replace(at, Corn::WATER.size(), LONGEST_WATER);
    return s;
}

// Splits at each newline and keeps empty pieces, so a text ending in a newline yields a last empty
// line, which the test on plain lines then rejects.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = s.find('\n', start);
        // When no newline is left, nl - start is a huge unsigned number, and substr cuts it down
        // to what remains.
        out.push_back(s.substr(start, nl - start));
        if (nl == std::string::npos) return out;
        start = nl + 1;
    }
}

TEST(CornStoryText, EveryTextWithinItsLength) {
    struct Text {
        std::string where;
        std::string text;
        size_t lo, hi;
    };
    std::vector<Text> texts;
    for (const Corn::CornStoryNode& n : Corn::nodes()) {
        std::string id(n.id);
        texts.push_back({id + " title", std::string(n.title), 3, 14});
        // Empty bodies are skipped rather than measured against the minimum of 1; the TableShape
        // test pins down which nodes may have one.
        if (!n.body.empty()) texts.push_back({id + " body", with_water(n.body), 1, 90});
        for (const Corn::CornChoice& c : n.choices) {
            texts.push_back({id + " → " + std::string(c.next), std::string(c.label), 3, 11});
        }
    }
    for (const Corn::CornSummary& s : Corn::simple()) {
        texts.push_back({std::string(s.node) + " summary", std::string(s.text), 33, 58});
    }
    for (const Text& t : texts) {
        // The limits are in characters, not bytes: a common Chinese character takes three bytes in
        // UTF-8, so size() would put a title of 14 such characters at 42.
        size_t n = text_length(t.text);
        EXPECT_TRUE(n >= t.lo && n <= t.hi) << t.where << " has " << n << " characters, wants "
                                            << t.lo << ".." << t.hi << ": " << t.text;
    }
}

TEST(CornStoryText, BodiesAreOneToFourPlainLines) {
    for (const Corn::CornStoryNode& n : Corn::nodes()) {
        if (n.body.empty()) continue;
        auto ls = lines(std::string(n.body));
        EXPECT_LE(ls.size(), 4u) << n.id;
        for (const std::string& l : ls) EXPECT_FALSE(l.empty()) << n.id << " has an empty line";
    }
    EXPECT_TRUE(Corn::node("complete").title.ends_with("（完）"));
    // The two order nodes that name their water do so once.
    for (const char* id : {"silver_offer", "orange_wait"}) {
        std::string_view b = Corn::node(id).body;
        EXPECT_NE(b.find(Corn::WATER), std::string_view::npos) << id;
        // The first and last find agree only when the mark appears once, which is what with_water
        // counts on.
        EXPECT_EQ(b.find(Corn::WATER), b.rfind(Corn::WATER)) << id;
    }
}

TEST(CornStoryText, SummariesQuoteLabelsOfTheirOwnNode) {
    const std::string open = "「", close = "」";
    int quoted = 0;
    for (const Corn::CornSummary& s : Corn::simple()) {
        std::string text(s.text);
        for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
            size_t end = text.find(close, at);
            ASSERT_NE(end, std::string::npos) << s.node;
            // Positions are in bytes and each quote mark takes three: for 「ab」, at is 0 and end is
            // 5, so the label starts at 3 and has length 2.
            std::string label = text.substr(at + open.size(), end - at - open.size());
            bool found = false;
            for (const Corn::CornChoice& c : Corn::node(s.node).choices) found |= c.label == label;
            EXPECT_TRUE(found) << s.node << " quotes 「" << label << "」, which it does not offer";
            ++quoted;
        }
    }
    // Without this the test would pass with nothing checked if no summary quoted a label.
    EXPECT_GT(quoted, 0);
}

TEST(CornStoryGraph, TableShape) {
    auto nodes = Corn::nodes();
    ASSERT_EQ(nodes.size(), Corn::NODE_IDS.size());
    size_t choices = 0;
    std::set<std::string_view> built_bodies, built_buttons, with_vu;
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].id, Corn::NODE_IDS[i]) << "table order at " << i;
        choices += nodes[i].choices.size();
        if (nodes[i].body.empty()) built_bodies.insert(nodes[i].id);
        if (nodes[i].choices.empty()) built_buttons.insert(nodes[i].id);
        if (nodes[i].resident == 1)
            with_vu.insert(nodes[i].id);
        else
            EXPECT_EQ(nodes[i].resident, 0) << nodes[i].id;
    }
    EXPECT_EQ(choices, 48u);
    EXPECT_EQ(built_bodies, (std::set<std::string_view>{"objection", "prepare", "report"}));
    EXPECT_EQ(built_buttons,
              (std::set<std::string_view>{"silver_offer", "silver_wait", "orange_offer",
                                          "orange_wait", "return", "complete"}));
    EXPECT_EQ(with_vu, (std::set<std::string_view>{"orange_offer", "orange_wait", "orange_done"}));
    // Looking up an unknown id gives back a node whose own id is empty, and that is how a caller
    // can tell.
    EXPECT_TRUE(Corn::node("moon").id.empty());
    EXPECT_FALSE(Corn::is_node(""));

    // The four plans are the same four wherever they are chosen.
    const auto& plan = Corn::node("plan").choices;
    const auto& change = Corn::node("change_plan").choices;
    ASSERT_EQ(plan.size(), 4u);
    ASSERT_EQ(change.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plan[i].label, change[i].label);
        EXPECT_EQ(plan[i].action, change[i].action);
        // The digit in the action is the plan's place in the list, 0 to 3, so reordering the plans
        // without renaming their actions fails here.
        EXPECT_EQ(plan[i].action, "intent_" + std::to_string(i));
    }

    std::set<std::string_view> summarised;
    for (const Corn::CornSummary& s : Corn::simple()) {
        EXPECT_TRUE(Corn::is_node(s.node)) << s.node;
        EXPECT_TRUE(summarised.insert(s.node).second) << s.node << " twice";
    }
    EXPECT_EQ(summarised.size(), 17u);
    EXPECT_TRUE(Corn::simple("silver_wait").empty());
}

// The graph with the ways on that the controller's own buttons give.
std::map<std::string_view, std::vector<std::string_view>> ways_on() {
    std::map<std::string_view, std::vector<std::string_view>> next;
    for (const Corn::CornStoryNode& n : Corn::nodes()) {
        for (const Corn::CornChoice& c : n.choices) {
            EXPECT_TRUE(Corn::is_node(c.next)) << n.id << " leads to " << c.next;
            if (!c.action.empty()) {
                EXPECT_NE(std::find(Corn::ACTIONS.begin(), Corn::ACTIONS.end(), c.action),
                          Corn::ACTIONS.end())
                    << n.id << " carries " << c.action;
            }
            next[n.id].push_back(c.next);
        }
    }
    // Accepting an order waits; delivering it moves on; the return has three fixed replies.
    next["silver_offer"] = {"silver_wait"};
    next["silver_wait"] = {"silver_done", "silver_wait"};
    next["orange_offer"] = {"orange_wait"};
    next["orange_wait"] = {"orange_done", "orange_wait"};
    next["return"] = {"report", "quiet", "question"};
    return next;
}

// Two kinds of search share the map. One goes out from welcome and finds nodes that cannot be
// reached. The other starts at each node and looks for complete, which also catches a loop with no
// exit: if silver_wait led only to itself, it would have a way on but never end.
TEST(CornStoryGraph, EveryNodeReachedAndEveryBranchEnds) {
    auto next = ways_on();
    std::set<std::string_view> seen{"welcome"};
    std::vector<std::string_view> todo{"welcome"};
    while (!todo.empty()) {
        std::string_view at = todo.back();
        todo.pop_back();
        // Indexing adds an empty list for a node that has none, such as complete, so the map
        // cannot be const.
        for (std::string_view n : next[at]) {
            // A node is queued only when first seen, so the search finishes in spite of loops.
            if (seen.insert(n).second) todo.push_back(n);
        }
    }
    for (std::string_view id : Corn::NODE_IDS) EXPECT_TRUE(seen.count(id)) << id << " unreached";

    // Only the last node is without a way on, and from every node the end can be reached.
    for (std::string_view id : Corn::NODE_IDS) {
        if (id == "complete") {
            EXPECT_TRUE(next[id].empty());
            continue;
        }
        EXPECT_FALSE(next[id].empty()) << id << " is a dead end";
        std::set<std::string_view> from{id};
        std::vector<std::string_view> stack{id};
        while (!stack.empty()) {
            std::string_view at = stack.back();
            stack.pop_back();
            for (std::string_view n : next[at]) {
                if (from.insert(n).second) stack.push_back(n);
            }
        }
        EXPECT_TRUE(from.count("complete")) << "no way from " << id << " to the end";
    }
}

}  // namespace
