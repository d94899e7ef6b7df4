#pragma once
// The tree's way to the mixer: a service that holds the process's engine for its tree. The app
// installs one where it makes its tree, a test its own (or none: players on a tree without
// one stay silent, and a one-shot still ends).
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/core/node.h"

namespace eng {

class SceneTree;

class AudioService : public Node {
  public:
    static constexpr const char* SERVICE_NAME = "Audio";

    // Holds `engine` for the tree.
    explicit AudioService(std::shared_ptr<AudioEngine> engine);
    // Opens the process's engine in `mode` when first asked for, so a run that plays nothing
    // opens no device.
    explicit AudioService(AudioEngine::Mode mode);

    AudioEngine& engine() const;
    // The ears the tree's positional sound is heard from (see AudioListener3D::make_current).
    WeakRef<Node> listener;
    // The service on `tree`, or null.
    static AudioService* on(const SceneTree* tree);

    // The engine installed on the tree of `any` (or on `tree`), or null.
    static AudioEngine* of(const Node* any);
    static AudioEngine* of(const SceneTree* tree);
    // Puts `engine` (not null) on the tree; a tree that has an engine already keeps it.
    static AudioEngine& install(SceneTree& tree, std::shared_ptr<AudioEngine> engine);

  private:
    AudioEngine::Mode mode_ = AudioEngine::Mode::NONE;
    mutable std::shared_ptr<AudioEngine> engine_;
};

}  // namespace eng
