#include "engine/app/os.h"

#include <gtest/gtest.h>

namespace {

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

TEST(Os, FileUrlsEscapeEverythingButSafeBytes) {
    EXPECT_EQ(eng::os::file_url("/home/a b/澪舟"), "file:///home/a%20b/%E6%BE%AA%E8%88%9F");
    EXPECT_EQ(eng::os::file_url("/x/%#?"), "file:///x/%25%23%3F");
}

}  // namespace
