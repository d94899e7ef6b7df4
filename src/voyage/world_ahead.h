#pragma once
// The launch's world built behind the film: made and held on the tree (not processing, deaf
// to input, its interface hidden), its build steps run a slice at a time on the film's
// pictures, and handed over as the scene, without leaving the tree, when the boot asks for
// the launch it was built for.
#include "engine/core/node.h"
#include "shell/game_settings.h"

namespace eng {
class SceneTree;
}

namespace game {

class World;

class WorldAhead {
  public:
    explicit WorldAhead(eng::SceneTree& tree) : tree_(tree) {}

    // One slice of the work: the first makes the world from the settings' factory, for their
    // launch request, and holds it; each later one runs its build for about `ms`.
    void step(double ms);
    // The held world, null before it is made or once it has gone.
    World* world() const { return world_.get(); }
    // The hand-over: true when the held world was built for `req` and becomes the scene at
    // the end of this frame (its build finished now); else the world (if any) is dropped.
    bool take(const LaunchRequest& req);

  private:
    eng::SceneTree& tree_;
    eng::WeakRef<World> world_;
    LaunchRequest req_;
    bool made_ = false;
    bool ready_ = false;
};

}  // namespace game
