// Every member of a chain at one time from the exponential of its rate matrix: the method for a
// chain whose paths are too many to be summed one by one, whose cost does not depend on the
// number of paths.
#pragma once

#include <vector>

#include "viewer/chain/chain_inputs.h"
#include "viewer/chain/chain_solution.h"

// Members 1..chain.count of `chain` at `time` (entry 0 unused). The members must stand after
// every member that decays into them, as the predecessor lists have them.
//
// With activities A (A_p(0) the initial relative activity) and their integrals S = N, the chain
// is
//   A_d' = -lambda_d A_d + sum over predecessors p of lambda_d f(d, p) A_p,   S_d' = A_d,
// a link counting only when lambda_p is not 0 (a member that does not decay passes nothing on,
// as in the sum over paths). An activity that every path builds only from exponentials below
// the floor is 0, as in the sum over paths.
std::vector<DecayResult> SolveByRateMatrix(const ChainInputs& chain, double time);
