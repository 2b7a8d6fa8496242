#include "platform/file_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <system_error>

#include "platform/cp437.h"
#include "platform/numbered_error.h"

namespace kora {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(int number) { throw NumberedError{number, 0}; }

// `reading`: the failure came from opening or reading a file that is there,
// so a refused permission means the file cannot be read, not that a disk is
// write protected.
int numberForErrno(int e, bool reading = false) {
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
      return reading ? err::CannotRead : err::WriteProtected;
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

// Upper case of the letters a name can hold: ASCII and the accented
// letters of the Latin-1 range (the ones CP437 has in both cases).
char32_t foldCase(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') {
    return ch - 0x20;
  }
  if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) {
    return ch - 0x20;
  }
  return ch;
}

bool isUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      extra = 3;
    } else if (lead >= 0x80) {
      return false;
    }
    if (s.size() - i <= extra) {
      return false;
    }
    for (std::size_t j = 1; j <= extra; ++j) {
      if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += extra + 1;
  }
  return true;
}

// A name on disk as the program holds it. A name that is not UTF-8 (one
// written by another program in a single-byte character set) is taken byte
// for byte.
std::string shownName(const std::string& disk) {
  return isUtf8(disk) ? utf8ToCp437(disk) : disk;
}

// `disk` is a name on disk (UTF-8), `part` one the program holds (CP437).
bool sameIgnoringCase(const std::string& disk, std::string_view part) {
  const std::string shown = shownName(disk);
  if (shown.size() != part.size()) {
    return false;
  }
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (foldCase(cp437ToUnicode(static_cast<std::uint8_t>(shown[i]))) !=
        foldCase(cp437ToUnicode(static_cast<std::uint8_t>(part[i])))) {
      return false;
    }
  }
  return true;
}

// The entry of `dir` whose name equals `part` (CP437) case-blind, as it is
// named on disk; empty when none.
std::string findEntry(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  const std::string exact = cp437ToUtf8(part);
  if (fs::exists(dir / exact, ec)) {
    return exact;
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
    if (u < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|') {
      fail(err::BadFileName);
    }
  }
}

// Bytes go to the system at most this many at a call: much larger writes
// of a file being made were seen to take many times longer a byte.
constexpr std::size_t WriteSliceBytes = std::size_t{1} << 20;

// The pieces written in order, as one write of bytes for the faults.
void writeGathered(int fd, std::span<const std::string_view> pieces,
                   const FileStore::Faults& faults, int& writes, const fs::path& path) {
  if (faults.beforeStep) {
    faults.beforeStep(path);
  }
  if (faults.writeError != 0 && writes++ >= faults.writesBeforeError) {
    // Half the bytes reach the disk before the failure, as on a full disk.
    std::size_t total = 0;
    for (const std::string_view p : pieces) {
      total += p.size();
    }
    std::size_t half = total / 2;
    for (const std::string_view p : pieces) {
      const std::size_t n = std::min(half, p.size());
      (void)!::write(fd, p.data(), n);
      half -= n;
    }
    fail(numberForErrno(faults.writeError));
  }
  constexpr std::size_t MaxVectors = 64;
  iovec vectors[MaxVectors];
  std::size_t piece = 0;
  std::size_t offset = 0;  // bytes of pieces[piece] already written
  while (piece < pieces.size()) {
    // The next slice: whole pieces, or a part of a large one.
    std::size_t count = 0;
    std::size_t bytes = 0;
    for (std::size_t k = piece, from = offset;
         k < pieces.size() && count < MaxVectors && bytes < WriteSliceBytes; ++k, from = 0) {
      const std::size_t n = std::min(pieces[k].size() - from, WriteSliceBytes - bytes);
      if (n > 0) {
        vectors[count++] = {const_cast<char*>(pieces[k].data() + from), n};
        bytes += n;
      }
    }
    if (count == 0) {
      break;  // only empty pieces are left
    }
    const ssize_t n = ::writev(fd, vectors, static_cast<int>(count));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail(numberForErrno(errno));
    }
    // Past the bytes written.
    auto done = static_cast<std::size_t>(n);
    while (piece < pieces.size() && done >= pieces[piece].size() - offset) {
      done -= pieces[piece].size() - offset;
      offset = 0;
      ++piece;
    }
    offset += done;
  }
}

void writeFully(int fd, std::string_view bytes, const FileStore::Faults& faults, int& writes,
                const fs::path& path) {
  writeGathered(fd, std::span<const std::string_view>(&bytes, 1), faults, writes, path);
}

// A file that is there may be replaced, added to or deleted only when it is
// a regular file with write permission. The mode bits count too, so that a
// file made read-only is kept even for a user whom the system would let
// write it.
void checkReplaceable(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return;  // nothing there yet
  }
  if (!S_ISREG(st.st_mode)) {
    fail(err::BadFileName);  // a directory, FIFO or device is no data file
  }
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
      ::access(path.c_str(), W_OK) != 0) {
    fail(err::WriteProtected);
  }
}

// Data files are regular files: a directory is not found as a file, and a
// FIFO, device or socket is never read.
void checkRegular(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) {
    fail(err::FileNotFound);
  }
  if (!S_ISREG(st.st_mode)) {
    fail(err::CannotRead);
  }
}

// "." + the file's name + ".kora-XXXXXXXX.tmp": the temporary file under
// which a file is written before it is renamed into place.
constexpr std::string_view TempMark = ".kora-";
constexpr std::string_view TempEnd = ".tmp";
constexpr std::size_t TempDigits = 8;

bool isTempFileOf(const std::string& entry, const std::string& fileName) {
  const std::string head = "." + fileName + std::string(TempMark);
  if (entry.size() != head.size() + TempDigits + TempEnd.size() ||
      !entry.starts_with(head) || !entry.ends_with(TempEnd)) {
    return false;
  }
  for (std::size_t i = head.size(); i < head.size() + TempDigits; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(entry[i]))) {
      return false;
    }
  }
  return true;
}

// Removes what a run stopped while saving `target` left behind.
void removeLeftoverTempFiles(const fs::path& target) {
  const std::string fileName = target.filename().string();
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code typeEc;
    if (isTempFileOf(it->path().filename().string(), fileName) &&
        it->is_regular_file(typeEc)) {
      leftovers.push_back(it->path());
    }
  }
  for (const auto& path : leftovers) {
    ::unlink(path.c_str());
  }
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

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
  if (pattern[0] != '?' && std::toupper(static_cast<unsigned char>(pattern[0])) !=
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
    s.dir = current_;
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
    if (confined_ && s.parts[i] == "..") {
      fail(err::BadFileName);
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
  return dir / cp437ToUtf8(upper);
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

// An open file read from its start: a regular file with a read permission
// bit. A byte-order mark at the start is left out, of the bytes and of the
// size.
int openForReading(const fs::path& path, const FileStore::Faults& faults, std::uint64_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    fail(numberForErrno(errno, true));
  }
  if (faults.openError != 0) {
    fail(numberForErrno(faults.openError, true));
  }
  checkRegular(st);
  // A file without any read permission bit is not read, even by a user
  // whom the system would let read it.
  if ((st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0) {
    fail(err::CannotRead);
  }
  // Without waiting: should the name have become a FIFO since, the open
  // does not block, and the check after it refuses the FIFO.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    fail(numberForErrno(errno, true));
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(err::CannotRead);
  }
  size = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), faults.readLimit);
  return fd;
}

}  // namespace

FileStore::PieceFile::PieceFile(const FileStore& store, std::string_view name)
    : limit_(store.faults_.readLimit) {
  fd_ = openForReading(store.find(name), store.faults_, size_);
}

FileStore::PieceFile::~PieceFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::size_t FileStore::PieceFile::read(char* buffer, std::size_t capacity) {
  std::size_t got = 0;
  while (got < capacity && !atEnd_) {
    const ssize_t n = ::read(fd_, buffer + got, capacity - got);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail(numberForErrno(errno, true));
    }
    if (n == 0) {
      atEnd_ = true;
      break;
    }
    got += static_cast<std::size_t>(n);
    if (total_ + got >= limit_) {
      got = limit_ - total_;  // the file was cut short meanwhile
      atEnd_ = true;
    }
  }
  total_ += got;
  std::size_t skip = 0;
  if (first_) {
    first_ = false;
    // Editors may begin a UTF-8 file with a byte-order mark; it is no data.
    if (std::string_view(buffer, got).starts_with(ByteOrderMark)) {
      skip = ByteOrderMark.size();
      size_ -= std::min<std::uint64_t>(size_, skip);
      std::memmove(buffer, buffer + skip, got - skip);
    }
  }
  return got - skip;
}

FileStore::MappedFile::MappedFile(const FileStore& store, std::string_view name) {
  std::uint64_t size = 0;
  const int fd = openForReading(store.find(name), store.faults_, size);
#if defined(F_SETLEASE) && defined(F_SETSIG)
  // A read lease: the system holds back other programs' opens for writing
  // and cuts of the file until it is given up (at the close), and tells
  // this process by a signal whose default is to be ignored, since the
  // process has nothing to do about it but finish.
  guarded_ = ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
#endif
  if (size > 0) {
    if (size > std::numeric_limits<std::size_t>::max()) {
      ::close(fd);
      throw std::bad_alloc();
    }
    mapped_ = static_cast<std::size_t>(size);
    void* at = ::mmap(nullptr, mapped_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) {
      const int e = errno;
      ::close(fd);
      if (e == ENOMEM) {
        throw std::bad_alloc();  // no room for it in the address space
      }
      fail(numberForErrno(e, true));
    }
    map_ = at;
    // Read from start to end, once: the system may read ahead further.
    ::madvise(map_, mapped_, MADV_SEQUENTIAL);
  }
  fd_ = fd;
  begin_ = static_cast<const char*>(map_);
  size_ = mapped_;
  // Editors may begin a UTF-8 file with a byte-order mark; it is no data.
  if (bytes().starts_with(ByteOrderMark)) {
    begin_ += ByteOrderMark.size();
    size_ -= ByteOrderMark.size();
  }
}

FileStore::MappedFile::~MappedFile() {
  if (map_ != nullptr) {
    ::munmap(map_, mapped_);
  }
  ::close(fd_);  // gives up the lease
}

void FileStore::MappedFile::release(std::size_t upTo) {
  if (map_ == nullptr) {
    return;
  }
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t end =
      std::min(static_cast<std::size_t>(begin_ - static_cast<const char*>(map_)) +
                   std::min(upTo, size_),
               mapped_) /
      page * page;
  if (end > released_) {
    // The pages are the file's: dropped from this process, they stay in
    // the system's cache.
    ::madvise(static_cast<char*>(map_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
  }
}

namespace {

// With `dropByteOrderMark` a byte-order mark at the start is left out.
std::string readWholeFile(const fs::path& path, const FileStore::Faults& faults,
                          bool dropByteOrderMark = true) {
  std::uint64_t size = 0;
  const int fd = openForReading(path, faults, size);
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int e = errno;
      ::close(fd);
      fail(numberForErrno(e, true));
    }
    if (n == 0) {
      break;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() >= faults.readLimit) {
      bytes.resize(faults.readLimit);  // the file was cut short meanwhile
      break;
    }
  }
  ::close(fd);
  // Editors may begin a UTF-8 file with a byte-order mark; it is no data.
  if (dropByteOrderMark && bytes.starts_with(ByteOrderMark)) {
    bytes.erase(0, ByteOrderMark.size());
  }
  return bytes;
}

}  // namespace

std::string FileStore::readAll(std::string_view name) const {
  return readWholeFile(find(name), faults_);
}

void FileStore::readInPieces(std::string_view name, std::size_t pieceBytes,
                             const PieceReader& take) const {
  PieceFile file(*this, name);
  const std::size_t capacity = std::max<std::size_t>(pieceBytes, 4);
  const std::unique_ptr<char[]> buffer(new char[capacity]);
  for (;;) {
    const std::size_t got = file.read(buffer.get(), capacity);
    if (!take(std::string_view(buffer.get(), got), file.size()) || file.atEnd()) {
      return;
    }
  }
}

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
      return readWholeFile(dir / found, faults_, false);
    }
  }
  fail(err::FileNotFound);
}

namespace {

// `bytes` under a temporary name beside `target`, renamed into place when
// complete.
void writeWhole(const fs::path& target, std::string_view bytes,
                const FileStore::Faults& faults, int& writes) {
  checkReplaceable(target);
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
    writeFully(fd, bytes, faults, writes, target);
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
  // Keep the permissions of the file being replaced, and check again that
  // it may be replaced: it may have been made read-only meanwhile.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    ::chmod(temp.c_str(), old.st_mode & 07777);
  }
  try {
    checkReplaceable(target);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    fail(numberForErrno(e));
  }
  removeLeftoverTempFiles(target);
}

}  // namespace

void FileStore::writeAll(std::string_view name, std::string_view bytes) const {
  writeWhole(pathForWriting(name), bytes, faults_, writes_);
}

void FileStore::appendTo(std::string_view name, std::string_view bytes) const {
  fs::path target = pathForWriting(name);
  checkReplaceable(target);
  int fd =
      ::open(target.c_str(),
             O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    fail(numberForErrno(errno));
  }
  try {
    writeFully(fd, bytes, faults_, writes_, target);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

namespace {

constexpr std::string_view StagedEnd = ".kora-new";
constexpr std::string_view JournalEnd = ".kora-set";

fs::path stagedPathOf(const fs::path& target) {
  return target.parent_path() / ("." + target.filename().string() + std::string(StagedEnd));
}

void syncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
}

bool regularFileThere(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The journal's lines: "R name" (the staged file takes the name) or
// "D name" (the name is removed), bare names in the journal's directory.
struct JournalEntry {
  bool replace = false;
  std::string name;
};

std::vector<JournalEntry> parseJournal(const std::string& text) {
  std::vector<JournalEntry> entries;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() > 2 && (line[0] == 'R' || line[0] == 'D') && line[1] == ' ') {
      entries.push_back({line[0] == 'R', line.substr(2)});
    }
  }
  return entries;
}

}  // namespace

FileStore::StagedWriter::StagedWriter(const FileStore& store, std::string_view name)
    : store_(store) {
  const fs::path target = store.pathForWriting(name);
  checkReplaceable(target);
  path_ = stagedPathOf(target);
  if (fs::is_symlink(path_)) {
    ::unlink(path_.c_str());
  }
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
               0666);
  if (fd_ < 0) {
    fail(numberForErrno(errno));
  }
}

FileStore::StagedWriter::~StagedWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

// Room on the disk up to `end` and some way beyond, taken at once. Where
// the file system cannot do that, or the disk has not that much room left,
// the writes go on without: they find out for themselves whether the bytes
// fit.
void FileStore::StagedWriter::reserve(std::uint64_t end) {
  constexpr std::uint64_t Step = std::uint64_t{32} << 20;
  // A file of a slice or less is written in one call: nothing to gain.
  if (!reserving_ || end <= reserved_ || end <= WriteSliceBytes) {
    return;
  }
  const std::uint64_t to = std::max(end, reserved_ + Step);
  if (::fallocate(fd_, 0, static_cast<off_t>(reserved_), static_cast<off_t>(to - reserved_)) ==
      0) {
    reserved_ = to;
  } else {
    reserving_ = false;
  }
}

void FileStore::StagedWriter::write(std::span<const std::string_view> pieces) {
  if (fd_ < 0) {
    fail(err::DeviceIo);  // written after close
  }
  std::uint64_t bytes = 0;
  for (const std::string_view p : pieces) {
    bytes += p.size();
  }
  reserve(written_ + bytes);
  writeGathered(fd_, pieces, store_.faults_, store_.writes_, path_);
  written_ += bytes;
}

void FileStore::StagedWriter::close() {
  if (fd_ < 0) {
    return;
  }
  const int fd = fd_;
  fd_ = -1;
  // Room taken ahead and not used goes back.
  if (reserved_ > written_ && ::ftruncate(fd, static_cast<off_t>(written_)) != 0) {
    const int e = errno;
    ::close(fd);
    fail(numberForErrno(e));
  }
  if (::close(fd) != 0) {
    fail(numberForErrno(errno));
  }
}

void FileStore::stageWrite(std::string_view name, std::string_view bytes) const {
  StagedWriter out(*this, name);
  out.write(bytes);
  out.close();
}

void FileStore::discardStaged(std::string_view name) const {
  const fs::path staged = stagedPathOf(pathForWriting(name));
  if (regularFileThere(staged)) {
    ::unlink(staged.c_str());
  }
}

void FileStore::commitSet(std::string_view setName,
                          const std::vector<std::string>& names) const {
  const fs::path setPath = pathForWriting(setName);
  const fs::path journalPath =
      setPath.parent_path() / ("." + setPath.filename().string() + std::string(JournalEnd));
  std::string text;
  std::vector<std::pair<fs::path, bool>> targets;  // path, replaced (or removed)
  for (const std::string& name : names) {
    const fs::path target = pathForWriting(name);
    checkReplaceable(target);
    const fs::path staged = stagedPathOf(target);
    const bool replace = regularFileThere(staged);
    if (replace) {
      // The staged bytes reach the disk before the journal names them.
      const int fd = ::open(staged.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL)) {
        const int e = errno;
        if (fd >= 0) {
          ::close(fd);
        }
        fail(numberForErrno(e));
      }
      ::close(fd);
    }
    targets.emplace_back(target, replace);
    text += replace ? "R " : "D ";
    text += target.filename().string();
    text += '\n';
  }
  if (targets.empty() || journalPath.parent_path() != targets.front().first.parent_path()) {
    fail(err::BadFileName);  // a set lives in one directory
  }
  // The journal is written whole and renamed into place like any file.
  try {
    writeWhole(journalPath, text, faults_, writes_);
  } catch (...) {
    // The set was never decided: the old one stays.
    for (const auto& [target, replace] : targets) {
      if (replace) {
        ::unlink(stagedPathOf(target).c_str());
      }
    }
    throw;
  }
  for (const auto& [target, replace] : targets) {
    if (faults_.beforeStep) {
      faults_.beforeStep(target);
    }
    if (replace) {
      if (::rename(stagedPathOf(target).c_str(), target.c_str()) != 0) {
        fail(numberForErrno(errno));
      }
    } else if (regularFileThere(target) && ::unlink(target.c_str()) != 0) {
      fail(numberForErrno(errno));
    }
  }
  syncDirectory(journalPath.parent_path());
  ::unlink(journalPath.c_str());
}

void FileStore::settleSet(std::string_view setName,
                          const std::vector<std::string>& names) const {
  const fs::path setPath = pathForWriting(setName);
  const fs::path dir = setPath.parent_path();
  const fs::path journalPath =
      dir / ("." + setPath.filename().string() + std::string(JournalEnd));
  removeLeftoverTempFiles(journalPath);
  if (regularFileThere(journalPath)) {
    // A decided set: every name the journal holds is rolled forward, as
    // far as they are plain names of files in its directory.
    for (const JournalEntry& e : parseJournal(readWholeFile(journalPath, {}))) {
      if (e.name.empty() || e.name[0] == '.' || e.name.find('/') != std::string::npos) {
        continue;
      }
      const fs::path target = dir / e.name;
      const fs::path staged = stagedPathOf(target);
      if (regularFileThere(staged)) {
        if (::rename(staged.c_str(), target.c_str()) != 0) {
          fail(numberForErrno(errno));
        }
      } else if (!e.replace && regularFileThere(target)) {
        if (::unlink(target.c_str()) != 0) {
          fail(numberForErrno(errno));
        }
      }
    }
    syncDirectory(dir);
    ::unlink(journalPath.c_str());
  }
  // What is still staged of these names was never decided: the old files
  // stay.
  for (const std::string& name : names) {
    const fs::path staged = stagedPathOf(pathForWriting(name));
    if (regularFileThere(staged)) {
      ::unlink(staged.c_str());
    }
  }
}

void FileStore::remove(std::string_view name) const {
  fs::path path = find(name);
  checkReplaceable(path);
  if (::unlink(path.c_str()) != 0) {
    fail(numberForErrno(errno));
  }
}

void FileStore::rename(std::string_view from, std::string_view to) const {
  fs::path source = find(from);
  fs::path target = pathForWriting(to);
  checkReplaceable(target);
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
    std::string name = shownName(it->path().filename().string());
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
