#include "networks/matrix_reader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>

#include "platform/numbered_error.h"
#include "shell/errors.h"
#include "shell/file_naming.h"
#include "shell/line_fields.h"
#include "shell/rounding.h"

namespace kora {

namespace {

// Pieces read from the file at a time, and the smallest run worth a
// worker of its own.
constexpr std::size_t PieceBytes = std::size_t{32} << 20;
constexpr std::size_t RunBytesMin = std::size_t{256} << 10;

// A value the reader would refuse with error 6: beyond a double, or
// beyond the 32-bit reals.
bool refused(double v) {
  return !(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()));
}

}  // namespace

MatrixScanner::MatrixScanner(int location, Workers* workers, MatrixWanted wanted)
    : location_(location), workers_(workers), wanted_(wanted), runBytes_(RunBytesMin) {}

void MatrixScanner::startValues(std::int16_t count, std::uint64_t size) {
  if (count < 0) {
    raiseError(err::SubscriptOutOfRange, location_);
  }
  const auto n = static_cast<std::uint64_t>(count);
  // Each value takes at least one character and a separator.
  if (n * n > size / 2 + 1) {
    raiseError(err::InputPastEnd, location_);
  }
  result_.count = count;
  switch (wanted_.kind) {
    case MatrixWanted::Kind::All:
      needed_ = n * n;
      keepFrom_ = 0;
      keepTo_ = n * n;
      break;
    case MatrixWanted::Kind::CountOnly:
      needed_ = 0;
      break;
    case MatrixWanted::Kind::Row:
      if (wanted_.row < 1 || static_cast<std::uint64_t>(wanted_.row) > n) {
        raiseError(err::SubscriptOutOfRange, location_);
      }
      keepFrom_ = (static_cast<std::uint64_t>(wanted_.row) - 1) * n;
      keepTo_ = keepFrom_ + n;
      needed_ = keepTo_;
      break;
  }
  try {
    result_.values.resize(static_cast<std::size_t>(keepTo_ - keepFrom_));
  } catch (const std::bad_alloc&) {
    raiseError(err::OutOfMemory, location_);
  }
  haveCount_ = true;
}

// The items of one run from value index `offset` on: every one counted,
// the first refused one noted, and those kept stored as far as `storeEnd`
// (a run parsed side by side with others stays in the indices it assumes
// it holds).
void MatrixScanner::parseRun(Run& run, std::uint64_t offset, std::uint64_t storeEnd) {
  FieldCursor cursor(run.text);
  float* out = result_.values.data();
  const std::uint64_t from = std::max(offset, keepFrom_);
  const std::uint64_t to = std::min(storeEnd, keepTo_);
  run.items = 0;
  run.firstBad = UINT64_MAX;
  for (;;) {
    cursor.skipSpaces();
    if (cursor.atEnd()) {
      break;
    }
    const double v = cursor.number();
    const std::uint64_t at = offset + run.items;
    if (refused(v)) {
      run.firstBad = std::min(run.firstBad, run.items);
    } else if (at >= from && at < to) {
      out[at - keepFrom_] = static_cast<float>(v);
    }
    ++run.items;
  }
}

void MatrixScanner::block(std::string_view text, bool last) {
  if (!haveCount_) {
    FieldCursor cursor(text);
    cursor.skipSpaces();
    if (cursor.atEnd()) {
      if (last) {
        raiseError(err::InputPastEnd, location_);
      }
      return;  // no item yet: only spaces so far
    }
    const double v = cursor.number();
    if (std::isinf(v)) {
      raiseError(err::Overflow, location_);
    }
    startValues(roundToInt16(v, location_), size_);
    text.remove_prefix(cursor.position());
  }
  if (done_ >= needed_ || text.empty()) {
    return;
  }
  // Runs of about equal size, each ended by a line end (the last by the
  // end of the block).
  const int threads = workers_ != nullptr ? workers_->count() + 1 : 1;
  const std::size_t wantedRuns = std::max<std::size_t>(
      1, std::min<std::size_t>(static_cast<std::size_t>(threads) * 4, text.size() / std::max<std::size_t>(runBytes_, 1)));
  std::vector<Run> runs;
  runs.reserve(wantedRuns);
  std::size_t start = 0;
  for (std::size_t r = 1; r <= wantedRuns && start < text.size(); ++r) {
    std::size_t end = r == wantedRuns ? text.size() : text.size() / wantedRuns * r;
    if (end < text.size()) {
      end = std::max(end, start);
      const std::size_t lf = text.find('\n', end);
      end = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    Run run;
    run.text = text.substr(start, end - start);
    run.lineEnds = static_cast<std::uint64_t>(std::count(run.text.begin(), run.text.end(), '\n'));
    runs.push_back(run);
    start = end;
  }
  std::vector<std::uint64_t> offsets(runs.size());
  std::uint64_t assumed = done_;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    offsets[r] = assumed;
    assumed += runs[r].lineEnds;
  }
  const auto parseAssumed = [&](std::size_t r) {
    parseRun(runs[r], offsets[r], offsets[r] + runs[r].lineEnds);
  };
  if (workers_ != nullptr && runs.size() > 1) {
    std::atomic<std::size_t> next{0};
    const auto share = [&] {
      for (std::size_t r = next.fetch_add(1); r < runs.size(); r = next.fetch_add(1)) {
        parseAssumed(r);
      }
    };
    workers_->run([&](int) { share(); }, share);
  } else {
    for (std::size_t r = 0; r < runs.size(); ++r) {
      parseAssumed(r);
    }
  }
  // In file order: a run that holds one item per line end was parsed at
  // its place; from the first that does not, the runs are parsed again at
  // the places the items before them give.
  bool exact = true;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (exact && runs[r].items != runs[r].lineEnds) {
      exact = false;
    }
    if (!exact) {
      parseRun(runs[r], done_, UINT64_MAX);
    }
    if (runs[r].firstBad != UINT64_MAX && done_ + runs[r].firstBad < needed_) {
      raiseError(err::Overflow, location_);
    }
    done_ += runs[r].items;
  }
}

bool MatrixScanner::take(std::string_view piece, std::uint64_t size) {
  if (ended_ || (haveCount_ && done_ >= needed_)) {
    return false;
  }
  size_ = size;
  if (const std::size_t z = piece.find('\x1a'); z != std::string_view::npos) {
    piece = piece.substr(0, z);  // the data ends at a Ctrl-Z
    ended_ = true;
  }
  // Up to the last line end now; the rest waits for the next piece.
  std::string_view text = piece;
  std::string joined;
  if (!carry_.empty()) {
    joined = std::move(carry_);
    joined.append(piece);
    text = joined;
  }
  carry_.clear();
  if (!ended_) {
    const std::size_t lf = text.rfind('\n');
    const std::size_t cut = lf == std::string_view::npos ? 0 : lf + 1;
    carry_.assign(text.substr(cut));
    text = text.substr(0, cut);
  }
  block(text, false);
  return !ended_ && !(haveCount_ && done_ >= needed_);
}

DistanceMatrix MatrixScanner::finish() {
  if (!haveCount_ || done_ < needed_) {
    const std::string rest = std::move(carry_);
    carry_.clear();
    block(rest, true);
  }
  if (done_ < needed_) {
    raiseError(err::InputPastEnd, location_);
  }
  return std::move(result_);
}

DistanceMatrix scanDistanceMatrix(std::string_view bytes, int location, Workers* workers,
                                  MatrixWanted wanted) {
  MatrixScanner scanner(location, workers, wanted);
  const std::uint64_t size = bytes.size();
  for (std::size_t at = 0; at < bytes.size(); at += PieceBytes) {
    if (!scanner.take(bytes.substr(at, PieceBytes), size)) {
      break;
    }
  }
  if (bytes.empty()) {
    scanner.take({}, 0);
  }
  return scanner.finish();
}

DistanceMatrix scanDistanceMatrixFile(Session& s, const std::string& name, int location,
                                      MatrixWanted wanted) {
  settleLinkageFiles(s, name, location);
  MatrixScanner scanner(location, s.machine.workers, wanted);
  try {
    s.machine.files.readInPieces(name, PieceBytes, [&](std::string_view piece,
                                                       std::uint64_t size) {
      return scanner.take(piece, size);
    });
  } catch (const NumberedError& e) {
    raiseError(e.number, location);
  }
  return scanner.finish();
}

}  // namespace kora
