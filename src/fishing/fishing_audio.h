#pragma once
// The fishing view's soundscape: thirteen sound kinds on six flat channels, the struggle of a
// hooked fish, the breach splashes and the two line loops paced by real line travel.
#include <string>

#include "engine/core/node.h"

namespace game {

class FishingSession;

class FishingAudio : public eng::Node {
  public:
    FishingAudio();
    void play_event(const std::string& kind, bool actual_line_motion = false,
                    double body_size = 1.0);
    void play_struggle(double distance, double strength = 1.0, double length_cm = 40.0,
                       double weight_kg = 1.0);
    void play_breach(double distance, bool reentry, double length_cm, double weight_kg);
    void tick(const FishingSession& session, bool reeling, double delta);
    void stop_action();
    void stop_all();
    void apply_volume();
};

}  // namespace game
