// The flat settings grid.
#include "tabulator/CSettingsGridView.h"

#include "tabulator/IDesignerWindow.h"

#include <quillset/MvcTransactionModel.h>

#include <ui/CommandIds.h>
#include <ui/CommandRouter.h>
#include <ui/Documents.h>

#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

namespace tabulator {

int CSettingsGridView::m_nTitleColWidth = 100;

CSettingsGridView::CSettingsGridView(QWidget* parent)
    : CSettingsLineGrid(Variant::Flat, parent), m_undo(std::make_unique<MvcTransactionModel>())
{
    m_nTitleColWidth = 100;
    SetUndoModel(m_undo.get());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::CommandRouter& router = Router();
    router.OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    router.OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    router.OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
}

CSettingsGridView::~CSettingsGridView()
{
    SetUndoModel(nullptr);
}

void CSettingsGridView::OnInitialUpdate()
{
    InitLineGrid();
    m_initialised = true;
    OnSize(0, viewport()->width(), viewport()->height());
}

int CSettingsGridView::GetNumberLineValue(int row) const
{
    return ParseLeadingInt(GetValueRowCol(row, 2));
}

void CSettingsGridView::SetValueWithoutUndo(int row, int column, const std::string& value)
{
    CGridUndoOff undo(*this);
    SetValueRange(row, column, value, true);
}

void CSettingsGridView::SetTextLineValue(int row, const char* text)
{
    SetValueWithoutUndo(row, 2, text ? text : "");
}

void CSettingsGridView::SetNumberLineValue(int row, int number)
{
    SetValueWithoutUndo(row, 2, std::to_string(number));
}

void CSettingsGridView::SetCheckBoxValue(int row, int column, int state)
{
    SetValueWithoutUndo(row, column, state != 0 ? "1" : "0");
}

void CSettingsGridView::ShowBrowser(int row, int column)
{
    const int kind = BrowseKindOf(row, column);
    if (kind == 0)
        return;
    IDesignerWindow* designer = DesignerWindow();
    if (!designer)
        return;
    std::string name = GetValueRowCol(row, column);
    if (designer->ChooseObjectOfKind(this, kind, name) != 1)
        return;
    setFocus();
    SetValueRange(row, column, name, true);
    OnEndEditing(row, column);
}

bool CSettingsGridView::OnLButtonDblClkRowCol(int row, int column, Qt::KeyboardModifiers)
{
    ShowBrowser(row, column);
    return true;
}

bool CSettingsGridView::OnEndEditing(int row, int column)
{
    const bool result = CSettingsLineGrid::OnEndEditing(row, column);
    if (m_pDocument)
        m_pDocument->UpdateAllViews(this, row, nullptr);
    return result;
}

bool CSettingsGridView::IsStaticText(int row, int column) const
{
    CellStyle style;
    return GetStyleRowCol(row, column, style) && style.GetControl() == ControlStatic;
}

bool CSettingsGridView::CutRange(int row, int column)
{
    if (IsStaticText(row, column))
        return false;
    return CSettingsLineGrid::CutRange(row, column);
}

bool CSettingsGridView::OnPasteFromClipboard(int row, int column)
{
    if (IsStaticText(row, column))
        return false;
    return CSettingsLineGrid::OnPasteFromClipboard(row, column);
}

void CSettingsGridView::OnEditCopy()
{
    Copy();
}

void CSettingsGridView::OnEditCut()
{
    Cut();
}

void CSettingsGridView::OnEditPaste()
{
    Paste();
}

void CSettingsGridView::OnSize(int, int cx, int)
{
    if (!m_initialised)
        return;
    CGridUndoOff undo(*this);
    CGridBatch batch(*this);
    SetColWidth(1, m_nTitleColWidth);
    SetColWidth(2, cx - m_nTitleColWidth - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void CSettingsGridView::resizeEvent(QResizeEvent* event)
{
    CSettingsLineGrid::resizeEvent(event);
    OnSize(0, width() - 2 * frameWidth(), height() - 2 * frameWidth());
}

}
