// The xlsx template of the filler's tests.
#pragma once
#include <string>

namespace ztest {

// A book of three sheets whose parts are not in their order ("Итоги" is sheet3.xml,
// "Данные" sheet1.xml, "Прочее" sheet2.xml), the second one active; "Данные" has shared
// strings, a cell without a value, an auto filter before its merged cells, column widths
// over a range, a print area and a filter name; a global name points at "Итоги". The
// application properties list the three sheets and the print area.
void WriteBookTemplate(const std::string& osPath);

}
