// The browse edit, the caption and the radio list of the settings grids.
#include "tabulator/CellControls.h"

#include <quorkit/CEditEx.h>

#include <ui/QtText.h>
#include <ui/Resources.h>

#include <algorithm>

#include <QContextMenuEvent>
#include <QPainter>
#include <QToolButton>

namespace tabulator {

namespace {

// The browse edit's window: the edit, its button and the grid's context menu.
class BrowseEditWindow : public CEditEx
{
public:
    // The row and column are copied into the click handler, so the button keeps reporting the cell
    // this editor was created for. The grid is held by reference and has to outlive the window.
    BrowseEditWindow(QWidget* parent, CLineGrid& grid, int row, int column)
        : CEditEx(parent), m_grid(grid)
    {
        m_button = new QToolButton(this);
        m_button->setText(QStringLiteral("..."));
        // Without this a click on the button could take the keyboard focus away from the edit.
        m_button->setFocusPolicy(Qt::NoFocus);
        m_button->setCursor(Qt::ArrowCursor);
        QObject::connect(m_button, &QToolButton::clicked, this, [this, row, column] {
            m_grid.OnClickedButtonRowCol(row, column);
        });
    }
    QToolButton* Button() const { return m_button; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // A menu asked for from the keyboard has no mouse position, so (-1, -1) is passed in place
        // of a point.
        const QPoint point = event->reason() == QContextMenuEvent::Keyboard
                                 ? QPoint(-1, -1) : event->globalPos();
        m_grid.TrackContextMenu(3010, point, this);
    }

private:
    CLineGrid& m_grid;
    QToolButton* m_button;
};

// The rectangle given as the window system's (right and bottom outside it).
QRect FromEdges(int left, int top, int right, int bottom)
{
    // QRect takes a width and a height, so edges 84 and 99 become a width of 15.
    return QRect(left, top, right - left, bottom - top);
}

}

// Keeps the rightmost 15 pixels, the width of the button, free of text.
QRect CGXBrowserEdit::GetCellRect(int, int, const QRect& rect) const
{
    return rect.adjusted(0, 0, -15, 0);
}

QRect CGXBrowserEdit::ButtonRect(const QRect& cell)
{
    // QRect::right() is one less than left plus width, so the outer edges are computed by hand.
    const int right = cell.left() + cell.width();
    const int bottom = cell.top() + cell.height();
    // For a cell at (0, 0) of 100 by 20 the edges are 84, 0, 99 and 19: a button 15 wide and 19
    // high that leaves the cell's last pixel column and row free.
    QRect button = FromEdges(right - 16, cell.top(), right - 1, bottom - 1).intersected(cell);
    if (button.height() < cell.height() - 1)
        button.translate(0, 1);
    return button;
}

// The base class draws the text inside GetCellRect. The button is painted only on the current
// cell, and then only while its editor is open or the grid has the focus.
void CGXBrowserEdit::Draw(QPainter& painter, const QRect& rect, int row, int column,
                          const CellStyle& style) const
{
    CGridControl::Draw(painter, rect, row, column, style);
    if (!m_grid.IsCurrentCell(row, column) ||
        !(m_grid.ActiveEditor(row, column) || m_grid.hasFocus()))
        return;
    const QRect button = ButtonRect(rect);
    const int right = button.left() + button.width();
    const int bottom = button.top() + button.height();
    painter.fillRect(FromEdges(button.left() + 2, button.top() + 2, right - 4, bottom - 2),
                     ui::ToQColor(RGB(212, 208, 200)));
    painter.setPen(Qt::black);
    painter.drawText(FromEdges(button.left(), button.top() - 1, right, bottom),
                     Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("..."));
}

QWidget* CGXBrowserEdit::CreateEditor(QWidget* parent, int row, int column,
                                      const CellStyle& style)
{
    auto* edit = new BrowseEditWindow(parent, m_grid, row, column);
    edit->setFrame(false);
    if (style.maxLength && *style.maxLength > 0)
        edit->setMaxLength(*style.maxLength);
    // Matches the button's width, so typed text does not run under it.
    edit->setTextMargins(0, 0, 15, 0);
    return edit;
}

void CGXBrowserEdit::OnInitChildren(QWidget& editor, int, int, const QRect& rect)
{
    // Takes the whole cell and not GetCellRect, because here the button is a child of the editor
    // and has to fit inside it.
    editor.setGeometry(rect.adjusted(0, 0, -1, -1));
    if (auto* edit = dynamic_cast<BrowseEditWindow*>(&editor)) {
        QRect button = ButtonRect(rect);
        // ButtonRect works in the grid's coordinates, while a child is placed relative to its
        // parent. For a cell starting at x = 50 and 100 wide, the button's left edge goes from 134
        // to 84.
        button.translate(-rect.topLeft());
        edit->Button()->setGeometry(button);
    }
}

// Loads the picture on the first call and keeps it for the life of the process. Its white pixels
// take the window colour, so the circles blend into the cell.
const QPixmap& CGXWhiteRadioButton::Images()
{
    static const QPixmap images = [] {
        // The 32-bit format is what allows a scan line to be walked as an array of QRgb below.
        QImage picture = ui::LoadBitmap(3006).toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb window = ui::ToQColor(GetSysColor(COLOR_WINDOW)).rgb();
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            // The mask drops the top byte, so white is recognised by its colour channels alone.
            for (int x = 0; x < picture.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                    line[x] = window;
        }
        return QPixmap::fromImage(picture);
    }();
    return images;
}

void CGXWhiteRadioButton::Draw(QPainter& painter, const QRect& rect, int, int,
                               const CellStyle& style) const
{
    const QPixmap& images = Images();
    const int selected = ParseLeadingInt(style.GetValue());
    const bool enabled = style.GetEnabled() && !style.GetReadOnly();
    std::string items = style.choiceList.value_or("");
    int index = 0;
    std::size_t start = 0;
    while (start < items.size()) {
        std::size_t end = items.find('\n', start);
        if (end == std::string::npos)
            end = items.size();
        const int top = rect.top() + index * ItemHeight;
        // The radio states: 0 off, 1 on, 2 and 3 the same disabled.
        const int state = (index == selected ? 1 : 0) + (enabled ? 0 : 2);
        if (!images.isNull())
            painter.drawPixmap(QPoint(rect.left() + 2, top), images,
                               QRect(state * 14, 13, 13, 13));
        // The label starts 18 pixels in: 2 before the picture, 13 for the picture and 3 after it.
        DrawText(painter, QRect(rect.left() + 18, top, rect.width() - 18, ItemHeight),
                 items.substr(start, end - start), style, 0);
        start = end + 1;
        ++index;
    }
}

// Returns true in every case, even when a locked cell or a click below the last item changes
// nothing.
bool CGXWhiteRadioButton::OnClick(int row, int column, const QRect& rect, const QPoint& point,
                                  const CellStyle& style)
{
    if (style.GetReadOnly() || !style.GetEnabled())
        return true;
    // The first ItemHeight pixels below the top give index 0, the next ones index 1. Draw stacks
    // the items by the same step, so both have to use the same constant.
    const int index = (point.y() - rect.top()) / ItemHeight;
    const std::string list = style.choiceList.value_or("");
    const int count = static_cast<int>(std::count(list.begin(), list.end(), '\n'));
    if (index < 0 || index >= count)
        return true;
    // The new index is stored before OnEndEditing is called, so whatever that call reads is
    // already the new value.
    m_grid.SetValueRange(row, column, std::to_string(index));
    m_grid.OnEndEditing(row, column);
    return true;
}

// The same rule by which AddObjectsRadioList sets the height of its line.
int CGXWhiteRadioButton::CalcHeight(const CellStyle& style, int) const
{
    const std::string list = style.choiceList.value_or("");
    return ItemHeight * static_cast<int>(std::count(list.begin(), list.end(), '\n'));
}

}
