#pragma once
// printf-style formatting into UTF-8 std::string, with arguments of any kind checked at run
// time: %d %i %u (integers; a real is cut toward zero), %f %.Nf %e %g (reals), %s (text or
// anything printable), %x %X %o %c, %% and the flags - + 0 space #, width and precision.
// Missing arguments print nothing; a mismatch never crashes.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

enum class Rounding {
    TRUNCATE,  // toward zero
    ROUND,     // to nearest, halves away from zero
    CEILING,   // up
    FLOOR,     // down
};

// Whole number by the given rounding, clamped to the int64 range; NaN gives 0.
int64_t round_int(double v, Rounding mode);
// Fixed-point text with `decimals` places using the given rounding on the decimal value
// (so 2.675 rounds to "2.68"); "-0.00" is printed as "0.00".
std::string fixed(double v, int decimals, Rounding mode = Rounding::ROUND);

// Appends one code point as UTF-8; surrogates and values past U+10FFFF become U+FFFD.
void append_utf8(std::string& out, uint32_t cp);

class FmtArg {
  public:
    enum class Kind { INT, UINT, REAL, TEXT, BOOL };
    template <typename T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, bool>) FmtArg(T v)
        : kind_(Kind::INT), i_(v) {}  // NOLINT
    template <typename T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool>) FmtArg(T v)
        : kind_(Kind::UINT), u_(v) {}                             // NOLINT
    FmtArg(bool v) : kind_(Kind::BOOL), i_(v ? 1 : 0) {}          // NOLINT
    FmtArg(double v) : kind_(Kind::REAL), d_(v) {}                // NOLINT
    FmtArg(float v) : kind_(Kind::REAL), d_(v) {}                 // NOLINT
    FmtArg(const char* s) : kind_(Kind::TEXT), s_(s ? s : "") {}  // NOLINT
    FmtArg(std::string_view s) : kind_(Kind::TEXT), s_(s) {}      // NOLINT
    FmtArg(const std::string& s) : kind_(Kind::TEXT), s_(s) {}    // NOLINT

    Kind kind() const { return kind_; }
    int64_t as_int() const;
    uint64_t as_uint() const;
    double as_real() const;
    std::string as_text() const;

  private:
    Kind kind_;
    int64_t i_ = 0;
    uint64_t u_ = 0;
    double d_ = 0.0;
    std::string_view s_;
};

std::string format_args(std::string_view fmt, std::initializer_list<FmtArg> args);

template <typename... A>
std::string format(std::string_view fmt, const A&... args) {
    return format_args(fmt, {FmtArg(args)...});
}

}  // namespace eng
