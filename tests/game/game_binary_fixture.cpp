#include "game/game_binary.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace game_binary {

RunResult run(const std::string& args, int limit_seconds) {
    const char* bin = std::getenv("LZ_BINARY");
    RunResult r;
    if (!bin) return r;
    // A data folder of its own: a run that saves owns its folder, and another run on the same
    // one would be told it saves nothing.
    const char* tmp = std::getenv("TEST_TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lz_run_XXXXXX";
    if (!mkdtemp(tmpl.data())) return r;
    const std::string limit = limit_seconds > 0 ? "timeout " + std::to_string(limit_seconds) + " " : "";
    std::string cmd = "XDG_DATA_HOME='" + tmpl + "' " + limit + "'" + bin + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(p);
    std::filesystem::remove_all(tmpl);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace game_binary
