#pragma once
// Baked angler clips of the special rods: each frame a fixed list of placements and a few
// reals, 60 frames a second. The clip resources are made at build time from keyframe scripts
// and packed as bytes; the rods' motion modules decode and sample them.
#include <map>
#include <string>
#include <vector>

#include "engine/scene/math3d.h"

namespace game {

struct BakedFrame {
    std::vector<eng::Transform3D> xforms;
    std::vector<float> reals;
};

using BakedClip = std::vector<BakedFrame>;

struct BakedClipSet {
    std::map<std::string, BakedClip> clips;  // the resource's "clips"
    std::vector<std::string> locals;         // the resource's "locals" (the rod parts moved)
};

namespace baked_clips {

inline constexpr double FPS = 60.0;

std::string encode(const BakedClipSet& set);
// False (with a reason) on anything but a whole, consistent resource.
bool decode(const std::string& bytes, BakedClipSet& out, std::string* err = nullptr);

// Placements blended by f: rotation spherically, position and scale linearly; reals linearly.
BakedFrame blend(const BakedFrame& a, const BakedFrame& b, float f);
void blend_into(const BakedFrame& a, const BakedFrame& b, float f, BakedFrame& out);
// The clip at that time: frame floor(60 s) blended with the next, clamped to the clip.
BakedFrame sample(const BakedClip& clip, double seconds);
// The same into a frame the caller keeps: no allocation once it has its size.
void sample_into(const BakedClip& clip, double seconds, BakedFrame& out);
// Where in the clip that time falls: the frame and the share of the way to the next.
void locate(size_t frames, double seconds, size_t& index, float& fraction);

}  // namespace baked_clips
}  // namespace game
