// The five side stories as played: every text within its length, every reply leading to a node
// of its graph, and every playthrough that the rules allow ending where it should, in states
// the saved record accepts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json_util.h"
#include "story/resident_story_catalog.h"
#include "story/side_story_summary.h"

namespace {

using json = nlohmann::json;
namespace Catalog = game::ResidentStoryCatalog;
namespace Summary = game::SideStorySummary;
using eng::json_util::text_length;

// The table and the ranges below share this one measure, so their numbers can be compared with
// each other.
size_t len(std::string_view s) {
    return text_length(s);
}

// The lengths each node is written to: title, body (0: built at run time), reply labels.
struct Written {
    const char* story;
    const char* node;
    size_t title;
    size_t body;
    // One length per reply, in the order of the node's options; the list is empty for a node
    // without replies, such as copper's complete.
    std::vector<size_t> labels;
};

const std::vector<Written>& written() {
    // Static, so the reference handed out stays valid after the call and the rows are built once,
    // at first use.
    static const std::vector<Written> rows = {
        {"lin", "start", 6, 160, {7}},
        {"lin", "choice", 5, 148, {8, 8, 8}},
        {"lin", "A_prepare", 2, 99, {7}},
        {"lin", "A_taste", 5, 77, {4, 4, 4}},
        {"lin", "A_table", 4, 81, {7}},
        {"lin", "B_prepare", 3, 113, {5}},
        {"lin", "B_table", 7, 129, {7}},
        {"lin", "C_prepare", 7, 112, {4}},
        {"lin", "C_table", 5, 108, {9}},
        {"lin", "A_close", 5, 78, {6}},
        {"lin", "B_close", 5, 75, {6}},
        {"lin", "C_close", 5, 88, {6}},
        {"lin", "complete", 4, 0, {7}},
        {"lin", "next_meal", 5, 67, {6}},
        {"copper", "start", 7, 76, {5, 6}},
        {"copper", "measure", 5, 91, {7}},
        {"copper", "memory", 6, 149, {7}},
        {"copper", "choice", 4, 74, {9, 6, 6}},
        {"copper", "A_prepare", 5, 104, {5}},
        {"copper", "A_sit", 6, 51, {4}},
        {"copper", "B_prepare", 5, 117, {4}},
        {"copper", "C_prepare", 5, 71, {6, 4}},
        {"copper", "C_wait", 4, 43, {5}},
        {"copper", "invitation", 5, 122, {4}},
        {"copper", "complete", 5, 0, {}},
        {"awi", "start", 6, 82, {4, 6}},
        {"awi", "evidence", 10, 163, {8}},
        {"awi", "cause", 7, 142, {7}},
        {"awi", "choice", 4, 86, {9, 9, 9}},
        {"awi", "A_prepare", 4, 104, {7}},
        {"awi", "B_prepare", 6, 109, {7}},
        {"awi", "C_prepare", 7, 119, {6}},
        {"awi", "return", 10, 157, {6}},
        {"awi", "complete", 7, 0, {}},
        {"post", "start", 5, 132, {5}},
        {"post", "source", 9, 65, {6, 9}},
        {"post", "visit", 6, 106, {6}},
        {"post", "reply", 6, 86, {4}},
        {"post", "old_page", 8, 54, {6, 5}},
        {"post", "old_start", 5, 76, {7}},
        {"post", "choice", 7, 109, {7, 6, 12}},
        {"post", "A_prepare", 4, 65, {8}},
        {"post", "B_prepare", 6, 97, {8}},
        {"post", "C_prepare", 8, 118, {7}},
        {"post", "confirm", 6, 128, {4}},
        {"post", "complete", 5, 0, {8, 7}},
        {"post", "old_start_after", 5, 56, {5}},
        {"post", "old_end", 6, 72, {6}},
        {"mei", "start", 5, 133, {7}},
        {"mei", "detail", 9, 30, {5, 7, 7}},
        {"mei", "cloth", 5, 68, {7}},
        {"mei", "bird", 6, 64, {7}},
        {"mei", "quiet", 7, 55, {7}},
        {"mei", "choice", 6, 117, {9, 9, 9}},
        {"mei", "A_prepare", 5, 118, {4}},
        {"mei", "B_prepare", 5, 108, {4}},
        {"mei", "C_prepare", 6, 110, {7, 7}},
        {"mei", "handoff", 4, 83, {9, 7}},
        {"mei", "transfer", 6, 52, {6}},
        {"mei", "receipt", 6, 49, {5, 5}},
        {"mei", "gallery", 4, 0, {7}},
        {"mei", "return", 5, 0, {6}},
        {"mei", "complete", 6, 0, {7}},
        // The two closing nodes of every story.
        {"lin", "farewell", 8, 0, {10, 10}},
        {"lin", "next_voyage", 5, 33, {12}},
    };
    return rows;
}

TEST(SideStoryText, EachNodeAtItsWrittenLengths) {
    std::map<std::string, size_t> nodes_per_story;
    for (const Written& w : written()) {
        const game::SideStoryNode& n = Catalog::node(w.story, w.node);
        // A node with an empty id ends the test here, before its texts and replies are compared
        // with the row.
        ASSERT_FALSE(n.id.empty()) << w.story << "/" << w.node;
        std::string where = std::string(w.story) + "/" + w.node;
        EXPECT_EQ(len(n.title), w.title) << where << " title " << n.title;
        if (w.body == 0) {
            // Farewell is the exception among the rows with body 0: its data does hold a text, the
            // story's goodbye, which is compared after this loop.
            if (std::string_view(w.node) != "farewell") {
                EXPECT_TRUE(n.body.empty()) << where << " is built at run time";
            }
        } else {
            // Bodies are prose: within a tenth (at least 8) of the written length, never over
            // the panel's limit.
            size_t got = len(n.body);
            // Short texts get a fixed allowance, longer ones a proportional one. A body written to
            // 30 gets 8 and may have 22 to 38; one written to 148 gets 14 and may have 134 to 162.
            // For 160 the slack is 16, but the limit of 163 cuts the upper end.
            size_t slack = std::max<size_t>(8, w.body / 10);
            EXPECT_LE(got, 163u) << where;
            // The slack is added to got, not taken from w.body, because these are unsigned numbers
            // and a body written to less than 8 would wrap round.
            EXPECT_TRUE(got + slack >= w.body && got <= w.body + slack)
                << where << " body has " << got << ", written to " << w.body;
        }
        // The loop below indexes the options by the row's labels, so a differing count has to stop
        // the test first.
        ASSERT_EQ(n.options.size(), w.labels.size()) << where;
        for (size_t i = 0; i < w.labels.size(); ++i) {
            EXPECT_EQ(len(n.options[i].label), w.labels[i]) << where << " " << n.options[i].label;
        }
    }
    // The closing nodes are the same in every story but for the goodbye.
    for (std::string_view id : Catalog::IDS) {
        // The table lists the closing nodes for lin alone. Comparing the other stories with lin
        // carries the written length of next_voyage over to them.
        EXPECT_EQ(Catalog::node(id, "next_voyage").body, Catalog::node("lin", "next_voyage").body);
        EXPECT_EQ(Catalog::node(id, "farewell").body, Summary::goodbye(id));
    }
}

// Collects the texts with their ranges first and measures them in one loop afterwards, so a single
// run reports each text that is out of range.
TEST(SideStoryText, EveryTextWithinItsForm) {
    struct Text {
        std::string where;
        std::string text;
        // Both ends are inclusive.
        size_t lo, hi;
    };
    std::vector<Text> texts;
    for (const game::SideStory& s : Catalog::stories()) {
        std::string id(s.id);
        texts.push_back({id + " title", std::string(s.title), 4, 7});
        texts.push_back({id + " category", std::string(s.category), 5, 5});
        for (const game::SideStoryNode& n : s.nodes) {
            std::string where = id + "/" + std::string(n.id);
            texts.push_back({where + " title", std::string(n.title), 2, 10});
            // The lower bound is 0 because bodies built at run time are empty in the data.
            texts.push_back({where + " body", std::string(n.body), 0, 163});
            for (const game::SideStoryOption& o : n.options) {
                texts.push_back({where + " → " + std::string(o.next), std::string(o.label), 4, 12});
            }
        }
        for (const char* b : {"A", "B", "C"}) {
            // Callback lines belong to a finished story with a branch, so the state has to say
            // both; otherwise the result would be an empty string.
            json done = {{"node", "complete"},
                         {"branch", b},
                         {"completed", true},
                         {"facts", json::object()}};
            texts.push_back({id + " callback " + b, Catalog::callback(s.id, done), 25, 44});
            // The last argument selects the dinner line in place of the ordinary one.
            texts.push_back({id + " dinner " + b, Catalog::callback(s.id, done, true), 25, 44});
            texts.push_back({id + " result " + b, std::string(Summary::result(s.id, b)), 13, 20});
        }
        texts.push_back({id + " plain title", std::string(Summary::title(s.id)), 8, 11});
        for (int scene = 1; scene <= 5; ++scene) {
            texts.push_back({id + " scene " + std::to_string(scene),
                             std::string(Summary::scene(s.id, scene)), 25, 38});
        }
        texts.push_back({id + " goodbye", std::string(Summary::goodbye(s.id)), 25, 38});
    }
    for (const Text& t : texts) {
        size_t n = len(t.text);
        EXPECT_TRUE(n >= t.lo && n <= t.hi)
            << t.where << " has " << n << ", wants " << t.lo << ".." << t.hi << ": " << t.text;
    }
    for (const game::SideStory& s : Catalog::stories()) {
        EXPECT_TRUE(Summary::goodbye(s.id).starts_with(std::string(s.name) + "："));
        for (const char* b : {"A", "B", "C"}) {
            // This state has no facts at all, and the dinner line must still come out whole.
            json done = {{"node", "complete"}, {"branch", b}, {"completed", true}};
            EXPECT_TRUE(Catalog::callback(s.id, done, true).starts_with("你：")) << s.id << b;
        }
    }
}

// One state of a story as the rules move it (the controller's moves, without the panel).
json leave(std::string_view id, json state, const game::SideStoryOption& o) {
    // Takes the old node from the state before anything is changed, since its exit fact belongs to
    // the node being left.
    const game::SideStoryNode& from = Catalog::node(id, state["node"].get<std::string>());
    // The exit fact is recorded whichever reply is taken, the reply's own fact only for this
    // reply.
    if (!from.exit_fact.empty()) state["facts"][std::string(from.exit_fact)] = true;
    if (!o.fact.empty()) state["facts"][std::string(o.fact)] = true;
    // Most replies carry no branch and must leave the chosen one alone.
    if (!o.branch.empty()) state["branch"] = std::string(o.branch);
    // next_node reads the state, so it is called after the facts and the branch are in and before
    // the node is replaced. At A_close a reply to "complete" becomes "farewell" here; at
    // next_voyage it stays "complete".
    std::string next(Catalog::next_node(state, o));
    // A record at complete without this flag is refused by valid. The flag is never taken back, so
    // a finished story stays finished when one of its later nodes is played.
    if (next == "complete") state["completed"] = true;
    state["node"] = next;
    return state;
}

std::string key_of(const json& s) {
    // Names a state by the parts that leave() can change; history and order are left out because
    // it never touches them. The facts are an object with sorted keys, so the order in which they
    // were learned makes no difference. An example is complete|C|{"next_meal":true}|1.
    return s["node"].get<std::string>() + "|" + s["branch"].get<std::string>() + "|" +
           s["facts"].dump() + "|" + (s["completed"].get<bool>() ? "1" : "0");
}

// Checks the links in the data, then walks each state that can be reached from the fresh story,
// and last asks of each of those states whether complete can still be reached. Working on states
// and not just on nodes matters because facts and branch decide which replies are offered.
TEST(SideStoryGraph, EveryPlaythroughEndsAtCompleteInValidStates) {
    for (std::string_view id : Catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        const game::SideStory& story = Catalog::story(id);
        ASSERT_EQ(story.id, id);
        for (const game::SideStoryNode& n : story.nodes) {
            for (const game::SideStoryOption& o : n.options) {
                EXPECT_TRUE(Catalog::has_node(id, o.next)) << n.id << " → " << o.next;
            }
            // A fallback is a second way out of a node, beside its replies, so its target needs
            // the same check.
            if (!n.fallback.empty()) {
                EXPECT_TRUE(Catalog::has_node(id, n.fallback)) << n.id;
            }
        }

        json islanders = Catalog::initial();
        std::map<std::string, json> seen;
        // Maps the key of a state to the keys of the states that follow it; the last part of the
        // test walks this map.
        std::map<std::string, std::vector<std::string>> edges;
        std::vector<json> todo{islanders["people"][std::string(id)]};
        std::set<std::string> nodes_seen;
        int first_endings = 0;
        while (!todo.empty()) {
            json s = todo.back();
            todo.pop_back();
            std::string k = key_of(s);
            // Different paths can meet in the same state. Expanding it once is enough, and it is
            // what lets the search come to an end.
            if (seen.count(k)) continue;
            seen[k] = s;
            nodes_seen.insert(s["node"].get<std::string>());
            // valid judges a whole record, so the state is placed in a copy of the fresh one, with
            // the other stories untouched.
            json whole = islanders;
            whole["people"][std::string(id)] = s;
            EXPECT_TRUE(Catalog::valid(whole))
                << "the rules reach a state the save refuses: " << s.dump();
            std::vector<json> nexts;
            // These are the replies offered in this state, which can be fewer than the node holds.
            for (const game::SideStoryOption& o : Catalog::options(id, s)) {
                json t = leave(id, s, o);
                // Counts the moves that finish a story for the first time. Returning to complete
                // from a later node is left out, since completed is already true there.
                if (t["node"] == "complete" && !s["completed"].get<bool>()) {
                    ++first_endings;
                    EXPECT_EQ(s["node"], "next_voyage") << "first ending from " << s["node"];
                }
                nexts.push_back(t);
            }
            const game::SideStoryNode& here = Catalog::node(id, s["node"].get<std::string>());
            if (!here.fallback.empty()) {
                // Falling back changes the node alone: no exit fact, no branch and no completed
                // flag, unlike a reply taken through leave().
                json t = s;
                t["node"] = std::string(here.fallback);
                nexts.push_back(t);
            }
            // Complete is the one node where a story may rest without a further move.
            if (s["node"] != "complete") {
                EXPECT_FALSE(nexts.empty()) << "dead end: " << k;
            }
            for (json& t : nexts) {
                // The edge is recorded even if its target has been seen before; dropping it would
                // make the later walk report a missing way to the end.
                edges[k].push_back(key_of(t));
                todo.push_back(t);
            }
        }
        // Without at least one first ending, the check on next_voyage above would have passed
        // without ever running.
        EXPECT_GT(first_endings, 0);
        // A node that no sequence of replies and fallbacks leads to is text that can never be
        // read.
        for (const game::SideStoryNode& n : story.nodes) {
            EXPECT_TRUE(nodes_seen.count(std::string(n.id))) << n.id << " is never reached";
        }
        // From every reached state the story can still be completed.
        for (const auto& [k, s] : seen) {
            // A fresh walk for each state, over keys alone. The set holds the keys already queued.
            std::set<std::string> from{k};
            std::vector<std::string> stack{k};
            bool ends = false;
            while (!stack.empty() && !ends) {
                std::string at = stack.back();
                stack.pop_back();
                if (seen[at]["node"] == "complete") ends = true;
                for (const std::string& n : edges[at]) {
                    // insert reports true for a new key only, so a loop in the graph is walked
                    // once.
                    if (from.insert(n).second) stack.push_back(n);
                }
            }
            EXPECT_TRUE(ends) << "no way to the end from " << k;
        }
    }
}

TEST(SideStoryGraph, ChoiceFixesTheBranch) {
    for (std::string_view id : Catalog::IDS) {
        const game::SideStoryNode& choice = Catalog::node(id, "choice");
        // The loop below reads three options by index.
        ASSERT_EQ(choice.options.size(), 3u) << id;
        const char* branches[] = {"A", "B", "C"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(choice.options[i].branch, branches[i]) << id;
            // The reply's position, its branch and its target go together: the second reply sets B
            // and leads to B_prepare.
            EXPECT_EQ(choice.options[i].next, std::string(branches[i]) + "_prepare") << id;
        }
        // No other reply sets a branch.
        for (const game::SideStoryNode& n : Catalog::story(id).nodes) {
            if (n.id == "choice") continue;
            // Since leave() writes a branch only when the reply has one, the choice then holds for
            // the rest of the story.
            for (const game::SideStoryOption& o : n.options) EXPECT_TRUE(o.branch.empty());
        }
    }
}

json at(const char* node, const char* branch = "", json facts = json::object(),
        bool completed = false) {
    // Builds a state by hand with the fields of a saved story. It need not be one that play can
    // reach: a later test puts branch C at A_close to see which rule wins.
    return {{"node", node},           {"branch", branch},         {"facts", facts},
            {"completed", completed}, {"history", json::array()}, {"order", "none"},
            {"order_price", 0}};
}

std::vector<std::string> nexts(std::string_view id, const json& state) {
    std::vector<std::string> out;
    // Gives the targets as the replies name them, before next_node has a chance to redirect them.
    for (const auto& o : Catalog::options(id, state)) out.emplace_back(o.next);
    return out;
}

TEST(SideStoryReads, RepliesAfterCompletionFollowTheirFilters) {
    using V = std::vector<std::string>;
    struct Row {
        const char* story;
        json state;
        V offered;
    };
    // Each extra node is offered until its fact is known. For post the replies come in turn: with
    // no facts old_start_after, with heard_start old_end, with both facts nothing. For lin the
    // branch counts too: C offers next_meal, A does not.
    const Row rows[] = {
        {"lin", at("complete", "C", json::object(), true), V{"next_meal"}},
        {"lin", at("complete", "C", {{"next_meal", true}}, true), V{}},
        {"lin", at("complete", "A", json::object(), true), V{}},
        {"post", at("complete", "B", json::object(), true), V{"old_start_after"}},
        {"post", at("complete", "B", {{"heard_start", true}}, true), V{"old_end"}},
        {"post", at("complete", "B", {{"heard_start", true}, {"heard_end", true}}, true), V{}},
        {"mei", at("complete", "A", json::object(), true), V{"gallery"}},
        {"mei", at("complete", "A", {{"gallery", true}}, true), V{}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(nexts(r.story, r.state), r.offered) << r.story << " " << r.state.dump();
    }
}

TEST(SideStoryReads, WhereEachNodeIsPlayed) {
    // The result depends on the node and not just on the story: post gives 2 at visit and 3 at
    // old_page.
    EXPECT_EQ(Catalog::resident("post", at("visit")), 2);
    EXPECT_EQ(Catalog::resident("post", at("old_page")), 3);
    EXPECT_EQ(Catalog::resident("mei", at("transfer", "A")), 3);
    EXPECT_EQ(Catalog::resident("mei", at("gallery", "A")), 3);
    // Mei's story changes the number on the same branch, from 3 at transfer to 4 at receipt.
    EXPECT_EQ(Catalog::resident("mei", at("receipt", "A")), 4);
    EXPECT_EQ(Catalog::resident("awi", at("start")), 5);
    EXPECT_EQ(Catalog::resident("lin", at("A_prepare", "A")), 1);
    EXPECT_EQ(Catalog::resident("copper", at("start")), 2);
}

TEST(SideStoryReads, TheWayToComplete) {
    // One and the same reply is tried from four states, so the differing results come from the
    // state. The initialisers must follow the order of the declaration, label before next.
    game::SideStoryOption to_complete{.label = "结束", .next = "complete"};
    // An unfinished story cannot go straight to complete; it is sent by way of farewell.
    EXPECT_EQ(Catalog::next_node(at("A_close", "A"), to_complete), "farewell");
    // Farewell itself does not open the way either. The reply leads on only from next_voyage.
    EXPECT_EQ(Catalog::next_node(at("farewell", "A"), to_complete), "farewell");
    EXPECT_EQ(Catalog::next_node(at("next_voyage", "A"), to_complete), "complete");
    // Once completed, the detour is over and later nodes return directly.
    EXPECT_EQ(Catalog::next_node(at("next_meal", "C", json::object(), true), to_complete),
              "complete");
    game::SideStoryOption other{.label = "别处", .next = "old_end"};
    // Replies with another target pass through unchanged.
    EXPECT_EQ(Catalog::next_node(at("complete", "A", json::object(), true), other), "old_end");
}

TEST(SideStoryReads, BodiesBuiltFromTheState) {
    // The finished story's text is its ordinary callback line, the dinner line is another.
    json done = at("complete", "B", json::object(), true);
    EXPECT_EQ(Catalog::body("copper", done), Catalog::callback("copper", done));
    EXPECT_NE(Catalog::callback("copper", done), Catalog::callback("copper", done, true));
    // Without a finished story there is no line to recall, and without a branch there is none to
    // pick; both give an empty string.
    EXPECT_EQ(Catalog::callback("copper", at("invitation", "B")), "");
    EXPECT_EQ(Catalog::callback("copper", at("complete", "", json::object(), true)), "");

    // Lin's put-off meal, once eaten, changes both lines.
    json lin_c = at("complete", "C", json::object(), true);
    // The same state as above but for one fact, so the fact alone accounts for the changed lines.
    json lin_eaten = at("complete", "C", {{"next_meal", true}}, true);
    EXPECT_NE(Catalog::callback("lin", lin_c), Catalog::callback("lin", lin_eaten));
    EXPECT_NE(Catalog::callback("lin", lin_c, true), Catalog::callback("lin", lin_eaten, true));
    EXPECT_TRUE(Catalog::callback("lin", lin_eaten, true).starts_with("你："));

    // The taste line stands in front of the table's body, one per taste.
    std::string table(Catalog::node("lin", "A_table").body);
    std::set<std::string> tastes;
    // Four sets of facts but three texts: plain and no taste at all share one line.
    for (json facts :
         {json{{"mild", true}}, json{{"strong", true}}, json{{"plain", true}}, json::object()}) {
        std::string b = Catalog::body("lin", at("A_table", "A", facts));
        // The stored body has to survive whole at the end, with the taste line and one line break
        // before it.
        EXPECT_TRUE(b.ends_with("\n" + table));
        tastes.insert(b);
    }
    EXPECT_EQ(tastes.size(), 3u) << "mild, strong and anything else";

    // Copper remembers the player who left before sitting down.
    std::string invitation(Catalog::node("copper", "invitation").body);
    // Having waited adds nothing; the body is the stored one.
    EXPECT_EQ(Catalog::body("copper", at("invitation", "C", {{"waited", true}})), invitation);
    std::string early = Catalog::body("copper", at("invitation", "C", {{"left_early", true}}));
    EXPECT_TRUE(early.ends_with("\n\n" + invitation));
    // Three more line breaks than the stored body: two form the blank line between the parts and
    // one lies inside the added text.
    EXPECT_EQ(std::count(early.begin(), early.end(), '\n'),
              std::count(invitation.begin(), invitation.end(), '\n') + 3);
}

TEST(SideStoryReads, MeiPicturesInTheChosenOrder) {
    // The fact tower_first swaps the two pictures on branch C; without it the window comes first.
    std::string tower = Catalog::receipt(at("receipt", "C", {{"tower_first", true}}));
    std::string window = Catalog::receipt(at("receipt", "C"));
    EXPECT_LT(tower.find("灯塔"), tower.find("窗景"));
    EXPECT_LT(window.find("窗景"), window.find("灯塔"));
    // A set merges equal texts, so a size of 5 shows that the notes all differ: A, B, C in both
    // orders, and the one for a missing branch.
    std::set<std::string> notes{Catalog::receipt(at("receipt", "A")),
                                Catalog::receipt(at("receipt", "B")), tower, window,
                                Catalog::receipt(at("receipt", ""))};
    EXPECT_EQ(notes.size(), 5u);
    for (const std::string& n : notes) {
        EXPECT_EQ(std::count(n.begin(), n.end(), '\n'), 1) << "a two-line note: " << n;
    }
    // The data's own receipt body is never shown.
    EXPECT_EQ(Catalog::body("mei", at("receipt", "A")), Catalog::receipt(at("receipt", "A")));

    // The gallery follows the same fact as the receipt, so the two agree on the order of the
    // pictures.
    std::string g_tower = Catalog::body("mei", at("gallery", "C", {{"tower_first", true}}));
    EXPECT_LT(g_tower.find("灯塔"), g_tower.find("窗景"));
    // Without a branch the gallery has no text, whereas the receipt still gives a note.
    EXPECT_EQ(Catalog::body("mei", at("gallery", "")), "");
    EXPECT_NE(Catalog::body("mei", at("gallery", "A")), Catalog::body("mei", at("gallery", "B")));

    std::string seen = Catalog::body("mei", at("return", "A", {{"gallery", true}}));
    std::string told = Catalog::body("mei", at("return", "A"));
    EXPECT_NE(seen, told);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 2);
    // First and last lines are equal while the whole texts differ, so the fact changes just what
    // stands between them. Two line breaks make three lines.
    EXPECT_EQ(seen.substr(0, seen.find('\n')), told.substr(0, told.find('\n')));
    EXPECT_EQ(seen.substr(seen.rfind('\n')), told.substr(told.rfind('\n')));
}

TEST(SideStorySummaries, FirstRuleThatApplies) {
    auto summary = [](const char* id, const json& state) {
        // summary wants the node as well as the state; looking it up from the state keeps the two
        // from disagreeing.
        return Summary::summary(id, state, Catalog::node(id, state["node"].get<std::string>()));
    };
    std::string lin_c_done = summary("lin", at("complete", "C", json::object(), true));
    EXPECT_TRUE(lin_c_done.starts_with(std::string(Summary::result("lin", "C")) + "\n"));
    // At next_meal the story is already completed, yet the summary is neither that of the finished
    // story nor that of the eaten meal.
    std::string serving = summary("lin", at("next_meal", "C", json::object(), true));
    std::string eaten = summary("lin", at("complete", "C", {{"next_meal", true}}, true));
    EXPECT_NE(serving, lin_c_done);
    EXPECT_NE(eaten, lin_c_done);
    EXPECT_NE(eaten, serving);
    EXPECT_EQ(summary("lin", at("A_close", "C", {{"next_meal", true}})), eaten)
        << "the eaten meal wins at any node";

    for (std::string_view id : Catalog::IDS) {
        // A string_view need not end in a null character, so it is copied before c_str is used.
        std::string sid(id);
        json far = at("farewell", "B");
        EXPECT_EQ(summary(sid.c_str(), far),
                  std::string(Summary::result(id, "B")) + "\n" + std::string(Summary::goodbye(id)));
        std::string next = summary(sid.c_str(), at("next_voyage", "B"));
        EXPECT_TRUE(next.starts_with(std::string(Summary::result(id, "B")) + "\n"));
        // The first line is the story's own result and differs, so the comparison starts at the
        // first line break.
        EXPECT_EQ(next.substr(next.find('\n')),
                  summary("lin", at("next_voyage", "A"))
                      .substr(summary("lin", at("next_voyage", "A")).find('\n')))
            << "one closing line for every story";
        // The choice shows the scene text of its own scene.
        const game::SideStoryNode& choice = Catalog::node(id, "choice");
        EXPECT_EQ(summary(sid.c_str(), at("choice")), Summary::scene(id, choice.scene));
        // Completed stories never show a scene text.
        std::string done = summary(sid.c_str(), at("complete", "A", json::object(), true));
        for (int s = 1; s <= 5; ++s) EXPECT_EQ(done.find(Summary::scene(id, s)), std::string::npos);
    }
    // A missing branch still says something at the end.
    EXPECT_FALSE(summary("awi", at("farewell")).starts_with("\n"));
    EXPECT_EQ(summary("lin", at("C_prepare", "C")).find(Summary::scene("lin", 3)),
              std::string::npos);
    // Scene numbers outside 1 to 5 are moved to the nearest end: 9 gives scene 5 and 0 gives scene
    // 1.
    EXPECT_EQ(Summary::scene("mei", 9), Summary::scene("mei", 5));
    EXPECT_EQ(Summary::scene("mei", 0), Summary::scene("mei", 1));
}

}  // namespace
