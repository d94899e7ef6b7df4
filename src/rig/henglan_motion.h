#pragma once
// Rod 5's baked clips: "swing" (the cast, and early in it the hook, fight, landing and recall
// poses) and "inspect" (the seal inspection), sampled at 60 frames a second, and the four
// inspection variants laid over them. Decoded once per asset library and kept with it.
#include <array>
#include <string>

#include "content/rig/henglan_poses.h"
#include "data/baked_clips.h"
#include "fishing/fishing_session.h"

namespace eng {
class AssetLibrary;
}

namespace game {

class HenglanMotion {
  public:
    static constexpr const char* PATH = henglan_poses::PATH;
    static constexpr std::array<float, 4> DURATIONS = {3.2f, 3.4f, 3.0f, 6.0f};
    static constexpr double CAST_DURATION = FishingSession::HENGLAN_CAST_DURATION;
    static constexpr double CAST_RELEASE = FishingSession::HENGLAN_CAST_RELEASE;
    static constexpr size_t XFORMS = 15;

    HenglanMotion() = default;
    explicit HenglanMotion(BakedClipSet clips) : clips_(std::move(clips)) {}
    // The resource of that library, decoded on its first use (empty clips when it is missing
    // or damaged, logged once).
    static const HenglanMotion& of(eng::AssetLibrary& library);

    // id "swing" or "inspect"; an unknown id or a missing resource gives an empty frame.
    BakedFrame clip(const std::string& id, double seconds) const;
    // Variants 0..2 ease into an early pose of a clip and back; 3 plays "inspect" straight.
    BakedFrame inspection_pose(int variant, double seconds) const;
    // Both into a frame the caller keeps (the runtime's, every tick).
    void clip_into(const std::string& id, double seconds, BakedFrame& out) const;
    void inspection_pose_into(int variant, double seconds, BakedFrame& out) const;
    // The clip and its time that inspection_pose samples.
    static const char* inspection_clip(int variant, double seconds, double& clip_time);
    static float duration(int variant);

    bool empty() const { return clips_.clips.empty(); }

  private:
    BakedClipSet clips_;
};

}  // namespace game
