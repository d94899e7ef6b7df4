#include "content/sound/game_sounds.h"

#include "content/sound/ambience_sounds.h"
#include "content/sound/boat_sounds.h"
#include "content/sound/fishing_sounds.h"
#include "content/sound/trade_sounds.h"
#include "engine/audio/sound_library.h"

namespace game::game_sounds {

const std::vector<SoundSpec>& all() {
    static const std::vector<SoundSpec> k = [] {
        std::vector<SoundSpec> out;
        for (auto part : {fishing_sounds::specs(), boat_sounds::specs(), trade_sounds::specs(),
                          ambience_sounds::specs()})
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }();
    return k;
}

void register_sounds() {
    for (const SoundSpec& spec : all()) {
        auto render = spec.render;
        eng::sounds::register_provider(spec.path, [render]() -> std::shared_ptr<eng::AudioStream> {
            return synth::to_stream(render());
        });
    }
}

}  // namespace game::game_sounds
