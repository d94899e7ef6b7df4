// The world's event hub: subscription order, subscribers that go away, and events raised by a
// handler while another event is being delivered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "world/world_events.h"

namespace {

using game::DayTurned;
using game::FishSettled;
using game::FishSold;
using game::WorldEvents;

TEST(WorldEvents, HandlersRunInSubscriptionOrderAndOnlyForTheirType) {
    WorldEvents hub;
    eng::Node a("A"), b("B");
    std::vector<std::string> heard;
    hub.on<FishSold>(&b, [&](const FishSold& e) { heard.push_back("b sold " + std::to_string(e.count)); });
    hub.on<FishSold>(&a, [&](const FishSold& e) { heard.push_back("a sold " + std::to_string(e.count)); });
    hub.on<DayTurned>(&a, [&](const DayTurned& e) { heard.push_back("a day " + std::to_string(e.day)); });
    hub.emit(FishSold{3});
    hub.emit(DayTurned{7});
    EXPECT_EQ(heard, (std::vector<std::string>{"b sold 3", "a sold 3", "a day 7"}));
    EXPECT_EQ(hub.subscribers<FishSold>(), 2u);
    EXPECT_EQ(hub.subscribers<FishSettled>(), 0u);
    hub.emit(FishSettled{});  // nobody listens: nothing happens
}

TEST(WorldEvents, AFreedSubscriberIsNotCalledAgain) {
    WorldEvents hub;
    auto gone = std::make_unique<eng::Node>("Gone");
    eng::Node stays("Stays");
    int gone_calls = 0, stays_calls = 0;
    hub.on<FishSold>(gone.get(), [&](const FishSold&) { ++gone_calls; });
    hub.on<FishSold>(&stays, [&](const FishSold&) { ++stays_calls; });
    // A null owner subscribes nothing.
    hub.on<FishSold>(static_cast<const eng::Node*>(nullptr), [&](const FishSold&) { ADD_FAILURE(); });
    hub.emit(FishSold{1});
    gone.reset();
    EXPECT_EQ(hub.subscribers<FishSold>(), 1u);
    hub.emit(FishSold{1});
    EXPECT_EQ(gone_calls, 1);
    EXPECT_EQ(stays_calls, 2);

    // A handler that frees a later subscriber during the delivery: that one is skipped at once.
    auto later = std::make_unique<eng::Node>("Later");
    WorldEvents second;
    int later_calls = 0;
    second.on<DayTurned>(&stays, [&](const DayTurned&) { later.reset(); });
    second.on<DayTurned>(later.get(), [&](const DayTurned&) { ++later_calls; });
    second.emit(DayTurned{2});
    EXPECT_EQ(later_calls, 0);
}

TEST(WorldEvents, AnEventRaisedDuringADeliveryWaitsSoEveryoneHearsTheSameOrder) {
    WorldEvents hub;
    eng::Node first("First"), second("Second"), joiner("Joiner");
    std::vector<std::string> heard;
    // The first subscriber turns a sale into a new day; the second must still hear the sale
    // before the day, as the first did.
    hub.on<FishSold>(&first, [&](const FishSold& e) {
        heard.push_back("first sold");
        if (e.count == 1) hub.emit(DayTurned{2});
        // Joining during the delivery takes part from the next event on.
        hub.on<FishSold>(&joiner, [&](const FishSold&) { heard.push_back("joiner sold"); });
    });
    hub.on<FishSold>(&second, [&](const FishSold&) { heard.push_back("second sold"); });
    hub.on<DayTurned>(&first, [&](const DayTurned&) {
        heard.push_back("first day");
        hub.emit(FishSold{2});
    });
    hub.on<DayTurned>(&second, [&](const DayTurned&) { heard.push_back("second day"); });
    hub.emit(FishSold{1});
    EXPECT_EQ(heard, (std::vector<std::string>{"first sold", "second sold", "first day", "second day",
                                               "first sold", "second sold", "joiner sold"}));
    // Once everything is delivered an emit runs straight through again.
    heard.clear();
    hub.emit(DayTurned{3});
    EXPECT_EQ(heard.front(), "first day");
}

}  // namespace
