#include "rig/henglan_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/core/log.h"

namespace game {

namespace {

double smooth(double a, double b, double x) {
    double u = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

struct Loaded {
    bool tried = false;
    HenglanMotion motion;
};

}  // namespace

const HenglanMotion& HenglanMotion::of(eng::AssetLibrary& library) {
    Loaded& slot = library.attached<Loaded>();
    if (!slot.tried) {
        slot.tried = true;
        std::string bytes, err;
        BakedClipSet set;
        if (!library.load_bytes(PATH, bytes, &err) || !baked_clips::decode(bytes, set, &err)) {
            eng::log_error("henglan rod: cannot load %s (%s); its pose stays at rest", PATH, err);
        } else if (!set.clips.count("swing") || !set.clips.count("inspect")) {
            eng::log_error("henglan rod: %s lacks its swing or inspect clip", PATH);
        } else {
            slot.motion = HenglanMotion(std::move(set));
        }
    }
    return slot.motion;
}

BakedFrame HenglanMotion::clip(const std::string& id, double seconds) const {
    BakedFrame out;
    clip_into(id, seconds, out);
    return out;
}

void HenglanMotion::clip_into(const std::string& id, double seconds, BakedFrame& out) const {
    auto it = clips_.clips.find(id);
    if (it == clips_.clips.end()) {
        out.xforms.clear();
        out.reals.clear();
        return;
    }
    baked_clips::sample_into(it->second, seconds, out);
}

float HenglanMotion::duration(int variant) {
    return DURATIONS[size_t(std::clamp(variant, 0, 3))];
}

const char* HenglanMotion::inspection_clip(int variant, double t, double& clip_time) {
    const int v = std::clamp(variant, 0, 3);
    const double d = DURATIONS[size_t(v)];
    const double e = smooth(0.0, 0.75, t) * (1.0 - smooth(d - 0.8, d, t));
    switch (v) {
        case 0: clip_time = 1.2 * e; return "inspect";
        case 1: clip_time = 1.35 * e; return "swing";
        case 2: clip_time = (0.95 + 0.15 * std::sin(6.0 * t)) * e; return "swing";
        default: clip_time = t; return "inspect";
    }
}

BakedFrame HenglanMotion::inspection_pose(int variant, double seconds) const {
    BakedFrame out;
    inspection_pose_into(variant, seconds, out);
    return out;
}

void HenglanMotion::inspection_pose_into(int variant, double seconds, BakedFrame& out) const {
    double at = 0.0;
    const char* id = inspection_clip(variant, seconds, at);
    clip_into(id, at, out);
}

}  // namespace game
