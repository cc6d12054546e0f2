#include "viewer/display/coefficient_tables.h"

#include <string>
#include <vector>

#include "console/screen.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/data_path.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/display/chain_report.h"
#include "viewer/display/decay_data.h"
#include "viewer/text/blanks.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace {

constexpr char kZeroCoefficientNames[] =
    "Ar-37  Ca-41  V-49   Mn-53  Pr-142mNd-144 Sm-146 Sm-147 Sm-148 Gd-148 "
    "Gd-150 Gd-152 Dy-154 Ho-163 Hf-174 Re-187 Os-186 Pt-190 Po-212 At-219 "
    "Rn-215 Rn-216 Rn-217 U-235m ";
static_assert(sizeof(kZeroCoefficientNames) - 1 == 24 * 7);

void AwaitKey(ScreenOutput& out) {
  out.Pause(200);
  out.FlushKeys();
  out.AwaitKey();
  out.FlushKeys();
}

void ZeroCoefficientPath(const std::string& key, const std::string& trimmed, ScreenOutput& out) {
  ShowDecayData(DecayDataForm::kZeroCoefficients, 0, out);
  out.Colour(kYellow);
  out.ScreenLine("");
  out.ScreenLine("");
  out.Place(40, 3);
  // Read now: after a chain report this is the record the report read last.
  if (ReadNumber(CurrentIndexRecord.DaughterFraction(1)) > 0) {
    out.ScreenText(" Press a key (or left click mouse) to view " + trimmed + " decay chain...");
    out.FlushKeys();
    out.AwaitKey();
    out.FlushKeys();
    ShowDecayChain(1, key, out);
  } else {
    out.ScreenText(" Press any key (or left click mouse) to select new nuclide or exit...");
    out.FlushKeys();
    out.AwaitKey();
    out.FlushKeys();
  }
}

void TablePath(std::string_view name, const std::string& trimmed, ScreenOutput& out) {
  const int n = ReadRecordNumber(CurrentIndexRecord.CoefficientRecord());
  const bool has_chain = ReadNumber(CurrentIndexRecord.DaughterFraction(1)) > 0;
  const std::vector<int> ages = AllAges(), organs = AllOrgans();
  for (int p = 1; p <= kPathwayCount; ++p) {
    double effective_sum = 0;
    out.Colour(kYellow);
    std::vector<CoefficientDataRecord> table(kAgeGroupCount);
    for (int a = 1; a <= kAgeGroupCount; ++a) {
      table[static_cast<std::size_t>(a - 1)] = ReadCoefficientRecord(p, a, n);
      effective_sum += static_cast<double>(
          ReadNumber(table[static_cast<std::size_t>(a - 1)].coefficients[kEffectiveOrgan - 1]));
    }
    ShowDecayData(DecayDataForm::kSidePanel, effective_sum, out);
    out.Colour(kYellow);
    out.Place(1, 1);
    if (effective_sum > 0) {
      // The title names the record read last, the Adult file's; one that could not be read
      // takes the nuclide's own name.
      std::string_view record_name = table.back().nuclide;
      if (Trim(record_name).empty()) record_name = name;
      out.ScreenLine(Blanks(30) + "  Tarvik External Dose Rate Coefficients");
      out.Line("");
      WriteCoefficientTable(Trim(record_name), p, ages, organs, table, out);
    }
    out.Place(40, 3);
    out.Colour(kYellow);
    if (p < kPathwayCount) {
      out.ScreenText("Press space bar or left click mouse to continue...");
    } else if (has_chain) {
      out.ScreenText("Press a key (or left click mouse) to view " + trimmed + " decay chain...");
    } else {
      out.ScreenText("Press any key (or left click mouse) to select new nuclide or exit...");
    }
    AwaitKey(out);
    out.Clear();
  }
  if (has_chain) ShowDecayChain(0, name, out);
}

}  // namespace

const std::string_view ZeroCoefficientNuclides{kZeroCoefficientNames, sizeof(kZeroCoefficientNames) - 1};

bool IsZeroCoefficientNuclide(std::string_view name) {
  return name.size() == 7 && ZeroCoefficientNuclides.find(name) != std::string_view::npos;
}

std::vector<int> AllAges() {
  std::vector<int> ages;
  for (int a = 1; a <= kAgeGroupCount; ++a) ages.push_back(a);
  return ages;
}

std::vector<int> AllOrgans() {
  std::vector<int> organs;
  for (int k = 1; k <= kOrganCount; ++k) organs.push_back(k);
  return organs;
}

void WriteCoefficientTable(std::string_view name, int pathway, const std::vector<int>& ages,
                           const std::vector<int>& organs, const std::vector<CoefficientDataRecord>& records,
                           ScreenOutput& out) {
  out.Colour(kWhite);
  out.Piece(" " + std::string(name));
  out.Colour(kYellow);
  out.Piece("  External Exposure Pathway: ");
  out.Colour(kWhite);
  out.Line(PathwayName(pathway));
  out.Line("");
  out.Colour(kYellow);
  out.Line(Blanks(13) + std::string(11, '-') + " Dose Rate Coefficient (" +
           std::string(PathwayTableUnit(pathway)) + ") " + std::string(10, '-'));
  std::string header = "  Organ      ";
  for (const int a : ages) header += FormatWithMask("\\       \\ ", AgeGroupName(a));
  out.Line(header);
  // As wide as the columns: the viewer's 69 dashes for all six ages.
  const std::string rule = "  " + std::string(9 + 10 * ages.size(), '-');
  out.Line(rule);
  for (const int k : organs) {
    std::string values;
    for (const CoefficientDataRecord& record : records)
      values += record.coefficients[static_cast<std::size_t>(k - 1)] + " ";
    out.Colour(kYellow);
    out.Piece(FormatWithMask("  \\        \\", OrganLabel(k)));
    out.Colour(kWhite);
    out.Line(values);
  }
  out.Colour(kYellow);
  out.Line(rule);
}

void ShowCoefficientTables(std::string_view name) { ShowCoefficientTables(name, ViewerScreen()); }

void ShowCoefficientTables(std::string_view name, ScreenOutput& out) {
  const std::string key(name);
  const std::string trimmed(Trim(key));
  out.Cursor(true);
  int r = FindNuclideRecord(key);
  if (r == 0) {
    out.Cursor(false);
    out.Message("The nuclide " + trimmed + " is not in the nuclide index " + PlatformPath(kNuclideIndexPath) +
                " any more; nothing to show.");
    return;
  }
  ReadIndexRecord(r);
  if (IsZeroCoefficientNuclide(CurrentIndexRecord.Nuclide())) {
    ZeroCoefficientPath(key, trimmed, out);
  } else {
    TablePath(key, trimmed, out);
  }
  out.Cursor(false);
}
