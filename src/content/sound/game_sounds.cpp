#include "content/sound/game_sounds.h"

#include "content/sound/ambience_sounds.h"
#include "content/sound/boat_sounds.h"
#include "content/sound/fishing_sounds.h"
#include "content/sound/trade_sounds.h"
#include "engine/audio/sound_library.h"
#include "engine/core/files.h"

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

void register_sounds(std::function<bool()> allowed) {
    for (const SoundSpec& spec : all()) {
        eng::sounds::register_provider(spec.path,
                                       [spec, allowed]() -> std::shared_ptr<eng::AudioStream> {
                                           if (allowed && !allowed()) return nullptr;
                                           return spec.make();
                                       });
    }
}

std::string write_all(const std::string& dir) {
    for (const SoundSpec& spec : all()) {
        const std::string path = eng::files::join(dir, spec.path);
        std::string err = eng::files::make_dirs(path.substr(0, path.rfind('/')));
        if (err.empty()) err = eng::files::write_atomic(path, spec.make()->to_wav());
        if (!err.empty()) return path + ": " + err;
    }
    return "";
}

}  // namespace game::game_sounds
