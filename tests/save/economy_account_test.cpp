#include "data/economy_account.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "data/save_disk.h"
#include "engine/core/files.h"
#include "quests/daily_tasks.h"
#include "save/game_save.h"
#include "save/save_fake_world.h"
#include "trade/trade_ledger.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// 2026-05-01 20:00:00 UTC, which is 04:00 in UTC+8: an account day boundary.
constexpr double TURN = 1777665600.0;

class EconomyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lz_econ_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    EconomyAccount account(bool persistent = true) {
        EconomyAccount a;
        a.persistence = persistent;
        a.disk = &disk;
        a.path = dir + "/" + EconomyAccount::FILE_NAME;
        a.clock_override = TURN + 3600;
        return a;
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir;
    SaveDisk disk;  // clearing its accounts starts a new run of the game
};

TEST_F(EconomyTest, DayTurnsAtFourInTheMorningBeijingTime) {
    EconomyAccount a = account(false);
    a.clock_override = TURN - 1;
    int64_t before = a.today();
    a.clock_override = TURN;
    EXPECT_EQ(a.today(), before + 1);
    a.clock_override = 0;
    EXPECT_EQ(a.today(), 1);
}

TEST_F(EconomyTest, DailyCapAndTokensOncePerDayAcrossSaves) {
    EconomyAccount a = account();
    a.state()["spent"] = 75;
    json r = a.reserve("task:caught", 6, "main");
    EXPECT_EQ(r["coins"], 5);
    a.acknowledge("main");
    json r2 = a.reserve("task:sold", 6, "main");
    EXPECT_EQ(r2["coins"], 0);  // beyond the cap the token is still claimed
    a.acknowledge("main");
    EXPECT_TRUE(a.reserve("task:sold", 6, "slot2").empty());  // another save, same day
    EXPECT_EQ(a.remaining("task:sold", 6), 0);
    // A pending receipt blocks a second reservation for that save until acknowledged.
    EXPECT_FALSE(a.reserve("task:sail", 5, "main").empty());
    EXPECT_TRUE(a.reserve("task:visit", 5, "main").empty());
    EXPECT_FALSE(a.pending("main").empty());
    // The day turns: counters reset, the pending receipt stays.
    a.clock_override = TURN + 86400 + 10;
    json& s = a.state();
    EXPECT_EQ(s["spent"], 0);
    EXPECT_TRUE(s["claimed"].empty());
    EXPECT_FALSE(a.pending("main").empty());
    EXPECT_TRUE(EconomyAccount::valid(s));
    // The record is shared by every account object of the run.
    EconomyAccount b = account();
    b.clock_override = a.clock_override;
    EXPECT_FALSE(b.pending("main").empty());
}

// An account keeps its record at hand between calls, yet reads the one the disk holds now: after
// a new run of the game (the table cleared), a replaced record or a move to another file.
TEST_F(EconomyTest, AnAccountFollowsItsRecordThroughANewRunAndAnotherFile) {
    EconomyAccount a = account();
    a.state()["spent"] = 40;
    ASSERT_TRUE(a.save());
    json written = a.state();
    written["spent"] = 10;
    std::ofstream(a.path, std::ios::binary) << written.dump();
    EXPECT_EQ(a.state()["spent"], 40) << "within a run the record in memory is the one";
    disk.accounts().clear();
    EXPECT_EQ(a.state()["spent"], 10) << "a new run reads the file";
    disk.accounts()[a.path]["spent"] = 25;
    EXPECT_EQ(a.state()["spent"], 25) << "a record replaced in the table";
    const std::string first = a.path;
    a.path = dir + "/other_" + EconomyAccount::FILE_NAME;
    EXPECT_EQ(a.state()["spent"], 0) << "another file, a fresh day";
    a.path = first;
    EXPECT_EQ(a.state()["spent"], 25);
}

// A disk made where a freed one stood is another table: an account that kept a record of the old
// one looks again, even after another account on the new disk has touched its table.
TEST_F(EconomyTest, AnAccountOnADiskMadeWhereAFreedOneStoodReadsTheNewDisk) {
    alignas(SaveDisk) unsigned char room[sizeof(SaveDisk)];
    SaveDisk* shared = std::construct_at(reinterpret_cast<SaveDisk*>(room));
    EconomyAccount a = account(), b = account();
    a.disk = b.disk = shared;
    b.path = dir + "/other_" + EconomyAccount::FILE_NAME;
    a.state()["spent"] = 40;
    std::destroy_at(shared);
    ASSERT_EQ(std::construct_at(reinterpret_cast<SaveDisk*>(room)), shared);
    b.state()["spent"] = 7;
    EXPECT_EQ(a.state()["spent"], 0) << "a fresh record on the disk that stands now";
    EXPECT_EQ(b.state()["spent"], 7);
    std::destroy_at(shared);
}

TEST_F(EconomyTest, BrokenAccountFileDisablesPaymentsAndStaysUntouched) {
    const std::string bad[] = {
        R"({"day":5,"spent":0,"claimed":[],"bounties":4,"pending":{},"migrated":false})",
        R"({"day":5,"spent":0,"claimed":["task:fly"],"bounties":0,"pending":{},"migrated":false})",
        R"({"day":5,"spent":0,"claimed":[],"bounties":0,"pending":{},"migrated":false)",
        R"({"day":1e300,"spent":0,"claimed":[],"bounties":0,"pending":{},"migrated":false})",
    };
    for (const std::string& text : bad) {
        disk.accounts().clear();
        EconomyAccount a = account();
        std::ofstream(a.path, std::ios::binary) << text;
        EXPECT_TRUE(a.state().empty()) << text;
        EXPECT_TRUE(a.failed);
        EXPECT_EQ(a.remaining("task:caught", 6), 0);
        EXPECT_TRUE(a.reserve("task:caught", 6, "main").empty());
        EXPECT_FALSE(a.has_bounty_bonus());
        EXPECT_FALSE(a.reserve_bounty());
        EXPECT_FALSE(a.save());
        EXPECT_EQ(read(a.path), text);
    }
}

TEST_F(EconomyTest, FailedAccountWritesUndoTheirChange) {
    EconomyAccount a = account();
    disk.set_writer([](const std::string&, std::string_view) { return "no space"; });
    EXPECT_TRUE(a.reserve("task:caught", 6, "main").empty());
    EXPECT_EQ(a.remaining("task:caught", 6), 6);
    EXPECT_FALSE(a.reserve_bounty());
    EXPECT_EQ(a.state()["bounties"], 0);
    disk.set_writer(nullptr);
    ASSERT_FALSE(a.reserve("task:caught", 6, "main").empty());
    disk.set_writer([](const std::string&, std::string_view) { return "no space"; });
    a.acknowledge("main");
    EXPECT_FALSE(a.pending("main").empty());
}

TEST_F(EconomyTest, ReservationNeverWritesARecordTheFileRefuses) {
    EconomyAccount a = account();
    json& pending = a.state()["pending"];
    for (size_t i = 0; i < EconomyAccount::MAX_PENDING; ++i)
        pending["save" + std::to_string(i)] = {
            {"id", "1:" + std::to_string(i)}, {"coins", 0}, {"token", "task:sail"}, {"day", 5}};
    ASSERT_TRUE(EconomyAccount::valid(a.state()));
    EXPECT_TRUE(a.reserve("task:caught", 6, "one more").empty());
    EXPECT_TRUE(EconomyAccount::valid(a.state()));
    EXPECT_EQ(a.remaining("task:caught", 6), 6);
    a.acknowledge("save0");
    EXPECT_FALSE(a.reserve("task:caught", 6, "one more").empty());
}

TEST_F(EconomyTest, BountyBonusThreeADay) {
    EconomyAccount a = account();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(a.has_bounty_bonus());
        EXPECT_TRUE(a.reserve_bounty());
    }
    EXPECT_FALSE(a.has_bounty_bonus());
    EXPECT_FALSE(a.reserve_bounty());
    EXPECT_TRUE(EconomyAccount::valid(a.state()));
}

TEST_F(EconomyTest, OlderDailyStateFoldsInOnce) {
    EconomyAccount a = account();
    a.migrate_daily({{"claimed", {"caught", "visit"}}, {"rewards", {25, 100}}});
    EXPECT_EQ(a.state()["spent"], 15 + 25 + 15 + 40);
    EXPECT_EQ(a.remaining("task:visit", 5), 0);
    EXPECT_EQ(a.remaining("milestone:100", 5), 0);
    a.migrate_daily({{"claimed", {"sold"}}});  // already folded in today: ignored
    EXPECT_EQ(a.state()["claimed"].size(), 4u);
}

TEST_F(EconomyTest, ReceiptPaysIntoASaveOnce) {
    TradeLedger ledger;
    GameSave save{ledger};
    ledger.stored_coins = 100;
    json daily = DailyTasks::initial(3);
    json receipt = {
        {"id", "9:1"}, {"coins", 6}, {"token", "task:caught"}, {"day", 3}, {"daily", daily}};
    save.apply_economy_reward(receipt);
    save.apply_economy_reward(receipt);
    EXPECT_EQ(ledger.stored_coins, 106);
    EXPECT_EQ(save.last_economy_receipt, "9:1");
    EXPECT_EQ(save.daily_state, daily);
}

// The two-phase payment as the daily tasks run it, over real files, with the n-th write of
// the run failing and the program "restarting" right after the failure.
class TwoPhasePayment : public EconomyTest {
  protected:
    struct Run {
        TradeLedger ledger;
        GameSave save{ledger};
        save_test::FakeWorld world;
    };
    void start(Run& run) {
        run.save.persistence = true;
        run.save.disk = &disk;
        run.save.save_path = dir + "/" + GameSave::SAVE_FILE;
        run.save.economy.path = dir + "/" + EconomyAccount::FILE_NAME;
        run.save.economy.clock_override = TURN + 3600;
        if (fs::exists(run.save.save_path)) {
            ASSERT_TRUE(run.save.load_game(run.world));
        }
    }
    // false when the claim was refused
    static bool pay(Run& run, const std::string& token, int64_t amount) {
        GameSave& l = run.save;
        l.recover_economy_reward(run.world);
        EconomyAccount& acc = l.account();
        if (acc.remaining(token, amount) == 0 && !acc.state().empty()) {
            json& claimed = acc.state()["claimed"];
            if (std::find(claimed.begin(), claimed.end(), json(token)) != claimed.end())
                return l.save_game(run.world);
        }
        json receipt = acc.reserve(token, amount, l.save_path, l.daily_state);
        if (receipt.empty()) return false;
        l.apply_economy_reward(receipt);
        if (l.save_game(run.world)) acc.acknowledge(l.save_path);
        return true;
    }
    // An empty folder and a new run of the game.
    void fresh_folder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        disk.accounts().clear();
    }
    int writes = 0;
    int fail_at = 0;
};

TEST_F(TwoPhasePayment, EveryCoinArrivesExactlyOnceWhateverWriteFails) {
    // Writes of one payment: 1 the account's reservation, 2 the game save, 3 the account's
    // acknowledgement.
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        fresh_folder();
        {
            Run first;
            start(first);
            first.ledger.stored_coins = 100;
            ASSERT_TRUE(first.save.save_game(first.world));
            writes = 0;
            fail_at = failing;
            disk.set_writer([this](const std::string& path, std::string_view data) {
                if (++writes == fail_at) return std::string("simulated crash");
                return eng::files::write_atomic(path, data);
            });
            pay(first, "task:caught", 6);
            disk.set_writer(nullptr);
        }
        // Restart: a new process reads both files again.
        disk.accounts().clear();
        Run second;
        start(second);
        second.save.recover_economy_reward(second.world);
        pay(second, "task:caught", 6);  // the player claims again; it must not pay twice
        EXPECT_EQ(second.ledger.stored_coins, 106);
        EXPECT_TRUE(second.save.account().pending(second.save.save_path).empty());
        EXPECT_EQ(second.save.account().state()["spent"], 6);
        // And what is on disk agrees after one more restart.
        disk.accounts().clear();
        Run third;
        start(third);
        EXPECT_EQ(third.ledger.stored_coins, 106);
    }
}

TEST_F(TwoPhasePayment, RecoveryBacksOffWhileSavesKeepFailing) {
    Run run;
    start(run);
    int64_t now = 0;
    run.save.now_ms = [&] { return now; };
    disk.set_writer([this](const std::string& path, std::string_view data) {
        ++writes;
        if (path.find(GameSave::SAVE_FILE) != std::string::npos) return std::string("full");
        return eng::files::write_atomic(path, data);
    });
    pay(run, "task:sold", 6);  // reserved, then the save fails
    int after_pay = writes;
    for (int i = 0; i < 100; ++i) run.save.recover_economy_reward(run.world);
    EXPECT_EQ(writes, after_pay + 1);  // one retry, then it waits
    now += GameSave::RECOVERY_FIRST_DELAY_MS;
    run.save.recover_economy_reward(run.world);
    EXPECT_EQ(writes, after_pay + 2);
    now += GameSave::RECOVERY_FIRST_DELAY_MS;  // the wait has doubled
    run.save.recover_economy_reward(run.world);
    EXPECT_EQ(writes, after_pay + 2);
    disk.set_writer(nullptr);
    now += 10 * GameSave::RECOVERY_FIRST_DELAY_MS;
    run.save.recover_economy_reward(run.world);
    EXPECT_TRUE(run.save.account().pending(run.save.save_path).empty());
    EXPECT_EQ(run.ledger.stored_coins, 126);
}

// Recovery reads the account only when a receipt may have come: each way one can arrive after
// the slot was seen clear must still be paid in at the next step.
TEST_F(TwoPhasePayment, RecoveryPaysAReceiptHoweverItArrivesAfterAClearStep) {
    const auto receipt_for = [](const std::string& id) {
        return json{{"id", id}, {"coins", 5}, {"token", "task:visit"}, {"day", 1}};
    };
    struct Case {
        const char* name;
        std::function<void(Run&)> leave;
    };
    const Case cases[] = {
        {"another account on the disk reserves for this slot",
         [&](Run& run) {
             EconomyAccount other = account();
             ASSERT_FALSE(other.reserve("task:visit", 5, run.save.save_path).empty());
         }},
        {"the disk's table is handed a record with a receipt",
         [&](Run& run) {
             disk.accounts()[run.save.economy.path]["pending"][run.save.save_path] = receipt_for("t:1");
         }},
        {"the game switches to a slot with a receipt",
         [&](Run& run) {
             const std::string other_slot = dir + "/slot_b.json";
             disk.accounts()[run.save.economy.path]["pending"][other_slot] = receipt_for("t:2");
             run.save.recover_economy_reward(run.world);  // still the first slot: clear
             run.save.save_path = other_slot;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_folder();
        Run run;
        start(run);
        run.ledger.stored_coins = 100;
        for (int i = 0; i < 3; ++i) run.save.recover_economy_reward(run.world);
        EXPECT_EQ(run.ledger.stored_coins, 100);
        c.leave(run);
        run.save.recover_economy_reward(run.world);
        EXPECT_EQ(run.ledger.stored_coins, 105);
        EXPECT_TRUE(run.save.account().pending(run.save.save_path).empty());
    }
}

TEST_F(TwoPhasePayment, RecoveryBacksOffWhileTheAcknowledgementKeepsFailing) {
    Run run;
    start(run);
    run.ledger.stored_coins = 100;
    int64_t now = 0;
    run.save.now_ms = [&] { return now; };
    bool account_full = false;
    disk.set_writer([&](const std::string& path, std::string_view data) {
        ++writes;
        if (account_full && path.find(EconomyAccount::FILE_NAME) != std::string::npos)
            return std::string("full");
        if (path.find(EconomyAccount::FILE_NAME) != std::string::npos) account_full = true;
        return eng::files::write_atomic(path, data);
    });
    pay(run, "task:sold", 6);  // reserved and saved; the acknowledgement fails
    ASSERT_FALSE(run.save.account().pending(run.save.save_path).empty());
    int after_pay = writes;
    for (int i = 0; i < 100; ++i) run.save.recover_economy_reward(run.world);
    EXPECT_EQ(writes, after_pay + 2);  // one save and one acknowledgement, then it waits
    account_full = false;
    disk.set_writer(nullptr);
    now += GameSave::RECOVERY_FIRST_DELAY_MS;
    run.save.recover_economy_reward(run.world);
    EXPECT_TRUE(run.save.account().pending(run.save.save_path).empty());
    EXPECT_EQ(run.ledger.stored_coins, 106);
}

}  // namespace
}  // namespace game
