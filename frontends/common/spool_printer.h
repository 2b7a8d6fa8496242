#pragma once

#include "platform/printer.h"

namespace kora {

// Printouts handed to the system print spooler, one job per printout.
class SpoolPrinter : public Printer {
 public:
  bool ready() override;
  void write(std::string_view utf8) override;
  // Graphics screens are saved in the current directory; the spooler gets
  // the line naming the file.
  std::string imageDirectory() const override { return "."; }
};

}  // namespace kora
