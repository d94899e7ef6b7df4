#include "rig/christmas_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "rig/baked_motion.h"

namespace game {

using baked_motion::smooth;

const ChristmasMotion& ChristmasMotion::of(eng::AssetLibrary& library) {
    return baked_motion::kept<ChristmasMotion>(library, [&library] {
        std::string err;
        BakedClipSet set;
        if (!baked_motion::load_clips(library, PATH, set, err)) {
            eng::log_error("christmas rod: no clips at %s (%s); its runtime is not built yet", PATH, err);
            return ChristmasMotion();
        }
        return ChristmasMotion(std::move(set));
    });
}

double ChristmasMotion::musicbox_time(double s) {
    if (s < 2.4) return s;
    if (s < 3.4) return 2.4 + 0.85 * smooth(2.4, 3.4, s);
    if (s < 23.32) return 3.25;
    return 3.25 + 3.35 * smooth(23.32, 25.62, s);
}

BakedFrame ChristmasMotion::blend(const BakedFrame& a, const BakedFrame& b, float f) {
    if (f < 0.0001f) return a;
    if (f > 0.9999f) return b;
    return baked_clips::blend(a, b, f);
}

BakedFrame ChristmasMotion::clip(int index, double seconds) const {
    if (index == MUSIC_BOX) {
        index = GIFT;
        seconds = musicbox_time(seconds);
    }
    if (index < 0 || index >= int(IDS.size())) return {};
    auto it = clips_.clips.find(std::string(IDS[size_t(index)]));
    if (it == clips_.clips.end() || it->second.empty()) return {};
    const BakedClip& c = it->second;
    size_t i;
    float f;
    baked_clips::locate(c.size(), seconds, i, f);
    return blend(c[i], c[std::min(i + 1, c.size() - 1)], f);
}

}  // namespace game
