// Dialog units to pixels from the dialog font's metrics.
#include "ui/DialogUnits.h"

#include <QFontMetrics>
#include <QString>

namespace ui {
namespace {

// a * b / c rounded half away from zero, as the window system's MulDiv.
int MulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits so it cannot overflow. 7 * 6 / 4 = 10.5 gives 44 / 4 = 11,
    // and -7 gives -11.
    const long long product = static_cast<long long>(a) * b;
    return static_cast<int>((product >= 0 ? product + c / 2 : product - c / 2) / c);
}

}

QFont DialogFont()
{
    return QFont(QStringLiteral("DejaVu Sans Condensed"), 8);
}

DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    // Half the width per letter pair, rounded: 338 pixels give (13 + 1) / 2 = 7.
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, metrics.ascent() + metrics.descent()};
}

QRect DialogRect(DialogBaseUnits base, int x, int y, int width, int height)
{
    // Edges are converted, not sizes, so adjoining controls meet without gaps. With base.x 7, x 3
    // and width 3 run from 5 to 11.
    const int left = DialogUnitsX(base, x);
    const int right = DialogUnitsX(base, x + width);
    const int top = DialogUnitsY(base, y);
    const int bottom = DialogUnitsY(base, y + height);
    return {left, top, right - left, bottom - top};
}

int DialogUnitsX(DialogBaseUnits base, int units)
{
    return MulDiv(units, base.x, 4);
}

int DialogUnitsY(DialogBaseUnits base, int units)
{
    return MulDiv(units, base.y, 8);
}

}
