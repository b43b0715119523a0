// Cutting a number to a count of decimals.
#pragma once

// value cut (toward zero, not rounded) to `decimals` decimals; a negative count cuts
// to tens, hundreds … The powers of ten are built by repeated multiplication, so the
// result is the same double as the original's to the last bit.
double RoundDbl(double value, int decimals);
