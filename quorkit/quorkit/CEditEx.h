// The masked single-line edit of the library on QLineEdit: keys, typed characters, mouse,
// focus, the edit commands, colours, an accelerator table, a pinned rectangle, and text
// dragged out of it and dropped onto it. Without a mask it is a plain edit with those
// extras. Templates hold it as a control of class "CEditEx".
#pragma once
#include <quorkit/CEditExModel.h>
#include <quorkit/COleDropTargetText.h>

#include <ui/Colors.h>
#include <ui/CommandRouter.h>

#include <QLineEdit>
#include <QRect>

#include <string>
#include <vector>

class CCmdUI;
class CDataExchange;
class QMenu;
class QMimeData;

class CEditEx : public QLineEdit,
                public CEditExModel,
                public CDropTextCheck,
                public CDropTextInsert
{
public:
    explicit CEditEx(QWidget* parent = nullptr);
    ~CEditEx() override;

    // Neither repaints by itself; the next paint uses them.
    void SetBkColor(COLORREF color);
    void SetDisabledBkColor(COLORREF color);
    void SetTextColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF GetDisabledBkColor() const { return m_disabledBkColor; }
    COLORREF GetTextColor() const { return m_textColor; }

    // Keys of the table run their commands (ID_EDIT_COPY …) on this control before it
    // sees them; an empty table removes it. False when the table is empty.
    bool SetNewAccelerator(std::vector<ui::Accelerator> table);
    // Lets the control drag its selection out and take drops; the first call counts.
    void EnableDragDrop();
    // Every move or resize is forced to this rectangle (in the parent's coordinates); an
    // empty one ends the pinning. Does not move the control by itself.
    void SetNewPos(const QRect& rect);
    // Whether `text` may be laid over the data positions from `start`.
    virtual int IsValidDropData(const char* text, int start);

    // The edit commands; with a mask they work on the data positions alone.
    void OnEditSelectAll();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditUndo();
    void OnEditCut();
    void OnUpdateEditCopy(CCmdUI* cmdUI);
    void OnUpdateEditCut(CCmdUI* cmdUI);
    void OnUpdateEditPaste(CCmdUI* cmdUI);
    // Runs a command sent to the control; false for a command it has no handler for.
    bool OnCommand(std::uint32_t id);

    // Whether dropped text is acceptable at `point`: 0 yes, 1 no.
    int OnValidData(const QPoint& point, const char* text);
    // Takes dropped text at `point`: 1 taken, 0 not.
    int OnSetData(const QPoint& point, const char* text);
    int OnDropTextCheck(const QPoint& point, const char* text) override;
    int OnDropTextInsert(const QPoint& point, const char* text) override;

    // ES_READONLY is the line edit's read-only state.
    std::uint32_t GetStyle() const override;
    void ModifyStyle(std::uint32_t remove, std::uint32_t add) override;

protected:
    enum class KeyResult { Standard, Handled, Ignored };
    // The masked keys (Backspace, Delete, Insert, Home, End, arrows); Standard leaves the
    // key to the line edit and the typed character to OnChar.
    virtual KeyResult OnKeyDown(const QKeyEvent& event);
    // A character typed into a masked control without Control held.
    virtual void OnChar(char ch);
    // Runs the drag of `data` out of the control and owns `data`; the action of the drop.
    virtual Qt::DropAction DoDragDrop(QMimeData* data);

    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;
    void SetModify(bool modified) override;
    void LimitText(std::uint32_t limit) override;
    void GetSel(int& start, int& end) const override;
    void SetSel(int start, int end) override;

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The line edit's own drops would change the text behind the data: drops come only
    // through the drop target.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool TranslateAccelerator(const QKeyEvent& event);
    // The masked forms of the standard editing keys; false for a key that is none.
    bool RunEditKey(const QKeyEvent& event);
    void RouteMenuThroughMask(QMenu& menu);
    void ApplyColors();
    // After a click or when the focus comes: the caret to where typing goes on.
    void PlaceCaretAtData();
    // The data positions' characters of [start, end), an empty one as a space.
    std::string DataOfRange(int start, int end);
    // Removes the data of the selection and puts the caret on its start.
    void DeleteSelection();

    COLORREF m_textColor;
    COLORREF m_bkColor;
    COLORREF m_disabledBkColor;
    std::vector<ui::Accelerator> m_accelerators;
    COleDropTargetText m_dropTarget;
    bool m_bDragDropEnabled = false;
    bool m_bDragging = false;
    bool m_bSwallowChar = false;
    QRect m_fixedRect;
};

// Dialog data exchange of a masked edit: saving takes the raw text and the data (empty
// positions as spaces, not trimmed); loading lays the data over the emptied control.
void DDX_Mask(CDataExchange* pDX, CEditEx& control, std::string& data, std::string& raw);
