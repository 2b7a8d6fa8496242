// The shared data-file reader: items of every kind in an order the input's
// own first bytes choose.
#include "fuzz/fuzz_support.h"
#include "shell/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kora;
  if (size < 1) {
    return 0;
  }
  const std::uint8_t plan = data[0];
  return fuzz::readRefusingOnlyByNumber([&] {
    DataFileReader in(std::string(fuzz::bytesOf(data + 1, size - 1)), 1);
    for (int item = 0; !in.atEnd(); ++item) {
      switch ((plan >> (2 * (item % 4))) & 3) {
        case 0:
          in.readNumber();
          break;
        case 1:
          in.readReal();
          break;
        case 2:
          in.readInteger();
          break;
        default:
          in.readText();
          break;
      }
    }
  });
}
