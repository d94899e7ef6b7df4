#pragma once
// The mending net Old Corn holds in his portrait while his story is at the net: a wooden rim
// and handle, a rope mesh with a torn patch, and the thread he sews it with.
#include <string>

#include "engine/scene/node3d.h"

namespace game {

class CornNetProp : public eng::Node3D {
  public:
    static constexpr double PATCH_DELAY = 1.0;

    explicit CornNetProp(std::string mode = "net");
    std::string mode;
    double clock = 0.0;
    eng::Node3D* thread = nullptr;
    eng::Node3D* patch = nullptr;

    bool sewing() const { return mode == "net_help"; }
    void enter_tree() override;
    void process(double dt) override;
    // The pose for the current clock (also run by process).
    void pose();

  private:
    void build();
    bool built_ = false;
};

}  // namespace game
