#include "engine/core/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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
    void SetUp() override {
        char tmpl[] = "/tmp/lz_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        files::testing::rename_hook = nullptr;
        std::string cmd = "rm -rf '" + dir + "'";
        [[maybe_unused]] int r = std::system(cmd.c_str());
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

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
    files::testing::rename_hook = [](const char*, const char*) {
        errno = EIO;
        return -1;
    };
    std::string err = files::write_atomic(p, "new contents that never land");
    EXPECT_NE(err, "");
    std::string back;
    ASSERT_TRUE(files::read_file(p, back, 100));
    EXPECT_EQ(back, "old contents");
    EXPECT_EQ(files::list_files(dir), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, WriteThatCannotLandIsAnError) {
    // Under a regular file, which fails for root too; and into a folder that does not exist.
    ASSERT_EQ(files::write_atomic(path("plain"), "plain"), "");
    EXPECT_NE(files::write_atomic(path("plain/x.json"), "new"), "");
    EXPECT_NE(files::write_atomic(path("missing/x.json"), "new"), "");
    EXPECT_EQ(files::list_files(dir), std::vector<std::string>{"plain"});
}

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
    ASSERT_EQ(::symlink("elsewhere/save.json", link.c_str()), 0);  // relative, as users make them
    ASSERT_EQ(files::write_atomic(link, "new"), "");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::string back;
    ASSERT_TRUE(files::read_file(target, back, 100));
    EXPECT_EQ(back, "new");
    // A link whose file does not exist yet creates that file.
    const std::string dangling = path("dangling.json");
    ASSERT_EQ(::symlink(path("elsewhere/later.json").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(files::write_atomic(dangling, "later"), "");
    ASSERT_TRUE(files::read_file(path("elsewhere/later.json"), back, 100));
    EXPECT_EQ(back, "later");
    // A loop of links is an error, not a hang.
    ASSERT_EQ(::symlink(path("loop_b").c_str(), path("loop_a").c_str()), 0);
    ASSERT_EQ(::symlink(path("loop_a").c_str(), path("loop_b").c_str()), 0);
    EXPECT_NE(files::write_atomic(path("loop_a"), "x"), "");
}

TEST_F(FilesTest, SpecialFileIsRefusedWithoutBlocking) {
    const std::string fifo = path("save.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    alarm(10);  // a blocking open would end the test run here instead of hanging it
    std::string out, err;
    EXPECT_FALSE(files::read_file(fifo, out, 1000, &err));
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_FALSE(files::read_file("/dev/zero", out, 1000, &err));
    alarm(0);
}

// Two processes write the same file at once, each many times, while this one reads it: every
// read finds one writer's whole document.
TEST_F(FilesTest, TwoWritersAtOncePublishOnlyWholeFiles) {
    const std::string p = path("save.json");
    const std::string a(200000, 'a'), b(150000, 'b');
    ASSERT_EQ(files::write_atomic(p, a), "");
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            bool ok = true;
            for (int i = 0; i < 150; ++i) ok = files::write_atomic(p, w ? b : a).empty() && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    int reads = 0, torn = 0;
    for (;;) {
        int status = 0;
        bool running = ::waitpid(writers[0], &status, WNOHANG) == 0 ||
                       ::waitpid(writers[1], &status, WNOHANG) == 0;
        std::string back;
        if (files::read_file(p, back, 1 << 20)) {
            ++reads;
            if (back != a && back != b) ++torn;
        }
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

TEST_F(FilesTest, ReadRefusesFilesOverTheLimit) {
    const std::string p = path("big.bin");
    ASSERT_EQ(files::write_atomic(p, std::string(1000, 'x')), "");
    std::string out = "untouched", err;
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
    EXPECT_EQ(files::list_files(dir), (std::vector<std::string>{"a.json", "c.json"}));
    EXPECT_NE(files::copy_file(path("gone.json"), path("d.json")), "");
    EXPECT_FALSE(files::exists(path("d.json")));
    EXPECT_EQ(files::remove_file(path("a.json")), "");
    EXPECT_NE(files::remove_file(path("a.json")), "");
    EXPECT_EQ(files::list_files(dir), (std::vector<std::string>{"c.json"}));
    EXPECT_TRUE(files::list_files(path("absent")).empty());
}

TEST_F(FilesTest, DataDirFollowsXdgAndTheAppsFolderAndIsCreated) {
    const char* old = std::getenv("XDG_DATA_HOME");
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
    EXPECT_EQ(files::data_dir(), path("xdg") + "/harbour");
    EXPECT_FALSE(files::exists(path("outside")));
    set_app_info(AppInfo{});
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
    EXPECT_EQ(files::pictures_dir(), dir + "/Pictures");  // no user-dirs file
    ASSERT_EQ(files::make_dirs(path("cfg")), "");
    ASSERT_EQ(files::write_atomic(path("cfg/user-dirs.dirs"),
                                  "# comment\nXDG_PICTURES_DIR=\"$HOME/图片\"\n"),
              "");
    EXPECT_EQ(files::pictures_dir(), dir + "/图片");
    setenv("HOME", saved_home.c_str(), 1);
    if (old_cfg)
        setenv("XDG_CONFIG_HOME", saved_cfg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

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
    set_app_info(AppInfo{});
}

}  // namespace
