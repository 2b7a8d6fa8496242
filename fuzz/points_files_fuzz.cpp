// Points files and points weights files (a weights file holds as many
// entries as its points file has points: the count is any the first byte
// gives).
#include "fuzz/fuzz_support.h"
#include "points/points_file.h"
#include "points/points_weights_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kora;
  if (size < 1) {
    return 0;
  }
  const std::string_view bytes = fuzz::bytesOf(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    return fuzz::readRefusingOnlyByNumber([&] { parsePointsFile(bytes, 1); });
  }
  return fuzz::readRefusingOnlyByNumber(
      [&] { parsePointsWeightsFile(bytes, static_cast<int>(data[0] / 2) - 8, 1); });
}
