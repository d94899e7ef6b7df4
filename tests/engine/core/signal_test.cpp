/*
 * Drives Signal with lambdas that record into local variables, then compares the record after each
 * emission. Most cases change the signal from inside a running handler: disconnecting, connecting,
 * emitting again, destroying it, or freeing a node another handler is tied to. The lambdas capture
 * by reference, so the order of connections and the moment a variable is filled decide each
 * expected result.
 */
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace {

using eng::Signal;

TEST(Signal, HandlersRunInConnectionOrderWithArguments) {
    Signal<int, const std::string&> sig;
    std::vector<std::string> seen;
    sig.connect([&](int n, const std::string& s) { seen.push_back("a" + std::to_string(n) + s); });
    sig.connect([&](int n, const std::string& s) { seen.push_back("b" + std::to_string(n) + s); });
    sig.connect([&](int n, const std::string& s) { seen.push_back("c" + std::to_string(n) + s); });
    sig.emit(7, std::string("x"));
    EXPECT_EQ(seen, (std::vector<std::string>{"a7x", "b7x", "c7x"}));
}

TEST(Signal, DisconnectDuringEmitIsSafe) {
    Signal<> sig;
    std::vector<int> seen;
    // Declared ahead of the handlers that capture them by reference; connect fills them in before
    // emit reads them.
    int id_b = 0, id_self = 0;
    sig.connect([&] {
        seen.push_back(1);
        sig.disconnect(id_b);  // a later handler: must not run this time
    });
    id_b = sig.connect([&] { seen.push_back(2); });
    id_self = sig.connect([&] {
        seen.push_back(3);
        sig.disconnect(id_self);  // itself, while running
    });
    sig.connect([&] { seen.push_back(4); });
    sig.emit();
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
    seen.clear();
    sig.emit();
    EXPECT_EQ(seen, (std::vector<int>{1, 4}));
    EXPECT_FALSE(sig.disconnect(id_b));
}

TEST(Signal, ConnectDuringEmitWaitsForTheNextEmission) {
    Signal<> sig;
    int late = 0;
    sig.connect([&] { sig.connect([&] { ++late; }); });
    sig.emit();
    EXPECT_EQ(late, 0);
    // Runs the first added handler and connects another, which must wait again, so late is 1 and
    // not 2.
    sig.emit();
    EXPECT_EQ(late, 1);
}

TEST(Signal, OnceHandlersRunOnceEvenWhenReEmittedFromInside) {
    Signal<> sig;
    int once = 0, depth = 0;
    sig.connect_once([&] { ++once; });
    sig.connect([&] {
        // The depth check stops endless recursion. The nested emission must already find the once
        // handler spent, though the outer one is unfinished.
        if (depth++ == 0) sig.emit();
    });
    sig.emit();
    sig.emit();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(sig.connection_count(), 1u);
}

TEST(Signal, HandlerMayDestroyTheSignal) {
    auto sig = std::make_unique<Signal<>>();
    int after = 0;
    sig->connect([&] { sig.reset(); });
    sig->connect([&] { ++after; });  // its signal is gone: skipped, and nothing dangles
    sig->emit();
    EXPECT_EQ(sig, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(Signal, TrackedConnectionEndsWithItsNode) {
    Signal<int> sig;
    int calls = 0;
    auto node = std::make_unique<eng::Node>("Listener");
    sig.connect(node.get(), [&](int) { ++calls; });
    sig.emit(1);
    EXPECT_EQ(calls, 1);
    node.reset();
    sig.emit(2);
    EXPECT_EQ(calls, 1);
    // Checked after another emission, so this doesn't pin down when the dead connection is
    // dropped.
    EXPECT_EQ(sig.connection_count(), 0u);
}

TEST(Signal, FreeingATrackedOwnerEarlierInTheSameEmissionSkipsIt) {
    Signal<> sig;
    auto node = std::make_unique<eng::Node>("Late");
    bool reached = false;
    sig.connect([&] { node.reset(); });
    sig.connect(node.get(), [&] { reached = true; });
    sig.emit();
    EXPECT_FALSE(reached);
}

}  // namespace
