#include "networks/matrix_reader.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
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
constexpr std::size_t PieceBytes = std::size_t{16} << 20;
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
    runs.push_back(run);
    start = end;
  }
  const auto onWorkers = [&](const std::function<void(std::size_t)>& job) {
    if (parallelFor_ && runs.size() > 1) {
      parallelFor_(runs.size(), job);
    } else if (workers_ != nullptr && runs.size() > 1) {
      std::atomic<std::size_t> next{0};
      const auto share = [&] {
        for (std::size_t r = next.fetch_add(1); r < runs.size(); r = next.fetch_add(1)) {
          job(r);
        }
      };
      workers_->run([&](int) { share(); }, share);
    } else {
      for (std::size_t r = 0; r < runs.size(); ++r) {
        job(r);
      }
    }
  };
  onWorkers([&](std::size_t r) {
    runs[r].lineEnds =
        static_cast<std::uint64_t>(std::count(runs[r].text.begin(), runs[r].text.end(), '\n'));
  });
  std::vector<std::uint64_t> offsets(runs.size());
  std::uint64_t assumed = done_;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    offsets[r] = assumed;
    assumed += runs[r].lineEnds;
  }
  onWorkers([&](std::size_t r) { parseRun(runs[r], offsets[r], offsets[r] + runs[r].lineEnds); });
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

bool MatrixScanner::take(std::string_view piece, std::uint64_t size, bool cutAtCtrlZ) {
  if (ended_ || (haveCount_ && done_ >= needed_)) {
    return false;
  }
  size_ = size;
  if (const std::size_t z = cutAtCtrlZ ? std::string_view::npos : piece.find('\x1a');
      z != std::string_view::npos) {
    piece = piece.substr(0, z);  // the data ends at a Ctrl-Z
    ended_ = true;
  }
  // Up to the last line end now; the rest waits for the next piece. The
  // line begun in the last piece is completed and read first; the piece is
  // then read where it lies.
  if (!carry_.empty()) {
    const std::size_t lf = ended_ ? std::string_view::npos : piece.find('\n');
    const std::size_t head = lf == std::string_view::npos ? piece.size() : lf + 1;
    carry_.append(piece.substr(0, head));
    piece.remove_prefix(head);
    if (lf == std::string_view::npos && !ended_) {
      return true;  // still no line end
    }
    const std::string line = std::move(carry_);
    carry_.clear();
    block(line, false);
    if (haveCount_ && done_ >= needed_) {
      return false;
    }
  }
  std::string_view text = piece;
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

namespace {

// Workers that stay for the whole read: each batch of jobs is handed out
// through its own counter, so a worker that wakes late for a batch already
// done finds nothing left in it.
class Crew {
 public:
  void serve() {
    std::shared_ptr<Batch> seen;
    for (;;) {
      std::shared_ptr<Batch> batch;
      {
        std::unique_lock lock(mutex_);
        posted_.wait(lock, [&] { return stopped_ || current_ != seen; });
        if (stopped_) {
          return;
        }
        batch = seen = current_;
      }
      work(*batch);
    }
  }
  void parallelFor(std::size_t count, const std::function<void(std::size_t)>& job) {
    auto batch = std::make_shared<Batch>();
    batch->job = &job;
    batch->count = count;
    {
      std::lock_guard lock(mutex_);
      current_ = batch;
    }
    posted_.notify_all();
    work(*batch);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return batch->done.load() == count; });
  }
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    posted_.notify_all();
  }

 private:
  struct Batch {
    const std::function<void(std::size_t)>* job = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
  };
  void work(Batch& batch) {
    std::size_t mine = 0;
    for (std::size_t i = batch.next.fetch_add(1); i < batch.count; i = batch.next.fetch_add(1)) {
      (*batch.job)(i);
      ++mine;
    }
    if (mine > 0 && batch.done.fetch_add(mine) + mine == batch.count) {
      std::lock_guard lock(mutex_);
      finished_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable posted_, finished_;
  std::shared_ptr<Batch> current_;
  bool stopped_ = false;
};

// Two buffers: one worker reads the next piece of the file while the
// others parse this one.
struct Buffers {
  struct Slot {
    std::unique_ptr<char[]> data;
    std::size_t got = 0;
    bool last = false;
    int error = 0;  // the number of a failed read
    bool full = false;
  };
  Slot slots[2];
  std::mutex mutex;
  std::condition_variable changed;
  bool stopped = false;
};

}  // namespace

DistanceMatrix scanDistanceMatrixFile(Session& s, const std::string& name, int location,
                                      MatrixWanted wanted) {
  settleLinkageFiles(s, name, location);
  MatrixScanner scanner(location, s.machine.workers, wanted);
  try {
    if (s.machine.workers == nullptr) {
      s.machine.files.readInPieces(name, PieceBytes, [&](std::string_view piece,
                                                         std::uint64_t size) {
        return scanner.take(piece, size);
      });
      return scanner.finish();
    }
    FileStore::PieceFile file(s.machine.files, name);
    Buffers buffers;
    for (Buffers::Slot& slot : buffers.slots) {
      slot.data.reset(new char[PieceBytes]);
    }
    Crew crew;
    scanner.setParallelFor([&](std::size_t count, const std::function<void(std::size_t)>& job) {
      crew.parallelFor(count, job);
    });
    std::atomic<int> roles{0};
    const auto reader = [&] {
      for (int i = 0;; i ^= 1) {
        Buffers::Slot& slot = buffers.slots[i];
        {
          std::unique_lock lock(buffers.mutex);
          buffers.changed.wait(lock, [&] { return buffers.stopped || !slot.full; });
          if (buffers.stopped) {
            return;
          }
        }
        try {
          slot.got = file.read(slot.data.get(), PieceBytes);
          slot.last = file.atEnd();
          // The data ends at a Ctrl-Z: the piece is cut there and is the
          // last one.
          if (const void* z = std::memchr(slot.data.get(), '\x1a', slot.got)) {
            slot.got = static_cast<std::size_t>(static_cast<const char*>(z) - slot.data.get());
            slot.last = true;
          }
        } catch (const NumberedError& e) {
          slot.error = e.number;
          slot.last = true;
        }
        const bool last = slot.last;
        {
          std::lock_guard lock(buffers.mutex);
          slot.full = true;
        }
        buffers.changed.notify_all();
        if (last) {
          return;
        }
      }
    };
    const auto job = [&](int) {
      if (roles.fetch_add(1) == 0) {
        reader();
      } else {
        crew.serve();
      }
    };
    const auto coordinate = [&] {
      const auto stopAll = [&] {
        {
          std::lock_guard lock(buffers.mutex);
          buffers.stopped = true;
        }
        buffers.changed.notify_all();
        crew.stop();
      };
      try {
        if (roles.fetch_add(1) == 0) {
          // No worker started: this thread reads as well.
          for (;;) {
            const std::size_t got = file.read(buffers.slots[0].data.get(), PieceBytes);
            if (!scanner.take({buffers.slots[0].data.get(), got}, file.size()) || file.atEnd()) {
              break;
            }
          }
        } else {
          for (int i = 0;; i ^= 1) {
            Buffers::Slot& slot = buffers.slots[i];
            {
              std::unique_lock lock(buffers.mutex);
              buffers.changed.wait(lock, [&] { return slot.full; });
            }
            if (slot.error != 0) {
              raiseError(slot.error, location);
            }
            const bool more =
                scanner.take({slot.data.get(), slot.got}, file.size(), true) && !slot.last;
            {
              std::lock_guard lock(buffers.mutex);
              slot.full = false;
            }
            buffers.changed.notify_all();
            if (!more) {
              break;
            }
          }
        }
      } catch (...) {
        stopAll();
        throw;
      }
      stopAll();
    };
    s.machine.workers->run(job, coordinate);
  } catch (const NumberedError& e) {
    raiseError(e.number, location);
  } catch (const std::bad_alloc&) {
    // The buffers, or threads the system would not start.
    raiseError(err::OutOfMemory, location);
  }
  scanner.setParallelFor({});
  return scanner.finish();
}

}  // namespace kora
