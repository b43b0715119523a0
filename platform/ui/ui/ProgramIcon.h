// The programs' own icons: a white "Q" on a rounded square of the program's colours, drawn
// on a grid of 32 units at any size, as the desktop's menu shows them too.
#pragma once
#include <QColor>
#include <QIcon>

class QPainter;

namespace ui {

// Draws the letter on the painter's 32 by 32 units (scale the painter for another size).
void DrawProgramLetter(QPainter& painter, const QColor& border, const QColor& fill);
// The icon at the sizes window titles, task bars and switchers ask for.
QIcon ProgramLetterIcon(const QColor& border, const QColor& fill);

}
