// The colour menu: its items measured and drawn by a style of its own, swatch then text.
#include "quorkit/CColorMenu.h"

#include "QuorKitResources_p.h"

#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// The colours of the items, the entries of the system's 20 static colours they name.
constexpr COLORREF Colors[] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0),     RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255), RGB(255, 255, 255),
    RGB(0, 0, 0),
};

// The command number is also the number of the string, so the module must hold a text for each
// command of the menu.
QString ItemText(ui::ResourceModule& strings, std::uint32_t command)
{
    CSetResourceHandle resources(&strings);
    return ui::ToQString(ui::LoadString(command));
}

}

namespace quorkit {

// Measures an item as its text's width plus 50 by the text's height, and draws it on the
// highlight when selected: the swatch from 5 to 45 across, the text from 50.
class CColorMenu::Style : public QProxyStyle
{
public:
    Style(std::uint32_t first, std::uint32_t last, ColorOfCommand colorOf)
        : m_first(first), m_last(last), m_colorOf(colorOf)
    {
    }

    // Measures all entries but separators in this way, whether or not their command is in range,
    // because the option does not name the action. A text 70 wide gives an item 120 wide.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        const QFontMetrics metrics(item->font);
        return {metrics.horizontalAdvance(item->text) + 50, metrics.height()};
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        // The option carries no action either, so it is found through the menu, by the centre of
        // the item's rectangle.
        const QAction* action = menu ? menu->actionAt(option->rect.center()) : nullptr;
        const std::uint32_t command = CommandInRange(action, m_first, m_last);
        // Command 0 means an action outside the range or none at all; such items and all other
        // elements are left to the base style.
        if (element != CE_MenuItem || !item || !command) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const bool selected = option->state & State_Selected;
        const QRect rect = option->rect;
        painter->save();
        painter->fillRect(rect, selected ? ui::ToQColor(GetSysColor(COLOR_HIGHLIGHT))
                                         : option->palette.color(QPalette::Window));
        painter->setPen(selected ? ui::ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT))
                                 : option->palette.color(QPalette::WindowText));
        painter->drawText(QRect(rect.left() + 50, rect.top(), rect.width() - 50, rect.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, item->text);
        // The pen is set back, so that the frame of the swatch keeps the normal text colour in a
        // selected item too.
        painter->setPen(option->palette.color(QPalette::WindowText));
        painter->setBrush(ui::ToQColor(m_colorOf(command)));
        // Both corner points belong to the rectangle: 5 to 44 is 40 pixels, and the outline's pen
        // ends before the text begins at 50.
        painter->drawRect(QRect(QPoint(rect.left() + 5, rect.top() + 2),
                                QPoint(rect.left() + 44, rect.bottom() - 2)));
        painter->restore();
    }

private:
    std::uint32_t m_first;
    std::uint32_t m_last;
    ColorOfCommand m_colorOf;
};

CColorMenu::CColorMenu(QWidget* parent)
    : CColorMenu(parent, FirstCommand, LastCommand, Resources(), GetColor)
{
}

// Adds one item for each number from first to last, both included. The number is stored as the
// action's data, from which drawControl gets it back through CommandInRange and passes it to
// colorOf.
CColorMenu::CColorMenu(QWidget* parent, std::uint32_t first, std::uint32_t last,
                       ui::ResourceModule& strings, ColorOfCommand colorOf)
    : QMenu(parent), m_style(std::make_unique<Style>(first, last, colorOf))
{
    // A widget does not take ownership of its style, hence the m_style member.
    setStyle(m_style.get());
    for (std::uint32_t command = first; command <= last; ++command) {
        QAction* action = addAction(ItemText(strings, command));
        action->setData(command);
    }
}

CColorMenu::~CColorMenu()
{
    // m_style is destroyed before the QMenu base, which would otherwise still point to the deleted
    // style during its own destruction.
    setStyle(nullptr);
}

// The table has 17 entries, so LastCommand may be at most FirstCommand + 16. Commands outside the
// range get the window text colour.
COLORREF CColorMenu::GetColor(std::uint32_t command)
{
    if (command < FirstCommand || command > LastCommand)
        return GetSysColor(COLOR_WINDOWTEXT);
    return Colors[command - FirstCommand];
}

// Returns 0 for a null action, for data that is not a number and for a number out of range. For
// that reason 0 cannot serve as a command of its own.
std::uint32_t CColorMenu::CommandInRange(const QAction* action, std::uint32_t first,
                                         std::uint32_t last)
{
    if (!action)
        return 0;
    bool number = false;
    const std::uint32_t command = action->data().toUInt(&number);
    return number && command >= first && command <= last ? command : 0;
}

// Knows only the default range; a menu made with other limits has to ask CommandInRange with
// those.
std::uint32_t CColorMenu::CommandOf(const QAction* action)
{
    return CommandInRange(action, FirstCommand, LastCommand);
}

}
