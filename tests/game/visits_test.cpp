// Every scripted visit of the sailing demo, run once headless: it must play to its end, exit
// cleanly and log no error (a button it looked for and did not find, a state it waited for in
// vain).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr together
};

RunResult run_binary(const std::string& args) {
    const char* bin = std::getenv("LZ_BINARY");
    RunResult r;
    if (!bin) return r;
    // A data folder of its own, so runs side by side never share one.
    const char* tmp = std::getenv("TEST_TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lz_visit_XXXXXX";
    if (!mkdtemp(tmpl.data())) return r;
    // A visit that never ends is stopped, and fails on its missing end line.
    std::string cmd = "XDG_DATA_HOME='" + tmpl + "' timeout 900 '" + bin + "' " + args + " 2>&1";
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

// The visit switches of `--demo sail`.
const char* const VISITS[] = {
    "--trade-post",       "--merchant-visit",   "--rest-visit",        "--bounty-visit",
    "--salvage-visit",    "--walk",             "--resident-visit",    "--rescue-visit",
    "--shipyard-visit",   "--story-visit",      "--corn-visit",        "--corn-boat-visit",
    "--volume-visit",     "--trip-visit",       "--guides-visit",      "--side-story-visit",
    "--people-visit",     "--photo-visit",      "--handbook",          "--corn-cast-visit",
    "--corn-trip-visit",  "--fishing-markers-visit",
};

// The error lines of a run, but those of pictures a headless run cannot draw: with no GL
// context the generated pictures (fish, diary sketches, rods) are skipped, as all drawing is.
std::string visit_errors(const std::string& output) {
    std::string out;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        if (line.find("ERROR") == std::string::npos) continue;
        if (line.find("no GL context") != std::string::npos) continue;
        if (line.find("provider built no picture") != std::string::npos) continue;
        out += line + "\n";
    }
    return out;
}

class Visit : public ::testing::TestWithParam<const char*> {};

TEST_P(Visit, PlaysToItsEndWithoutAnError) {
    ASSERT_NE(std::getenv("LZ_BINARY"), nullptr);
    const RunResult r = run_binary(std::string("--headless --demo sail -- ") + GetParam());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("sail demo: the script ended at"), std::string::npos) << r.output;
    EXPECT_EQ(visit_errors(r.output), "");
}

INSTANTIATE_TEST_SUITE_P(EverySwitch, Visit, ::testing::ValuesIn(VISITS),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param + 2;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
