// The change log's form: what both viewers rely on and what a written entry must keep.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "shell/build_version.h"
#include "shell/release_notes.h"

namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// Code points of UTF-8 text; -1 for a malformed sequence.
std::vector<long> code_points(std::string_view s) {
    std::vector<long> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + size_t(n) > s.size()) return {-1};
        long cp = n == 1 ? c : c & (0xff >> (n + 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3f);
        out.push_back(cp);
        i += size_t(n);
    }
    return out;
}

size_t length(const std::string& s) { return code_points(s).size(); }

const std::regex VERSION(R"(v\d+\.\d+\.\d+(-mobile\.\d+)?)");
const std::regex SPAN(R"(v\d+\.\d+\.\d+–v\d+\.\d+\.\d+)");
const std::regex DATE(R"(\d{4}-\d{2}-\d{2})");

struct Entry {
    std::string header;
    std::vector<std::string> fields;
    std::string form;  // one letter per field: v version, t title, d date
    std::vector<std::vector<std::string>> paragraphs;
};

char kind_of(const std::string& field) {
    if (std::regex_match(field, VERSION) || std::regex_match(field, SPAN)) return 'v';
    if (std::regex_match(field, DATE)) return 'd';
    return 't';
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t sep = line.find(" · ", at);
        out.push_back(line.substr(at, sep == std::string::npos ? sep : sep - at));
        if (sep == std::string::npos) return out;
        at = sep + std::string(" · ").size();
    }
}

// A header opens with a version or ends with a date or a version; a body line never does.
bool is_header(const std::string& line) {
    const auto f = fields_of(line);
    return kind_of(f.front()) == 'v' || kind_of(f.back()) != 't';
}

std::vector<Entry> entries_of(const std::vector<std::string>& lines) {
    std::vector<Entry> out;
    bool blank = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty()) {
            blank = true;
            continue;
        }
        if ((i == 0 || blank) && is_header(l)) {
            Entry e;
            e.header = l;
            e.fields = fields_of(l);
            for (const auto& f : e.fields) e.form += kind_of(f);
            out.push_back(std::move(e));
            blank = false;
            continue;
        }
        Entry& e = out.back();
        if (e.paragraphs.empty() || blank) e.paragraphs.emplace_back();
        e.paragraphs.back().push_back(l);
        blank = false;
    }
    return out;
}

TEST(ReleaseNotes, PlainLinesWithoutMarkup) {
    const std::string_view text = game::ReleaseNotes::TEXT;
    const auto cps = code_points(text);
    ASSERT_FALSE(cps.empty());
    ASSERT_NE(cps.front(), -1) << "not UTF-8";
    for (long cp : cps) EXPECT_LT(cp, 0x10000) << "outside the BMP";
    for (char bad : {'\r', '\t', '[', ']', '<', '>', '*', '#', '`'})
        EXPECT_EQ(text.find(bad), std::string_view::npos) << int(bad);
    const auto lines = lines_of(text);
    EXPECT_FALSE(lines.front().empty());
    EXPECT_FALSE(lines.back().empty()) << "the text ends on its last entry's last character";
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty()) {
            EXPECT_FALSE(i > 0 && lines[i - 1].empty()) << "two empty lines at " << i;
            continue;
        }
        EXPECT_NE(l.front(), ' ') << i;
        EXPECT_NE(l.back(), ' ') << i;
    }
}

TEST(ReleaseNotes, EntriesNewestFirstWithTheirHeaderForms) {
    const auto lines = lines_of(game::ReleaseNotes::TEXT);
    const auto entries = entries_of(lines);
    ASSERT_FALSE(entries.empty());
    const std::set<std::string> forms = {"vtd", "vd", "td", "ttd", "vdt", "vt", "v"};
    std::string last_date = "9999-99-99";
    for (const Entry& e : entries) {
        EXPECT_TRUE(forms.count(e.form)) << e.header;
        for (size_t f = 0; f < e.fields.size(); ++f) {
            if (e.form[f] == 't') {
                const size_t n = length(e.fields[f]);
                EXPECT_TRUE(n >= 4 && n <= 17) << e.header;
            }
            if (e.form[f] == 'd') {
                EXPECT_LE(e.fields[f], last_date) << "dates never increase: " << e.header;
                last_date = e.fields[f];
            }
        }
        for (const auto& p : e.paragraphs)
            for (const std::string& l : p) {
                const size_t n = length(l);
                EXPECT_TRUE(n >= 4 && n <= 229) << l;
                EXPECT_FALSE(std::regex_match(l, DATE)) << l;
            }
    }
    // A bullet opens only a topic line: "• ", a label, the full-width colon, the text.
    const std::string bullet = "• ", colon = "：";
    for (const Entry& e : entries)
        for (const auto& p : e.paragraphs)
            for (const std::string& l : p) {
                if (l.rfind("•", 0) != 0) continue;
                ASSERT_EQ(l.rfind(bullet, 0), 0u) << l;
                const size_t at = l.find(colon);
                ASSERT_NE(at, std::string::npos) << l;
                const size_t label = length(l.substr(bullet.size(), at - bullet.size()));
                EXPECT_TRUE(label >= 2 && label <= 12) << l;
                EXPECT_NE(l[at - 1], ' ') << l;
                EXPECT_NE(l[at + colon.size()], ' ') << l;
            }
}

TEST(ReleaseNotes, TheNewestEntryIsThisBuildsVersion) {
    const auto entries = entries_of(lines_of(game::ReleaseNotes::TEXT));
    ASSERT_FALSE(entries.empty());
    ASSERT_EQ(entries.front().form, "vtd");
    EXPECT_EQ(entries.front().fields.front(), "v" + std::string(game::build_version()));
    EXPECT_EQ(lines_of(game::ReleaseNotes::TEXT).front(), entries.front().header);
}

}  // namespace
