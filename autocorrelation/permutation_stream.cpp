/*
 * Turns three numbers into the start of a splitmix64 sequence and draws unbiased whole numbers
 * from it, each draw stepping the state once and hashing it.
 */
#include "autocorrelation/permutation_stream.h"

namespace kora {

namespace {

constexpr std::uint64_t Golden = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

PermutationStream::PermutationStream(std::uint64_t start, std::uint64_t region,
                                     std::uint64_t index)
    : state_(mix(mix(mix(start) ^ (region * Golden + 1)) ^ (index * Golden + 2))) {}

std::uint64_t PermutationStream::next() {
  state_ += Golden;
  return mix(state_);
}

std::uint64_t PermutationStream::below(std::uint64_t bound) {
  // Numbers under 2^64 mod bound would make the low residues likelier.
  const std::uint64_t threshold = (0 - bound) % bound;
  for (;;) {
    const std::uint64_t x = next();
    // With bound 3, 2^64 mod 3 is 1, so just x = 0 is drawn again and the rest split evenly.
    if (x >= threshold) return x % bound;
  }
}

}  // namespace kora
