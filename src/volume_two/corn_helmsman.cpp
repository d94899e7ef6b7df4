#include "volume_two/corn_helmsman.h"

#include "volume_two/volume_two.h"

namespace game {

// The boat is still to come: the helmsman remembers its volume and never drives.
CornHelmsman::CornHelmsman() = default;
CornHelmsman::~CornHelmsman() = default;

void CornHelmsman::setup(VolumeTwo& v) {
    volume = &v;
    world = v.world;
}
void CornHelmsman::restore() { stop(); }
bool CornHelmsman::start(bool) { return false; }
void CornHelmsman::stop() {
    active = false;
    route.clear();
}
void CornHelmsman::set_visible(bool) {}
void CornHelmsman::remember() {}
void CornHelmsman::tick(double) {}
bool CornHelmsman::clear_point(const glm::vec3&) const { return false; }
bool CornHelmsman::clear_tackle(const glm::vec3&, const glm::vec3&) const { return true; }
bool CornHelmsman::clear_segment(const glm::vec3&, const glm::vec3&) const { return false; }
bool CornHelmsman::plan(const glm::vec3&) { return false; }
glm::vec3 CornHelmsman::formation_target() const { return BERTH; }
bool CornHelmsman::lock_fishing_berth() { return false; }

}  // namespace game
