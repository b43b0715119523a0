// The runtime's painted text: a fixed text or the result of a SQL source, with colour runs,
// centring, a picture from the database before the text (or stretched over the control)
// and a beep, all in the text's own bytes. Dialog texts, field labels, the browser's and
// the view's texts, the child status bar and the message box lines are made of it.
#pragma once
#include "controls/UserMessage.h"

#include <ui/Colors.h>

#include <QFrame>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QPainter;
class sBitmap;
class sTable;

class sStaticText : public QFrame, public controls::UserMessageTarget
{
    Q_OBJECT

public:
    // Type bits; SetText and SetSql add theirs and none is ever removed by a caller.
    enum TypeStaticText : std::uint32_t {
        TypeUpperText = 0x2,
        TypeLowerText = 0x4,
        TypeHotLetter = 0x8,
        TypePlain = 0x10,
        TypeLongText = 0x20,
        TypeStretch = 0x80,
        TypeVerbatimSql = 0x100,
        TypePictureOnly = 0x10000,
        TypeNoUpdate = 0x20000,
    };
    // Drawing format bits.
    enum Format : std::uint32_t {
        FormatCentre = 0x01,
        FormatRight = 0x02,
        FormatWordBreak = 0x10,
        FormatSingleLine = 0x20,
        FormatExpandTabs = 0x40,
        FormatNoPrefix = 0x800,
    };
    // The style pair's bits: the alignment of the text, and the border.
    static constexpr std::uint32_t StyleCentre = 0x1;
    static constexpr std::uint32_t StyleRight = 0x2;
    static constexpr std::uint32_t BorderClientEdge = 0x200;
    static constexpr std::uint32_t BorderModalFrame = 0x1;

    explicit sStaticText(QWidget* parent = nullptr);
    sStaticText(std::uint32_t style, std::uint32_t exStyle, QWidget* parent = nullptr);
    ~sStaticText() override;

    // Font and behaviour from a dialog item's option word: 0x10 italic, 0x20 bold, 0x40
    // underline, 0x80 large, 0x100 small; 0x800 a stretched picture, 0x1000 the SQL source
    // shown verbatim.
    void SetStaticStateFromOptions(const QFont* font, std::uint16_t options);
    // Shows a text with the colour numbers of its background and its letters.
    void SetText(std::string_view text, std::uint32_t type, std::uint32_t background,
                 std::uint32_t textColour);
    // Stores the SQL source with its colours and evaluates it without forcing.
    void SetSql(const char* source, int unused, std::uint32_t type, std::uint32_t background,
                std::uint32_t textColour);
    // Evaluates the SQL source and shows the result; an unchanged statement runs again only
    // with `force`.
    void SetSql(bool force);
    void SetsTable(sTable* table) { m_table = table; }
    // Forgets the source and hides the control; the shown text stays.
    void Hide();
    void Clear();
    bool SizeBitmap(int& width, int& height) const;
    // Draws the picture at its size before the text (the rectangle moves right past it), or
    // stretched over the rectangle with TypeStretch; 0 without a picture.
    static int DrawBitmap(QPainter& painter, const QPixmap& bitmap, QRect& rect,
                          std::uint32_t type);

    // 2091 evaluates the source again; 2163 answers whether the hot letter is the key.
    std::intptr_t OnUserMsg(std::int32_t code, std::intptr_t value) override;

    const std::string& Text() const { return m_text; }
    // The text as last drawn, without control bytes (runs joined by one blank each).
    const std::string& DrawnText() const { return m_drawnText; }
    const std::string& Sql() const { return m_sql; }
    const std::string& LastSql() const { return m_lastSql; }
    std::uint32_t Type() const { return m_type; }
    std::uint32_t DrawFormat() const { return m_format; }
    COLORREF BackColor() const { return m_bkColor; }
    COLORREF TextColor() const { return m_textColor; }
    const sBitmap* Picture() const { return m_bitmap.get(); }
    // How many times the SQL source's statement ran.
    int GetRequestCount() const { return m_requests; }

    sTable* m_table = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyDefaultColours(std::uint32_t background, std::uint32_t textColour);
    void ShowText(std::string_view text, std::uint32_t type,
                  const std::uint32_t* background, std::uint32_t textColour);
    void LoadPicture(const std::string& name);
    void Evaluate(bool force);
    void PaintRuns(QPainter& painter, QRect rect, int flags);

    std::uint32_t m_format = FormatWordBreak;
    std::uint32_t m_style = 0;
    std::uint32_t m_exStyle = 0;
    std::string m_lastSql;
    COLORREF m_bkColor = 0;
    COLORREF m_textColor = 0;
    std::uint32_t m_type = 0;
    std::string m_text;
    std::string m_sql;
    std::unique_ptr<sBitmap> m_bitmap;
    std::string m_drawnText;
    int m_requests = 0;
};
