/*
 * Runs the claim of a data folder against real files, links and locks in temporary directories.
 * Each claim takes a lock object, the folder and a SaveDisk, and its outcome is read back from the
 * lock's state, from whether the disk may write and with what notice, and from which leftovers are
 * still there. One test passes ownership from a first copy to a later one; the other puts
 * something that is not a plain file where the lock belongs.
 */
#include "save/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "data/save_io.h"
#include "engine/core/files.h"
#include "engine/core/json_util.h"
#include "save/game_save.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a mutable array and not a
        // string literal.
        char tmpl[] = "/tmp/lz_data_XXXXXX";
        dir = mkdtemp(tmpl);
        // A sibling of dir rather than a child, so it stands for a folder the game does not own
        // and needs its own removal in TearDown.
        outside = dir + "_elsewhere";
        fs::create_directories(outside);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove_all(outside);
    }
    // A temporary a writer killed long ago left.
    static void leave_old(const std::string& p) {
        ASSERT_EQ(eng::files::write_atomic(p, "half a save"), "");
        // Sets both access and modification time far into the past, so the file cannot pass for
        // one still being written.
        timespec times[2] = {{946684800, 0}, {946684800, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    }
    std::string dir, outside;
    SaveDisk disk;
};

TEST_F(DataFolderTest, TheOwnerTidiesLeftoversAndASecondCopyTouchesNothing) {
    // The main save kept on another disk through a link; its leftovers lie there.
    const std::string main = dir + "/" + GameSave::SAVE_FILE;
    // The link dangles, since voyage.json itself is never made: finding the leftovers beside it
    // depends on the name in the link, not on an existing save.
    ASSERT_EQ(::symlink((outside + "/voyage.json").c_str(), main.c_str()), 0);
    const std::string here = main + ".tmp.812.0123456789abcdef";
    const std::string settings = dir + "/settings.cfg.tmp.812.1123456789abcdef";
    const std::string there = outside + "/voyage.json.tmp.812.2123456789abcdef";
    const std::string unrelated = outside + "/notes.txt.tmp.812.3123456789abcdef";
    for (const std::string& p : {here, settings, there, unrelated}) leave_old(p);

    // Locked directly and not through claim, which would already have tidied the leftovers that
    // the second copy must leave alone.
    eng::files::FolderLock first(dir);
    ASSERT_TRUE(first.held());
    eng::files::FolderLock second;
    // Both locks live in one process, so a lock owned by the process as a whole, like a POSIX
    // record lock, would not by itself keep the second out.
    DataFolder::claim(second, dir, disk);
    EXPECT_EQ(second.state(), eng::files::FolderLock::State::BUSY);
    EXPECT_FALSE(disk.may_write());
    EXPECT_EQ(disk.refusal_notice(), SaveIo::ANOTHER_COPY_RUNNING);
    for (const std::string& p : {here, settings, there, unrelated})
        EXPECT_TRUE(fs::exists(p)) << "a copy that does not own the folder removes nothing: " << p;

    first = eng::files::FolderLock();  // the first copy quits
    eng::files::FolderLock owner;
    // The same disk that was refused above is used again, so a successful claim must also lift the
    // earlier refusal and its notice.
    DataFolder::claim(owner, dir, disk);
    EXPECT_TRUE(owner.held());
    EXPECT_TRUE(disk.may_write());
    EXPECT_EQ(disk.refusal_notice(), "");
    EXPECT_FALSE(fs::exists(here));
    EXPECT_FALSE(fs::exists(settings));
    EXPECT_FALSE(fs::exists(there)) << "beside the file the save's link names";
    EXPECT_TRUE(fs::exists(unrelated)) << "another file's in a folder that is not the game's";
    EXPECT_TRUE(fs::is_symlink(main));
}

TEST_F(DataFolderTest, ALockFileThatIsALinkOrAFolderStopsEveryCopyFromSaving) {
    const std::string lock = dir + "/" + eng::files::FolderLock::FILE_NAME;
    const std::string save = dir + "/" + GameSave::SAVE_FILE;
    const std::string target = outside + "/real.lock";
    const std::vector<std::pair<const char*, std::function<void()>>> kinds = {
        {"a link to a file", [&] { ASSERT_EQ(eng::files::write_atomic(target, ""), "");
                                   ASSERT_EQ(::symlink(target.c_str(), lock.c_str()), 0); }},
        {"a dangling link", [&] { ASSERT_EQ(::symlink(target.c_str(), lock.c_str()), 0); }},
        {"a folder", [&] { fs::create_directory(lock); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
    };
    for (const auto& [what, make] : kinds) {
        // Removes only the link, not what it points to. The target therefore goes separately, or
        // the file from the first kind would keep the second kind's link from dangling.
        fs::remove_all(lock);
        fs::remove(target);
        make();
        // Two copies started on the folder: neither holds it, neither writes.
        eng::files::FolderLock first, second;
        SaveDisk other;
        // disk carries its refusal over from one kind to the next, while other is new each round
        // and shows that this claim alone refuses.
        DataFolder::claim(first, dir, disk);
        DataFolder::claim(second, dir, other);
        for (SaveDisk* d : {&disk, &other}) {
            EXPECT_FALSE(d->may_write()) << what;
            EXPECT_EQ(d->refusal_notice(), SaveIo::LOCK_NOT_A_FILE) << what;
            EXPECT_NE(d->write(save, "{}"), "") << what;
        }
        EXPECT_FALSE(fs::exists(save)) << what;
        EXPECT_EQ(first.state(), eng::files::FolderLock::State::NOT_A_FILE) << what;
        // The link's target may be absent or empty, but nothing may be written through the link.
        // The type is tested first because file_size throws on a missing file.
        EXPECT_FALSE(fs::is_regular_file(target) && fs::file_size(target) > 0) << what;
    }
    // The name is told as it is on disk, and the notice fits a line of the title's corner.
    EXPECT_NE(std::string(SaveIo::LOCK_NOT_A_FILE).find(eng::files::FolderLock::FILE_NAME),
              std::string::npos);
    EXPECT_LE(eng::json_util::text_length(SaveIo::LOCK_NOT_A_FILE), 36u);
}

}  // namespace
}  // namespace game
