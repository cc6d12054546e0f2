// The dose form and its results. The form's fields map one to one onto a `tarvik dose` command
// line, run in this process: n (a nuclide; several), pathway, c and cu (the concentration's value
// and unit), age and organ (several), times. Every value goes in as --option=VALUE or after
// "--", so that nothing typed into the form is read as an option.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/serve/pages.h"
#include "cli/value_readers.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/text/blanks.h"

namespace tarvik::serve {
namespace {

constexpr const char* kUnits[] = {"Bq/m3",  "kBq/m3", "MBq/m3", "Bq/L",  "Bq/mL",  "Bq/cm3",
                                  "Ci/m3",  "uCi/m3", "pCi/L",  "Bq/m2", "kBq/m2", "MBq/m2",
                                  "Bq/cm2", "Bq/km2", "Ci/m2",  "uCi/m2"};
constexpr int kNuclideRows = 4;

// The pieces of `text` between blanks and commas.
std::vector<std::string> Pieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : text) {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

std::vector<std::string> Nuclides(const Target& target) {
  std::vector<std::string> names;
  for (const std::string& field : target.Fields("n")) {
    for (std::string& name : Pieces(field)) names.push_back(std::move(name));
  }
  return names;
}

// The times field as tarvik takes it: one time ("1 y", "10d") as --time, several ("1 10 100 d",
// "1d, 1y") as --times with commas between.
std::vector<std::string> TimeOptions(std::string_view text) {
  const std::vector<std::string> pieces = Pieces(text);
  if (pieces.empty()) return {};
  if (pieces.size() == 1) return {"--time=" + pieces[0]};
  if (pieces.size() == 2 && IsNumber(pieces[0]) && !IsNumber(pieces[1]))
    return {"--time=" + pieces[0] + " " + pieces[1]};
  std::string joined;
  for (const std::string& piece : pieces) joined += (joined.empty() ? "" : ",") + piece;
  return {"--times=" + joined};
}

// The command line of the form's query, with --format=`format`.
std::vector<std::string> DoseArgs(const Target& target, std::string_view format) {
  std::vector<std::string> args = {"dose", "--format=" + std::string(format)};
  for (const std::string& pathway : target.Fields("pathway")) args.push_back("--pathway=" + pathway);
  const std::string value(Trim(target.Field("c").value_or("")));
  const std::string unit(Trim(target.Field("cu").value_or("")));
  if (!value.empty()) args.push_back("--concentration=" + value + (unit.empty() ? "" : " " + unit));
  for (const std::string& age : target.Fields("age")) args.push_back("--age=" + age);
  for (const std::string& organ : target.Fields("organ")) args.push_back("--organ=" + organ);
  for (std::string& option : TimeOptions(target.Field("times").value_or("")))
    args.push_back(std::move(option));
  args.push_back("--");
  for (std::string& name : Nuclides(target)) args.push_back(std::move(name));
  return args;
}

bool Chosen(const Target& target, std::string_view field, std::string_view value) {
  for (const std::string& given : target.Fields(field)) {
    if (given == value) return true;
  }
  return false;
}

std::string Form(const Target& target) {
  std::string form =
      "<form class=\"dose\" action=\"/dose\" method=\"get\">\n<fieldset><legend>Nuclides</legend>\n";
  std::vector<std::string> names = Nuclides(target);
  while (names.size() < static_cast<std::size_t>(kNuclideRows)) names.emplace_back();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string id = "n" + std::to_string(i + 1);
    form += "<label for=\"" + id + "\">Nuclide " + std::to_string(i + 1) + "</label> <input id=\"" + id +
            "\" name=\"n\" value=\"" + Html(names[i]) + "\" list=\"find-names\" autocomplete=\"off\"><br>\n";
  }
  form += "</fieldset>\n<fieldset><legend>Concentration at time 0</legend>\n";
  form += "<label for=\"pathway\">Pathway</label> <select id=\"pathway\" name=\"pathway\">";
  const std::string pathway = target.Field("pathway").value_or("");
  for (int p = 1; p <= kPathwayCount; ++p) {
    const std::string number = std::to_string(p);
    form += "<option value=\"" + number + "\"" + (pathway == number ? " selected" : "") + ">" +
            Html(PathwayName(p)) + " (" + Html(PathwayConcentrationUnit(p)) + ")</option>";
  }
  form += "</select><br>\n<label for=\"c\">Value</label> <input id=\"c\" name=\"c\" value=\"" +
          Html(target.Field("c").value_or("")) +
          "\" size=\"10\"> <label for=\"cu\">Unit</label> <select id=\"cu\" name=\"cu\">";
  const std::string unit = target.Field("cu").value_or("Bq/m3");
  for (const char* u : kUnits)
    form += std::string("<option") + (unit == u ? " selected" : "") + ">" + u + "</option>";
  form += "</select>\n</fieldset>\n<fieldset><legend>Ages (default Adult)</legend>\n";
  for (int a = 1; a <= kAgeGroupCount; ++a) {
    const std::string name(AgeGroupName(a));
    form += "<label><input type=\"checkbox\" name=\"age\" value=\"" + Html(name) + "\"" +
            (Chosen(target, "age", name) ? " checked" : "") + "> " + Html(name) + "</label>\n";
  }
  form += "</fieldset>\n<fieldset class=\"organs\"><legend>Organs (default Effective)</legend>\n";
  for (int o = 1; o <= kOrganCount; ++o) {
    const std::string name(Trim(OrganLabel(o)));
    form += "<label><input type=\"checkbox\" name=\"organ\" value=\"" + Html(name) + "\"" +
            (Chosen(target, "organ", name) ? " checked" : "") + "> " + Html(name) + "</label>\n";
  }
  form +=
      "</fieldset>\n<fieldset><legend>Times</legend>\n<label for=\"times\">Times</label> <input id=\"times\" "
      "name=\"times\" value=\"" +
      Html(target.Field("times").value_or("")) +
      "\" size=\"24\"> <span class=\"hint\">one time or several with a half-life unit code: 1 y, 1 10 100 d, "
      "1d, 1y (default 100 y)</span>\n</fieldset>\n<button type=\"submit\">Calculate</button>\n</form>\n";
  return form;
}

}  // namespace

HttpResponse DosePage(const SiteSetup& setup, const Target& target) {
  std::string main = "<h1>Dose from a concentration</h1>\n";
  main +=
      "<p>The dose rate at each time and the dose from 0 to it, progeny grown in, as <code>tarvik dose</code> "
      "gives them. " +
      Link("/dose/point", "Point source") + "</p>\n";
  main += Form(target);
  const std::vector<std::string> names = Nuclides(target);
  if (names.empty()) return Page(setup, 200, "Dose", main);
  const CommandRun run = setup.run(DoseArgs(target, "text"));
  if (run.status != kExitDone) {
    HttpResponse failed = CommandFailed(setup, "Dose", run);
    // The form stays above the message, filled in as it was, to be put right.
    const std::size_t at = failed.body.find("</main>");
    if (at != std::string::npos) failed.body.insert(at, Form(target));
    return failed;
  }
  const std::string query = QueryOf(target);
  main += "<section class=\"result\"><h2>Result</h2>\n<p class=\"files\">" +
          Link("/dose.csv" + query, "CSV") + " " + Link("/dose.json" + query, "JSON") + "</p>\n<pre>" +
          Html(WithoutNote(run.out)) + "</pre>\n";
  for (const std::string& message : Messages(run)) main += "<p class=\"message\">" + Html(message) + "</p>\n";
  main += "</section>\n<section class=\"picture\"><h2>Activity over time</h2>\n";
  for (const std::string& name : names) {
    main += "<figure><img src=\"" + Html(NuclidePath(name)) + "/plot.svg\" alt=\"The activities of " +
            Html(name) + "'s chain over time\"><figcaption>" + Html(name) + "</figcaption></figure>\n";
  }
  main += "</section>\n";
  return Page(setup, 200, "Dose", main);
}

HttpResponse DoseFile(const SiteSetup& setup, const Target& target, std::string_view format) {
  const CommandRun run = setup.run(DoseArgs(target, format));
  if (run.status != kExitDone) return CommandFailed(setup, "Dose", run);
  return Download(run.out, format == "csv" ? "text/csv; charset=utf-8" : "application/json",
                  "dose." + std::string(format));
}

HttpResponse PointSourcePage(const SiteSetup& setup) {
  return Page(
      setup, 200, "Point source",
      "<h1>Dose from a point source</h1>\n<p>The point-source form comes with the point-source calculation "
      "of <code>tarvik dose</code>. Until then, " +
          Link("/dose", "the dose from a concentration") + ".</p>\n");
}

}  // namespace tarvik::serve
