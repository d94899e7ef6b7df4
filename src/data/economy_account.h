#pragma once
// The device-wide daily coin account: caps what daily tasks and milestones pay per real day
// across every save, in a file of its own that no slot holds and no load replaces.
// Payments run in two phases (reserve here, pay into the save, save, acknowledge here), so a
// crash between the two files pays every coin exactly once.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class SaveDisk;

class EconomyAccount {
  public:
    using json = nlohmann::json;

    static constexpr const char* FILE_NAME = "economy_account_v1.json";
    static constexpr int64_t DAILY_CAP = 80;
    static constexpr int64_t BOUNTY_BONUS_PER_DAY = 3;
    static constexpr int64_t MAX_DAY = 999999;
    static constexpr size_t MAX_PENDING = 100;
    static constexpr size_t MAX_FILE_BYTES = 4u * 1024u * 1024u;
    static const std::array<const char*, 12> TOKENS;

    // The account file in the per-user data folder.
    static std::string PATH();

    std::string path = PATH();
    bool persistence = false;
    // Where a persistent account reads, keeps and writes its record: one record per file path
    // for the whole run, shared by every account on the same disk. Without one a persistent
    // account is unusable (and says so once).
    SaveDisk* disk = nullptr;
    json memory = json::object();
    bool failed = false;
    double clock_override = -1.0;

    int64_t today() const;
    // The live record of today (changed in place by callers), or an empty object when the
    // account is unusable.
    json& state();
    bool save();
    int64_t day();
    int64_t remaining(const std::string& token, int64_t amount);
    json reserve(const std::string& token, int64_t amount, const std::string& slot,
                 const json& daily = json::object());
    json pending(const std::string& slot);
    void acknowledge(const std::string& slot);
    // Moves whenever pending() may answer otherwise: a reservation or an acknowledgement by any
    // account in the process, or this account's record found anew (another disk, path or table,
    // or saving switched on or off). Receipts change only through reserve and acknowledge.
    uint64_t receipts_revision();
    void migrate_daily(const json& old);
    bool has_bounty_bonus();
    bool reserve_bounty();
    // The same reservation, held open for `slot` until the save that carries the commission is
    // written: its id, or "" when nothing was reserved. `settle_bounty` closes it, keeping the
    // allowance spent or (`keep` false: the save never got the commission) giving it back.
    std::string reserve_bounty_pending(const std::string& slot);
    std::string pending_bounty(const std::string& slot);
    bool settle_bounty(const std::string& slot, bool keep);

    static bool is_token(const json& value);
    static bool valid(const json& data);

  private:
    json* live();
    bool usable();
    json unusable_ = json::object();
    // The record live() found last, for the disk, path and table generation it found it in.
    json* found_ = nullptr;
    const SaveDisk* found_disk_ = nullptr;
    uint64_t found_generation_ = 0;
    std::string found_path_;
    // The record receipts_revision() last answered for.
    const json* revision_record_ = nullptr;
    static uint64_t receipt_moves_;
};

}  // namespace game
