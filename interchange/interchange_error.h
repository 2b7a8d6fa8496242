#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kora {

// A conversion that cannot go on; what() is the plain message for the user.
struct InterchangeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where the conversion commands report: the summary, the message of a
// failure, and (where set) the progress of a long command.
struct CommandOutput {
  std::function<void(std::string_view)> say;
  std::function<void(std::string_view)> complain;
  std::function<void(std::string_view)> progress = {};
};

}  // namespace kora
