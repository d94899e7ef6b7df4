#pragma once
// Old Corn aboard his own boat on the second volume's trip: his figure, seat, bait box, rod and
// wheel on the deck the helmsman drives, his spoken replies, the shared fishing loop beside the
// parked boat (a cast every 16 s, never a catch), the 16 s trial-cast film with its own camera,
// caption and skip, and the entry button "老玉米 · 同行安排".
#include <string>

#include "engine/core/node.h"

namespace game {

class VolumeTwo;
class World;

class CornCompanion : public eng::Node {
  public:
    static constexpr double FILM_LENGTH = 16.0;
    static constexpr double SKIP_TO = 11.0;
    static constexpr double SPEECH_TIME = 5.0;

    CornCompanion();
    ~CornCompanion() override;

    void setup(VolumeTwo& v);
    void restore();
    void board();
    void disembark();
    void cast_line(bool last);
    void skip_wait();
    bool busy() const { return !mode.empty(); }
    void say(const std::string& copy);
    void finish_view();

    VolumeTwo* volume = nullptr;
    World* world = nullptr;
    std::string mode;
    double elapsed = 0.0;
    bool last_cast = false;
    bool restored_hud = true;
    double speech_time = 0.0;
    bool shared_active = false;
    double shared_time = 0.0;
    double shared_checked = 0.0;
    bool shared_allowed = false;
};

}  // namespace game
