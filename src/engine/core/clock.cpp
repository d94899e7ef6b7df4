/*
 * Measures elapsed ticks on the steady clock and wall time on the system clock, and turns the C
 * library's broken-down time into DateTime through from_tm. Ticks count from one shared start
 * point and do not jump when the system time is set; the unix and calendar values follow it.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace eng {

namespace {
// The local static is set on first use, so a static initialiser elsewhere that asks for ticks
// earlier still gets a valid start.
std::chrono::steady_clock::time_point start_point() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}
// Taken at load so the clocks count from program start.
[[maybe_unused]] const auto kStartAtLoad = start_point();

DateTime from_tm(const std::tm& t) {
    DateTime d;
    // std::tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 2 is March 2024.
    d.year = t.tm_year + 1900;
    d.month = t.tm_mon + 1;
    d.day = t.tm_mday;
    d.hour = t.tm_hour;
    d.minute = t.tm_min;
    d.second = t.tm_sec;
    d.weekday = t.tm_wday;
    return d;
}
}  // namespace

uint64_t ticks_msec() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start_point())
                        .count());
}

uint64_t ticks_usec() {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start_point())
                        .count());
}

double unix_time() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t unix_time_sec() {
    return int64_t(std::time(nullptr));
}

DateTime local_datetime() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return from_tm(t);
}

DateTime utc_datetime() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    return from_tm(t);
}

DateTime datetime_from_unix(int64_t unix_sec, int utc_offset_sec) {
    // The offset is added first and the sum read as UTC: 0 with an offset of 3600 gives 01:00:00
    // on 1970-01-01.
    std::time_t v = std::time_t(unix_sec + utc_offset_sec);
    std::tm t{};
    gmtime_r(&v, &t);
    return from_tm(t);
}

std::string datetime_text(const DateTime& d, char sep) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d:%02d:%02d", d.year, d.month, d.day, sep,
                  d.hour, d.minute, d.second);
    return buf;
}

std::string local_datetime_text() {
    return datetime_text(local_datetime(), ' ');
}

}  // namespace eng
