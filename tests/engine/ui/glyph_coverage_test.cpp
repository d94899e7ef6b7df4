// Every character of every text in the game's sources has a glyph in the interface fonts.
// The texts are the string literals of src/, so the check grows as texts are added.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/ui/font.h"

namespace eng {
namespace {

// Walks the sources under src/, pulls the non-ASCII characters out of their literals and reports
// those that the interface font or the serif font cannot draw. scan_source adds to one map shared
// by all files and keyed by character, so a character is looked up once however often it is used.
// The coverage test fills that map, then asks both fonts about what needs_glyph lets through. A
// second test gives the scanner a small made-up source to pin down what counts as a literal.
struct Found {
    std::string where;  // first file:line that uses the character
};

// Collects the non-ASCII characters inside string and character literals, skipping
// comments; raw strings R"d( ... )d" are read whole.
void scan_source(const std::string& path, const std::string& src, std::map<char32_t, Found>& out) {
    size_t i = 0;
    int line = 1;
    auto note = [&](std::string_view lit, int at_line) {
        // The loop has no step of its own: utf8_next moves k past the character it reads.
        for (size_t k = 0; k < lit.size();) {
            char32_t cp = utf8_next(lit, k);
            if (cp < 0x80) continue;
            // A later use does not replace the first one, so a report names one place per
            // character.
            if (!out.count(cp)) out[cp] = Found{path + ":" + std::to_string(at_line)};
        }
    };
    while (i < src.size()) {
        char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            size_t end = src.find("*/", i + 2);
            end = end == std::string::npos ? src.size() : end + 2;
            for (size_t k = i; k < end; ++k) line += src[k] == '\n';
            i = end;
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"' &&
                   (i == 0 ||
                    !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_') ||
                    src[i - 1] == '8' || src[i - 1] == 'u' || src[i - 1] == 'U' ||
                    src[i - 1] == 'L')) {
            size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            // The end mark is built from the opening: R"x( gives )x" and a plain R"( gives )". A
            // quote or bracket inside the text therefore does not end it.
            std::string delim = ")" + src.substr(i + 2, open - i - 2) + "\"";
            size_t end = src.find(delim, open + 1);
            if (end == std::string::npos) end = src.size();
            // Characters are reported at the line where the raw string opens, while line itself
            // moves on past the breaks inside.
            int start_line = line;
            for (size_t k = i; k < end; ++k) line += src[k] == '\n';
            note(std::string_view(src).substr(open + 1, end - open - 1), start_line);
            i = end + delim.size();
        } else if (c == '"' ||
                   (c == '\'' &&
                    !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1]))))) {
            // A quote after a hex digit is a digit separator (1'000), not a literal.
            char q = c;
            size_t k = i + 1;
            while (k < src.size() && src[k] != q && src[k] != '\n') {
                // A backslash takes the next character with it, so \" or \' does not close the
                // literal.
                if (src[k] == '\\') ++k;
                ++k;
            }
            note(std::string_view(src).substr(i + 1, k - i - 1), line);
            i = k + 1;
        } else {
            ++i;
        }
    }
}

bool needs_glyph(char32_t cp) {
    if (cp >= 0xFE00 && cp <= 0xFE0F) return false;  // variation selectors
    // Zero-width spaces and joiners, the word joiner and the byte order mark have no picture of
    // their own.
    if (cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0x2060 || cp == 0xFEFF) return false;
    return true;
}

TEST(GlyphCoverage, EveryCharacterOfTheGameTextsHasAGlyph) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(LZ_SOURCE_DIR) / "src";
    // The directory iterator below throws on a missing folder; this fails first and prints the
    // path.
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::map<char32_t, Found> chars;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".inc") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        scan_source(fs::relative(entry.path(), root).string(), ss.str(), chars);
        ++files;
    }
    // With no files read, the loop over the characters would pass without testing anything.
    ASSERT_GT(files, 0u);
    // This very toolkit's sources carry Chinese defaults ("确定"), so there is always text.
    ASSERT_FALSE(chars.empty());
    auto ui_font = Font::default_font();
    auto serif = Font::from_families(Font::serif_families());
    int missing = 0;
    for (const auto& [cp, found] : chars) {
        if (!needs_glyph(cp)) continue;
        if (!ui_font->has_glyph(cp)) {
            ++missing;
            // ADD_FAILURE does not stop the test, so one run lists all the missing characters.
            ADD_FAILURE() << "no glyph for U+" << std::hex << static_cast<uint32_t>(cp)
                          << " used at " << found.where;
        }
        if (!serif->has_glyph(cp)) {
            ADD_FAILURE() << "no serif glyph for U+" << std::hex << static_cast<uint32_t>(cp)
                          << " used at " << found.where;
        }
    }
    EXPECT_EQ(missing, 0) << "of " << chars.size() << " characters";
}

TEST(GlyphCoverage, ScannerReadsLiteralsOnly) {
    std::map<char32_t, Found> chars;
    const std::string src =
        "// 注释 \"不算\"\n"
        "/* 块注释 */ auto a = \"鱼\"; char b = '\\'';\n"
        "auto c = u8\"舟\" R\"x(灯\n塔)x\"; int n = 1'000; auto d = \"\\\"岛\";\n";
    scan_source("x.cpp", src, chars);
    std::set<char32_t> got;
    for (const auto& [cp, f] : chars) got.insert(cp);
    EXPECT_EQ(got, (std::set<char32_t>{U'鱼', U'舟', U'灯', U'塔', U'岛'}));
    EXPECT_EQ(chars[U'塔'].where, "x.cpp:3");
}

}  // namespace
}  // namespace eng
