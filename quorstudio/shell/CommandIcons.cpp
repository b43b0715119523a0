// Command pictures: the standard ones of the style where there is one, else a small badge
// with the command's initials, its colour taken from the command's group.
#include "CommandIcons_p.h"

#include <ui/CommandRouter.h>
#include <ui/ProgramIcon.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyle>

namespace {

// Draws the pictures of commands, contexts and the program, and implements the toolbar that takes
// dropped commands. CommandIcon tries the style's standard pictures first, then the badge table,
// then a grey badge made from the command's number. A drop on CommandDropBar carries the command
// id as text; AddCommand turns it into the router's own action and gives it a picture if it has
// none.
struct Badge
{
    std::uint32_t command;
    const char16_t* letters;
    QRgb colour;
};

// The values are alpha, red, green, blue. The leading FF matters, because fromRgba keeps the alpha
// and a colour without it would be drawn transparent.
constexpr QRgb Blue = 0xFF2F5F9F;
constexpr QRgb Green = 0xFF2F7F3F;
constexpr QRgb Orange = 0xFFB8641C;
constexpr QRgb Red = 0xFFA02828;
constexpr QRgb Violet = 0xFF6A3F9A;
constexpr QRgb Grey = 0xFF505860;

constexpr Badge Badges[] = {
    {57636, u"F", Blue},    {57641, u"R", Blue},    {57635, u"X", Grey},    {57634, u"C", Grey},
    {57637, u"V", Grey},    {57643, u"↶", Grey},    {57644, u"↷", Grey},    {41056, u"OM", Green},
    {41058, u"SM", Green},  {41086, u"G", Violet},  {1052, u"O", Green},    {41091, u"≠", Violet},
    {42047, u"+", Blue},    {42048, u"E", Blue},    {41105, u"S", Blue},    {42049, u"−", Red},
    {41009, u"?", Orange},  {41209, u"▶", Green},   {1128, u"Z", Orange},   {1162, u"D", Orange},
};

// Uses the application's font and style, so a QApplication must exist.
QPixmap BadgePixmap(const QString& letters, QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The half-pixel inset centres the 15-pixel shape in the 16-pixel picture and leaves room for
    // its smoothed edge.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = QApplication::font();
    font.setBold(true);
    // Two letters need the smaller size to fit the width; a single one gets 11 pixels.
    font.setPixelSize(letters.size() > 1 ? 8 : 11);
    painter.setFont(font);
    // Text is drawn with the pen, which was switched off for the outline above; without this line
    // the letters would be missing.
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letters);
    return pixmap;
}

}

namespace quorstudio {

QIcon ProgramIcon()
{
    return ui::ProgramLetterIcon(QColor(30, 60, 110), QColor(70, 120, 190));
}

QIcon CommandIcon(std::uint32_t command)
{
    QStyle* style = QApplication::style();
    switch (command) {
    case 57600: return style->standardIcon(QStyle::SP_FileIcon);
    case 57601: return style->standardIcon(QStyle::SP_DialogOpenButton);
    case 57603: return style->standardIcon(QStyle::SP_DialogSaveButton);
    case 57607: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    default: break;
    }
    for (const Badge& badge : Badges)
        if (badge.command == command)
            return QIcon(BadgePixmap(QString::fromUtf16(badge.letters), QColor::fromRgba(badge.colour)));
    // The last two digits of the id, without a leading zero: 41210 would show "10" and 41305 would
    // show "5".
    return QIcon(BadgePixmap(QString::number(command % 100), QColor::fromRgba(Grey)));
}

QIcon ContextIcon(int context)
{
    static const char16_t* const Letters[] = {u"Б", u"З", u"И"};
    static const QRgb Colours[] = {Blue, Violet, Green};
    // Any value outside the two arrays falls back to the base context, which keeps the index in
    // range.
    if (context < 0 || context > 2)
        context = 0;
    return QIcon(BadgePixmap(QString::fromUtf16(Letters[context]), QColor::fromRgba(Colours[context])));
}

CommandDropBar::CommandDropBar(const QString& title, ui::CommandRouter& router, QWidget* parent)
    : QToolBar(title, parent), m_router(router)
{
    setAcceptDrops(true);
    setIconSize(QSize(16, 16));
    // A toolbar without buttons would otherwise shrink until there is hardly anywhere to drop a
    // command.
    setMinimumWidth(40);
}

bool CommandDropBar::AddCommand(std::uint32_t command)
{
    QAction& action = m_router.Action(command);
    // The router's action is compared by address, so a command can appear only once on each bar.
    if (actions().contains(&action))
        return false;
    // The action is shared with the other places that show it, so a picture it already has is
    // kept.
    if (action.icon().isNull())
        action.setIcon(CommandIcon(command));
    addAction(&action);
    return true;
}

void CommandDropBar::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the move and drop events only after the enter event is accepted.
    if (event->mimeData()->hasFormat(QString::fromLatin1(CommandMimeType)))
        event->acceptProposedAction();
}

void CommandDropBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(CommandMimeType)))
        event->acceptProposedAction();
}

void CommandDropBar::dropEvent(QDropEvent* event)
{
    const QByteArray data = event->mimeData()->data(QString::fromLatin1(CommandMimeType));
    bool ok = false;
    const std::uint32_t command = data.toUInt(&ok);
    // "41056" passes; empty text, "abc" and "0" are ignored, and the drop is then not accepted.
    if (!ok || command == 0)
        return;
    // The result is not needed: dropping a command that is already there is accepted and changes
    // nothing.
    AddCommand(command);
    event->acceptProposedAction();
}

}
