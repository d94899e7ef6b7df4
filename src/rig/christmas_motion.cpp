/*
 * Turns a clip index and a time into one pose frame, blended from the two stored frames around
 * that time. The music box has no clip of its own, so its time goes through musicbox_time() into
 * the gift clip. If loading fails, the object stays empty and so do its frames, which callers must
 * check by size.
 */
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

// Eases into gift time 3.25, holds it until 23.32, then plays the rest out: 3.25 + 3.35 = 6.6, the
// gift's full length. At s = 10 the result is 3.25.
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
    BakedFrame out;
    clip_into(index, seconds, out);
    return out;
}

void ChristmasMotion::clip_into(int index, double seconds, BakedFrame& out) const {
    if (index == MUSIC_BOX) {
        index = GIFT;
        seconds = musicbox_time(seconds);
    }
    auto it = index >= 0 && index < int(IDS.size()) ? clips_.clips.find(std::string(IDS[size_t(index)]))
                                                      : clips_.clips.end();
    if (it == clips_.clips.end() || it->second.empty()) {
        out.xforms.clear();
        out.reals.clear();
        return;
    }
    const BakedClip& c = it->second;
    size_t i;
    float f;
    baked_clips::locate(c.size(), seconds, i, f);
    const BakedFrame& a = c[i];
    // When i is already the last frame, b is that same frame, so nothing is read past the end.
    const BakedFrame& b = c[std::min(i + 1, c.size() - 1)];
    if (f < 0.0001f) out = a;
    else if (f > 0.9999f) out = b;
    else baked_clips::blend_into(a, b, f, out);
}

}  // namespace game
