/*
 * Reads and writes JSON with the results of the nlohmann library but faster on long plain strings,
 * and offers small checks for numbers and text. parse_bounded tries FastReader first; a broken
 * limit ends the matter there, while any other failure sends the same text to the library, which
 * decides and words the error. Writing mirrors this: pretty lays out the document and hands
 * strings that need escaping, and reals, to a library writer appending to the same string.
 * plain_chars serves both directions, as the test for what can be copied in bulk. Errors are
 * returned as false or as "null" text, and the caller's output value is replaced only when parsing
 * succeeds.
 */
#include "engine/core/json_util.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/format.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::json_util {

namespace {
// Deepest bracket nesting outside strings, stopping early once past the limit.
int nesting_depth(std::string_view text, int limit) {
    // Brackets are only counted, not matched, so malformed text still gets an answer and the
    // parser judges it later. Brackets inside strings are skipped, which is why escapes are
    // tracked: in "\"[" the quote after the backslash does not end the string.
    int depth = 0, deepest = 0;
    bool in_string = false, escape = false;
    for (char c : text) {
        if (in_string) {
            if (escape) {
                escape = false;
            } else if (c == '\\') {
                escape = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                // The answer is then limit + 1, which is all the caller needs to refuse the text.
                if (deepest > limit) return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The end of the run of characters from p that a JSON string holds as they are (printable
// ASCII besides the quote and backslash), sixteen at a time where the CPU allows.
const char* plain_chars(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i slash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed compare: control characters and every byte from 0x80 are below 0x20.
        __m128i stop =
            _mm_or_si128(_mm_cmplt_epi8(v, space),
                         _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, slash)));
        // Bit i of the mask stands for byte i, so the count of trailing zeros is the offset of the
        // first stopping byte: stops at bytes 3 and 7 give mask 0x88 and offset 3.
        int mask = _mm_movemask_epi8(stop);
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    // Handles the last bytes, fewer than sixteen, or the whole run without SSE2. It has to stop at
    // the same bytes as the vector loop, or results would depend on the position in the text.
    while (p < end) {
        auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
        ++p;
    }
    return p;
}

// A strict JSON reader that builds the same values nlohmann's parser does (non-negative
// integers unsigned, negative ones signed, the rest double; the last of repeated keys wins), but
// copies long strings in bulk: a save with photos is megabytes of base64 text, and the library's
// lexer spends most of the load on it one character at a time. It only has to be right when it
// succeeds; on any doubt it gives up and the library parses the text instead.
class FastReader {
  public:
    // Only pointers into the text are kept, so the text must outlive the reader. One reader serves
    // one document, since the counters are never reset.
    FastReader(std::string_view text, int max_depth, const ParseLimits& limits)
        : p_(text.data()),
          end_(text.data() + text.size()),
          max_depth_(max_depth),
          values_left_(limits.max_values),
          max_string_(limits.max_string_bytes) {}

    // Set when the text broke a limit: a refusal for certain, the library is not asked.
    const char* over_limit = nullptr;

    bool document(nlohmann::json& out) {
        // A UTF-8 byte order mark is allowed at the very start only.
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        skip_space();
        if (!value(out)) return false;
        skip_space();
        // Anything left after the value makes the read fail. With over_limit unset, false means
        // only that the library should be asked.
        return p_ == end_;
    }

  private:
    // The next unread byte. After a failure it may stand anywhere, and depth_ may be off too; the
    // reader is then given up, so neither is restored.
    const char* p_;
    const char* end_;
    int max_depth_;
    int depth_ = 0;
    size_t values_left_;
    size_t max_string_;

    // Every value and every key counts toward the limit.
    bool count() {
        // {"a":1} uses up three: the object, its key and the number. LimitCounter counts in the
        // same way, so both paths accept the same documents.
        if (values_left_ == 0) {
            over_limit = "JSON text has too many values";
            return false;
        }
        --values_left_;
        return true;
    }
    bool string_fits(const std::string& s) {
        if (s.size() <= max_string_) return true;
        over_limit = "JSON text has an over-long string";
        return false;
    }

    void skip_space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\t' || *p_ == '\r')) ++p_;
    }

    bool value(nlohmann::json& out) {
        // Tests for the end before looking at the byte, since the text may stop anywhere. On
        // failure `out` can be half built, which is why parse_bounded reads into a value of its
        // own.
        if (p_ == end_ || !count()) return false;
        switch (*p_) {
            case '{':
                return object(out);
            case '[':
                return array(out);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                return literal("true", 4, out, nlohmann::json(true));
            case 'f':
                return literal("false", 5, out, nlohmann::json(false));
            case 'n':
                return literal("null", 4, out, nlohmann::json(nullptr));
            default:
                return number(out);
        }
    }

    bool literal(const char* word, size_t n, nlohmann::json& out, nlohmann::json v) {
        // Only the word itself is compared. In "truex" the x is refused by the caller, which
        // expects a comma, a closing bracket or the end.
        if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        out = std::move(v);
        return true;
    }

    bool object(nlohmann::json& out) {
        // Too deep is no certain refusal here, because the reader's own cap can be lower than the
        // caller's. over_limit therefore stays unset and the library path checks the real limit.
        if (++depth_ > max_depth_) return false;
        ++p_;
        out = nlohmann::json::object();
        auto& map = out.get_ref<nlohmann::json::object_t&>();
        skip_space();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            --depth_;
            return true;
        }
        for (;;) {
            // A key is required here on every round, so a comma before the closing brace, as in
            // {"a":1,}, fails.
            if (p_ == end_ || *p_ != '"') return false;
            std::string key;
            if (!count() || !string(key)) return false;
            skip_space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skip_space();
            nlohmann::json v;
            if (!value(v)) return false;
            // Saves are written with ascending keys, so the hint is nearly always right.
            map.insert_or_assign(map.end(), std::move(key), std::move(v));
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == '}') break;
            if (*p_ != ',') return false;
            ++p_;
            skip_space();
        }
        ++p_;
        --depth_;
        return true;
    }

    bool array(nlohmann::json& out) {
        if (++depth_ > max_depth_) return false;
        ++p_;
        out = nlohmann::json::array();
        auto& list = out.get_ref<nlohmann::json::array_t&>();
        skip_space();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            --depth_;
            return true;
        }
        for (;;) {
            // The element is created first and filled in place. The reference from back() stays
            // good because nested reads add only to their own lists.
            list.emplace_back();
            // After a comma a value must follow: in [1,] the closing bracket reaches number(),
            // which refuses it.
            if (!value(list.back())) return false;
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ']') break;
            if (*p_ != ',') return false;
            ++p_;
            skip_space();
        }
        ++p_;
        --depth_;
        return true;
    }

    // The end of the run of plain characters from p.
    const char* plain_run(const char* p) const { return plain_chars(p, end_); }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4(unsigned& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hex(p_[i]);
            // p_ moves only once all four digits are known to be good.
            if (h < 0) return false;
            out = out * 16 + unsigned(h);
        }
        p_ += 4;
        return true;
    }

    // One well-formed UTF-8 sequence (no overlong forms, no surrogates, nothing past U+10FFFF).
    bool utf8(std::string& s) {
        auto c = static_cast<unsigned char>(*p_);
        size_t n = 0;
        // The lead byte sets the length, and for four lead bytes it also narrows the second byte:
        // E0 from A0 and F0 from 90 shut out overlong forms, ED up to 9F shuts out surrogates, and
        // F4 up to 8F stops at U+10FFFF. Leads C0 and C1 could only start overlong forms and fall
        // to the last branch.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // The sequence takes n + 1 bytes, so exactly n left is still too few.
        if (size_t(end_ - p_) <= n) return false;
        for (size_t i = 1; i <= n; ++i) {
            auto d = static_cast<unsigned char>(p_[i]);
            if (d < (i == 1 ? lo : 0x80) || d > (i == 1 ? hi : 0xBF)) return false;
        }
        s.append(p_, n + 1);
        p_ += n + 1;
        return true;
    }

    bool escape(std::string& s) {
        // Called with p_ just past the backslash.
        if (p_ == end_) return false;
        char c = *p_++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                s += c;
                return true;
            case 'b':
                s += '\b';
                return true;
            case 'f':
                s += '\f';
                return true;
            case 'n':
                s += '\n';
                return true;
            case 'r':
                s += '\r';
                return true;
            case 't':
                s += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        unsigned cp = 0;
        if (!hex4(cp)) return false;
        // A low surrogate without a high one before it is refused here; append_utf8 would quietly
        // turn it into U+FFFD.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits above 0x10000: D83D and DE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(s, cp);
        return true;
    }

    bool string(std::string& s) {
        // Callers have already seen the opening quote, so it is stepped over without a test.
        ++p_;
        const char* run = plain_run(p_);
        // The common case: no escape and no byte above ASCII before the closing quote. The length
        // is checked before copying, and the text is then copied in one go.
        if (run < end_ && *run == '"') {
            if (size_t(run - p_) > max_string_) {
                over_limit = "JSON text has an over-long string";
                return false;
            }
            s.assign(p_, run);
            p_ = run + 1;
            return true;
        }
        for (;;) {
            // Each round adds a plain run and then deals with the one byte that stopped it. Bytes
            // added by an escape or a UTF-8 sequence are measured on the next round, which always
            // comes before a successful return.
            s.append(p_, run);
            if (!string_fits(s)) return false;
            p_ = run;
            if (p_ == end_) return false;
            auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c == '\\') {
                ++p_;
                if (!escape(s)) return false;
            } else if (c < 0x20 || !utf8(s)) {
                // Raw control characters are not allowed inside a JSON string; bytes from 0x80 up
                // must form valid UTF-8.
                return false;
            }
            run = plain_run(p_);
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool number(nlohmann::json& out) {
        const char* start = p_;
        const char* p = p_;
        bool negative = p < end_ && *p == '-';
        if (negative) ++p;
        if (p == end_ || !digit(*p)) return false;
        // A leading zero stands alone: for "01" the number ends after the 0, and the caller then
        // trips over the 1.
        if (*p == '0') {
            ++p;
        } else {
            while (p < end_ && digit(*p)) ++p;
        }
        bool integer = true;
        if (p < end_ && *p == '.') {
            integer = false;
            ++p;
            if (p == end_ || !digit(*p)) return false;
            while (p < end_ && digit(*p)) ++p;
        }
        if (p < end_ && (*p == 'e' || *p == 'E')) {
            integer = false;
            ++p;
            if (p < end_ && (*p == '+' || *p == '-')) ++p;
            if (p == end_ || !digit(*p)) return false;
            while (p < end_ && digit(*p)) ++p;
        }
        // From here the token from `start` to p is known to follow the JSON grammar; what remains
        // is choosing its type.
        p_ = p;
        if (integer) {
            const char* d = start + (negative ? 1 : 0);
            uint64_t magnitude = 0;
            bool fits = true;
            for (; d < p; ++d) {
                uint64_t digit_value = uint64_t(*d - '0');
                // Tests before multiplying, so the sum never wraps. With 1844674407370955161 read
                // so far, a next digit of 5 gives exactly the uint64 maximum and passes, while 6
                // does not.
                if (magnitude > (std::numeric_limits<uint64_t>::max() - digit_value) / 10) {
                    fits = false;
                    break;
                }
                magnitude = magnitude * 10 + digit_value;
            }
            constexpr uint64_t MOST_NEGATIVE = uint64_t(1) << 63;
            if (fits && !negative) {
                out = magnitude;
                return true;
            }
            if (fits && magnitude <= MOST_NEGATIVE) {
                // 2^63 does not fit in int64_t, so the most negative value is named directly
                // rather than negated. -9223372036854775809 fits no integer type and goes on to be
                // read as a double.
                out = magnitude == MOST_NEGATIVE ? std::numeric_limits<int64_t>::min()
                                                 : -int64_t(magnitude);
                return true;
            }
            // Too large for a 64-bit integer: read as a double, as the library does.
        }
        double v = 0.0;
        auto [ptr, ec] = std::from_chars(start, p, v);
        // Overflow and underflow are left to the library's own rules.
        if (ec != std::errc() || ptr != p || !std::isfinite(v)) return false;
        out = v;
        return true;
    }
};

// Counts what the library's parser would build, refusing past the limits; builds nothing.
class LimitCounter : public nlohmann::json_sax<nlohmann::json> {
  public:
    // Keeps a reference, so the limits must outlive the counter. A callback that returns false
    // stops the parse at once.
    explicit LimitCounter(const ParseLimits& limits) : limits_(limits) {}
    const char* over_limit = nullptr;
    bool null() override { return one(); }
    bool boolean(bool) override { return one(); }
    bool number_integer(number_integer_t) override { return one(); }
    bool number_unsigned(number_unsigned_t) override { return one(); }
    bool number_float(number_float_t, const string_t&) override { return one(); }
    bool string(string_t& s) override { return one() && fits(s); }
    bool binary(binary_t&) override { return one(); }
    bool start_object(std::size_t) override { return one(); }
    bool key(string_t& s) override { return one() && fits(s); }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return one(); }
    bool end_array() override { return true; }
    // Returns false without setting over_limit, which lets parse_bounded tell a syntax error from
    // a broken limit.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    const ParseLimits& limits_;
    size_t values_ = 0;
    bool one() {
        if (++values_ <= limits_.max_values) return true;
        over_limit = "JSON text has too many values";
        return false;
    }
    bool fits(const string_t& s) {
        if (s.size() <= limits_.max_string_bytes) return true;
        over_limit = "JSON text has an over-long string";
        return false;
    }
};

}  // namespace

bool parse(std::string_view text, nlohmann::json& out, std::string* err, size_t max_bytes,
           int max_depth) {
    return parse_bounded(text, out, ParseLimits{}, err, max_bytes, max_depth);
}

bool parse_bounded(std::string_view text, nlohmann::json& out, const ParseLimits& limits,
                   std::string* err, size_t max_bytes, int max_depth) {
    // Checked first, so an oversized text costs no parsing at all.
    if (text.size() > max_bytes) {
        if (err) *err = "JSON text too large (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    {
        // Built apart from `out` and moved over on success, so a failed parse leaves the caller's
        // value as it was.
        nlohmann::json v;
        // Recursive, so kept shallow; anything deeper is left to the library.
        constexpr int FAST_MAX_DEPTH = 256;
        FastReader reader(text, std::min(max_depth, FAST_MAX_DEPTH), limits);
        if (reader.document(v)) {
            out = std::move(v);
            return true;
        }
        if (reader.over_limit) {
            if (err) *err = reader.over_limit;
            return false;
        }
    }
    // Refused or unsure: the library decides and says why.
    if (nesting_depth(text, max_depth) > max_depth) {
        if (err) *err = "JSON nested deeper than " + std::to_string(max_depth) + " levels";
        return false;
    }
    try {
        // The extra counting pass is made only when a limit differs from its default. If it stops
        // on a syntax error instead of a limit, the parse below meets the same error and throws
        // with its message.
        if (limits.max_values != ParseLimits{}.max_values ||
            limits.max_string_bytes != ParseLimits{}.max_string_bytes) {
            LimitCounter counter(limits);
            if (!nlohmann::json::sax_parse(text.begin(), text.end(), &counter) &&
                counter.over_limit) {
                if (err) *err = counter.over_limit;
                return false;
            }
        }
        nlohmann::json v = nlohmann::json::parse(text.begin(), text.end());
        out = std::move(v);
        return true;
    } catch (const std::exception& e) {
        if (err) *err = std::string("JSON parse error: ") + e.what();
        return false;
    }
}

namespace {

// The library's own writer (escaping, invalid UTF-8 replaced, its float format), made once
// per document and appending to it: one per value cost a locale query and a string each.
using LibraryWriter = nlohmann::detail::serializer<nlohmann::json>;

// The writer appends to the string it was made with, so that must be the same `out` that pretty is
// filling, or the pieces would end up in different places.
void library_dump(const nlohmann::json& v, LibraryWriter& lib) { lib.dump(v, false, false, 0); }

// A string the library would write as it is: printable ASCII without '"' or '\\'.
bool plain_text(const std::string& s) {
    return plain_chars(s.data(), s.data() + s.size()) == s.data() + s.size();
}

// A key or string value: plain text copied whole, the rest through the library.
void quoted(const std::string& s, const nlohmann::json* as_value, std::string& out,
            LibraryWriter& lib) {
    if (plain_text(s)) {
        out += '"';
        out += s;
        // Nothing in plain text needs escaping, so the quotes are all that is added.
        out += '"';
    } else if (as_value) {
        // A string value already is a JSON value and can be passed on directly. A key is not, so a
        // temporary one is built for it.
        library_dump(*as_value, lib);
    } else {
        library_dump(nlohmann::json(s), lib);
    }
}

// The same bytes as the library's dump(1, '\t'), but long plain strings (a photo's base64)
// are copied whole instead of one character at a time (and the punctuation is appended as
// views: a bare literal was measured with strlen each time).
void pretty(const nlohmann::json& v, std::string& out, size_t depth, LibraryWriter& lib) {
    using namespace std::string_view_literals;
    // `depth` is the level of v itself: its items are indented by depth + 1 tabs and its closing
    // bracket by depth. The opening bracket gets no indent, because it follows a key or an indent
    // already written.
    switch (v.type()) {
        case nlohmann::json::value_t::object: {
            const auto& map = v.get_ref<const nlohmann::json::object_t&>();
            // Empty containers stay on one line, as the library writes them.
            if (map.empty()) {
                out += "{}"sv;
                return;
            }
            out += "{\n"sv;
            bool first = true;
            for (const auto& [key, item] : map) {
                if (!first) out += ",\n"sv;
                first = false;
                out.append(depth + 1, '\t');
                quoted(key, nullptr, out, lib);
                out += ": "sv;
                pretty(item, out, depth + 1, lib);
            }
            out += '\n';
            out.append(depth, '\t');
            out += '}';
            return;
        }
        case nlohmann::json::value_t::array: {
            const auto& list = v.get_ref<const nlohmann::json::array_t&>();
            if (list.empty()) {
                out += "[]"sv;
                return;
            }
            out += "[\n"sv;
            bool first = true;
            for (const auto& item : list) {
                if (!first) out += ",\n"sv;
                first = false;
                out.append(depth + 1, '\t');
                pretty(item, out, depth + 1, lib);
            }
            out += '\n';
            out.append(depth, '\t');
            out += ']';
            return;
        }
        case nlohmann::json::value_t::string:
            quoted(v.get_ref<const std::string&>(), &v, out, lib);
            return;
        case nlohmann::json::value_t::boolean:
            out += v.get<bool>() ? "true"sv : "false"sv;
            return;
        case nlohmann::json::value_t::null:
            out += "null"sv;
            return;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: {
            // The longest 64-bit integers, signed or unsigned, take 20 characters, so the
            // conversion cannot run out of room and its error code is ignored.
            char buf[24];
            auto [end, ec] = v.is_number_unsigned()
                                 ? std::to_chars(buf, buf + sizeof buf, v.get<uint64_t>())
                                 : std::to_chars(buf, buf + sizeof buf, v.get<int64_t>());
            (void)ec;
            out.append(buf, end);
            return;
        }
        // Reals come here, so that their digits match the library's own format.
        default:
            library_dump(v, lib);
            return;
    }
}

// An estimate for reserving memory, not a bound: escapes and deep indentation can exceed it, and
// the string then grows as usual. {"a":1} is put at 25 bytes and needs 11.
size_t pretty_size_hint(const nlohmann::json& v) {
    if (v.is_string()) return v.get_ref<const std::string&>().size() + 2;
    size_t n = 8;
    if (v.is_object())
        for (const auto& [key, item] : v.items()) n += key.size() + 8 + pretty_size_hint(item);
    else if (v.is_array())
        for (const auto& item : v) n += 4 + pretty_size_hint(item);
    return n;
}

}  // namespace

std::string dump_pretty(const nlohmann::json& v) {
    try {
        std::string out;
        out.reserve(pretty_size_hint(v));
        // Must be created after `out`, which it writes into. The replace handler swaps invalid
        // UTF-8 for U+FFFD where the default would throw.
        LibraryWriter lib(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                          nlohmann::json::error_handler_t::replace);
        pretty(v, out, 0, lib);
        return out;
    } catch (const std::exception&) {
        // Callers get valid JSON even on failure, so "null" can mean either a null value or a
        // failed write.
        return "null";
    }
}

std::string dump_compact(const nlohmann::json& v) {
    try {
        return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "null";
    }
}

bool is_number_in(const nlohmann::json& v, double lo, double hi) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // Both bounds are included. Booleans and numeric strings have already been turned away, since
    // they are not JSON numbers.
    return std::isfinite(d) && d >= lo && d <= hi;
}

bool is_whole(const nlohmann::json& v, double lo, double hi) {
    // True for signed and unsigned integers alike. They are read separately because an unsigned
    // value above INT64_MAX would turn negative as int64_t.
    if (v.is_number_integer()) {
        // Compare as integers where a double would lose precision.
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            return double(u) >= lo && double(u) <= hi;
        }
        int64_t i = v.get<int64_t>();
        return double(i) >= lo && double(i) <= hi;
    }
    if (!v.is_number_float()) return false;
    double d = v.get<double>();
    // A real without a fraction counts as whole, so 3.0 passes and 3.5 does not.
    return std::isfinite(d) && std::floor(d) == d && d >= lo && d <= hi;
}

size_t text_length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        // The lead byte gives the length of the sequence. A stray continuation byte matches none
        // of the patterns and counts as one character.
        size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 1;
        // A truncated or broken sequence counts its lead byte alone.
        bool ok = i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) ok = ((unsigned char)s[i + k] >> 6) == 0x2;
        // Always moves on by at least one byte, so the loop ends on any input. C3 A9 counts as one
        // character; C3 followed by "a" counts as two, since the "a" is then looked at by itself.
        i += ok ? len : 1;
        ++n;
    }
    return n;
}

double clamp_double(double v, double lo, double hi) {
    // NaN compares false with both bounds and would otherwise be returned as it is.
    if (std::isnan(v)) return lo;
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

int64_t to_int_clamped(double v, int64_t lo, int64_t hi) {
    if (std::isnan(v)) return lo;
    // The fraction is cut off before clamping, so 7.9 becomes 7 and -0.5 becomes 0.
    double d = clamp_double(std::trunc(v), double(lo), double(hi));
    // double(hi) may round above hi (int64 max): check before converting.
    if (d >= double(hi)) return hi;
    // Returning the bound itself avoids a conversion that could be out of range or lose digits;
    // only values strictly between the bounds reach the cast.
    if (d <= double(lo)) return lo;
    return int64_t(d);
}

}  // namespace eng::json_util
