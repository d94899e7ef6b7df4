// Writing and reading the main save file, and the two-phase daily payments into it.

#include <algorithm>

#include "data/save_io.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"
#include "quests/daily_tasks.h"
#include "save/game_save.h"
#include "trade/ledger_world.h"
#include "trade/trade_ledger.h"

namespace game {

using json = nlohmann::json;

std::string GameSave::SAVE_PATH() {
    return eng::files::join(eng::files::data_dir(), SAVE_FILE);
}

// One matching switch is enough to turn saving off, and a script run turns it off whatever the
// switches are. The whole string has to match, so "--test=1" would still leave saving on.
bool GameSave::persistence_allowed(bool script, const std::vector<std::string>& user_switches) {
    if (script) return false;
    for (const std::string& s : user_switches)
        if (s == "--test" || s == "--test-harbor" || s == "--capture-harbor" || s == "--test-trade")
            return false;
    return true;
}

// Copies the persistence flag into the economy on each call, so a later change of the flag reaches
// it the next time the account is fetched here.
EconomyAccount& GameSave::account() {
    economy.persistence = persistence;
    return economy;
}

// True does not mean that a file was written: with persistence off or the menu active nothing is
// written and the answer is still true. After a failed load the answer is false, which keeps the
// unreadable file from being replaced by the state in memory.
bool GameSave::save_game(LedgerWorld& world) {
    if (!persistence) return true;
    if (world.menu_active()) return true;
    if (load_failed) return false;
    // Another copy of the game owns the data folder: its voyage is not written over.
    if (!SaveIo::may_write()) return false;
    std::string text = eng::json_util::dump_pretty(snapshot(world));
    std::string err = SaveIo::write(save_path, text);
    if (!err.empty()) {
        eng::log_error("Save not written to %s: %s", save_path.c_str(), err.c_str());
        return false;
    }
    return true;
}

// False covers both "no save" and "bad save"; load_failed tells them apart. A missing file leaves
// that flag as it was, and here only a complete restore clears it.
bool GameSave::load_game(LedgerWorld& world) {
    if (!persistence || !eng::files::exists(save_path)) return false;
    std::string err;
    json doc;
    if (!SaveIo::read_document(save_path, doc, &err)) {
        eng::log_error("Save unreadable %s: %s", save_path.c_str(), err.c_str());
        load_failed = true;
        return false;
    }
    if (!restore(doc, world)) {
        eng::log_error("Save refused by its rules: %s", save_path.c_str());
        load_failed = true;
        return false;
    }
    load_failed = false;
    return true;
}

// The id of the last receipt makes this repeatable: recover_economy_reward may pass in the same
// receipt after a failed save, and the coins are added once.
void GameSave::apply_economy_reward(const json& receipt) {
    if (!receipt.is_object()) return;
    std::string id = receipt.value("id", std::string());
    if (id == last_economy_receipt) return;
    const json& c = receipt.contains("coins") ? receipt["coins"] : json(0);
    // A receipt of 200 coins pays 80, one of -5 pays 0, and a value that is not a number pays 0.
    int64_t coins_in = c.is_number() ? eng::json_util::to_int_clamped(c.get<double>(), 0, 80) : 0;
    ledger.add_coins(coins_in);
    last_economy_receipt = id;
    auto daily = receipt.find("daily");
    if (daily != receipt.end() && daily->is_object() && !daily->empty() &&
        DailyTasks::valid(*daily))
        daily_state = *daily;
}

// The order is apply, save, then acknowledge. If the save fails, the receipt stays pending and a
// later call tries again.
void GameSave::recover_economy_reward(LedgerWorld& world) {
    if (world.menu_active()) return;
    EconomyAccount& acc = account();
    json receipt = acc.pending(save_path);
    if (receipt.empty()) {
        recovery_delay_ms_ = 0;
        return;
    }
    int64_t now = now_ms ? now_ms() : static_cast<int64_t>(eng::ticks_msec());
    if (recovery_delay_ms_ > 0 && now < recovery_next_ms_) return;
    apply_economy_reward(receipt);
    if (save_game(world)) {
        acc.acknowledge(save_path);
        if (acc.pending(save_path).empty()) {
            recovery_delay_ms_ = 0;
            return;
        }
    }
    // The save or the account's acknowledgement keeps failing (a full disk, say): back off
    // instead of rewriting both files every tick.
    recovery_delay_ms_ = recovery_delay_ms_ == 0
                             ? RECOVERY_FIRST_DELAY_MS
                             : std::min(RECOVERY_MAX_DELAY_MS, recovery_delay_ms_ * 2);
    // With a first delay of F the waits run F, 2F, 4F and so on up to the maximum. Success or an
    // empty account sets the delay back to 0, so the next receipt is tried at once.
    recovery_next_ms_ = now + recovery_delay_ms_;
}

}  // namespace game
