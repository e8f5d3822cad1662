#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The world's seeded generator: the same seed plays the same game.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  // [minInclusive, maxExclusive); gives minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // [min, max]
  float Range(float min, float max);
  // [0, 1]
  float Value() { return Range(0.f, 1.f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
