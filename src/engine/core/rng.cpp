/*
 * Produces pseudo-random numbers from a xoshiro256** state, and raw random bytes. The integer,
 * float and normal draws all go through next_u64(), so the seed fixes the whole sequence and each
 * draw moves it on. seed() spreads one number over the state with splitmix; randomize() takes that
 * number from random_bytes(). Nothing is locked, so an Rng belongs to one thread at a time.
 */
#include "engine/core/rng.h"

#include <openssl/rand.h>

#include <chrono>
#include <cmath>
#include <fstream>

namespace eng {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

Rng::Rng() {
    randomize();
}
Rng::Rng(uint64_t s) {
    seed(s);
}

void Rng::seed(uint64_t s) {
    seed_ = s;
    uint64_t x = s;
    // splitmix is one-to-one and x differs on each round, so the four words differ and the state
    // is never all zero, where xoshiro would stay stuck.
    for (auto& w : s_) w = splitmix(x);
}

void Rng::randomize() {
    auto b = random_bytes(8);
    uint64_t s = 0;
    for (uint8_t v : b) s = (s << 8) | v;
    seed(s);
}

uint64_t Rng::next_u64() {
    // xoshiro256**
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

uint32_t Rng::randi() {
    return uint32_t(next_u64() >> 32);
}

float Rng::randf() {
    // 24 bits fit a float exactly, so the largest result is 16777215/16777216, never 1.
    return float(next_u64() >> 40) * (1.0f / 16777216.0f);
}

double Rng::randd() {
    return double(next_u64() >> 11) * (1.0 / 9007199254740992.0);
}

float Rng::randf_range(float a, float b) {
    return a + (b - a) * randf();
}

int64_t Rng::randi_range(int64_t a, int64_t b) {
    if (a > b) std::swap(a, b);
    // Unsigned, so the difference cannot overflow: 1 to 6 gives 6, and the full int64 range wraps
    // to 0.
    uint64_t span = uint64_t(b) - uint64_t(a) + 1;
    if (span == 0) return int64_t(next_u64());  // the whole range
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = next_u64();
    } while (r >= limit);
    return int64_t(uint64_t(a) + r % span);
}

double Rng::randfn(double mean, double deviation) {
    // Box-Muller; u1 kept away from 0.
    double u1 = (double(next_u64() >> 11) + 1.0) * (1.0 / 9007199254740993.0);
    double u2 = randd();
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

std::vector<uint8_t> random_bytes(size_t n) {
    std::vector<uint8_t> out(n);
    if (n == 0) return out;
    if (RAND_bytes(out.data(), int(n)) == 1) return out;
    std::ifstream f("/dev/urandom", std::ios::binary);
    if (f.read(reinterpret_cast<char*>(out.data()), std::streamsize(n))) return out;
    // Last resort: a clock-seeded generator, still the right length.
    uint64_t x = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    for (auto& b : out) b = uint8_t(splitmix(x));
    return out;
}

}  // namespace eng
