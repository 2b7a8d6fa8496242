// The spatial analyses from the command line: `kora weights`, `kora moran`
// and the GAL form of `kora export`.
#include "interchange/spatial_commands.h"

#include <cstdlib>
#include <fstream>

#include "autocorrelation/autocorrelation_report.h"
#include "autocorrelation/weights_file.h"
#include "platform/numbered_error.h"
#include "shell/file_naming.h"
#include "spatial_regression/spatial_regression_dialogue.h"
#include "variables/variable_file.h"

namespace kora {

namespace fs = std::filesystem;

namespace {

// A session on the map STEM with the command's drives.
struct MapSession {
  // Declared before `s`, which is built from it: members are initialised in the order of
  // declaration.
  Machine machine;
  Session s{machine};
  MapSession(const CommandLine& line, const std::string& stem) {
    checkStem(stem);
    mapDrives(machine.files, line);
    s.state.dataFilePrefix = stem;
    // A stem such as "B:TOWN" makes "B:" the default drive; a stem without a colon in second place
    // leaves it empty.
    s.state.defaultDrive = stem.size() >= 2 && stem[1] == ':' ? stem.substr(0, 2) : "";
  }
  // A file the command needs: missing, it ends the command plainly.
  void need(const std::string& extension) {
    // The name is built from the session's prefix and drive, so this works only after the
    // constructor has set them.
    const std::string name = dataFileName(s, extension);
    if (!dataFileExists(s, name)) {
      throw InterchangeError(fileErrorText(name, 53));
    }
  }
};

// The files the weights a name gives are read from.
void needFilesOf(MapSession& m, const std::string& named) {
  // Run before weightsNamed, so that a missing file is reported by its name. "file:A" has six
  // characters and asks for the extension WTA. A name that fits none of the forms passes without a
  // check here and is left to weightsNamed.
  if (named == "queen" || named == "rook") m.need("REG");
  if (named.starts_with("knn:") || named.starts_with("band:")) m.need("PTC");
  if (named.starts_with("file:") && named.size() == 6) m.need("WT" + named.substr(5));
}

// Runs `body`, turning the program's own refusals and file errors into
// the command's plain message.
template <typename Body>
auto plainly(Body body) {
  // The run functions catch InterchangeError alone, so errors from the map files and the analysis
  // must be turned into one here to end in a message and the return value 2. Exceptions of other
  // types pass through as they are, among them the InterchangeErrors that a body throws for a bad
  // variable.
  try {
    return body();
  } catch (const SpatialInputError& e) {
    throw InterchangeError(e.what());
  } catch (const NumberedError& e) {
    throw InterchangeError("a map file cannot be read (error " + std::to_string(e.number) +
                           " at " + std::to_string(e.location) + ")");
  }
}

// The whole text must be used up: "12x" stops at the x and is refused. Empty text needs its own
// test, because strtol then leaves `end` on the terminating zero, as it does after a good number.
// Both bounds are allowed values.
long wholeNumber(const std::string& text, const std::string& option, long low, long high) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) {
    throw InterchangeError(option + " wants a whole number from " + std::to_string(low) +
                           " to " + std::to_string(high) + ", not \"" + text + "\"");
  }
  return v;
}

// A variable by its number or its name (exactly, else ignoring case).
int variableNumber(const VariableTable& table, const std::string& wanted) {
  // Text that reads as a number throughout is taken as a number and not looked up as a name: in a
  // map of 12 variables, "1990" is an error even if a variable is called that, while "1990A" goes
  // on to the names. The result is 1-based; the table's vectors are indexed with one less.
  char* end = nullptr;
  const long v = std::strtol(wanted.c_str(), &end, 10);
  if (!wanted.empty() && *end == '\0') {
    if (v >= 1 && v <= table.variableCount()) return static_cast<int>(v);
    throw InterchangeError("there is no variable number " + wanted + " (the map has " +
                           std::to_string(table.variableCount()) + ")");
  }
  // Exact matches are tried over the whole table first, so that names differing only in case can
  // each be reached. The second pass returns the first match in table order.
  for (int k = 1; k <= table.variableCount(); ++k) {
    if (table.names[static_cast<std::size_t>(k - 1)] == wanted) return k;
  }
  auto lower = [](std::string t) {
    // The cast to unsigned char matters for letters outside ASCII, since tolower is undefined for
    // negative values other than EOF.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  for (int k = 1; k <= table.variableCount(); ++k) {
    if (lower(table.names[static_cast<std::size_t>(k - 1)]) == lower(wanted)) return k;
  }
  throw InterchangeError("there is no variable \"" + wanted + "\" in the map");
}

// Writes beside the target and then renames, so a failed write leaves an existing file as it was:
// out/map.gal is first written as out/.map.gal.part. The same directory keeps the rename within
// one file system. An existing target is replaced without asking, so the caller has to check for
// it first.
void writeWhole(const fs::path& file, const std::string& bytes) {
  const fs::path temporary = file.parent_path() / ("." + file.filename().string() + ".part");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closed before the test, because buffered bytes may fail to reach the disk only now, and
    // before the removal, because some platforms refuse to delete an open file.
    out.close();
    if (!out) {
      // A failure to remove the partial file is ignored; the write error is what gets reported.
      std::error_code ec;
      fs::remove(temporary, ec);
      throw InterchangeError(file.string() + ": cannot be written");
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw InterchangeError(file.string() + ": cannot be written");
  }
}

}  // namespace

std::string weightsUsage() {
  return "Usage: kora weights STEM --queen|--rook|--knn K|--band D [options]\n"
         "Makes the spatial weights of the map STEM and prints their summary.\n"
         "  --queen         regions that share a point of the map (STEM.REG)\n"
         "  --rook          regions that share an edge (STEM.REG)\n"
         "  --knn K         the K nearest centroids (STEM.PTC)\n"
         "  --band D        every centroid within D grid units (STEM.PTC)\n"
         "  --binary        summarise binary weights (default: row-standardised)\n"
         "  --write C       write the weights file STEM.WTC\n"
         "  --force         replace an existing weights file\n"
         "  --drive L=DIR   drive letter L names directory DIR, as for the menus\n"
         "  --help          this text\n";
}

std::string moranUsage() {
  return "Usage: kora moran STEM VARIABLE [options]\n"
         "Moran's I and Geary's C of a variable (its number or its name), as\n"
         "option 3 of the analysis menu reports them.\n"
         "  --weights W       queen (default), rook, knn:K, band:D or file:C (STEM.WTC)\n"
         "  --binary          binary weights (default: row-standardised)\n"
         "  --symmetrise      make the neighbour lists symmetric first\n"
         "  --permutations N  random permutations (default 999; 0 for none)\n"
         "  --seed S          where the permutations' random numbers start (default 1)\n"
         "  --lisa            the local Moran statistics of every region as well\n"
         "  --json            one JSON object with every figure\n"
         "  --drive L=DIR     drive letter L names directory DIR, as for the menus\n"
         "  --help            this text\n";
}

// Checks the arguments before opening the map, then prints the summary and writes last. A refusal
// to replace a file therefore comes after the summary has been printed. Returns 0 when done and 2
// after a complaint.
int runWeights(const std::vector<std::string>& args, const CommandOutput& out) {
  try {
    const CommandLine line = parseCommandLine(args, {"--knn", "--band", "--write"},
                                              {"--queen", "--rook", "--binary", "--force", "--help"});
    if (line.has("--help")) {
      out.say(weightsUsage());
      return 0;
    }
    if (line.positional.size() != 1) {
      throw InterchangeError("weights wants STEM\n" + weightsUsage());
    }
    // The options are turned into the names that `kora moran --weights` also takes, so "--knn 4"
    // becomes "knn:4". Collecting them in a list catches both none and more than one with a single
    // test.
    std::vector<std::string> given;
    if (line.has("--queen")) given.push_back("queen");
    if (line.has("--rook")) given.push_back("rook");
    if (line.values.count("--knn")) given.push_back("knn:" + line.value("--knn"));
    if (line.values.count("--band")) given.push_back("band:" + line.value("--band"));
    if (given.size() != 1) {
      throw InterchangeError("give one of --queen, --rook, --knn K and --band D");
    }
    const std::string write = line.value("--write");
    // Tested only when the option was given, so an empty `write` further down means that no file
    // is wanted. "C" leads to the extension WTC.
    if (line.values.count("--write") && write.size() != 1) {
      throw InterchangeError("--write wants one character, the last of the extension");
    }
    MapSession m(line, line.positional[0]);
    needFilesOf(m, given[0]);
    // This command reads no variable file, so it has no region count to pass on and gives 0.
    ChosenWeights w = plainly([&] { return weightsNamed(m.s, given[0], 0); });
    // Must come before the matrix and the description, which both use the standardisation.
    if (line.has("--binary")) w.standardisation = Standardisation::Binary;
    const WeightMatrix matrix = weightMatrix(w.lists, w.standardisation);
    out.say("Weights of " + line.positional[0] + ": " + w.describe());
    out.say("  regions: " + std::to_string(w.lists.count()));
    out.say("  " + weightsSummaryText(w.lists));
    // The cast keeps the fraction: 10 links over 4 regions give 2.5.
    out.say("  average neighbours: " +
            jsonNumber(static_cast<double>(w.lists.links()) / w.lists.count()));
    out.say(std::string("  symmetric: ") + (w.lists.symmetric() ? "yes" : "no"));
    out.say("  S0 " + jsonNumber(matrix.S0) + ", S1 " + jsonNumber(matrix.S1) + ", S2 " +
            jsonNumber(matrix.S2));
    if (!write.empty()) {
      const std::string name = dataFileName(m.s, "WT" + write);
      if (dataFileExists(m.s, name) && !line.has("--force")) {
        throw InterchangeError(name + " already exists; give --force to replace it");
      }
      // Only the neighbour lists are handed over, so --binary changes the printed figures but not
      // the file.
      writeFileSet(m.machine.files, {{name, weightsFileBytes(w.lists)}});
      out.say("Wrote " + name);
    }
    return 0;
  } catch (const InterchangeError& e) {
    out.complain(std::string("kora weights: ") + e.what());
    return 2;
  }
}

int runMoran(const std::vector<std::string>& args, const CommandOutput& out, Workers* workers) {
  try {
    const CommandLine line =
        parseCommandLine(args, {"--weights", "--permutations", "--seed"},
                         {"--binary", "--symmetrise", "--lisa", "--json", "--help"});
    if (line.has("--help")) {
      out.say(moranUsage());
      return 0;
    }
    if (line.positional.size() != 2) {
      throw InterchangeError("moran wants STEM and VARIABLE\n" + moranUsage());
    }
    PermutationPlan plan;
    plan.workers = workers;
    if (line.values.count("--permutations")) {
      // The upper bound keeps the value within an int.
      plan.permutations =
          static_cast<int>(wholeNumber(line.value("--permutations"), "--permutations", 0, 999999));
    }
    if (line.values.count("--seed")) {
      // The lower bound of 0 keeps a negative seed from wrapping round in the unsigned type.
      plan.start = static_cast<std::uint64_t>(
          wholeNumber(line.value("--seed"), "--seed", 0, 2147483647));
    }
    const std::string named = line.values.count("--weights") ? line.value("--weights") : "queen";
    MapSession m(line, line.positional[0]);
    m.need("VAR");
    needFilesOf(m, named);
    // The table is read first because both the variable's number and the weights depend on it. All
    // of this runs inside one `plainly`, so a failure at any step ends in the same kind of
    // message.
    const AutocorrelationAnalysis a = plainly([&] {
      const VariableTable table = readVariableFile(m.s);
      const int v = variableNumber(table, line.positional[1]);
      ChosenWeights w = weightsNamed(m.s, named, table.regionCount);
      // Lists that are symmetric already are left alone, and the label gets its addition only when
      // they were really changed.
      if (line.has("--symmetrise") && !w.lists.symmetric()) {
        w.lists = w.lists.symmetrised();
        w.file += " symmetrised";
      }
      if (line.has("--binary")) w.standardisation = Standardisation::Binary;
      const auto& column = table.values[static_cast<std::size_t>(v - 1)];
      // The column is copied into doubles, whatever type the table stores.
      return analyseAutocorrelation(table.names[static_cast<std::size_t>(v - 1)],
                                    std::vector<double>(column.begin(), column.end()),
                                    std::move(w), plan);
    });
    if (line.has("--json")) {
      // Returns before any heading is printed, so that the output is the JSON object and nothing
      // else.
      out.say(autocorrelationJson(a, line.has("--lisa")));
      return 0;
    }
    out.say("SPATIAL AUTOCORRELATION OF " + a.variable);
    // Taken by value, because the blanks at the end of each line are cut off before printing.
    for (std::string l : autocorrelationReportLines(a)) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
      out.say(l);
    }
    // Tests the lists the analysis used, so the hint does not appear once --symmetrise has done
    // its work.
    if (!a.weights.lists.symmetric()) {
      out.say("  (the neighbour lists are not symmetric; --symmetrise makes them so)");
    }
    if (line.has("--lisa")) {
      out.say("");
      out.say(lisaHeading());
      // Regions are numbered from 1, so the loop includes n.
      for (int r = 1; r <= a.global.n; ++r) out.say(lisaLine(a, r));
    }
    return 0;
  } catch (const InterchangeError& e) {
    out.complain(std::string("kora moran: ") + e.what());
    return 2;
  }
}

std::string regressUsage() {
  return "Usage: kora regress STEM DEPENDENT INDEPENDENT... [options]\n"
         "The regression of DEPENDENT on one to four INDEPENDENT variables (numbers\n"
         "or names), as option 4 of the analysis menu reports it: OLS alone, OLS with\n"
         "the spatial diagnostics of its residuals (--weights), or a spatial model.\n"
         "  --weights W     queen, rook, knn:K, band:D or file:C (STEM.WTC)\n"
         "  --binary        binary weights (default: row-standardised)\n"
         "  --lag           the spatial lag model (queen unless --weights says)\n"
         "  --error         the spatial error model (queen unless --weights says)\n"
         "  --symmetrise    make the neighbour lists symmetric first\n"
         "  --json          one JSON object with every figure\n"
         "  --drive L=DIR   drive letter L names directory DIR, as for the menus\n"
         "  --help          this text\n";
}

// Follows the same course as runMoran, with one analysis object that is partly filled from the
// options, completed from the map and then exchanged for the finished result.
int runRegress(const std::vector<std::string>& args, const CommandOutput& out) {
  try {
    const CommandLine line = parseCommandLine(
        args, {"--weights"}, {"--binary", "--lag", "--error", "--symmetrise", "--json", "--help"});
    if (line.has("--help")) {
      out.say(regressUsage());
      return 0;
    }
    // STEM and DEPENDENT plus one to four independents make three to six arguments.
    if (line.positional.size() < 3 || line.positional.size() > 6) {
      throw InterchangeError("regress wants STEM, DEPENDENT and one to four INDEPENDENT\n" +
                             regressUsage());
    }
    if (line.has("--lag") && line.has("--error")) {
      throw InterchangeError("give --lag or --error, not both");
    }
    SpatialRegressionAnalysis a;
    a.fit.model = line.has("--lag")     ? SpatialModel::Lag
                  : line.has("--error") ? SpatialModel::Error
                                        : SpatialModel::Ols;
    // Giving --weights without a model is what asks for the diagnostics. --binary or --symmetrise
    // alone does not bring weights in, and then has no effect.
    a.withWeights = a.fit.model != SpatialModel::Ols || line.values.count("--weights") > 0;
    const std::string named = line.values.count("--weights") ? line.value("--weights") : "queen";
    MapSession m(line, line.positional[0]);
    m.need("VAR");
    // Plain OLS needs no neighbours, so it also runs on a map without the files for them.
    if (a.withWeights) needFilesOf(m, named);
    // The body fills the outer `a` by reference and moves it into the analysis, whose result is
    // assigned back. The model and withWeights set above travel along in it.
    a = plainly([&] {
      const VariableTable table = readVariableFile(m.s);
      const int dependent = variableNumber(table, line.positional[1]);
      std::vector<int> independents;
      for (std::size_t i = 2; i < line.positional.size(); ++i) {
        const int v = variableNumber(table, line.positional[i]);
        if (v == dependent) {
          throw InterchangeError(line.positional[i] + " is the dependent variable");
        }
        independents.push_back(v);
        // Names and numbers are added together, so both lists keep the order of the command line.
        a.independents.push_back(table.names[static_cast<std::size_t>(v - 1)]);
      }
      a.dependent = table.names[static_cast<std::size_t>(dependent - 1)];
      // Stands in when no weights are used: one empty list per region, so its size still agrees
      // with the table.
      NeighbourLists none;
      none.lists.resize(static_cast<std::size_t>(table.regionCount));
      if (a.withWeights) {
        a.weights = weightsNamed(m.s, named, table.regionCount);
        if (line.has("--symmetrise") && !a.weights.lists.symmetric()) {
          a.weights.lists = a.weights.lists.symmetrised();
          a.weights.file += " symmetrised";
        }
        if (line.has("--binary")) a.weights.standardisation = Standardisation::Binary;
      }
      // Built before `a` is moved from, since it reads the weights and is given a.regions.
      const SpatialRegressionData data = spatialRegressionData(
          table, dependent, independents, {}, a.withWeights ? a.weights.lists : none,
          a.weights.standardisation, a.regions);
      return analyseSpatialRegression(std::move(a), data);
    });
    if (line.has("--json")) {
      out.say(spatialRegressionJson(a));
      return 0;
    }
    out.say("SPATIAL REGRESSION OF " + a.dependent);
    auto say = [&](std::vector<std::string> lines) {
      for (std::string l : lines) {
        while (!l.empty() && l.back() == ' ') l.pop_back();
        out.say(l);
      }
    };
    say(modelReportLines(a));
    // The diagnostics belong to OLS residuals, so the lag and error models print their model
    // report alone.
    if (a.fit.model == SpatialModel::Ols && a.withWeights) {
      out.say("");
      say(diagnosticsReportLines(a));
    }
    return 0;
  } catch (const InterchangeError& e) {
    out.complain(std::string("kora regress: ") + e.what());
    return 2;
  }
}

// Has no handler of its own: every refusal leaves as an InterchangeError for the caller to report.
// The weights are made before the target is looked at, so a problem with the map is reported
// first.
int exportGal(const CommandLine& line, const std::string& stem, const fs::path& file,
              const CommandOutput& out) {
  const std::string named = line.values.count("--weights") ? line.value("--weights") : "queen";
  MapSession m(line, stem);
  needFilesOf(m, named);
  const ChosenWeights w = plainly([&] { return weightsNamed(m.s, named, 0); });
  std::error_code ec;
  // If the existence test itself fails it counts as "not there", and the write that follows
  // reports the trouble.
  if (fs::exists(file, ec) && !line.has("--force")) {
    throw InterchangeError(file.string() + " already exists; give --force to replace it");
  }
  writeWhole(file, galText(w.lists));
  // Only the part of the description before its first comma is shown; without a comma, find gives
  // npos and the whole text is used.
  out.say("Wrote " + file.string() + ": " + w.describe().substr(0, w.describe().find(',')) +
          ", " + std::to_string(w.lists.count()) + " regions, " +
          std::to_string(w.lists.links()) + " links");
  return 0;
}

}  // namespace kora
