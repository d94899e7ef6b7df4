/*
 * Fills in for generated sounds and music that the asset library lacks at start, and hands them to
 * the sound registry from memory. The constructor logs what is missing, makes the sounds before it
 * returns and leaves the music and the disk writes to a worker thread. The worker and the main
 * thread share the made records without a lock: the main thread leaves them alone until the worker
 * has raised its atomic flag or been joined. The per-frame call or a blocking finish then collects
 * the results once.
 */
#include "launch/generated_mender.h"

#include <algorithm>
#include <memory>

#include "content/content_registry.h"
#include "content/film/startup_film.h"
#include "content/music/tide_lullaby.h"
#include "engine/assets/asset_library.h"
#include "engine/audio/sound_library.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "shell/background_music.h"
#include "shell/startup_video.h"

namespace game {

namespace {

// Turns the missing paths into a phrase for the log: the film, the music and three other paths
// give "the start-up film, the music and 3 sounds".
std::string describe(const std::vector<std::string>& missing) {
    int sounds = 0;
    bool music = false, film = false;
    for (const std::string& p : missing) {
        if (p == tide_lullaby::PATH)
            music = true;
        else if (p == startup_film::PATH)
            film = true;
        else
            ++sounds;
    }
    std::vector<std::string> parts;
    if (film) parts.push_back("the start-up film");
    if (music) parts.push_back("the music");
    if (sounds) parts.push_back(std::to_string(sounds) + (sounds == 1 ? " sound" : " sounds"));
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return out;
}

}  // namespace

GeneratedAssetMender* GeneratedAssetMender::start_if_needed(eng::SceneTree& tree,
                                                           const std::string& dir) {
    eng::AssetLibrary& library = eng::AssetLibrary::install(tree);
    std::vector<std::string> missing = missing_generated_assets(library);
    if (missing.empty()) return nullptr;
    return static_cast<GeneratedAssetMender*>(tree.register_service(
        SERVICE_NAME, std::make_unique<GeneratedAssetMender>(library, std::move(missing), dir)));
}

GeneratedAssetMender::GeneratedAssetMender(eng::AssetLibrary& library,
                                           std::vector<std::string> missing, std::string dir)
    : eng::Node(SERVICE_NAME), missing_(std::move(missing)), dir_(std::move(dir)),
      library_(&library) {
    set_process_mode(ProcessMode::ALWAYS);
    // The parameter of the same name hides the method and has already been moved from, hence the
    // explicit this.
    const bool film = this->missing(startup_film::PATH);
    const bool only_film = film && missing_.size() == 1;
    std::string make;
    if (!dir_.empty()) {
        // Drops the last path component: "out/gen" gives "out".
        std::string build = dir_.substr(0, dir_.find_last_of('/'));
        make = "; `cmake --build " + build + " --target generated_assets` (which ./run.sh runs) makes them all";
    }
    const char* now = only_film ? "; the film is skipped this time"
                      : film    ? "; making the others now, the film is skipped this time"
                                : "; making them now";
    eng::log_error("Generated assets missing or empty: %s%s%s", describe(missing_), now, make);
    // The film gets no record, so when it alone is missing the worker has nothing to do.
    for (const std::string& p : missing_)
        if (p != startup_film::PATH) made_.push_back({p, "", ""});
    make_sounds_now();
    // Started last, because the worker walks the records and they must not grow or be offered from
    // here once it runs.
    worker_ = std::thread([this] { work(); });
}

// The world asks for its sounds as soon as it is built, which with no film is at once: they
// are made here, a few at a time (about half a second in all on one core).
void GeneratedAssetMender::make_sounds_now() {
    std::vector<Made*> sounds;
    for (Made& m : made_)
        if (m.path != tide_lullaby::PATH) sounds.push_back(&m);
    // Half the hardware threads, kept within 1 to 4: 6 gives 3, 16 gives 4, and an unknown count,
    // reported as 0, gives 1.
    const size_t n = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
    std::vector<std::thread> makers;
    for (size_t k = 0; k < n; ++k)
        makers.emplace_back([&sounds, k, n] {
            // Each thread strides through its own records, so no two write the same one: with n =
            // 3, thread 1 takes 1, 4, 7.
            for (size_t i = k; i < sounds.size(); i += n)
                sounds[i]->bytes = make_generated_sound(sounds[i]->path);
        });
    for (std::thread& t : makers) t.join();
    for (Made* m : sounds) offer(*m);
}

// This run plays it from memory whether or not it reaches the disk.
void GeneratedAssetMender::offer(const Made& m) {
    if (m.bytes.empty()) return;
    // The provider shares ownership of this copy, so it still works after the records are cleared.
    auto bytes = std::make_shared<const std::string>(m.bytes);
    eng::sounds::register_provider(*library_, m.path, [bytes]() -> std::shared_ptr<eng::AudioStream> {
        return eng::AudioStream::from_bytes(*bytes, nullptr);
    });
}

// Destroying a joinable thread would end the program, and the worker still uses this object's
// members.
GeneratedAssetMender::~GeneratedAssetMender() {
    if (worker_.joinable()) worker_.join();
}

bool GeneratedAssetMender::missing(const std::string& path) const {
    return std::find(missing_.begin(), missing_.end(), path) != missing_.end();
}

// Off the main thread: makes the music and writes everything for the next start, touching
// nothing but its own records and those files.
void GeneratedAssetMender::work() {
    for (Made& m : made_) {
        // The music is first made here; a sound that came out empty earlier gets a second try.
        if (m.bytes.empty()) m.bytes = make_generated_sound(m.path);
        if (m.bytes.empty()) {
            m.write_error = "nothing was made";
        } else if (dir_.empty()) {
            m.write_error = "no folder to keep it in";
        } else {
            const std::string file = eng::files::join(dir_, m.path);
            // An empty string means success, so the file is written only once its folder is there.
            m.write_error = eng::files::make_dirs(file.substr(0, file.rfind('/')));
            if (m.write_error.empty()) m.write_error = eng::files::write_atomic(file, m.bytes);
        }
    }
    // Set after the last record is written, so a thread that reads true also sees the finished
    // records.
    worker_done_ = true;
}

void GeneratedAssetMender::take_results() {
    if (worker_.joinable()) worker_.join();
    finished_ = true;
    std::string unwritten;
    for (const Made& m : made_) {
        if (m.path == tide_lullaby::PATH) offer(m);
        // Only the first failure is kept for the warning.
        if (!m.write_error.empty() && unwritten.empty())
            unwritten = m.path + " (" + m.write_error + ")";
    }
    if (!unwritten.empty())
        eng::log_warning("Generated sounds kept for this run only, not written: %s", unwritten);
    made_.clear();
    if (!missing(tide_lullaby::PATH)) return;
    // The film starts the music as it ends; with no film playing nobody else will.
    eng::SceneTree* t = tree();
    if (!t || dynamic_cast<StartupVideo*>(t->current_scene())) return;
    // A player that already exists means the music has been started, so it is not started again.
    if (auto* music = t->service_as<BackgroundMusic>(BackgroundMusic::SERVICE_NAME))
        if (music->updating() && !music->player()) music->start_music();
}

void GeneratedAssetMender::process(double) {
    if (!finished_ && worker_done_) take_results();
}

void GeneratedAssetMender::finish_now() {
    if (worker_.joinable()) worker_.join();
    worker_done_ = true;
    if (!finished_) take_results();
}

}  // namespace game
