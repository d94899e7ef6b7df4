/*
 * Checks a restored tank against the hold and moves single catch records between the two arrays. A
 * move makes every refusal test before it touches a fish, then changes both arrays, saves, and
 * reverses the change if the save fails. The hold's listener hears only of moves that stuck.
 */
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

std::string transfer(Store& store, const std::string& uid, bool into_tank) {
    if (!store.fish || !store.hold) return "这条鱼已不在原处";
    if (!store.fish->is_array()) *store.fish = json::array();
    if (!store.hold->is_array()) *store.hold = json::array();
    json& source = into_tank ? *store.hold : *store.fish;
    json& target = into_tank ? *store.fish : *store.hold;
    if (into_tank && store.fish->size() >= CAPACITY) return "水族馆已满 · 请先取回一条鱼";
    if (!into_tank && store.hold->size() >= HOLD_LIMIT) return "鱼舱已满";
    // The array's size stands for not found; an empty uid matches nothing, so records without one
    // can't be moved.
    size_t at = source.size();
    for (size_t i = 0; i < source.size(); ++i)
        if (!uid.empty() && uid_of(source[i]) == uid) {
            at = i;
            break;
        }
    if (at == source.size()) return "这条鱼已不在原处";
    json fish = source[at];
    source.erase(at);
    target.push_back(fish);
    if (store.save && !store.save()) {
        // The fish was appended last, so dropping the last element removes it; reinserting at the
        // old index keeps the source's order as well as its contents.
        target.erase(target.size() - 1);
        source.insert(source.begin() + std::ptrdiff_t(at), fish);
        return "保存失败，鱼仍在原处";
    }
    if (store.hold_changed) store.hold_changed();
    return std::string(into_tank ? "已放入 · " : "已取回 · ") + FishCatalog::catch_title(fish);
}

}  // namespace game::AquariumStock
