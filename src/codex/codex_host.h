#pragma once
// What the handbook, the advice card and their pages need of the running game beyond the world
// root's own fields: the trade controller, the aquarium's store, the rod unlocks, the chart and
// the advisor's view of the player's situation. The game's world fills it in.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codex/aquarium_stock.h"
#include "codex/fish_targets.h"

namespace game {

class World;
class SeaTrade;
class TradeLedger;

struct RodUnlocks {
    bool frontier = false;  // the bounty reward was claimed
    bool henglan = false;
    bool christmas = false;
    int64_t trial_remaining = 0;  // dragon-rod trial casts left
};

struct CodexHost {
    World* world = nullptr;
    TradeLedger* ledger = nullptr;
    SeaTrade* trade = nullptr;
    std::function<FishTargets::Situation()> situation;
    std::function<AquariumStock::Store()> store;
    std::function<RodUnlocks()> rods;
    // A trade panel, salvage, encounter or commission card holds the world.
    std::function<bool()> busy;
    std::function<void(bool)> expand_chart;
    // The bait stock by level and the bait chosen for fishing.
    std::function<std::array<int, 3>()> bait_stock;
    // The trade controller's save (it reports its own failure).
    std::function<void()> save;
    // Names in the fishing session's catch journal.
    std::function<std::vector<std::string>()> journal_names;
    // Texts grow on touch devices.
    std::function<bool()> touch;
};

}  // namespace game
