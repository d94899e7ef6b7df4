#pragma once
// Rod 6's baked clips: five stored clips plus the music-box inspection, which plays the gift
// clip through a time remap. A frame holds the rod, the four sleeves, the body root, both
// hands, one local placement per name of the resource's locals, then the hand's opening and
// the tip's lag. The resource is decoded once per asset library and kept with it.
#include <array>
#include <string>
#include <string_view>

#include "data/baked_clips.h"
#include "fishing/fishing_session.h"

namespace eng {
class AssetLibrary;
}

namespace game {

class ChristmasMotion {
  public:
    static constexpr const char* PATH = "assets/models/rods/christmas_poses.clips";
    static constexpr std::array<std::string_view, 5> IDS = {"01_silhouette", "02_reel", "03_bells",
                                                            "04_gift", "05_cast"};
    static constexpr std::array<float, 6> DURATIONS = {3.6f, 4.0f, 4.2f, 6.6f, 5.2f, 25.62f};
    static constexpr double CAST_DURATION = FishingSession::CHRISTMAS_CAST_DURATION;
    static constexpr double CAST_RELEASE = FishingSession::CHRISTMAS_CAST_RELEASE;
    static constexpr int MUSIC_BOX = 5;
    static constexpr int GIFT = 3;

    // Frame entries before the locals.
    enum Entry { ROD = 0, UPPER_ARM_R, FOREARM_R, UPPER_ARM_L, FOREARM_L, BODY_ROOT, HAND_R, HAND_L,
                 LOCALS_FIRST };
    // With L locals: transforms 0 .. 8 + L − 1, then reals opening (0) and tip lag (1).
    static constexpr int OPENING = 0;
    static constexpr int TIP_LAG = 1;
    static constexpr size_t xform_count(size_t locals) { return LOCALS_FIRST + locals; }

    ChristmasMotion() = default;
    explicit ChristmasMotion(BakedClipSet clips) : clips_(std::move(clips)) {}
    // The resource of that library (empty until the rod's clips are baked; logged once).
    static const ChristmasMotion& of(eng::AssetLibrary& library);

    // The time in "04_gift" for a time into the 25.62 s music-box inspection.
    static double musicbox_time(double seconds);
    // Index 0..5 (5 samples the gift clip through the remap); an empty frame without clips.
    BakedFrame clip(int index, double seconds) const;
    // The same into a frame the caller keeps: no allocation once it has its size.
    void clip_into(int index, double seconds, BakedFrame& out) const;
    // As the sampling blends, but an exact copy of a frame within 0.0001 of it.
    static BakedFrame blend(const BakedFrame& a, const BakedFrame& b, float f);

    const std::vector<std::string>& locals() const { return clips_.locals; }
    bool empty() const { return clips_.clips.empty(); }

  private:
    BakedClipSet clips_;
};

}  // namespace game
