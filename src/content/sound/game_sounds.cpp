/*
 * Joins the sound groups' recipe lists into one table, built on first use and kept for the rest of
 * the run. Registration and the WAV writer both walk it, so a provider and the written file for a
 * path come from the same recipe.
 */
#include "content/sound/game_sounds.h"

#include "content/sound/ambience_sounds.h"
#include "content/sound/boat_sounds.h"
#include "content/sound/christmas_sounds.h"
#include "content/sound/fishing_sounds.h"
#include "content/sound/rod_sounds.h"
#include "content/sound/trade_sounds.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/sound_library.h"
#include "engine/core/files.h"

namespace game::game_sounds {

const std::vector<SoundRecipe>& all() {
    static const std::vector<SoundRecipe> k = [] {
        std::vector<SoundRecipe> out;
        for (auto group : {fishing_sounds::recipes(), boat_sounds::recipes(), trade_sounds::recipes(),
                          ambience_sounds::recipes(), rod_sounds::recipes(), christmas_sounds::recipes()})
            out.insert(out.end(), group.begin(), group.end());
        return out;
    }();
    return k;
}

void register_sounds(eng::AssetLibrary& library, std::function<bool()> allowed) {
    for (const SoundRecipe& recipe : all()) {
        // The provider holds its own copies of the recipe and of `allowed`, so it needs nothing
        // from this call later.
        eng::sounds::register_provider(library, recipe.path,
                                       [recipe, allowed]() -> std::shared_ptr<eng::AudioStream> {
                                           // An empty `allowed` counts as permission; a refusal
                                           // returns before any rendering.
                                           if (allowed && !allowed()) return nullptr;
                                           return recipe.make();
                                       });
    }
}

std::string write_all(const std::string& dir) {
    for (const SoundRecipe& recipe : all()) {
        const std::string path = eng::files::join(dir, recipe.path);
        // Drops the file name: a path ending in fishing/bite.wav leaves the folder ending in
        // fishing.
        std::string err = eng::files::make_dirs(path.substr(0, path.rfind('/')));
        if (err.empty()) err = eng::files::write_atomic(path, recipe.make()->to_wav());
        // The first failure ends the run; files already written stay.
        if (!err.empty()) return path + ": " + err;
    }
    return "";
}

}  // namespace game::game_sounds
