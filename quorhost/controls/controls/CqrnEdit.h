// The coloured edit with text dragged out of its selection (with the picture of the text
// under the pointer) and text dropped into it at the pointer, once the form registers its
// drop target. The masked edits derive from it.
#pragma once
#include "controls/CqrnEditColor.h"

#include <quorkit/COleDropTargetText.h>

#include <QCursor>
#include <QPoint>
#include <QRect>

#include <string>

class CqrnEdit;

// The edit's drop target: the edit decides and inserts; the drop caret goes when the drag
// leaves or drops.
class CqrnDropTrgText : public COleDropTargetText
{
public:
    explicit CqrnDropTrgText(CqrnEdit& edit) : m_edit(edit) {}
    Qt::DropAction OnDragOver(QWidget* window, const QMimeData* data,
                              Qt::KeyboardModifiers keyState, const QPoint& point) override;
    void OnDragLeave(QWidget* window) override;
    bool OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction effect,
                const QPoint& point) override;

private:
    CqrnEdit& m_edit;
};

class CqrnEdit : public CqrnEditColor, public CDropTextCheck, public CDropTextInsert
{
public:
    // Most characters a drop inserts.
    static constexpr int DropLimit = 100;

    explicit CqrnEdit(QWidget* parent = nullptr);
    ~CqrnEdit() override;

    // Switches dragging and dropping on, once.
    void RegisterDropTarget();
    bool IsDropTargetRegistered() const { return m_registered; }
    void ResetDrag();
    // Up to `count` rectangles, one per text line, over the characters start to end; the
    // number filled.
    int GetSelectionRects(int start, int end, QRect* rects, int count) const;
    bool IsPointInSelection(int start, int end, const QPoint& point) const;

    // A text is refused on a read-only edit and on the edit that has the focus; otherwise
    // the drop caret follows the pointer.
    int OnDropTextCheck(const QPoint& point, const char* text) override;
    int OnDropTextInsert(const QPoint& point, const char* text) override;
    // The drop caret's character position, -1 when none is shown.
    int DropCaret() const { return m_dropCaret; }
    void HideDropCaret();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The text a drag of the characters start to end carries.
    virtual std::string DraggedText(int start, int end) const;
    // Puts the dropped text in at the character position; the caret position afterwards.
    virtual int InsertDropped(int position, const std::string& text);

private:
    void StartDrag(const QPoint& point);

    CqrnDropTrgText m_dropTarget;
    bool m_registered = false;
    QPoint m_pressPoint;
    bool m_cursorSwapped = false;
    QCursor m_savedCursor;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    bool m_mouseSelecting = false;
    int m_dropCaret = -1;
};
