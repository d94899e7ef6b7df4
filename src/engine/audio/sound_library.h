#pragma once
// Sounds loaded by asset path ("assets/audio/coast/shore_waves.wav") through the asset
// library: a real file under its search roots wins; otherwise a provider registered here
// builds the sound in code (or a bytes provider of the asset library supplies WAV/Ogg
// data). Loaded streams are cached and shared: callers that change loop settings take
// copy() first. The providers and the cache are kept per asset library, so each tree (and
// each test) has its own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"

namespace eng {
class AssetLibrary;
}

namespace eng::sounds {

using Provider = std::function<std::shared_ptr<AudioStream>()>;

// A later registration under the same path replaces the earlier one. The sound is also
// listed with the asset library, so `--export-assets` writes it (Ogg Vorbis for a ".ogg"
// path, else WAV).
void register_provider(AssetLibrary& library, const std::string& path, Provider provider);
bool has_provider(AssetLibrary& library, const std::string& path);
std::vector<std::string> provider_paths(AssetLibrary& library);  // sorted

// Null with an English reason in *err when neither a readable file nor a provider exists.
std::shared_ptr<AudioStream> load(AssetLibrary& library, const std::string& path,
                                  std::string* err = nullptr);
// Decodes (or builds) these sounds into the cache on a thread of their own, so the first play
// of a sound that comes at an unforeseen moment (an impact, a bite) does not decode it on the
// main thread in the middle of a step.
void preload(AssetLibrary& library, const std::vector<std::string>& paths);
// Waits until every sound asked for so far is in (benches and tests).
void wait_for_preloads(AssetLibrary& library);
bool is_loaded(AssetLibrary& library, const std::string& path);
void clear_cache(AssetLibrary& library);

}  // namespace eng::sounds
