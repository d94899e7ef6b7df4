#pragma once
// The test binary's mixer in manual mode: nothing pulls the mix on its own, each test renders
// exactly what it wants. Held for the whole run, so an app a test makes shares it too.
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_service.h"
#include "engine/core/scene_tree.h"

namespace test_support {

inline const std::shared_ptr<eng::AudioEngine>& manual_mixer() {
    static const std::shared_ptr<eng::AudioEngine> mixer =
        eng::AudioEngine::open(eng::AudioEngine::Mode::MANUAL);
    return mixer;
}

inline eng::AudioEngine& mixer() { return *manual_mixer(); }

// Puts the manual mixer on `tree` (once) and returns it.
inline eng::AudioEngine& install_manual_mixer(eng::SceneTree& tree) {
    return eng::AudioService::install(tree, manual_mixer());
}

}  // namespace test_support
