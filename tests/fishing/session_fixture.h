#pragma once
// Shared helpers for the fishing tests: the fixed tick, a recording listener and shortcuts
// that put a session into the phase a test is about.

#include <functional>
#include <string>
#include <vector>

#include "data/fish_catalog.h"
#include "engine/core/scene_tree.h"
#include "fishing/fishing_session.h"

namespace fishing_test {

using game::FeedbackKind;
using game::FishingSession;
using game::Phase;

inline constexpr double DT = eng::SceneTree::PHYSICS_DT;

// Records every phase change and feedback in arrival order: "phase:CAST", "cast", ...
struct Recorder {
    std::vector<std::string> events;
    explicit Recorder(FishingSession& s) {
        s.phase_changed.connect([this, &s] { events.push_back("phase:" + name(s.phase)); });
        s.feedback.connect(
            [this](FeedbackKind k) { events.push_back(std::string(game::feedback_text(k))); });
    }
    static std::string name(Phase p) {
        static const char* NAMES[] = {"READY", "CHARGE", "CAST", "WAIT",   "NIBBLE", "BITE",
                                      "HOOK",  "FIGHT",  "LAND", "RESULT", "RECALL", "INTRO"};
        return NAMES[static_cast<int>(p)];
    }
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e ? 1 : 0;
        return n;
    }
    void clear() { events.clear(); }
};

// Ticks until pred holds (checked after each tick); returns the ticks taken, or -1.
inline int ticks_until(FishingSession& s, const std::function<bool()>& pred, int limit = 100000,
                       bool reeling = false, bool lift = false, double side = 0.0) {
    for (int i = 1; i <= limit; ++i) {
        s.tick(DT, reeling, lift, side);
        if (pred()) return i;
    }
    return -1;
}

// Makes a cast at once (no tick in CHARGE) with the given rod and forced species.
inline void cast_now(FishingSession& s, int species, int gear = 2, double power = 0.1) {
    s.gear = gear;
    s.species_override = species;
    s.press();
    s.power = power;
    s.release();
}

// A fresh fight: a cast made as above, then straight into FIGHT.
inline void start_fight(FishingSession& s, int species, int gear = 2, double power = 1.0) {
    cast_now(s, species, gear, power);
    s.change(Phase::FIGHT);
}

inline int species_in_band(int band) {
    for (int i = 0; i < game::FishCatalog::SPECIES_COUNT; ++i) {
        if (game::FishCatalog::fish_size_band(game::FishCatalog::SPECIES[i]) == band) return i;
    }
    return 0;
}

}  // namespace fishing_test
