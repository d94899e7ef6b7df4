#pragma once
// Gives the angler the protagonist's face and the rain hood in its two forms.
namespace game {

class FishingRig;

namespace FisherIdentity {

inline constexpr const char* FACE_MODEL = "assets/models/opening/traveler.glb";

// Called by the rig's start-up once its parts are gathered.
void apply(FishingRig& rig);

}  // namespace FisherIdentity
}  // namespace game
