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
    // A data folder of its own: a run that saves owns its folder, and another run on the same
    // one would be told it saves nothing.
    const char* tmp = std::getenv("TEST_TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lz_headless_XXXXXX";
    if (!mkdtemp(tmpl.data())) return r;
    std::string cmd = "XDG_DATA_HOME='" + tmpl + "' '" + bin + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    std::filesystem::remove_all(tmpl);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(HeadlessRun, RunsTheFramesAndExitsQuietly) {
    ASSERT_NE(std::getenv("LZ_BINARY"), nullptr);
    RunResult r = run_binary("--headless --frames 120");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

TEST(HeadlessRun, BadSwitchesAreReportedNotFatal) {
    RunResult r = run_binary("--headless --frames 3 --no-such-switch");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("--no-such-switch"), std::string::npos);
    RunResult d = run_binary("--headless --demo nonsense");
    EXPECT_NE(d.code, 0);
    EXPECT_NE(d.output.find("nonsense"), std::string::npos);
}

}  // namespace
