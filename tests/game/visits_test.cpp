// Every scripted visit of the sailing demo, run once headless: it must play to its end, exit
// cleanly and log no error (a button it looked for and did not find, a state it waited for in
// vain).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "game/game_binary.h"

namespace {

// The visit switches of `--demo sail`.
const char* const VISITS[] = {
    "--trade-post",       "--merchant-visit",   "--rest-visit",        "--bounty-visit",
    "--salvage-visit",    "--walk",             "--resident-visit",    "--rescue-visit",
    "--shipyard-visit",   "--story-visit",      "--corn-visit",        "--corn-boat-visit",
    "--volume-visit",     "--trip-visit",       "--guides-visit",      "--side-story-visit",
    "--people-visit",     "--photo-visit",      "--handbook",          "--corn-cast-visit",
    "--corn-trip-visit",  "--fishing-markers-visit", "--overlay-visit",
};

// The error lines of a run, but those of pictures a headless run cannot draw: with no GL
// context the generated pictures (fish, diary sketches, rods) are skipped, as all drawing is,
// each picture tried and its reason logged once; a repeat of such a line is an error.
std::string visit_errors(const std::string& output) {
    std::string out;
    std::set<std::string> undrawn;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        const bool no_picture = line.find("no GL context") != std::string::npos ||
                                line.find("provider built no picture") != std::string::npos;
        if (no_picture) {
            if (!undrawn.insert(line).second) out += "again: " + line + "\n";
            continue;
        }
        if (line.find("ERROR") == std::string::npos) continue;
        out += line + "\n";
    }
    return out;
}

class Visit : public ::testing::TestWithParam<const char*> {};

TEST_P(Visit, PlaysToItsEndWithoutAnError) {
    ASSERT_NE(std::getenv("LZ_BINARY"), nullptr);
    // A visit that never ends is stopped, and fails on its missing end line.
    const game_binary::RunResult r = game_binary::run(std::string("--headless --demo sail -- ") + GetParam(), 900);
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
