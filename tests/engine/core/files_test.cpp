/*
 * Exercises the file layer against a real folder under /tmp, so links, pipes, locks and renames
 * behave as the system makes them. The fixture gives each of its tests an empty folder and deletes
 * it afterwards. Tests build a scene with write_atomic, make_dirs and raw system calls, run an
 * operation, then check both its result and what is left on disk. write_atomic and make_dirs
 * return an error text, and an empty one means success. The rename hook, the environment and the
 * app info belong to the whole process, so a test that changes one has to put it back.
 */
#include "engine/core/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/app_info.h"

namespace {

namespace files = eng::files;
using eng::AppInfo;
using eng::set_app_info;

// A fresh folder under the test data home for each test.
class FilesTest : public ::testing::Test {
  protected:
    // mkdtemp writes the unique suffix into the buffer itself, so the template has to be a
    // writable array and not a pointer to a literal. A failed ASSERT here makes gtest skip the
    // test body.
    void SetUp() override {
        char tmpl[] = "/tmp/lz_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    // Runs even after a test that stopped early at a failed ASSERT. Clearing the hook here keeps a
    // leftover one from diverting the renames of later tests.
    void TearDown() override {
        files::testing::rename_hook = nullptr;
        std::string cmd = "rm -rf '" + dir + "'";
        [[maybe_unused]] int r = std::system(cmd.c_str());
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

// Since 31 is odd, i * 31 % 256 visits all 256 byte values in every 256 steps: 0, 31, 62, ...,
// 248, 23. A reader or writer that stops at a NUL or alters line ends would therefore show up in
// the comparison.
std::string binary_blob() {
    std::string s;
    for (int i = 0; i < 70000; ++i) s += char(i * 31 % 256);  // includes NULs
    return s;
}

TEST_F(FilesTest, AtomicWriteRoundTripsBinaryAndLeavesNoTemp) {
    const std::string p = path("save.json");
    const std::string blob = binary_blob();
    ASSERT_EQ(files::write_atomic(p, blob), "");
    std::string back;
    // The limit equals the exact size, so this also checks that a file of just the allowed length
    // is accepted.
    ASSERT_TRUE(files::read_file(p, back, blob.size()));
    EXPECT_EQ(back, blob);
    EXPECT_EQ(files::list_files(dir), std::vector<std::string>{"save.json"});
    ASSERT_EQ(files::write_atomic(p, "short"), "");  // replaces, never appends
    ASSERT_TRUE(files::read_file(p, back, 100));
    EXPECT_EQ(back, "short");
}

TEST_F(FilesTest, FailedRenameLeavesTheOldFileWhole) {
    const std::string p = path("save.json");
    ASSERT_EQ(files::write_atomic(p, "old contents"), "");
    // Stands in for rename and fails the way the system call does, with errno set and -1 returned.
    // The new text has been handed over by then, so the test covers a failure at the last step.
    files::testing::rename_hook = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    std::string err = files::write_atomic(p, "new contents that never land");
    EXPECT_NE(err, "");
    std::string back;
    ASSERT_TRUE(files::read_file(p, back, 100));
    EXPECT_EQ(back, "old contents");
    // The failed write has to clean up after itself: a temporary file left in the folder would be
    // a second entry here.
    EXPECT_EQ(files::list_files(dir), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, WriteThatCannotLandIsAnError) {
    // Under a regular file, which fails for root too; and into a folder that does not exist.
    ASSERT_EQ(files::write_atomic(path("plain"), "plain"), "");
    EXPECT_NE(files::write_atomic(path("plain/x.json"), "new"), "");
    EXPECT_NE(files::write_atomic(path("missing/x.json"), "new"), "");
    // Neither refused write may leave anything behind, and the missing folder is not created on
    // the way.
    EXPECT_EQ(files::list_files(dir), std::vector<std::string>{"plain"});
}

// The link sits at the fixed name save.json.tmp and points to another file. A write that opened
// that name as its temporary would follow the link and put the save data into victim.txt, so both
// files are read back.
TEST_F(FilesTest, PlantedLinkAtTheOldTempNameIsNeverFollowed) {
    const std::string p = path("save.json");
    const std::string victim = path("victim.txt");
    ASSERT_EQ(files::write_atomic(victim, "keep me"), "");
    ASSERT_EQ(::symlink(victim.c_str(), (p + ".tmp").c_str()), 0);
    ASSERT_EQ(files::write_atomic(p, "save data"), "");
    std::string back;
    ASSERT_TRUE(files::read_file(victim, back, 100));
    EXPECT_EQ(back, "keep me");
    ASSERT_TRUE(files::read_file(p, back, 100));
    EXPECT_EQ(back, "save data");
}

TEST_F(FilesTest, SaveThatIsALinkIsWrittenThroughToItsTarget) {
    ASSERT_EQ(files::make_dirs(path("elsewhere")), "");
    const std::string target = path("elsewhere/save.json");
    const std::string link = path("save.json");
    ASSERT_EQ(files::write_atomic(target, "old"), "");
    // A relative link target is resolved from the folder that holds the link, not from the working
    // directory of the process.
    ASSERT_EQ(::symlink("elsewhere/save.json", link.c_str()), 0);  // relative, as users make them
    ASSERT_EQ(files::write_atomic(link, "new"), "");
    struct stat st {};
    // lstat looks at the link itself, where stat would report its target. Renaming a temporary
    // straight over save.json would have turned the link into a regular file and left the target
    // old.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::string back;
    ASSERT_TRUE(files::read_file(target, back, 100));
    EXPECT_EQ(back, "new");
    // A link whose file does not exist yet creates that file.
    const std::string dangling = path("dangling.json");
    // This link is absolute, so together with the relative one above both forms of target are
    // covered.
    ASSERT_EQ(::symlink(path("elsewhere/later.json").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(files::write_atomic(dangling, "later"), "");
    ASSERT_TRUE(files::read_file(path("elsewhere/later.json"), back, 100));
    EXPECT_EQ(back, "later");
    // A loop of links is an error, not a hang.
    ASSERT_EQ(::symlink(path("loop_b").c_str(), path("loop_a").c_str()), 0);
    ASSERT_EQ(::symlink(path("loop_a").c_str(), path("loop_b").c_str()), 0);
    EXPECT_NE(files::write_atomic(path("loop_a"), "x"), "");
}

// Opening a pipe for reading normally waits until some writer opens it, so the reader must find
// out what the path is without waiting.
TEST_F(FilesTest, SpecialFileIsRefusedWithoutBlocking) {
    const std::string fifo = path("save.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    alarm(10);  // a blocking open would end the test run here instead of hanging it
    std::string out, err;
    EXPECT_FALSE(files::read_file(fifo, out, 1000, &err));
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    // Unlike the pipe, /dev/zero opens at once and never reaches an end, so the refusal cannot
    // depend on the open failing.
    EXPECT_FALSE(files::read_file("/dev/zero", out, 1000, &err));
    // Cancels the pending alarm, which would otherwise kill a later test in this process.
    alarm(0);
}

// Two processes write the same file at once, each many times, while this one reads it: every
// read finds one writer's whole document.
TEST_F(FilesTest, TwoWritersAtOncePublishOnlyWholeFiles) {
    const std::string p = path("save.json");
    // The two texts differ in both letter and length, so a mixture cannot equal either. Writing b
    // in place over a, for example, would leave 150000 b's followed by 50000 a's.
    const std::string a(200000, 'a'), b(150000, 'b');
    // The file exists before the writers start, so the reader has a whole document to find from
    // its first pass.
    ASSERT_EQ(files::write_atomic(p, a), "");
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        // The child leaves through _exit, so it neither runs the rest of the test program nor
        // flushes output buffers copied from the parent.
        if (writers[w] == 0) {
            bool ok = true;
            for (int i = 0; i < 150; ++i) ok = files::write_atomic(p, w ? b : a).empty() && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    int reads = 0, torn = 0;
    for (;;) {
        int status = 0;
        // With WNOHANG, waitpid gives 0 while the child still runs, its pid once when it has
        // ended, and -1 after that. Comparing with 0 thus stays false for a child already
        // collected, and the loop ends only when both are done.
        bool running = ::waitpid(writers[0], &status, WNOHANG) == 0 ||
                       ::waitpid(writers[1], &status, WNOHANG) == 0;
        std::string back;
        // The limit of 1048576 bytes is well above the longer text of 200000, so size is no reason
        // for a read to fail.
        if (files::read_file(p, back, 1 << 20)) {
            ++reads;
            if (back != a && back != b) ++torn;
        }
        // Checked after the read, so one more read takes place once both writers have finished.
        if (!running) break;
    }
    for (pid_t w : writers) {
        int status = 0;
        ::waitpid(w, &status, 0);
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 0);
    EXPECT_EQ(files::list_files(dir), std::vector<std::string>{"save.json"});  // no temp left
}

// Only the test's own folder may be renamed into: a refusal that regressed would otherwise
// put a regular file in place of /dev/null.
std::string g_rename_root;
// A rename hook that lets a call through only when the destination lies in the test's folder.
// rfind with position 0 can match only at the start, which makes it a prefix test. Otherwise it
// records a test failure and then fails like rename itself.
int rename_inside_root(const char* from, const char* to) {
    if (std::string(to).rfind(g_rename_root, 0) != 0) {
        ADD_FAILURE() << "rename over " << to;
        errno = EPERM;
        return -1;
    }
    return ::rename(from, to);
}

// Gives the file type bits of the path itself, without following a link, or 0 when lstat finds
// nothing there. No type used in these tests has the value 0, so 0 can stand for absent.
mode_t kind_of(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST_F(FilesTest, PathThatIsNoRegularFileIsLeftAsItIs) {
    // The trailing slash matters for the prefix test: without it a sibling such as the folder's
    // name plus _outside would match too.
    g_rename_root = dir + "/";
    files::testing::rename_hook = &rename_inside_root;
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(files::make_dirs(path("folder")), "");
    // The links cover a device outside the folder, a pipe and a folder. In each case it is the
    // target, not the link, that decides the refusal.
    ASSERT_EQ(::symlink("/dev/null", path("to_null").c_str()), 0);
    ASSERT_EQ(::symlink("fifo", path("to_fifo").c_str()), 0);
    ASSERT_EQ(::symlink("folder", path("to_folder").c_str()), 0);
    struct Case {
        const char* name;
        mode_t kind;  // what stays at the path
    };
    const Case cases[] = {
        {"fifo", S_IFIFO},        {"folder", S_IFDIR},     {"to_null", S_IFLNK},
        {"to_fifo", S_IFLNK},     {"to_folder", S_IFLNK},
    };
    // For a link the kind expected at the path is S_IFLNK: the refusal must leave the link in
    // place as well as what it points to, which is checked after the loop.
    for (const Case& c : cases) {
        std::string err = files::write_atomic(path(c.name), "save data");
        EXPECT_NE(err.find("not a regular file"), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(kind_of(path(c.name)), c.kind) << c.name;
    }
    EXPECT_EQ(kind_of("/dev/null"), mode_t(S_IFCHR));
    EXPECT_EQ(kind_of(path("fifo")), mode_t(S_IFIFO));
    EXPECT_EQ(kind_of(path("folder")), mode_t(S_IFDIR));
    // The folder holds five entries by now, a pipe, a folder and three links, and list_files must
    // report none of them. A forgotten temporary would be a regular file and would show.
    EXPECT_TRUE(files::list_files(dir).empty()) << "no temporary file is left";
    // A link to a regular file is still written through.
    ASSERT_EQ(files::write_atomic(path("real.json"), "old"), "");
    ASSERT_EQ(::symlink("real.json", path("to_real").c_str()), 0);
    // The guarding hook is still set and lets this through, since the link's target lies inside
    // the folder.
    EXPECT_EQ(files::write_atomic(path("to_real"), "new"), "");
    std::string back;
    ASSERT_TRUE(files::read_file(path("real.json"), back, 100));
    EXPECT_EQ(back, "new");
}

// The temporary name write_atomic really uses, caught at its rename.
std::string g_last_temporary;
// Keeps the source path and then performs the real rename, so the write being watched still
// succeeds.
int remember_rename(const char* from, const char* to) {
    g_last_temporary = from;
    return ::rename(from, to);
}

// Sets access and modification time without following a link, so ageing a link does not age its
// target. A failed ASSERT in this helper returns from the helper only, not from the calling test.
void make_old(const std::string& p) {
    timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

TEST_F(FilesTest, StaleTemporariesOfKilledWritersAreSweptAndNothingElse) {
    files::testing::rename_hook = &remember_rename;
    ASSERT_EQ(files::write_atomic(path("save.json"), "x"), "");
    files::testing::rename_hook = nullptr;
    const std::string real_name = g_last_temporary.substr(g_last_temporary.rfind('/') + 1);
    // Ties the name check to the names write_atomic really makes. If one changed without the
    // other, the sweep would no longer recognise the files it exists for.
    EXPECT_TRUE(files::is_temporary_name(real_name)) << real_name;

    ASSERT_EQ(files::make_dirs(path("captures")), "");
    ASSERT_EQ(files::make_dirs(path("elsewhere")), "");
    // A folder outside the swept one, reached through a link.
    const std::string outside = dir + "_outside";
    ASSERT_EQ(files::make_dirs(outside), "");
    ASSERT_EQ(::symlink(outside.c_str(), path("linked").c_str()), 0);
    // FRESH_FILE is the one kind that keeps its current time stamp; the others are set back to
    // 2000. removed tells whether the sweep should delete the entry.
    struct Case {
        const char* name;
        enum { FILE, FRESH_FILE, FIFO, LINK } kind;
        bool removed;
    };
    // A name qualifies with a non-empty base, .tmp., a decimal number, a dot and 16 lowercase hex
    // digits. The near misses break one part each: capitals, 15 digits, x as the number, .bak in
    // place of .tmp, or no base. The captures row shows that real subfolders are searched, the
    // linked row that linked ones are not.
    const Case cases[] = {
        {"save.json.tmp.4242.0123456789abcdef", Case::FILE, true},
        {"settings.cfg.tmp.7.fedcba9876543210", Case::FILE, true},
        {"captures/shot.png.tmp.99.00000000000000ff", Case::FILE, true},
        // A live writer's, made after this process started.
        {"save.json.tmp.4243.0123456789abcdef", Case::FRESH_FILE, false},
        {"slot.json.tmp.5.0123456789abcdef", Case::LINK, false},
        {"fifo.json.tmp.5.0123456789abcdef", Case::FIFO, false},
        {"linked/far.json.tmp.5.0123456789abcdef", Case::FILE, false},
        {"save.json.tmp", Case::FILE, false},
        {"save.json.tmp.12", Case::FILE, false},
        {"save.json.tmp.12.0123456789ABCDEF", Case::FILE, false},
        {"save.json.tmp.12.0123456789abcde", Case::FILE, false},
        {"save.json.tmp.x.0123456789abcdef", Case::FILE, false},
        {"save.json.bak.12.0123456789abcdef", Case::FILE, false},
        {".tmp.12.0123456789abcdef", Case::FILE, false},
        {"save.json", Case::FILE, false},
    };
    const std::string victim = path("elsewhere/victim.json");
    ASSERT_EQ(files::write_atomic(victim, "keep"), "");
    // The victim is old as well, so a sweep that judged a link by its target's age would not be
    // spared by a fresh time stamp.
    make_old(victim);
    for (const Case& c : cases) {
        const std::string p = path(c.name);
        if (c.kind == Case::LINK) {
            ASSERT_EQ(::symlink(victim.c_str(), p.c_str()), 0);
        } else if (c.kind == Case::FIFO) {
            ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
        } else {
            ASSERT_EQ(files::write_atomic(p, "partial"), "") << c.name;
        }
        if (c.kind != Case::FRESH_FILE) make_old(p);
    }
    // The start of this process is the cutoff: anything modified later may belong to a writer that
    // is still at work.
    std::vector<std::string> removed =
        files::remove_stale_temporaries(dir, files::process_start_ns());
    for (const Case& c : cases) {
        const bool gone = kind_of(path(c.name)) == 0;
        EXPECT_EQ(gone, c.removed) << c.name;
        // The returned list has to agree with the disk: each deleted path appears exactly once, in
        // full, and a kept one not at all.
        EXPECT_EQ(std::count(removed.begin(), removed.end(), path(c.name)), c.removed ? 1 : 0)
            << c.name;
    }
    EXPECT_EQ(kind_of(victim), mode_t(S_IFREG)) << "a link's file is never touched";
    // This folder lies beside the test's own, so TearDown would not delete it.
    std::filesystem::remove_all(outside);

    // One file's temporaries beside the file its link names; another file's stay.
    ASSERT_EQ(::symlink("elsewhere/real.json", path("main.json").c_str()), 0);
    for (const char* name : {"elsewhere/real.json.tmp.3.0123456789abcdef",
                             "elsewhere/other.json.tmp.3.0123456789abcdef"}) {
        ASSERT_EQ(files::write_atomic(path(name), "partial"), "");
        make_old(path(name));
    }
    // The link main.json is resolved first, and only temporaries named after its target,
    // real.json, are taken from the target's folder. The target itself does not exist at this
    // point, which must not matter.
    EXPECT_EQ(files::remove_stale_temporaries_of(path("main.json"), files::process_start_ns()),
              std::vector<std::string>{path("elsewhere/real.json.tmp.3.0123456789abcdef")});
    EXPECT_TRUE(files::exists(path("elsewhere/other.json.tmp.3.0123456789abcdef")));
}

// Walks a lock through being held, contested, moved and released, then through lock paths that
// cannot be used.
TEST_F(FilesTest, FolderLockHasOneHolderAtATime) {
    using State = files::FolderLock::State;
    {
        files::FolderLock first(dir);
        ASSERT_EQ(first.state(), State::HELD) << first.error();
        // The second attempt comes from the same process and must still be refused. Classic fcntl
        // record locks would grant it, because they belong to the process and not to one open
        // file.
        files::FolderLock second(dir);
        EXPECT_EQ(second.state(), State::BUSY);
        EXPECT_NE(second.error(), "");
        // Another process finds it held too.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child inherits the parent's open files, yet its own attempt must find the folder
        // busy. Its exit must not free the parent's lock either, which the check after the move
        // would show.
        if (child == 0) ::_exit(files::FolderLock(dir).state() == State::BUSY ? 0 : 1);
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Moving the lock keeps it held.
        files::FolderLock moved = std::move(first);
        EXPECT_TRUE(moved.held());
        // This temporary object fails to get the lock and is destroyed at once, which must not
        // release the lock that moved holds.
        EXPECT_EQ(files::FolderLock(dir).state(), State::BUSY);
    }
    EXPECT_EQ(files::FolderLock(dir).state(), State::HELD) << "released with its holder";
    // A link at the lock file's name is not followed.
    files::make_dirs(path("other"));
    ASSERT_EQ(::symlink("/dev/null", path("other/instance.lock").c_str()), 0);
    EXPECT_EQ(files::FolderLock(path("other")).state(), State::NOT_A_FILE);
    // make_dirs creates a folder at the lock file's own name, the other way for that name to be no
    // regular file.
    files::make_dirs(path("third/instance.lock"));
    EXPECT_EQ(files::FolderLock(path("third")).state(), State::NOT_A_FILE);
    // A missing folder is told apart from a wrong kind of file, so callers can treat the two
    // differently.
    EXPECT_EQ(files::FolderLock(path("missing")).state(), State::UNAVAILABLE);
    EXPECT_EQ(kind_of("/dev/null"), mode_t(S_IFCHR));
}

TEST_F(FilesTest, ReadRefusesFilesOverTheLimit) {
    const std::string p = path("big.bin");
    ASSERT_EQ(files::write_atomic(p, std::string(1000, 'x')), "");
    std::string out = "untouched", err;
    // The file has 1000 bytes, so a limit of 999 refuses it and 1000 accepts it. A refusal leaves
    // the output string as it was.
    EXPECT_FALSE(files::read_file(p, out, 999, &err));
    EXPECT_EQ(out, "untouched");
    EXPECT_NE(err, "");
    EXPECT_TRUE(files::read_file(p, out, 1000));
    EXPECT_FALSE(files::read_file(path("nope"), out, 10, &err));
    EXPECT_FALSE(files::read_file(dir, out, 10, &err));  // a folder is not a file
}

TEST_F(FilesTest, CopyRenameRemoveAndList) {
    ASSERT_EQ(files::write_atomic(path("b.json"), "B"), "");
    ASSERT_EQ(files::copy_file(path("b.json"), path("a.json")), "");
    ASSERT_EQ(files::make_dirs(path("sub/deeper")), "");
    ASSERT_EQ(files::rename_file(path("b.json"), path("c.json")), "");
    // The names come in sorted order, and the folder sub is not among them because only files are
    // listed.
    EXPECT_EQ(files::list_files(dir), (std::vector<std::string>{"a.json", "c.json"}));
    EXPECT_NE(files::copy_file(path("gone.json"), path("d.json")), "");
    // A copy with no source must not leave an empty destination behind.
    EXPECT_FALSE(files::exists(path("d.json")));
    EXPECT_EQ(files::remove_file(path("a.json")), "");
    EXPECT_NE(files::remove_file(path("a.json")), "");
    EXPECT_EQ(files::list_files(dir), (std::vector<std::string>{"c.json"}));
    // A folder that does not exist gives an empty list, so this result alone does not tell it from
    // an empty folder.
    EXPECT_TRUE(files::list_files(path("absent")).empty());
}

TEST_F(FilesTest, DataDirFollowsXdgAndTheAppsFolderAndIsCreated) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    EXPECT_EQ(files::data_dir(), path("xdg") + "/" + AppInfo{}.name);
    AppInfo info;
    info.name = "harbour";
    info.data_folder = "harbour-saves";
    set_app_info(info);
    EXPECT_EQ(files::data_dir(), path("xdg") + "/harbour-saves");
    EXPECT_TRUE(files::is_dir(path("xdg/harbour-saves")));
    // A folder that would leave the data home is refused for the name.
    info.data_folder = "../outside";
    set_app_info(info);
    // The refused value falls back to the name, harbour. Joined as given, it would have led from
    // xdg to its sibling outside, which the next line checks was not created.
    EXPECT_EQ(files::data_dir(), path("xdg") + "/harbour");
    EXPECT_FALSE(files::exists(path("outside")));
    set_app_info(AppInfo{});
    // Unset and empty are different states, so a variable that was not set is removed again and
    // not left empty.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, PicturesDirReadsUserDirsWithHomeExpanded) {
    std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* old_cfg = std::getenv("XDG_CONFIG_HOME");
    std::string saved_cfg = old_cfg ? old_cfg : "";
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", path("cfg").c_str(), 1);
    // The cfg folder has not been created yet, so this is the fallback below HOME.
    EXPECT_EQ(files::pictures_dir(), dir + "/Pictures");  // no user-dirs file
    ASSERT_EQ(files::make_dirs(path("cfg")), "");
    ASSERT_EQ(files::write_atomic(path("cfg/user-dirs.dirs"),
                                  "# comment\nXDG_PICTURES_DIR=\"$HOME/图片\"\n"),
              "");
    // The same call now gives another answer in the same process, so the result must not be kept
    // from the first call.
    EXPECT_EQ(files::pictures_dir(), dir + "/图片");
    setenv("HOME", saved_home.c_str(), 1);
    if (old_cfg)
        setenv("XDG_CONFIG_HOME", saved_cfg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// An empty or refused field takes the name, and a refused name takes the built-in default. The
// name has to be settled first: with ../up as the name, the empty fields become the default and
// not ../up, while the title T stays.
TEST(AppInfo, EmptyFieldsTakeTheNameAndOnlyPlainFolderNamesPass) {
    struct Case {
        AppInfo given;
        AppInfo kept;
    };
    const std::string fallback = AppInfo{}.name;
    const Case cases[] = {
        {{"harbour", "", "", ""}, {"harbour", "harbour", "harbour", "harbour"}},
        {{"harbour", "港 - 一", "saves", "tool 2"}, {"harbour", "港 - 一", "saves", "tool 2"}},
        {{"harbour", "", "a/b", ""}, {"harbour", "harbour", "harbour", "harbour"}},
        {{"harbour", "", "..", ""}, {"harbour", "harbour", "harbour", "harbour"}},
        {{"", "", "", ""}, {fallback, fallback, fallback, fallback}},
        {{"../up", "T", "", ""}, {fallback, "T", fallback, fallback}},
    };
    for (const Case& c : cases) {
        set_app_info(c.given);
        const AppInfo& got = eng::app_info();
        EXPECT_EQ(got.name, c.kept.name) << c.given.name;
        EXPECT_EQ(got.title, c.kept.title) << c.given.name;
        EXPECT_EQ(got.data_folder, c.kept.data_folder) << c.given.data_folder;
        EXPECT_EQ(got.generator, c.kept.generator) << c.given.name;
    }
    // Puts the defaults back, since the app info is shared with every later test in the process.
    set_app_info(AppInfo{});
}

}  // namespace
