#pragma once
// What the special rods' motion modules share: their clip resource decoded once per asset
// library and kept with it, and the easing their time remaps use.
#include <algorithm>
#include <string>
#include <vector>

#include "data/baked_clips.h"
#include "engine/assets/asset_library.h"
#include "engine/scene/math3d.h"
#include "engine/scene/mesh_instance3d.h"
#include "rig/casting_rig.h"

namespace game::baked_motion {

inline double smooth(double a, double b, double x) { return eng::smoothstep(a, b, x); }

// Every mesh under `n` (itself included) that carries the blend shape `shape`.
inline void meshes_with_shape(eng::Node* n, const char* shape, std::vector<eng::MeshInstance3D*>& out) {
    if (auto* m = dynamic_cast<eng::MeshInstance3D*>(n))
        if (m->mesh() && m->mesh()->find_morph_target(shape) >= 0) out.push_back(m);
    for (const auto& c : n->children()) meshes_with_shape(c.get(), shape, out);
}

// The pose state the rest of the game reads, from where the motion left the rod: its grip and
// angle, no curl, lean, spin or retraction, and the support hand's share.
inline void settle_pose_state(CastingRig& rig, float support) {
    if (rig.rod) {
        const eng::Transform3D local = rig.rod->transform();
        rig.current_grip = local.origin;
        rig.current_angle = eng::euler_from_basis(eng::orthonormalized(local.basis)).x;
    }
    rig.current_curl = 0.0f;
    rig.support = support;
    rig.body_lean = 0.0f;
    rig.inspection_spin = 0.0f;
    rig.rod_extension = 1.0f;
}

// False, with the reason, when the resource cannot be read or is not a whole clip set.
inline bool load_clips(eng::AssetLibrary& library, const char* path, BakedClipSet& out,
                       std::string& err) {
    std::string bytes;
    return library.load_bytes(path, bytes, &err) && baked_clips::decode(bytes, out, &err);
}

template <class Motion>
struct Loaded {
    bool tried = false;
    Motion motion;
};

// The library's motion; `make` builds it the first time only, so a failure is logged once.
template <class Motion, class Make>
const Motion& kept(eng::AssetLibrary& library, Make&& make) {
    Loaded<Motion>& slot = library.attached<Loaded<Motion>>();
    if (!slot.tried) {
        slot.tried = true;
        slot.motion = make();
    }
    return slot.motion;
}

}  // namespace game::baked_motion
