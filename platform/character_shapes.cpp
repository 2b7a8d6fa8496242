/*
 * Looks up a character's eight shape bytes; codes from 128 up share one separate entry.
 */
#include "platform/graphics_screen.h"

namespace kora {

namespace {

const std::array<std::array<std::uint8_t, 8>, 128> Shapes{};
const std::array<std::uint8_t, 8> NoShape{};

}  // namespace

const std::array<std::uint8_t, 8>& characterShape(std::uint8_t code) {
  return code < 128 ? Shapes[code] : NoShape;
}

}  // namespace kora
