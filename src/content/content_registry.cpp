/*
 * Ties each generated asset's path to the code that makes it. entries() is the one table of
 * models, read both for the path list and for registration, where each builder is wrapped in a
 * provider that runs when the library calls it. The costly assets have a second list,
 * generated_asset_paths(), which drives both the check for missing files and the writing run.
 * Their providers obey a switch attached to the library, while make_generated_sound() renders
 * directly without asking it.
 */
#include "content/content_registry.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "content/fish/fish_models.h"
#include "content/fish/fish_pictures.h"
#include "content/film/startup_film.h"
#include "content/models/aquarium_decor.h"
#include "content/models/boats.h"
#include "content/music/tide_lullaby.h"
#include "content/sound/game_sounds.h"
#include "content/sound/synth.h"
#include "content/models/figures.h"
#include "content/models/opening_sets.h"
#include "content/models/props.h"
#include "content/ui/diary_pictures.h"
#include "content/ui/diary_sketches.h"
#include "content/ui/fish_advice_icons.h"
#include "content/ui/ui_pictures.h"
#include "content/rig/christmas_poses.h"
#include "content/rig/henglan_poses.h"
#include "content/rig/rig_models.h"
#include "content/world/world_assets.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/scene_asset.h"
#include "engine/audio/sound_library.h"
#include "engine/app/app.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace game {

namespace {

// Whether the providers of the generated assets may render; off unless a generating run
// turns it on.
struct GenerationSwitch {
    // Atomic, so a provider may read it on one thread while allow_generation() sets it on another
    // without a data race.
    std::atomic<bool> on{false};
};

using Builder = std::function<std::unique_ptr<eng::Node3D>()>;

// One model: the path it is loaded by and the function that builds a fresh node tree for it.
struct Entry {
    std::string path;
    Builder build;
    // The clips the model carries, when it has any.
    std::function<std::vector<eng::AnimationClipRef>()> clips = {};
};

// Builds the table anew at each call, but no model: the builders only run later. They outlive the
// loops here, so each captures its key by value; a captured reference would dangle.
std::vector<Entry> entries() {
    std::vector<Entry> out;
    out.push_back({"assets/models/trawler.glb", [] { return boat_models::build_boat("starter"); }});
    for (const char* id : {"swift", "mule", "tide"}) {
        std::string key = id;
        out.push_back({"assets/models/fleet/" + key + ".glb",
                       [key] { return boat_models::build_boat(key); }});
    }
    for (const char* id : {"hull_reinforced", "engine_turbo", "salvage_crane"}) {
        std::string key = id;
        out.push_back({"assets/models/boat_upgrades/" + key + ".glb",
                       [key] { return boat_models::build_upgrade(key); }});
    }
    // Figures are the only entries that fill in clips; for the others the function stays empty and
    // must be tested before a call.
    for (const std::string& key : figure_models::figure_keys())
        out.push_back({figure_models::figure_path(key),
                       [key] { return figure_models::build_named_figure(key); },
                       [key] { return figure_models::figure_clips(key); }});
    for (const std::string& id : opening_models::ids())
        out.push_back({"assets/models/opening/" + id + ".glb", [id] { return opening_models::build(id); }});
    out.push_back(
        {"assets/models/island_trade_post.glb", [] { return prop_models::build_trade_post(); }});
    out.push_back(
        {"assets/models/treasure_cache.glb", [] { return prop_models::build_treasure_cache(); }});
    out.push_back(
        {"assets/models/merchant_cutter.glb", [] { return prop_models::build_merchant_cutter(); }});
    out.push_back({"assets/models/sea_gull.glb", [] { return prop_models::build_sea_gull(); }});
    for (const std::string& key : aquarium_models::decor_ids())
        out.push_back({"assets/models/aquarium/decor_" + key + ".glb",
                       [key] { return aquarium_models::build_decor(key); }});
    return out;
}

}  // namespace

// Filled at the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<std::string>& model_asset_paths() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out;
        for (const auto& e : entries()) out.push_back(e.path);
        return out;
    }();
    return k;
}

void register_content_assets(eng::AssetLibrary& library) {
    // The providers below hold this pointer, not the value, so a switch turned on after
    // registration still takes effect at their next call.
    const GenerationSwitch* gen = &library.attached<GenerationSwitch>();
    for (auto& e : entries()) {
        // Copied out because the table is a temporary that ends with this loop, while the provider
        // stays in the library.
        Builder build = e.build;
        auto clips = e.clips;
        library.register_scene(e.path, [build, clips]() -> std::shared_ptr<eng::SceneAsset> {
            std::unique_ptr<eng::Node3D> root = build();
            if (!root) return nullptr;
            // Calling an empty std::function throws, so a model without clips passes an empty
            // list. The node tree is only the source of the asset and is freed on return.
            return eng::SceneAsset::from_tree(*root, clips ? clips() : std::vector<eng::AnimationClipRef>{});
        });
    }
    register_world_assets(library);
    ui_pictures::register_ui_assets(library);
    fish_advice_icons::register_icons(library);
    diary_pictures::register_diary_pictures(library);
    diary_sketches::register_diary_sketches(library);
    fish_models::register_fish_models(library);
    fish_pictures::register_fish_pictures(library);
    rig_models::register_rig_assets(library);
    henglan_poses::register_assets(library);
    christmas_poses::register_assets(library);
    game_sounds::register_sounds(library, [gen] { return gen->on.load(); });
    eng::sounds::register_provider(library, tide_lullaby::PATH, [gen]() -> std::shared_ptr<eng::AudioStream> {
        if (!gen->on) return nullptr;
        return synth::to_stream(tide_lullaby::render());
    });
    // The app is looked up when the film is asked for, not at registration. With the switch off,
    // no app or no GL context the provider gives empty bytes without logging; only a failed render
    // is logged, and its partial output is dropped.
    library.register_bytes(startup_film::PATH, [gen, &library]() -> std::string {
        eng::App* app = eng::App::of(library.tree());
        if (!gen->on || !app || !app->has_gl()) return "";
        std::string out;
        std::string err = startup_film::render(*app, out);
        if (!err.empty()) eng::log_error("Cannot render the start-up film: %s", err);
        return err.empty() ? out : "";
    });
}

void allow_generation(eng::AssetLibrary& library, bool on) {
    library.attached<GenerationSwitch>().on = on;
}

// Besides the music, sounds and film the list holds two pose assets. A path added here also needs
// a branch in make_generated_sound(), or write_generated_assets() stops at it with an error.
const std::vector<std::string>& generated_asset_paths() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> out{tide_lullaby::PATH};
        for (const SoundRecipe& recipe : game_sounds::all()) out.push_back(recipe.path);
        out.push_back(henglan_poses::PATH);
        out.push_back(christmas_poses::PATH);
        out.push_back(startup_film::PATH);
        return out;
    }();
    return k;
}

std::vector<std::string> missing_generated_assets(const eng::AssetLibrary& lib) {
    std::vector<std::string> out;
    for (const std::string& path : generated_asset_paths()) {
        std::string file = lib.find_file(path);
        std::error_code ec;
        // On failure file_size() sets ec and returns the largest value, not 0, so ec is tested as
        // well, and after the call. A file that vanishes between the lookup and the size check
        // thus counts as missing too.
        if (file.empty() || std::filesystem::file_size(file, ec) == 0 || ec) out.push_back(path);
    }
    return out;
}

std::string make_generated_sound(const std::string& path) {
    if (path == tide_lullaby::PATH) return synth::to_ogg(tide_lullaby::render(), 0.5f);
    // Not a sound, but made and mended the same way.
    if (path == henglan_poses::PATH) return henglan_poses::bytes();
    if (path == christmas_poses::PATH) return christmas_poses::bytes();
    // Only the matching recipe is rendered. The film's path matches no branch above and falls
    // through to the empty result, as an unknown path does.
    for (const SoundRecipe& recipe : game_sounds::all())
        if (recipe.path == path) return recipe.make()->to_wav();
    return "";
}

namespace {

// Returns "" on success, otherwise the error text. The path must contain a '/': for
// "out/assets/a.wav" the folder "out/assets" is made first, and the file is not tried when that
// fails.
std::string write_file(const std::string& path, const std::string& bytes) {
    std::string err = eng::files::make_dirs(path.substr(0, path.rfind('/')));
    if (err.empty()) err = eng::files::write_atomic(path, bytes);
    return err;
}

}  // namespace

// Stops at the first failure and leaves the files already written in place. The switch is still on
// when it returns.
int write_generated_assets(eng::App& app, const std::string& dir) {
    allow_generation(eng::AssetLibrary::install(app.tree()), true);
    for (const std::string& path : generated_asset_paths()) {
        // The film needs the app to render, so it is made after the loop; make_generated_sound()
        // would return nothing for it and end the run as a failure.
        if (path == startup_film::PATH) continue;
        std::string bytes = make_generated_sound(path);
        if (bytes.empty()) {
            eng::log_error("Cannot encode %s", path);
            return 1;
        }
        const std::string file = eng::files::join(dir, path);
        if (std::string err = write_file(file, bytes); !err.empty()) {
            eng::log_error("Cannot write %s: %s", file, err);
            return 1;
        }
    }
    // Checked only now, so a run without GL has already written everything but the film, yet still
    // returns 1.
    if (!app.has_gl()) {
        eng::log_error("Cannot render the start-up film without a GL context");
        return 1;
    }
    std::string film;
    std::string err = startup_film::render(app, film);
    const std::string path = eng::files::join(dir, startup_film::PATH);
    // err carries the result of both steps: a failed render skips the write, so no partial film
    // reaches the disk, and either failure is logged by the same message below.
    if (err.empty()) err = write_file(path, film);
    if (!err.empty()) {
        eng::log_error("Cannot write %s: %s", path, err);
        return 1;
    }
    return 0;
}

}  // namespace game
