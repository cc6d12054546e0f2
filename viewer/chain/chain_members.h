// The members' data, their decay order, decay constants and predecessor lists, filled into
// DecayChain after AssembleChain. A chain report calls, in this order: ClearBranchFractions,
// AssembleChain, LoadMemberData, order (only when Branched), SetDecayConstants, and after the
// daughter table FindPredecessors.
#pragma once

// ln 2 as the decay constants use it.
inline constexpr long double kLn2 = 0.693147181L;

// All of BranchFraction to 0, then entry (1, 1) to 1: the parent's initial relative activity.
void ClearBranchFractions();

// Reads each member's index record by name and fills its half-life and unit texts, its three
// energies and the branching fractions to its daughters: the first daughter when its record
// number is above 0, the second only then and when its own is above 0, and so on; a later field
// naming the same daughter wins. Stops at the fission member, which has no record.
//
// A member whose name is not in the index gets blank texts and zero energies, is marked
// MemberMissing and noted. A daughter that is no member of the chain, or that is the member
// itself, gets no fraction and is noted; so does a fraction that is not a number from 0 to 1.
// An energy that is negative or beyond the range of double is taken as 0 and noted.
void LoadMemberData();

// Reorders the members so that each stands after every member that decays into it, moving one
// member per pass. Gives up after 4 x MemberCount passes with the fault "Failure in order:
// greater than" and the pass count, typed-ahead input discarded (viewer/text/faults.h); the
// members then keep the order reached.
void order();

// The half-lives a member's decay constant is taken from, in seconds: nothing in the time-unit
// table is shorter than a yoctosecond, and the longest half-life ever measured is below 1e32 s.
inline constexpr double kShortestHalfLife = 1e-24;
inline constexpr double kLongestHalfLife = 1e40;

// DecayConstant of each member: ln 2 over its half-life in seconds (Timest, which reports a unit
// it cannot translate). 0 for the fission member and for a missing member. A half-life that
// comes out as 0, negative, not finite or outside kShortestHalfLife..kLongestHalfLife can not be
// used: the member is marked HalfLifeUnusable (its decay constant 0), and the solution stops
// before it (SolveChain).
void SetDecayConstants();

// PredecessorCount and Predecessor from BranchFraction: member j is a predecessor of member i
// when j stands before i and BranchFraction(i, j) is not 0.
void FindPredecessors();
