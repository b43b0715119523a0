// The rich-text ruler: the page of the active view in the current unit, with markers for the
// first-line, left and right indents and up to 32 tab stops that are dragged with the mouse
// and written back as the selection's paragraph format.
#pragma once
#include <quillset/RichEditFormats.h>
#include <quillset/RtfOptions.h>

#include <QPointer>
#include <QWidget>

class CWordPadView;

class CRulerBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::uint32_t BarId = 18394;
    static constexpr int MaxTabs = MAX_TAB_STOPS;

    explicit CRulerBar(QWidget* parent = nullptr);

    void SetView(CWordPadView* view);
    // The markers of a paragraph format; the page of a paper size and margins (twips).
    void Update(const CParaFormat& format);
    void Update(const QSize& paperSize, const RtfMargins& margins);
    // The idle update: follows the view unless a marker is being dragged.
    void OnUpdateCmdUI();

    int PrintWidth() const { return m_paper.width() - m_margins.left - m_margins.right; }
    // A position snapped to the unit's least move.
    static int SnapTwips(int twips, const CUnit& unit);
    // The markers as a paragraph format: indents and the sorted tab stops without repeats.
    void FillInParaFormat(CParaFormat& format) const;

    int m_firstIndent = 0;    // twips from the left margin
    int m_leftIndent = 0;
    int m_rightIndent = 0;    // the marker's position: print width less the right indent
    int m_tabs[MaxTabs] = {};   // 0: free

    // The client x of a position in twips from the left margin, and back.
    int XTwipsToClient(int twips) const;
    int XClientToTwips(int x) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Marker { None, LeftBox, LeftTriangle, First, Right, Tab };
    int TwipsToPixels(int twips) const;
    int PixelsToTwips(int pixels) const;
    QRect MarkerRect(Marker marker, int position) const;
    void Track(const QPoint& point);

    QPointer<CWordPadView> m_view;
    QSize m_paper{11906, 16838};
    RtfMargins m_margins;
    int m_origin = 0;      // client x of the text's left margin
    Marker m_selected = Marker::None;
    int m_selectedTab = -1;
    bool m_moveTogether = false;
};
