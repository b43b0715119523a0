// The grid's standard controls: plain edit, static text, masked edit, check box and
// drop-down list.
#pragma once
#include <memory>

namespace tabulator {

class CGridControl;
class CLineGrid;

std::unique_ptr<CGridControl> MakePlainEdit(CLineGrid& grid);
std::unique_ptr<CGridControl> MakeStaticText(CLineGrid& grid);
std::unique_ptr<CGridControl> MakeMaskEdit(CLineGrid& grid);
std::unique_ptr<CGridControl> MakeCheckBox(CLineGrid& grid);
std::unique_ptr<CGridControl> MakeDropDownList(CLineGrid& grid);

}
