#include "story/corn_story_catalog.h"

#include <algorithm>

#include "data/record_checks.h"

namespace game::CornStoryCatalog {

bool is_node(std::string_view id) {
    return std::find(NODE_IDS.begin(), NODE_IDS.end(), id) != NODE_IDS.end();
}

json initial() {
    return json{{"version", 1},        {"node", "welcome"}, {"started", false},  {"paused", false},
                {"notebook", false},   {"intent", -1},      {"extra", false},    {"help", "self"},
                {"helped_net", false}, {"master", false},   {"departed", false}, {"casts", 0},
                {"kept", 0},           {"released", 0},     {"sold", 0}};
}

bool valid(const json& value) {
    using RecordChecks::at;
    using RecordChecks::whole;
    if (!value.is_object()) return false;
    const json& node = at(value, "node");
    // A missing node reads as the empty text, which names no node.
    if (!node.is_string() || !is_node(node.get_ref<const std::string&>())) return false;
    for (const char* key :
         {"started", "paused", "notebook", "extra", "helped_net", "master", "departed"}) {
        if (!at(value, key).is_boolean()) return false;
    }
    const json& help = at(value, "help");
    if (!help.is_string() ||
        std::find(HELPS.begin(), HELPS.end(), help.get_ref<const std::string&>()) == HELPS.end()) {
        return false;
    }
    if (!whole(at(value, "intent"), -1, 3)) return false;
    for (const char* key : {"version", "casts", "kept", "released", "sold"}) {
        if (!whole(at(value, key), 0, 9999999)) return false;
    }
    return value["version"].get<double>() == 1.0;
}

}  // namespace game::CornStoryCatalog
