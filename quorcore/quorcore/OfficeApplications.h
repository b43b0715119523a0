// Our "Excel.Application" and "Word.Application": classes of the automation table whose
// objects keep a workbook or a document of platform/office and write it to a file of ours,
// which the desktop opens when the application becomes visible. Each is the running
// object of its class from its making to its "Quit".
#pragma once
#include <automation/Automation.h>

namespace quorcore {

extern const automation::Guid ExcelApplicationClassId;
extern const automation::Guid WordApplicationClassId;

}
