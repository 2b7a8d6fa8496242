#pragma once

#include <string>
#include <string_view>

#include "shell/session.h"

namespace kora {

// What the replace question says an existing file holds: a count and its
// noun, "8 points". The count is the file's first number (the count line
// of a points file) or its number of lines (one weight a line). A file
// whose count cannot be read is named without it.
struct FileContents {
  enum class Count { None, FirstNumber, Lines };
  Count count = Count::None;
  std::string_view noun;  // plural; a count of 1 drops the final "s"
};

// Before a save: when the file `name` is there, asks on the bottom line
// "A:DEMOSET.PT1 exists (8 points).  Replace it -- Y/N?" until Y or N.
// True when the file may be written: it is not there, or Y was pressed.
bool mayReplaceFile(Session& s, const std::string& name, FileContents contents = {});

// pickExtensionCharacter for a file about to be written: a name that is
// there is asked about with mayReplaceFile, and N asks for the character
// again. lastKey holds the extension key afterwards, as after the pick.
std::string pickFileToWrite(Session& s, std::string_view prompt, std::string_view fixed,
                            FileContents contents = {});

// The question's description of a file, "8 points"; empty when the count
// cannot be read or none is asked for.
std::string describeFile(Session& s, const std::string& name, FileContents contents);

}  // namespace kora
