/*
 * Turns a variant or clip name and a time into one baked frame. The clips are loaded through the
 * asset library and both clip names are checked before the set is accepted; a failure gives an
 * object without clips. Lookups end in clip_into, which fills the caller's frame, and the by-value
 * forms wrap the _into forms.
 */
#include "rig/henglan_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "rig/baked_motion.h"

namespace game {

using baked_motion::smooth;

const HenglanMotion& HenglanMotion::of(eng::AssetLibrary& library) {
    return baked_motion::kept<HenglanMotion>(library, [&library] {
        std::string err;
        BakedClipSet set;
        if (!baked_motion::load_clips(library, PATH, set, err)) {
            eng::log_error("henglan rod: cannot load %s (%s); its pose stays at rest", PATH, err);
            return HenglanMotion();
        }
        if (!set.clips.count("swing") || !set.clips.count("inspect")) {
            eng::log_error("henglan rod: %s lacks its swing or inspect clip", PATH);
            return HenglanMotion();
        }
        return HenglanMotion(std::move(set));
    });
}

BakedFrame HenglanMotion::clip(const std::string& id, double seconds) const {
    BakedFrame out;
    clip_into(id, seconds, out);
    return out;
}

void HenglanMotion::clip_into(const std::string& id, double seconds, BakedFrame& out) const {
    auto it = clips_.clips.find(id);
    if (it == clips_.clips.end()) {
        // The caller may reuse this frame from tick to tick, so it is emptied; left alone it would
        // still hold the last pose.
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
    // Eases in over the first 0.75 s and out over the last 0.8 s. Variant 0 lasts 3.2 s: at t =
    // 1.5 e is 1 and the clip stands at 1.2 s, and at 3.2 it is back at 0.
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
