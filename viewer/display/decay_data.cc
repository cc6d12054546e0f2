#include "viewer/display/decay_data.h"

#include <string>
#include <string_view>

#include "console/screen.h"
#include "viewer/data/nuclide_index.h"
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

void EmptyLines(int n, ScreenOutput& out) {
  for (int i = 0; i < n; ++i) out.ScreenLine("");
}

void SidePanel(double effective_sum, ScreenOutput& out) {
  const NuclideIndexRecord& r = CurrentIndexRecord;
  const bool beside = effective_sum > 0;
  const int a = beside ? 75 : 2;
  out.Place(beside ? 10 : 3, 1);
  out.Colour(kYellow);
  out.ScreenLine(Blanks(a + 4) + "Half-Life");
  EmptyLines(1, out);
  out.Colour(kWhite);
  out.ScreenLine(Blanks(a + 5) + std::string(Trim(r.HalfLife())) + " " + std::string(r.HalfLifeUnit()));
  out.Colour(kYellow);
  EmptyLines(2, out);
  out.ScreenText(Blanks(a) + "Decay Mode: ");
  out.Colour(kWhite);
  out.ScreenLine(r.DecayMode());
  out.Colour(kYellow);
  EmptyLines(2, out);
  out.ScreenLine(Blanks(a) + "Decay Energy (MeV/nt)");
  EmptyLines(1, out);
  out.Colour(kWhite);
  for (const Energy& energy : kEnergies) {
    long double value = ReadNumber((r.*energy.field)());
    if (value > 0) out.ScreenLine(Blanks(a) + FormatWithMask(energy.mask, value));
  }
  EmptyLines(2, out);
  out.Colour(kYellow);
  out.ScreenLine(Blanks(a) + "Progeny   Fraction");
  EmptyLines(1, out);
  out.Colour(kWhite);
  int shown = r.ProgenyShown();
  if (shown > 0) {
    for (int slot = 1; slot <= shown; ++slot) {
      out.ScreenLine(Blanks(a) + " " + std::string(r.Daughter(slot)) + std::string(r.DaughterFraction(slot)));
    }
  } else {
    out.ScreenLine(Blanks(a + 6) + "None");
  }
  EmptyLines(2, out);
  if (r.HasAirKermaConstant()) {
    out.Colour(kYellow);
    out.ScreenLine(Blanks(a - 1) + "Air Kerma-rate Constant");
    EmptyLines(1, out);
    out.Colour(kWhite);
    out.ScreenLine(Blanks(a + 2) + std::string(r.AirKermaConstant()) + " Gy m^2/nt");
  }
}

void ZeroCoefficientScreen(ScreenOutput& out) {
  const NuclideIndexRecord& r = CurrentIndexRecord;
  const std::string name(Trim(r.Nuclide()));
  out.ScreenLine("");
  out.CaseFileLine("");
  out.Colour(kYellow);
  out.Piece(" " + name);
  out.Colour(kWhite);
  std::string statement = " (T1/2 = " + std::string(Trim(r.HalfLife())) + " " +
                          std::string(Trim(r.HalfLifeUnit())) + ")  : All dose coefficents are zero.";
  out.Line(statement);
  EmptyLines(1, out);
  out.Colour(kYellow);
  out.ScreenText(Blanks(5) + "Decay Mode: ");
  out.Colour(kWhite);
  out.ScreenLine(r.DecayMode());
  EmptyLines(1, out);
  out.Colour(kYellow);
  out.ScreenLine(Blanks(5) + "Decay Energy (MeV/nt)");
  out.Colour(kWhite);
  for (const Energy& energy : kEnergies) {
    long double value = ReadNumber((r.*energy.field)());
    if (value > 0) {
      EmptyLines(1, out);
      out.ScreenLine(Blanks(7) + FormatWithMask(energy.mask, value));
    }
  }
  out.Colour(kYellow);
  EmptyLines(1, out);
  int shown = r.ProgenyShown();
  if (shown > 0) {
    out.ScreenLine(Blanks(5) + "Progeny   Fraction");
    out.Colour(kWhite);
    EmptyLines(1, out);
    for (int slot = 1; slot <= shown; ++slot) {
      out.ScreenLine(Blanks(5) + "  " + std::string(r.Daughter(slot)) +
                     std::string(r.DaughterFraction(slot)));
    }
  }
  if (ReadNumber(r.DaughterFraction(1)) > 0) {
    out.ScreenLine("");
    out.Colour(kYellow);
    out.ScreenText(" Press a key (or left click mouse) to view " + name + " decay chain...");
    out.AwaitKey();
    out.FlushKeys();
    out.Colour(kWhite);
    // The report reads other records into CurrentIndexRecord: keep the name apart from it.
    std::string key(r.Nuclide());
    ShowDecayChain(1, key, out);
  }
}

}  // namespace

void ShowDecayData(DecayDataForm form, double effective_sum, ScreenOutput& out) {
  if (form == DecayDataForm::kSidePanel) {
    SidePanel(effective_sum, out);
  } else {
    ZeroCoefficientScreen(out);
  }
}
