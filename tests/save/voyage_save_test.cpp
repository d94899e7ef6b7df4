#include "save/voyage_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "data/save_disk.h"
#include "data/save_io.h"
#include "engine/core/files.h"
#include "save/game_save.h"
#include "save/save_fake_world.h"
#include "trade/trade_ledger.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Test methods see a save through three channels: the files under dir, the notice and button
// fields of VoyageSave, and the finished list. The VoyageSave keeps working with members of this
// fixture, so a test holds it as a local that goes away first.
class VoyageSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/lz_slots_XXXXXX";
        dir = mkdtemp(tmpl);
        main = dir + "/" + GameSave::SAVE_FILE;
        save.persistence = true;
        save.disk = &disk;
        save.save_path = main;
        // Time is a fraction of the day: 0.55 * 24 = 13.2 hours, which a notice later shows as day
        // 12, 13:12.
        world.clock = {
            {"day", 12}, {"time", 0.55}, {"weather", 1}, {"weather_clock", 0}, {"night_slot", 0}};
    }
    void TearDown() override {
        // The hook is global to the process, so it is cleared after each test. Left set, it would
        // refuse renames in the next test, whose folder has another name.
        eng::files::testing::rename_hook = nullptr;
        fs::remove_all(dir);
    }
    // Builds the object under test with a deferral function that just stores the call. The key
    // name is set before refresh_binding() because the button text is made from it. The result
    // must still be alive when end_frame() runs what it queued.
    std::unique_ptr<VoyageSave> make() {
        auto v = std::make_unique<VoyageSave>(
            save, world, [this](std::function<void()> fn) { deferred.push_back(fn); });
        v->key_name = "F5";
        v->refresh_binding();
        v->save_finished.connect([this](bool ok, std::string reason) {
            // Flag and reason are joined into one string such as "ok:manual", so a single vector
            // comparison checks the outcome, the reason, the order and the number of answers.
            finished.push_back((ok ? "ok:" : "fail:") + reason);
        });
        return v;
    }
    // Takes the list out before running it. A call that defers something new then adds to the next
    // frame's list instead of growing the vector being looped over.
    void end_frame() {
        auto calls = std::move(deferred);
        deferred.clear();
        for (auto& c : calls) c();
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir, main;
    SaveDisk disk;
    // The ledger has to be declared ahead of save, which is constructed from it.
    TradeLedger ledger;
    GameSave save{ledger};
    save_test::FakeWorld world;
    std::vector<std::function<void()>> deferred;
    std::vector<std::string> finished;
};

TEST_F(VoyageSaveTest, SlotFiles) {
    // Slot 0 is the main file itself. The other slots put their suffix before the extension, so
    // they sit beside it in the same folder.
    EXPECT_EQ(VoyageSave::slot_file("/d/archipelago_trade_v066.json", 0),
              "/d/archipelago_trade_v066.json");
    EXPECT_EQ(VoyageSave::slot_file("/d/archipelago_trade_v066.json", 2),
              "/d/archipelago_trade_v066_slot2.json");
    EXPECT_EQ(VoyageSave::slot_file("/d/archipelago_trade_v066.json", 4),
              "/d/archipelago_trade_v066_midnight.json");
    EXPECT_EQ(VoyageSave::slot_file("/d/archipelago_trade_v066.json", 5),
              "/d/archipelago_trade_v066_previous.json");
}

TEST_F(VoyageSaveTest, RequestsInOneFrameGiveOneSave) {
    auto v = make();
    EXPECT_EQ(v->button_text, "存档 · F5");
    // The first request is the one that counts: the later ones, whatever their reason, add neither
    // a second answer nor a midnight file.
    v->request_save("manual");
    v->request_save("manual");
    v->request_save("midnight");  // dropped while another is queued
    EXPECT_TRUE(v->button_disabled);
    EXPECT_EQ(v->button_text, "正在保存…");
    end_frame();
    EXPECT_EQ(finished, std::vector<std::string>{"ok:manual"});
    EXPECT_TRUE(fs::exists(v->slot_path(1)));
    EXPECT_FALSE(fs::exists(v->slot_path(4)));
    EXPECT_TRUE(fs::exists(main));  // a slot save also saves the main file
    EXPECT_EQ(v->notice_text, "手动存档完成 · 第 12 天 13:12");
    EXPECT_EQ(v->notice_color, VoyageSave::OK_COLOR);
    EXPECT_FALSE(v->button_disabled);
    // 4.4 leaves the notice up and a further 0.2 takes it down, so its lifetime lies between 4.4
    // and 4.6.
    v->tick(4.4);
    EXPECT_TRUE(v->notice_visible);
    v->tick(0.2);
    EXPECT_FALSE(v->notice_visible);
    EXPECT_FALSE(v->read_slot(1).empty());
}

TEST_F(VoyageSaveTest, SaveKeyWritesSlotOneOnce) {
    auto v = make();
    // As the rows show, the arguments after the first are: key repeat, whether the key is the save
    // command, and whether the game is paused. The return value tells whether the key press was
    // consumed.
    EXPECT_FALSE(v->save_key(true, true, true, false));    // a repeat
    EXPECT_FALSE(v->save_key(true, false, false, false));  // another command
    EXPECT_FALSE(v->save_key(true, false, true, true));    // the game is paused
    EXPECT_TRUE(deferred.empty());
    EXPECT_TRUE(v->save_key(true, false, true, false));
    EXPECT_TRUE(v->save_key(true, false, true, false));  // consumed, but no second save
    end_frame();
    EXPECT_EQ(finished, std::vector<std::string>{"ok:manual"});
    EXPECT_TRUE(fs::exists(v->slot_path(1)));
    world.menu = true;
    EXPECT_FALSE(v->save_key(true, false, true, false));
}

// The menu is checked twice, when a save is requested and again when the deferred call runs. A
// save dropped at the second check reports nothing through save_finished, yet must release the
// button.
TEST_F(VoyageSaveTest, UnderTheTitleMenuNothingIsQueuedOrWritten) {
    auto v = make();
    world.menu = true;
    v->request_save("manual");
    end_frame();
    EXPECT_TRUE(finished.empty());
    world.menu = false;
    v->request_save("midnight");
    world.menu = true;  // the menu came up before the frame ended
    end_frame();
    EXPECT_TRUE(finished.empty());
    EXPECT_FALSE(fs::exists(v->slot_path(4)));
    EXPECT_FALSE(v->button_disabled);
}

TEST_F(VoyageSaveTest, UnreadableMainFileStaysWhileSlotsStillSave) {
    std::ofstream(main) << "{";
    ASSERT_FALSE(save.load_game(world));
    ASSERT_TRUE(save.load_failed);
    auto v = make();
    v->request_save("manual", 3);
    end_frame();
    EXPECT_EQ(finished, std::vector<std::string>{"ok:manual"});
    EXPECT_TRUE(fs::exists(v->slot_path(3)));
    // The slot save counts as a success although the main file was held back. The failed-load mark
    // and the main path must both survive it, or a later save could overwrite the unreadable file
    // or go to the slot.
    EXPECT_EQ(read(main), "{");
    EXPECT_TRUE(save.load_failed);
    EXPECT_EQ(save.save_path, main);

    // A new game over it archives the unreadable file; slot 5 is left alone.
    v->archive_stamp = [] { return std::string("2026-05-01T18-30-05"); };
    std::ofstream(v->slot_path(5)) << "older previous";
    EXPECT_EQ(v->preserve_previous_voyage(), "");
    std::string archive = dir + "/archipelago_trade_v066_unreadable_2026-05-01T18-30-05.json";
    EXPECT_EQ(read(archive), "{");
    EXPECT_EQ(v->preserve_previous_voyage(), "");
    EXPECT_EQ(read(dir + "/archipelago_trade_v066_unreadable_2026-05-01T18-30-05_1.json"), "{");
    // A stale temporary file of an older version is no one's name: it is left alone.
    std::ofstream(dir + "/archipelago_trade_v066_unreadable_2026-05-01T18-30-05_2.json.tmp")
        << "stale";
    EXPECT_EQ(v->preserve_previous_voyage(), "");
    EXPECT_EQ(read(dir + "/archipelago_trade_v066_unreadable_2026-05-01T18-30-05_2.json"), "{");
    EXPECT_EQ(read(dir + "/archipelago_trade_v066_unreadable_2026-05-01T18-30-05_2.json.tmp"),
              "stale");
    EXPECT_EQ(read(v->slot_path(5)), "older previous");
    EXPECT_EQ(read(main), "{");
}

TEST_F(VoyageSaveTest, BrokenFixtureFilesAreKeptWholeAndArchived) {
    const char* dir_env = std::getenv("LZ_FIXTURES");
    // LZ_FIXTURES replaces the whole fixtures folder, not just its saves part.
    std::string fixtures =
        std::string(dir_env ? dir_env : LZ_SOURCE_DIR "/tests/fixtures") + "/saves/";
    int n = 0;
    for (const char* name :
         {"broken_truncated.json", "broken_story_deep_type.json", "broken_out_of_range.json",
          "broken_huge_number.json", "broken_unknown_version.json"}) {
        SCOPED_TRACE(name);
        std::string bytes = read(fixtures + name);
        // A missing fixture reads as an empty string, and an empty file is unreadable too, so
        // without this check the case would pass while testing nothing.
        ASSERT_FALSE(bytes.empty());
        std::ofstream(main, std::ios::binary) << bytes;
        TradeLedger l;
        GameSave l_save{l};
        l_save.persistence = true;
        l_save.disk = &disk;
        l_save.save_path = main;
        save_test::FakeWorld w;
        // Snapshots around the load show that a refused file leaves no half-applied state in
        // ledger or world. The time stamp is removed since it may differ between the two.
        json before = l_save.snapshot(w);
        before.erase("saved_at");
        EXPECT_FALSE(l_save.load_game(w));
        EXPECT_TRUE(l_save.load_failed);
        json after = l_save.snapshot(w);
        after.erase("saved_at");
        EXPECT_EQ(after, before);
        EXPECT_FALSE(l_save.save_game(w));
        EXPECT_EQ(read(main), bytes);
        VoyageSave v(l_save, w, nullptr);
        EXPECT_TRUE(v.read_slot(0).empty());
        EXPECT_FALSE(v.has_continue());
        // The counter gives each fixture its own stamp, from 18-30-00 to 18-30-04, so every
        // archive gets the plain name expected below.
        std::string stamp = "2026-05-01T18-30-0" + std::to_string(n++);
        v.archive_stamp = [stamp] { return stamp; };
        EXPECT_EQ(v.preserve_previous_voyage(), "");
        EXPECT_EQ(read(dir + "/archipelago_trade_v066_unreadable_" + stamp + ".json"), bytes);
    }
}

TEST_F(VoyageSaveTest, SpecialFilesAtSlotPathsAreNoSaves) {
    auto v = make();
    ASSERT_EQ(mkfifo(main.c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(v->slot_path(2).c_str(), 0644), 0);
    alarm(10);  // a blocking open would end the run here instead of hanging it
    EXPECT_FALSE(v->has_continue());
    EXPECT_TRUE(v->read_slot(0).empty());
    EXPECT_TRUE(v->read_slot(2).empty());
    // Unlike an unreadable regular file, a pipe cannot be archived, so the call returns an error
    // text instead of the empty string.
    EXPECT_NE(v->preserve_previous_voyage(), "");
    // Cancels the pending alarm, which would otherwise kill the process during a later test.
    alarm(0);
}

TEST_F(VoyageSaveTest, FailedSlotWriteShowsTheFailure) {
    auto v = make();
    // A regular file cannot be renamed over a directory, whatever rights the user has, so this
    // fails for root as well.
    fs::create_directory(v->slot_path(1));  // a folder where the file should go
    v->request_save("manual");
    end_frame();
    EXPECT_EQ(finished, std::vector<std::string>{"fail:manual"});
    EXPECT_EQ(v->notice_text, "存档失败 · 当前进度仍保留在本次航行中");
    EXPECT_FALSE(fs::exists(main));  // the main file is not saved after a failed slot
}

TEST_F(VoyageSaveTest, ContinueNeedsAValidMainFileWithProgress) {
    auto v = make();
    EXPECT_FALSE(v->has_continue());
    ASSERT_TRUE(save.save_game(world));
    EXPECT_FALSE(v->has_continue());  // a fresh story shows no progress
    world.story["voyage_started"] = true;
    ASSERT_TRUE(save.save_game(world));
    EXPECT_TRUE(v->has_continue());
    // Slot 5 receives the previous voyage as an exact copy, and the main file stays in place.
    EXPECT_EQ(v->preserve_previous_voyage(), "");
    EXPECT_EQ(read(v->slot_path(5)), read(main));
}

TEST_F(VoyageSaveTest, PersistenceOffTouchesNoFile) {
    ASSERT_TRUE(save.save_game(world));
    save.persistence = false;
    auto v = make();
    // With persistence off the two calls answer differently: write_slot() says nothing was saved,
    // while preserve_previous_voyage() reports no error because there is nothing to keep.
    EXPECT_FALSE(v->write_slot(1));
    EXPECT_EQ(v->preserve_previous_voyage(), "");
    EXPECT_FALSE(fs::exists(v->slot_path(1)));
    EXPECT_FALSE(fs::exists(v->slot_path(5)));
}

// Renames only inside the test's folder: a refusal that regressed would otherwise put a
// regular file in place of /dev/null.
std::string g_slot_root;
int rename_inside(const char* from, const char* to) {
    // The root ends in a slash, so a sibling folder whose name merely starts the same does not
    // match. Just the target is checked, and a refusal looks to the caller like a failed rename:
    // -1 with errno set.
    if (std::string(to).rfind(g_slot_root, 0) != 0) {
        ADD_FAILURE() << "rename over " << to;
        errno = EPERM;
        return -1;
    }
    return ::rename(from, to);
}

TEST_F(VoyageSaveTest, SlotPathThatIsNoRegularFileIsLeftAloneAndTheSaveFails) {
    g_slot_root = dir + "/";
    eng::files::testing::rename_hook = &rename_inside;
    auto v = make();
    ASSERT_EQ(::symlink("/dev/null", v->slot_path(1).c_str()), 0);
    ASSERT_EQ(::mkfifo(v->slot_path(2).c_str(), 0644), 0);
    fs::create_directory(v->slot_path(3));
    for (int slot = 1; slot <= 3; ++slot) {
        // symlink_status looks at the link itself. Plain status would follow slot 1 to /dev/null
        // and miss the link being replaced by something else.
        const auto before = fs::symlink_status(v->slot_path(slot)).type();
        finished.clear();
        v->request_slot_save(slot);
        end_frame();
        EXPECT_EQ(finished, std::vector<std::string>{"fail:manual"}) << slot;
        EXPECT_EQ(v->notice_text, "存档失败 · 当前进度仍保留在本次航行中") << slot;
        EXPECT_EQ(fs::symlink_status(v->slot_path(slot)).type(), before) << slot;
    }
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    // The main save the same way.
    fs::remove(main);
    ASSERT_EQ(::symlink("/dev/null", main.c_str()), 0);
    EXPECT_FALSE(save.save_game(world));
    EXPECT_TRUE(fs::is_symlink(main));
}

TEST_F(VoyageSaveTest, ASecondCopyOfTheGameWritesNothing) {
    ASSERT_TRUE(save.save_game(world));
    const std::string before = read(main);
    eng::files::FolderLock first(dir);
    ASSERT_TRUE(first.held());
    // Both locks live in this one process, and the second still fails to get the folder, so it can
    // play the other running copy.
    eng::files::FolderLock second(dir);
    ASSERT_FALSE(second.held());

    disk.guard_with(&second);
    auto v = make();
    // Changed coins make any new save differ from the earlier text, even if both carry the same
    // time stamp.
    ledger.stored_coins = 777;
    EXPECT_FALSE(save.save_game(world)) << "not saved is reported as such";
    v->request_save("manual");
    end_frame();
    EXPECT_EQ(finished, std::vector<std::string>{"fail:manual"});
    EXPECT_EQ(v->notice_text, SaveIo::ANOTHER_COPY_RUNNING);
    // Nothing is archived here either, but the answer is still the empty string, so it cannot be
    // read as proof that a copy was made.
    EXPECT_EQ(v->preserve_previous_voyage(), "");
    EXPECT_EQ(read(main), before);
    for (int slot = 1; slot <= VoyageSave::PREVIOUS_SLOT; ++slot)
        EXPECT_FALSE(fs::exists(v->slot_path(slot))) << slot;
    EXPECT_EQ(disk.write(dir + "/other.json", "{}").empty(), false);
    EXPECT_FALSE(fs::exists(dir + "/other.json"));

    // The copy that holds the folder saves.
    disk.guard_with(&first);
    EXPECT_TRUE(save.save_game(world));
    EXPECT_NE(read(main), before);
}

// saved is the raw text from a file, shown the text expected on screen, and what labels the case
// when it fails.
struct ShownCase {
    const char* what;
    std::string saved;
    std::string shown;
};

TEST_F(VoyageSaveTest, SaveTimeIsShownWithoutControlsOrDirectionMarks) {
    // Controls vanish while the printable rest stays: ESC goes but its "[2J" remains. Line breaks,
    // tabs and U+0085 turn into a space, except at the end, where they are dropped. A byte that is
    // not valid UTF-8 becomes U+FFFD. The explicit length 16 in the C0 case keeps the final NUL in
    // the string.
    const ShownCase cases[] = {
        {"a plain time", "2026-05-01 18:30:05", "2026-05-01 18:30:05"},
        {"C0 controls", std::string("2026\x01-05\x1b[2J-01\x00", 16), "2026-05[2J-01"},
        {"DEL and C1", "2026\x7f-05\xc2\x85-01\xc2\x9b", "2026-05 -01"},
        {"line breaks and tabs", "2026-05-01\n18:30\t05\r\n", "2026-05-01 18:30 05"},
        {"direction marks", "\u202e2026-05-01\u200e 18:30\u2066\u2069\u200f\u061c",
         "2026-05-01 18:30"},
        {"isolates and embeddings", "\u202a\u202b\u202c\u202d\u2067\u2068x", "x"},
        {"Chinese kept", "五月一日 18:30", "五月一日 18:30"},
        {"a broken byte", "18\xff:30", "18\ufffd:30"},
    };
    for (const ShownCase& c : cases) EXPECT_EQ(VoyageSave::shown_text(c.saved), c.shown) << c.what;

    // What the slot list reads has it cleaned.
    auto v = make();
    v->request_save("manual");
    end_frame();
    // The slot is edited as raw JSON because a normal save would not write such a time. The file
    // must still load, with just the displayed time cleaned.
    json doc = json::parse(read(v->slot_path(1)));
    doc["saved_at"] = "\u202e50:03:81 10-50-6202";
    std::ofstream(v->slot_path(1), std::ios::binary) << doc.dump();
    EXPECT_EQ(v->read_slot(1).value("saved_at", ""), "50:03:81 10-50-6202");
}

}  // namespace
}  // namespace game
