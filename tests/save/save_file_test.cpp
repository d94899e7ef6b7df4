#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/save_disk.h"
#include "data/save_io.h"
#include "engine/core/files.h"
#include "engine/core/json_util.h"
#include "engine/core/rng.h"
#include "engine/core/write_queue.h"
#include "engine/core/crypto.h"
#include "engine/render/image.h"
#include "save/game_save.h"
#include "save/save_fake_world.h"
#include "save/save_reset.h"
#include "trade/trade_ledger.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using save_test::FakeWorld;
using json = nlohmann::json;

class SaveFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lz_save_XXXXXX";
        dir = mkdtemp(tmpl);
        path = dir + "/" + GameSave::SAVE_FILE;
        save.persistence = true;
        save.disk = &disk;
        save.save_path = path;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Another save on the same file and disk, as the next start of the game makes it.
    void on_this_file(GameSave& other) {
        other.persistence = true;
        other.disk = &disk;
        other.save_path = path;
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void write(const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string dir, path;
    SaveDisk disk;
    TradeLedger ledger;
    GameSave save{ledger};
    FakeWorld world;
};

// Key order in the text: every object's keys ascending.
bool keys_sorted(const json& v) {
    if (v.is_object()) {
        std::string last;
        for (const auto& [k, x] : v.items()) {
            if (k < last || !keys_sorted(x)) return false;
            last = k;
        }
    } else if (v.is_array()) {
        for (const json& x : v)
            if (!keys_sorted(x)) return false;
    }
    return true;
}

TEST_F(SaveFileTest, RoundTripThroughTheFile) {
    eng::Rng rng(4);
    ledger.refresh_maps(rng);
    ledger.stored_coins = 777;
    // A restore lists every shop's standing and marks the hold's species found, so the
    // running state here is already in that form.
    for (const char* shop : {"harbor", "town", "industry", "transit", "reef"})
        ledger.reputation[shop] = 0;
    ledger.reputation["reef"] = 4;
    ledger.discover("bream", true);
    ledger.discover("silver");
    ledger.buy_map(ledger.map_stock[0]);
    ledger.upgrades.insert("engine_turbo");
    world.mounted.insert("engine_turbo");
    world.hold.push_back(ledger_test::fish("silver", "abc"));
    world.bait = json::array({3, 2, 1});
    world.gear = 1;
    world.active = "mule";
    world.owned.insert("mule");
    world.story["chapter"] = 2;
    world.storage = StorageState::make(5, 6, 7, 1, 180);
    world.supplies["fuel"] = 42.5;
    ASSERT_TRUE(save.save_game(world));

    std::string text = read(path);
    EXPECT_EQ(text.rfind("{\n\t\"aquarium_decor\"", 0), 0u) << text.substr(0, 40);
    json doc;
    ASSERT_TRUE(eng::json_util::parse(text, doc));
    EXPECT_EQ(doc["version"], 10);
    EXPECT_TRUE(keys_sorted(doc));
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    TradeLedger again;
    GameSave again_save{again};
    on_this_file(again_save);
    FakeWorld fresh;
    ASSERT_TRUE(again_save.load_game(fresh));
    EXPECT_FALSE(again_save.load_failed);
    json a = save.snapshot(world), b = again_save.snapshot(fresh);
    a.erase("saved_at");
    b.erase("saved_at");
    EXPECT_EQ(a, b);
    EXPECT_EQ(fresh.active, "mule");
    EXPECT_EQ(fresh.supply("fuel"), 42.5);
}

TEST_F(SaveFileTest, PersistenceOffAndMenuWriteNothing) {
    save.persistence = false;
    EXPECT_TRUE(save.save_game(world));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(save.load_game(world));
    save.persistence = true;
    save.disk = &disk;
    ASSERT_TRUE(save.save_game(world));
    std::string before = read(path);
    ledger.stored_coins = 1;
    world.menu = true;
    EXPECT_TRUE(save.save_game(world));
    EXPECT_EQ(read(path), before);
}

TEST_F(SaveFileTest, UnreadableFilesAreKeptAndNeverOverwritten) {
    const char* const broken[] = {"{", "{\"version\": 11}", "[1, 2]", "", "{\"coins\": 1e400}"};
    for (const char* text : broken) {
        TradeLedger l;
        GameSave l_save{l};
        l_save.persistence = true;
        l_save.disk = &disk;
        l_save.save_path = path;
        write(path, text);
        FakeWorld w;
        w.story["chapter"] = 4;
        EXPECT_FALSE(l_save.load_game(w)) << text;
        EXPECT_TRUE(l_save.load_failed);
        EXPECT_EQ(w.story["chapter"], 4);
        EXPECT_FALSE(l_save.save_game(w));
        EXPECT_EQ(read(path), text);
    }
    // No file at all: a new game, and the first save creates it.
    fs::remove(path);
    TradeLedger l;
    GameSave l_save{l};
    l_save.persistence = true;
    l_save.disk = &disk;
    l_save.save_path = path;
    EXPECT_FALSE(l_save.load_game(world));
    EXPECT_FALSE(l_save.load_failed);
    EXPECT_TRUE(l_save.save_game(world));
    EXPECT_TRUE(fs::exists(path));
}

// A 720 x 480 JPEG with a picture in it, as base64; `damaged` overwrites a stretch of its body
// and leaves the header whole.
std::string photo_text(bool damaged) {
    eng::Image img(720, 480);
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        const size_t x = (i / 4) % 720, y = i / 4 / 720;
        img.pixels[i] = uint8_t(i % 4 == 3 ? 255 : (x / 3 + y / 2 + (i % 4) * 60) % 256);
    }
    std::string bytes = eng::encode_jpeg(img, 88);
    if (damaged) std::fill(bytes.begin() + long(bytes.size() / 2), bytes.begin() + long(bytes.size() / 2) + 300, '\xFF');
    return eng::base64_encode(bytes);
}

TEST_F(SaveFileTest, APhotoThatCannotBeShownGoesAloneAndTheSaveLoads) {
    ledger.stored_coins = 321;
    world.story["chapter"] = 3;
    for (const auto& [key, damaged] : {std::pair{"main_1", false}, {"main_2", true}})
        world.story["diary_photos"][key] = {
            {"day", 4}, {"people", {"corn"}}, {"image", photo_text(damaged)}, {"version", 2}};
    ASSERT_TRUE(save.save_game(world));

    TradeLedger again;
    GameSave again_save{again};
    on_this_file(again_save);
    FakeWorld fresh;
    ASSERT_TRUE(again_save.load_game(fresh)) << "the header is sound, so the save is";
    EXPECT_EQ(again.stored_coins, 321);
    EXPECT_EQ(fresh.story["chapter"], 3);
    EXPECT_TRUE(fresh.story["diary_photos"].contains("main_1"));
    EXPECT_FALSE(fresh.story["diary_photos"].contains("main_2"));
    // The next save no longer carries it.
    ASSERT_TRUE(again_save.save_game(fresh));
    json doc;
    ASSERT_TRUE(eng::json_util::parse(read(path), doc));
    EXPECT_EQ(doc["story"]["diary_photos"].size(), 1u);
}

// Files within the size cap that would cost far more than a real save to build are refused
// while they are read (how fast is the save bench's to measure).
TEST_F(SaveFileTest, HostileFilesWithinTheSizeCapAreRefused) {
    ASSERT_TRUE(save.save_game(world));
    json good;
    ASSERT_TRUE(SaveIo::read_document(path, good));
    std::string valid = read(path);
    std::string many = "{\"x\":[";
    for (size_t i = 0; i < SaveIo::MAX_SAVE_VALUES; ++i) many += "\"a\",";
    many += "\"a\"]}";
    std::string wide_key(SaveIo::MAX_SAVE_STRING_BYTES + 1, 'k');
    const std::string hostile[] = {
        many,  // too many values
        "{\"x\":\"" + std::string(SaveIo::MAX_SAVE_STRING_BYTES + 1, 'a') +
            "\"}",                   // one long string
        "{\"" + wide_key + "\":1}",  // one long key
        // The same values under the library's reader (the fast one leaves 1e-400 to it).
        "{\"x\":[1e-400," + many.substr(6),
    };
    for (const std::string& text : hostile) {
        ASSERT_LE(text.size(), SaveIo::MAX_SAVE_BYTES);
        write(path, text);
        json doc;
        std::string err;
        EXPECT_FALSE(SaveIo::read_document(path, doc, &err));
        EXPECT_TRUE(err.find("too many values") != std::string::npos ||
                    err.find("over-long string") != std::string::npos)
            << err;
        FakeWorld w;
        TradeLedger l;
        GameSave l_save{l};
        l_save.persistence = true;
        l_save.disk = &disk;
        l_save.save_path = path;
        EXPECT_FALSE(l_save.load_game(w));
        EXPECT_TRUE(l_save.load_failed);
        EXPECT_EQ(read(path), text);  // kept for the player, never overwritten
    }
    write(path, std::string(SaveIo::MAX_SAVE_BYTES + 1, ' '));
    json doc;
    EXPECT_FALSE(SaveIo::read_document(path, doc));
    write(path, valid);
    EXPECT_TRUE(SaveIo::read_document(path, doc));
}

TEST_F(SaveFileTest, SpecialFileAtTheSavePathIsNotASave) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    alarm(10);  // a blocking open would end the run here instead of hanging it
    EXPECT_FALSE(save.load_game(world));
    EXPECT_TRUE(save.load_failed);
    alarm(0);
}

// A save or an account that was never handed a disk must not count as saved.
TEST_F(SaveFileTest, WithoutADiskNothingIsWrittenAndSavingFails) {
    save.disk = nullptr;
    EXPECT_FALSE(save.save_game(world));
    EXPECT_FALSE(fs::exists(path));
    EconomyAccount& account = save.account();
    account.path = dir + "/" + EconomyAccount::FILE_NAME;
    EXPECT_TRUE(account.state().empty()) << "a persistent account without a disk is unusable";
    EXPECT_EQ(account.remaining("sold", 10), 0);
    EXPECT_FALSE(account.save());
    EXPECT_FALSE(fs::exists(account.path));
}

TEST_F(SaveFileTest, FailedWriteReportsFailureAndKeepsTheOldFile) {
    ASSERT_TRUE(save.save_game(world));
    std::string before = read(path);
    disk.set_writer([](const std::string&, std::string_view) { return "disk full"; });
    ledger.stored_coins = 5;
    EXPECT_FALSE(save.save_game(world));
    EXPECT_EQ(read(path), before);
    disk.set_writer(nullptr);
    // A real write that cannot land (its folder is a regular file, which fails for root too)
    // fails the same way.
    std::string not_a_folder = dir + "/not_a_folder";
    write(not_a_folder, "plain");
    save.save_path = not_a_folder + "/" + GameSave::SAVE_FILE;
    EXPECT_FALSE(save.save_game(world));
    EXPECT_EQ(read(not_a_folder), "plain");
    save.save_path = path;
    EXPECT_EQ(read(path), before);
}

// Saves made while playing go through the background writer; whatever reads or writes the
// file next waits for them, and each answer reaches the caller on this thread.
class BackgroundSaveTest : public SaveFileTest {
  protected:
    void SetUp() override {
        SaveFileTest::SetUp();
        save.use_write_queue(&queue);
        // Slow enough that an unwaited write would land after anything written meanwhile.
        disk.set_writer([](const std::string& p, std::string_view data) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            return eng::files::write_atomic(p, data);
        });
    }
    int64_t saved_coins() {
        json doc;
        if (!SaveIo::read_document(path, doc)) return -1;
        return doc.value("coins", int64_t(-1));
    }
    eng::WriteQueue queue;
};

TEST_F(BackgroundSaveTest, LaterSavesNeverLandOverNewerOnesAndReadsSeeThem) {
    std::vector<bool> answers;
    auto answer = [&answers](bool ok) { answers.push_back(ok); };
    ledger.stored_coins = 11;
    save.save_game_later(world, answer);
    EXPECT_TRUE(answers.empty()) << "a queued save answers only once written";
    // A save the player asked for waits for the queued one, then writes over it.
    ledger.stored_coins = 22;
    ASSERT_TRUE(save.save_game(world));
    EXPECT_EQ(answers, std::vector<bool>{true});
    queue.drain();
    EXPECT_EQ(saved_coins(), 22);
    // A load right after a queued save reads that save.
    ledger.stored_coins = 33;
    save.save_game_later(world, answer);
    TradeLedger other;
    GameSave reader{other};
    reader.persistence = true;
    reader.save_path = path;
    reader.use_write_queue(&queue);
    FakeWorld fresh;
    ASSERT_TRUE(reader.load_game(fresh));
    EXPECT_EQ(other.coins(), 33);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

TEST_F(BackgroundSaveTest, RefusalsAnswerAtOnceAndFailuresWhenWritten) {
    ASSERT_TRUE(save.save_game(world));
    const std::string before = read(path);
    struct Case {
        const char* what;
        bool persistence, menu, load_failed, answer;
    };
    const Case refusals[] = {
        {"saving off", false, false, false, true},
        {"title menu up", true, true, false, true},
        {"unreadable save kept", true, false, true, false},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        save.persistence = c.persistence;
        world.menu = c.menu;
        save.load_failed = c.load_failed;
        ledger.stored_coins = 5;
        int heard = 0;
        save.save_game_later(world, [&](bool ok) {
            ++heard;
            EXPECT_EQ(ok, c.answer);
        });
        EXPECT_EQ(heard, 1);
        EXPECT_TRUE(queue.idle());
        EXPECT_EQ(read(path), before);
    }
    save.persistence = true;
    world.menu = false;
    save.load_failed = false;
    disk.set_writer([](const std::string&, std::string_view) { return "disk full"; });
    std::vector<bool> answers;
    save.save_game_later(world, [&answers](bool ok) { answers.push_back(ok); });
    save.settle_writes();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(read(path), before);
    // Without a queue the same save is written at once.
    disk.set_writer(nullptr);
    save.use_write_queue(nullptr);
    ledger.stored_coins = 9;
    answers.clear();
    save.save_game_later(world, [&answers](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(saved_coins(), 9);
}

TEST_F(SaveFileTest, GenerationResetMovesOldSavesAsideOnce) {
    write(dir + "/archipelago_trade_v1.json", "old main");
    write(dir + "/archipelago_trade_v1_slot2.json.tmp", "old tmp");
    write(dir + "/archipelago_trade_v066.json", "current");
    write(dir + "/archipelago_trade_v066_slot1.json", "current slot");
    EXPECT_EQ(SaveReset::apply(disk, dir), "");
    EXPECT_FALSE(fs::exists(dir + "/archipelago_trade_v1.json"));
    EXPECT_EQ(read(dir + "/old_saves/archipelago_trade_v1.json"), "old main");
    EXPECT_EQ(read(dir + "/old_saves/archipelago_trade_v1_slot2.json.tmp"), "old tmp");
    EXPECT_EQ(read(dir + "/archipelago_trade_v066.json"), "current");
    EXPECT_EQ(read(dir + "/archipelago_trade_v066_slot1.json"), "current slot");
    EXPECT_EQ(read(dir + "/" + SaveReset::MARKER), "0.6.6\n");
    // With the marker present nothing is touched.
    write(dir + "/archipelago_trade_v1.json", "later");
    EXPECT_EQ(SaveReset::apply(disk, dir), "");
    EXPECT_EQ(read(dir + "/archipelago_trade_v1.json"), "later");
    EXPECT_EQ(SaveReset::previous_generation()[0], "archipelago_trade_v1.json");
    EXPECT_EQ(SaveReset::previous_generation()[17], "archipelago_trade_v1_previous.json.bak");
}

TEST(GameSavePersistence, TestAndCaptureRunsNeitherLoadNorSave) {
    struct Case {
        bool script;
        std::vector<std::string> user;
        bool on;
    };
    const Case cases[] = {
        {false, {}, true},
        {false, {"--touch-preview"}, true},
        {true, {}, false},
        {false, {"--test"}, false},
        {false, {"--test-harbor"}, false},
        {false, {"--capture-harbor"}, false},
        {false, {"--test-trade"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameSave::persistence_allowed(c.script, c.user), c.on)
            << (c.user.empty() ? "" : c.user[0]);
}

}  // namespace
}  // namespace game
