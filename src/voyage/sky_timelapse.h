#pragma once
// The sky time-lapse of `--demo sky`: the world jumps through dawn, noon, dusk and night (and
// a misty dusk) and is relit at each from the day cycle, the way the world root's daylight
// application lights it, so sun, moon, stars, lamps and beacons can be looked at.
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace game {

class VoyageWorld;

struct SkyShot {
    const char* name;
    double time;  // time of day 0..1
    int weather;
    double yaw;    // camera orbit yaw around the boat
    double pitch;
    double distance;
    float x, z;  // where the boat lies
};

// Lights the scene for the world's current daylight time and weather through the world
// root's own daylight application.
void relight_for_demo(VoyageWorld& world);

class SkyTimeLapse : public eng::Node {
  public:
    static const std::vector<SkyShot>& shots();
    static constexpr double SETTLE_SECONDS = 2.0;  // beacons turn, exposure settles

    explicit SkyTimeLapse(VoyageWorld* world);
    void process(double dt) override;
    bool capture_due = false;
    bool finished = false;
    int shot = -1;
    std::string shot_name() const;
    // After a picture: on to the next time of day.
    void advance() { start_shot(shot + 1); }

  private:
    void start_shot(int index);
    VoyageWorld* world_;
    double timer_ = 0.0;
};

}  // namespace game
