// The variable file, as typed by hand or written by the program.
#include <string>

#include "fuzz/fuzz_support.h"
#include "variables/variable_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kora;
  return fuzz::readRefusingOnlyByNumber(
      [&] { parseVariableFile(std::string(fuzz::bytesOf(data, size)), 1); });
}
