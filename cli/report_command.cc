// `tarvik report`: each nuclide's whole story in one document to file or print: its decay data,
// its coefficient tables of every pathway and age, its chain at the time asked, the chain's
// graph and its plot, under a header that names the data set, the program and the date. The
// numbers are those `show`, `coefficients` and `chain` write; the document is set by the
// pictures' plugin (cli/pictures/report_document.h).
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "cli/chain_pictures.h"
#include "cli/commands.h"
#include "cli/data_set_identity.h"
#include "cli/options.h"
#include "cli/picture_loader.h"
#include "cli/pictures/chain_graph.h"
#include "cli/pictures/report_document.h"
#include "cli/tarvik.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/sample_data.h"
#include "viewer/display/chain_report.h"
#include "viewer/text/blanks.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace tarvik {
namespace {

// Picks the document's form. With --out - the --format option decides, and HTML is the default.
// Otherwise the file name's end decides: "x.pdf" gives kPdf and "x.txt" gives nullopt. CheckReport
// turns nullopt into a refusal through has_value().
std::optional<ReportFormat> ReportFormatOf(const Request& request) {
  if (request.out_path == "-") {
    // HTML unless asked otherwise: text, which a terminal can take and a pipe passes on.
    if (!request.Given("--format") || request.format == OutputFormat::kHtml) return ReportFormat::kHtml;
    // Any other form given with --out -, such as a text form, leaves the report with no form.
    if (request.format == OutputFormat::kPdf) return ReportFormat::kPdf;
    return std::nullopt;
  }
  const std::string end = NameEnd(request.out_path);
  if (end == "html" || end == "htm" || end == "xhtml") return ReportFormat::kHtml;
  if (end == "pdf") return ReportFormat::kPdf;
  return std::nullopt;
}

// Each helper fills a ReportBlock in field order: kind, text, table, plot, then a string. Only the
// field its kind uses is set. RunReport puts ChainDot's text into that last string for the graph
// block.
ReportBlock Heading(std::string text) { return {ReportBlock::Kind::kHeading, std::move(text), {}, {}, ""}; }
ReportBlock Paragraph(std::string text) {
  return {ReportBlock::Kind::kParagraph, std::move(text), {}, {}, ""};
}
ReportBlock Table(ReportTable table) { return {ReportBlock::Kind::kTable, "", std::move(table), {}, ""}; }

// Reads the stored energy field as a number, formats it with the mask ###.####, and trims blanks
// from the result.
std::string Energy(std::string_view field) {
  return std::string(Trim(FormatWithMask("###.####", ReadNumber(field))));
}

// The decay data `show` gives, as a table of two columns.
ReportTable DecayDataTable(const NuclideIndexRecord& r) {
  ReportTable table;
  table.caption = "Decay data";
  table.columns = {"Quantity", "Value"};
  table.rows.push_back(
      {"Half-life", std::string(Trim(r.HalfLife())) + " " + std::string(Trim(r.HalfLifeUnit()))});
  table.rows.push_back({"Decay mode", std::string(Trim(r.DecayMode()))});
  table.rows.push_back({"Alpha energy (MeV/nt)", Energy(r.AlphaEnergy())});
  table.rows.push_back({"Electron energy (MeV/nt)", Energy(r.ElectronEnergy())});
  table.rows.push_back({"Photon energy (MeV/nt)", Energy(r.PhotonEnergy())});
  const int shown = r.ProgenyShown();
  for (int slot = 1; slot <= shown; ++slot) {
    table.rows.push_back(
        {"Progeny " + std::to_string(slot) + ", fraction",
         std::string(Trim(r.Daughter(slot))) + "  " + std::string(Trim(r.DaughterFraction(slot)))});
  }
  if (shown == 0) table.rows.push_back({"Progeny", "None"});
  if (r.HasAirKermaConstant())
    table.rows.push_back({"Air kerma-rate constant (Gy m^2/nt)", std::string(Trim(r.AirKermaConstant()))});
  return table;
}

// Trims ReportNumberText's result so the table cells carry no surrounding blanks.
std::string Number(double value) { return std::string(Trim(ReportNumberText(value))); }

// The chain report's two tables, with the numbers as `tarvik chain` writes them.
void ChainBlocks(const ChainAnalysis& analysis, const std::string& when, std::vector<ReportBlock>& blocks) {
  const DecayChainRecord& chain = DecayChain;
  ReportTable members;
  // With fewer than two members, the caption says there are no radioactive daughters, but the
  // member rows in analysis.rows are still listed.
  members.caption = analysis.parent + " Decay Chain: " +
                    (chain.MemberCount >= 2 ? "Half-lives and Branching Fractions"
                                            : "No radioactive daughters.");
  members.columns = {"Member", "Nuclide", "Half-life", "Daughter products (fraction)"};
  // analysis.rows chooses which members appear and in what order; its values are 1-based indices
  // into the chain arrays.
  for (const int i : analysis.rows) {
    std::string daughters;
    for (int j = 1; j <= chain.MemberCount; ++j) {
      // Member j counts as a daughter of member i when BranchFraction[j][i] passes
      // IsShownFraction, and self-links are skipped. For example, if BranchFraction[3][1] is
      // shown, member 1's cell lists member 3's name followed by that fraction.
      if (j == i || !IsShownFraction(chain.BranchFraction[j][i])) continue;
      daughters += (daughters.empty() ? "" : ", ") + TrimmedName(chain.MemberName[j]) + " " +
                   Number(chain.BranchFraction[j][i]);
    }
    members.rows.push_back({std::to_string(i), TrimmedName(chain.MemberName[i]),
                            HalfLifeText(chain.MemberHalfLife[i], chain.MemberUnit[i]), daughters});
  }
  blocks.push_back(Table(members));
  ReportTable activity;
  activity.caption = analysis.parent + ": Activity, Transformations, and Cumulative Energies (MeV) at " +
                     when;
  activity.columns = {"Member", "Nuclide", "T1/2", "A(t)/Ao", "nt/Ao (s)", "Alpha", "Electron", "Photon"};
  for (const int i : analysis.rows) {
    // Only members up to RowsSolved have activity values. The loop stops at the first row past
    // that index, so every later entry of analysis.rows is left out.
    if (i > chain.RowsSolved) break;
    activity.rows.push_back({std::to_string(i), TrimmedName(chain.MemberName[i]),
                             HalfLifeText(chain.MemberHalfLife[i], chain.MemberUnit[i]),
                             Number(chain.Activity[i]), Number(chain.Transformations[i]),
                             Number(chain.CumulativeAlpha[i]), Number(chain.CumulativeElectron[i]),
                             Number(chain.CumulativePhoton[i])});
  }
  blocks.push_back(Table(activity));
  // The chain's notes come first, each trimmed, and then the analysis remark, which is added only
  // when it is non-empty.
  for (const std::string& note : chain.Notes) blocks.push_back(Paragraph(std::string(Trim(note))));
  if (!analysis.remark.empty()) blocks.push_back(Paragraph(std::string(Trim(analysis.remark))));
}

// Returns the local date as YYYY-MM-DD. If the time conversion fails, text stays empty and the
// header's Date fact is empty.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[32] = "";
#ifdef _WIN32
  // localtime_s returns 0 on success and takes its arguments in the reverse order of localtime_r,
  // which returns null on failure. Both fill the caller's tm.
  const bool known = ::localtime_s(&local, &now) == 0;
#else
  const bool known = ::localtime_r(&now, &local) != nullptr;
#endif
  if (known) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

int RunReport(const CommandContext& context) {
  const Request& request = context.request;
  const std::optional<ReportFormat> format = ReportFormatOf(request);
  // PDF bytes bound for a terminal are refused as a usage error before any data is read. HTML to a
  // terminal is allowed.
  if (request.out_path == "-" && *format == ReportFormat::kPdf && context.out.IsTerminal()) {
    context.messages.Say(
        "--out - writes the PDF to standard output, which is a terminal here: redirect it to a file");
    return kExitUsage;
  }
  std::string error;
  // The picture plugin is loaded before any work, because only it can build the document. Without
  // it the run ends with kExitDataOrOutput.
  const PictureFunctions* pictures = LoadPictures(&error);
  if (pictures == nullptr) {
    context.messages.Say(error);
    return kExitDataOrOutput;
  }
  const CoefficientFileSet& files = *context.files;
  const DataSetIdentity data_set = IdentifyDataSet(request);
  // This is true only when every pathway from 1 to kPathwayCount has sample coefficients. A single
  // pathway without them makes the header say "as the data set holds them".
  bool sample_coefficients = true;
  for (int p = 1; p <= kPathwayCount; ++p)
    sample_coefficients = sample_coefficients && PathwayHasSampleCoefficients(p);
  const std::vector<GivenTime> times = RequestedTimes(request, &error);
  // Only the first requested time is used, for the chain tables, the graph and the headings.
  const GivenTime& when = times.front();

  ReportDocument report;
  // The names are the trimmed keys joined with ", ", so the keys "A " and "B" give "A, B" in the
  // title and facts.
  std::string names;
  for (const std::string& key : context.nuclides)
    names += (names.empty() ? "" : ", ") + std::string(Trim(key));
  report.title = "Tarvik report: " + names;
  report.facts = {{"Nuclides", names},
                  {"Data folder", data_set.folder},
                  {"Index CRC-32", data_set.index_crc},
                  {"Coefficients", sample_coefficients ? "demonstration values of the bundled sample data set"
                                                       : "as the data set holds them"},
                  {"Chain report at", when.text},
                  {"Program", std::string("tarvik ") + kTarvikVersion},
                  {"Date", Today()}};
  // The demonstration warning appears when either the coefficients are sample values or the data
  // set identity flags itself as a demonstration.
  if (sample_coefficients || data_set.demonstration) report.warning = kDemonstrationNote;

  // Set when a coefficient record's stored nuclide differs from the key. The report is still built
  // and written, but the exit becomes kExitDataOrOutput.
  bool problems = false;
  // Holds one slot per age group, in order. The slots are overwritten for each pathway and then
  // read as that pathway's table columns.
  std::vector<CoefficientDataRecord> records(kAgeGroupCount);
  for (const std::string& key : context.nuclides) {
    ReportSection section;
    const std::string name(Trim(key));
    section.nuclide = name;
    // ReadIndexRecord fills the global CurrentIndexRecord. It is copied at once into a local so
    // that this section's tables hold this nuclide's values.
    ReadIndexRecord(FindNuclideRecord(key));
    const NuclideIndexRecord record = CurrentIndexRecord;
    section.blocks.push_back(Table(DecayDataTable(record)));

    section.blocks.push_back(Heading("Dose rate coefficients"));
    // The same record number n is read from every pathway and age file.
    const int n = ReadRecordNumber(record.CoefficientRecord());
    for (int p = 1; p <= kPathwayCount; ++p) {
      ReportTable table;
      table.caption = std::string(PathwayName(p)) + ", " + std::string(PathwayUnit(p));
      table.columns = {"Organ"};
      for (int age = 1; age <= kAgeGroupCount; ++age) {
        table.columns.emplace_back(Trim(AgeGroupName(age)));
        records[static_cast<std::size_t>(age - 1)] = files.Read(p, age, n);
        const std::string_view stored = records[static_cast<std::size_t>(age - 1)].nuclide;
        // The stored name is compared with the untrimmed key. The message names the trimmed name
        // and adds a note when the stored text is blank.
        if (stored == key) continue;
        problems = true;
        context.messages.Say(WrongRecord(n, p, age, stored, name) +
                             (Trim(stored).empty() ? "; its texts are blank" : ""));
      }
      // Builds one row per organ: the trimmed organ label, then each age group's stored
      // coefficient text as it stands, untrimmed.
      for (int k = 1; k <= kOrganCount; ++k) {
        std::vector<std::string> row = {std::string(Trim(OrganLabel(k)))};
        for (const CoefficientDataRecord& each : records)
          row.push_back(each.coefficients[static_cast<std::size_t>(k - 1)]);
        table.rows.push_back(std::move(row));
      }
      section.blocks.push_back(Table(std::move(table)));
    }

    section.blocks.push_back(Heading("Decay chain at " + when.text));
    // A single analysis at when.seconds feeds both the chain tables and the graph, so the two
    // agree.
    const ChainAnalysis analysis = AnalyseChain(key, when.seconds);
    ChainBlocks(analysis, when.text, section.blocks);
    section.blocks.push_back(Heading("The chain as a graph"));
    section.blocks.push_back(
        {ReportBlock::Kind::kGraph, "", {}, {}, ChainDot(GraphOfChain(analysis, when.text, data_set))});
    section.blocks.push_back(Heading("Activities over time"));
    ReportBlock plot{ReportBlock::Kind::kPlot, "", {}, {}, ""};
    // PlotOfChain fills plot.plot. Any status other than kExitDone ends the whole run at once, and
    // no report is written, even for sections already built.
    const int status = PlotOfChain(context, key, data_set, &plot.plot);
    if (status != kExitDone) return status;
    section.blocks.push_back(std::move(plot));
    report.sections.push_back(std::move(section));
  }
  // Faults collected during the run are told now. Any count above zero makes the exit
  // kExitDataOrOutput, though the report is still written.
  const bool troubled = context.faults.Tell(context.messages) > 0;
  std::string bytes;
  // The plugin turns the whole document into bytes of the chosen form. On failure nothing is
  // written and its error is passed on.
  if (!pictures->report(report, *format, &bytes, &error)) {
    context.messages.Say("can't make the report: " + error);
    return kExitDataOrOutput;
  }
  // WritePicture sends the bytes to the file or to standard output, and its failing status is
  // returned unchanged.
  const int written = WritePicture(context, bytes, "report");
  if (written != kExitDone) return written;
  // The run counts as done only when no record mismatched and no fault was told.
  return problems || troubled ? kExitDataOrOutput : kExitDone;
}

std::string CheckReport(const Request& request) {
  // Checks run in this order: the plugin must be built, --out must be given, then CheckOut judges
  // the name, told whether a form could be chosen.
  if (const std::string absent = PicturesNotBuilt(); !absent.empty()) return absent;
  if (request.out_path.empty()) return "report: --out FILE.html or FILE.pdf is needed";
  return CheckOut(request, "report", ".html or .pdf", "html or pdf", ReportFormatOf(request).has_value());
}

// Help texts for --out, --time and --format, as the report uses them.
constexpr CommandOption kOptions[] = {
    {&kOutOption,
     "the report to write, or - for standard output (HTML unless --format);\na "
     "file that is there is replaced with its mode (and owner and group\n"
     "where they may be set), through a link"},
    {&kTimeOption,
     "the time of the chain report, with a half-life unit code (\"10 d\");\n"
     "default the viewer's 100 years"},
    {&kFormatOption, "with --out -: the form written to standard output (default html)"},
};

}  // namespace

// Registers the command. least 1 with most -1 takes one or more nuclides, and setup asks for the
// nuclide list and coefficient files that RunReport reads from its context. check runs CheckReport
// and run runs RunReport.
extern const CommandSpec kReportCommand{
    .name = "report",
    .operands = "NUCLIDE...",
    .summary =
        "each nuclide's decay data, coefficients, chain, graph and plot in one\ndocument (HTML or PDF)",
    .usage =
        "NUCLIDE... --out FILE.html|FILE.pdf [OPTION]...\nNUCLIDE... --out - [--format html|pdf] [OPTION]...",
    .least = 1,
    .most = -1,
    .operand = "a nuclide",
    .options = kOptions,
    .formats = "html|pdf",
    .times = Times::kNone,
    .setup = {.nuclides = true, .coefficient_files = true},
    .before =
        "One self-contained document for file or print: a header with the data set (its folder,\n"
        "the CRC-32 of its index, whether its coefficients are demonstration values), the program\n"
        "and the date; then for each nuclide, from a page of its own, its decay data, its\n"
        "coefficient tables of the seven pathways for every age and organ, its chain report at the\n"
        "time given, the chain's graph and the plot of its activities over time. The numbers are\n"
        "those of show, coefficients and chain. HTML (XHTML with its CSS for print, the pictures\n"
        "inline as SVG) or PDF (A4) by the name's end.\n",
    .after = "The report comes with the package tarvik-pictures.\n",
    .check = CheckReport,
    .check_operands = nullptr,
    .run = RunReport,
};

}  // namespace tarvik
