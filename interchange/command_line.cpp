#include "interchange/command_line.h"

#include <cctype>

#include "interchange/interchange_error.h"
#include "platform/numbered_error.h"

namespace kora {

CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::set<std::string>& valueOptions,
                             const std::set<std::string>& flagOptions) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h") {
      line.flags.insert("--help");
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      const bool drive = a == "--drive";
      if (drive || valueOptions.count(a)) {
        if (i + 1 >= args.size()) {
          throw InterchangeError(a + " needs a value");
        }
        const std::string& v = args[++i];
        if (!drive) {
          line.values[a] = v;
          continue;
        }
        if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0]))) {
          throw InterchangeError("--drive wants L=DIR, not \"" + v + "\"");
        }
        line.drives.emplace_back(
            static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))), v.substr(2));
      } else if (flagOptions.count(a)) {
        line.flags.insert(a);
      } else {
        throw InterchangeError("unknown option " + a);
      }
    } else {
      line.positional.push_back(a);
    }
  }
  return line;
}

void mapDrives(FileStore& files, const CommandLine& line) {
  for (const auto& [letter, dir] : line.drives) {
    files.mapDrive(letter, dir);
  }
}

void checkStem(const std::string& stem) {
  std::string rest = stem;
  if (rest.size() >= 2 && rest[1] == ':') {
    rest.erase(0, 2);
  }
  const std::size_t slash = rest.find_last_of("/\\");
  const std::string last = slash == std::string::npos ? rest : rest.substr(slash + 1);
  if (last.empty() || last.find('.') != std::string::npos) {
    throw InterchangeError("the map's stem \"" + stem +
                           "\" must be a path and file name without an extension");
  }
}

std::string fileErrorText(const std::string& name, int number) {
  switch (number) {
    case err::FileNotFound:
      return name + ": not found (no such file, directory or drive)";
    case err::DiskFull:
      return name + ": the disk is full";
    case err::InputPastEnd:
      return name + ": the file has insufficient data";
    case err::BadFileName:
      return name + ": not a legitimate file name";
    case err::WriteProtected:
      return name + ": no permission to write (or a read-only disk)";
    case err::Overflow:
      return name + ": a number does not fit where the program keeps it";
    case err::SubscriptOutOfRange:
      return name + ": a count or number outside the program's tables";
    default:
      return name + ": error number " + std::to_string(number);
  }
}

namespace {

// The hidden name a file is first written under: a dot before its name,
// so that the program's own file lists never show it.
std::string temporaryName(const std::string& name) {
  std::size_t start = name.find_last_of("/\\:");
  start = start == std::string::npos ? 0 : start + 1;
  return name.substr(0, start) + "." + name.substr(start) + "~";
}

}  // namespace

void writeFileSet(const FileStore& files,
                  const std::vector<std::pair<std::string, std::string>>& set) {
  std::vector<std::string> written;
  auto removeWritten = [&] {
    for (const std::string& t : written) {
      try {
        files.remove(t);
      } catch (const NumberedError&) {
        // nothing more can be done about a temporary file
      }
    }
  };
  for (const auto& [name, bytes] : set) {
    try {
      files.writeAll(temporaryName(name), bytes);
    } catch (const NumberedError& e) {
      removeWritten();
      throw InterchangeError(fileErrorText(name, e.number) + "; no file was written");
    }
    written.push_back(temporaryName(name));
  }
  for (const auto& [name, bytes] : set) {
    try {
      files.rename(temporaryName(name), name);
    } catch (const NumberedError& e) {
      removeWritten();
      throw InterchangeError(fileErrorText(name, e.number));
    }
  }
}

}  // namespace kora
