/*
 * Gives each scene tree lazy access to a mixer through a service node found by name. Lookups go
 * from node to tree to service and yield null where a link is absent.
 */
#include "engine/audio/audio_service.h"

#include "engine/core/scene_tree.h"

namespace eng {

AudioService::AudioService(std::shared_ptr<AudioEngine> engine)
    : Node(SERVICE_NAME), engine_(std::move(engine)) {}

AudioService::AudioService(AudioEngine::Mode mode) : Node(SERVICE_NAME), mode_(mode) {}

// Stays const by filling a mutable pointer; an engine passed to the constructor is returned
// without consulting mode_.
AudioEngine& AudioService::engine() const {
    if (!engine_) engine_ = AudioEngine::open(mode_);
    return *engine_;
}

AudioEngine* AudioService::of(const Node* any) {
    return any ? of(any->tree()) : nullptr;
}

AudioService* AudioService::on(const SceneTree* tree) {
    return tree ? tree->service_as<AudioService>(SERVICE_NAME) : nullptr;
}

AudioEngine* AudioService::of(const SceneTree* tree) {
    AudioService* s = on(tree);
    return s ? &s->engine() : nullptr;
}

// On a tree already served, the passed engine is dropped unused.
AudioEngine& AudioService::install(SceneTree& tree, std::shared_ptr<AudioEngine> engine) {
    if (AudioEngine* e = of(&tree)) return *e;
    auto* s = static_cast<AudioService*>(
        tree.register_service(SERVICE_NAME, std::make_unique<AudioService>(std::move(engine))));
    return s->engine();
}

}  // namespace eng
