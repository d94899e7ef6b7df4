/*
 * Prepares the next world while another scene runs. step() makes it once, gives the tree ownership
 * and keeps only a weak reference, then advances its build; take() makes that world the scene or
 * drops it.
 */
#include "voyage/world_ahead.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "world/world.h"

namespace game {

void WorldAhead::step(double ms) {
    if (!made_) {
        // Set before the checks, so a missing service or factory, or a node that is not a World,
        // is not tried again on the next slice.
        made_ = true;
        GameSettings* s = tree_.service_as<GameSettings>(GameSettings::SERVICE_NAME);
        if (!s || !s->world_factory()) return;
        req_ = {s->launch_mode, s->pending_save};
        std::unique_ptr<eng::Node> made = s->world_factory()(req_);
        auto* w = dynamic_cast<World*>(made.get());
        if (!w) return;
        w->build_ahead = true;
        tree_.hold_scene(std::move(made));
        world_.reset(w);
        return;
    }
    World* w = world_.get();
    if (w && !ready_) ready_ = w->build_for(ms);
}

bool WorldAhead::take(const LaunchRequest& req) {
    World* w = world_.get();
    world_.reset();
    if (!w || tree_.held_scene() != w) return false;
    // The player's choice may have changed what to launch since the world was begun.
    if (req.mode != req_.mode || req.data != req_.data) {
        eng::log_info("launch: the world built ahead was for another launch; building anew");
        tree_.drop_held_scene();
        return false;
    }
    w->build();
    tree_.change_to_held_scene();
    return true;
}

}  // namespace game
