#include "rig/christmas_rod_audio.h"

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"

namespace game {

ChristmasRodAudio::ChristmasRodAudio() : RodEffectNode("ChristmasAudio") {
    voice = add_child<eng::AudioPlayer>("Voice");
}

ChristmasRodAudio::~ChristmasRodAudio() = default;

void ChristmasRodAudio::enter_tree() {
    if (!loaded_) {
        loaded_ = true;
        for (size_t i = 0; i < SOUNDS.size(); ++i) streams_[i] = load_sound(SOUNDS[i]);
    }
    RodEffectNode::enter_tree();
}

void ChristmasRodAudio::apply_levels() {
    voice->set_volume_db(float(level_db(BASE_DB, sfx_volume())));
}

void ChristmasRodAudio::start(int index) {
    if (index < 0 || index >= int(SOUNDS.size())) return;
    mode = index;
    voice->stop();
    if (!streams_[size_t(index)]) return;
    voice->set_stream(streams_[size_t(index)]);
    voice->play();
}

void ChristmasRodAudio::cancel() {
    mode = -1;
    voice->stop();
}

}  // namespace game
