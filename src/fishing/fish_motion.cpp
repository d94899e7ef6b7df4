#include "fishing/fish_motion.h"

namespace game {

void FishMotion::setup(eng::Node3D* model, bool, bool) { root = model; }
void FishMotion::set_quality(const std::string&, bool) {}
void FishMotion::animate(double time, double intensity) {
    motion_time = time;
    motion_intensity = intensity;
}
void FishMotion::set_water_clip(bool enabled, double height) {
    water_clip = enabled;
    water_height = height;
}

}  // namespace game
