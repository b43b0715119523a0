// A browser grid's rows handed to the user outside the application: a text table or an
// HTML table, a workbook, a word-processing document. Each file goes under a name of its
// own into the run's folder and opens with the desktop's program for its type. A failed
// export reports itself once, leaves no file and gives 0.
#pragma once

class CLaunchpadDoc;
class sColumn;

namespace browsers {

// Text (a printable separator) or HTML (no separator, which the grid then keeps); the
// document gives the title. 1 when the export ran, was cancelled, or had no column.
int OnRunNotepad(sColumn& grid, CLaunchpadDoc* doc);

}
