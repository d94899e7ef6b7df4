/*
 * Passes slot requests on to the save component. Without one, reading gives an empty object, the
 * yes-or-no questions give false, a request does nothing and the signal is null, so menus need no
 * check.
 */
#include "shell/voyage_slots.h"

#include "data/voyage_save.h"
#include "engine/core/files.h"

namespace game {

nlohmann::json VoyageSlots::read(int slot) const {
    if (!save_) return nlohmann::json::object();
    return save_->read_slot(slot);
}

bool VoyageSlots::exists(int slot) const {
    return save_ && eng::files::is_file(save_->slot_path(slot));
}

bool VoyageSlots::busy() const { return save_ && !save_->queued_reason.empty(); }

void VoyageSlots::request(int slot) {
    if (save_) save_->request_save("manual", slot);
}

eng::Signal<bool, std::string>* VoyageSlots::finished() const {
    return save_ ? &save_->save_finished : nullptr;
}

}  // namespace game
