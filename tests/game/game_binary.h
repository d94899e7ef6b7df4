#pragma once
// Runs the game binary (LZ_BINARY) with its own data folder and gathers what it prints.
#include <string>

namespace game_binary {

struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr together
};

// `limit_seconds` > 0 stops a run that outlasts it (its exit code is then 124).
RunResult run(const std::string& args, int limit_seconds = 0);

}  // namespace game_binary
