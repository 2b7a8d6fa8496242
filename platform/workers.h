#pragma once

#include <functional>

namespace kora {

// The machine's cores, for long computations made of independent parts.
// A front end that can run threads supplies one (Machine::workers); without
// it the program does the work on its own thread.
class Workers {
 public:
  virtual ~Workers() = default;
  // How many jobs run() starts (at least 1).
  virtual int count() const = 0;
  // Runs job(0) .. job(count() - 1), each on a thread of its own, while the
  // calling thread runs `alongside`; returns when all have ended. Jobs must
  // not throw. An exception from `alongside` is passed on once the jobs have
  // ended, so `alongside` must tell them to stop before it throws. When the
  // system refuses some threads, fewer jobs run (never none: then run()
  // throws std::bad_alloc before `alongside`), so jobs take their share of
  // the work from a common counter rather than by their index.
  virtual void run(const std::function<void(int)>& job,
                   const std::function<void()>& alongside) = 0;
};

}  // namespace kora
