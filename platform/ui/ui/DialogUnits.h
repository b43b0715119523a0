// Dialog units, so that a dialog template's coordinates place controls as written.
#pragma once
#include <QFont>
#include <QRect>

namespace ui {

// The dialog font of every template: its base units are 6 x 13, as the original's.
QFont DialogFont();

struct DialogBaseUnits
{
    int x = 6;
    int y = 13;
};

// The base units of a font: average width of the Latin letters (rounded as the window
// system does) and the line height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle given in dialog units, in pixels; edges are rounded separately, so
// neighbouring controls neither overlap nor leave gaps.
QRect DialogRect(DialogBaseUnits base, int x, int y, int width, int height);

// A horizontal and a vertical distance in dialog units, in pixels.
int DialogUnitsX(DialogBaseUnits base, int units);
int DialogUnitsY(DialogBaseUnits base, int units);

}
