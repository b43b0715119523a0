// The line grid of a topic: its controls, commands, keys and browse actions.
#include "tabulator/CSettingsHerGridChildWnd.h"

#include "tabulator/CellControls.h"
#include "tabulator/IDesignerWindow.h"

#include <quillset/CMaxEditDlg.h>

#include <ui/CommandIds.h>
#include <ui/CommandRouter.h>

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace tabulator {

namespace {

constexpr std::uint32_t EditObjectCommand = 3010;
constexpr std::uint32_t EditClearCommand = 57632;
constexpr int LargeTextKind = 6;
constexpr int HelpPageKind = 8;

}

CSettingsHerGridChildWnd::CSettingsHerGridChildWnd(QWidget* parent)
    : CSettingsLineGrid(Variant::Topic, parent)
{
}

CSettingsHerGridChildWnd::~CSettingsHerGridChildWnd() = default;

void CSettingsHerGridChildWnd::OnInitialUpdate()
{
    InitLineGrid();
    // The topic's band shows every line: the grid itself never scrolls.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    RegisterControl(ControlWhiteRadio, std::make_unique<CGXWhiteRadioButton>(*this, true));
    ui::CommandRouter& router = Router();
    router.OnCommand(ID_EDIT_COPY, [this] { Copy(); });
    router.OnCommand(ID_EDIT_CUT, [this] { Cut(); });
    router.OnCommand(ID_EDIT_PASTE, [this] { Paste(); });
    router.OnCommand(EditClearCommand, [this] { Clear(); });
    router.OnCommand(EditObjectCommand, [this] { OnEditObject(); });
    router.OnUpdate(ID_EDIT_COPY, [this](CCmdUI& state) { state.Enable(CanCopy()); });
    for (std::uint32_t id : {ID_EDIT_CUT, ID_EDIT_PASTE, EditClearCommand})
        router.OnUpdate(id, [this](CCmdUI& state) { state.Enable(CanCut()); });
    router.OnUpdate(EditObjectCommand, [this](CCmdUI& state) {
        int row = 0;
        int column = 0;
        state.Enable(GetCurrentCell(row, column) && BrowseKindOf(row, column) != 0 &&
                     !GetValueRowCol(row, column).empty());
    });
}

void CSettingsHerGridChildWnd::ShowLargeText(int line, int column)
{
    const std::string caption = GetValueRowCol(line, column - 1);
    std::string text = GetValueRowCol(line, column);
    std::string fileName = caption + ".txt";
    if (!ShowEdit(&text, fileName, caption))
        return;
    setFocus();
    SetValueRange(line, column, text, true);
}

void CSettingsHerGridChildWnd::ShowBrowser(int line, int column)
{
    const int kind = BrowseKindOf(line, column);
    if (kind == 0)
        return;
    if (kind == LargeTextKind) {
        ShowLargeText(line, column);
        return;
    }
    if (kind == HelpPageKind) {
        if (IDesignerFrame* frame = DesignerFrame(this))
            frame->EditHelpPage();
        return;
    }
    IDesignerWindow* designer = DesignerWindow();
    if (!designer)
        return;
    std::string name = GetValueRowCol(line, column);
    if (designer->ChooseObjectName(kind, name) != 1)
        return;
    setFocus();
    SetValueRange(line, column, name, true);
}

bool CSettingsHerGridChildWnd::OnLButtonDblClkRowCol(int row, int column,
                                                     Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
        const int kind = BrowseKindOf(row, column);
        const std::string name = GetValueRowCol(row, column);
        if (kind != 0 && !name.empty())
            if (IDesignerWindow* designer = DesignerWindow())
                designer->EditObjectNamed(kind, name);
    } else {
        ShowBrowser(row, column);
    }
    return true;
}

void CSettingsHerGridChildWnd::OnEditObject()
{
    int row = 0;
    int column = 0;
    if (!GetCurrentCell(row, column))
        return;
    const int kind = BrowseKindOf(row, column);
    if (kind == LargeTextKind) {
        ShowLargeText(row, column);
        return;
    }
    if ((kind >= 1 && kind <= 5) || kind > 10)
        if (IDesignerWindow* designer = DesignerWindow())
            designer->EditObjectNamed(kind, GetValueRowCol(row, column));
}

void CSettingsHerGridChildWnd::keyPressEvent(QKeyEvent* event)
{
    // The first and the last line keep the current cell inside the topic.
    int row = 0;
    int column = 0;
    if (GetCurrentCell(row, column) && ((event->key() == Qt::Key_Up && row == 1) ||
                                        (event->key() == Qt::Key_Down && row == GetRowCount()))) {
        event->accept();
        return;
    }
    CSettingsLineGrid::keyPressEvent(event);
}

void CSettingsHerGridChildWnd::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse)
        return;    // the right button has shown it already
    TrackContextMenu(EditObjectCommand, event->reason() == QContextMenuEvent::Keyboard
                                            ? QPoint(-1, -1) : event->globalPos());
}

void CSettingsHerGridChildWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        TrackContextMenu(EditObjectCommand,
                         viewport()->mapToGlobal(event->position().toPoint()));
        CSettingsLineGrid::mousePressEvent(event);
        return;
    }
    CSettingsLineGrid::mousePressEvent(event);
}

}
