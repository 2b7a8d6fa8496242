/*
 * Runs the network location dialogue from the choice of files to the two result screens.
 * chooseNetworkData fills a NetworkProblem with distances and weights, and askSitesAndConstraints
 * adds the number of sites and the status of single nodes. runNetworkLocation checks that enough
 * nodes remain before it hands the problem to locateInNetwork, and both screens then read the same
 * problem and result. Node numbers count from 1 on the screen and in the result, while the vectors
 * count from 0, hence the many subtractions of 1.
 */
#include "location/network_dialogue.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "location/location_screens.h"
#include "location/locations.h"
#include "location/network_location.h"
#include "location/plane_location.h"
#include "shell/errors.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/print_screen.h"
#include "shell/rounding.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"

namespace kora {

namespace {

void openNetworkScreen(Session& s) {
  openScreen(s, "4.2", "OPTIMUM LOCATION IN A NETWORK");
}

// The introduction, the network, its linkage's distance matrix and the
// weights, read into the problem.
NetworkProblem chooseNetworkData(Session& s) {
  openNetworkScreen(s);
  locate(s, 5, 1);
  printLine(s, "KORA finds the optimum node or nodes in a network relative to the");
  printLine(s, "aggregate distance from all the other nodes in the network.  You");
  printLine(s, "can 'weight' the nodes if you like, using weights stored in a cor-");
  printLine(s, "responding nodes weights file.  You can also force either exclusion");
  printLine(s, "or inclusion of specific nodes as optimum locations.");
  printLine(s);
  const ChosenLinkage chosen =
      chooseLinkage(s, 11, loc::ChooseNetwork, loc::ChooseNetworkMatrix);
  clearRows(s, 11, 23);
  printLine(s, "If you have already created a corresponding nodes weights file (see");
  printLine(s, "Menu Option 1.5), you can use it to weight the nodes.");
  const std::string weightsName = dataFileName(s, "WN" + chosen.network);
  bool useWeights = false;
  // Answering no leaves the loop with useWeights still false, which is also the way out when the
  // file does not exist.
  while (askYesOnly(s, "Do you want to use a nodes weights file -- Y/N?")) {
    // A missing file is a slip, not a reason to end the run: asked again.
    if (fileThereOrSaid(s, weightsName)) {
      useWeights = true;
      break;
    }
  }
  beepAndClearBottomLine(s);
  print(s, "Loading data file. . . .");
  DistanceMatrix matrix =
      readDistanceMatrixFile(s, chosen.matrixName, loc::ReadNetworkMatrix);
  NetworkProblem problem;
  problem.nodes = matrix.count;
  problem.dm = std::move(matrix.values);
  const auto n = static_cast<std::size_t>(problem.nodes);
  // These defaults make a complete problem by themselves: equal weights and every node open to
  // choice. The weights file and the node lists only overwrite them.
  problem.w.assign(n, 1);
  problem.status.assign(n, NodeStatus::Candidate);
  if (useWeights) {
    const std::vector<float> w =
        readNodesWeightsFile(s, weightsName, problem.nodes, loc::ReadNodesWeights);
    for (std::size_t i = 0; i < n; ++i) {
      // The file gives real numbers, but the problem holds whole weights, so that the search can
      // add up its distances exactly in integers.
      problem.w[i] = roundToInt32(w[i], loc::ReadNodesWeights);
    }
  }
  return problem;
}

// One list of node numbers typed on `row` until 0 (or RETURN alone); each
// sets the node's status. Numbers outside 0..Nmax are refused with the tone.
void askNodeList(Session& s, int row, const char* prompt, NodeStatus status,
                 NetworkProblem& problem) {
  // A later entry replaces an earlier one for the same node: a node typed as excluded and then as
  // included ends up Forced.
  for (;;) {
    locate(s, row, 1);
    const auto node = askCount(s, prompt, {0, problem.nodes});
    if (!node || *node == 0) {
      return;
    }
    problem.status[static_cast<std::size_t>(*node - 1)] = status;
    // Blanks the prompt and the number just typed, so that no digits of a longer number remain
    // beside the next one.
    printAt(s, row, 1, std::string(78, ' '));
  }
}

// NF and the excluded and forced nodes.
void askSitesAndConstraints(Session& s, NetworkProblem& problem) {
  openNetworkScreen(s);
  for (;;) {
    // Other keys simply repeat the question. The number is not compared with the size of the
    // network here; runNetworkLocation does that once the exclusions are known.
    const int v = keyValue(askKey(s, "How many locations do you want to choose (1-9): "));
    if (v >= 1 && v <= MaxFacilities) {
      problem.sites = v;
      break;
    }
  }
  if (!askYesOnly(s, "Do you want to force exclusion/inclusion of any nodes -- Y/N? ")) {
    return;
  }
  locate(s, 5, 1);
  printLine(s, "Be careful not to exclude or include more nodes than you should!  If");
  printLine(s, "you exclude too many, there will not be enough locations to choose");
  printLine(s, "from and the program will stop.  If you include too many, the pro-");
  printLine(s, "gram will just choose the last ones you entered.");
  printAt(s, 11, 1, "Please specify which nodes are to be EXCLUDED as locations:");
  askNodeList(s, 13, "       Exclude node no (0 to exit): ", NodeStatus::Excluded,
              problem);
  // The search does not replace a Forced site, so with a single site a forced node would leave
  // nothing to optimize. The question is asked from two sites on.
  if (problem.sites != 1) {
    printAt(s, 14, 1, "Please specify which nodes must be INCLUDED as locations:");
    askNodeList(s, 16, "       Include node no (0 to exit): ", NodeStatus::Forced,
                problem);
  }
}

// "Must exclude: " and the like: the node numbers that fit on the row,
// then " ..." when some did not.
void printNodeNumbers(Session& s, int row, const std::string& label,
                      const NetworkProblem& problem, NodeStatus status,
                      const std::string& none) {
  std::string text = label;
  bool any = false;
  for (int i = 1; i <= problem.nodes; ++i) {
    if (problem.status[static_cast<std::size_t>(i - 1)] != status) {
      continue;
    }
    const std::string number = numberForm(i);
    // Text starting in column 40 may grow to 36 characters, which ends it in column 75. The four
    // characters of " ..." then end in column 79, still on the row.
    if (40 + text.size() + number.size() > 76) {
      text += " ...";
      break;
    }
    text += number;
    any = true;
  }
  if (any) {
    printAt(s, row, 40, text);
  } else {
    printAt(s, row, 40, label);
    printAt(s, row, 55, none);
  }
}

void showScreenA(Session& s, const NetworkProblem& problem, const NetworkResult& r) {
  openNetworkScreen(s);
  locate(s, 5, 1);
  printLine(s, "Here are the optimum location(s) identified:");
  printLine(s);
  printLine(s, "     Site    Optimum Node           Constraints:");
  printLine(s, "     --------------------");
  // Node numbers of four and five digits take the blanks in front of their
  // field, so that they end under the heading like the shorter ones.
  const int largestSite =
      r.sites.empty() ? 0 : *std::max_element(r.sites.begin(), r.sites.end());
  // The ten blanks in front of the field are all it can grow into; beyond that blanks(10 - en)
  // would get a negative count. Node 1234 needs one extra position, so nine blanks and "####"
  // follow the site number, and the row still ends in column 21.
  const int en = std::min(extraPositions("###", 0, largestSite), 10);
  const std::string sitePicture = "       #" + blanks(10 - en) + widened("###", en);
  for (std::size_t j = 0; j < r.sites.size(); ++j) {
    printLine(s, formatPicture(sitePicture, {j + 1, r.sites[j]}));
  }
  printLine(s, "     --------------------");
  printLine(s);
  // The row is remembered because the constraints are printed further up on the right, which moves
  // the cursor away from the end of the site list.
  const int textRow = s.screen().cursorRow();
  printAt(s, 8, 40, "No of optima: " + numberForm(problem.sites));
  printNodeNumbers(s, 9, "Must exclude: ", problem, NodeStatus::Excluded,
                   "none excluded.");
  if (problem.sites != 1) {
    printNodeNumbers(s, 10, "Must include: ", problem, NodeStatus::Forced,
                     "none included.");
  }
  locate(s, textRow, 1);
  // One penalty distance anywhere in the matrix sets this flag, even between nodes that do not
  // serve each other. The warning then takes the place of the totals.
  if (r.directionalGap) {
    printLine(s, "WARNING -- due to directional constraints, not all nodes are acces-");
    printLine(s, "sible from all others; so the above results may not be meaningful!");
  } else {
    const double best = static_cast<double>(r.best.sum);
    std::optional<double> mean;
    // With a total weight of 0 the mean stays empty, which avoids the division and makes
    // printTotals write "undefined".
    if (r.totalWeight != 0) {
      mean = best / static_cast<double>(r.totalWeight);
    }
    printTotals(s, "Aggregate distance of nodes from nearest optimum node =  ", best,
                "Mean distance of nodes from their nearest optimum node = ", mean);
  }
  askPrintScreen(s);
}

void showScreenB(Session& s, const NetworkProblem& problem, const NetworkResult& r) {
  const auto n = static_cast<std::size_t>(problem.nodes);
  // WD / W of each node, or nothing for no access; a node without weight
  // shows its distance as weight 1 would.
  std::vector<std::optional<double>> distance(n);
  double smallest = 0;
  double largest = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const auto site = static_cast<std::size_t>(r.assigned[k] - 1);
    // Row k is the node served and the column its site, the same direction in which the search
    // reads the matrix.
    const float dm = problem.dm[k * n + site];
    if (dm >= OneWayPenalty) {
      continue;
    }
    const std::int32_t w = problem.w[k] == 0 ? 1 : problem.w[k];
    // The weighted distance is rounded to a whole number before the division, so the value shown
    // can differ from the one in the matrix: distance 2.5 with weight 3 gives 7.5, rounded to 8,
    // and is shown as 2.67.
    const double d = static_cast<double>(weightedDistance(dm, w)) / w;
    distance[k] = d;
    smallest = std::min(smallest, d);
    largest = std::max(largest, d);
  }
  const int en = extraPositions("##", 0, problem.nodes);
  const int ed = extraPositions("#####.##", smallest, largest);
  // Two node fields and one distance field widen, hence 2 * en + ed. With 100 nodes and ordinary
  // distances the extra is 2, and 2 x 28 + 25 = 81 no longer fits, so the table drops to two
  // columns.
  const TableLayout layout = tableLayout(26, 23, 2 * en + ed);
  const std::string nodeField = widened("##", en);
  const std::string distanceField = widened("#####.## ", ed);

  openNetworkScreen(s);
  printAt(s, 4, 1, "Here is a list of nodes and their nearest optimum nodes:");
  printTableHeading(s, 6,
                    blanks(en) + "Node   " + blanks(en) + "Opt Loc  " + blanks(ed) +
                        "Distance  ",
                    layout);
  printTableHeading(s, 7, std::string(static_cast<std::size_t>(24 + 2 * en + ed), '-') + "  ",
                    layout);
  showColumnTable(
      s, problem.nodes, layout,
      [&](int i) {
        const auto k = static_cast<std::size_t>(i - 1);
        std::string text = "  " + formatPicture(nodeField, {i}) + "     " +
                           formatPicture(nodeField, {r.assigned[k]}) + "    ";
        if (!distance[k]) {
          // "No access" has nine characters, as many as the distance picture with its trailing
          // blank, so the blanks for ed keep it in line with the numbers.
          return text + blanks(ed) + "No access";
        }
        return text + formatPicture(distanceField, {*distance[k]});
      },
      [&] { askPrintScreen(s); });
  // showColumnTable asks only between pages, so the last page needs its own question before the
  // screen is left.
  askPrintScreen(s);
}

}  // namespace

void runNetworkLocation(Session& s) {
  NetworkProblem problem = chooseNetworkData(s);
  askSitesAndConstraints(s, problem);
  // startingSites takes forced nodes first, then candidates, and leaves out excluded ones. With 5
  // nodes, 3 of them excluded, and 3 sites wanted it finds 2. The run must end here, because
  // locateInNetwork would return without assigning nodes, and showScreenB reads an assignment for
  // each node.
  if (static_cast<int>(startingSites(problem).size()) < problem.sites) {
    promptKey(s, "Oops!  Not enough nodes available.  Press any key to continue.");
    return;
  }
  beepAndClearBottomLine(s);
  print(s, "Computing optimum location.  Now examining node no.: ");
  NetworkResult result;
  try {
    // The search calls this from its own thread while it takes the trials in node order, not from
    // the workers, so printing needs no lock. The numbers start again from 1 with each further
    // sweep, as a replacement in one sweep calls for another.
    result = locateInNetwork(
        problem, [&](int i) { printAt(s, 25, 53, numberForm(i)); }, s.machine.workers);
  } catch (const std::bad_alloc&) {
    // The weighted distances of a very large network do not fit.
    raiseError(err::OutOfMemory, loc::SearchNetwork);
  }
  showScreenA(s, problem, result);
  showScreenB(s, problem, result);
}

}  // namespace kora
