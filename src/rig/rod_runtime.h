#pragma once
// The slot through which the baked-clip rods (5 and 6) take over the angler's pose. The
// casting rig keeps one per rod; a slot stays empty until that rod's runtime is built, and
// the rig poses an empty-slot rod like the ordinary rods meanwhile.
#include <string>

namespace game {

class CastingRig;
class FishingSession;

class RodRuntime {
  public:
    virtual ~RodRuntime() = default;
    // The whole pose for this tick, instead of the procedural one.
    virtual void animate(CastingRig& rig, const FishingSession& session, bool reeling, bool lift,
                         float delta) = 0;
    // The line through the guides, instead of the rig's guide update.
    virtual void update_lines(CastingRig& rig) = 0;
    // The shown rod changed away from this one.
    virtual void deactivate() = 0;
    // An inspection was interrupted: play back to rest from where it stands.
    virtual void begin_return() {}
    // Puts a body root it has moved back to its rest pose (the crew walk asks).
    virtual void reset_body() {}
    // Non-empty while an interrupted inspection plays back; no new one starts then.
    std::string return_from;
};

}  // namespace game
