// The export of a SELECT's result into a sheet of an xlsx workbook through the xlsx
// filler: a head row of the column names, a row per result row from row 3, widths and
// number formats by the columns' kinds. An existing workbook is the template and is
// replaced only by a whole new one.
#pragma once
#include <string>

namespace zdoc {

// 0; -3 not a usable SELECT, a workbook of the program's own open, or no new workbook
// made (the target then stays as it was).
int exportQueryToXlsx(const std::string& target, const std::string& sheet,
                      const std::string& select);

}
