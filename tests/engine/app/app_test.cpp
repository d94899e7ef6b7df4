/*
 * Checks how switches are split between engine and game, and how a headless app runs its frames,
 * hands out input and ends. The loop tests put a logging node under the tree's root and compare
 * the order of its entries with what one frame or one event should produce. No test here opens a
 * window, so game time advances by a fixed step per frame and frame counts can be predicted.
 */
#include "engine/app/app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using eng::App;
using eng::CommandLine;

// Everything before the first separator belongs to the engine and everything after it to the user.
// Names must match whole, so --test does not find --test-harbor, while a value joined by an equals
// sign is not part of the name.
TEST(CommandLine, EngineAndUserSwitchesSplitAtTheSeparator) {
    struct Case {
        std::vector<std::string> args;
        const char* name;
        bool user, engine, any;
    } cases[] = {
        {{"--headless", "--", "--test-harbor"}, "--test-harbor", true, false, true},
        {{"--test-harbor"}, "--test-harbor", false, true, true},  // not a game switch here
        {{"--", "--script"}, "--script", true, false, true},
        {{"--script", "--", "--test"}, "--script", false, true, true},
        {{"--", "--test-harbor"}, "--test", false, false, false},  // no prefix matches
        {{"--", "a", "--", "--x"}, "--", true, false, true},       // only the first -- separates
        {{"--frames=5"}, "--frames", false, true, true},
    };
    for (const auto& c : cases) {
        CommandLine cmd(c.args);
        EXPECT_EQ(cmd.has_user_switch(c.name), c.user) << c.name;
        EXPECT_EQ(cmd.has_engine_switch(c.name), c.engine) << c.name;
        EXPECT_EQ(cmd.has_any_switch(c.name), c.any) << c.name;
    }
    // The same name stands on both sides with different values: the engine lookup must give 120
    // and never reach the 9. Both spellings of a value are covered, as the next argument and after
    // an equals sign.
    CommandLine cmd({"--frames", "120", "--demo=ui", "--", "--frames", "9"});
    EXPECT_EQ(cmd.engine_value("--frames").value_or(""), "120");
    EXPECT_EQ(cmd.engine_value("--demo").value_or(""), "ui");
    EXPECT_FALSE(cmd.engine_value("--window").has_value());
    EXPECT_EQ(cmd.user_args(), (std::vector<std::string>{"--frames", "9"}));
}

TEST(App, ScriptIsFoundAnywhereOtherGameSwitchesOnlyAfterTheSeparator) {
    App a(CommandLine({"--script", "--test-harbor"}));
    EXPECT_TRUE(a.has_switch("--script"));
    EXPECT_FALSE(a.has_switch("--test-harbor"));
    EXPECT_TRUE(a.headless());  // a script run has no window
    App b(CommandLine({"--headless", "--", "--test-harbor", "--script"}));
    EXPECT_TRUE(b.has_switch("--script"));
    EXPECT_TRUE(b.has_switch("--test-harbor"));
}

// Writes one word to the log for each callback, so a test can compare whole sequences. The log is
// not owned and is used unchecked: it must be set before the first frame or event reaches the
// node, and outlive both.
struct Phases : eng::Node {
    std::vector<std::string>* log;
    bool eat_early = false;
    Phases(std::vector<std::string>* l) : Node("Phases"), log(l) {}
    void input(eng::InputEvent& ev) override {
        log->push_back("early");
        if (eat_early) ev.handled = true;
    }
    void unhandled_input(eng::InputEvent&) override { log->push_back("unhandled"); }
    void physics_process(double) override { log->push_back("step"); }
    void process(double) override { log->push_back("process"); }
};

// The address sanitizer brings its own allocator, which glibc's bounds do not reach.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// A block of a few hundred kilobytes (a fish picture, a page's vertices) is mapped on its own
// once an app runs, so its pages go back the moment it is freed — even after a far larger
// block was freed, which would otherwise raise the allocator's bound past it.
TEST(App, BlocksOfAQuarterMegabyteGoBackWhenFreed) {
    App app(CommandLine({"--headless"}));
    void* large = std::malloc(8u << 20);
    ASSERT_NE(large, nullptr);
    std::free(large);
    // All three sizes lie below the 8 MB block freed above, so they would come from the heap if
    // that free had raised the bound.
    for (size_t bytes : {size_t(App::MMAP_THRESHOLD_BYTES), size_t(400) << 10, size_t(2) << 20}) {
        // hblkhd is the number of bytes glibc holds in separately mapped blocks, so a heap
        // allocation leaves it unchanged.
        const size_t before = mallinfo2().hblkhd;
        void* block = std::malloc(bytes);
        ASSERT_NE(block, nullptr);
        // At least, not exactly: a mapping is rounded up to whole pages and carries a header.
        EXPECT_GE(mallinfo2().hblkhd, before + bytes) << bytes << " bytes came from the heap";
        std::free(block);
        EXPECT_EQ(mallinfo2().hblkhd, before) << bytes << " bytes stayed mapped";
    }
}
#endif

TEST(App, HeadlessLoopRunsTheFrameLimitWithoutDrawing) {
    App app(CommandLine({"--headless", "--frames", "30"}));
    ASSERT_EQ(app.init(), "");
    EXPECT_FALSE(app.has_gl());
    int drawn = 0;
    app.add_draw_pass(0, [&](int, int) { ++drawn; });
    // Added without a log, which is filled in two lines below, before the loop can call the node.
    auto* n = app.tree().root()->add_child<Phases>(nullptr);
    std::vector<std::string> log;
    n->log = &log;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.frames_run(), 30u);
    EXPECT_EQ(app.tree().frame(), 30u);
    EXPECT_EQ(drawn, 0);
    // Headless frames advance game time at the fixed rate: one step per frame.
    EXPECT_EQ(std::count(log.begin(), log.end(), "step"), 30);
    // Within a frame the physics step comes before process.
    EXPECT_EQ(log[0], "step");
    EXPECT_EQ(log[1], "process");
}

TEST(App, InputPassesEarlyThenInterfaceThenUnhandled) {
    App app(CommandLine({"--headless"}));
    ASSERT_EQ(app.init(), "");
    std::vector<std::string> log;
    auto* n = app.tree().root()->add_child<Phases>(&log);
    bool ui_eats = false;
    app.set_ui_input([&](eng::InputEvent& ev) {
        log.push_back("ui");
        if (ui_eats) ev.handled = true;
    });
    std::vector<std::string> expect[] = {
        {"early", "ui", "unhandled"},
        {"early", "ui"},
        {"early"},
    };
    // Round 0 lets the event through, round 1 stops it at the interface, round 2 at the node. The
    // interface would still eat it in round 2, but the event is handled before it gets there.
    for (int round = 0; round < 3; ++round) {
        log.clear();
        ui_eats = round >= 1;
        n->eat_early = round == 2;
        app.inject_event(eng::InputEvent::key(68, true));
        EXPECT_EQ(log, expect[round]) << round;
    }
}

TEST(App, QuitFromAHandlerEndsTheLoopWithItsCode) {
    App app(CommandLine({"--headless"}));
    ASSERT_EQ(app.init(), "");
    auto timer = app.tree().create_timer(0.25);
    timer->timeout.connect([&] { app.tree().quit(4); });
    EXPECT_EQ(app.run(), 4);
    // A quarter of a second at 60 frames a second is 15 frames; one more or less is accepted
    // because the summed steps may land just beside 0.25.
    EXPECT_NEAR(double(app.frames_run()), 15.0, 1.0);
}

}  // namespace
