#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/disk_manual.h"
#include "tests/harness/harness.h"

namespace kora::test {

inline const std::filesystem::path SourceDir = KORA_SOURCE_DIR;

inline std::string sourceBytes(const std::filesystem::path& relative) {
  std::ifstream in(SourceDir / relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Record r (1 to 250) of a made-up manual: "record r" padded to 79.
inline std::string numberedRecord(int r) {
  std::string text = "record " + std::to_string(r);
  text.resize(ManualRecordLength, ' ');
  return text;
}

// A made-up manual file of `records` records; numbered records make it
// plain which record stands on which row.
inline std::string numberedManual(int records = ManualRecordCount) {
  std::string bytes;
  for (int r = 1; r <= records; ++r) {
    bytes += numberedRecord(r);
  }
  return bytes;
}

// Copies the DEMOSET files and the disk manual of data/ into the harness
// directory, where every drive letter and the program's own directory lead.
inline void copyDemoset(const Harness& h) {
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir / "data")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("DEMOSET.") || name == "KORA.MAN") {
      std::filesystem::copy_file(entry.path(), h.dir() / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
}

// The main menu is on the screen, waiting for its key.
inline bool atMainMenu(const Harness& h) {
  return h.row(1).starts_with("          VELDMARK (KORA)") &&
         h.row(25) == "Choose desired option:";
}

}  // namespace kora::test
