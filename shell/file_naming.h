#pragma once

#include <string>
#include <string_view>

#include "shell/session.h"

namespace kora {

// Asks for the drive key and the default path/filename and sets the
// data-file prefix.
void askDriveAndStem(Session& s);
// The geobase menu asks whenever the stem is empty...
void ensureStem(Session& s);
// ...the spatial search, regression and location menus whenever the prefix
// is empty.
void ensurePrefix(Session& s);

// dataFilePrefix + "." + extension.
std::string dataFileName(const Session& s, std::string_view extension);

// Lists the existing files of a kind, e.g. ".PT?", four entries a line,
// then the free space of the drive. No match writes only the line break.
void listFilesOfKind(Session& s, std::string_view pattern);

// Whether a key can stand as a character of a file name: letters, digits,
// the punctuation DOS names allow, and the characters beyond ASCII.
bool isFileNameKey(const Key& key);

// Reads one key at `prompt`: dataFilePrefix + "." + fixed + the key. A key
// that cannot stand in a file name is refused with the tone and the
// question asked again, so no answer typed afterwards is lost to it. The
// prompt is followed by "  (ESC to go back)" where the bottom line has
// room; ESC steps back out of the dialogue.
std::string pickExtensionCharacter(Session& s, std::string_view prompt,
                                   std::string_view fixed);

// Whether the data file `name` is there; when it is not, says so on the
// bottom line ("There is no file A:DEMOSET.WP7.  Press any key.").
bool fileThereOrSaid(Session& s, const std::string& name);

// pickExtensionCharacter for a file that must exist. A character that
// names no file is said on the bottom line and asked again; when the kind
// has no file at all, error 53 is raised at `location` straight away (the
// handler in force reports it and returns to the menu).
std::string chooseExistingFile(Session& s, std::string_view prompt,
                               std::string_view fixed, int location);

// Whole-file access under the data-file rules. A failure raises its error
// number with `location`.
std::string readDataFile(Session& s, const std::string& name, int location);
void writeDataFile(Session& s, const std::string& name, std::string_view bytes,
                   int location);
bool dataFileExists(Session& s, const std::string& name);
void deleteDataFile(Session& s, const std::string& name, int location);

}  // namespace kora
