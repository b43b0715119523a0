// A tree whose items may have a text colour and a font of their own, with a background of
// any colour, printed page by page through its host's printing steps: all expanded items
// are rendered once into one picture, and each page shows one strip of it between a
// header line and the footer "Page n/m". The picture also goes to the clipboard.
#pragma once
#include <ui/Colors.h>

#include <QFont>
#include <QImage>
#include <QRect>
#include <QTreeWidget>

#include <string>
#include <unordered_map>

class CPrintInfo;
class QPainter;

class CTreeColorPrnCtrl : public QTreeWidget
{
public:
    // No colour set.
    static constexpr COLORREF NoColor = 0xFFFFFFFF;

    // A record of an item's look; an empty family means no font is set.
    struct Color_Font
    {
        COLORREF color = NoColor;
        QFont font;
        bool fontSet = false;
    };

    explicit CTreeColorPrnCtrl(QWidget* parent = nullptr);
    ~CTreeColorPrnCtrl() override;

    void setItemColor(QTreeWidgetItem* item, COLORREF color);
    // NoColor for an item without a colour.
    COLORREF getItemColor(QTreeWidgetItem* item) const;
    void setItemFont(QTreeWidgetItem* item, const QFont& font);
    // Reads the stored font; false, copying nothing, when the item has none.
    bool setItemFont(QTreeWidgetItem* item, QFont* font) const;
    void setItemBold(QTreeWidgetItem* item, int bold);
    bool isItemBold(QTreeWidgetItem* item) const;
    // The item is about to be deleted: its colour and font records go with it.
    void ForgetItem(const QTreeWidgetItem* item) { m_records.erase(item); }
    // Takes effect at the next paint.
    void setBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }

    // The host's printing steps, on a painter of the printer: once at the start, per page
    // prepare and print, once at the end.
    virtual void OnBeginPrinting(QPainter* dc, CPrintInfo* info);
    virtual void OnPrepareDC(QPainter* dc, CPrintInfo* info);
    virtual void OnPrint(QPainter* dc, CPrintInfo* info);
    virtual void OnEndPrinting(QPainter* dc, CPrintInfo* info);

    // Printed at the top left of every page (code page 1251).
    std::string m_strHeader;
    int LinesPerPage() const { return m_nLinesPerPage; }
    int LineHeight() const { return m_nLineHeight; }
    const QImage& PageImage() const { return m_pageImage; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void PrintHeadFoot(QPainter* dc, CPrintInfo* info);

private:
    class Delegate;
    friend class Delegate;
    const Color_Font* RecordOf(const QTreeWidgetItem* item) const;

    COLORREF m_bkColor;
    std::unordered_map<const QTreeWidgetItem*, Color_Font> m_records;
    QRect m_imageRect;
    int m_nCharWidth = 0;
    int m_nLineHeight = 0;
    int m_nLinesPerPage = 0;
    bool m_bPrinting = false;
    QImage m_pageImage;
    QRect m_savedGeometry;
    bool m_bPlacementSaved = false;
};
