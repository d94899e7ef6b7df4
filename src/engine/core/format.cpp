/*
 * Turns numbers and text into UTF-8 strings, chiefly through format_args, which walks a
 * printf-style pattern once from left to right and takes arguments in order as conversions ask for
 * them. The conversion letter chooses the layout, while the argument keeps its own kind and is
 * converted on demand by the as_ methods, so a mismatched pair still gives text. Each converted
 * argument then goes through pad, which applies the width. round_int and fixed can be used alone:
 * the first clamps into int64_t, the second rounds decimal digits held as text. No state is kept
 * between calls.
 */
#include "engine/core/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace eng {

int64_t round_int(double v, Rounding mode) {
    if (std::isnan(v)) return 0;
    double r;
    switch (mode) {
        case Rounding::TRUNCATE:
            r = std::trunc(v);
            break;
        case Rounding::ROUND:
            r = std::round(v);
            break;  // halves away from zero
        case Rounding::CEILING:
            r = std::ceil(v);
            break;
        case Rounding::FLOOR:
            r = std::floor(v);
            break;
        default:
            r = std::trunc(v);
            break;
    }
    // The literal is 2^63. INT64_MAX itself has no exact double, so the test is >= and runs before
    // the cast, which is undefined for a value out of range.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

std::string fixed(double v, int decimals, Rounding mode) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (decimals < 0) decimals = 0;
    if (decimals > 17) decimals = 17;
    // The shortest decimal text that reads back as v: rounding works on what a person sees
    // (2.675 -> "2.68"), not on the binary neighbour 2.67499999...
    char buf[400];
    // 400 characters hold every finite double in fixed notation: the largest has 309 integer
    // digits, the tiniest need fewer than 330 characters. The sign is kept apart, so the rounding
    // below works on the magnitude only.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    std::string digits(buf, res.ptr);
    bool negative = std::signbit(v);
    size_t dot = digits.find('.');
    std::string ip = dot == std::string::npos ? digits : digits.substr(0, dot);
    std::string fp = dot == std::string::npos ? "" : digits.substr(dot + 1);
    std::string keep = fp.substr(0, std::min(fp.size(), size_t(decimals)));
    while (keep.size() < size_t(decimals)) keep += '0';
    std::string rest = fp.size() > size_t(decimals) ? fp.substr(size_t(decimals)) : "";
    // CEILING and FLOOR move only when something nonzero is cut off, so 1.20 at one place stays
    // 1.2. Since `up` enlarges the magnitude, CEILING sets it for positive values and FLOOR for
    // negative ones: CEILING gives 1.3 for 1.21 but -1.2 for -1.21.
    bool any_rest = rest.find_first_not_of('0') != std::string::npos;
    bool up = false;  // add one unit in the last kept place (on the magnitude)
    switch (mode) {
        case Rounding::TRUNCATE:
            break;
        case Rounding::ROUND:
            up = !rest.empty() && rest[0] >= '5';
            break;
        case Rounding::CEILING:
            up = any_rest && !negative;
            break;
        case Rounding::FLOOR:
            up = any_rest && negative;
            break;
    }
    // The point is left out so that a carry can run from the decimals into the integer part. 9.99
    // at one place gives "99", then "00", then "100" with the new leading digit, which splits back
    // into "10" and "0".
    std::string all = ip + keep;
    if (up) {
        int i = int(all.size()) - 1;
        while (i >= 0) {
            if (all[size_t(i)] == '9') {
                all[size_t(i)] = '0';
                --i;
            } else {
                ++all[size_t(i)];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
    }
    // The last `decimals` digits are the fraction, however many digits a carry added in front.
    std::string int_part = all.substr(0, all.size() - size_t(decimals));
    std::string frac_part = all.substr(all.size() - size_t(decimals));
    if (int_part.empty()) int_part = "0";
    // The sign is dropped when no nonzero digit is left after rounding: -0.004 at two places gives
    // "0.00".
    bool zero = int_part.find_first_not_of('0') == std::string::npos &&
                frac_part.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !zero) ? "-" : "";
    out += int_part;
    if (decimals > 0) out += "." + frac_part;
    return out;
}

int64_t FmtArg::as_int() const {
    switch (kind_) {
        case Kind::INT:
        case Kind::BOOL:
            return i_;
        case Kind::UINT:
            // Values past INT64_MAX are held at it rather than wrapping to a negative number.
            return u_ > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(u_);
        case Kind::REAL:
            return round_int(d_, Rounding::TRUNCATE);
        case Kind::TEXT: {
            int64_t v = 0;
            // Reads the leading integer and ignores what follows: "12abc" gives 12. Text that
            // starts with no number, or with one out of range, leaves v at 0.
            std::from_chars(s_.data(), s_.data() + s_.size(), v);
            return v;
        }
    }
    return 0;
}

uint64_t FmtArg::as_uint() const {
    if (kind_ == Kind::UINT) return u_;
    // Negative numbers wrap modulo 2^64, so -1 becomes 18446744073709551615 and prints under %x as
    // sixteen f digits.
    return uint64_t(as_int());
}

double FmtArg::as_real() const {
    switch (kind_) {
        case Kind::INT:
        case Kind::BOOL:
            return double(i_);
        case Kind::UINT:
            return double(u_);
        case Kind::REAL:
            return d_;
        case Kind::TEXT: {
            // strtod needs a terminating null, which a string_view does not promise, hence the
            // copy. `end` still at the start means that no number was read.
            std::string s(s_);
            char* end = nullptr;
            double v = std::strtod(s.c_str(), &end);
            return end == s.c_str() ? 0.0 : v;
        }
    }
    return 0.0;
}

std::string FmtArg::as_text() const {
    switch (kind_) {
        case Kind::INT:
            return std::to_string(i_);
        case Kind::UINT:
            return std::to_string(u_);
        case Kind::BOOL:
            return i_ ? "true" : "false";
        case Kind::TEXT:
            return std::string(s_);
        case Kind::REAL: {
            if (std::isnan(d_)) return "nan";
            if (std::isinf(d_)) return d_ < 0 ? "-inf" : "inf";
            char buf[64];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double. A whole value such as 3 comes out as "3" and gets ".0" to show that it is a
            // real; "1e+20" already shows it.
            auto r = std::to_chars(buf, buf + sizeof buf, d_);
            std::string s(buf, r.ptr);
            if (s.find_first_of(".e") == std::string::npos) s += ".0";
            return s;
        }
    }
    return "";
}

void append_utf8(std::string& out, uint32_t cp) {
    // Replacing bad values first means that the branches below can only write well-formed
    // sequences. U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

namespace {

size_t cp_count(const std::string& s) {
    // Bytes of the form 10xxxxxx continue a character, so counting the others counts characters.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Pads by code points, so Chinese text lines up by character count.
void pad(std::string& out, const std::string& body, int width, bool left, bool zero) {
    // A body already as wide as asked is written whole; width never cuts text.
    size_t len = cp_count(body);
    if (width <= 0 || len >= size_t(width)) {
        out += body;
        return;
    }
    size_t fill = size_t(width) - len;
    if (left) {
        out += body;
        out.append(fill, ' ');
    } else if (zero) {
        // Zeros go after a sign.
        size_t sign = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' '));
        // With width 4, "-5" becomes "-005" and not "00-5".
        out.append(body, 0, sign);
        out.append(fill, '0');
        out.append(body, sign, std::string::npos);
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

}  // namespace

std::string format_args(std::string_view fmt, std::initializer_list<FmtArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    const FmtArg* next = args.begin();
    const FmtArg* end = args.end();
    // Gives null once the arguments run out. Each caller has to test for that; surplus arguments
    // are simply never taken.
    auto take = [&]() -> const FmtArg* { return next < end ? next++ : nullptr; };

    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // Remembers where the specification began, so that an incomplete or unknown one can be
        // copied out as it was written.
        size_t start = i;
        if (++i >= fmt.size()) {
            out += '%';
            break;
        }
        if (fmt[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false, plus = false, space = false, zero = false, alt = false;
        // Flags may come in any order and may repeat. A '0' is read as a flag here, so the width
        // that follows starts with another digit.
        for (; i < fmt.size(); ++i) {
            char f = fmt[i];
            if (f == '-')
                left = true;
            else if (f == '+')
                plus = true;
            else if (f == ' ')
                space = true;
            else if (f == '0')
                zero = true;
            else if (f == '#')
                alt = true;
            else
                break;
        }
        int width = 0;
        if (i < fmt.size() && fmt[i] == '*') {
            // A width given as '*' uses up an argument before the value does. A negative one means
            // left alignment, as in C.
            const FmtArg* a = take();
            width = a ? int(a->as_int()) : 0;
            if (width < 0) {
                left = true;
                width = -width;
            }
            ++i;
        } else {
            // The cap is applied at every digit, so a long run of digits cannot overflow the int.
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
                width = std::min(width * 10 + (fmt[i++] - '0'), 4096);
        }
        // -1 means that no precision was given. A negative one passed through '*' acts the same,
        // since the code below tests for prec >= 0.
        int prec = -1;
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            prec = 0;
            if (i < fmt.size() && fmt[i] == '*') {
                const FmtArg* a = take();
                prec = a ? int(a->as_int()) : 0;
                ++i;
            } else {
                while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
                    prec = std::min(prec * 10 + (fmt[i++] - '0'), 64);
            }
        }
        // Length modifiers are skipped because the argument already knows its own type.
        while (i < fmt.size() && (fmt[i] == 'l' || fmt[i] == 'h' || fmt[i] == 'z' ||
                                  fmt[i] == 'j' || fmt[i] == 't' || fmt[i] == 'L'))
            ++i;
        if (i >= fmt.size()) {
            out.append(fmt.substr(start));
            break;
        }
        char conv = fmt[i];
        std::string body;
        switch (conv) {
            case 'd':
            case 'i': {
                const FmtArg* a = take();
                // `continue` leaves the switch and carries on with the outer loop, so a conversion
                // without an argument prints nothing, not even padding.
                if (!a) continue;
                // Unsigned values are printed directly, as as_int would clamp those above
                // INT64_MAX.
                if (a->kind() == FmtArg::Kind::UINT) {
                    body = std::to_string(a->as_uint());
                    if (plus)
                        body.insert(body.begin(), '+');
                    else if (space)
                        body.insert(body.begin(), ' ');
                } else {
                    int64_t v = a->as_int();
                    // The magnitude is taken in unsigned arithmetic because negating INT64_MIN
                    // would overflow.
                    std::string digits =
                        v < 0 ? std::to_string(uint64_t(0) - uint64_t(v)) : std::to_string(v);
                    if (prec >= 0 && digits.size() < size_t(prec))
                        digits.insert(0, size_t(prec) - digits.size(), '0');
                    body = (v < 0 ? "-" : plus ? "+" : space ? " " : "") + digits;
                }
                // As in C, a precision switches zero padding off: %05.3d of 7 gives two spaces and
                // "007".
                pad(out, body, width, left, zero && prec < 0);
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                const FmtArg* a = take();
                if (!a) continue;
                // `conv` can only be one of the four letters of this case, so the pattern is
                // always valid, and its ll matches the cast below.
                char pattern[8] = {'%', 'l', 'l', conv, 0};
                char buf[64];
                std::snprintf(buf, sizeof buf, pattern, (unsigned long long)a->as_uint());
                body = buf;
                if (alt && conv != 'u' && body != "0")
                    body = (conv == 'o' ? "0" : conv == 'x' ? "0x" : "0X") + body;
                pad(out, body, width, left, zero);
                break;
            }
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G': {
                const FmtArg* a = take();
                if (!a) continue;
                std::string pattern = "%";
                if (plus) pattern += '+';
                if (space) pattern += ' ';
                if (alt) pattern += '#';
                // Width stays out of the pattern because pad applies it. With a written precision,
                // capped at 64, the longest result is about 375 characters and fits the buffer.
                if (prec >= 0) pattern += "." + std::to_string(prec);
                pattern += conv;
                char buf[512];
                std::snprintf(buf, sizeof buf, pattern.c_str(), a->as_real());
                body = buf;
                // "-0.0" reads as a glitch on screen.
                if (body[0] == '-' && body.find_first_of("123456789") == std::string::npos &&
                    body.find_first_of("ni") == std::string::npos)
                    body.erase(0, 1);
                // Infinity and NaN are padded with spaces, since zeros in front of them would make
                // no sense.
                pad(out, body, width, left, zero && std::isfinite(a->as_real()));
                break;
            }
            case 's': {
                const FmtArg* a = take();
                if (!a) continue;
                body = a->as_text();
                if (prec >= 0) {
                    // Cut by code points, never inside a character.
                    size_t n = 0, b = 0;
                    // n counts the characters begun, and the loop stops at the first byte of the
                    // one past the limit. %.2s of "héllo" keeps "hé", which is three bytes.
                    while (b < body.size()) {
                        if (((unsigned char)body[b] & 0xC0) != 0x80) {
                            if (n == size_t(prec)) break;
                            ++n;
                        }
                        ++b;
                    }
                    body.resize(b);
                }
                pad(out, body, width, left, false);
                break;
            }
            case 'c': {
                const FmtArg* a = take();
                if (!a) continue;
                // Text gives its first character with all of its bytes; a number is taken as a
                // code point, so 65 prints "A".
                if (a->kind() == FmtArg::Kind::TEXT) {
                    std::string t = a->as_text();
                    size_t len = 1;
                    while (len < t.size() && ((unsigned char)t[len] & 0xC0) == 0x80) ++len;
                    body = t.substr(0, t.empty() ? 0 : len);
                } else {
                    append_utf8(body, uint32_t(a->as_int()));
                }
                pad(out, body, width, left, false);
                break;
            }
            // No argument is taken for an unknown letter, so later conversions still get theirs.
            default:
                // Unknown conversion: keep the text as written.
                out.append(fmt.substr(start, i - start + 1));
                break;
        }
    }
    return out;
}

}  // namespace eng
