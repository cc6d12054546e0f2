// The one working record of the decay chain analysis. Every chain report rebuilds it: assembly
// fills the member names, member data and ordering fill the rest, the solution reads it.
//
// Arrays run from 1 to kMaxMembers, as the member numbers shown in the report; entry 0 is never
// used. Fields of positions above MemberCount keep whatever an earlier chain left there and are
// never read.
#pragma once

#include <array>
#include <string>
#include <vector>

inline constexpr int kMaxMembers = 40;
// The record number that marks a daughter without an index record of its own (the fission
// branch); it and anything above it are never read.
inline constexpr int kNoIndexRecord = 9999;
// The name of the member that stands for spontaneous fission, as stored: "SF" and 5 blanks.
inline constexpr const char* kFissionMemberName = "SF     ";

template <typename T>
using MemberArray = std::array<T, kMaxMembers + 1>;

struct DecayChainRecord {
  // Member 1 is the chosen nuclide. 0 when that nuclide is not in the index.
  int MemberCount = 0;
  // 7 characters each, blank-padded as in the index ("Rn-215 "); the fission member is "SF".
  MemberArray<std::string> MemberName;
  // The member's half-life (8 characters) and unit code (2) as stored in its index record.
  MemberArray<std::string> MemberHalfLife;
  MemberArray<std::string> MemberUnit;
  // MeV per nuclear transformation.
  MemberArray<double> MemberAlpha{}, MemberElectron{}, MemberPhoton{};
  // Per second; 0 for the fission member and for a member that is taken as not decaying.
  MemberArray<long double> DecayConstant{};
  // (d, p): the fraction of the decays of member p that produce member d. The diagonal holds
  // each member's initial relative activity: 1 for member 1, 0 for the others.
  MemberArray<MemberArray<double>> BranchFraction{};
  // Predecessor(i, k), k = 1..PredecessorCount(i): the members that decay into member i, by
  // increasing member number.
  MemberArray<int> PredecessorCount{};
  MemberArray<MemberArray<int>> Predecessor{};
  // Set when the walk met a second, third or fourth daughter, or a daughter field naming another
  // nuclide than the record its number leads to: the members may then stand out of decay order
  // and need ordering.
  bool Branched = false;
  // Set for a member that has no index record of its own under its name: it has no data and is
  // taken as not decaying.
  MemberArray<bool> MemberMissing{};
  // Set for a member whose half-life can not be used (it reads 0, negative, not finite or beyond
  // any sensible length, or its unit can not be translated). Neither it nor any member after it
  // is solved.
  MemberArray<bool> HalfLifeUnusable{};
  // The activity table (SolveChain): members 1..RowsSolved (the fission member aside) have
  // their activity and transformations at the time solved for, and the running sums of the
  // energies released by members 1..i, MeV. ChainSolved is set when every nuclide member has its row;
  // otherwise the table stops before a member that can not be solved and a note says why.
  MemberArray<double> Activity{}, Transformations{};
  MemberArray<double> CumulativeAlpha{}, CumulativeElectron{}, CumulativePhoton{};
  int RowsSolved = 0;
  bool ChainSolved = false;
  // Lines the report adds after its activity table: what the analysis met in the decay data and
  // how it went on (a chain cut short, a loop, a member or daughter left out, a half-life that
  // could not be used). Each starts with a blank, like the other lines of the report.
  std::vector<std::string> Notes;
};

extern DecayChainRecord DecayChain;

// True for the fission member: its name contains "SF".
bool IsFissionMember(const std::string& name);
// The name without its leading and trailing blanks.
std::string TrimmedName(const std::string& name);
