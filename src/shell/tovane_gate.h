#pragma once
// The consent and login gate service. A desktop run needs no gate: play is always allowed
// and the gate never holds the pause.
#include "engine/core/node.h"

namespace game {

class TovaneGate : public eng::Node {
  public:
    static constexpr const char* SERVICE_NAME = "TovaneGate";
    TovaneGate();

    bool required() const { return false; }
    bool can_play() const { return true; }
    bool owns_pause() const { return false; }
    bool paused_before_gate() const { return false; }
    // Android only; the desktop boot scene goes straight on.
    void start_gate() {}
};

}  // namespace game
