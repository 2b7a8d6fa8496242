#include "shell/file_naming.h"

#include <algorithm>

#include "shell/errors.h"
#include "shell/number_form.h"
#include "shell/screen_ops.h"

namespace kora {

void askDriveAndStem(Session& s) {
  // The drive is kept only with the stem, so a dialogue left at the stem
  // question leaves the map in use as it was.
  const std::string drive =
      askKey(s, "Enter the drive where your data files are located: ") + ":";
  // A stem with a full stop, and an empty one (RETURN alone), are asked
  // again: an empty stem would name files such as "A:.COO".
  std::string stem;
  do {
    beepAndClearBottomLine(s);
    stem = readLine(s, "Enter the default path/filename (no extension): ");
  } while (stem.find('.') != std::string::npos ||
           stem.find_first_not_of(' ') == std::string::npos);
  s.state.defaultDrive = drive;
  s.state.defaultStem = stem;
  s.state.dataFilePrefix = s.state.defaultDrive + s.state.defaultStem;
}

void ensureStem(Session& s) {
  if (s.state.defaultStem.empty()) {
    askDriveAndStem(s);
  }
}

void ensurePrefix(Session& s) {
  if (s.state.dataFilePrefix.empty()) {
    askDriveAndStem(s);
  }
}

std::string dataFileName(const Session& s, std::string_view extension) {
  return s.state.dataFilePrefix + "." + std::string(extension);
}

namespace {

// One listing entry in 18 columns: name part in 8, "." and extension in 3
// (four spaces without an extension), then "<DIR> " or six spaces.
std::string listingEntry(const FileStore::Entry& entry) {
  std::string name = entry.name;
  std::string ext;
  auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    ext = name.substr(dot + 1);
    name.resize(dot);
  }
  name.resize(8, ' ');  // longer names are cut to the 8 columns
  std::string text = name;
  if (ext.empty()) {
    text += "    ";
  } else {
    ext.resize(3, ' ');
    text += "." + ext;
  }
  text += entry.directory ? "<DIR> " : "      ";
  return text;
}

}  // namespace

void listFilesOfKind(Session& s, std::string_view pattern) {
  Screen& screen = s.screen();
  screen.newLine();
  FileStore::Listing listing;
  try {
    listing = s.machine.files.list(s.state.dataFilePrefix + std::string(pattern));
  } catch (const NumberedError&) {
    return;  // an unusable drive or path lists nothing; opening will fail
  }
  if (listing.entries.empty()) {
    return;
  }
  for (const auto& entry : listing.entries) {
    if (Screen::Cols + 1 - screen.cursorCol() <= 18) {
      screen.newLine();
    }
    screen.print(listingEntry(entry));
  }
  screen.newLine();
  screen.print(numberForm(static_cast<double>(listing.freeBytes)) + "Bytes free");
  screen.newLine();
}

bool isFileNameKey(const Key& key) {
  if (key.size() != 1) {
    return false;
  }
  const auto c = static_cast<unsigned char>(key[0]);
  if (c >= 128) {
    return true;
  }
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
    return true;
  }
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

namespace {

// The choice's prompt with the way back, where the bottom line has room.
std::string withWayBack(Session& s, std::string_view prompt) {
  constexpr std::string_view Hint = "  (ESC to go back)";
  std::string text(prompt);
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  const std::size_t room =
      static_cast<std::size_t>(std::min(79, s.machine.text().columns() - 1));
  if (text.size() + Hint.size() > room) {
    return std::string(prompt);
  }
  return text + std::string(Hint);
}

}  // namespace

std::string pickExtensionCharacter(Session& s, std::string_view prompt,
                                   std::string_view fixed) {
  const std::string shown = withWayBack(s, prompt);
  for (;;) {
    const Key& key = askKey(s, shown);
    if (isFileNameKey(key)) {
      return s.state.dataFilePrefix + "." + std::string(fixed) + key;
    }
  }
}

bool fileThereOrSaid(Session& s, const std::string& name) {
  if (dataFileExists(s, name)) {
    return true;
  }
  promptKey(s, "There is no file " + name + ".  Press any key.");
  return false;
}

std::string chooseExistingFile(Session& s, std::string_view prompt,
                               std::string_view fixed, int location) {
  FileStore::Listing listing;
  try {
    listing =
        s.machine.files.list(s.state.dataFilePrefix + "." + std::string(fixed) + "?");
  } catch (const NumberedError& e) {
    raiseError(e.number, location);
  }
  if (listing.entries.empty()) {
    raiseError(err::FileNotFound, location);
  }
  for (;;) {
    std::string name = pickExtensionCharacter(s, prompt, fixed);
    if (fileThereOrSaid(s, name)) {
      return name;
    }
  }
}

std::string readDataFile(Session& s, const std::string& name, int location) {
  try {
    return s.machine.files.readAll(name);
  } catch (const NumberedError& e) {
    raiseError(e.number, location);
  }
}

void writeDataFile(Session& s, const std::string& name, std::string_view bytes,
                   int location) {
  try {
    s.machine.files.writeAll(name, bytes);
  } catch (const NumberedError& e) {
    raiseError(e.number, location);
  }
}

bool dataFileExists(Session& s, const std::string& name) {
  return s.machine.files.exists(name);
}

void deleteDataFile(Session& s, const std::string& name, int location) {
  try {
    s.machine.files.remove(name);
  } catch (const NumberedError& e) {
    raiseError(e.number, location);
  }
}

}  // namespace kora
