#include "rig/christmas_motion.h"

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
    ChristmasMotion motion;
};

}  // namespace

const ChristmasMotion& ChristmasMotion::of(eng::AssetLibrary& library) {
    Loaded& slot = library.attached<Loaded>();
    if (!slot.tried) {
        slot.tried = true;
        std::string bytes, err;
        BakedClipSet set;
        if (!library.load_bytes(PATH, bytes, &err) || !baked_clips::decode(bytes, set, &err))
            eng::log_error("christmas rod: no clips at %s (%s); its runtime is not built yet", PATH, err);
        else
            slot.motion = ChristmasMotion(std::move(set));
    }
    return slot.motion;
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
