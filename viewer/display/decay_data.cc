#include "viewer/display/decay_data.h"

#include <string>
#include <string_view>

#include "console/screen.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/display/case_file.h"
#include "viewer/display/chain_report.h"
#include "viewer/text/blanks.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace {

struct Energy {
  const char* mask;
  std::string_view (NuclideIndexRecord::*field)() const;
};
constexpr Energy kEnergies[] = {
    {" Alpha    ###.####", &NuclideIndexRecord::AlphaEnergy},
    {" Electron ###.####", &NuclideIndexRecord::ElectronEnergy},
    {" Photon   ###.####", &NuclideIndexRecord::PhotonEnergy},
};

void EmptyLines(int n) {
  for (int i = 0; i < n; ++i) PrintLine("");
}

void SidePanel(double effective_sum) {
  const NuclideIndexRecord& r = CurrentIndexRecord;
  const bool beside = effective_sum > 0;
  const int a = beside ? 75 : 2;
  Locate(beside ? 10 : 3, 1);
  SetColor(kYellow);
  PrintLine(Blanks(a + 4) + "Half-Life");
  EmptyLines(1);
  SetColor(kWhite);
  PrintLine(Blanks(a + 5) + std::string(Trim(r.HalfLife())) + " " + std::string(r.HalfLifeUnit()));
  SetColor(kYellow);
  EmptyLines(2);
  PrintText(Blanks(a) + "Decay Mode: ");
  SetColor(kWhite);
  PrintLine(r.DecayMode());
  SetColor(kYellow);
  EmptyLines(2);
  PrintLine(Blanks(a) + "Decay Energy (MeV/nt)");
  EmptyLines(1);
  SetColor(kWhite);
  for (const Energy& energy : kEnergies) {
    long double value = ReadNumber((r.*energy.field)());
    if (value > 0) PrintLine(Blanks(a) + FormatWithMask(energy.mask, value));
  }
  EmptyLines(2);
  SetColor(kYellow);
  PrintLine(Blanks(a) + "Progeny   Fraction");
  EmptyLines(1);
  SetColor(kWhite);
  int shown = r.ProgenyShown();
  if (shown > 0) {
    for (int slot = 1; slot <= shown; ++slot) {
      PrintLine(Blanks(a) + " " + std::string(r.Daughter(slot)) + std::string(r.DaughterFraction(slot)));
    }
  } else {
    PrintLine(Blanks(a + 6) + "None");
  }
  EmptyLines(2);
  if (r.HasAirKermaConstant()) {
    SetColor(kYellow);
    PrintLine(Blanks(a - 1) + "Air Kerma-rate Constant");
    EmptyLines(1);
    SetColor(kWhite);
    PrintLine(Blanks(a + 2) + std::string(r.AirKermaConstant()) + " Gy m^2/nt");
  }
}

void ZeroCoefficientScreen() {
  const NuclideIndexRecord& r = CurrentIndexRecord;
  const std::string name(Trim(r.Nuclide()));
  PrintLine("");
  CaseFileWriteLine();
  SetColor(kYellow);
  PrintText(" " + name);
  CaseFileWrite(" " + name);
  SetColor(kWhite);
  std::string statement = " (T1/2 = " + std::string(Trim(r.HalfLife())) + " " +
                          std::string(Trim(r.HalfLifeUnit())) + ")  : All dose coefficents are zero.";
  PrintLine(statement);
  CaseFileWriteLine(statement);
  EmptyLines(1);
  SetColor(kYellow);
  PrintText(Blanks(5) + "Decay Mode: ");
  SetColor(kWhite);
  PrintLine(r.DecayMode());
  EmptyLines(1);
  SetColor(kYellow);
  PrintLine(Blanks(5) + "Decay Energy (MeV/nt)");
  SetColor(kWhite);
  for (const Energy& energy : kEnergies) {
    long double value = ReadNumber((r.*energy.field)());
    if (value > 0) {
      EmptyLines(1);
      PrintLine(Blanks(7) + FormatWithMask(energy.mask, value));
    }
  }
  SetColor(kYellow);
  EmptyLines(1);
  int shown = r.ProgenyShown();
  if (shown > 0) {
    PrintLine(Blanks(5) + "Progeny   Fraction");
    SetColor(kWhite);
    EmptyLines(1);
    for (int slot = 1; slot <= shown; ++slot) {
      PrintLine(Blanks(5) + "  " + std::string(r.Daughter(slot)) + std::string(r.DaughterFraction(slot)));
    }
  }
  if (ReadNumber(r.DaughterFraction(1)) > 0) {
    PrintLine("");
    SetColor(kYellow);
    PrintText(" Press a key (or left click mouse) to view " + name + " decay chain...");
    WaitInput();
    FlushInput();
    SetColor(kWhite);
    // The report reads other records into CurrentIndexRecord: keep the name apart from it.
    std::string key(r.Nuclide());
    ShowDecayChain(1, key);
  }
}

}  // namespace

void ShowDecayData(DecayDataForm form, double effective_sum) {
  if (form == DecayDataForm::kSidePanel) {
    SidePanel(effective_sum);
  } else {
    ZeroCoefficientScreen();
  }
}
