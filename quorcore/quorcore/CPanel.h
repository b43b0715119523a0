// The layout nodes of resizable dialogs: a panel anchors each of its controls, edge by
// edge, to its own rectangle; a splitter (CSplitter.h) divides its rectangle between two
// panes by a bar the user drags. Every rectangle passed is the node's own one in the
// dialog's client coordinates; nodes do not keep it.
#pragma once
#include "quorcore/CSList.h"

#include <QPointer>
#include <QRect>
#include <QSize>

class QPainter;
class QPoint;
class QWidget;

// How one edge of a control follows its panel.
enum ELinkType {
    LinkNear = 1,     // the panel's top or left edge
    LinkFar = 2,      // its bottom or right edge
    LinkCenter = 3,   // its vertical or horizontal centre
    LinkUnset = 4,
};

// The side of a splitter: 1 the first pane (left of a vertical bar, above a horizontal
// one), any other value the second.
enum EPanelPos {
    PanelFirst = 1,
    PanelSecond = 2,
};

class CPanel;

class CPanelBase
{
public:
    CPanelBase() = default;
    virtual ~CPanelBase();
    CPanelBase(const CPanelBase&) = delete;
    CPanelBase& operator=(const CPanelBase&) = delete;

    virtual bool IsSplitter() const { return false; }
    // A bar drag in `dialog`: started at the point (true when a bar of this node took it),
    // followed, ended.
    virtual bool BeginDrag(QWidget& dialog, const QRect& rect, const QPoint& point);
    virtual bool Drag(QWidget& dialog, const QRect& rect, const QPoint& point);
    virtual bool EndDrag(QWidget& dialog, const QRect& rect);
    virtual void Draw(QPainter& painter, const QRect& rect) = 0;
    virtual QSize GetMinSize() const = 0;
    virtual void Layout(const QRect& rect) = 0;
    // Takes the offsets of the controls from where they stand in `parent`.
    virtual void FixControls(QWidget* parent, const QRect& rect) = 0;
    virtual void FixMinSize(const QRect& rect) = 0;
};

class CPanel : public CPanelBase
{
public:
    struct TLink
    {
        ELinkType type = LinkUnset;
        int offset = 0;   // pixels
    };
    class TControlLink : public TListItem
    {
    public:
        ~TControlLink() override;
        QPointer<QWidget> control;
        // The window the offsets were taken in (the dialog), where Layout places it.
        QPointer<QWidget> parent;
        TLink top, left, bottom, right;
    };

    // An empty panel with that minimum size; a component of 0 or less becomes 3.
    explicit CPanel(const QSize& minimum);
    CPanel(int cx, int cy);
    ~CPanel() override;

    // Offsets stay 0 until FixControls.
    void AddControl(QWidget* control, ELinkType top, ELinkType left, ELinkType bottom,
                    ELinkType right);
    void SetMinSize(int cx, int cy);
    // Keeps only the links of `old`, each followed by a copy for `replacement`; no link of
    // `old` leaves the panel empty.
    void ReplaceMainControl(QWidget& old, QWidget& replacement);
    const CSList& Links() const { return m_controls; }

    void Draw(QPainter& painter, const QRect& rect) override;
    QSize GetMinSize() const override { return m_minSize; }
    void Layout(const QRect& rect) override;
    void FixControls(QWidget* parent, const QRect& rect) override;
    // The minimum becomes the rectangle's size, without correction.
    void FixMinSize(const QRect& rect) override;

    // A component of 0 or less becomes 3.
    static QSize CorrectMinSize(QSize size);

private:
    QSize m_minSize;
    CSList m_controls;
};
