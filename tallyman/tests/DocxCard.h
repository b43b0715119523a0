// The docx template of the filler's tests and a small picture to put into it.
#pragma once
#include <string>

namespace ztest {

// A card: a bookmark "ФИО" in a paragraph, "Sum" in an empty paragraph, the hidden bookmark
// of the last edit, a table of a head row (bookmark "Строки" in its last cell) and one
// empty row, and a bookmark "Picture" after the table. The path is the OS's.
void WriteCardTemplate(const std::string& osPath);
// A red PNG of 16 x 8 pixels.
void WritePicture(const std::string& osPath);

}
