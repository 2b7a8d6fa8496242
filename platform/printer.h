#pragma once

#include <string>
#include <string_view>

namespace kora {

// Where printouts go. Text arrives in UTF-8, whole lines ended by "\n".
class Printer {
 public:
  virtual ~Printer() = default;
  // Whether a printer answers (for a file: whether it can be opened for
  // appending).
  virtual bool ready() = 0;
  virtual void write(std::string_view utf8) = 0;
  // The directory beside which graphics printouts are saved; empty when
  // none.
  virtual std::string imageDirectory() const { return {}; }
};

// A text file that printouts are appended to.
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  bool ready() override;
  void write(std::string_view utf8) override;
  std::string imageDirectory() const override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// No printer connected: never ready, prints nothing.
class NoPrinter : public Printer {
 public:
  bool ready() override { return false; }
  void write(std::string_view) override {}
};

}  // namespace kora
