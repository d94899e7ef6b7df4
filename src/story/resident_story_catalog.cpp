/*
 * Turns the written story graphs into the played ones and reads them against a story's saved
 * state. On first use the graphs are copied from SideStoryData and given two closing nodes;
 * story() and node() then look ids up in that copy, and the other graph reads go through them. The
 * progress itself stays with the caller as JSON, which the functions here take by const reference
 * and do not change. A loaded record has to pass valid() first, because resident(), options() and
 * body() fall back to empty nodes instead of reporting a bad id.
 */
#include "story/resident_story_catalog.h"

#include <algorithm>

#include "data/record_checks.h"
#include "story/side_story_summary.h"

namespace game::ResidentStoryCatalog {

namespace {

using json = nlohmann::json;
using RecordChecks::at;

template <typename List>
bool one_of(const List& list, std::string_view v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Checks the type first, since get_ref on a value of another type throws. The view points into the
// JSON string itself, so it must not be used after that value is overwritten or destroyed.
std::string_view text_of(const json& v) {
    return v.is_string() ? std::string_view(v.get_ref<const std::string&>()) : std::string_view();
}

SideStoryNode farewell(std::string_view id) {
    return {.id = "farewell",
            .scene = 5,
            .title = "暂别之前的几句话",
            .body = SideStorySummary::goodbye(id),
            .options = {{.label = "谢谢你让我帮上这个忙", .next = "next_voyage"},
                        {.label = "等我下回出海回来看你", .next = "next_voyage"}}};
}

SideStoryNode next_voyage() {
    return {.id = "next_voyage",
            .scene = 5,
            .title = "下一段航程",
            .body = "你把这段故事记在心里，解开了缆绳。海风正好，下一段航程就在前方。",
            .options = {{.label = "把这段故事好好收进日记里", .next = "complete"}}};
}

// Works on a copy, so the vector kept by SideStoryData stays without the closing nodes. Lookup
// goes by id, so their place at the end does not matter, but a written node must not use the id
// "farewell" or "next_voyage": node() returns the first match and would hide the added one.
std::vector<SideStory> played() {
    std::vector<SideStory> all = SideStoryData::stories();
    for (SideStory& s : all) {
        s.nodes.push_back(farewell(s.id));
        s.nodes.push_back(next_voyage());
    }
    return all;
}

const SideStory EMPTY_STORY{};
const SideStoryNode EMPTY_NODE{};

std::string_view text_at(const json& state, std::string_view key) {
    return text_of(at(state, key));
}

bool has_fact(const json& state, std::string_view fact) {
    return RecordChecks::is_true(at(at(state, "facts"), fact));
}

bool completed(const json& state) {
    return RecordChecks::is_true(at(state, "completed"));
}

// The order of Mei's two small pictures, as the receipt and the gallery tell it.
std::string_view picture_order(const json& state) {
    return has_fact(state, "tower_first") ? "灯塔在前，窗景在后，" : "窗景在前，灯塔在后，";
}

}  // namespace

const std::vector<SideStory>& stories() {
    static const std::vector<SideStory> all = played();
    return all;
}

const SideStory& story(std::string_view id) {
    for (const SideStory& s : stories()) {
        if (s.id == id) return s;
    }
    return EMPTY_STORY;
}

const SideStoryNode& node(std::string_view story_id, std::string_view node_id) {
    for (const SideStoryNode& n : story(story_id).nodes) {
        if (n.id == node_id) return n;
    }
    return EMPTY_NODE;
}

bool has_node(std::string_view story_id, std::string_view node_id) {
    return !node(story_id, node_id).id.empty();
}

bool is_story(std::string_view id) {
    return one_of(IDS, id);
}
bool is_flag(std::string_view name) {
    return one_of(FLAGS, name);
}

// The result has to pass valid(): a field added to the checks in valid_story() needs a start value
// here as well, or a new record would be refused.
json initial() {
    json people = json::object();
    for (std::string_view id : IDS) {
        people[std::string(id)] = json{{"node", "start"},          {"branch", ""},
                                       {"facts", json::object()},  {"completed", false},
                                       {"history", json::array()}, {"order", "none"},
                                       {"order_price", 0}};
    }
    return json{{"version", 1}, {"tracked", ""}, {"people", people}};
}

bool valid_story(std::string_view story, const json& state) {
    if (!state.is_object()) return false;
    const json& node_v = at(state, "node");
    if (!node_v.is_string() || !has_node(story, text_of(node_v))) return false;
    std::string_view node = text_of(node_v);

    const json& branch_v = at(state, "branch");
    if (!branch_v.is_string()) return false;
    std::string_view branch = text_of(branch_v);
    if (!(branch.empty() || branch == "A" || branch == "B" || branch == "C")) return false;
    const json& completed_v = at(state, "completed");
    if (!completed_v.is_boolean()) return false;
    bool completed = completed_v.get<bool>();

    const json& facts = at(state, "facts");
    const json& history = at(state, "history");
    if (!facts.is_object() || !history.is_array() || history.size() > MAX_HISTORY) return false;

    // A node id such as "A_taste" belongs to one branch, so together with branch "B" the entry is
    // refused. Shared ids such as "handoff" have no letter prefix and are not tied to a branch
    // here.
    if (node.size() >= 2 && node[1] == '_' &&
        (node[0] == 'A' || node[0] == 'B' || node[0] == 'C')) {
        if (branch != node.substr(0, 1)) return false;
    }
    bool at_complete = node == "complete";
    // A completed story needs a branch because callback() picks its line by it. The second test
    // works one way only: a completed story may stand on another node, such as "next_meal" or
    // "gallery", while the player revisits it.
    if ((completed || at_complete) && branch.empty()) return false;
    if (at_complete && !completed) return false;

    for (auto it = facts.begin(); it != facts.end(); ++it) {
        if (!is_flag(it.key()) || !RecordChecks::is_true(it.value())) return false;
    }
    if (facts.contains("heard_end") && !facts.contains("heard_start")) return false;

    for (const auto& memory : history) {
        if (!memory.is_object()) return false;
        const json& m_node = at(memory, "node");
        if (!m_node.is_string() || !has_node(story, text_of(m_node))) return false;
        if (!RecordChecks::text(at(memory, "title"), MAX_MEMORY_TITLE_CHARS)) return false;
        if (!RecordChecks::text(at(memory, "body"), MAX_MEMORY_BODY_CHARS)) return false;
    }

    const json& order_v = at(state, "order");
    if (!order_v.is_string() || !one_of(ORDERS, text_of(order_v))) return false;
    std::string_view order = text_of(order_v);
    const json& price_v = at(state, "order_price");
    if (!RecordChecks::whole(price_v, 0, MAX_ORDER_PRICE)) return false;
    double price = price_v.get<double>();
    // Orders belong to lin alone. An accepted or delivered one needs branch A or B and a price
    // above 0. An accepted one must also still stand on that branch's prepare node, so a step
    // onward that leaves the order accepted makes the record invalid. A cancelled order may keep
    // its price.
    if (story != "lin" && (order != "none" || price != 0.0)) return false;
    if (order == "accepted" || order == "delivered") {
        if (!(branch == "A" || branch == "B") || !(price > 0.0)) return false;
    }
    if (order == "accepted") {
        if (completed || !(node == "A_prepare" || node == "B_prepare")) return false;
    }
    return true;
}

bool valid(const json& value) {
    if (!value.is_object()) return false;
    if (!RecordChecks::whole(at(value, "version"), 1, 1)) return false;
    const json& people = at(value, "people");
    if (!people.is_object()) return false;
    const json& tracked = at(value, "tracked");
    if (!tracked.is_string()) return false;
    if (!text_of(tracked).empty() && !is_story(text_of(tracked))) return false;
    if (people.size() != IDS.size()) return false;
    for (std::string_view id : IDS) {
        if (!valid_story(id, at(people, id))) return false;
    }
    return true;
}

// A node's own at wins over the story's resident: post has resident 3, but its "visit" node has at
// 2, so that node is played at 2.
int resident(std::string_view story_id, const json& state) {
    const SideStoryNode& n = node(story_id, text_at(state, "node"));
    return n.at >= 0 ? n.at : story(story_id).resident;
}

std::vector<SideStoryOption> options(std::string_view story_id, const json& state) {
    std::vector<SideStoryOption> out;
    std::string_view branch = text_at(state, "branch");
    for (const SideStoryOption& o : node(story_id, text_at(state, "node")).options) {
        if (!o.require_branch.empty() && o.require_branch != branch) continue;
        if (!o.require_fact.empty() && !has_fact(state, o.require_fact)) continue;
        if (!o.unless_fact.empty() && has_fact(state, o.unless_fact)) continue;
        // The owed meal is served once: when the next_meal fact is recorded, the reply leading
        // there disappears and lin's "complete" node offers nothing more.
        if (o.next == "next_meal" && has_fact(state, "next_meal")) continue;
        out.push_back(o);
    }
    return out;
}

// On a first run "A_close" asks for "complete" and gets "farewell", which leads to "next_voyage",
// and from there "complete" is let through. Without that exception the two closing nodes would
// loop for ever. After completion, a reply such as the one in "next_meal" goes straight back to
// "complete".
std::string_view next_node(const json& state, const SideStoryOption& option) {
    if (option.next == "complete" && !completed(state) && text_at(state, "node") != "next_voyage") {
        return "farewell";
    }
    return option.next;
}

std::string callback(std::string_view story_id, const json& state, bool dinner) {
    std::string_view branch = text_at(state, "branch");
    if (!completed(state) || !(branch == "A" || branch == "B" || branch == "C")) return {};
    // The stock line for lin's branch C says the soup is still owed, so it has to give way once
    // next_meal is recorded.
    if (story_id == "lin" && branch == "C" && has_fact(state, "next_meal")) {
        return dinner ? "你：那锅欠着的鱼汤补上了吗？\nvu：早补上了！黑板擦干净了，一滴也没剩。"
                      : "vu的小黑板擦得干干净净：欠的那锅鱼汤早喝完了，大家都说值得等。";
    }
    const SideStoryReply& r = SideStoryData::reply(story_id, branch);
    return std::string(dinner ? r.dinner : r.ordinary);
}

std::string receipt(const json& state) {
    std::string_view branch = text_at(state, "branch");
    std::string line;
    if (branch == "A") {
        line = "窗景挂在进门的那面墙上，窗口那点红正对着门。";
    } else if (branch == "B") {
        line = "灯塔挂在候船厅正中，出海的人一抬头就能看见。";
    } else if (branch == "C") {
        line = std::string(picture_order(state)) + "两幅小画并排挂在候船厅的墙上。";
    } else {
        line = "画已经挂进候船厅里了。";
    }
    return "阿轨的回条上写着：画已收到，照您交代的挂好了——「" + line +
           "」\n回条上一句也没提看画的人怎么说，梅婆看了两遍，把它折好收了起来。";
}

// Some nodes take their text from the state: "complete" gives the recalled line, and mei's
// "gallery" and "return" are written without a body, so their text is made here. The story id is
// tested as well because node ids repeat between stories; awi also has a "return" node, which
// keeps its written text.
std::string body(std::string_view story_id, const json& state) {
    std::string_view at_node = text_at(state, "node");
    const SideStoryNode& n = node(story_id, at_node);
    if (at_node == "complete") return callback(story_id, state);
    if (story_id == "mei" && at_node == "receipt") return receipt(state);
    if (story_id == "lin" && at_node == "A_table") {
        std::string_view taste =
            has_fact(state, "mild") ? "你调的酸汁淡淡的，刚好压住鱼腥，老人孩子都爱喝。"
            : has_fact(state, "strong") ? "你调的酸汁够劲，几个年轻搬运工喝得直咂嘴。"
                                        : "你什么也没往汤里加，原汤原味，鲜得人直眯眼。";
        return std::string(taste) + "\n" + std::string(n.body);
    }
    if (story_id == "copper" && at_node == "invitation" && has_fact(state, "left_early")) {
        return "老铜：那天你走得早，连凳子都没坐热。\n"
               "老铜：椅子脚凳我都打好了，就等你来试。\n\n" +
               std::string(n.body);
    }
    if (story_id == "mei" && at_node == "gallery") {
        std::string_view branch = text_at(state, "branch");
        if (branch == "A") {
            return "候船厅进门的墙上挂着那幅窗景。窗口那一点红，让好几个等船的人停下了脚步。\n"
                   "阿轨：有人问，这是谁家的窗？我说，是梅婆家的。";
        }
        if (branch == "B") {
            return "候船厅正中挂着那幅灯塔，歪歪的框子，倒让它更像经过了风浪。\n"
                   "阿轨：出海的人临走都要看一眼，说看了就安心。";
        }
        if (branch == "C") {
            return std::string(picture_order(state)) +
                   "两幅小画并排挂在候船厅的墙上。\n"
                   "阿轨：看画的人都要争一争，先看哪一幅。";
        }
        return std::string(n.body);
    }
    if (story_id == "mei" && at_node == "return") {
        std::string_view middle = has_fact(state, "gallery")
                                      ? "你把画挂在渡口的样子一五一十讲给她听，她听得很仔细。"
                                      : "你告诉她，阿轨的回条上说，画已经挂好了。";
        return "你回到梅婆的小屋，她正站在门口等你。\n" + std::string(middle) +
               "\n梅婆：画有了去处，我心里这块石头就落地了。";
    }
    return std::string(n.body);
}

}  // namespace game::ResidentStoryCatalog
