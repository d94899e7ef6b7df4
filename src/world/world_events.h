#pragma once
// What happens in the voyage that several components care about, as typed events on the world.
// A component subscribes in its own build step (through its node, so a freed one drops out by
// itself); whoever makes the thing happen emits it once and knows none of the listeners.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// The first bite of a cast (a cast hooked twice is hooked once).
struct FishHooked {
    int species = -1;
};

// A fish reached the card; the codex already knows it. `first`: it was new to the codex.
struct FishLanded {
    std::string id;
    bool first = false;
    bool shiny = false;
    int gear = 0;
};

// The player decided about a landed fish. `kept`: it is in the hold now (a kept fish that found
// the hold full went back to the sea and counts as released).
struct FishSettled {
    nlohmann::json record;
    bool kept = false;
};

// Fish left the hold for coins.
struct FishSold {
    int64_t count = 0;
};

// A commission was handed over to a resident. `species` is "" for supplies; `story`: the order
// came from a story, not the bounty board.
struct OrderDelivered {
    int island = 0;
    std::string species;
    bool story = false;
    nlohmann::json quest;
};

// The clock passed midnight (sailing or asleep).
struct DayTurned {
    int day = 0;
};

// The story record was replaced from a save (what reads it starts over from the new one).
struct StoryRestored {};

// A step for the story's counters that is none of the above ("helped").
struct StoryStep {
    std::string kind;
    int64_t amount = 1;
};

// Handlers run in subscription order. An event emitted while another is being delivered waits
// until that delivery is over, so every subscriber hears the events in the same order; a
// subscriber that joins during a delivery hears the next event on.
template <class... Events>
class EventHub {
  public:
    EventHub() = default;
    EventHub(const EventHub&) = delete;
    EventHub& operator=(const EventHub&) = delete;

    // Calls `fn` with every `E` emitted while `owner` lives; a null owner subscribes nothing.
    template <class E, class Owner, class Fn>
    void on(const Owner* owner, Fn&& fn) {
        if (!owner) return;
        list<E>().push_back({owner->lifetime(), std::function<void(const E&)>(std::forward<Fn>(fn))});
    }

    // The same, heard before those who subscribed earlier (a count that others' notices follow).
    template <class E, class Owner, class Fn>
    void on_first(const Owner* owner, Fn&& fn) {
        // During a delivery the front would shift the list under it: it joins at the end.
        if (!owner || delivering_) return on<E>(owner, std::forward<Fn>(fn));
        auto& subs = list<E>();
        subs.insert(subs.begin(), {owner->lifetime(), std::function<void(const E&)>(std::forward<Fn>(fn))});
    }

    template <class E>
    void emit(E event) {
        if (delivering_) {
            waiting_.push_back([this, e = std::move(event)] { deliver(e); });
            return;
        }
        delivering_ = true;
        deliver(event);
        for (size_t i = 0; i < waiting_.size(); ++i) {
            const std::function<void()> next = std::move(waiting_[i]);
            next();
        }
        waiting_.clear();
        delivering_ = false;
    }

    // The live subscribers to `E`.
    template <class E>
    size_t subscribers() const {
        size_t n = 0;
        for (const Sub<E>& s : std::get<std::vector<Sub<E>>>(subs_))
            if (!s.life.expired()) ++n;
        return n;
    }

  private:
    template <class E>
    struct Sub {
        std::weak_ptr<void> life;
        std::function<void(const E&)> fn;
    };
    template <class E>
    std::vector<Sub<E>>& list() {
        return std::get<std::vector<Sub<E>>>(subs_);
    }
    // A handler is copied out before it runs: a subscription made by it may grow the list.
    template <class E>
    void deliver(const E& event) {
        std::vector<Sub<E>>& subs = list<E>();
        const size_t count = subs.size();
        for (size_t i = 0; i < count; ++i) {
            if (subs[i].life.expired()) continue;
            const std::function<void(const E&)> fn = subs[i].fn;
            fn(event);
        }
        std::erase_if(list<E>(), [](const Sub<E>& s) { return s.life.expired(); });
    }

    std::tuple<std::vector<Sub<Events>>...> subs_;
    std::vector<std::function<void()>> waiting_;
    bool delivering_ = false;
};

using WorldEvents =
    EventHub<FishHooked, FishLanded, FishSettled, FishSold, OrderDelivered, DayTurned, StoryStep,
             StoryRestored>;

}  // namespace game
