/*
 * Plays one of two coin sounds at the effects volume. ready() creates both players and subscribes
 * to the settings, so a changed volume reaches them through apply_volume(). play_transaction()
 * applies the level again first, so a volume_override set directly counts too.
 */
#include "trade/sale_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_player.h"
#include "engine/core/log.h"
#include "shell/game_settings.h"

namespace game {

SaleAudio::SaleAudio() : eng::Node("SaleCoinsAudio") {}
SaleAudio::~SaleAudio() = default;

double SaleAudio::gain() const {
    if (volume_override >= 0.0) return std::clamp(volume_override, 0.0, 1.0);
    if (const GameSettings* s = GameSettings::find(this))
        return std::clamp(s->values.get_real("sfx_volume"), 0.0, 1.0);
    return 1.0;
}

// The logarithm of zero is minus infinity, hence the early floor. A gain of 0.5 gives -3 - 6.02,
// about -9 dB.
float SaleAudio::level_db(double g) {
    if (g <= 0.0) return -80.0f;
    return OFFSET_DB + float(20.0 * std::log10(g));
}

void SaleAudio::ready() {
    auto make = [this](const char* name, const char* path) {
        auto* p = add_child<eng::AudioPlayer>(name);
        // The player logs the one English line for a missing file and stays silent.
        if (!p->load(path)) eng::log_error("coin sound: %s is missing, transactions stay silent", path);
        return p;
    };
    income_ = make("Income", INCOME);
    payment_ = make("Payment", PAYMENT);
    if (GameSettings* s = GameSettings::find(this))
        settings_conn_ = s->changed.connect(this, [this] { apply_volume(); });
    apply_volume();
}

void SaleAudio::apply_volume() {
    const double g = gain();
    for (eng::AudioPlayer* p : {income_, payment_}) {
        if (!p) continue;
        p->set_volume_db(level_db(g));
        if (g <= 0.0) p->stop();
    }
}

// A muted call leaves last_played and plays untouched; a missing stream still updates both and
// just makes no sound.
void SaleAudio::play_transaction(bool incoming) {
    apply_volume();
    if (gain() <= 0.0) return;
    last_played = incoming ? "income" : "payment";
    ++plays;
    eng::AudioPlayer* p = incoming ? income_ : payment_;
    if (p && p->stream()) p->play(0.0);
}

}  // namespace game
