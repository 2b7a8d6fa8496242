#include "platform/printer.h"

#include <cstdio>
#include <filesystem>

namespace kora {

bool FilePrinter::ready() {
  std::FILE* f = std::fopen(path_.c_str(), "ab");
  if (f == nullptr) {
    return false;
  }
  std::fclose(f);
  return true;
}

void FilePrinter::write(std::string_view utf8) {
  // A printer that fails during printing is not reported to the program.
  std::FILE* f = std::fopen(path_.c_str(), "ab");
  if (f == nullptr) {
    return;
  }
  std::fwrite(utf8.data(), 1, utf8.size(), f);
  std::fclose(f);
}

std::string FilePrinter::imageDirectory() const {
  auto parent = std::filesystem::path(path_).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace kora
