/*
 * Runs one job on several std::threads while the calling thread does its own work beside them. An
 * exception in the calling thread is held back until the started threads are joined, then
 * rethrown.
 */
#include "frontends/common/thread_workers.h"

#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace kora {

ThreadWorkers::ThreadWorkers(int count) {
  if (count < 1) {
    count = static_cast<int>(std::thread::hardware_concurrency());
  }
  count_ = count < 1 ? 1 : count;
}

void ThreadWorkers::run(const std::function<void(int)>& job,
                        const std::function<void()>& alongside) {
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(count_));
  std::exception_ptr failure;
  try {
    for (int i = 0; i < count_; ++i) {
      try {
        threads.emplace_back(job, i);
      } catch (const std::system_error&) {
        break;  // the jobs already running share out the work
      }
    }
    if (threads.empty()) {
      throw std::bad_alloc();
    }
    alongside();
  } catch (...) {
    failure = std::current_exception();
  }
  // The joins come before any rethrow: destroying a std::thread that is still joinable ends the
  // process.
  for (std::thread& t : threads) {
    t.join();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace kora
