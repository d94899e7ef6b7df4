#include <memory>

#include "volume_two/corn_companion.h"
#include "volume_two/corn_helmsman.h"
#include "volume_two/volume_two.h"

namespace game {

// The trip half: queries read the record; the actions are still to come.

void VolumeTwo::setup_trip() {
    pages.volume = this;
    if (!helm) {
        helm = std::make_unique<CornHelmsman>();
        helm->setup(*this);
    }
}

bool VolumeTwo::active_trip() const {
    const std::string v = state().value("voyage", "idle");
    return v == "active" || v == "returning";
}

bool VolumeTwo::aboard() const { return active_trip() && state().value("companion", false); }

bool VolumeTwo::complete() const {
    const std::string o = order();
    return state().value("voyage", "idle") == "ended" && (o == "one" || o == "two" || o == "cancelled");
}

bool VolumeTwo::busy() const { return companion && companion->busy(); }
bool VolumeTwo::safe_berth() const { return false; }
SupplyEstimate VolumeTwo::supplies(bool) const { return {}; }
bool VolumeTwo::enough_supplies(bool) const { return false; }
bool VolumeTwo::start_trip(bool, bool) { return false; }
void VolumeTwo::begin_cast() { cast_in_trip = cast_recorded = false; }
void VolumeTwo::phase_changed() {}
void VolumeTwo::caught(const json&, bool) {}
bool VolumeTwo::hand_over(bool) { return false; }
void VolumeTwo::request_return() {}
void VolumeTwo::return_choice(const std::string&) {}
void VolumeTwo::return_now() {}
bool VolumeTwo::can_end() const { return false; }
void VolumeTwo::end_trip() {}
void VolumeTwo::finish_trip() {}
void VolumeTwo::disembark(const std::string&) {}
void VolumeTwo::interrupt_view() {}
void VolumeTwo::perform_return_action() {}
std::string VolumeTwo::return_hint() const { return {}; }
void VolumeTwo::present_completion() {}
std::string VolumeTwo::goal() const { return {}; }
bool VolumeTwo::tracked() const { return false; }
VolumeTwo::json VolumeTwo::destination() const { return nullptr; }
void VolumeTwo::reset_session() { cast_in_trip = cast_recorded = false; }

}  // namespace game
