// quor-desktop-icons: draws the programs' icons for the desktop's menu into the hicolor
// theme of a folder, at every usual size: <folder>/hicolor/<n>x<n>/apps/<name>.png. The
// pictures are the programs' own window icons (the designer's "Q", the help manager's page,
// the package builder's project box), drawn on a 32-unit grid and scaled, so that each size
// is sharp; the runtime's is the designer's in its own colours.
#include <ui/ProgramIcon.h>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

void DrawHelpPage(QPainter& painter)
{
    painter.setPen(QPen(QColor(40, 70, 120), 1.5));
    painter.setBrush(QColor(250, 250, 240));
    painter.drawRect(QRectF(6, 3, 20, 26));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(30, 90, 180));
    painter.drawText(QRectF(6, 3, 20, 26), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawProjectBox(QPainter& painter)
{
    const QRectF box(1, 1, 30, 30);
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(QColor(200, 150, 80));
    painter.drawRect(box.adjusted(0, 8, 0, 0));
    painter.setBrush(QColor(230, 190, 120));
    painter.drawRect(QRectF(box.left(), box.top() + 3.2, box.width(), 6.4));
}

struct Icon
{
    const char* name;
    std::function<void(QPainter&)> draw;
};

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // A build step without a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const Icon icons[] = {
        {"quor-host", [](QPainter& p) { ui::DrawProgramLetter(p, QColor(30, 90, 50), QColor(60, 150, 90)); }},
        {"quor-studio", [](QPainter& p) { ui::DrawProgramLetter(p, QColor(30, 60, 110), QColor(70, 120, 190)); }},
        {"quor-guidedesk", DrawHelpPage},
        {"quor-bundler", DrawProjectBox},
    };
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString sub = QStringLiteral("hicolor/%1x%1/apps").arg(side);
        if (!folder.mkpath(sub)) {
            std::fprintf(stderr, "quor-desktop-icons: cannot make %s\n", qPrintable(folder.filePath(sub)));
            return 1;
        }
        for (const Icon& icon : icons) {
            QImage image(side, side, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.scale(side / 32.0, side / 32.0);
            icon.draw(painter);
            painter.end();
            const QString file = folder.filePath(sub + QLatin1Char('/') + QLatin1String(icon.name) + QStringLiteral(".png"));
            if (!image.save(file)) {
                std::fprintf(stderr, "quor-desktop-icons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
