#pragma once
// Seedable random generators (one per owner) and crypto-random bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Rng {
  public:
    Rng();  // randomized
    explicit Rng(uint64_t seed);
    void seed(uint64_t s);
    uint64_t get_seed() const { return seed_; }
    void randomize();  // seeds from the OS

    uint32_t randi();
    uint64_t next_u64();
    float randf();                                             // [0, 1)
    double randd();                                            // [0, 1), double precision
    float randf_range(float a, float b);                       // [a, b) (or [b, a))
    int64_t randi_range(int64_t a, int64_t b);                 // inclusive, either order
    double randfn(double mean = 0.0, double deviation = 1.0);  // normal

  private:
    uint64_t seed_ = 0;
    uint64_t s_[4] = {0, 0, 0, 0};
};

// Crypto-random bytes (OpenSSL); falls back to the OS source, never returns fewer bytes.
std::vector<uint8_t> random_bytes(size_t n);

}  // namespace eng
