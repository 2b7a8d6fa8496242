#include "networks/matrix_reader.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "platform/numbered_error.h"
#include "platform/prefault.h"
#include "shell/errors.h"
#include "shell/file_naming.h"
#include "shell/line_fields.h"
#include "shell/rounding.h"

namespace kora {

namespace {

// Pieces taken from the file at a time, and the smallest run worth a
// worker of its own.
constexpr std::size_t PieceBytes = std::size_t{16} << 20;
constexpr std::size_t RunBytesMin = std::size_t{256} << 10;

__extension__ typedef unsigned __int128 U128;  // a GCC and Clang extension

constexpr double ExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
struct Powers5 {
  std::uint64_t p[28];
  constexpr Powers5() : p{} {
    p[0] = 1;
    for (int i = 1; i < 28; ++i) {
      p[i] = p[i - 1] * 5;
    }
  }
};
constexpr Powers5 Pow5;

// m * 10^e as the nearest double (ties to even), as a correctly rounded
// conversion of the decimal text gives it, for the values one operation
// cannot give; false when e is beyond the range handled here.
[[gnu::noinline]] bool exactDecimalValue(std::uint64_t m, int e, double& v) {
  if (m == 0) {
    v = 0;
    return true;
  }
  if (e < -27 || e > 27) {
    return false;
  }
  if (e >= 0) {
    // m * 5^e is an exact 128-bit integer (below 2^64 * 5^27 < 2^127); its
    // conversion rounds once and the power of two is exact.
    v = std::ldexp(static_cast<double>(static_cast<U128>(m) * Pow5.p[e]), e);
    return true;
  }
  // m / 10^k = (m * 2^s / 5^k) * 2^(-s-k), with s putting m's top bit at
  // bit 127: the quotient has more than 64 bits, and a remainder is kept as
  // its lowest bit, far below where it is rounded, so that the conversion
  // rounds as the exact quotient would.
  const int k = -e;
  const int s = 64 + std::countl_zero(m);
  const U128 n = static_cast<U128>(m) << s;
  U128 q = n / Pow5.p[k];
  if (q * Pow5.p[k] != n) {
    q |= 1;
  }
  v = std::ldexp(static_cast<double>(q), -s - k);
  return true;
}

// m * 10^e as the nearest double; false when e is beyond the range handled
// here.
[[gnu::always_inline]] inline bool decimalValue(std::uint64_t m, int e, double& v) {
  if (m <= (std::uint64_t{1} << 53) && e >= -22 && e <= 22) {
    // Both operands are exact doubles, so one division or multiplication
    // rounds the exact quotient or product once.
    const auto d = static_cast<double>(m);
    v = e < 0 ? d / ExactPow10[-e] : d * ExactPow10[e];
    return true;
  }
  return exactDecimalValue(m, e, v);
}

// Eight characters at a time, as loaded from memory (the first in the
// lowest byte): the top bit of each byte set where it equals the byte of
// `pattern` (one byte repeated).
std::uint64_t bytesEqual(std::uint64_t word, std::uint64_t pattern) {
  constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t t = word ^ pattern;
  return ~(((t & Low7) + Low7) | t | Low7);
}

bool isDigit(char c) { return static_cast<unsigned>(c - '0') < 10; }

constexpr std::uint64_t Pow10Int[] = {1,      10,      100,      1000,     10000,
                                      100000, 1000000, 10000000, 100000000};

// Eight characters at a time, as loaded from memory (the first in the
// lowest byte): the top bit of each byte set where it is not a digit.
std::uint64_t nonDigits(std::uint64_t w) {
  constexpr std::uint64_t High = 0x8080808080808080ULL;
  const std::uint64_t atLeast0 = ((w | High) - 0x3030303030303030ULL) & High;
  const std::uint64_t atMost9 = ((0x3939393939393939ULL | High) - (w & ~High)) & High;
  return ~(atLeast0 & atMost9 & ~w) & High;
}

// The value of the first k (1 to 8) characters of `w`, all digits: moved
// to the top, then joined in pairs, fours and eights.
std::uint64_t digitsValue(std::uint64_t w, int k) {
  std::uint64_t d = (w - 0x3030303030303030ULL) << (8 * (8 - k));
  d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFULL;
  d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFULL;
  d = (d * 10000 + (d >> 32)) & 0xFFFFFFFFULL;
  return d;
}

// The digits at `p` appended to `m`; returns how many there are, stopping
// once there are more than `room`.
[[gnu::always_inline]] inline int readDigits(const char*& p, const char* end, std::uint64_t& m,
                                             int room) {
  int count = 0;
  for (;;) {
    int k = 0;
    std::uint64_t v = 0;
    if (std::endian::native == std::endian::little && end - p >= 8) {
      std::uint64_t w = 0;
      std::memcpy(&w, p, 8);
      k = std::countr_zero(nonDigits(w)) / 8;
      if (k == 0) {
        return count;
      }
      v = digitsValue(w, k);
    } else {
      for (; k < 8 && p + k < end && isDigit(p[k]); ++k) {
        v = v * 10 + static_cast<std::uint64_t>(p[k] - '0');
      }
      if (k == 0) {
        return count;
      }
    }
    count += k;
    if (count > room) {
      return count;
    }
    m = m * Pow10Int[k] + v;
    p += k;
    if (k < 8) {
      return count;
    }
  }
}

// readMatrixLine, made part of the loops that call it.
[[gnu::always_inline]] inline const char* lineValue(const char* p, const char* end,
                                                    double& value) {
  // The line end first: the next line's start does not wait for this
  // line's number, so the processor may read several lines at once.
  const char* lf = nullptr;
  if (std::endian::native == std::endian::little && end - p >= 24) {
    constexpr std::uint64_t LineEnds = 0x0101010101010101ULL * '\n';
    std::uint64_t w[3];
    std::memcpy(w, p, 24);
    const std::uint64_t in0 = bytesEqual(w[0], LineEnds);
    const std::uint64_t in1 = bytesEqual(w[1], LineEnds);
    const std::uint64_t in2 = bytesEqual(w[2], LineEnds);
    if (in0 != 0) {
      lf = p + std::countr_zero(in0) / 8;
    } else if (in1 != 0) {
      lf = p + 8 + std::countr_zero(in1) / 8;
    } else if (in2 != 0) {
      lf = p + 16 + std::countr_zero(in2) / 8;
    }
  }
  if (lf == nullptr) {
    lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (lf == nullptr) {
      return nullptr;
    }
  }
  while (p < end && (*p == ' ' || *p == '\t')) {
    ++p;
  }
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  // The digits as one integer (at most 19 of them, below 2^64) and the
  // power of ten it is to be scaled by.
  constexpr int MaxDigits = 19;
  std::uint64_t m = 0;
  const int whole = readDigits(p, end, m, MaxDigits);
  if (whole > MaxDigits) {
    return nullptr;
  }
  int fraction = 0;
  if (p < end && *p == '.') {
    ++p;
    fraction = readDigits(p, end, m, MaxDigits - whole);
    if (fraction > MaxDigits - whole) {
      return nullptr;
    }
  }
  if (whole + fraction == 0) {
    return nullptr;
  }
  int e = -fraction;
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool negativeExponent = false;
    if (p < end && (*p == '+' || *p == '-')) {
      negativeExponent = *p == '-';
      ++p;
    }
    if (p == end || !isDigit(*p)) {
      return nullptr;  // an "E" that is no part of the number
    }
    int x = 0;
    for (; p < end && isDigit(*p); ++p) {
      if (x > 1000) {
        return nullptr;
      }
      x = x * 10 + (*p - '0');
    }
    e += negativeExponent ? -x : x;
  }
  while (p < end && (*p == ' ' || *p == '\t')) {
    ++p;
  }
  if (p < end && *p == '\r') {
    ++p;
  }
  if (p != lf) {
    return nullptr;
  }
  double v = 0;
  if (!decimalValue(m, e, v)) {
    return nullptr;
  }
  value = negative ? -v : v;
  return lf + 1;
}

}  // namespace

const char* readMatrixLine(const char* p, const char* end, double& value) {
  return p < end ? lineValue(p, end, value) : nullptr;
}

namespace {

// A value the reader would refuse with error 6: beyond a double, or
// beyond the 32-bit reals.
bool refused(double v) {
  return !(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()));
}

// The line ends of a text, and where its first Ctrl-Z is: eight bytes at
// a time, a byte equal to the one looked for leaving the top bit of its
// place set.
struct Census {
  std::uint64_t lineEnds = 0;
  std::size_t ctrlZ = std::string_view::npos;
};

Census census(std::string_view text) {
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  Census c;
  const char* p = text.data();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p + i, 8);
    if (bytesEqual(word, Ones * 0x1A) != 0) {
      break;  // the rest byte by byte
    }
    // One bit a byte found, summed in the top byte.
    c.lineEnds += ((bytesEqual(word, Ones * '\n') >> 7) * Ones) >> 56;
  }
  for (; i < text.size(); ++i) {
    if (p[i] == '\x1a') {
      c.ctrlZ = i;
      break;
    }
    c.lineEnds += p[i] == '\n' ? 1 : 0;
  }
  return c;
}

}  // namespace

MatrixScanner::MatrixScanner(int location, Workers* workers, MatrixWanted wanted)
    : location_(location), workers_(workers), wanted_(wanted), runBytes_(RunBytesMin) {}

void MatrixScanner::forEach(std::size_t count, const std::function<void(std::size_t)>& job) {
  if (parallelFor_ && count > 1) {
    parallelFor_(count, job);
  } else if (workers_ != nullptr && count > 1) {
    std::atomic<std::size_t> next{0};
    const auto share = [&] {
      for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
        job(i);
      }
    };
    workers_->run([&](int) { share(); }, share);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      job(i);
    }
  }
}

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
    // The pages of a large table are made present by the workers side by
    // side before it is filled: one fault a page, taken by one thread,
    // would take longer than reading the file.
    const auto kept = static_cast<std::size_t>(keepTo_ - keepFrom_);
    result_.values.reserve(kept);
    constexpr std::size_t Part = std::size_t{8} << 20;
    const std::size_t parts = kept * sizeof(float) / Part;
    if (parts > 1) {
      char* const table = reinterpret_cast<char*>(result_.values.data());
      forEach(parts, [&](std::size_t i) {
        prefaultForWriting(table + i * Part, i + 1 == parts ? kept * sizeof(float) - i * Part : Part);
      });
    }
    result_.values.resize(kept);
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
  float* out = result_.values.data();
  const std::uint64_t from = std::max(offset, keepFrom_);
  const std::uint64_t to = std::min(storeEnd, keepTo_);
  std::uint64_t items = 0;
  std::uint64_t firstBad = UINT64_MAX;
  const auto keep = [&](double v) {
    const std::uint64_t at = offset + items;
    if (refused(v)) {
      firstBad = std::min(firstBad, items);
    } else if (at >= from && at < to) {
      out[at - keepFrom_] = static_cast<float>(v);
    }
    ++items;
  };
  const char* p = run.text.data();
  const char* const end = p + run.text.size();
  while (p < end) {
    double v = 0;
    if (const char* next = lineValue(p, end, v)) {
      keep(v);
      p = next;
      continue;
    }
    // Any other line: its items one after another. No item reaches past
    // a line end, so the line alone gives the items it holds in the run.
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* lineEnd = lf != nullptr ? static_cast<const char*>(lf) + 1 : end;
    FieldCursor cursor(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
    for (;;) {
      cursor.skipSpaces();
      if (cursor.atEnd()) {
        break;
      }
      keep(cursor.number());
    }
    p = lineEnd;
  }
  run.items = items;
  run.firstBad = firstBad;
}

void MatrixScanner::endAt(std::string_view& text, std::size_t ctrlZ) {
  text = text.substr(0, ctrlZ);  // the data ends at a Ctrl-Z
  ended_ = true;
  carry_.clear();
}

void MatrixScanner::block(std::string_view text, bool last) {
  if (!haveCount_) {
    for (;;) {
      FieldCursor cursor(text);
      cursor.skipSpaces();
      const bool none = cursor.atEnd();
      const double v = none ? 0 : cursor.number();
      // A Ctrl-Z among the bytes the count took ends the data there: the
      // count is read again from what is before it.
      if (const std::size_t z = text.substr(0, cursor.position()).find('\x1a');
          z != std::string_view::npos) {
        endAt(text, z);
        continue;
      }
      if (none) {
        if (last) {
          raiseError(err::InputPastEnd, location_);
        }
        return;  // no item yet: only spaces so far
      }
      if (std::isinf(v)) {
        raiseError(err::Overflow, location_);
      }
      startValues(roundToInt16(v, location_), size_);
      text.remove_prefix(cursor.position());
      break;
    }
  }
  if (done_ >= needed_ || text.empty()) {
    return;
  }
  // Runs of about equal size, each ended by a line end (the last by the
  // end of the block).
  const int threads = workers_ != nullptr ? workers_->count() + 1 : 1;
  const std::size_t wantedRuns = std::max<std::size_t>(
      1, std::min<std::size_t>(static_cast<std::size_t>(threads) * 4,
                               text.size() / std::max<std::size_t>(runBytes_, 1)));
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
  std::vector<std::size_t> ctrlZ(runs.size());
  forEach(runs.size(), [&](std::size_t r) {
    const Census c = census(runs[r].text);
    runs[r].lineEnds = c.lineEnds;
    ctrlZ[r] = c.ctrlZ;
  });
  // The data ends at the first Ctrl-Z: its run is cut there, and the runs
  // after it are not read.
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (ctrlZ[r] != std::string_view::npos) {
      std::string_view& t = runs[r].text;
      endAt(t, ctrlZ[r]);
      runs[r].lineEnds = static_cast<std::uint64_t>(std::count(t.begin(), t.end(), '\n'));
      runs.resize(r + 1);
      break;
    }
  }
  std::vector<std::uint64_t> offsets(runs.size());
  std::uint64_t assumed = done_;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    offsets[r] = assumed;
    assumed += runs[r].lineEnds;
  }
  // A run that starts, as assumed, at or past the last item needed holds
  // nothing to keep or to check (a run holds at least one item a line).
  std::vector<char> parsed(runs.size(), 0);
  forEach(runs.size(), [&](std::size_t r) {
    if (offsets[r] < needed_) {
      parseRun(runs[r], offsets[r], offsets[r] + runs[r].lineEnds);
      parsed[r] = 1;
    }
  });
  // In file order: a run that holds one item per line end was parsed at
  // its place; from the first that does not, the runs are parsed again at
  // the places the items before them give.
  bool exact = true;
  for (std::size_t r = 0; r < runs.size() && done_ < needed_; ++r) {
    if (exact && (parsed[r] == 0 || runs[r].items != runs[r].lineEnds)) {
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
  // Up to the last line end now; the rest waits for the next piece. The
  // line begun in the last piece is completed and read first; the piece is
  // then read where it lies. A Ctrl-Z ends the data: the blocks find it,
  // and a line that holds one is not carried on.
  if (!carry_.empty()) {
    const std::size_t lf = piece.find('\n');
    const std::size_t head = lf == std::string_view::npos ? piece.size() : lf + 1;
    const std::size_t held = carry_.size();
    carry_.append(piece.substr(0, head));
    piece.remove_prefix(head);
    if (lf == std::string_view::npos &&
        std::string_view(carry_).substr(held).find('\x1a') == std::string_view::npos) {
      return true;  // still no line end
    }
    const std::string line = std::move(carry_);
    carry_.clear();
    block(line, false);
    if (ended_ || (haveCount_ && done_ >= needed_)) {
      return false;
    }
  }
  std::string_view text = piece;
  const std::size_t lf = text.rfind('\n');
  const std::size_t cut = lf == std::string_view::npos ? 0 : lf + 1;
  if (text.substr(cut).find('\x1a') == std::string_view::npos) {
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

}  // namespace

DistanceMatrix scanDistanceMatrixFile(Session& s, const std::string& name, int location,
                                      MatrixWanted wanted) {
  settleLinkageFiles(s, name, location);
  Workers* const workers = s.machine.workers;
  MatrixScanner scanner(location, workers, wanted);
  try {
    // The file's bytes are parsed where they lie, piece after piece; the
    // memory of a piece read is given back before the next.
    FileStore::MappedFile file(s.machine.files, name);
    const std::string_view bytes = file.bytes();
    const auto readAll = [&] {
      if (bytes.empty()) {
        scanner.take({}, 0);
      }
      for (std::size_t at = 0; at < bytes.size(); at += PieceBytes) {
        const bool more = scanner.take(bytes.substr(at, PieceBytes), bytes.size());
        file.release(at + PieceBytes);
        if (!more) {
          break;
        }
      }
    };
    if (workers == nullptr) {
      readAll();
    } else {
      Crew crew;
      scanner.setParallelFor(
          [&](std::size_t count, const std::function<void(std::size_t)>& job) {
            crew.parallelFor(count, job);
          });
      workers->run([&](int) { crew.serve(); },
                   [&] {
                     try {
                       readAll();
                     } catch (...) {
                       crew.stop();
                       throw;
                     }
                     crew.stop();
                   });
      scanner.setParallelFor({});
    }
  } catch (const NumberedError& e) {
    scanner.setParallelFor({});
    raiseError(e.number, location);
  } catch (const std::bad_alloc&) {
    // A mapping or threads the system would not give.
    scanner.setParallelFor({});
    raiseError(err::OutOfMemory, location);
  }
  return scanner.finish();
}

}  // namespace kora
