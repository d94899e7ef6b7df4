#pragma once
// The whole-game save: the document built from the trade ledger and the world's records, its
// rules, the main save file and the daily coin account paid into it. Nothing is restored until
// the whole document has passed every rule.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/bounty_reward.h"
#include "data/dragon_rod_trial.h"
#include "data/economy_account.h"
#include "data/save_disk.h"
#include "engine/core/node.h"

namespace eng {
class WriteQueue;
}

namespace game {

class LedgerWorld;
class TradeLedger;

class GameSave {
  public:
    using json = nlohmann::json;

    static constexpr int SAVE_VERSION = 10;
    static constexpr const char* SAVE_FILE = "archipelago_trade_v066.json";
    static std::string SAVE_PATH();

    explicit GameSave(TradeLedger& ledger) : ledger(ledger) {}

    TradeLedger& ledger;

    // Records the save carries for the parts of the game that own no saved state of their own
    // yet: the aquarium, the loot caches, the daily tasks, the unlocks, the dragon rod trial,
    // the bounty reward and the shops visited.
    json aquarium_fish = json::array();
    json aquarium_decor = json::object();
    json loot_records = json::object();
    json daily_state = json::object();
    bool henglan_unlocked = false;
    bool christmas_unlocked = false;
    DragonRodTrial dragon_trial;
    BountyReward bounty_reward;
    std::set<std::string> visited;

    // --- Save file ---
    bool persistence = false;
    // Where a persistent save writes (the tree's SaveDisk); without one nothing is written and
    // saving reports failure.
    SaveDisk* disk = nullptr;
    std::string save_path = SAVE_PATH();
    bool load_failed = false;

    // Whether saving and loading may run for a process started with these switches: off under
    // the engine's "--script" and the game's test and capture switches ("--test" included,
    // which like the others only prepares the world).
    static bool persistence_allowed(bool script, const std::vector<std::string>& user_switches);

    // --- Save document ---
    json snapshot(LedgerWorld& world);
    bool restore(const json& data, LedgerWorld& world, bool validate_only = false);
    static bool valid_economy(const json& value);
    // Both first wait for the background writes, so the file is always the newest one.
    bool save_game(LedgerWorld& world);
    bool load_game(LedgerWorld& world);
    // Whether the document's story record may be written (logged when it may not).
    bool story_writable(const json& doc) const;

    // --- Background saves (made while playing, with nothing read back at once) ---
    // The queue they go through; without one they are written at once.
    void use_write_queue(eng::WriteQueue* queue);
    // Waits until every queued write is on disk and its result handed out.
    void settle_writes();
    // Builds the document now and has the queue write it. `done` hears on the main thread
    // whether the save was written, as save_game would answer: at once when it is refused or
    // there is nothing to write, at the next frame when written in the background.
    void save_game_later(LedgerWorld& world, std::function<void(bool)> done);

    // --- Daily coin account ---
    EconomyAccount economy;
    EconomyAccount& account();
    // The last receipt paid in (saved, so a receipt is never paid twice).
    std::string last_economy_receipt;
    // Pays in a receipt once (by its id); a valid "daily" record replaces the daily tasks.
    void apply_economy_reward(const json& receipt);
    void recover_economy_reward(LedgerWorld& world);
    // Monotonic milliseconds for the recovery back-off (a test seam).
    std::function<int64_t()> now_ms;
    // While saves keep failing, a pending receipt is retried after this long, doubling up to
    // the cap, instead of on every tick.
    static constexpr int64_t RECOVERY_FIRST_DELAY_MS = 1000;
    static constexpr int64_t RECOVERY_MAX_DELAY_MS = 60000;

  private:
    struct RestorePlan;
    bool check_document(const json& data, RestorePlan& plan) const;
    // What a save answers without writing (saving off, the title menu up, a kept unreadable
    // save, another copy holding the folder); nothing when the document is to be written.
    std::optional<bool> answer_without_writing(LedgerWorld& world) const;
    eng::WeakRef<eng::WriteQueue> writes_;
    int64_t recovery_delay_ms_ = 0;
    // The account's receipts revision at which this slot was last seen without a receipt.
    uint64_t receipts_clear_at_ = 0;
    std::string receipts_clear_slot_;
    int64_t recovery_next_ms_ = 0;
};

}  // namespace game
