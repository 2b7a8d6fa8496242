#pragma once

// The distance-matrix file read fast: its bytes in pieces, each piece cut
// at line ends into runs that the machine's workers parse side by side.
// The numbers and the errors are those of the data-file reader taking the
// items one after another (error 62 for a file that ends early, error 6 for
// a value beyond the 32-bit reals or a count beyond the 16-bit integers,
// error 9 for a negative count, error 7 for a table the memory cannot
// hold), since a line end always ends an item: a run that starts after a
// line end starts at an item. Each run assumes one value per line, as the
// program writes them; a run that holds another number of items is parsed
// again, one run after the other, from the first such run on. A line of
// one number in the form the program writes is read by readMatrixLine;
// any other line item by item, by the rules of the data-file reader. The
// data ends at a Ctrl-Z, found in the pass that counts a run's line ends.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "networks/network_files.h"
#include "platform/workers.h"
#include "shell/session.h"

namespace kora {

// What a scan keeps.
struct MatrixWanted {
  enum class Kind { All, CountOnly, Row } kind = Kind::All;
  int row = 0;  // for Kind::Row: the source 1..Nmax
};

// Takes the bytes of a matrix file in order (take), then finish().
class MatrixScanner {
 public:
  MatrixScanner(int location, Workers* workers, MatrixWanted wanted = {});
  // False once nothing more of the file is needed. `size` is the size of
  // the whole file, for the check that it could hold its Nmax^2 values.
  // The data ends at a Ctrl-Z.
  bool take(std::string_view piece, std::uint64_t size);
  // The count and the values kept: Nmax^2 for All, Nmax for Row, none for
  // CountOnly.
  DistanceMatrix finish();
  // How the runs of a block are spread: job(0 .. count - 1), returning
  // when all are done. Unset: on the workers given, started per block.
  using ParallelFor =
      std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;
  void setParallelFor(ParallelFor f) { parallelFor_ = std::move(f); }
  // The smallest run given a worker of its own (tests make runs tiny).
  void setRunBytes(std::size_t bytes) { runBytes_ = bytes; }

 private:
  void block(std::string_view text, bool last);
  // Ends `text` and the data at the Ctrl-Z at `ctrlZ`.
  void endAt(std::string_view& text, std::size_t ctrlZ);
  void startValues(std::int16_t count, std::uint64_t size);
  // job(0 .. count - 1) on the workers, returning when all are done.
  void forEach(std::size_t count, const std::function<void(std::size_t)>& job);
  struct Run {
    std::string_view text;
    std::uint64_t lineEnds = 0;
    std::uint64_t items = 0;
    std::uint64_t firstBad = UINT64_MAX;  // item index in the run of an error 6
  };
  void parseRun(Run& run, std::uint64_t offset, std::uint64_t storeEnd);

  int location_;
  Workers* workers_;
  MatrixWanted wanted_;
  std::string carry_;
  bool ended_ = false;      // a Ctrl-Z was met: the file's data ends there
  bool haveCount_ = false;
  std::uint64_t size_ = 0;
  std::uint64_t needed_ = 0;  // items to read after the count
  std::uint64_t done_ = 0;    // items read after the count
  std::uint64_t keepFrom_ = 0, keepTo_ = 0;  // value indices kept
  DistanceMatrix result_;
  std::size_t runBytes_;
  ParallelFor parallelFor_;
};

// One line of the form the program writes at `p` (spaces, a number of up
// to 19 significant digits, spaces, a line end: " 12.5 \r\n"): the number's
// value, the nearest double as scanNumber gives it, and the end of the
// line. Null for any other line, and for numbers of more digits or of a
// power of ten far from one (those are left to scanNumber).
const char* readMatrixLine(const char* p, const char* end, double& value);

// The whole file's bytes.
DistanceMatrix scanDistanceMatrix(std::string_view bytes, int location, Workers* workers,
                                  MatrixWanted wanted = {});
// The file named, parsed where it lies, on the session's workers.
DistanceMatrix scanDistanceMatrixFile(Session& s, const std::string& name, int location,
                                      MatrixWanted wanted = {});

}  // namespace kora
