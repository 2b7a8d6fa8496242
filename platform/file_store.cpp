#include "platform/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "platform/numbered_error.h"

namespace kora {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(int number) { throw NumberedError{number, 0}; }

int numberForErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return err::FileNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return err::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return err::WriteProtected;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
    case EISDIR:
      return err::BadFileName;
    default:
      return err::DeviceIo;
  }
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The entry of `dir` whose name equals `part` case-blind; empty when none.
std::string findEntry(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  if (fs::exists(dir / part, ec)) {
    return part;
  }
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (sameIgnoringCase(name, part)) {
      return name;
    }
  }
  return {};
}

void checkPart(const std::string& part) {
  if (part.empty() || part.size() > 255) {
    fail(err::BadFileName);
  }
  for (char c : part) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|') {
      fail(err::BadFileName);
    }
  }
}

void writeFully(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail(numberForErrno(errno));
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) {
    return name.empty();
  }
  if (pattern[0] == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (wildcardMatch(pattern.substr(1), name.substr(skip))) {
        return true;
      }
    }
    return false;
  }
  if (name.empty()) {
    return false;
  }
  if (pattern[0] != '?' &&
      std::toupper(static_cast<unsigned char>(pattern[0])) !=
          std::toupper(static_cast<unsigned char>(name[0]))) {
    return false;
  }
  return wildcardMatch(pattern.substr(1), name.substr(1));
}

FileStore::FileStore() { drives_.fill(fs::path(".")); }

void FileStore::mapDrive(char letter, fs::path dir) {
  int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (i >= 0 && i < 26) {
    drives_[static_cast<std::size_t>(i)] = std::move(dir);
  }
}

fs::path FileStore::driveDirectory(char letter) const {
  int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (i < 0 || i >= 26) {
    fail(err::BadFileName);
  }
  return drives_[static_cast<std::size_t>(i)];
}

FileStore::Split FileStore::split(std::string_view name, bool wildcards) const {
  Split s;
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':') {
    // A drive key that is not a letter makes a name the file system rejects.
    s.dir = driveDirectory(rest[0]);
    rest.remove_prefix(2);
  } else {
    s.dir = ".";
  }
  std::error_code ec;
  if (!fs::is_directory(s.dir, ec)) {
    fail(err::FileNotFound);
  }
  std::string part;
  for (char c : rest) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) {
        s.parts.push_back(part);
      }
      part.clear();
    } else {
      part += c;
    }
  }
  if (part.empty()) {
    fail(err::BadFileName);
  }
  s.parts.push_back(part);
  for (std::size_t i = 0; i < s.parts.size(); ++i) {
    if (!(wildcards && i + 1 == s.parts.size())) {
      checkPart(s.parts[i]);
    }
  }
  return s;
}

fs::path FileStore::resolveDirectory(const Split& s, std::size_t count) const {
  fs::path dir = s.dir;
  for (std::size_t i = 0; i < count; ++i) {
    if (s.parts[i] == "." || s.parts[i] == "..") {
      dir /= s.parts[i];
      continue;
    }
    std::string found = findEntry(dir, s.parts[i]);
    std::error_code ec;
    if (found.empty() || !fs::is_directory(dir / found, ec)) {
      fail(err::FileNotFound);
    }
    dir /= found;
  }
  return dir;
}

fs::path FileStore::find(std::string_view name) const {
  Split s = split(name);
  fs::path dir = resolveDirectory(s, s.parts.size() - 1);
  std::string found = findEntry(dir, s.parts.back());
  if (found.empty()) {
    fail(err::FileNotFound);
  }
  return dir / found;
}

fs::path FileStore::pathForWriting(std::string_view name) const {
  Split s = split(name);
  fs::path dir = resolveDirectory(s, s.parts.size() - 1);
  std::string found = findEntry(dir, s.parts.back());
  if (!found.empty()) {
    return dir / found;
  }
  std::string upper = s.parts.back();
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return dir / upper;
}

bool FileStore::exists(std::string_view name) const {
  try {
    find(name);
    return true;
  } catch (const NumberedError&) {
    return false;
  }
}

namespace {

std::string readWholeFile(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    fail(err::FileNotFound);
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail(numberForErrno(errno));
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      int e = errno;
      ::close(fd);
      fail(numberForErrno(e));
    }
    if (n == 0) {
      break;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::string FileStore::readAll(std::string_view name) const { return readWholeFile(find(name)); }

void FileStore::setProgramDirectories(std::vector<fs::path> dirs) {
  programDirectories_ = std::move(dirs);
}

std::string FileStore::readProgramFile(std::string_view name) const {
  const std::string part(name);
  checkPart(part);
  for (const fs::path& dir : programDirectories_) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      continue;
    }
    std::string found = findEntry(dir, part);
    if (!found.empty() && !fs::is_directory(dir / found, ec)) {
      return readWholeFile(dir / found);
    }
  }
  fail(err::FileNotFound);
}

void FileStore::writeAll(std::string_view name, std::string_view bytes) const {
  fs::path target = pathForWriting(name);
  std::error_code ec;
  if (fs::is_directory(target, ec)) {
    fail(err::BadFileName);
  }
  static std::mt19937 rng{std::random_device{}()};
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".kora-%08x.tmp", static_cast<unsigned>(rng()));
    std::string tempName = ".";
    tempName += target.filename().string();
    tempName += suffix;
    temp = target.parent_path() / tempName;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      fail(numberForErrno(errno));
    }
  }
  if (fd < 0) {
    fail(err::DeviceIo);
  }
  try {
    writeFully(fd, bytes);
    if (::fsync(fd) != 0 && errno != EINVAL) {
      fail(numberForErrno(errno));
    }
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    fail(numberForErrno(e));
  }
  // Keep the permissions of the file being replaced.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    ::chmod(temp.c_str(), old.st_mode & 07777);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    fail(numberForErrno(e));
  }
}

void FileStore::appendTo(std::string_view name, std::string_view bytes) const {
  fs::path target = pathForWriting(name);
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    fail(numberForErrno(errno));
  }
  try {
    writeFully(fd, bytes);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

void FileStore::remove(std::string_view name) const {
  fs::path path = find(name);
  if (::unlink(path.c_str()) != 0) {
    fail(numberForErrno(errno));
  }
}

void FileStore::rename(std::string_view from, std::string_view to) const {
  fs::path source = find(from);
  fs::path target = pathForWriting(to);
  if (::rename(source.c_str(), target.c_str()) != 0) {
    fail(numberForErrno(errno));
  }
}

FileStore::Listing FileStore::list(std::string_view pattern) const {
  Split s = split(pattern, true);
  fs::path dir = resolveDirectory(s, s.parts.size() - 1);
  Listing listing;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(".")) {
      continue;  // hidden files, among them our own temporary files
    }
    if (wildcardMatch(s.parts.back(), name)) {
      std::error_code dirEc;
      listing.entries.push_back({name, it->is_directory(dirEc)});
    }
  }
  auto space = fs::space(dir, ec);
  listing.freeBytes = ec ? 0 : space.available;
  return listing;
}

}  // namespace kora
