#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kora::web {

// The limits on what a user puts into a session's folder.
inline constexpr std::uintmax_t MaxUploadBytes = 32u << 20;
inline constexpr int MaxUploads = 64;
inline constexpr std::uintmax_t MaxFolderBytes = 256u << 20;

// The name under which an upload is saved: an existing file's whose name
// differs only in case (KORA finds names case-blind, so two such files
// would hide one another), otherwise the name given.
std::string uploadName(const std::filesystem::path& folder, const std::string& name);

// Whether a name may be given to a file the user uploads or downloads: a
// plain name of 1 to 64 letters, digits, "_", "-" and ".", not starting
// with a "." and holding no "..", so it can only name a file directly in
// the session's folder (no separator, no drive, no climbing out).
bool plainFileName(std::string_view name);

// Copies the regular files and folders of `from` into `to` (made if
// missing); links and other special files are left out, so the copy holds
// nothing that points outside it. Files are made in the order of their
// names. False when a copy fails.
bool copyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// A new folder of its own under `parent`, "kora-session-XXXXXX"; empty when
// none can be made.
std::filesystem::path makeSessionFolder(const std::filesystem::path& parent);

struct FolderFile {
  std::string name;  // relative to the folder, "/" between parts
  std::uintmax_t size = 0;
};
// The regular files of the folder and its subfolders, by name.
std::vector<FolderFile> folderFiles(const std::filesystem::path& folder);

// The files as a JSON array of {"name":..., "size":...}, the printouts
// (KORA.PRN and the map images KORA-*.png) marked "printout":true.
std::string filesJson(const std::vector<FolderFile>& files);

// Whether a file name is one of the printouts: the text printout KORA.PRN
// or a saved map image KORA-*.png (case-blind).
bool isPrintout(std::string_view name);

// The folder's regular files as a zip archive (stored, not compressed);
// nothing when a file cannot be read.
std::optional<std::string> zipFolder(const std::filesystem::path& folder);

// A zip archive of the given entries (name and bytes), stored.
std::string zipArchive(const std::vector<std::pair<std::string, std::string>>& entries);

std::uint32_t crc32(std::string_view bytes);

}  // namespace kora::web
