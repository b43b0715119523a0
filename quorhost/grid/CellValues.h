// How the grid reads a cell's text as a value of its column's kind; the in-memory filter
// and sort and the database filter read them alike, so both find the same rows.
#pragma once
#include <string_view>

struct sColumnInfo;

namespace grid {

enum class ValueKind { Text, Number, Date };

ValueKind KindOf(const sColumnInfo& info);
// A date's day as yyyymmdd, from "yyyy-mm-dd…" or "dd.mm.yyyy"; -1 when it is none.
long DayOf(std::string_view text);
// A number with every blank taken out; false when the text is no plain number in a
// double's range.
bool NumberOf(std::string_view text, double& value);
// The decimals of a display mask: the number written after its first "." ("%.2f"), else
// the digit places there ("-ZZZ.ZZ", "0.00"); 0 without a ".".
int DecimalsOfMask(const char* mask);
// The tolerance of a number column's equal match: 1/10^d for d decimals of the mask, else
// 0.000001.
double EqualTolerance(const char* mask);

}
