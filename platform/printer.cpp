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

std::string Printer::saveImage(const GraphicsScreen& screen, std::string_view stem) {
  const std::string dir = imageDirectory();
  if (dir.empty() || !imageWriter_) {
    return {};
  }
  // Taken names are skipped; a bounded search keeps an unwritable
  // directory from holding the program.
  for (int n = 1; n <= 9999; ++n) {
    const std::string name = std::string(stem) + "-" + std::to_string(n) + ".png";
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || ec) {
      continue;
    }
    if (imageWriter_(path.string(), screen)) {
      return name;
    }
    if (!std::filesystem::exists(path, ec)) {
      return {};  // the directory does not take the file
    }
  }
  return {};
}

std::string FilePrinter::imageDirectory() const {
  auto parent = std::filesystem::path(path_).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace kora
