#pragma once

#include "platform/workers.h"

namespace kora {

// Workers on std::thread: one job per hardware thread the machine reports
// (at least 1), or `count` when given.
class ThreadWorkers : public Workers {
 public:
  explicit ThreadWorkers(int count = 0);
  int count() const override { return count_; }
  void run(const std::function<void(int)>& job,
           const std::function<void()>& alongside) override;

 private:
  int count_;
};

}  // namespace kora
