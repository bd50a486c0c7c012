#pragma once

#include <cstdint>
#include <random>

namespace dig {

// The one seeded source of every random choice of the game.
class Random {
 public:
  explicit Random(uint32_t seed = 1) : gen_(seed) {}
  void seed(uint32_t s) { gen_.seed(s); }
  // An integer in [min, maxExclusive), equally likely; min when the range is empty.
  int range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely, and unlike the standard distributions the
    // sequence is the same with every standard library.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do r = gen_();
    while (r >= limit);
    return min + static_cast<int>(r % span);
  }

 private:
  std::mt19937 gen_;
};

}  // namespace dig
