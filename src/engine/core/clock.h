#pragma once
// Clocks: monotonic since start, wall time, local date and time as text.
#include <cstdint>
#include <string>

namespace eng {

uint64_t ticks_msec();  // monotonic, since the first call in this process
uint64_t ticks_usec();
double unix_time();  // seconds since 1970, with fractions
int64_t unix_time_sec();

struct DateTime {
    int year = 1970, month = 1, day = 1;  // month 1-12
    int hour = 0, minute = 0, second = 0;
    int weekday = 4;  // 0 = Sunday
};
DateTime local_datetime();
DateTime utc_datetime();
DateTime datetime_from_unix(int64_t unix_sec, int utc_offset_sec = 0);
// "YYYY-MM-DD HH:MM:SS" local time.
std::string local_datetime_text();
// "YYYY-MM-DDTHH:MM:SS" local time (file-name friendly with a separator of your choice).
std::string datetime_text(const DateTime& d, char date_time_sep = 'T');

}  // namespace eng
