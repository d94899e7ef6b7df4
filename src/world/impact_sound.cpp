/*
 * Turns hull contacts into knocks: contact() thins a run of touches down to new hits, picks a clip
 * for the material and derives pitch and gain from speed. It reads timers that only move on in
 * tick(), so tick() has to run between contacts. Loudness is the last hit's gain times the effects
 * volume, worked out again on each hit and each settings change.
 */
#include "world/impact_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_library.h"
#include "engine/audio/sound_library.h"
#include "engine/core/format.h"
#include "shell/game_settings.h"

namespace game {

namespace impact_sound_bank {

std::string material_for_kind(std::string_view kind) {
    if (kind == "dock") return "wood";
    if (kind == "ship") return "metal";
    if (kind == "rock" || kind == "structure") return "stone";
    return "sand";
}

std::string clip(std::string_view material, int variant) {
    std::string_view m = "sand";
    for (auto known : MATERIALS)
        if (known == material) m = known;
    // C++ remainders keep the dividend's sign: -3 % 2 is -1, and adding 2 before the second
    // remainder gives 1, the file ending in _2.
    const int index = ((variant % 2) + 2) % 2;
    return eng::format("assets/audio/loot/impact_%s_%d.wav", std::string(m), index + 1);
}

}  // namespace impact_sound_bank

BoatImpactAudio::BoatImpactAudio() : eng::AudioPlayer("BoatImpactAudio") {}

BoatImpactAudio::~BoatImpactAudio() = default;

bool BoatImpactAudio::load_clip(const std::string& path) {
    if (path == loaded_) return stream() != nullptr;
    // A missing clip is reported once and then stays silent.
    if (missing_.count(path)) return false;
    if (!load(path)) {
        missing_.insert(path);
        return false;
    }
    loaded_ = path;
    return true;
}

void BoatImpactAudio::enter_tree() {
    eng::AudioPlayer::enter_tree();
    // A knock comes inside a physics step at a moment nobody chooses: every clip is decoded
    // now, off the main thread, so none is decoded then.
    if (eng::AssetLibrary* lib = eng::AssetLibrary::of(this)) {
        std::vector<std::string> clips;
        for (auto material : impact_sound_bank::MATERIALS)
            for (int v = 0; v < 2; ++v) clips.push_back(impact_sound_bank::clip(material, v));
        eng::sounds::preload(*lib, clips);
    }
    if (!stream()) load_clip(impact_sound_bank::clip("wood", 0));
    // exit_tree() leaves the connection in place, so the stored id keeps a second entry from
    // connecting twice.
    if (!settings_conn_) {
        if (GameSettings* s = GameSettings::find(this))
            settings_conn_ = s->changed.connect(this, [this] { apply_volume(); });
    }
    apply_volume();
}

void BoatImpactAudio::exit_tree() { eng::AudioPlayer::exit_tree(); }

double BoatImpactAudio::sfx_volume() const {
    GameSettings* s = GameSettings::find(this);
    return s ? std::clamp(s->values.get_real("sfx_volume"), 0.0, 1.0) : 0.85;
}

double BoatImpactAudio::gain_for_speed(double speed) {
    if (speed < MIN_SPEED) return 0.0;
    // At 8.175 t is 0.5 and the gain about 0.62; from 16 up it stays at 1.
    const double t = std::clamp((speed - MIN_SPEED) / (16.0 - MIN_SPEED), 0.0, 1.0);
    return 0.07 + (1.0 - 0.07) * std::pow(t, 0.75);
}

double BoatImpactAudio::pitch_for_speed(double speed) {
    return 1.08 + (0.91 - 1.08) * std::clamp(speed / 16.0, 0.0, 1.0);
}

void BoatImpactAudio::tick(double delta) {
    contact_age += delta;
    sound_cooldown = std::max(0.0, sound_cooldown - delta);
}

bool BoatImpactAudio::contact(double speed, const std::string& material) {
    if (speed <= 0.01) return false;
    // Read before the age is zeroed. Touches 0.1 s apart keep resetting it, so a long scrape
    // counts once, and even one below MIN_SPEED delays re-arming.
    const bool fresh = contact_age >= REARM_TIME;
    contact_age = 0.0;
    if (!fresh || sound_cooldown > 0.0 || speed < MIN_SPEED) return false;
    sound_cooldown = SOUND_GAP;
    int& n = variants[material];
    current_clip = impact_sound_bank::clip(material, n);
    ++n;
    set_pitch(float(pitch_for_speed(speed)));
    impact_gain = gain_for_speed(speed);
    apply_volume();
    // A muted hit still counts as new, with its cooldown and variant already spent.
    if (sfx_volume() <= 0.0) return true;
    if (load_clip(current_clip)) {
        play(0.0);
        ++plays;
    }
    return true;
}

void BoatImpactAudio::apply_volume() {
    const double g = impact_gain * sfx_volume();
    // Zero has no finite logarithm, so silence gets a fixed floor, and a knock still sounding is
    // cut.
    if (g <= 0.0) {
        set_volume_db(-80.0f);
        stop();
        return;
    }
    set_volume_db(float(20.0 * std::log10(g)));
}

void BoatImpactAudio::reset() {
    stop();
    contact_age = REARM_TIME;
    sound_cooldown = 0.0;
}

}  // namespace game
