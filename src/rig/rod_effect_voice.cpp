/*
 * Keeps the loudness of a rod effect in step with the effects volume in the settings. On entering
 * the tree the node subscribes to settings changes, reads the volume and calls the subclass's
 * apply_levels; each later change does the same until the node leaves the tree. A volume_override
 * of 0 or more wins over the settings.
 */
#include "rig/rod_effect_voice.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/sound_library.h"
#include "engine/core/log.h"
#include "shell/game_settings.h"

namespace game {

RodEffectNode::~RodEffectNode() = default;

double RodEffectNode::level_db(double base_db, double sfx) {
    // The negated comparison also sends NaN to silence and keeps zero and negatives out of the
    // logarithm. A base of −6 at volume 0.5 gives about −12.
    if (!(sfx > 0.001)) return -80.0;
    return base_db + 20.0 * std::log10(sfx);
}

double RodEffectNode::sfx_volume() const {
    if (volume_override >= 0.0) return std::clamp(volume_override, 0.0, 1.0);
    return settings_sfx_;
}

void RodEffectNode::enter_tree() {
    if (GameSettings* s = GameSettings::find(this)) {
        // Dropping an earlier connection first keeps a repeated entry from leaving two handlers.
        if (settings_conn_ != 0) s->changed.disconnect(settings_conn_);
        settings_conn_ = s->changed.connect(this, [this] {
            const GameSettings* g = GameSettings::find(this);
            const double v = g ? g->values.get_real("sfx_volume") : 0.85;
            settings_sfx_ = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.85;
            apply_levels();
        });
        const double v = s->values.get_real("sfx_volume");
        settings_sfx_ = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.85;
    }
    apply_levels();
}

void RodEffectNode::exit_tree() {
    if (GameSettings* s = GameSettings::find(this); s && settings_conn_ != 0)
        s->changed.disconnect(settings_conn_);
    settings_conn_ = 0;
}

std::shared_ptr<eng::AudioStream> RodEffectNode::load_sound(const std::string& path) {
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    if (!library) return nullptr;
    std::string err;
    std::shared_ptr<eng::AudioStream> s = eng::sounds::load(*library, path, &err);
    if (!s) {
        eng::log_error("rod effect: sound %s cannot be loaded (%s); it stays silent", path, err);
        return nullptr;
    }
    // Looping is switched off on a copy, which leaves the loaded stream as it was.
    auto copy = s->copy();
    copy->set_loop(eng::AudioStream::Loop::NONE);
    return copy;
}

}  // namespace game
