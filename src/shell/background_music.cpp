/*
 * Loads one track, loops it and sets its level from the music volume, the mute switch and a fade
 * factor. start() copies the settings and follows their changes; start_music() creates the player
 * and does nothing once there is one. While updating is on, process() raises fade toward 1 and
 * reapplies the level, and apply_level() has no effect without a player.
 */
#include "shell/background_music.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/sound_library.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "shell/game_settings.h"

namespace game {

BackgroundMusic::BackgroundMusic() : eng::Node(SERVICE_NAME) {
    set_process_mode(ProcessMode::ALWAYS);
}

void BackgroundMusic::start(const eng::CommandLine& cmd, bool film_first) {
    set_process_mode(ProcessMode::ALWAYS);
    if (GameSettings* s = GameSettings::find(this))
        s->changed.connect(this, [this] { copy_settings(); });
    copy_settings();
    if (cmd.has_any_switch("--script") || cmd.has_user_switch("--test-studio") ||
        cmd.has_user_switch("--test-harbor")) {
        updating_ = false;
        return;
    }
    updating_ = true;
    if (!film_first) start_music();
}

eng::AudioPlayer* BackgroundMusic::player() const { return player_; }

void BackgroundMusic::start_music() {
    if (player_) return;
    std::string err;
    eng::AssetLibrary* library = eng::AssetLibrary::of(this);
    auto stream = library ? eng::sounds::load(*library, TRACK, &err) : nullptr;
    // A failed load leaves player_ null, so a later call tries again.
    if (!stream) {
        eng::log_error("Cannot load background piano music");
        return;
    }
    stream = stream->copy();
    stream->set_loop(eng::AudioStream::Loop::FORWARD, 0, 0);
    auto p = std::make_unique<eng::AudioPlayer>("PianoLoop");
    p->set_process_mode(ProcessMode::ALWAYS);
    p->set_stream(stream);
    p->set_volume_db(-80.0f);
    player_ = adopt(std::move(p));
    player_->play();
    updating_ = true;
    apply_level();
}

void BackgroundMusic::set_volume(double value) {
    double v = std::clamp(value, 0.0, 1.0);
    // With settings present the value travels through their changed signal to copy_settings(),
    // which start() connects; without them it is kept here and heard at the next level update.
    if (GameSettings* s = GameSettings::find(this))
        s->set_value("music_volume", v);
    else
        volume = v;
}

void BackgroundMusic::copy_settings() {
    if (const GameSettings* s = GameSettings::find(this)) {
        volume = s->values.get_real("music_volume");
        muted = s->values.get_bool("music_muted");
    }
    apply_level();
}

float BackgroundMusic::level_db() const {
    if (muted || volume <= 0.0) return -80.0f;
    // The floor of 0.0001 keeps log10 finite while fade is 0. Volume 0.7 at fade 0.5 gives 0.35,
    // about -9.1 dB, and the offset makes it -15.1.
    return float(20.0 * std::log10(std::max(0.0001, volume * fade))) + OFFSET_DB;
}

void BackgroundMusic::apply_level() {
    if (player_) player_->set_volume_db(level_db());
}

void BackgroundMusic::process(double dt) {
    if (!updating_) return;
    fade = std::min(1.0, fade + dt / FADE_SECONDS);
    apply_level();
}

}  // namespace game
