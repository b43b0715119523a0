// Decimal cutting by repeated multiplication.
#include "quorkit/RoundDbl.h"

#include <cmath>
#include <cstdint>

namespace {

// 10 or 0.1 multiplied by itself, factor by factor: pow() would round differently.
double PowerOfTen(int exponent)
{
    const std::int16_t k = static_cast<std::int16_t>(exponent);
    if (k == 0)
        return 1.0;
    const double factor = k > 0 ? 10.0 : 0.1;
    const int count = k > 0 ? k : -static_cast<int>(k);
    double power = factor;
    for (int i = 1; i < count; ++i)
        power *= factor;
    return power;
}

}

double RoundDbl(double value, int decimals)
{
    const double scaled = std::trunc(value * PowerOfTen(decimals));
    return scaled * PowerOfTen(-decimals);
}
