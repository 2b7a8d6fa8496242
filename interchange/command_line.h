#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_store.h"

namespace kora {

// The words of a conversion command: its positional arguments, its options
// with a value (the last one given wins; `every` keeps them all), its flags, and the
// drive mappings. Throws InterchangeError for an unknown option or a missing value.
struct CommandLine {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::map<std::string, std::vector<std::string>> every;  // each value, in order
  std::set<std::string> flags;
  std::vector<std::pair<char, std::string>> drives;

  bool has(const std::string& flag) const { return flags.count(flag) > 0; }
  std::string value(const std::string& option) const {
    auto it = values.find(option);
    return it == values.end() ? std::string() : it->second;
  }
};

CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::set<std::string>& valueOptions,
                             const std::set<std::string>& flagOptions);

// A file store with the command's drive mappings.
void mapDrives(FileStore& files, const CommandLine& line);

// A map's stem as the menus take it: an optional drive ("A:"), then a path
// whose last part holds no "." (the extensions are the program's own).
void checkStem(const std::string& stem);

// Writes every (name, bytes) pair, each first under a hidden temporary name
// beside it, and renames them into place only when all are written, so a
// failure leaves none of them and every old file as it was. A file store
// failure becomes an InterchangeError naming the file.
void writeFileSet(const FileStore& files,
                  const std::vector<std::pair<std::string, std::string>>& set);

// "Specified file(s) not found" and the like, for a numbered file error.
std::string fileErrorText(const std::string& name, int number);

}  // namespace kora
