#include "shell/replace_question.h"

#include <cmath>

#include "platform/numbered_error.h"
#include "shell/data_file.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/screen_ops.h"

namespace kora {

namespace {

// Line ends of every kind a reader accepts: CR LF, LF or CR alone.
long countLines(std::string_view bytes) {
  long lines = 0;
  bool text = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1a') {
      break;
    }
    if (c == '\r' || c == '\n') {
      lines += text ? 1 : 0;
      text = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++i;
      }
    } else if (c != ' ' && c != '\t') {
      text = true;
    }
  }
  return lines + (text ? 1 : 0);
}

}  // namespace

std::string describeFile(Session& s, const std::string& name, FileContents contents) {
  if (contents.count == FileContents::Count::None) {
    return {};
  }
  double count = 0;
  try {
    std::string bytes = s.machine.files.readAll(name);
    if (contents.count == FileContents::Count::Lines) {
      count = static_cast<double>(countLines(bytes));
    } else {
      // A first item that is no number would read as 0: the file says no count.
      const auto first = bytes.find_first_not_of(" \t\r\n");
      if (first == std::string::npos ||
          std::string_view("+-.0123456789").find(bytes[first]) == std::string_view::npos) {
        return {};
      }
      DataFileReader in(std::move(bytes), 0);
      count = in.readNumber();
    }
  } catch (const NumberedError&) {
    return {};
  }
  if (!std::isfinite(count) || count < 0 || count != std::floor(count) || count > 1e9) {
    return {};  // a hand-edited count line that is no count says nothing
  }
  std::string noun(contents.noun);
  if (count == 1 && !noun.empty() && noun.back() == 's') {
    noun.pop_back();
  }
  std::string digits = numberText(count);
  digits.erase(0, digits.find_first_not_of(' '));  // the sign position
  return digits + " " + noun;
}

bool mayReplaceFile(Session& s, const std::string& name, FileContents contents) {
  if (!dataFileExists(s, name)) {
    return true;
  }
  const std::string what = describeFile(s, name, contents);
  return askStrict(s, name + " exists" + (what.empty() ? "" : " (" + what + ")") +
                          ".  Replace it -- Y/N?");
}

std::string pickFileToWrite(Session& s, std::string_view prompt, std::string_view fixed,
                            FileContents contents) {
  for (;;) {
    std::string name = pickExtensionCharacter(s, prompt, fixed);
    const Key character = s.state.lastKey;
    if (mayReplaceFile(s, name, contents)) {
      s.state.lastKey = character;  // callers read the extension key there
      return name;
    }
  }
}

}  // namespace kora
