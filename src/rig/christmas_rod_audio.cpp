/*
 * Plays six sounds through a single voice, so a new start() cuts off the one before. Each stream
 * is loaded on first use and then kept.
 */
#include "rig/christmas_rod_audio.h"

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"

namespace game {

ChristmasRodAudio::ChristmasRodAudio() : RodEffectNode("ChristmasAudio") {
    voice = add_child<eng::AudioPlayer>("Voice");
}

ChristmasRodAudio::~ChristmasRodAudio() = default;

void ChristmasRodAudio::enter_tree() { RodEffectNode::enter_tree(); }

void ChristmasRodAudio::apply_levels() {
    voice->set_volume_db(float(level_db(BASE_DB, sfx_volume())));
}

void ChristmasRodAudio::start(int index) {
    if (index < 0 || index >= int(SOUNDS.size())) return;
    // Set before the load, so it names the requested sound even when no stream comes back; in this
    // class only cancel() puts it back to −1.
    mode = index;
    voice->stop();
    // Loaded when first heard: the music box alone is megabytes, and most anglers never
    // carry this rod.
    if (!loaded_[size_t(index)]) {
        // Marked before loading, so a failed load is not tried again.
        loaded_[size_t(index)] = true;
        streams_[size_t(index)] = load_sound(SOUNDS[size_t(index)]);
    }
    if (!streams_[size_t(index)]) return;
    voice->set_stream(streams_[size_t(index)]);
    voice->play();
}

void ChristmasRodAudio::cancel() {
    mode = -1;
    voice->stop();
}

}  // namespace game
