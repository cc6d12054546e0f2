#include "viewer/display/coefficient_tables.h"

#include <array>
#include <string>

#include "console/kits.h"
#include "console/screen.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/data_path.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/display/case_file.h"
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

using CoefficientTable = std::array<CoefficientDataRecord, kAgeGroupCount>;

std::string Rule() { return "  " + std::string(69, '-'); }

std::string UnitHeader(int pathway) {
  return Blanks(13) + std::string(11, '-') + " Dose Rate Coefficient (" +
         std::string(PathwayTableUnit(pathway)) + ") " + std::string(10, '-');
}

// A table row on the screen in one colour, and the same text as a case-file line.
void Row(std::string_view text) {
  PrintLine(text);
  CaseFileWriteLine(text);
}

void DrawTable(int pathway, const CoefficientTable& table, std::string_view record_name) {
  SetColor(kYellow);
  PrintLine(Blanks(30) + "  Tarvik External Dose Rate Coefficients");
  Row("");
  std::string name(Trim(record_name));
  SetColor(kWhite);
  PrintText(" " + name);
  SetColor(kYellow);
  PrintText("  External Exposure Pathway: ");
  SetColor(kWhite);
  PrintLine(PathwayName(pathway));
  CaseFileWriteLine(" " + name + "  External Exposure Pathway: " + std::string(PathwayName(pathway)));
  Row("");
  SetColor(kYellow);
  Row(UnitHeader(pathway));
  std::string ages = "  Organ      ";
  for (int a = 1; a <= kAgeGroupCount; ++a) ages += FormatWithMask("\\       \\ ", AgeGroupName(a));
  Row(ages);
  Row(Rule());
  for (int k = 1; k <= kOrganCount; ++k) {
    std::string label = FormatWithMask("  \\        \\", OrganLabel(k));
    std::string values;
    for (int a = 1; a <= kAgeGroupCount; ++a) {
      values += table[static_cast<std::size_t>(a - 1)].coefficients[static_cast<std::size_t>(k - 1)] + " ";
    }
    SetColor(kYellow);
    PrintText(label);
    SetColor(kWhite);
    PrintLine(values);
    CaseFileWriteLine(label + values);
  }
  SetColor(kYellow);
  Row(Rule());
}

void AwaitKey() {
  console::Pause(200);
  FlushInput();
  WaitInput();
  FlushInput();
}

void ZeroCoefficientPath(const std::string& key, const std::string& trimmed) {
  ShowDecayData(DecayDataForm::kZeroCoefficients, 0);
  SetColor(kYellow);
  PrintLine("");
  PrintLine("");
  Locate(40, 3);
  // Read now: after a chain report this is the record the report read last.
  if (ReadNumber(CurrentIndexRecord.DaughterFraction(1)) > 0) {
    PrintText(" Press a key (or left click mouse) to view " + trimmed + " decay chain...");
    FlushInput();
    WaitInput();
    FlushInput();
    ShowDecayChain(1, key);
  } else {
    PrintText(" Press any key (or left click mouse) to select new nuclide or exit...");
    FlushInput();
    WaitInput();
    FlushInput();
  }
}

void TablePath(std::string_view name, const std::string& trimmed) {
  const int n = ReadRecordNumber(CurrentIndexRecord.CoefficientRecord());
  const bool has_chain = ReadNumber(CurrentIndexRecord.DaughterFraction(1)) > 0;
  for (int p = 1; p <= kPathwayCount; ++p) {
    double effective_sum = 0;
    SetColor(kYellow);
    CoefficientTable table;
    for (int a = 1; a <= kAgeGroupCount; ++a) {
      table[static_cast<std::size_t>(a - 1)] = ReadCoefficientRecord(p, a, n);
      effective_sum += static_cast<double>(
          ReadNumber(table[static_cast<std::size_t>(a - 1)].coefficients[kEffectiveOrgan - 1]));
    }
    ShowDecayData(DecayDataForm::kSidePanel, effective_sum);
    SetColor(kYellow);
    Locate(1, 1);
    if (effective_sum > 0) {
      // The title names the record read last, the Adult file's; one that could not be read
      // takes the nuclide's own name.
      std::string_view record_name = table.back().nuclide;
      if (Trim(record_name).empty()) record_name = name;
      DrawTable(p, table, record_name);
    }
    Locate(40, 3);
    SetColor(kYellow);
    if (p < kPathwayCount) {
      PrintText("Press space bar or left click mouse to continue...");
    } else if (has_chain) {
      PrintText("Press a key (or left click mouse) to view " + trimmed + " decay chain...");
    } else {
      PrintText("Press any key (or left click mouse) to select new nuclide or exit...");
    }
    AwaitKey();
    ClearScreen();
  }
  if (has_chain) ShowDecayChain(0, name);
}

}  // namespace

const std::string_view ZeroCoefficientNuclides{kZeroCoefficientNames, sizeof(kZeroCoefficientNames) - 1};

bool IsZeroCoefficientNuclide(std::string_view name) {
  return name.size() == 7 && ZeroCoefficientNuclides.find(name) != std::string_view::npos;
}

void ShowCoefficientTables(std::string_view name) {
  const std::string key(name);
  const std::string trimmed(Trim(key));
  ShowCursor();
  int r = FindNuclideRecord(key);
  if (r == 0) {
    HideCursor();
    console::ShowMessage("The nuclide " + trimmed + " is not in the nuclide index " +
                         PlatformPath(kNuclideIndexPath) + " any more; nothing to show.");
    return;
  }
  ReadIndexRecord(r);
  if (IsZeroCoefficientNuclide(CurrentIndexRecord.Nuclide())) {
    ZeroCoefficientPath(key, trimmed);
  } else {
    TablePath(key, trimmed);
  }
  HideCursor();
}
