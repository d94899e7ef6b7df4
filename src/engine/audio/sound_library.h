#pragma once
// Sounds loaded by asset path ("assets/audio/coast/shore_waves.wav"). A real file at that path
// wins; otherwise a provider registered under the path builds the sound in code. Loaded
// streams are cached and shared: callers that change loop settings take copy() first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"

namespace eng::sounds {

using Provider = std::function<std::shared_ptr<AudioStream>()>;

// A later registration under the same path replaces the earlier one.
void register_provider(const std::string& path, Provider provider);
bool has_provider(const std::string& path);
std::vector<std::string> provider_paths();  // sorted

// Folders searched for real files, in order (default: the working folder).
void set_search_roots(std::vector<std::string> roots);

// Null with an English reason in *err when neither a readable file nor a provider exists.
std::shared_ptr<AudioStream> load(const std::string& path, std::string* err = nullptr);
void clear_cache();

// Writes every provider's sound as a 16-bit WAV under dir (keeping the asset path, with the
// extension changed to .wav). Returns the number of files that could not be written.
int export_all(const std::string& dir);

}  // namespace eng::sounds
