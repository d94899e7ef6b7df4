/*
 * Runs the game binary headless and judges it by exit code and printed text: a plain run must
 * print nothing, an unknown switch is named yet still ends with 0, and an unknown demo name fails.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/game_binary.h"

namespace {

using game_binary::RunResult;

TEST(HeadlessRun, RunsTheFramesAndExitsQuietly) {
    ASSERT_NE(std::getenv("LZ_BINARY"), nullptr);
    RunResult r = game_binary::run("--headless --frames 120");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

TEST(HeadlessRun, BadSwitchesAreReportedNotFatal) {
    RunResult r = game_binary::run("--headless --frames 3 --no-such-switch");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("--no-such-switch"), std::string::npos);
    RunResult d = game_binary::run("--headless --demo nonsense");
    EXPECT_NE(d.code, 0);
    EXPECT_NE(d.output.find("nonsense"), std::string::npos);
}

}  // namespace
