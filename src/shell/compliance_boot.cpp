/*
 * Starts the world from ready(), either directly or through the gate's callback. Both routes are
 * deferred, so the scene change runs after ready() has returned.
 */
#include "shell/compliance_boot.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "shell/game_settings.h"
#include "shell/tovane_gate.h"

namespace game {

ComplianceBoot::ComplianceBoot() : eng::Node("compliance_boot") {
    set_process_mode(ProcessMode::ALWAYS);
}

void ComplianceBoot::ready() {
    eng::SceneTree* t = tree();
    GameSettings* s = GameSettings::find(this);
    if (!t || !s || !s->world_factory()) {
        eng::log_error("Boot: no world scene to start");
        return;
    }
    auto load_world = [t, s] {
        // The request is built when the callback runs, so it carries the launch mode and save of
        // that moment. change_scene() is skipped if take_world_ahead() reports success.
        LaunchRequest req{s->launch_mode, s->pending_save};
        if (s->take_world_ahead(req)) return;
        std::string err = t->change_scene([s, req] { return s->world_factory()(req); });
        if (!err.empty()) eng::log_error("Cannot start the world scene: %s", err);
    };
    // A store build asks for consent and a login first; the gate loads the world once.
    if (TovaneGate* gate = TovaneGate::of(this); gate && gate->required()) {
        t->call_deferred([gate, load_world] { gate->start_gate(load_world); });
        return;
    }
    t->call_deferred(load_world);
}

}  // namespace game
