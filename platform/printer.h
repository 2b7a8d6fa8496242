#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics_screen.h"

namespace kora {

// Saves a graphics screen as an image file at a path that must not exist
// yet; false when it cannot. The front ends supply it: image formats are
// no part of the platform.
using ImageWriter = std::function<bool(const std::string& path, const GraphicsScreen&)>;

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

  void setImageWriter(ImageWriter writer) { imageWriter_ = std::move(writer); }
  // Saves the graphics screen in the image directory as stem + "-N.png",
  // N the first number from 1 whose file does not exist yet, and returns
  // that file name; empty when there is no image directory or writer, or
  // the file cannot be written.
  std::string saveImage(const GraphicsScreen& screen, std::string_view stem);

 private:
  ImageWriter imageWriter_;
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
