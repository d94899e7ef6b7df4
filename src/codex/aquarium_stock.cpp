#include "codex/aquarium_stock.h"

#include <set>
#include <string>

#include "data/fish_catalog.h"

namespace game::AquariumStock {

namespace {

std::string uid_of(const json& fish) {
    if (fish.is_object()) {
        auto it = fish.find("uid");
        if (it != fish.end() && it->is_string()) return it->get<std::string>();
    }
    return "";
}

}  // namespace

bool valid(const json& value, const json& cargo) {
    if (!value.is_array() || value.size() > CAPACITY) return false;
    std::set<std::string> hold;
    if (cargo.is_array()) {
        for (const auto& fish : cargo) hold.insert(uid_of(fish));
    }
    std::set<std::string> seen;
    for (const auto& fish : value) {
        if (!FishCatalog::valid_catch(fish)) return false;
        std::string uid = uid_of(fish);
        if (!seen.insert(uid).second || hold.count(uid)) return false;
    }
    return true;
}

}  // namespace game::AquariumStock
