/*
 * Turns the words of a conversion command into options, drive mappings and positional arguments,
 * and writes the resulting files as one set. The parsed drives reach a FileStore through
 * mapDrives, which has to run before names with those drive letters are looked up in that store.
 * Wrong usage is thrown as InterchangeError straight away. Numbered errors from the store are
 * caught in writeFileSet and turned into the same type, with the text from fileErrorText.
 */
#include "interchange/command_line.h"

#include <cctype>
#include <filesystem>

#include "interchange/interchange_error.h"
#include "platform/numbered_error.h"

namespace kora {

// Takes one pass over the words, with the caller's two sets deciding which options exist and which
// take a value. Two options are built in and need not be in either set: "-h", stored as "--help",
// and "--drive". A lone "-" and an empty word count as positional.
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
        // Moving the index on consumes the next word whatever it looks like, so "--name -h" gives
        // "--name" the value "-h" and sets no help flag.
        const std::string& v = args[++i];
        if (!drive) {
          line.values[a] = v;
          line.every[a].push_back(v);
          continue;
        }
        // Three characters are the least that can hold a letter, "=" and a directory: "a=/maps"
        // becomes the pair 'A' and "/maps", while "a=" is refused. The cast matters because
        // isalpha is undefined for negative char values.
        if (v.size() < 3 || v[1] != '=' ||
            !std::isalpha(static_cast<unsigned char>(v[0]))) {
          throw InterchangeError("--drive wants L=DIR, not \"" + v + "\"");
        }
        line.drives.emplace_back(
            static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))),
            v.substr(2));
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

// Only the last path part is checked for a dot: "A:maps.d/usa" passes with "usa", while "usa.map",
// "maps/" and a bare "A:" are refused.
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

// The hidden names a file is first written under, and an old file is kept
// under until the new set is in place: a dot before its name, so that the
// program's own file lists never show them.
std::string hiddenName(const std::string& name, const char* ending) {
  // The dot goes after the last separator or drive colon, which keeps the hidden file in the same
  // directory: "A:maps/usa" with "~new" gives "A:maps/.usa~new".
  std::size_t start = name.find_last_of("/\\:");
  start = start == std::string::npos ? 0 : start + 1;
  return name.substr(0, start) + "." + name.substr(start) + ending;
}

void removeQuietly(const FileStore& files, const std::string& name) {
  try {
    files.remove(name);
  } catch (const NumberedError&) {
    // nothing more can be done about a hidden file
  }
}

}  // namespace

// Works in passes over the whole set: check, write under "~new", move old files to "~old", move
// new ones into place. Names must be distinct, since equal ones would share a hidden name.
void writeFileSet(const FileStore& files,
                  const std::vector<std::pair<std::string, std::string>>& set) {
  for (const auto& item : set) {
    std::error_code ec;
    try {
      // Without this check a directory of that name would be renamed aside like an old file. With
      // the error code passed, a failed query counts as "not a directory" instead of throwing.
      if (files.exists(item.first) &&
          std::filesystem::is_directory(files.find(item.first), ec)) {
        throw InterchangeError(item.first + " is a directory; no file was written");
      }
    } catch (const NumberedError& e) {
      throw InterchangeError(fileErrorText(item.first, e.number) +
                             "; no file was written");
    }
  }
  // A name enters a list only after its step succeeded, so undo touches just what was done.
  std::vector<std::string> written, keptOld, placed;
  // Undoes whatever was done: the new files out, the old ones back.
  auto undo = [&] {
    // Placed files must go first, because they occupy the names the old files return to.
    for (const std::string& name : placed) removeQuietly(files, name);
    for (const std::string& name : keptOld) {
      try {
        files.rename(hiddenName(name, "~old"), name);
      } catch (const NumberedError&) {
        // left under its hidden name, where it can still be found
      }
    }
    for (const std::string& t : written) removeQuietly(files, t);
  };
  std::string current;
  try {
    for (const auto& [name, bytes] : set) {
      current = name;
      files.writeAll(hiddenName(name, "~new"), bytes);
      written.push_back(hiddenName(name, "~new"));
    }
    for (const auto& item : set) {
      current = item.first;
      if (files.exists(item.first)) {
        files.rename(item.first, hiddenName(item.first, "~old"));
        keptOld.push_back(item.first);
      }
    }
    for (const auto& item : set) {
      current = item.first;
      files.rename(hiddenName(item.first, "~new"), item.first);
      placed.push_back(item.first);
    }
  } catch (const NumberedError& e) {
    undo();
    throw InterchangeError(fileErrorText(current, e.number) + "; no file was changed");
  }
  // Old copies are dropped only once the whole set is in place; until then undo needs them.
  for (const std::string& name : keptOld) removeQuietly(files, hiddenName(name, "~old"));
}

}  // namespace kora
