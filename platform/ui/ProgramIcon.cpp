// The programs' letter icons, each size drawn on its own so that it stays sharp.
#include "ui/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace ui {

// Draws a white bold Q on a rounded badge in a 32-unit square and builds an icon from five
// separate renderings of it.
void DrawProgramLetter(QPainter& painter, const QColor& border, const QColor& fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("Q"));
}

QIcon ProgramLetterIcon(const QColor& border, const QColor& fill)
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Scaling the painter maps the 32-unit drawing to the pixmap: at side 16 the factor is 0.5
        // and the 28-unit badge becomes 14 pixels wide.
        painter.scale(side / 32.0, side / 32.0);
        DrawProgramLetter(painter, border, fill);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}
