/*
 * Checks the guards around handing addresses and folders to the desktop: which addresses count as
 * web addresses, whether an opener can be found on a search path, and how a path becomes a file
 * URL. The opener test builds its own folders and passes their paths in, so the machine's real
 * search path plays no part.
 */
#include "engine/app/os.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The scheme is matched in either case and a host must follow it. A space or line break anywhere
// refuses the whole address.
TEST(Os, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/doc/privacy-policy/", true},
        {"HTTP://example.org", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://a.org/x --new-window", false},
        {"https://a.org/\n", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::os::is_web_address(c.url), c.ok) << c.url;
    EXPECT_FALSE(eng::os::open_url("file:///tmp"));
    EXPECT_FALSE(eng::os::open_folder("relative/path"));
    EXPECT_FALSE(eng::os::open_folder("/no/such/folder/here"));
}

TEST(Os, AnOpenerIsAnExecutableXdgOpenOnTheSearchPath) {
    namespace fs = std::filesystem;
    // The process id keeps runs that go on at the same time out of each other's folders.
    const fs::path root = fs::path(::testing::TempDir()) / ("lz_opener_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The last entry makes a directory where the program file would be, so a check of the name
    // alone would be fooled.
    for (const char* d : {"plain", "runs", "folder/xdg-open"}) fs::create_directories(root / d);
    std::ofstream(root / "plain" / "xdg-open") << "#!/bin/sh\n";
    std::ofstream(root / "runs" / "xdg-open") << "#!/bin/sh\n";
    fs::permissions(root / "runs" / "xdg-open", fs::perms::owner_all);
    fs::permissions(root / "plain" / "xdg-open", fs::perms::owner_read | fs::perms::owner_write);
    const std::string plain = (root / "plain").string(), runs = (root / "runs").string(),
                      folder = (root / "folder").string();
    struct Case {
        std::string path;
        bool found;
    } cases[] = {
        {"", false},
        {plain, false},                       // there, but not executable
        {folder, false},                      // a folder of that name
        {"relative:" + plain, false},         // relative folders are never searched
        {plain + ":" + folder + ":" + runs, true},
        {runs, true},
    };
    // In the fifth case two unusable entries come first; the search must go on past them to the
    // third.
    for (const Case& c : cases) EXPECT_EQ(eng::os::has_opener(c.path), c.found) << c.path;
    fs::remove_all(root);
}

TEST(Os, FileUrlsEscapeEverythingButSafeBytes) {
    // Slashes stay, and each UTF-8 byte is escaped by itself, so one Chinese character becomes
    // three escapes.
    EXPECT_EQ(eng::os::file_url("/home/a b/澪舟"), "file:///home/a%20b/%E6%BE%AA%E8%88%9F");
    // A bare # or ? would begin a fragment or a query and cut the path short.
    EXPECT_EQ(eng::os::file_url("/x/%#?"), "file:///x/%25%23%3F");
}

}  // namespace
