// The chain at the report time, per unit initial activity of the parent (member 1): each
// member's activity A(t)/Ao and its number of nuclear transformations nt/Ao (seconds) since
// time 0, then the energies released member after member and the member from which on an
// external dose calculation may leave the chain out. A branched chain is solved as the sum of
// its linear paths, each with the Bateman solution, as long as its paths stay few and short; a
// chain whose paths multiply is solved over its rate matrix instead. All arithmetic is in long
// double. What does not depend on the time is worked out once per chain (chain_solution.cc says
// what, and how each method stays exact).
#pragma once

#include <span>

// 100 years as the report counts them: 3.1558e9 s exactly, not 100 of the 365.2425-day years.
inline constexpr double kReportTime = 3.1558e9;

struct DecayResult {
  double activity = 0;
  double transformations = 0;
};

// e^x, or 0 when x is below -229.
long double GuardedExp(long double x);

// The integral of e^(-lambda s) over s from 0 to t: (1 - e^(-lambda t)) / lambda, and below
// lambda t = 1e-15 the series t (1 - x/2 (1 - x/3 (1 - x/4 (1 - x/5)))); t for lambda 0.
long double DecayIntegral(long double lambda, long double t);

// One linear path of m members, top first: initial relative activities a, production
// coefficients c (c_j = lambda_j times the fraction of member j's decays that feed member j+1;
// c_m = lambda_m) and decay constants lambda, all of length m. Gives the activity of the last
// member at t and its transformations from 0 to t, summed over the starts with a_i not 0.
//
// Each start is the Bateman sum over the path from it, its positive and negative terms summed
// apart; a start whose negative part is not the smaller adds nothing. Where those two parts
// cancel so far that rounding could reach the shown digits, or two members of the path share a
// decay constant, the start is evaluated instead as a divided difference of the exponential
// (with repeated decay constants, its confluent form: the limit the Bateman sum tends to),
// which loses no digits to cancellation. A member with lambda 0 keeps what it has and passes
// nothing on; a path of one such member gives a e^0 = a and a t.
DecayResult BatemanPath(std::span<const double> a, std::span<const long double> c,
                        std::span<const long double> lambda, long double t);

// Member q of DecayChain at time t: the sum over every path that leads to q through the
// predecessor lists, from a member without predecessors. Needs FindPredecessors.
//
// The first call for a chain and time solves all its members, and later calls for the same
// chain and time give those results. The paths are counted first: a chain with too many of them,
// or a path too long, is solved over the exponential of its rate matrix (lower triangular, its
// entries off the diagonal not negative) instead, and so are the members from the one on which
// the sum over paths used up the work it may spend at one time. That gives the same values to
// far more digits than the report shows, and keeps the exponential floor: an activity that every
// path builds only from exponentials below e^-229 is 0. Any chain of up to 40 members is solved
// in a few milliseconds, and at each further time in a fraction of one.
DecayResult SolveMember(int q, double t);

// The activity table of DecayChain at time t: the chain solved afresh (or taken from
// SolveChainAhead), then, for the members in member order (the fission member aside), each
// member's solution as SolveMember gives it and AccumulateEnergies, into Activity,
// Transformations, the cumulative energies and RowsSolved. It stops before the first member
// whose half-life can not be used, or whose numbers would not be finite and at least 0, with a
// line in Notes; the members before it are then those the report shows, and ChainSolved stays
// clear. Needs SetDecayConstants and FindPredecessors.
void SolveChain(double t);

// Works out, on as many threads as this process has processors (up to 8), the solutions of
// DecayChain as it stands at each of `times`, for the SolveChain and SolveMember calls that
// follow: each of them then takes its time's solution instead of working it out, the same to
// the bit. For a chain over many times; what is not used is forgotten at the next call, and a
// solution is used only while the chain is as it was.
void SolveChainAhead(std::span<const double> times);

// The running sums of the energies start at 0 (SolveChain does this itself).
void ResetEnergySums();
// Adds member i's energies times its transformations to the running sums and stores them as
// CumulativeAlpha(i), CumulativeElectron(i), CumulativePhoton(i).
void AccumulateEnergies(int i, double transformations);

// The member, 1..n, from which on the cumulative electron and the cumulative photon energy both
// stay at or above 99 % of their value at member n: for each kind the member after the last k
// below n with 0.99 x sum(n) > sum(k), or 1 when there is none or the sum at n is not above 0;
// the later of the two. Alpha energy plays no part.
int TruncationMember(int n);
