// The standard controls of the line grid and what every control does by default.
#include "GridControls_p.h"

#include "tabulator/CLineGrid.h"

#include <quorkit/CEditEx.h>

#include <ui/QtText.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace tabulator {

namespace {

// Draws and edits cell values for the line grid. CGridControl supplies the defaults: it draws the
// value as text, offers a line edit and moves the value between the cell's style and that editor;
// the other controls override only what differs. Static text and the check box create no editor,
// and the check box writes its new value straight to the grid on a click or the space key. The
// drop-down list keeps its choices in the choice list and the chosen text as the value. The Make
// functions at the end hand each control out as a pointer to the base class.
constexpr int TextIndent = 2;

// The items of a choice list, each ended by "\n" (a last item without one counts too).
std::vector<std::string> ChoiceItems(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // "A\nB" and "A\nB\n" both give two items, "A\n\nB\n" gives three with an empty one in the
    // middle, and an empty list gives none.
    while (start < list.size()) {
        const std::size_t end = list.find('\n', start);
        if (end == std::string::npos) {
            items.push_back(list.substr(start));
            break;
        }
        items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

}

// Draw and OnInitChildren both ask this method for the text area, so an override that narrows it
// moves the drawn text and the default editor placement together.
QRect CGridControl::GetCellRect(int, int, const QRect& rect) const
{
    return rect;
}

// Text is black unless the style sets a colour, and system colour references are resolved before
// conversion.
QColor CGridControl::TextColorOf(const CellStyle& style) const
{
    return ui::ToQColor(ResolveColor(style.textColor.value_or(RGB(0, 0, 0))));
}

void CGridControl::DrawText(QPainter& painter, const QRect& rect, const std::string& text,
                            const CellStyle& style, int flags) const
{
    painter.setPen(TextColorOf(style));
    const QString shown = ui::ToDisplayText(text);
    int vertical = Qt::AlignVCenter;
    // Text of several lines starts at the top unless the style sets a vertical alignment. With one
    // set, whatever its number, the text is centred like a single line.
    if (shown.contains(u'\n') && !style.verticalAlignment)
        vertical = Qt::AlignTop;
    painter.drawText(rect.adjusted(TextIndent, 0, -1, 0), flags | vertical | Qt::AlignLeft, shown);
}

void CGridControl::Draw(QPainter& painter, const QRect& rect, int row, int column,
                        const CellStyle& style) const
{
    DrawText(painter, GetCellRect(row, column, rect), style.GetValue(), style, 0);
}

QWidget* CGridControl::CreateEditor(QWidget* parent, int, int, const CellStyle& style)
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // Zero has to be skipped: passed to QLineEdit, it would allow no text at all.
    if (style.maxLength && *style.maxLength > 0)
        edit->setMaxLength(*style.maxLength);
    return edit;
}

void CGridControl::SetEditorValue(QWidget& editor, const CellStyle& style) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(&editor)) {
        const QString text = ui::ToQString(style.GetValue());
        // Setting the same text again would still move the cursor to the end and clear the edit's
        // undo history, so an unchanged text is left alone.
        if (edit->text() != text)
            edit->setText(text);
    }
}

// An editor that is not a line edit yields an empty string, so a control with another kind of
// editor has to override this together with SetEditorValue.
std::string CGridControl::GetEditorValue(QWidget& editor) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(&editor))
        return ui::FromQString(edit->text());
    return {};
}

void CGridControl::OnInitChildren(QWidget& editor, int row, int column, const QRect& rect)
{
    // One pixel is left uncovered at the right and at the bottom of the cell.
    editor.setGeometry(GetCellRect(row, column, rect).adjusted(0, 0, -1, -1));
}

// False tells the caller that the control did nothing with the click. The check box and the radio
// list return true instead, even when the cell is locked.
bool CGridControl::OnClick(int, int, const QRect&, const QPoint&, const CellStyle&)
{
    return false;
}

bool CGridControl::OnSpace(int, int, const CellStyle&)
{
    return false;
}

// -1 stands for no selection, and GetObjectsListInfo passes it on to its caller.
int CGridControl::GetCurrentSelection(int, int, const CellStyle&) const
{
    return -1;
}

// Counts line feeds in the same display text that DrawText shows, so height and drawing agree. Two
// lines at a spacing of 15 need 2 * 15 + 5 = 35 pixels, and an empty value still takes one line.
// The width is ignored, as nothing is wrapped.
int CGridControl::CalcHeight(const CellStyle& style, int) const
{
    const QFontMetrics metrics(m_grid.font());
    const int lines = static_cast<int>(ui::ToDisplayText(style.GetValue()).count(u'\n')) + 1;
    return lines * metrics.lineSpacing() + 5;
}

namespace {

// Shows the value; never edited.
class StaticText : public CGridControl
{
public:
    using CGridControl::CGridControl;
    // Null means there is no editor to place or fill.
    QWidget* CreateEditor(QWidget*, int, int, const CellStyle&) override { return nullptr; }
};

// The masked edit: the cell's mask is its input mask attribute.
class MaskEdit : public CGridControl
{
public:
    using CGridControl::CGridControl;
    QWidget* CreateEditor(QWidget* parent, int, int, const CellStyle& style) override
    {
        auto* edit = new CEditEx(parent);
        edit->setFrame(false);
        const std::string mask = style.GetUserAttribute(AttributeInputMask);
        // With no mask attribute, or an empty one, the edit is left without a mask.
        if (!mask.empty())
            edit->SetMask(mask.c_str());
        return edit;
    }
};

// The three-dimensional check box with its label (the choice list); non-zero is checked.
class CheckBox : public CGridControl
{
public:
    using CGridControl::CGridControl;
    static constexpr int BoxSize = 13;

    QWidget* CreateEditor(QWidget*, int, int, const CellStyle&) override { return nullptr; }

    void Draw(QPainter& painter, const QRect& rect, int, int, const CellStyle& style) const override
    {
        QStyleOptionButton option;
        option.initFrom(&m_grid);
        option.rect = BoxRect(rect);
        // Replaces the state that initFrom took from the grid widget, so the grid's own focus or
        // hover state does not show on every box.
        option.state = QStyle::State_Enabled;
        option.state |= ParseLeadingInt(style.GetValue()) != 0 ? QStyle::State_On
                                                               : QStyle::State_Off;
        if (style.GetReadOnly() || !style.GetEnabled())
            option.state &= ~QStyle::State_Enabled;
        m_grid.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &m_grid);
        QRect label = rect;
        // QRect::right() is the last pixel inside the box. In a cell starting at 0 the box covers
        // 2 to 14 and the label starts at 18, the same indent as the radio labels.
        label.setLeft(option.rect.right() + 4);
        DrawText(painter, label, style.choiceList.value_or(""), style, 0);
    }

    bool OnClick(int row, int column, const QRect& rect, const QPoint&,
                 const CellStyle& style) override
    {
        (void)rect;
        // The click position is not looked at: the whole cell, label included, toggles the box.
        return Toggle(row, column, style);
    }

    bool OnSpace(int row, int column, const CellStyle& style) override
    {
        return Toggle(row, column, style);
    }

private:
    static QRect BoxRect(const QRect& rect)
    {
        // Centred vertically: in a cell 20 high the box starts (20 - 13) / 2 = 3 pixels down.
        return QRect(rect.left() + 2, rect.top() + (rect.height() - BoxSize) / 2, BoxSize, BoxSize);
    }

    // Always writes "0" or "1", so a box holding 5 counts as checked, goes to 0 and then to 1. A
    // locked cell returns true without a change. The value is stored before OnEndEditing is
    // called.
    bool Toggle(int row, int column, const CellStyle& style)
    {
        if (style.GetReadOnly() || !style.GetEnabled())
            return true;
        const bool checked = ParseLeadingInt(style.GetValue()) != 0;
        m_grid.SetValueRange(row, column, checked ? "0" : "1");
        m_grid.OnEndEditing(row, column);
        return true;
    }
};

// A list to choose one of the choice list's items from; the value is the item's text.
class DropDownList : public CGridControl
{
public:
    using CGridControl::CGridControl;

    void Draw(QPainter& painter, const QRect& rect, int row, int column,
              const CellStyle& style) const override
    {
        // The text gives up the 14 pixels at the right in which the arrow is drawn below.
        CGridControl::Draw(painter, rect.adjusted(0, 0, -ArrowWidth, 0), row, column, style);
        QStyleOption option;
        option.initFrom(&m_grid);
        option.rect = QRect(rect.right() - ArrowWidth + 3, rect.top() + rect.height() / 2 - 3,
                            ArrowWidth - 6, 6);
        painter.setPen(TextColorOf(style));
        m_grid.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &m_grid);
    }

    QWidget* CreateEditor(QWidget* parent, int, int, const CellStyle& style) override
    {
        auto* box = new QComboBox(parent);
        box->setEditable(false);
        for (const std::string& item : ChoiceItems(style.choiceList.value_or("")))
            box->addItem(ui::ToQString(item));
        return box;
    }

    void SetEditorValue(QWidget& editor, const CellStyle& style) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(&editor))
            box->setCurrentIndex(box->findText(ui::ToQString(style.GetValue()),
                                               Qt::MatchExactly));
    }

    std::string GetEditorValue(QWidget& editor) const override
    {
        auto* box = qobject_cast<QComboBox*>(&editor);
        return box && box->currentIndex() >= 0 ? ui::FromQString(box->currentText())
                                               : std::string();
    }

    // While the cell is being edited the open box decides, so a choice not yet stored in the style
    // already counts. Otherwise the stored text is looked up: for "A\nB\n" and the value "B" the
    // result is 1. Matching is exact, and the first of several equal names wins.
    int GetCurrentSelection(int row, int column, const CellStyle& style) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(m_grid.ActiveEditor(row, column)))
            return box->currentIndex();
        const std::vector<std::string> items = ChoiceItems(style.choiceList.value_or(""));
        const std::string value = style.GetValue();
        for (std::size_t index = 0; index < items.size(); ++index)
            if (items[index] == value)
                return static_cast<int>(index);
        return -1;
    }

private:
    static constexpr int ArrowWidth = 14;
};

}

// The plain edit is the base class itself, with all its defaults.
std::unique_ptr<CGridControl> MakePlainEdit(CLineGrid& grid)
{
    return std::make_unique<CGridControl>(grid);
}

std::unique_ptr<CGridControl> MakeStaticText(CLineGrid& grid)
{
    return std::make_unique<StaticText>(grid);
}

std::unique_ptr<CGridControl> MakeMaskEdit(CLineGrid& grid)
{
    return std::make_unique<MaskEdit>(grid);
}

std::unique_ptr<CGridControl> MakeCheckBox(CLineGrid& grid)
{
    return std::make_unique<CheckBox>(grid);
}

std::unique_ptr<CGridControl> MakeDropDownList(CLineGrid& grid)
{
    return std::make_unique<DropDownList>(grid);
}

}
