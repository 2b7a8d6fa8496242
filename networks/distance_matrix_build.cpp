#include "networks/distance_matrix_build.h"

#include <algorithm>
#include <atomic>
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
    : nodes_(dm.nodes),
      first_(dm.first),
      arcs_(dm.to.size()),
      at_(static_cast<std::size_t>(dm.nodes)) {
  for (std::size_t k = 0; k < arcs_.size(); ++k) {
    arcs_[k] = {dm.to[k] - 1, dm.length[k]};
  }
  heap_.reserve(static_cast<std::size_t>(dm.nodes));
}

void ShortestDistances::siftUp(std::size_t place, Queued q) {
  while (place > 0) {
    const std::size_t parent = (place - 1) / 4;
    if (!(q.key < heap_[parent].key)) {
      break;
    }
    heap_[place] = heap_[parent];
    at_[static_cast<std::size_t>(heap_[place].node)] = static_cast<std::int32_t>(place);
    place = parent;
  }
  heap_[place] = q;
  at_[static_cast<std::size_t>(q.node)] = static_cast<std::int32_t>(place);
}

ShortestDistances::Queued ShortestDistances::popLeast() {
  const Queued least = heap_.front();
  const Queued last = heap_.back();
  heap_.pop_back();
  const std::size_t size = heap_.size();
  if (size > 0) {
    // The last entry sinks from the root to where it belongs.
    std::size_t place = 0;
    for (;;) {
      const std::size_t child = 4 * place + 1;
      if (child >= size) {
        break;
      }
      std::size_t best = child;
      if (child + 4 <= size) {
        // Four children: the least of two pairs, then of the two.
        const Queued* c = heap_.data() + child;
        const std::size_t a = c[1].key < c[0].key ? 1 : 0;
        const std::size_t b = c[3].key < c[2].key ? 3 : 2;
        best = child + (c[b].key < c[a].key ? b : a);
      } else {
        for (std::size_t c = child + 1; c < size; ++c) {
          if (heap_[c].key < heap_[best].key) {
            best = c;
          }
        }
      }
      if (!(heap_[best].key < last.key)) {
        break;
      }
      heap_[place] = heap_[best];
      at_[static_cast<std::size_t>(heap_[place].node)] = static_cast<std::int32_t>(place);
      place = best;
    }
    heap_[place] = last;
    at_[static_cast<std::size_t>(last.node)] = static_cast<std::int32_t>(place);
  }
  return least;
}

bool ShortestDistances::fromSource(int source, float* row) {
  const auto n = static_cast<std::size_t>(nodes_);
  std::fill(row, row + n, NoLinkDistance);
  std::fill(at_.begin(), at_.end(), NotReached);
  heap_.clear();
  const auto s = static_cast<std::size_t>(source - 1);
  row[s] = 0;
  heap_.push_back({0.0f, source - 1});
  at_[s] = 0;
  std::size_t settled = 0;
  while (!heap_.empty()) {
    const Queued e = popLeast();
    const auto u = static_cast<std::size_t>(e.node);
    at_[u] = Settled;
    ++settled;
    const float tu = e.key;
    const Arc* arc = arcs_.data() + first_[u];
    const Arc* const end = arcs_.data() + first_[u + 1];
    for (; arc != end; ++arc) {
      const auto v = static_cast<std::size_t>(arc->to);
      // The sum is rounded to a 32-bit real before it is compared.
      const float through = tu + arc->length;
      if (through < row[v]) {
        const std::int32_t place = at_[v];
        if (place == Settled) {
          continue;
        }
        row[v] = through;
        if (place == NotReached) {
          heap_.emplace_back();
          siftUp(heap_.size() - 1, {through, arc->to});
        } else {
          siftUp(static_cast<std::size_t>(place), {through, arc->to});
        }
      }
    }
  }
  return settled == n;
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

// Hands the rows to the sink in order, about a megabyte at a time, without
// copying them: a row's text is taken by swapping buffers, and the caller
// gets back an emptied one to fill again.
class RowWriter {
 public:
  RowWriter(const MatrixSink& sink, int count) : sink_(sink) {
    countLine_.resize(NumberFormMaxSize + 2);
    countLine_.resize(static_cast<std::size_t>(
        writeMatrixLine(countLine_.data(), static_cast<float>(count)) - countLine_.data()));
  }
  void add(std::string& rowText, int source) {
    if (held_ == rows_.size()) {
      rows_.emplace_back();
    }
    rows_[held_].swap(rowText);
    rowText.clear();
    bytes_ += rows_[held_].size();
    ++held_;
    sources_.push_back(source);
    if (bytes_ >= sink_.pieceBytes) {
      flush();
    }
  }
  void finish(int lastSource) {
    flush();
    if (sink_.progress) {
      sink_.progress(lastSource);
    }
  }

 private:
  void flush() {
    if (!first_ && held_ == 0) {
      return;
    }
    views_.clear();
    if (first_) {
      views_.emplace_back(countLine_);
      first_ = false;
    }
    for (std::size_t i = 0; i < held_; ++i) {
      views_.emplace_back(rows_[i]);
    }
    sink_.write(views_);
    held_ = 0;
    bytes_ = 0;
    if (sink_.progress) {
      for (const int source : sources_) {
        sink_.progress(source);
      }
    }
    sources_.clear();
  }

  const MatrixSink& sink_;
  std::string countLine_;
  bool first_ = true;
  std::vector<std::string> rows_;  // the first held_ are rows to write
  std::size_t held_ = 0;
  std::size_t bytes_ = 0;
  std::vector<int> sources_;
  std::vector<std::string_view> views_;
};

MatrixBuildResult buildOnThisThread(const DirectDistances& dm, const MatrixSink& sink) {
  MatrixBuildResult result;
  RowWriter writer(sink, dm.nodes);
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
  writer.finish(dm.nodes);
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
  // Rows for some 32 megabytes (about 20 bytes a value), so that the
  // workers go on while the writer hands rows to the file.
  const std::size_t rowBytes = static_cast<std::size_t>(n) * 20;
  const int slotCount = static_cast<int>(std::clamp<std::size_t>(
      (std::size_t{32} << 20) / rowBytes, static_cast<std::size_t>(3 * workers.count()),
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
      RowWriter writer(sink, n);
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
        writer.finish(n);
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
