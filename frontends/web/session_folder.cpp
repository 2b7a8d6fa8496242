/*
 * Handles a session's folder on disk: makes it, fills it from a source folder, lists its files and
 * packs them into a zip archive. folderFiles gives the sorted list that zipFolder works from and
 * that filesJson can render. zipFolder reads the files whole into memory and leaves the byte
 * layout to zipArchive, which builds on crc32, put16 and put32. makeSessionFolder, copyFolder and
 * zipFolder report failure by their return values.
 */
#include "frontends/web/session_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

namespace kora::web {

namespace fs = std::filesystem;

bool plainFileName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.' ||
      name.find("..") != std::string_view::npos) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-' || c == '.';
  });
}

bool copyFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) {
    return false;
  }
  // In the order of their names, so that every copy lists alike.
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(*it);
  }
  if (ec) {
    return false;
  }
  std::sort(entries.begin(), entries.end());
  for (const auto& entry : entries) {
    // symlink_status looks at the link itself, so a link is neither a regular file nor a directory
    // here and falls through both branches.
    const auto status = entry.symlink_status(ec);
    if (ec) {
      return false;
    }
    const fs::path target = to / entry.path().filename();
    if (fs::is_regular_file(status)) {
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, ec);
    } else if (fs::is_directory(status) && !copyFolder(entry.path(), target)) {
      return false;
    }
    // Catches a failed copy_file; a subfolder's failure has returned already.
    if (ec) {
      return false;
    }
  }
  return true;
}

std::string uploadName(const fs::path& folder, const std::string& name) {
  auto upper = [](std::string text) {
    for (char& c : text) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
  };
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string existing = it->path().filename().string();
    // Both names are folded, so an upload "demo.dat" beside an existing "DEMO.DAT" gets the latter
    // name, in its own spelling.
    if (upper(existing) == upper(name)) {
      return existing;
    }
  }
  return name;
}

fs::path makeSessionFolder(const fs::path& parent) {
  std::string name = (parent / "kora-session-XXXXXX").string();
  // mkdtemp creates the directory, open to its owner alone, and writes the name it chose over the
  // six X's in the buffer.
  if (::mkdtemp(name.data()) == nullptr) {
    return {};
  }
  return name;
}

std::vector<FolderFile> folderFiles(const fs::path& folder) {
  std::vector<FolderFile> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // is_regular_file follows links, so the second test is what keeps links out.
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) {
      files.push_back(
          {it->path().lexically_relative(folder).generic_string(), it->file_size(ec)});
    }
  }
  std::sort(files.begin(), files.end(),
            [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
  return files;
}

bool isPrintout(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // "KORA-" and ".PNG" take 9 characters together, so the size test wants at least one between
  // them: "KORA-.PNG" is no printout.
  return upper == "KORA.PRN" ||
         (upper.starts_with("KORA-") && upper.ends_with(".PNG") && upper.size() > 9);
}

std::string filesJson(const std::vector<FolderFile>& files) {
  std::string out = "[";
  for (const FolderFile& f : files) {
    // More than the opening bracket means an entry precedes this one.
    if (out.size() > 1) {
      out += ',';
    }
    out += "{\"name\":\"";
    for (char c : f.name) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (u < 0x20) {
        static const char hex[] = "0123456789abcdef";
        out += "\\u00";
        out += hex[u >> 4];
        out += hex[u & 15];
      } else {
        out += c;
      }
    }
    out += "\",\"size\":" + std::to_string(f.size);
    if (isPrintout(f.name)) {
      out += ",\"printout\":true";
    }
    out += '}';
  }
  return out + "]";
}

std::uint32_t crc32(std::string_view bytes) {
  // Built once, on the first call: entry i is what eight shift steps of the reflected CRC-32
  // polynomial make of byte i, so the loop below handles a byte with one lookup.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      }
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) {
    c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
  }
  // The standard check text "123456789" gives 0xCBF43926; an empty text gives 0.
  return c ^ 0xFFFFFFFFu;
}

namespace {

// Zip numbers are little-endian: the signature 0x04034b50 goes out as 50 4b 03 04, which begins
// with "PK".
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// 1 January 1980, 00:00, the earliest moment a zip entry can hold: the
// archive of the same files is the same bytes.
constexpr std::uint32_t EntryTime = 0;
// Year since 1980, month and day, from bits 9, 5 and 0 upward: 33 in all.
constexpr std::uint32_t EntryDate = (0 << 9) | (1 << 5) | 1;

}  // namespace

std::string zipArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  std::string central;
  for (const auto& [name, bytes] : entries) {
    // Taken before the header is appended, since the central record must point at the header's
    // first byte.
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = crc32(bytes);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const auto nameLength = static_cast<std::uint32_t>(name.size());
    // Local header: version 1.0, no flags, stored.
    put32(out, 0x04034b50);
    put16(out, 10);
    put16(out, 0);
    put16(out, 0);
    put16(out, EntryTime);
    put16(out, EntryDate);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, nameLength);
    put16(out, 0);
    out += name;
    out += bytes;
    // Its central directory record, made by a Unix system.
    put32(central, 0x02014b50);
    put16(central, (3 << 8) | 10);
    put16(central, 10);
    put16(central, 0);
    put16(central, 0);
    put16(central, EntryTime);
    put16(central, EntryDate);
    put32(central, crc);
    put32(central, size);
    put32(central, size);
    put16(central, nameLength);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    // The Unix mode belongs in the upper half of the attributes field.
    put32(central, 0100644u << 16);  // a regular file, rw-r--r--
    put32(central, offset);
    central += name;
  }
  // One entry "A" of 3 bytes: a 30-byte header, name and data put the directory at 34; its 47
  // bytes and the 22-byte end record bring the archive to 103.
  const auto centralOffset = static_cast<std::uint32_t>(out.size());
  const auto count = static_cast<std::uint32_t>(entries.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, count);
  put16(out, count);
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

std::optional<std::string> zipFolder(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const FolderFile& f : folderFiles(folder)) {
    std::ifstream in(folder / f.name, std::ios::binary);
    if (!in) {
      return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    entries.emplace_back(f.name, bytes.str());
  }
  // A session's folder is far below the 65535 entries and 4 GiB a plain
  // zip archive holds (uploads are bounded).
  if (entries.size() > 0xFFFF) {
    return std::nullopt;
  }
  return zipArchive(entries);
}

}  // namespace kora::web
