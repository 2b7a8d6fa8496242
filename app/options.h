#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kora {

// The command line. None of the options changes what the program does,
// only where it runs.
struct Options {
  std::string script;          // --script FILE ("-" for standard input)
  bool trace = false;          // --trace
  std::string clock;           // --clock "MM-DD-YYYY HH:MM:SS"
  std::string pngDir;          // --png DIR
  bool mono = false;           // --mono
  std::vector<std::pair<char, std::string>> drives;  // --drive L=DIR
  std::string printer;         // --printer DEST
  std::string record;          // --record FILE
  // A session of `kora serve`: the console is the stream socket with this
  // descriptor (the hidden option --web-console N, given by the server).
  int webConsole = -1;
  bool help = false;
  bool version = false;
};

// Parses argv; on unusable options returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

std::string usageText();

}  // namespace kora
