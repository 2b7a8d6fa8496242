/*
 * Gets spatial weights from the user, by a menu or from a short text such as knn:4, and puts them
 * into words. The menu turns every choice but a weights file into such a text for weightsNamed, so
 * both routes share the same building code and checks. Each data file read has its region count
 * compared with the caller's. Unusable input is thrown as SpatialInputError: the menu shows the
 * message and returns no weights, while weightsNamed passes it on to its caller.
 */
#include "autocorrelation/weights_dialogue.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "autocorrelation/autocorrelation_locations.h"
#include "autocorrelation/weights_file.h"
#include "geobase/region_file.h"
#include "points/points_file.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/replace_question.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

constexpr const char* ExtensionPrompt =
    "Press the last character of the filename extension you want.";

// A regions value of 0 or less means there is nothing to compare with, and any count is accepted.
void checkCount(int found, int regions, const std::string& file) {
  if (regions > 0 && found != regions) {
    throw SpatialInputError(file + " holds " + std::to_string(found) +
                            " regions, the *.VAR file " + std::to_string(regions) + ".");
  }
}

struct Centroids {
  std::vector<double> x, y;
};

Centroids readCentroids(Session& s, int regions) {
  const std::string name = dataFileName(s, "PTC");
  const PointSet set = readPointsFile(s, name, loc::ReadWeightsCentroids);
  checkCount(set.count(), regions, name);
  Centroids c;
  // Points count from 1 and the vectors from 0, so region r lands at r - 1, as the distance
  // functions expect.
  for (int i = 1; i <= set.count(); ++i) {
    c.x.push_back(set.X(i));
    c.y.push_back(set.Y(i));
  }
  return c;
}

NeighbourLists contiguity(Session& s, bool queen, int regions) {
  const std::string name = dataFileName(s, "REG");
  const RegionTable table =
      parseRegionFile(readDataFile(s, name, loc::ReadWeightsRegions), loc::ReadWeightsRegions);
  checkCount(table.count(), regions, name);
  return queen ? queenContiguity(table) : rookContiguity(table);
}

ChosenWeights readWeightsFile(Session& s, const std::string& name, int regions) {
  ChosenWeights w;
  w.kind = WeightsKind::File;
  w.file = name;
  w.lists = parseWeightsFile(readDataFile(s, name, loc::ReadWeightsFile), name);
  checkCount(w.lists.count(), regions, name);
  return w;
}

}  // namespace

std::string ChosenWeights::describe() const {
  return weightsKindText(kind, parameter, file) +
         (standardisation == Standardisation::Row ? ", row-standardised" : ", binary");
}

std::string weightsSummaryText(const NeighbourLists& lists) {
  std::string text = std::to_string(lists.links()) + " links, at most " +
                     std::to_string(lists.mostNeighbours()) + " neighbours, ";
  const std::vector<int> islands = lists.islands();
  // The text so far ends in a comma and a space, ready for either ending.
  if (islands.empty()) return text + "no islands";
  text += std::to_string(islands.size()) + (islands.size() == 1 ? " island:" : " islands:");
  std::string list;
  for (int r : islands) list += " " + std::to_string(r);
  if (text.size() + list.size() <= 66) return text + list;
  // Cuts at a space so that no region number is split, and leaves room for the four characters of
  // the ending. With 50 characters before the list, the search starts at place 12 of " 3 8 12 15
  // 21 30 44", finds the space at 10 and keeps " 3 8 12 15", 64 characters in all.
  const auto cut = list.rfind(' ', 66 - 4 - text.size());
  return text + list.substr(0, cut) + " ...";
}

void sayAndWait(Session& s, const std::string& message) {
  beepAndClearBottomLine(s);
  promptKey(s, message + "  Press any key.");
}

// Splits the text at its first colon: knn:4 gives the kind knn and the value 4, while queen has no
// colon and an empty value. The standardisation is not part of the text and stays at its default.
ChosenWeights weightsNamed(Session& s, const std::string& named, int regions) {
  ChosenWeights w;
  const auto colon = named.find(':');
  const std::string kind = named.substr(0, colon);
  const std::string value = colon == std::string::npos ? "" : named.substr(colon + 1);
  auto number = [&](const char* what) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // The whole value must be used up, so 4x is refused. Empty text needs its own test, because
    // strtod would stop at its end and look as if it had read everything.
    if (value.empty() || end == nullptr || *end != '\0') {
      throw SpatialInputError(std::string(what) + " wants a number: " + named);
    }
    return v;
  };
  if (kind == "queen" || kind == "rook") {
    w.kind = kind == "queen" ? WeightsKind::Queen : WeightsKind::Rook;
    w.lists = contiguity(s, kind == "queen", regions);
  } else if (kind == "knn") {
    // Read before the centroids, so a mistyped number is reported without touching the disk.
    const double k = number("knn:K");
    w.kind = WeightsKind::Nearest;
    w.parameter = k;
    const Centroids c = readCentroids(s, regions);
    // The cast cuts 4.5 down to 4, which no longer equals k. The range of k is left to
    // nearestNeighbours, which knows how many regions there are.
    if (k != static_cast<int>(k)) throw SpatialInputError("k must be a whole number.");
    w.lists = nearestNeighbours(c.x, c.y, static_cast<int>(k));
  } else if (kind == "band") {
    w.kind = WeightsKind::Band;
    w.parameter = number("band:D");
    const Centroids c = readCentroids(s, regions);
    w.lists = distanceBand(c.x, c.y, w.parameter);
  } else if (kind == "file" && value.size() == 1) {
    const std::string name = dataFileName(s, "WT" + value);
    if (!dataFileExists(s, name)) throw SpatialInputError("There is no weights file " + name + ".");
    w = readWeightsFile(s, name, regions);
  } else {
    throw SpatialInputError("Unknown weights " + named +
                            ": give queen, rook, knn:K, band:D or file:C.");
  }
  return w;
}

// Returns nothing when the user quits or the input is refused, so the caller must test the result
// before use.
std::optional<ChosenWeights> chooseWeights(Session& s, int regions, const std::string& name) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "Spatial weights for " + name + ":");
  printLine(s);
  printLine(s, "     1  A weights file (*.WT?)");
  printLine(s, "     2  Queen contiguity (regions that share a point)");
  printLine(s, "     3  Rook contiguity (regions that share an edge)");
  printLine(s, "     4  K nearest neighbours (centroids in the *.PTC file)");
  printLine(s, "     5  Distance band (centroids in the *.PTC file)");
  printLine(s);
  Key key;
  do {
    key = promptKey(s, "Choose desired option (RETURN to quit):  ");
    // RETURN is tested first, as it is the one way out of the loop without an option; other keys
    // outside 1..5 ask again.
    if (key == keys::Return) return std::nullopt;
  } while (keyValue(key) < 1 || keyValue(key) > 5);
  const int option = keyValue(key);
  ChosenWeights w;
  // Just SpatialInputError is turned into a message here; any other exception from reading the
  // files goes on to the caller.
  try {
    if (option == 1) {
      locate(s, 13, 1);
      listFilesOfKind(s, ".WT?");
      const std::string file =
          chooseExistingFile(s, ExtensionPrompt, "WT", loc::ReadWeightsFile);
      w = readWeightsFile(s, file, regions);
      // The question is put for files alone: contiguity and band lists are symmetric as built, and
      // nearest neighbours are left one-sided where they come out so.
      if (!w.lists.symmetric()) {
        beepAndClearBottomLine(s);
        if (askYesOnly(s, "The neighbour lists are not symmetric.  Symmetrise them -- Y/N? ")) {
          w.lists = w.lists.symmetrised();
          // Makes the description tell that the lists in use differ from those on disk, which are
          // not rewritten.
          w.file += " symmetrised";
        }
      }
    } else if (option == 2 || option == 3) {
      beepAndClearBottomLine(s);
      print(s, "Reading the *.REG file . . .");
      w = weightsNamed(s, option == 2 ? "queen" : "rook", regions);
    } else if (option == 4) {
      locate(s, 14, 1);
      const auto k = askCount(s, "How many nearest neighbours (k)", {1, 32767, true});
      if (!k) return std::nullopt;
      w = weightsNamed(s, "knn:" + std::to_string(*k), regions);
    } else {
      locate(s, 14, 1);
      const float band = askPositiveReal(s, "Enter the distance band in grid units: ");
      char typed[32];
      // Seven digits give back what was typed: 2.3 held as a float is 2.29999995 as a double, but
      // prints as 2.3 and is read again as the double nearest 2.3.
      std::snprintf(typed, sizeof typed, "%.7g", static_cast<double>(band));
      w = weightsNamed(s, std::string("band:") + typed, regions);
    }
  } catch (const SpatialInputError& e) {
    sayAndWait(s, e.what());
    return std::nullopt;
  }
  if (askYesOnly(s, "Do you want binary weights instead of row-standardised -- Y/N? ")) {
    w.standardisation = Standardisation::Binary;
  }
  // Lists that came from a file are not offered for saving, even after being symmetrised.
  if (w.kind != WeightsKind::File &&
      askYesOnly(s, "Do you want to save these weights to disk -- Y/N? ")) {
    // A weights file's first number is its region count.
    const std::string file =
        pickFileToWrite(s, ExtensionPrompt, "WT", {FileContents::Count::FirstNumber, "regions"});
    // Just the neighbour lists are written. The choice of binary or row-standardised is not passed
    // on, so it is asked again when the file is next chosen from the menu.
    writeDataFile(s, file, weightsFileBytes(w.lists), loc::WriteWeightsFile);
  }
  return w;
}

}  // namespace kora
