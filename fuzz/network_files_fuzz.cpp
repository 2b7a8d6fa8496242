// The network kinds: network, linkage, distance, distance-matrix and nodes
// weights files; and the disk manual. The first byte picks the kind.
#include "fuzz/fuzz_support.h"
#include "networks/network_files.h"
#include "shell/disk_manual.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kora;
  if (size < 1) {
    return 0;
  }
  const std::string_view bytes = fuzz::bytesOf(data + 1, size - 1);
  switch (data[0] % 7) {
    case 0:
      return fuzz::readRefusingOnlyByNumber(
          [&] { placeNodes(parseNetworkFile(bytes, 1)); });
    case 1:
      return fuzz::readRefusingOnlyByNumber([&] { parseLinkageFile(bytes, 1); });
    case 2:
      return fuzz::readRefusingOnlyByNumber([&] { parseDistanceFile(bytes, 1); });
    case 3:
      return fuzz::readRefusingOnlyByNumber([&] { parseDistanceMatrixFile(bytes, 1); });
    case 4:
      // The count comes from the network file; any count is possible.
      return fuzz::readRefusingOnlyByNumber(
          [&] { parseNodesWeightsFile(bytes, static_cast<int>(data[0] / 7) - 4, 1); });
    case 5:
      return fuzz::readRefusingOnlyByNumber([&] { parseNetworkNodeCount(bytes, 1); });
    default:
      return fuzz::readRefusingOnlyByNumber([&] { parseManualFile(bytes, 1); });
  }
}
