#include "story/resident_story_catalog.h"

#include <algorithm>

#include "data/record_checks.h"

namespace game::ResidentStoryCatalog {

namespace {

// Each graph as played: the story's own nodes, then "farewell" and "next_voyage".
constexpr std::array<std::string_view, 16> LIN_NODES = {
    "start",    "choice",    "A_prepare", "A_taste",    "A_table", "B_prepare",
    "B_table",  "C_prepare", "C_table",   "A_close",    "B_close", "C_close",
    "complete", "next_meal", "farewell",  "next_voyage"};
constexpr std::array<std::string_view, 13> COPPER_NODES = {
    "start",     "measure", "memory",     "choice",   "A_prepare", "A_sit",      "B_prepare",
    "C_prepare", "C_wait",  "invitation", "complete", "farewell",  "next_voyage"};
constexpr std::array<std::string_view, 11> AWI_NODES = {
    "start",     "evidence", "cause",    "choice",   "A_prepare",  "B_prepare",
    "C_prepare", "return",   "complete", "farewell", "next_voyage"};
constexpr std::array<std::string_view, 16> POST_NODES = {
    "start",           "source",    "visit",     "reply",      "old_page", "old_start",
    "choice",          "A_prepare", "B_prepare", "C_prepare",  "confirm",  "complete",
    "old_start_after", "old_end",   "farewell",  "next_voyage"};
constexpr std::array<std::string_view, 17> MEI_NODES = {
    "start",     "detail",    "cloth",     "bird",     "quiet",      "choice",
    "A_prepare", "B_prepare", "C_prepare", "handoff",  "transfer",   "receipt",
    "gallery",   "return",    "complete",  "farewell", "next_voyage"};

using json = nlohmann::json;
using RecordChecks::at;

template <typename List>
bool one_of(const List& list, std::string_view v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

std::string_view text_of(const json& v) {
    return v.is_string() ? std::string_view(v.get_ref<const std::string&>()) : std::string_view();
}

}  // namespace

std::span<const std::string_view> nodes(std::string_view story) {
    if (story == "lin") return LIN_NODES;
    if (story == "copper") return COPPER_NODES;
    if (story == "awi") return AWI_NODES;
    if (story == "post") return POST_NODES;
    if (story == "mei") return MEI_NODES;
    return {};
}

bool has_node(std::string_view story, std::string_view node) {
    auto list = nodes(story);
    return std::find(list.begin(), list.end(), node) != list.end();
}

bool is_story(std::string_view id) {
    return one_of(IDS, id);
}
bool is_flag(std::string_view name) {
    return one_of(FLAGS, name);
}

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

    if (node.size() >= 2 && node[1] == '_' &&
        (node[0] == 'A' || node[0] == 'B' || node[0] == 'C')) {
        if (branch != node.substr(0, 1)) return false;
    }
    bool at_complete = node == "complete";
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

}  // namespace game::ResidentStoryCatalog
