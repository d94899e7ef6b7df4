#include "data/fishing_bait.h"

#include "engine/core/rng.h"

namespace game {

FishingBait::FishingBait() : rng_(std::make_unique<eng::Rng>()) {}
FishingBait::FishingBait(uint64_t seed) : rng_(std::make_unique<eng::Rng>(seed)) {}
FishingBait::~FishingBait() = default;

void FishingBait::begin(int level) {
    active = level;
    wet = false;
    free_cast = false;
}

int FishingBait::resolve(bool hooked) {
    if (active < 0) return -1;
    // The draw is taken only for a wet, unhooked, paid cast.
    const bool used = !free_cast && (hooked || (wet && rng_->randf() < UNHOOKED_LOSS_CHANCE));
    const int level = active;
    active = -1;
    wet = false;
    return used ? level : -1;
}

}  // namespace game
