#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

#include "engine/core/clock.h"
#include "engine/core/files.h"

namespace eng {

namespace {
constexpr long long MAX_LOG_BYTES = 4ll << 20;

struct LogState {
    std::mutex mu;
    bool quiet = false;
    bool file_chosen = false;
    std::string path;
    FILE* file = nullptr;
    int errors = 0;
};
LogState& state() {
    static LogState s;
    return s;
}
void open_file(LogState& s) {
    if (s.file_chosen) return;
    s.file_chosen = true;
    if (s.path.empty()) s.path = files::join(files::data_dir(), "log.txt");
    // One previous generation is kept, so the log cannot grow without end.
    if (files::file_size(s.path) > MAX_LOG_BYTES) files::rename_file(s.path, s.path + ".old");
    s.file = std::fopen(s.path.c_str(), "a");
}
}  // namespace

void log_write(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    const char* tag = level == LogLevel::ERROR     ? "ERROR"
                      : level == LogLevel::WARNING ? "WARNING"
                                                   : "INFO";
    if (level == LogLevel::ERROR) ++s.errors;
    if (level != LogLevel::INFO || !s.quiet) {
        std::fprintf(stderr, "%s: %.*s\n", tag, int(message.size()), message.data());
        std::fflush(stderr);
    }
    open_file(s);
    if (s.file) {
        std::string when = local_datetime_text();
        std::fprintf(s.file, "%s %s: %.*s\n", when.c_str(), tag, int(message.size()),
                     message.data());
        std::fflush(s.file);
    }
}

void log_set_quiet(bool quiet) {
    std::lock_guard<std::mutex> lock(state().mu);
    state().quiet = quiet;
}

void log_set_file(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.file_chosen = path.empty();  // "" keeps the file off
    if (!path.empty()) {
        s.file_chosen = false;
        open_file(s);
    }
}

int log_error_count() {
    std::lock_guard<std::mutex> lock(state().mu);
    return state().errors;
}

}  // namespace eng
