#pragma once
// The save slots as the title menu and the settings book use them: the one place in the
// shell that knows the slot component's type.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/signal.h"

namespace game {

class VoyageSave;

class VoyageSlots {
  public:
    explicit VoyageSlots(VoyageSave* save = nullptr) : save_(save) {}
    bool available() const { return save_ != nullptr; }
    // The slot's document when its file exists and reads valid, else an empty object.
    nlohmann::json read(int slot) const;
    bool exists(int slot) const;
    // A save is waiting to run.
    bool busy() const;
    // A manual save of slot 1..3.
    void request(int slot);
    // Emitted after every queued save that ran (success, reason); null without slots.
    eng::Signal<bool, std::string>* finished() const;

  private:
    VoyageSave* save_;
};

}  // namespace game
