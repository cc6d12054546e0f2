// The exponential in long double, worked out by the same steps on every system: e^x and e^x - 1
// from a reduction by ln 2 and a polynomial, with nothing but additions, multiplications and an
// exact scaling by a power of 2. The C libraries' own (glibc's, the Windows runtime's) differ from
// each other in the last bits of a long double, which the chain's sums can bring up into the
// digits a double shows; with these the two builds give the same bits.
//
// Both are within a few units in the last place of a long double (about 1e-19 relative) of the
// exact value; NaN gives NaN; beyond the largest long double, infinity; below the smallest normal
// long double, 0 (and -1 for e^x - 1).
#pragma once

long double ExtendedExp(long double x);
long double ExtendedExpm1(long double x);
