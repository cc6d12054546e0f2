#include "viewer/chain/chain_members.h"

#include <cmath>
#include <string>

#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/text/faults.h"
#include "viewer/text/number_text.h"
#include "viewer/text/time_units.h"

namespace {

std::string NameText(std::string_view name) {
  std::string text(name.substr(0, 7));
  text.resize(7, ' ');
  return text;
}

// Places the fraction of one daughter slot of member i's record.
void PlaceDaughter(const NuclideIndexRecord& record, int slot, int i) {
  const std::string daughter = NameText(record.Daughter(slot));
  const int d = invect(daughter);
  if (d == 0 || d == i) {
    // The record and the member list disagree; a fraction without its member has no place, and
    // one on the diagonal would pass for an initial activity.
    const std::string member = TrimmedName(DecayChain.MemberName[i]);
    DecayChain.Notes.push_back(
        d == 0 ? " " + TrimmedName(daughter) + ", a daughter of " + member +
                     ", is not in the chain; its branching fraction is left out."
               : " " + member + " names itself as its own daughter; that branching fraction is left out.");
    return;
  }
  const double fraction = static_cast<double>(ReadNumber(record.DaughterFraction(slot)));
  // Not a fraction at all: it would put numbers that are not finite, or negative, or that grow
  // down the chain, on the report.
  if (!(fraction >= 0 && fraction <= 1)) {
    DecayChain.Notes.push_back(" " + TrimmedName(daughter) + ", a daughter of " +
                               TrimmedName(DecayChain.MemberName[i]) +
                               ", has a branching fraction outside 0 to 1; it is left out.");
    return;
  }
  DecayChain.BranchFraction[d][i] = fraction;
}

// An energy per transformation of member i, or 0 with a line in Notes when it is negative or
// beyond the range of double: the cumulative energies are sums of them.
double MemberEnergy(std::string_view text, const char* kind, int i) {
  const double energy = static_cast<double>(ReadNumber(text));
  if (energy >= 0 && std::isfinite(energy)) return energy;
  DecayChain.Notes.push_back(" The " + std::string(kind) + " energy of " +
                             TrimmedName(DecayChain.MemberName[i]) +
                             " is negative or out of range; it is left out.");
  return 0;
}

template <typename T>
void MoveMember(MemberArray<T>& field, int from, int to) {
  T moved = field[from];
  for (int k = from - 1; k >= to; --k) field[k + 1] = field[k];
  field[to] = moved;
}

}  // namespace

void ClearBranchFractions() {
  for (auto& row : DecayChain.BranchFraction) row.fill(0.0);
  DecayChain.BranchFraction[1][1] = 1.0;
}

void LoadMemberData() {
  DecayChain.MemberMissing.fill(false);
  for (int i = 1; i <= DecayChain.MemberCount; ++i) {
    if (IsFissionMember(DecayChain.MemberName[i])) break;
    const int found = FindNuclideRecord(DecayChain.MemberName[i]);
    if (found == 0) {
      DecayChain.MemberHalfLife[i] = std::string(8, ' ');
      DecayChain.MemberUnit[i] = std::string(2, ' ');
      DecayChain.MemberAlpha[i] = DecayChain.MemberElectron[i] = DecayChain.MemberPhoton[i] = 0.0;
      DecayChain.MemberMissing[i] = true;
      DecayChain.Notes.push_back(" " + TrimmedName(DecayChain.MemberName[i]) +
                                 " is not in the nuclide index; it is taken as not decaying.");
      continue;
    }
    // The search leaves the found record as the current one.
    const NuclideIndexRecord record = CurrentIndexRecord;
    DecayChain.MemberHalfLife[i] = std::string(record.HalfLife());
    DecayChain.MemberUnit[i] = std::string(record.HalfLifeUnit());
    DecayChain.MemberAlpha[i] = MemberEnergy(record.AlphaEnergy(), "alpha", i);
    DecayChain.MemberElectron[i] = MemberEnergy(record.ElectronEnergy(), "electron", i);
    DecayChain.MemberPhoton[i] = MemberEnergy(record.PhotonEnergy(), "photon", i);
    for (int slot = 1; slot <= kDaughterSlots; ++slot) {
      if (ReadRecordNumber(record.DaughterRecord(slot)) <= 0) break;
      PlaceDaughter(record, slot, i);
    }
  }
}

void order() {
  const int count = DecayChain.MemberCount;
  auto& fraction = DecayChain.BranchFraction;
  for (int pass = 1;; ++pass) {
    if (pass > 4 * count) {
      ReportFault("Failure in order: greater than" + NumberText(pass) + " passes for " +
                      TrimmedName(DecayChain.MemberName[1]) + ".",
                  TypedAhead::kDiscarded);
      return;
    }
    int j = 0, b = 0;
    for (int jj = 1; jj <= count && j == 0; ++jj) {
      for (int bb = 1; bb < jj; ++bb) {
        if (fraction[bb][jj] > 0) {
          j = jj;
          b = bb;
          break;
        }
      }
    }
    if (j == 0) return;

    MoveMember(DecayChain.MemberName, j, b);
    MoveMember(DecayChain.MemberHalfLife, j, b);
    MoveMember(DecayChain.MemberUnit, j, b);
    MoveMember(DecayChain.MemberAlpha, j, b);
    MoveMember(DecayChain.MemberElectron, j, b);
    MoveMember(DecayChain.MemberPhoton, j, b);
    MoveMember(DecayChain.MemberMissing, j, b);
    // Columns first, then rows, over members 1..count.
    MemberArray<double> saved{};
    for (int r = 1; r <= count; ++r) saved[r] = fraction[r][j];
    for (int c = j - 1; c >= b; --c) {
      for (int r = 1; r <= count; ++r) fraction[r][c + 1] = fraction[r][c];
    }
    for (int r = 1; r <= count; ++r) fraction[r][b] = saved[r];
    for (int c = 1; c <= count; ++c) saved[c] = fraction[j][c];
    for (int r = j - 1; r >= b; --r) {
      for (int c = 1; c <= count; ++c) fraction[r + 1][c] = fraction[r][c];
    }
    for (int c = 1; c <= count; ++c) fraction[b][c] = saved[c];
  }
}

void SetDecayConstants() {
  DecayChain.HalfLifeUnusable.fill(false);
  for (int i = 1; i <= DecayChain.MemberCount; ++i) {
    const std::string& name = DecayChain.MemberName[i];
    DecayChain.DecayConstant[i] = 0.0L;
    if (IsFissionMember(name) || DecayChain.MemberMissing[i]) continue;
    const double seconds = Timest(DecayChain.MemberHalfLife[i], DecayChain.MemberUnit[i]);
    // 0 comes from a unit Timest could not translate (it has said so) or a half-life that reads
    // as 0, which would mean a member gone at once, not one that stays.
    if (std::isfinite(seconds) && seconds >= kShortestHalfLife && seconds <= kLongestHalfLife) {
      DecayChain.DecayConstant[i] = kLn2 / static_cast<long double>(seconds);
    } else {
      DecayChain.HalfLifeUnusable[i] = true;
    }
  }
}

void FindPredecessors() {
  const int count = DecayChain.MemberCount;
  for (int i = 1; i <= count; ++i) {
    DecayChain.PredecessorCount[i] = 0;
    DecayChain.Predecessor[i].fill(0);
  }
  for (int i = 2; i <= count; ++i) {
    for (int j = 1; j < i; ++j) {
      if (DecayChain.BranchFraction[i][j] != 0) {
        DecayChain.Predecessor[i][++DecayChain.PredecessorCount[i]] = j;
      }
    }
  }
}
