#pragma once
// English diagnostics, to stderr and to log.txt in the data folder.
#include <string>
#include <string_view>

#include "engine/core/format.h"

namespace eng {

enum class LogLevel { INFO, WARNING, ERROR };

void log_write(LogLevel level, std::string_view message);
// Quiet mode keeps INFO lines off stderr (they still reach the file).
void log_set_quiet(bool quiet);
// Tests may point the log elsewhere; "" turns the file off.
void log_set_file(const std::string& path);
// Number of ERROR lines written so far in this process.
int log_error_count();

template <typename... A>
void log_info(std::string_view fmt, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        log_write(LogLevel::INFO, fmt);  // a plain message may hold '%'
    } else {
        log_write(LogLevel::INFO, format(fmt, args...));
    }
}
template <typename... A>
void log_warning(std::string_view fmt, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        log_write(LogLevel::WARNING, fmt);  // a plain message may hold '%'
    } else {
        log_write(LogLevel::WARNING, format(fmt, args...));
    }
}
template <typename... A>
void log_error(std::string_view fmt, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        log_write(LogLevel::ERROR, fmt);  // a plain message may hold '%'
    } else {
        log_write(LogLevel::ERROR, format(fmt, args...));
    }
}

}  // namespace eng
