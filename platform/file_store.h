#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kora {

// The PC's drives and files on a modern file system. A program file name is
// an optional drive ("A:"), then a path with "/" or "\" separators relative
// to the drive's directory. The program holds names in CP437, the screen's
// characters; on disk they are UTF-8. Names are case-blind: an existing file
// is found whatever the case of its name; a new file gets an upper-case name.
// Only regular files are read or replaced, and a file without write
// permission is never replaced, added to or deleted. Failures throw
// NumberedError with the program's error number and location 0
// (err::FileNotFound, err::DiskFull, err::BadFileName, err::WriteProtected,
// err::CannotRead, err::DeviceIo).
class FileStore {
 public:
  // Every drive letter names the current directory until mapped.
  FileStore();
  void mapDrive(char letter, std::filesystem::path dir);
  // Where a name without a drive ("TEMP.$$$", the scratch file) lives: the
  // process's current directory until set (tests give each run its own).
  void setCurrentDirectory(std::filesystem::path dir) { current_ = std::move(dir); }
  // Keeps every name inside its drive's directory: a ".." part, which could
  // climb out of it, is then a name the file system rejects (a front end
  // that serves strangers maps every drive into one folder and sets this).
  void confineToDrives() { confined_ = true; }

  // Failures of the system that a test makes happen, so that each is seen
  // to reach the user with its message and to leave the old file as it was.
  // A field that is set holds for every later call of its kind.
  struct Faults {
    int writeError = 0;  // errno of writing a file's bytes (ENOSPC: disk full)
    int openError = 0;   // errno of opening a file to read it (ENOENT: it vanished)
    std::size_t readLimit = static_cast<std::size_t>(-1);  // reads end early
    // Writes of bytes that succeed before writeError applies.
    int writesBeforeError = 0;
    // Called before every write of bytes to a file and before every rename
    // of a file set's commit, with the path concerned: a test stops the
    // process there to see what a stop at that moment leaves.
    std::function<void(const std::filesystem::path&)> beforeStep = nullptr;
  };
  void injectFaults(const Faults& faults) { faults_ = faults; }
  std::filesystem::path driveDirectory(char letter) const;

  // The real path of an existing file (or directory).
  std::filesystem::path find(std::string_view name) const;
  // The real path under which a file is written: the existing one if any,
  // otherwise a new name in upper case in the (existing) directory.
  std::filesystem::path pathForWriting(std::string_view name) const;

  // The program's own files (the disk manual) are not on a data drive:
  // they are looked for in these directories in turn, case-blind. By
  // default only the current directory.
  void setProgramDirectories(std::vector<std::filesystem::path> dirs);
  // The bytes of the first program file of that name, every one of them (a
  // file of fixed records has no byte-order mark); err::FileNotFound when no
  // directory holds it.
  std::string readProgramFile(std::string_view name) const;

  bool exists(std::string_view name) const;
  // The file's bytes, without a UTF-8 byte-order mark at its start.
  std::string readAll(std::string_view name) const;
  // The same bytes in pieces of `pieceBytes` (the last shorter), each to
  // `take` with the size of the whole file (without a byte-order mark);
  // `take` returns false to read no further. For files too large to hold.
  using PieceReader = std::function<bool(std::string_view piece, std::uint64_t size)>;
  void readInPieces(std::string_view name, std::size_t pieceBytes,
                    const PieceReader& take) const;
  // A file read piece by piece by its owner, with the checks and faults of
  // readAll. read() fills up to `capacity` bytes and returns how many (0
  // at the end); it may be called from a thread of its own.
  class PieceFile {
   public:
    PieceFile(const FileStore& store, std::string_view name);
    ~PieceFile();
    PieceFile(const PieceFile&) = delete;
    PieceFile& operator=(const PieceFile&) = delete;
    std::size_t read(char* buffer, std::size_t capacity);
    bool atEnd() const { return atEnd_; }
    // The size of the whole file, without a byte-order mark.
    std::uint64_t size() const { return size_; }

   private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::size_t limit_;
    std::size_t total_ = 0;
    bool first_ = true;
    bool atEnd_ = false;
  };
  // A file's bytes mapped read-only into memory, with the checks and faults
  // of readAll: bytes() starts after a byte-order mark and ends where a read
  // would (readLimit). For large files parsed where they lie, by several
  // threads at once, without a copy. An empty file has no bytes. The bytes
  // stay valid while the object lives. A file cut short meanwhile would
  // stop the process at its first byte read past the new end, so where the
  // system allows it (guarded()), another program that opens the file to
  // write it or cuts it waits until the object is gone (for at most the
  // system's lease time, 45 seconds by default).
  class MappedFile {
   public:
    MappedFile(const FileStore& store, std::string_view name);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::string_view bytes() const { return {begin_, size_}; }
    // Gives back the memory of the pages wholly before bytes()[upTo]: the
    // caller reads no byte before it again (a read of them would find the
    // file's bytes again, from the disk).
    void release(std::size_t upTo);
    bool guarded() const { return guarded_; }

   private:
    int fd_ = -1;
    bool guarded_ = false;
    void* map_ = nullptr;
    std::size_t mapped_ = 0;
    const char* begin_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;  // bytes of the mapping given back
  };
  // Writes the whole file under a temporary name in the same directory and
  // renames it into place only when complete, so a failure never leaves a
  // damaged file and an old file stays as it was. A temporary file of the
  // same name left by a run stopped while saving is removed.
  void writeAll(std::string_view name, std::string_view bytes) const;
  void appendTo(std::string_view name, std::string_view bytes) const;

  // Files replaced together as one set, so that after any stop a reader
  // finds either all the old files or all the new ones. Each new file is
  // written (stageWrite in one go, or a StagedWriter) under its staged name,
  // "." + its name + ".kora-new", beside it. commitSet then records the set
  // in a journal ("." + the name of `setName` + ".kora-set", in the same
  // directory), renames every staged file into place, removes every name
  // of the set that has no staged file, and deletes the journal: once the
  // journal is there the new set is decided. settleSet finishes what a stop
  // left: with a journal there it rolls forward every name the journal
  // holds; staged files of `names` that no journal decided are dropped (the
  // old files stay). Call it before the files of a set are read or staged.
  void stageWrite(std::string_view name, std::string_view bytes) const;
  // A staged file written in order by its owner and kept open between the
  // writes: a distance matrix of hundreds of megabytes comes a few rows at
  // a time. Each write() is one write of bytes for the faults. Disk space
  // is taken ahead in large steps, so the system need not find room at
  // every write; close() gives the file its length. A file not closed stays
  // staged, for discardStaged or the next settleSet to drop.
  class StagedWriter {
   public:
    StagedWriter(const FileStore& store, std::string_view name);
    ~StagedWriter();
    StagedWriter(const StagedWriter&) = delete;
    StagedWriter& operator=(const StagedWriter&) = delete;
    void write(std::span<const std::string_view> pieces);
    void write(std::string_view bytes) { write(std::span<const std::string_view>(&bytes, 1)); }
    void close();

   private:
    void reserve(std::uint64_t end);

    const FileStore& store_;
    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t written_ = 0;
    std::uint64_t reserved_ = 0;  // the file's length while it is written
    bool reserving_ = true;
  };
  void discardStaged(std::string_view name) const;
  void commitSet(std::string_view setName, const std::vector<std::string>& names) const;
  void settleSet(std::string_view setName, const std::vector<std::string>& names) const;
  void remove(std::string_view name) const;
  void rename(std::string_view from, std::string_view to) const;

  struct Entry {
    std::string name;  // in CP437, as the screen shows it
    bool directory = false;
  };
  struct Listing {
    std::vector<Entry> entries;
    std::uintmax_t freeBytes = 0;
  };
  // Entries matching a wildcard name ("?" one character, "*" any run),
  // case-blind, in the order the directory gives them.
  Listing list(std::string_view pattern) const;

 private:
  struct Split {
    std::filesystem::path dir;       // the drive's directory
    std::vector<std::string> parts;  // path components after the drive
  };
  // `wildcards` lets the last component hold "?" and "*".
  Split split(std::string_view name, bool wildcards = false) const;
  std::filesystem::path resolveDirectory(const Split& s, std::size_t count) const;

  std::array<std::filesystem::path, 26> drives_;
  std::filesystem::path current_ = ".";
  Faults faults_;
  mutable int writes_ = 0;  // writes of bytes so far, for writesBeforeError
  bool confined_ = false;
  std::vector<std::filesystem::path> programDirectories_{"."};
};

// Case-blind wildcard match of a whole name.
bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace kora
