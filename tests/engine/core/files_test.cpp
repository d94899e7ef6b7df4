#include "engine/core/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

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
    EXPECT_FALSE(files::exists(p + ".tmp"));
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
    EXPECT_FALSE(files::exists(p + ".tmp"));
}

TEST_F(FilesTest, UnwritableTempLeavesTheOldFileWhole) {
    const std::string p = path("save.json");
    ASSERT_EQ(files::write_atomic(p, "old"), "");
    ASSERT_EQ(files::make_dirs(p + ".tmp"), "");  // the temp name is taken by a folder
    EXPECT_NE(files::write_atomic(p, "new"), "");
    std::string back;
    ASSERT_TRUE(files::read_file(p, back, 100));
    EXPECT_EQ(back, "old");
    // Into a folder that does not exist: an error, not a crash.
    EXPECT_NE(files::write_atomic(path("missing/x.json"), "new"), "");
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
