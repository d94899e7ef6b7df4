#include "shell/compliance_boot.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "shell/game_settings.h"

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
    t->call_deferred([t, s] {
        LaunchRequest req{s->launch_mode, s->pending_save};
        std::string err = t->change_scene([s, req] { return s->world_factory()(req); });
        if (!err.empty()) eng::log_error("Cannot start the world scene: %s", err);
    });
}

}  // namespace game
