/*
 * Leads the user from the introduction through the choice of variables and the exclusions to the
 * finished regression. The variable table is read once; the selection holds numbers into it, and a
 * vector of rules runs parallel to the selection, with slot 0 for the dependent variable and slot
 * i for independent variable i. Exclusion passes change only those rules, and the observations are
 * assembled once, after the last pass. The list of variables starts at the cursor, so whoever
 * shows it must place the cursor first.
 */
#include "regression/regression_dialogue.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "regression/regression_analysis.h"
#include "shell/file_naming.h"
#include "shell/number_form.h"
#include "shell/picture.h"
#include "shell/screen_ops.h"
#include "shell/typed_input.h"
#include "variables/variable_file.h"

namespace kora {

namespace {

constexpr int ListRows = 16;
// Only the display stops at 48 variables. A higher number can still be typed, since picksVariable
// checks against the table's full count.
constexpr int ListedVariables = 3 * ListRows;  // three columns fill the screen

void showIntroduction(Session& s) {
  drawScreenFrame(s);
  locate(s, 5, 1);
  static constexpr const char* lines[] = {
      "This program performs a multi-variate linear regression on data",
      "from the variable data file to solve the equation",
      "",
      "          Y = A + B0(X0) + B1(X1) + . . .",
      "",
      "where 'Y' is the dependent variable (the variable to be explained),",
      "'X' is the independent (or explanatory) variable(s), 'A' is the",
      "intercept coefficient and 'B' is the slope coefficient(s).  This",
      "program can handle up to four independent variables at once.",
      "",
      "In addition to solving for the above values, the program",
      "also calculates the significance (T-statistic) of the slope",
      "coefficients and the standard error of estimate.",
      "",
      "Next, the program calculates the residuals of the dependent variable",
      "('Y') -- i.e. the differences between the observed values",
      "and the values predicted by the regression.",
      "Finally, the program optionally plots the data and",
      "the regression line as well as a scattergram of the residuals.",
  };
  for (const char* line : lines) {
    printLine(s, line);
  }
  waitForAnyKey(s);
}

// 3.0 equals its floor and passes; 2.5 has the floor 2 and fails.
bool isWhole(double v) { return std::floor(v) == v; }

// A variable number as typed: a fraction picks no variable, so it is
// refused like a number out of range.
bool picksVariable(double v, int variableCount) {
  // Once this holds, the callers' cast to int loses nothing, and the number less one is a valid
  // index into the table's names.
  return v >= 1 && v <= variableCount && isWhole(v);
}

// Step 4: the dependent variable; 0 (or RETURN alone) gives up.
std::optional<int> chooseDependent(Session& s, const VariableTable& table) {
  for (;;) {
    const double v = readNumberOnRow23(
        s, "Enter a number for the dependent variable (RETURN to quit): ");
    // Only 0 gives up here; 0.5, -1 or a number beyond the table is refused and the question comes
    // again.
    if (v == 0) {
      return std::nullopt;
    }
    if (picksVariable(v, table.variableCount())) {
      return static_cast<int>(v);
    }
    beepAndClearBottomLine(s);
  }
}

int askIndependentCount(Session& s) {
  for (;;) {
    const int n =
        keyValue(askKey(s, "How many independent variables do you want (max 4) "));
    // There is no way to give up at this step: the loop ends only with a number from 1 to 4.
    if (n >= 1 && n <= MaxIndependent) {
      return n;
    }
  }
}

// Step 6: independent variable i; a number below 1 gives up the dialogue.
std::optional<int> chooseIndependent(Session& s, const VariableTable& table, int i,
                                     int dependent) {
  for (;;) {
    beepAndClearBottomLine(s);
    const double v =
        askReal(s, "Enter a number for independent variable #" + numberForm(i) + ": ");
    // Unlike the dependent variable's question, anything below 1 gives up, so 0.5 and -1 do so as
    // well as 0.
    if (v < 1) {
      return std::nullopt;
    }
    // Only the dependent variable is ruled out. An independent variable entered twice is accepted;
    // its two equal columns later give the engine a zero pivot, which it reports as Singular.
    if (picksVariable(v, table.variableCount()) && static_cast<int>(v) != dependent) {
      return static_cast<int>(v);
    }
    sound(s);
  }
}

// Steps 3 to 8: the variables, until the user confirms them.
std::optional<RegressionSelection> chooseVariables(Session& s,
                                                   const VariableTable& table) {
  for (;;) {
    chooseVariable(s, table);
    // A new selection for each round, so that independent variables from a rejected round do not
    // stay in the list.
    RegressionSelection sel;
    const std::optional<int> dependent = chooseDependent(s, table);
    if (!dependent) {
      return std::nullopt;
    }
    sel.dependent = *dependent;
    const int nx = askIndependentCount(s);
    for (int i = 1; i <= nx; ++i) {
      const std::optional<int> x = chooseIndependent(s, table, i, sel.dependent);
      if (!x) {
        return std::nullopt;
      }
      sel.independents.push_back(*x);
    }
    showSelection(s, table, sel);
    if (askNoOnly(s, "Are these variables correct as entered -- Y/N?")) {
      return sel;
    }
    // The next round's list heading is written at the cursor, which therefore has to return to row
    // 4, above the entries that start on row 6.
    drawScreenFrame(s);
    locate(s, 4, 1);
  }
}

// Moves back to the start of the row just answered and blanks it, so that a
// question asked again stands where it stood.
void backToAnsweredRow(Session& s) {
  Screen& screen = s.screen();
  // Relies on the cursor standing one row below the answer: from row 7 it goes back to row 6. On
  // row 1 it stays where it is.
  const int row = screen.cursorRow() > 1 ? screen.cursorRow() - 1 : 1;
  printAt(s, row, 1, std::string(80, ' '));
  locate(s, row, 1);
}

ExclusionRule readRangeRule(Session& s) {
  ExclusionRule rule;
  rule.kind = ExclusionRule::Kind::Range;
  rule.low = askWholeNumber(s, "Enter the starting value of the excluded range: ");
  rule.high = askWholeNumber(s, "Enter the ending value of the excluded range: ");
  return rule;
}

ExclusionRule readSingleValuesRule(Session& s) {
  ExclusionRule rule;
  rule.kind = ExclusionRule::Kind::SingleValues;
  std::optional<std::int16_t> count;
  // An empty count means the entry was not accepted. The question is then repeated on its own row
  // until a number from 1 to 10 is given, so the rule ends up with at least one value.
  while (!count) {
    count = askCount(s, "Enter the number of single values to exclude (max 10): ",
                     {1, MaxExcludedValues});
    if (!count) {
      sound(s);
      backToAnsweredRow(s);
    }
  }
  for (int j = 1; j <= *count; ++j) {
    rule.values.push_back(
        askWholeNumber(s, "Enter value" + numberForm(j) + "to be excluded: "));
  }
  return rule;
}

// The exclusion question for one variable position; the rule is left as it
// is with option 3.
void askExclusion(Session& s, const std::string& name, ExclusionRule& rule) {
  // A variable position holds a single rule. Option 1 or 2 replaces the whole rule set in an
  // earlier pass, kind and values together, rather than adding to it.
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "Excluding from variable " + name + ":");
  printLine(s);
  printLine(s);
  printLine(s, "     1  Exclude a range of values (e.g. 25 to 40)");
  printLine(s, "     2  Exclude single values (e.g.: 0 or 99)");
  printLine(s, "     3  No exclusion(s)");
  printLine(s);
  Key key;
  do {
    key = askKey(s, "Choose desired option:  ");
  } while (key != "1" && key != "2" && key != "3");
  drawScreenFrame(s);
  if (key == "1") {
    rule = readRangeRule(s);
  } else if (key == "2") {
    rule = readSingleValuesRule(s);
  }
}

}  // namespace

std::optional<RegressionSelection> chooseRegressionVariables(Session& s,
                                                             const VariableTable& table) {
  // The list is drawn from the current cursor position, so the caller has to draw the frame and
  // place the cursor beforehand.
  return chooseVariables(s, table);
}

double readNumberOnRow23(Session& s, std::string_view prompt) {
  // Blanks whatever an earlier, refused answer left on the row; the cursor then goes back to
  // column 1 for the prompt.
  printAt(s, 23, 1, std::string(78, ' '));
  locate(s, 23, 1);
  return askReal(s, prompt);
}

void chooseVariable(Session& s, const VariableTable& table) {
  printLine(s, "Here is a list of variables in data file:  " + dataFileName(s, "VAR"));
  printLine(s);
  const int listed = std::min<int>(table.variableCount(), ListedVariables);
  for (int i = 1; i <= listed; ++i) {
    // Fills the columns downwards: variable 16 stands on row 21 in column 5, variable 17 on row 6
    // in column 30, and variable 48 on row 21 in column 55. Row 23 stays free for the questions.
    printAt(s, 6 + (i - 1) % ListRows, 5 + 25 * ((i - 1) / ListRows),
            formatPicture("##  \\                \\",
                          {i, table.names[static_cast<std::size_t>(i - 1)]}));
  }
}

void showSelection(Session& s, const VariableTable& table,
                   const RegressionSelection& sel) {
  // Variable numbers start at 1 and the names at index 0, so variable 1 reads names[0]. The number
  // is not checked here; it must come from a valid selection.
  auto line = [&](int v) {
    return std::string(20, ' ') + "Var #" + numberForm(v) + ":  " +
           table.names[static_cast<std::size_t>(v - 1)];
  };
  drawScreenFrame(s);
  locate(s, 5, 1);
  printLine(s, "The dependent ('Y') variable or the variable-to-be-explained is:");
  printLine(s);
  printLine(s, line(sel.dependent));
  printLine(s);
  printLine(s, "The independent ('X') or explanatory variable(s) is/are:");
  printLine(s);
  for (int v : sel.independents) {
    printLine(s, line(v));
  }
}

void runExclusionPass(Session& s, const VariableTable& table,
                      const RegressionSelection& sel, std::vector<ExclusionRule>& rules) {
  Key key;
  do {
    key = askKey(
        s,
        "Press <D> to exclude from dependent, <I> to exclude from independent variable.");
  } while (key != "D" && key != "d" && key != "I" && key != "i");
  // Set before askExclusion draws its frame. The title stays in the session state until the
  // dialogue replaces it for the report.
  s.state.sectionTitle = "EXCLUDING DATA FROM ANALYSIS";
  auto nameOf = [&](int v) { return table.names[static_cast<std::size_t>(v - 1)]; };
  if (key == "D" || key == "d") {
    askExclusion(s, nameOf(sel.dependent), rules[0]);
    return;
  }
  // Rules follow the order of selection, not the variable numbers: with variables 4 and 2 chosen
  // in that order, rules[1] belongs to variable 4 and rules[2] to variable 2. The vector must
  // already hold one entry more than there are independent variables.
  for (std::size_t i = 0; i < sel.independents.size(); ++i) {
    askExclusion(s, nameOf(sel.independents[i]), rules[i + 1]);
  }
}

void runRegressionDialogue(Session& s) {
  s.state.sectionLabel = "3.1";
  s.state.sectionTitle = "LINEAR REGRESSION";
  showIntroduction(s);
  drawScreenFrame(s);
  locate(s, 4, 1);
  const VariableTable table = readVariableFile(s);
  const std::optional<RegressionSelection> sel = chooseVariables(s, table);
  if (!sel) {
    return;
  }
  // Three independent variables make four rules. They start with kind None, so a position never
  // visited in a pass excludes nothing.
  std::vector<ExclusionRule> rules(sel->independents.size() + 1);
  std::string other;
  // The same rules go into every pass, so a choice made for one variable is kept while another is
  // dealt with.
  while (askYesOnly(s, "Do you want to exclude " + other +
                           "values from any of the variables -- Y/N?")) {
    runExclusionPass(s, table, *sel, rules);
    showSelection(s, table, *sel);
    other = "other ";
  }
  beepAndClearBottomLine(s);
  print(s, "Reading  data for analysis . . .");
  const RegressionInput input =
      assembleObservations(table, sel->dependent, sel->independents, rules);
  // The title needs the dependent variable's name, which assembleObservations fills in, and must
  // be set before the analysis draws its screens.
  s.state.sectionTitle = "REGRESSION OF " + input.dependentName;
  runRegressionAnalysis(s, input);
}

}  // namespace kora
