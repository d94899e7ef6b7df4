#pragma once
// The save slots as the title menu and the settings book use them. The slot component lives
// above the shell; it offers itself through `SlotStore`, so the shell never names its type.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/signal.h"

namespace game {

// What the menus need of the world's save slots.
class SlotStore {
  public:
    virtual ~SlotStore() = default;
    // The slot's document when its file exists and reads valid, else an empty object.
    virtual nlohmann::json slot_document(int slot) const = 0;
    virtual bool slot_file_exists(int slot) const = 0;
    // A save is waiting to run.
    virtual bool slot_save_queued() const = 0;
    // A manual save of slot 1..3.
    virtual void request_slot_save(int slot) = 0;
    // Emitted after every queued save that ran (success, reason).
    virtual eng::Signal<bool, std::string>& slot_saved() = 0;
};

class VoyageSlots {
  public:
    explicit VoyageSlots(SlotStore* save = nullptr) : save_(save) {}
    bool available() const { return save_ != nullptr; }
    nlohmann::json read(int slot) const {
        return save_ ? save_->slot_document(slot) : nlohmann::json::object();
    }
    bool exists(int slot) const { return save_ && save_->slot_file_exists(slot); }
    bool busy() const { return save_ && save_->slot_save_queued(); }
    void request(int slot) {
        if (save_) save_->request_slot_save(slot);
    }
    // Null without slots.
    eng::Signal<bool, std::string>* finished() const { return save_ ? &save_->slot_saved() : nullptr; }

  private:
    SlotStore* save_;
};

}  // namespace game
