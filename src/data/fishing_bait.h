#pragma once

// The bait of the current boat cast: decides whether a cast uses up its bait.

#include <cstdint>
#include <memory>

namespace eng {
class Rng;
}

namespace game {

class FishingBait {
  public:
    static constexpr double UNHOOKED_LOSS_CHANCE = 0.05;

    FishingBait();                        // own generator, seeded randomly
    explicit FishingBait(uint64_t seed);  // fixed seed, for repeatable runs
    ~FishingBait();
    FishingBait(const FishingBait&) = delete;
    FishingBait& operator=(const FishingBait&) = delete;

    // Arms a new cast; clears wet and free_cast (the caller sets free_cast afterwards).
    void begin(int level);
    // Settles the armed bait: the level used up, or -1 when none is used up.
    int resolve(bool hooked);

    int active = -1;  // armed bait level, -1 when none
    bool wet = false;
    bool free_cast = false;

  private:
    std::unique_ptr<eng::Rng> rng_;
};

}  // namespace game
