#include "networks/distance_matrix_build.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <new>
#include <numeric>
#include <string>

#include "platform/numbered_error.h"
#include "shell/errors.h"
#include "shell/number_form.h"

namespace kora {

DirectDistances directDistances(const DistanceFile& file) {
  DirectDistances dm;
  dm.nodes = file.highestNode;
  const auto& records = file.records;
  std::vector<std::int32_t> order;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const DistanceRecord& r = records[k];
    if (r.from >= 1 && r.from <= dm.nodes && r.to >= 1 && r.to <= dm.nodes &&
        r.from != r.to) {
      order.push_back(static_cast<std::int32_t>(k));
    }
  }
  // By pair, and within a pair in file order, so the last of a run wins.
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    const DistanceRecord& ra = records[static_cast<std::size_t>(a)];
    const DistanceRecord& rb = records[static_cast<std::size_t>(b)];
    return ra.from != rb.from ? ra.from < rb.from : ra.to < rb.to;
  });
  dm.first.assign(static_cast<std::size_t>(dm.nodes) + 1, 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const DistanceRecord& r = records[static_cast<std::size_t>(order[i])];
    if (i + 1 < order.size()) {
      const DistanceRecord& next = records[static_cast<std::size_t>(order[i + 1])];
      if (next.from == r.from && next.to == r.to) {
        continue;  // a later record for the pair follows
      }
    }
    dm.to.push_back(r.to);
    // -0 would not sort as 0 by its bits. The builder writes lengths of
    // at least 0; a negative one (a hand-edited file) gives no useful
    // distances but reads nothing outside the tables.
    dm.length.push_back(r.distance == 0 ? 0.0f : r.distance);
    ++dm.first[static_cast<std::size_t>(r.from)];
  }
  // Counts per node (at first[i]) to running totals: node i's links then
  // run from first[i - 1] to first[i] - 1.
  std::partial_sum(dm.first.begin(), dm.first.end(), dm.first.begin());
  return dm;
}

ShortestDistances::ShortestDistances(const DirectDistances& dm)
    : dm_(dm),
      tentative_(static_cast<std::size_t>(dm.nodes)),
      settled_(static_cast<std::size_t>(dm.nodes)) {}

void ShortestDistances::push(float distance, std::int32_t node) {
  const std::uint32_t key = std::bit_cast<std::uint32_t>(distance);
  const int bucket = key == lastKey_ ? 0 : 32 - std::countl_zero(key ^ lastKey_);
  buckets_[bucket].push_back({key, node});
  ++queued_;
}

bool ShortestDistances::pop(Entry& e) {
  if (queued_ == 0) {
    return false;
  }
  if (buckets_[0].empty()) {
    int i = 1;
    while (buckets_[i].empty()) {
      ++i;
    }
    std::vector<Entry>& from = buckets_[i];
    std::uint32_t least = from.front().key;
    for (const Entry& x : from) {
      least = std::min(least, x.key);
    }
    lastKey_ = least;
    for (const Entry& x : from) {
      const int bucket = x.key == lastKey_ ? 0 : 32 - std::countl_zero(x.key ^ lastKey_);
      buckets_[bucket].push_back(x);
    }
    from.clear();
  }
  e = buckets_[0].back();
  buckets_[0].pop_back();
  --queued_;
  return true;
}

bool ShortestDistances::fromSource(int source, float* row) {
  std::fill(tentative_.begin(), tentative_.end(), NoLinkDistance);
  std::fill(settled_.begin(), settled_.end(), std::uint8_t{0});
  for (std::vector<Entry>& b : buckets_) {
    b.clear();
  }
  lastKey_ = 0;
  queued_ = 0;
  const auto s = static_cast<std::size_t>(source - 1);
  tentative_[s] = 0;
  push(0.0f, source - 1);
  Entry e{};
  while (pop(e)) {
    const auto u = static_cast<std::size_t>(e.node);
    if (settled_[u] != 0 || e.key != std::bit_cast<std::uint32_t>(tentative_[u])) {
      continue;  // an entry overtaken by a shorter one
    }
    settled_[u] = 1;
    const float tu = tentative_[u];
    const auto end = static_cast<std::size_t>(dm_.first[u + 1]);
    for (auto k = static_cast<std::size_t>(dm_.first[u]); k < end; ++k) {
      const auto v = static_cast<std::size_t>(dm_.to[k] - 1);
      // The sum is rounded to a 32-bit real before it is compared.
      const float through = tu + dm_.length[k];
      if (through < tentative_[v] && settled_[v] == 0 && v != s) {
        tentative_[v] = through;
        push(through, static_cast<std::int32_t>(v));
      }
    }
  }
  std::copy(tentative_.begin(), tentative_.end(), row);
  return std::all_of(tentative_.begin(), tentative_.end(),
                     [](float t) { return t < NoLinkDistance; });
}

namespace {

// The lines of one row into `text` (replacing what it held); true when a
// value is OneWayPenalty or more.
bool formatRow(const float* row, int n, std::string& text) {
  text.resize(static_cast<std::size_t>(n) * (NumberFormMaxSize + 2));
  char* out = text.data();
  bool gaps = false;
  for (int t = 0; t < n; ++t) {
    gaps = gaps || row[t] >= OneWayPenalty;
    out = writeMatrixLine(out, row[t]);
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return gaps;
}

// Collects rows into pieces for the sink.
class PieceWriter {
 public:
  PieceWriter(const MatrixSink& sink, int count) : sink_(sink) {
    out_.reserve(sink.pieceBytes + 1024);
    out_.resize(NumberFormMaxSize + 2);
    out_.resize(static_cast<std::size_t>(writeMatrixLine(out_.data(), static_cast<float>(count)) - out_.data()));
  }
  void add(const std::string& rowText, int source) {
    out_ += rowText;
    if (out_.size() >= sink_.pieceBytes) {
      flush(source);
    } else if (sink_.progress) {
      sink_.progress(source);
    }
  }
  void flush(int source) {
    if (!out_.empty()) {
      sink_.write(out_);
      out_.clear();
    }
    if (sink_.progress) {
      sink_.progress(source);
    }
  }

 private:
  const MatrixSink& sink_;
  std::string out_;
};

MatrixBuildResult buildOnThisThread(const DirectDistances& dm, const MatrixSink& sink) {
  MatrixBuildResult result;
  PieceWriter writer(sink, dm.nodes);
  ShortestDistances solver(dm);
  std::vector<float> row(static_cast<std::size_t>(dm.nodes));
  std::string text;
  for (int s = 1; s <= dm.nodes; ++s) {
    if (!solver.fromSource(s, row.data())) {
      result.connected = false;
      return result;
    }
    result.directionalGaps = formatRow(row.data(), dm.nodes, text) || result.directionalGaps;
    writer.add(text, s);
  }
  writer.flush(dm.nodes);
  return result;
}

// Rows on the workers, written in order by the calling thread. Source s
// goes to slot (s - 1) % slots; a worker waits until the writer has taken
// the row that held the slot before.
MatrixBuildResult buildOnWorkers(const DirectDistances& dm, Workers& workers,
                                 const MatrixSink& sink) {
  struct Slot {
    std::string text;
    bool ready = false;
    bool connected = true;
    bool gaps = false;
  };
  const int n = dm.nodes;
  // Rows enough for a few pieces (about 20 bytes a value), so that the
  // workers go on while the writer hands a piece to the file.
  const std::size_t rowBytes = static_cast<std::size_t>(n) * 20;
  const int slotCount = static_cast<int>(std::clamp<std::size_t>(
      4 * sink.pieceBytes / rowBytes, static_cast<std::size_t>(3 * workers.count()),
      static_cast<std::size_t>(std::max(n, 3 * workers.count()))));
  std::vector<Slot> slots(static_cast<std::size_t>(slotCount));
  std::mutex mutex;
  std::condition_variable rowReady;
  std::condition_variable slotFree;
  int written = 0;       // rows taken by the writer
  bool stop = false;     // the writer wants no more rows
  bool outOfMemory = false;
  int waiting = 0;       // workers in the wait for a slot
  std::atomic<int> next{1};

  const auto job = [&](int) {
    try {
      ShortestDistances solver(dm);
      std::vector<float> row(static_cast<std::size_t>(n));
      std::string text;
      for (;;) {
        const int s = next.fetch_add(1);
        if (s > n) {
          return;
        }
        {
          std::unique_lock lock(mutex);
          ++waiting;
          slotFree.wait(lock, [&] { return stop || written >= s - slotCount; });
          --waiting;
          if (stop) {
            return;
          }
        }
        const bool connected = solver.fromSource(s, row.data());
        const bool gaps = connected && formatRow(row.data(), n, text);
        {
          std::lock_guard lock(mutex);
          Slot& slot = slots[static_cast<std::size_t>((s - 1) % slotCount)];
          slot.text.swap(text);
          slot.ready = true;
          slot.connected = connected;
          slot.gaps = gaps;
        }
        rowReady.notify_one();  // the writer is the one waiting
      }
    } catch (const std::bad_alloc&) {
      {
        std::lock_guard lock(mutex);
        outOfMemory = true;
      }
      rowReady.notify_all();
    }
  };

  MatrixBuildResult result;
  const auto writeRows = [&] {
    const auto stopWorkers = [&] {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      slotFree.notify_all();
    };
    try {
      PieceWriter writer(sink, n);
      // Rows are taken a run at a time: one lock, and a wake-up only for
      // workers that wait for a slot.
      constexpr int RunMax = 16;
      std::vector<std::string> taken(RunMax);
      int s = 1;
      while (s <= n) {
        int got = 0;
        bool connected = true;
        bool wake = false;
        {
          std::unique_lock lock(mutex);
          const Slot& first = slots[static_cast<std::size_t>((s - 1) % slotCount)];
          rowReady.wait(lock, [&] { return first.ready || outOfMemory; });
          if (outOfMemory) {
            break;
          }
          while (got < RunMax && s + got <= n) {
            Slot& slot = slots[static_cast<std::size_t>((s + got - 1) % slotCount)];
            if (!slot.ready) {
              break;
            }
            if (!slot.connected) {
              connected = false;
              break;
            }
            result.directionalGaps = result.directionalGaps || slot.gaps;
            taken[static_cast<std::size_t>(got)].swap(slot.text);
            slot.ready = false;
            ++got;
          }
          written = s + got - 1;
          wake = waiting > 0;
        }
        if (wake) {
          slotFree.notify_all();
        }
        for (int i = 0; i < got; ++i) {
          writer.add(taken[static_cast<std::size_t>(i)], s + i);
        }
        s += got;
        if (!connected) {
          result.connected = false;
          break;
        }
      }
      stopWorkers();
      if (result.connected && !outOfMemory) {
        writer.flush(n);
      }
    } catch (...) {
      stopWorkers();
      throw;
    }
  };
  workers.run(job, writeRows);
  if (outOfMemory) {
    throw std::bad_alloc();
  }
  return result;
}

}  // namespace

MatrixBuildResult buildDistanceMatrix(const DistanceFile& file, Workers* workers,
                                      const MatrixSink& sink) {
  try {
    const DirectDistances dm = directDistances(file);
    if (workers != nullptr && dm.nodes > 1) {
      return buildOnWorkers(dm, *workers, sink);
    }
    return buildOnThisThread(dm, sink);
  } catch (const std::bad_alloc&) {
    raiseError(err::OutOfMemory, loc::BuildDistanceMatrix);
  }
}

}  // namespace kora
