#include "volume_two/corn_companion.h"

#include "volume_two/volume_two.h"

namespace game {

// Corn's figure aboard is still to come: nothing is built, nothing plays.
CornCompanion::CornCompanion() { set_name("CornCompanion"); }
CornCompanion::~CornCompanion() = default;

void CornCompanion::setup(VolumeTwo& v) {
    volume = &v;
    world = v.world;
}
void CornCompanion::restore() {}
void CornCompanion::board() {}
void CornCompanion::disembark() {}
void CornCompanion::cast_line(bool) {}
void CornCompanion::skip_wait() {}
void CornCompanion::say(const std::string&) {}
void CornCompanion::finish_view() { mode.clear(); }

}  // namespace game
