// The headless front end: key scripts, and the trace of the real `kora`
// binary, whose exact format automated checks read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/options.h"
#include "frontends/headless/key_recorder.h"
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
  EXPECT_FALSE(parseScript("{F8888888889}", &error));  // found by fuzzing: no overflow
  EXPECT_FALSE(parseScript("{RET", &error));
  EXPECT_FALSE(error.empty());
}

// Every key the terminal can give is written in the notation so that the
// script reader gives the same key back.
TEST(Script, EveryKeyWrittenInTheNotationReadsBackAsItself) {
  std::vector<Key> all;
  for (int code = 1; code < 256; ++code) {
    if (code != '\n') {  // the terminal turns a line feed into RETURN
      all.push_back(Key(1, static_cast<char>(code)));
    }
  }
  for (int f = 1; f <= 10; ++f) {
    all.push_back(keys::scan(58 + f));
  }
  for (const Key& k : {keys::Up, keys::Down, keys::Left, keys::Right, keys::Home, keys::End,
                       keys::PgUp, keys::PgDn, keys::Ins, keys::Del}) {
    all.push_back(k);
  }
  std::string script;
  for (const Key& k : all) {
    const std::string text = scriptForKey(k);
    ASSERT_FALSE(text.empty()) << "code " << static_cast<int>(static_cast<unsigned char>(k.back()));
    auto back = parseScript(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, std::vector<Key>{k}) << text;
    script += text;
  }
  EXPECT_EQ(parseScript(script), all);
  const struct {
    Key key;
    const char* text;
  } named[] = {
      {keys::Return, "\n"}, {"{", "{{"},         {keys::Escape, "{ESC}"}, {keys::Backspace, "{BS}"},
      {keys::F1, "{F1}"},   {keys::F10, "{F10}"}, {keys::PgDn, "{PGDN}"}, {"\x8e", "Ä"},
      {"\x01", "☺"},        {"\t", "○"},           {keys::scan(87), ""},   {"\n", ""},
  };
  for (const auto& n : named) {
    EXPECT_EQ(scriptForKey(n.key), n.text);
  }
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

// The keys read in a run, recorded and replayed, give the same screens:
// the record holds every key once, in the notation, however the original
// script wrote it.
TEST(Record, ARecordedSessionReplaysToTheSameScreens) {
  const std::filesystem::path record =
      std::filesystem::temp_directory_path() / ("kora-record-" + std::to_string(::getpid()));
  const std::string clock = " --trace --clock \"02-01-2027 09:05:40\"";
  // Welcome, geobase with F1 and F2, the manual's page 10 and page 2,
  // the farewell; CR LF and {RET} are both RETURN.
  const std::string script =
      "    1{F1}x{F2}ADEMOX{BS}SET\r\n{RET}6{UP}Ä2n{RET}0";
  KoraRun first = runKora(script, "--record '" + record.string() + "'" + clock);
  ASSERT_EQ(first.status, 0) << first.out;
  std::ifstream in(record, std::ios::binary);
  std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(record);
  EXPECT_EQ(recorded, "    1{F1}x{F2}ADEMOX{BS}SET\n\n6{UP}Ä2n\n0");
  KoraRun replay = runKora(recorded, clock);
  EXPECT_EQ(replay.status, 0);
  EXPECT_TRUE(replay.out == first.out) << "first run:\n" << first.out << "\nreplay:\n" << replay.out;
  EXPECT_NE(first.out.find("@@ end: program ended"), std::string::npos);
  EXPECT_NE(first.out.find("PROGRAMMERS' NOTES"), std::string::npos);  // the manual was found
}

// The recorder stands between the terminal and the program in every
// terminal run: a key typed during a welcome pause must reach the pause.
TEST(Record, TheRecorderPassesOnWhetherAKeyWaits) {
  struct Waiting : Console {
    Key readKey() override { return "x"; }
    void tone() override {}
    bool keyWaiting() override { return waiting; }
    bool waiting = false;
  } inner;
  KeyRecorder recorder(inner, nullptr);
  EXPECT_FALSE(recorder.keyWaiting());
  inner.waiting = true;
  EXPECT_TRUE(recorder.keyWaiting());
}

TEST(Options, UnusableOptionsExitWithStatus2) {
  for (const char* args : {"--bogus", "--clock 13-45-2027", "--drive 1=x", "--clock", "--record",
                           "--record /nonexistent-dir/keys.txt"}) {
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
