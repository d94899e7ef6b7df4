// The change log's form, counted whole: what both viewers rely on and what every entry keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "shell/build_version.h"
#include "shell/release_notes.h"

namespace {

// Splits at every line feed and also adds what follows the last one, even when that is empty. The
// result therefore has one element more than the text has line feeds: "a\n" gives "a" and "", and
// an empty text gives one empty line.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// Code points of UTF-8 text; {-1} for a malformed sequence.
std::vector<long> code_points(std::string_view s) {
    std::vector<long> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length. A byte such as 0x80 fits no
        // pattern and yields 0, which the next line rejects along with a sequence that runs past
        // the end.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + size_t(n) > s.size()) return {-1};
        // The mask keeps the payload bits of the lead byte. For n = 3 it is 0xff >> 4 = 0x0f, so
        // E2 80 A2 goes from 2 to 0x80 to 0x2022.
        long cp = n == 1 ? c : c & (0xff >> (n + 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3f);
        out.push_back(cp);
        i += size_t(n);
    }
    return out;
}

// Counts code points rather than bytes, so the limits on titles and lines mean the same for
// Chinese and Latin text. A malformed string counts as 1, the single -1 of code_points.
size_t length(const std::string& s) { return code_points(s).size(); }

// Group 5 is the number after "-mobile." and stays unmatched without that suffix; version_key
// depends on these group positions.
const std::regex VERSION(R"(v(\d+)\.(\d+)\.(\d+)(-mobile\.(\d+))?)");
const std::regex SPAN("v\\d+\\.\\d+\\.\\d+\xE2\x80\x93v\\d+\\.\\d+\\.\\d+");  // joined by an en dash
const std::regex DATE(R"(\d{4}-\d{2}-\d{2})");
const std::string SEP = " \xC2\xB7 ";  // " · "
const std::string COLON = "\xEF\xBC\x9A";  // full-width "："
const std::string BULLET = "\xE2\x80\xA2 ";  // "• "

// regex_match has to cover the whole field, so a title that merely mentions a version or a date is
// still 't'.
char kind_of(const std::string& field) {
    if (std::regex_match(field, VERSION) || std::regex_match(field, SPAN)) return 'v';
    if (std::regex_match(field, DATE)) return 'd';
    return 't';
}

// The two spaces belong to the separator, so a middle dot without them does not split. A line with
// no separator comes back as one field, which is why is_header can take front() and back()
// unchecked.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t sep = line.find(SEP, at);
        out.push_back(line.substr(at, sep == std::string::npos ? sep : sep - at));
        if (sep == std::string::npos) return out;
        at = sep + SEP.size();
    }
}

// A header opens with a version or ends with a date or a version; a body line never does.
bool is_header(const std::string& line) {
    const auto f = fields_of(line);
    return kind_of(f.front()) == 'v' || kind_of(f.back()) != 't';
}

struct Entry {
    std::vector<std::string> fields;
    std::string form;  // a letter per field: v version, t title, d date
    bool gap = false;  // an empty line between the header and the body
    std::vector<std::vector<std::string>> paragraphs;
};

// A header counts only at the start of the text or after an empty line; any other non-empty line
// joins the entry above it. The first non-empty line must therefore be a header, since out.back()
// needs an entry to exist.
std::vector<Entry> entries_of(const std::vector<std::string>& lines) {
    std::vector<Entry> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty()) continue;
        const bool after_blank = i == 0 || lines[i - 1].empty();
        if (after_blank && is_header(l)) {
            Entry e;
            e.fields = fields_of(l);
            for (const auto& f : e.fields) e.form += kind_of(f);
            e.gap = i + 1 < lines.size() && lines[i + 1].empty();
            out.push_back(std::move(e));
            continue;
        }
        Entry& e = out.back();
        // The first body line opens a paragraph even when it stands directly under its header;
        // later paragraphs begin after an empty line.
        if (e.paragraphs.empty() || after_blank) e.paragraphs.emplace_back();
        e.paragraphs.back().push_back(l);
    }
    return out;
}

// "label：text": a label of 2 to 12 characters (after an optional bullet) and the full-width
// colon with no space on either side.
bool topic_line(const std::string& l) {
    const size_t start = l.rfind(BULLET, 0) == 0 ? BULLET.size() : 0;
    const size_t at = l.find(COLON, start);
    if (at == std::string::npos) return false;
    // Measured in characters, while start and at are byte offsets. The bullet is left out of the
    // count.
    const size_t label = length(l.substr(start, at - start));
    const size_t after = at + COLON.size();
    // The label test comes first for a reason: with the colon at offset 0 the label is 0 long, so
    // the && stops before l[at - 1] would read in front of the string.
    return label >= 2 && label <= 12 && l[at - 1] != ' ' && after < l.size() && l[after] != ' ';
}

// (series, patch, pre-release) of a single version; the series is major and minor.
std::tuple<int, int, int, int> version_key(const std::string& v) {
    std::smatch m;
    std::regex_match(v, m, VERSION);
    return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), m[5].matched ? std::stoi(m[5]) : 0};
}

// The members are initialised in the order they are declared, each from the one before, so text,
// lines and entries must keep this order.
struct Notes {
    std::string_view text = game::ReleaseNotes::TEXT;
    std::vector<std::string> lines = lines_of(text);
    std::vector<Entry> entries = entries_of(lines);
};

TEST(ReleaseNotes, TheTextsSizeAndLines) {
    Notes n;
    const auto cps = code_points(n.text);
    // Malformed text comes back as a lone -1, so looking at the first element is enough. The test
    // stops here because the counts below would mean nothing.
    ASSERT_NE(cps.front(), -1) << "not UTF-8";
    EXPECT_EQ(cps.size(), 56100u);
    EXPECT_TRUE(std::all_of(cps.begin(), cps.end(), [](long c) { return c < 0x10000; }))
        << "every character in the BMP, so as many UTF-16 units";
    EXPECT_EQ(n.text.size(), 150549u);
    EXPECT_EQ(std::count(n.text.begin(), n.text.end(), '\n'), 1203);
    // One more than the 1203 line feeds, because the last line has none. These 1204 lines are 169
    // headers, 690 body lines and 345 empty ones.
    ASSERT_EQ(n.lines.size(), 1204u);
    for (char bad : {'\r', '\t', '[', ']', '<', '>', '*', '#', '`'})
        EXPECT_EQ(n.text.find(bad), std::string_view::npos) << "no markup or control: " << int(bad);
    EXPECT_FALSE(n.lines.back().empty()) << "no final line feed";
    size_t empty = 0;
    for (size_t i = 0; i < n.lines.size(); ++i) {
        const std::string& l = n.lines[i];
        if (l.empty()) {
            ++empty;
            EXPECT_FALSE(i > 0 && n.lines[i - 1].empty()) << "two empty lines at " << i;
            continue;
        }
        EXPECT_NE(l.front(), ' ') << i;
        EXPECT_NE(l.back(), ' ') << i;
    }
    // The sum is 168 lines between the 169 entries, 166 between a header and its body, and 11
    // between paragraphs of one entry (8 entries with two, one with four).
    EXPECT_EQ(empty, 345u);
}

TEST(ReleaseNotes, EntriesHeadersAndBodies) {
    Notes n;
    ASSERT_EQ(n.entries.size(), 169u);
    std::map<std::string, int> forms;
    size_t body = 0, topics = 0, no_body = 0;
    std::map<size_t, int> paragraph_counts;
    for (size_t i = 0; i < n.entries.size(); ++i) {
        const Entry& e = n.entries[i];
        ++forms[e.form];
        // fields and form run in parallel, one letter per field, so the same index serves both.
        for (size_t f = 0; f < e.fields.size(); ++f)
            if (e.form[f] == 't') {
                const size_t len = length(e.fields[f]);
                EXPECT_TRUE(len >= 4 && len <= 17) << e.fields[f];
            }
        if (e.paragraphs.empty()) {
            ++no_body;
            continue;
        }
        ++paragraph_counts[e.paragraphs.size()];
        // The body follows one empty line, except in the two oldest entries.
        EXPECT_EQ(e.gap, i + 2 < n.entries.size()) << e.fields.front();
        for (const auto& p : e.paragraphs)
            for (const std::string& l : p) {
                ++body;
                const size_t len = length(l);
                EXPECT_TRUE(len >= 4 && len <= 229) << l;
                if (topic_line(l)) ++topics;
            }
    }
    EXPECT_EQ(body, 690u);
    EXPECT_EQ(topics, 576u);
    EXPECT_EQ(no_body, 1u);
    // The counts add up to 168, the 169 entries less the one without a body.
    EXPECT_EQ(paragraph_counts, (std::map<size_t, int>{{1, 159}, {2, 8}, {4, 1}}));
    // The forms add up to 169. "td" and "ttd" have no version, 51 entries together, and "vt" and
    // "v" have no date, which leaves the 167 dates counted in NewestFirstByDateAndVersion.
    EXPECT_EQ(forms, (std::map<std::string, int>{{"vtd", 58}, {"vd", 56}, {"td", 49}, {"ttd", 2},
                                                 {"vdt", 2}, {"vt", 1}, {"v", 1}}));
}

TEST(ReleaseNotes, BulletsOnlyInTwoOfTheNewestEntries) {
    Notes n;
    std::vector<size_t> with_bullets;
    size_t bullets = 0;
    for (size_t i = 0; i < n.entries.size(); ++i) {
        size_t here = 0;
        for (const auto& p : n.entries[i].paragraphs)
            for (const std::string& l : p)
                if (l.rfind("\xE2\x80\xA2", 0) == 0) {
                    // The outer test looks for the bullet sign alone, so a bullet without its
                    // following space is caught here.
                    EXPECT_EQ(l.rfind(BULLET, 0), 0u) << l;
                    EXPECT_TRUE(topic_line(l)) << l;
                    ++here;
                }
        if (here) with_bullets.push_back(i);
        bullets += here;
    }
    EXPECT_EQ(bullets, 13u);
    ASSERT_EQ(with_bullets.size(), 2u);
    // The indices were gathered in rising order, so the last being below 3 places both entries
    // among the first three.
    EXPECT_LT(with_bullets.back(), 3u);
}

TEST(ReleaseNotes, NewestFirstByDateAndVersion) {
    Notes n;
    // Dates of the form YYYY-MM-DD sort as plain strings, and this start value is above any real
    // one.
    std::string last_date = "9999-99-99";
    std::set<std::string> days, versions;
    size_t dated = 0, versioned = 0, spans = 0;
    bool after_span = false;
    // Larger than any version in the log, so the first one found always passes.
    std::tuple<int, int, int, int> previous{1 << 30, 1 << 30, 1 << 30, 1 << 30};
    for (const Entry& e : n.entries) {
        for (size_t f = 0; f < e.fields.size(); ++f) {
            const std::string& v = e.fields[f];
            if (e.form[f] == 'd') {
                ++dated;
                EXPECT_LE(v, last_date) << "dates never increase downward";
                last_date = v;
                days.insert(v);
            }
            if (e.form[f] != 'v') continue;
            ++versioned;
            versions.insert(v);
            if (std::regex_match(v, SPAN)) {
                ++spans;
                // The en dash takes three bytes, so + 3 lands on the "v" of the upper version.
                const std::string upper = v.substr(v.find("\xE2\x80\x93v") + 3);
                EXPECT_LE(version_key(upper), previous) << v;
                // The lower end of the span becomes the mark for what follows: the next single
                // version has to be above it, not at or below it.
                previous = version_key(v.substr(0, v.find("\xE2\x80\x93")));
                after_span = true;
                continue;
            }
            const auto key = version_key(v);
            // A series starts over lower down; within one, versions never rise but right
            // after the span, which stands above a higher single version.
            const bool same_series = std::get<0>(key) == std::get<0>(previous) &&
                                     std::get<1>(key) == std::get<1>(previous);
            if (same_series && !after_span) {
                EXPECT_LE(key, previous) << v;
            }
            if (after_span) {
                EXPECT_GT(key, previous) << v;
            }
            after_span = false;
            previous = key;
        }
    }
    EXPECT_EQ(versioned, 118u);
    // Two fewer than the versioned entries, so version numbers do repeat; this is why the order
    // check allows equal neighbours.
    EXPECT_EQ(versions.size(), 116u);
    EXPECT_EQ(spans, 1u);
    // The subtraction counts entries without a version because no form holds more than one 'v'.
    EXPECT_EQ(n.entries.size() - versioned, 51u);
    EXPECT_EQ(dated, 167u);
    EXPECT_EQ(days, (std::set<std::string>{"2026-09-11", "2026-09-12", "2026-09-13", "2026-09-14",
                                           "2026-09-15", "2026-09-16", "2026-09-17", "2026-09-18"}));
    // The newer series stands above the older one, which ends on its first build, undated.
    EXPECT_EQ(n.entries.back().fields, std::vector<std::string>{"v0.6.2"});
    EXPECT_EQ(n.entries.front().fields.back(), "2026-09-18");
}

TEST(ReleaseNotes, TheNewestEntryIsThisBuildsVersion) {
    Notes n;
    ASSERT_FALSE(n.entries.empty());
    ASSERT_EQ(n.entries.front().form, "vtd");
    EXPECT_EQ(n.entries.front().fields.front(), "v" + std::string(game::build_version()));
    // entries_of skips empty lines at the top, so this separate check is what shows that the
    // header is the very first line.
    EXPECT_EQ(fields_of(n.lines.front()), n.entries.front().fields) << "opens on its header";
}

}  // namespace
