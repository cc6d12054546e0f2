// What `tarvik --help` and `tarvik COMMAND --help` say.
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace {

constexpr std::string_view kProgramHelp =
    "Usage: tarvik COMMAND [OPTION]... ARGUMENT...\n"
    "The external dose rate coefficients, decay data and decay chains of the Tarvik data set, for\n"
    "scripts and spreadsheets, and the arithmetic done with them: chains over time, their\n"
    "pictures, and the dose from a concentration.\n"
    "\n"
    "Commands:\n"
    "  case NUCLIDE...           what the viewer writes to its case file for these nuclides\n"
    "  coefficients NUCLIDE...   the coefficients, one row per nuclide, pathway, age and organ\n"
    "  chain NUCLIDE             the decay chain report, at 100 years or at the times given; or\n"
    "                            the chain as a graph (--format dot or svg)\n"
    "  dose NUCLIDE...           the dose rate and the dose from a concentration, progeny grown in\n"
    "  plot NUCLIDE              a picture of the chain's activities over time (SVG or PNG)\n"
    "  list ELEMENT | --all      nuclides with half-life and decay mode, filtered if asked\n"
    "  show NUCLIDE...           the decay data: half-life, decay mode, energies, progeny\n"
    "\n"
    "Options for every command:\n"
    "  --data DIR                the data folder: DIR itself when it is named DATA (in any case),\n"
    "                            else the folder DATA inside DIR (default: the folder TARVIK_DATA\n"
    "                            names, else DATA in the working directory, as the viewer, else\n"
    "                            the installed data set)\n"
    "  --format text|csv|json    how to write the result (not for case and plot; default text)\n"
    "  -h, --help                this help, or a command's with the command\n"
    "  --version                 the version\n"
    "\n"
    "Nuclides are written as people type them: Cs-137, cs137, Cs137m, Tc-99m, U-235m, cesium-137,\n"
    "or with the mass number first: 137Cs, 99mTc.\n"
    "Times are a value and a half-life unit code: 10 d, 1e3 y, 30 m (m is the minute).\n"
    "With the bundled sample data set, whose coefficients are demonstration values, every command\n"
    "says so: text on its first line, json in the fields demonstration_coefficients and note, csv\n"
    "and case on standard error, the pictures in their caption.\n"
    "Exit status: 0 done, 1 a nuclide or element not found, 2 a usage error (or a run refused\n"
    "before it starts), 3 a data folder that cannot be used or output that cannot be written.\n";

constexpr std::string_view kCaseHelp =
    "Usage: tarvik case [--data DIR] NUCLIDE...\n"
    "Writes exactly the lines the viewer adds to its case file OUTPUT/CaseFile.TXT when these\n"
    "nuclides are chosen one after the other, without the file's header line: the seven pathway\n"
    "tables and the decay chain report of each, lines ending in CR LF.\n";

constexpr std::string_view kCoefficientsHelp =
    "Usage: tarvik coefficients [OPTION]... NUCLIDE...\n"
    "The dose rate coefficients as the data files store them. csv and json hold one row per\n"
    "nuclide, pathway, age and organ: nuclide, pathway, unit, age, organ, the text as stored and\n"
    "its value as a number; text shows the viewer's tables.\n"
    "\n"
    "  --pathway NAME|NUMBER     Submersion, Immersion, Ground Surface, Soil - 1 cm, Soil - 5 cm,\n"
    "                            Soil - 15 cm, Soil - Infinite, or 1 to 7\n"
    "  --age NAME                Newborn, 1-y-old, 5-y-old, 10-y-old, 15-y-old, Adult\n"
    "  --organ LABEL             Brain, O-mucosa, ..., Skin, Effective, or the full name (red\n"
    "                            marrow, urinary bladder wall, thyroid)\n"
    "  --format text|csv|json\n"
    "Each of these may be given more than once; without one, all are written. Rows come in\n"
    "the order of the nuclides given, then pathway, age and organ in the viewer's order.\n"
    "Names are matched without regard to case, blanks and dashes (ground-surface, soil1cm).\n";

constexpr std::string_view kTimeOptions =
    "  --time VALUE UNIT         one time, with a half-life unit code: s, m (minutes), h, d, y,\n"
    "                            ky, my, gy, ... or ys to ms (\"10 d\", \"1e3 y\"); a year is\n"
    "                            365.2425 days. Default: the viewer's 100 years, 3.1558e9 s.\n"
    "  --times VALUE... UNIT     several times: values followed by their unit (\"1 10 100 d\"),\n"
    "                            or each with its own (\"1d 1y\"), or with commas (\"1,10,100d\");\n"
    "                            at most 10000\n"
    "  --from VALUE UNIT --to VALUE UNIT [--steps N] [--log]\n"
    "                            N equal steps from one time to the other (N + 1 times, both\n"
    "                            included; default 10, at most 10000), with --log equal in the\n"
    "                            logarithm; each time between in the unit of --to, to six digits\n"
    "                            or as many more as tell it from the times beside it\n"
    "Only one of --time, --times and --from/--to, each once. A run solves at most 100000 chain\n"
    "members at their times (the times, times the members of each chain); more is refused.\n";

constexpr std::string_view kChainHelp =
    "Usage: tarvik chain [OPTION]... NUCLIDE\n"
    "The decay chain report: the members with their branching fractions, then each member's\n"
    "activity A(t)/Ao, transformations nt/Ao (s) and cumulative alpha, electron and photon\n"
    "energies (MeV), and where an external dose calculation may truncate the chain.\n"
    "\n";

constexpr std::string_view kChainFormats =
    "  --format text|csv|json|dot|svg\n"
    "With several times, text writes the activity table once per time; csv and json have one\n"
    "row per time and member (time in seconds and as given, member, A(t)/Ao, nt/Ao, cumulative\n"
    "energies, the truncation member at that time), ready to plot. dot is the chain as\n"
    "Graphviz text (members with their half-lives, branches with their fractions, the\n"
    "truncation member with a double border) and svg that graph drawn by Graphviz; both at one\n"
    "time, which sets the truncation member.\n";

constexpr std::string_view kDoseHelp =
    "Usage: tarvik dose NUCLIDE... --pathway P --concentration VALUE UNIT [OPTION]...\n"
    "The dose rate and the dose from a concentration of the nuclide at time 0, with its progeny\n"
    "grown in: at time t the dose rate is the sum over the chain's members of C0 x A(t)/Ao x h,\n"
    "and the dose from 0 to t the sum of C0 x nt/Ao x h, where h is the member's coefficient for\n"
    "the pathway, age and organ. A member without a coefficient record adds nothing and is\n"
    "listed as such. Rates are in Sv/h, doses in Sv (text: with an SI prefix, uSv/h).\n"
    "\n"
    "  --pathway NAME|NUMBER     the one pathway the concentration is for (see coefficients)\n"
    "  --concentration VALUE UNIT\n"
    "                            Bq/m^3 (air, water or soil: every pathway but the ground\n"
    "                            surface) or Bq/m^2 (Ground Surface); also m3, cm^3, L, mL, m2,\n"
    "                            cm^2, km^2, with Bq or Ci and an SI prefix: kBq/m3, 2 uCi/m^2\n"
    "  --age NAME, --organ LABEL each may be given more than once (default: Adult, Effective)\n";

constexpr std::string_view kDoseFormats =
    "  --format text|csv|json    csv: one row per nuclide, age, organ, time and member, and a\n"
    "                            total row (member empty, nuclide \"total\")\n"
    "At most 5000000 rows (the times, times each chain's members and total, times the ages and\n"
    "organs). A result beyond the largest number a double holds (1.798E+308) is refused.\n"
    "With the bundled sample data set the coefficients are demonstration values, and the output\n"
    "says so (text and json; csv on standard error).\n";

constexpr std::string_view kListHelp =
    "Usage: tarvik list [OPTION]... ELEMENT\n"
    "       tarvik list --all [OPTION]...\n"
    "The element's nuclides in the viewer's order (mass number, the ground state before its\n"
    "isomers), or with --all every nuclide of the data set by atomic number, with half-life and\n"
    "decay mode. ELEMENT is a symbol or a name, in any case.\n"
    "\n"
    "  --all                     every element's nuclides\n"
    "  --longer-than VALUE UNIT  only half-lives longer than this (\"1 d\")\n"
    "  --shorter-than VALUE UNIT only half-lives shorter than this\n"
    "  --mode MODE               only nuclides with this decay mode among theirs: A, B-, B+, EC,\n"
    "                            IT, SF (or alpha, beta-, beta+); may be given more than once\n"
    "  --format text|csv|json    json also gives the half-life in seconds\n";

constexpr std::string_view kPlotHelp =
    "Usage: tarvik plot NUCLIDE --out FILE.svg|FILE.png [OPTION]...\n"
    "A picture of the activity of every chain member relative to the parent's initial activity,\n"
    "A(t)/Ao, against time, both axes logarithmic, with a legend of the members and their\n"
    "half-lives and the viewer's report time of 100 years marked. SVG or PNG by the name's end.\n"
    "\n"
    "  --out FILE                the picture to write; a file that is there is replaced with its\n"
    "                            mode (and owner and group where they may be set), through a link\n"
    "  --from VALUE UNIT --to VALUE UNIT\n"
    "                            the time axis (default: from a tenth of the shortest half-life\n"
    "                            to ten times the longest, at least 1000 y and at most 1e20 s)\n"
    "  --steps N                 N logarithmic steps, N + 1 times (default 200, at most 10000)\n"
    "  --members NAME|NUMBER,... only these members (names or member numbers); may be given\n"
    "                            more than once\n";

constexpr std::string_view kShowHelp =
    "Usage: tarvik show [--format text|csv|json] NUCLIDE...\n"
    "The decay data the viewer shows beside the tables: half-life, decay mode, alpha, electron\n"
    "and photon energies (MeV per nuclear transformation), progeny with branching fractions, and\n"
    "the air kerma-rate constant (Gy m^2 per nuclear transformation) when one is given. json\n"
    "also gives the half-life in seconds and the units of the numbers.\n";

}  // namespace

std::string HelpText(Command command) {
  switch (command) {
    case Command::kCase: return std::string(kCaseHelp);
    case Command::kCoefficients: return std::string(kCoefficientsHelp);
    case Command::kChain:
      return std::string(kChainHelp) + std::string(kTimeOptions) + std::string(kChainFormats);
    case Command::kDose:
      return std::string(kDoseHelp) + std::string(kTimeOptions) + std::string(kDoseFormats);
    case Command::kList: return std::string(kListHelp);
    case Command::kPlot: return std::string(kPlotHelp);
    case Command::kShow: return std::string(kShowHelp);
    case Command::kNone: break;
  }
  return std::string(kProgramHelp);
}
