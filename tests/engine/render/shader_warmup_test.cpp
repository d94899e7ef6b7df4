// The launch's warm-up: how much it does in a frame's budget, and which list it reads (the
// player's own, else the shipped one, never a damaged file).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/shader_warmup.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class WarmUpFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("warm_up_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "cache");
        shipped_ = (dir_ / "shipped.txt").string();
        ASSERT_EQ(files::write_atomic(shipped_, "post.glsl\tBLUR\nsky.glsl\n"), "");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string cache() const { return (dir_ / "cache").string(); }
    std::string own_list() const { return (dir_ / "cache" / ProgramWarmUp::LIST_FILE).string(); }

    // A warm-up on a clock that moves only as the stand-in preparer spends `cost(line)`.
    static void fake(ProgramWarmUp& w, double& now, std::vector<std::string>& seen,
                     std::function<double(size_t)> cost) {
        w.clock_ms = [&now] { return now; };
        w.prepare = [&now, &seen, cost](const std::string& line) {
            now += cost(seen.size());
            seen.push_back(line);
            return true;
        };
    }

    Renderer renderer_;  // nothing built: what a run remembers is only the list it read
    fs::path dir_;
    std::string shipped_;
};

// Costs that hold steady fit the budget, and a program slower than the budget goes alone:
// only one slower than any before can carry a step past it. Every step prepares at least
// one, and the whole list gets done.
TEST_F(WarmUpFolder, EachStepKeepsToItsBudget) {
    const struct {
        const char* what;
        std::vector<double> costs;
        double budget;
        std::vector<size_t> per_step;
        int overran;  // steps of more than one program past the budget
    } cases[] = {
        {"steady costs", {4, 4, 4, 4, 4}, 10, {2, 2, 1}, 0},
        {"cheap ones", {1, 1, 1, 1, 1, 1}, 3.5, {3, 3}, 0},
        {"a sudden slow one, then each alone", {2, 30, 2, 2}, 6, {2, 1, 1}, 1},
        {"slow from the start", {20, 1, 1}, 6, {1, 1, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (size_t i = 0; i < c.costs.size(); ++i) text += "p" + std::to_string(i) + ".glsl\n";
        ASSERT_EQ(files::write_atomic(own_list(), text), "");
        ProgramWarmUp warm(renderer_, cache());
        double now = 0.0;
        std::vector<std::string> seen;
        const std::vector<double> costs = c.costs;
        fake(warm, now, seen, [costs](size_t i) { return costs[i]; });
        std::vector<size_t> per_step;
        int overran = 0;
        while (!warm.done() && per_step.size() < 20) {
            const size_t before = seen.size();
            const double start = now;
            warm.step(c.budget);
            const size_t did = seen.size() - before;
            per_step.push_back(did);
            EXPECT_GE(did, 1u);
            if (did > 1 && now - start > c.budget) ++overran;
        }
        EXPECT_EQ(per_step, c.per_step);
        EXPECT_EQ(overran, c.overran);
        EXPECT_EQ(warm.prepared(), c.costs.size());
    }
}

// The player's own list wins; a missing one, or one that is damaged or not a list at all,
// gives way to the shipped list, and the next run's list is written over it.
TEST_F(WarmUpFolder, ReadsTheOwnListElseTheShippedOne) {
    const char junk[] =
        "\x7f"
        "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x01\x02";
    const struct {
        const char* what;
        bool exists;
        std::string own;
        bool shipped_used;
    } cases[] = {
        {"a first run", false, "", true},
        {"a list of its own", true, "ocean.glsl\tDISPLAY_OUT\n", false},
        {"empty", true, "", true},
        {"binary junk", true, std::string(junk, sizeof(junk) - 1), true},
        {"someone else's text", true, "[settings]\nquality=2\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(own_list());
        if (c.exists) {
            ASSERT_EQ(files::write_atomic(own_list(), c.own), "");
        }
        ProgramWarmUp warm(renderer_, cache(), shipped_);
        double now = 0.0;
        std::vector<std::string> seen;
        fake(warm, now, seen, [](size_t) { return 1.0; });
        while (!warm.done()) warm.step(100.0);
        if (c.shipped_used) {
            EXPECT_EQ(warm.source(), shipped_);
            EXPECT_EQ(seen, (std::vector<std::string>{"post.glsl\tBLUR", "sky.glsl"}));
        } else {
            EXPECT_EQ(warm.source(), own_list());
            EXPECT_EQ(seen, (std::vector<std::string>{"ocean.glsl\tDISPLAY_OUT"}));
        }
        warm.remember();
        flush_program_cache();
        std::string written;
        ASSERT_TRUE(files::read_file(own_list(), written, 1 << 20));
        EXPECT_EQ(written, c.shipped_used ? "post.glsl\tBLUR\nsky.glsl\n" : c.own);
    }
}

TEST_F(WarmUpFolder, NoListAnywhereLeavesNothingToDo) {
    ProgramWarmUp warm(renderer_, cache(), (dir_ / "missing.txt").string());
    double now = 0.0;
    std::vector<std::string> seen;
    fake(warm, now, seen, [](size_t) { return 1.0; });
    warm.step(10.0);
    EXPECT_TRUE(warm.done());
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(warm.source(), "");
}

// Behind the curtain every program left is linked at once, wherever it stands among the
// draws; the draws wait, in their order, for the later steps.
TEST_F(WarmUpFolder, FinishingTheProgramsLeavesTheDrawsInOrder) {
    const std::string mark = Renderer::PRIMING_MARK;
    ASSERT_EQ(files::write_atomic(own_list(), "a.glsl\na.glsl" + mark + "b0 one\nb.glsl\n" +
                                                  "b.glsl" + mark + "b0 two\nc.glsl\n"),
              "");
    ProgramWarmUp warm(renderer_, cache());
    double now = 0.0;
    std::vector<std::string> seen;
    fake(warm, now, seen, [](size_t) { return 1.0; });
    warm.step(0.0);
    ASSERT_EQ(seen, std::vector<std::string>{"a.glsl"});
    warm.finish_programs();
    EXPECT_EQ(seen, (std::vector<std::string>{"a.glsl", "b.glsl", "c.glsl"}));
    EXPECT_FALSE(warm.done());
    while (!warm.done()) warm.step(0.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"a.glsl", "b.glsl", "c.glsl",
                                              "a.glsl" + mark + "b0 one",
                                              "b.glsl" + mark + "b0 two"}));
}

}  // namespace
}  // namespace eng
