#include "shell/tovane_gate.h"

namespace game {

TovaneGate::TovaneGate() : eng::Node(SERVICE_NAME) { set_process_mode(ProcessMode::ALWAYS); }

}  // namespace game
