// The edited form: a real window whose children are the items, painting its background
// (face colour and grid dots) with a tiled brush, taking every mouse event meant for its
// items, and an overlay above the items for the trackers and tab numbers.
#pragma once
#include "quillset/CFormItemWnd.h"

#include <ui/Colors.h>

#include <QBrush>
#include <QPointer>

class CFormEditorModel;
class CFormWnd;

namespace archive {
class Reader;
class Writer;
}

// The overlay: covers the form's client area above the items, takes no input.
class CPaintTrackFormWnd : public QWidget
{
public:
    explicit CPaintTrackFormWnd(CFormWnd& form);
    ~CPaintTrackFormWnd() override;

    void SetModel(CFormEditorModel* model) { m_model = model; }

    // The tab numbers drawn at the last paint, with their boxes (for tests and hosts).
    struct TabNumber
    {
        std::string text;
        QRect box;
    };
    const std::vector<TabNumber>& LastTabNumbers() const { return m_tabNumbers; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CFormEditorModel* m_model = nullptr;
    std::vector<TabNumber> m_tabNumbers;
};

class CFormWnd : public CEditedWnd
{
public:
    explicit CFormWnd(CFormEditorModel& model);
    ~CFormWnd() override;

    CFormEditorModel& Model() const { return *m_model; }
    CPaintTrackFormWnd& Overlay() const { return *m_overlay; }

    // The form window record.
    void Serialize(archive::Writer& ar) const;
    void Serialize(archive::Reader& ar);

    // The item under the point (form coordinates) as a tool with its tip; -1 for none,
    // else the item's control id.
    int OnToolHitTest(QPoint point, std::string& tip) const;
    void EnableToolTips(bool on) { m_toolTips = on; }

    bool OnFormProperties(CPropertySheetInfo& info) override;
    void OnFormFontChanged(const QFont& font) override;
    // wParam 1 repaints the overlay at once; 0 rebuilds the background and repaints.
    void OnRebuildBackground(int repaintOverlayOnly);
    // Posted form of the rebuild.
    void PostRebuildBackground(int repaintOverlayOnly);

    // While one is open, items added to the form leave the overlay where it is; it goes
    // above them all once, when the last one closes. Without one each added item raises it.
    class ItemBatch
    {
    public:
        explicit ItemBatch(CFormWnd* form);
        ~ItemBatch();
        ItemBatch(const ItemBatch&) = delete;
        ItemBatch& operator=(const ItemBatch&) = delete;

    private:
        CFormWnd* m_form;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void RebuildBackground();
    void UpdateCursor(QPoint point);

    CFormEditorModel* m_model;
    COLORREF m_backColor;
    QBrush m_backBrush;
    QSize m_gridStep;
    bool m_sparseGrid = false;   // dots too far apart for a tile: painted one by one
    CPaintTrackFormWnd* m_overlay;   // a child
    int m_openBatches = 0;
    bool m_overlayToRaise = false;   // a child came during a batch
    bool m_toolTips = false;
};
