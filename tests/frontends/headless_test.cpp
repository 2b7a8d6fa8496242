// The headless front end: key scripts, and the trace of the real `kora`
// binary, whose exact format automated checks read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/options.h"
#include "frontends/headless/script.h"

namespace kora {
namespace {

TEST(Script, KeysAndNamedKeys) {
  auto keys = parseScript("1a\n{RET}{F1}{F10}{UP}{DEL}{{x\r\nÄ");
  ASSERT_TRUE(keys);
  std::vector<Key> expected = {"1", "a", "\r", "\r", keys::F1, keys::F10, keys::Up,
                               keys::Del, "{", "x", "\r", "\x8e"};
  EXPECT_EQ(*keys, expected);
  std::string error;
  EXPECT_FALSE(parseScript("{F11}", &error));
  EXPECT_FALSE(parseScript("{RET", &error));
  EXPECT_FALSE(error.empty());
}

struct KoraRun {
  int status = -1;
  std::string out;
};

// Runs the real program with a script and returns its exit status and
// standard output.
KoraRun runKora(const std::string& script, const std::string& args) {
  const char* binDir = std::getenv("KORA_BINARY_DIR");
  std::filesystem::path bin =
      std::filesystem::path(binDir != nullptr ? binDir : KORA_BUILD_DIR) / "app" / "kora";
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("kora-trace-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "keys.txt", std::ios::binary) << script;
  std::string cmd = "cd '" + dir.string() + "' && '" + bin.string() +
                    "' --script keys.txt " + args + " 2>&1";
  KoraRun run;
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) {
    run.out.append(buf, n);
  }
  int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::filesystem::remove_all(dir);
  return run;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

TEST(Trace, WelcomeToMainMenuToFarewell) {
  KoraRun run = runKora("    0", "--trace --clock \"02-01-2027 09:05:40\"");
  ASSERT_EQ(run.status, 0) << run.out;
  auto out = lines(run.out);
  // Five key reads (credits, notice, greeting, steps, main menu), each a
  // header and 25 rows, then the final block and the end line.
  ASSERT_EQ(out.size(), 6u * 26u + 1u) << run.out;
  EXPECT_EQ(out[0], "@@ screen 1 beeps=0");
  EXPECT_EQ(out[26], "@@ screen 2 beeps=1");  // the notice beeps
  EXPECT_EQ(out[104], "@@ screen 5 beeps=4");
  EXPECT_EQ(out[105], "          VELDMARK (KORA)                                                KORA/5");
  EXPECT_EQ(out[105 + 4], "          1   GEOBASE FORMATION");
  EXPECT_EQ(out[105 + 16], "          0   EXIT TO DOS");
  EXPECT_EQ(out[105 + 24], "Choose desired option:");
  EXPECT_EQ(out[130], "@@ final beeps=4");
  EXPECT_EQ(out[130 + 16], "              ║            The time now is 09:05.               ║");
  EXPECT_EQ(out[156], "@@ end: program ended");
}

TEST(Trace, ScriptExhausted) {
  KoraRun run = runKora(" ", "--trace --clock \"02-01-2027 09:05:40\"");
  EXPECT_EQ(run.status, 0);
  auto out = lines(run.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "@@ end: script exhausted");
  EXPECT_EQ(out[2 * 26], "@@ final beeps=1");
}

TEST(Options, UnusableOptionsExitWithStatus2) {
  for (const char* args : {"--bogus", "--clock 13-45-2027", "--drive 1=x", "--clock"}) {
    EXPECT_EQ(runKora("", args).status, 2) << args;
  }
}

TEST(Options, TheClockHoldsTheDatesOfThePcsClock) {
  const struct {
    const char* clock;
    bool accepted;
  } cases[] = {
      {"01-01-1980 00:00:00", true},  {"12-31-2099 23:59:59", true},
      {"02-01-2027 09:05:40", true},  {"12-31-1979 23:59:59", false},
      {"12-31-1969 23:59:59", false}, {"01-01-1900 00:00:00", false},
      {"01-01-2100 00:00:00", false}, {"12-31-9999 23:59:59", false},
  };
  for (const auto& c : cases) {
    std::string error;
    auto options = parseOptions({"--clock", c.clock}, error);
    EXPECT_EQ(options.has_value(), c.accepted) << c.clock;
    if (!c.accepted) {
      EXPECT_NE(error.find("01-01-1980 to 12-31-2099"), std::string::npos) << error;
    }
  }
  KoraRun run = runKora("", "--clock \"12-31-1969 23:59:59\"");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("--clock wants a date from 01-01-1980 to 12-31-2099"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace kora
