#pragma once

#include <cstdint>

namespace kora {

// A small random stream (the splitmix64 sequence) that gives the same
// numbers on every machine. Each permutation gets its own stream, started
// from the user's number and the permutation's index alone, so results do
// not depend on how permutations are shared among threads.
class PermutationStream {
 public:
  // The stream of permutation `index` for region `region` (0 for the
  // global statistic) under the user's number `start`.
  PermutationStream(std::uint64_t start, std::uint64_t region, std::uint64_t index);

  std::uint64_t next();
  // A whole number 0..bound-1, each equally likely (bound >= 1).
  std::uint64_t below(std::uint64_t bound);

 private:
  std::uint64_t state_;
};

}  // namespace kora
