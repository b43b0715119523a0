// The xlsx filler: one library-wide workbook made from a template by commands of a row, a
// column, a word and a text (values and number formats, merged cells, inserted and
// deleted rows, column widths, sheets added, copied, renamed and deleted), all by text
// surgery on the parts of the unpacked package, which "__CLOSE__" packs into the output
// file when something was written.
#pragma once
#include <string>

namespace zdoc {

// -2 closed, -1 opened, 0 loaded, -3 loading failed.
int XlsxState();
// The output file of the workbook open or last closed; empty when none was made.
const std::string& XlsxOutputFile();

// 0; -3 refused or no workbook; -100 missing arguments; a sheet operation's code.
// "__GET_STR__" and "__GET_FILE_NAME__" leave their answer in `text`.
int xlsxCommand(int row, int column, const std::string& word, std::string& text);

// Cell references: base-26 column letters (A … XFD) and the row.
std::string cellRef(int row, int column);
void parseCellRef(std::string_view reference, int& row, int& column);

}
