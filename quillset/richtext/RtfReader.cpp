// The RTF reader: tokens of the bytes into runs, paragraphs, lists, pictures and kept groups
// of a QTextDocument. Every count and length is checked against the bytes held, the group
// stack is bounded, and nothing is read past the end.
#include "quillset/RtfCodec.h"

#include "RtfCodePages_p.h"

#include <text/Hex.h>
#include <ui/DibImage.h>

#include <QBuffer>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quillset {

namespace {

// The bytes of a hostile picture can claim any size, and a few bytes of a compressed one can
// stand for thousands of rows: a read decodes pictures up to its budget of pixels, summed
// over them, a row costing about as much as 256 pixels whatever its width.
constexpr int MaxPictureSide = 32768;
constexpr std::int64_t RowCost = 256;
// 22 inches, the widest page a word processor sets up and the paragraph dialog's bound:
// no indent, spacing, tab stop or picture goal of a real document goes beyond it.
constexpr int MaxTwips = 31680;
// A paragraph holds at most this many tab stops, as in the paragraph format of the control.
constexpr int MaxTabStops = 32;
// Picture scales and line-spacing multiples in percent; 0 or less means "not given".
constexpr int MaxPercent = 1000;
// Qt lays a document out only up to about 8.4 million pixels of height; past that its
// layout never ends. A few kilobytes of RTF with every length at its bound reach that, so
// whatever a paragraph's spacing, a line or a picture takes beyond an inch is summed over
// the document, and once the sum passes two million pixels, which no real document comes
// near, every later length, font and picture is held to an inch.
constexpr std::int64_t OrdinaryTwips = 1440;
// At 15 twips to a pixel, the two million pixels come to 30,000,000 twips.
constexpr std::int64_t MaxTallTwips = 2'000'000 * 15;

// RTF gives font sizes in half points, so 24 is 12 points.
constexpr int DefaultHalfPoints = 24;

// Several spellings may share one value: "stylesheet" and "info" both give KeptDestination, since
// the reader treats them alike. A word with no entry in the table becomes Unknown, which has an
// effect just when it opens a starred group.
enum class Word {
    Unknown,
    Rtf, Ansi, AnsiCpg, Deff, Deftab,
    FontTable, ColorTable, Font, FontCharset, Red, Green, Blue,
    Plain, Bold, Italic, Underline, UnderlineDouble, UnderlineDotted, UnderlineWave,
    UnderlineNone, Strike, FontSize, ColorFore, Highlight, ColorBack, Super, Sub, NoSuperSub,
    Uc, Unicode, Bin,
    Par, Pard, Line, Tab, Page, Sect, Cell, Row,
    AlignLeft, AlignCenter, AlignRight, AlignJustify,
    LeftIndent, RightIndent, FirstIndent, SpaceBefore, SpaceAfter, LineSpacing, LineMultiple,
    TabRight, TabCenter, TabDecimal, TabPosition,
    Pict, PngBlip, JpegBlip, DiBitmap, PicWidth, PicHeight, PicWidthGoal, PicHeightGoal,
    PicScaleX, PicScaleY,
    Field, FieldInstruction, FieldResult,
    PnText, Pn, PnBullet, PnBody, PnDecimal, PnLowerLetter, PnUpperLetter, PnLowerRoman,
    PnUpperRoman, PnContinue, ListText, ListOverride, ShapePicture, NonShapePicture,
    EmDash, EnDash, Bullet, LeftQuote, RightQuote, LeftDoubleQuote, RightDoubleQuote,
    EmSpace, EnSpace,
    // Destinations the document cannot show: kept whole and written back.
    KeptDestination,
    // Destinations that only repeat what the document shows otherwise: dropped.
    SkippedDestination,
};

// Built on the first call and shared by later reads. The keys are views of string literals, so
// they stay valid as long as the program runs. The lookup is exact, so the case of the letters
// counts.
const std::unordered_map<std::string_view, Word>& Words()
{
    static const std::unordered_map<std::string_view, Word> words = {
        {"rtf", Word::Rtf}, {"ansi", Word::Ansi}, {"ansicpg", Word::AnsiCpg},
        {"deff", Word::Deff}, {"deftab", Word::Deftab},
        {"fonttbl", Word::FontTable}, {"colortbl", Word::ColorTable}, {"f", Word::Font},
        {"fcharset", Word::FontCharset}, {"red", Word::Red}, {"green", Word::Green},
        {"blue", Word::Blue}, {"plain", Word::Plain}, {"b", Word::Bold}, {"i", Word::Italic},
        {"ul", Word::Underline}, {"uldb", Word::UnderlineDouble},
        {"uld", Word::UnderlineDotted}, {"ulwave", Word::UnderlineWave},
        {"ulnone", Word::UnderlineNone}, {"strike", Word::Strike}, {"fs", Word::FontSize},
        {"cf", Word::ColorFore}, {"highlight", Word::Highlight}, {"cb", Word::ColorBack},
        {"super", Word::Super}, {"sub", Word::Sub}, {"nosupersub", Word::NoSuperSub},
        {"uc", Word::Uc}, {"u", Word::Unicode}, {"bin", Word::Bin},
        {"par", Word::Par}, {"pard", Word::Pard}, {"line", Word::Line}, {"tab", Word::Tab},
        {"page", Word::Page}, {"sect", Word::Sect}, {"cell", Word::Cell}, {"row", Word::Row},
        {"ql", Word::AlignLeft}, {"qc", Word::AlignCenter}, {"qr", Word::AlignRight},
        {"qj", Word::AlignJustify}, {"li", Word::LeftIndent}, {"ri", Word::RightIndent},
        {"fi", Word::FirstIndent}, {"sb", Word::SpaceBefore}, {"sa", Word::SpaceAfter},
        {"sl", Word::LineSpacing}, {"slmult", Word::LineMultiple},
        {"tqr", Word::TabRight}, {"tqc", Word::TabCenter}, {"tqdec", Word::TabDecimal},
        {"tx", Word::TabPosition},
        {"pict", Word::Pict}, {"pngblip", Word::PngBlip}, {"jpegblip", Word::JpegBlip},
        {"dibitmap", Word::DiBitmap}, {"picw", Word::PicWidth}, {"pich", Word::PicHeight},
        {"picwgoal", Word::PicWidthGoal}, {"pichgoal", Word::PicHeightGoal},
        {"picscalex", Word::PicScaleX}, {"picscaley", Word::PicScaleY},
        {"field", Word::Field}, {"fldinst", Word::FieldInstruction},
        {"fldrslt", Word::FieldResult},
        {"pntext", Word::PnText}, {"pn", Word::Pn}, {"pnlvlblt", Word::PnBullet},
        {"pnlvlbody", Word::PnBody}, {"pndec", Word::PnDecimal},
        {"pnlcltr", Word::PnLowerLetter}, {"pnucltr", Word::PnUpperLetter},
        {"pnlcrm", Word::PnLowerRoman}, {"pnucrm", Word::PnUpperRoman},
        {"pnlvlcont", Word::PnContinue}, {"listtext", Word::ListText},
        {"ls", Word::ListOverride}, {"shppict", Word::ShapePicture},
        {"nonshppict", Word::NonShapePicture},
        {"emdash", Word::EmDash}, {"endash", Word::EnDash}, {"bullet", Word::Bullet},
        {"lquote", Word::LeftQuote}, {"rquote", Word::RightQuote},
        {"ldblquote", Word::LeftDoubleQuote}, {"rdblquote", Word::RightDoubleQuote},
        {"emspace", Word::EmSpace}, {"enspace", Word::EnSpace},
        {"stylesheet", Word::KeptDestination}, {"info", Word::KeptDestination},
        {"object", Word::KeptDestination}, {"header", Word::KeptDestination},
        {"headerl", Word::KeptDestination}, {"headerr", Word::KeptDestination},
        {"headerf", Word::KeptDestination}, {"footer", Word::KeptDestination},
        {"footerl", Word::KeptDestination}, {"footerr", Word::KeptDestination},
        {"footerf", Word::KeptDestination}, {"footnote", Word::KeptDestination},
        {"listtable", Word::KeptDestination}, {"listoverridetable", Word::KeptDestination},
        {"revtbl", Word::KeptDestination}, {"filetbl", Word::KeptDestination},
        {"xe", Word::KeptDestination}, {"tc", Word::KeptDestination},
        {"txe", Word::KeptDestination}, {"annotation", Word::KeptDestination},
        {"pntxtb", Word::SkippedDestination}, {"pntxta", Word::SkippedDestination},
    };
    return words;
}

// Where the text and words of a group go. A nested group starts with its parent's destination, and
// its first control word may change it.
enum class Destination {
    Body, FontTable, ColorTable, Picture, FieldInstruction, Pn,
    Skip,   // read over; nothing of it stays
    Kept,   // read over; its bytes stay as one kept group
};

enum class PictureKind { None, Png, Jpeg, Dib };

// The formatting that RTF scopes to a group. The child gets a copy when "{" is read, so dropping
// the child at "}" brings the parent's formatting back without any undoing.
struct CharState
{
    int font = -1;   // -1: the default font
    int halfPoints = DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    int foreground = -1;   // colour table index; -1 automatic
    int background = -1;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    int unicodeSkip = 1;
    // The raw \fldinst group, braces included, of the field this text belongs to; empty outside a
    // field.
    QByteArray fieldInstruction;
    QString anchor;

    // EndGroup compares the states of child and parent to decide whether the run must be flushed.
    // Being defaulted, the comparison takes in a newly added member by itself.
    bool operator==(const CharState&) const = default;
};

// One entry of the stack of open braces. The character state and the destination come from the
// parent; the flags below start anew for each group.
struct Group
{
    CharState chars;
    Destination destination = Destination::Body;
    std::size_t start = 0;      // offset of the group's "{"
    bool fresh = true;          // nothing but "{" (and "\*") read yet
    // "\*" was read before the first word, which marks a destination that readers may not know.
    // With an unknown first word the group is then kept or skipped as a whole, instead of having
    // its text shown.
    bool starred = false;
    // Set by \field, so that a closing \fldinst group knows that its parent is the field to
    // receive the instruction.
    bool field = false;
};

// The reader holds one of these, outside the group stack. It carries over from paragraph to
// paragraph until \pard replaces it with the defaults.
struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;     // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    // Three meanings: with lineMultiple and above 0, 240ths of a single line; above 0 alone, a
    // minimum height in twips; below 0, an exact height. 0 leaves the line height to the font.
    int lineSpacing = 0;
    bool lineMultiple = false;
    QList<QTextOption::Tab> tabs;
    // \tqr, \tqc and \tqdec come before the \tx they describe, so the type waits here for the next
    // position.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    // Empty means that the paragraph is not a list item.
    std::optional<QTextListFormat::Style> list;
};

// charset stays -1 until \fcharset gives one; the font's text is then decoded with the document's
// code page.
struct Font
{
    QString name;
    int charset = -1;
};

// Collected while a \pict group is open. hexHigh holds the first digit of a byte whose second
// digit has not come yet, and -1 between bytes, so a line break in the middle of a pair does no
// harm.
struct Picture
{
    PictureKind kind = PictureKind::None;
    QByteArray bytes;
    int hexHigh = -1;
    int width = 0, height = 0, widthGoal = 0, heightGoal = 0;
    int scaleX = 100, scaleY = 100;
};

// There are 1440 twips to an inch, and at 96 pixels to an inch that makes 15 twips a pixel: 720
// twips are 48 pixels.
double Pixels(int twips)
{
    return twips / 15.0;
}

// Holds both signs to the bound, because a hanging first line has a negative indent and an exact
// line spacing is negative too.
int Length(int twips)
{
    return std::clamp(twips, -MaxTwips, MaxTwips);
}

// 250 gives 2.5, 5000 is held to 10.0, and 0 or a negative percentage gives 1.0, so a missing
// scale leaves the size alone.
double Scale(int percent)
{
    return percent > 0 ? std::min(percent, MaxPercent) / 100.0 : 1.0;
}

int HexValue(char c)
{
    return text::HexDigitValue(c);
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The central rule: m_run holds text that shares one character format, that of the top group.
// Flush must therefore run before that format changes and before anything else is inserted at the
// cursor, or text would get the wrong look or the wrong place. The bytes and the document are held
// by view and reference and must outlive the reader.
class Reader
{
public:
    Reader(std::string_view bytes, QTextDocument& document, std::int64_t picturePixels)
        : m_bytes(bytes), m_document(document), m_cursor(&document),
          m_picturePixels(picturePixels)
    {
        // The page in force until \ansicpg names another. CodePageOf dereferences this pointer, so
        // it has to be set before the first byte is decoded.
        m_codePage = RtfCodePageOf(1251);
    }

    bool Run(std::string& error);
    // The last paragraph's format and the kept header groups; after Run, whatever it gave.
    void Finish();

private:
    bool Fail(std::string& error, std::string reason)
    {
        error = std::move(reason);
        return false;
    }
    // Needs an open group; callers reach it from inside the token loop, after the first "{".
    Group& Top() { return m_groups.back(); }

    void ControlWord(std::string_view name, bool hasParameter, int parameter);
    void ControlSymbol(char symbol);
    void Text(char byte);
    // A group the document cannot show is kept in the body and the header; inside a
    // table, a picture or a field instruction it only belongs to that.
    void KeepOrSkip(Group& group)
    {
        // The run goes in first, so the kept group later lands behind the text that preceded it.
        if (group.destination == Destination::Body) {
            Flush();
            group.destination = Destination::Kept;
        } else {
            group.destination = Destination::Skip;
        }
    }
    void AppendCharacter(QChar character);
    void AppendSpecial(char16_t character);
    void EndGroup(std::size_t end);
    void Flush();
    void EndParagraph();
    void StartContent();
    // The open paragraph's lengths, counted against the document's height and held to an
    // inch once it is too tall; the paragraph's characters start to count anew.
    ParagraphState CountParagraph();
    void ApplyParagraph();
    QTextCharFormat CharFormat() const;
    // What a length takes beyond an inch counts against the document's height.
    void AddTallness(std::int64_t twips)
    {
        if (twips > OrdinaryTwips)
            m_tallness += twips - OrdinaryTwips;
    }
    // The sum only ever grows, so once this is true it stays true for the rest of the document.
    bool Tamed() const { return m_tallness > MaxTallTwips; }
    void InsertPicture(const Picture& picture, std::string_view raw);
    void InsertKept(std::string_view raw);
    const std::array<char16_t, 256>& CodePageOf(const CharState& chars) const;
    QColor ColorAt(int index) const
    {
        // Index -1, an index past the table and the table's automatic entry all end as an invalid
        // colour, and CharFormat then sets none.
        return index >= 0 && index < static_cast<int>(m_colors.size()) ? m_colors[index]
                                                                        : QColor();
    }

    std::string_view m_bytes;
    QTextDocument& m_document;
    QTextCursor m_cursor;
    std::vector<Group> m_groups;
    // Saved by EndGroup, because building a character format needs a group and Finish runs after
    // the last one has left the stack.
    Group m_root;   // the outermost group once it has closed
    ParagraphState m_paragraph;
    const std::array<char16_t, 256>* m_codePage = nullptr;
    int m_defaultFont = 0;
    std::unordered_map<int, Font> m_fonts;
    // The number last given by \f inside the font table; names and charsets that follow are stored
    // under it.
    int m_tableFont = 0;
    QByteArray m_tableFontName;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    Picture m_picture;
    QString m_instructionText;
    // Text collected but not yet in the document. Inserting whole runs saves an insertion per
    // character.
    QString m_run;
    int m_skipFallback = 0;
    // Until the body starts, kept groups are gathered into m_header; afterwards they are placed in
    // the text where they stood.
    bool m_bodyStarted = false;
    // Set by \page and used up by the paragraph that follows it.
    bool m_pageBreakNext = false;
    // The list of the last list item, which the next paragraph may join.
    QTextList* m_list = nullptr;
    int m_listBlock = -1;     // the block number the list last took
    int m_pictureCount = 0;
    const std::int64_t m_picturePixels;
    std::int64_t m_pictureCost = 0;
    QVariantList m_header;
    // Fed by paragraph spacing, line heights, large characters and pictures; Tamed compares it
    // with the bound.
    std::int64_t m_tallness = 0;         // twips beyond an inch, summed
    std::int64_t m_paragraphChars = 0;   // characters of the open paragraph
    int m_paragraphHalfPoints = 0;       // its largest font
};

// The charset of the font in use wins over the document's code page, since one file may mix fonts
// of several scripts. An unlisted font, a missing charset or a charset without a page falls back
// to m_codePage.
const std::array<char16_t, 256>& Reader::CodePageOf(const CharState& chars) const
{
    const int fontIndex = chars.font < 0 ? m_defaultFont : chars.font;
    const auto font = m_fonts.find(fontIndex);
    if (font != m_fonts.end() && font->second.charset >= 0) {
        if (const auto* page = RtfCodePageOfCharset(font->second.charset))
            return *page;
    }
    return *m_codePage;
}

// Builds the format of the top group from scratch, setting just what differs from plain text, so
// unset properties keep the document's defaults. A group must be on the stack.
QTextCharFormat Reader::CharFormat() const
{
    const CharState& c = m_groups.back().chars;
    QTextCharFormat format;
    const auto font = m_fonts.find(c.font < 0 ? m_defaultFont : c.font);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        format.setFontFamilies({font->second.name});
    // In a document that has grown too tall the size is held to 1440 / 10 = 144 half points, which
    // is 72 points or one inch. Otherwise the half points are just halved: 24 gives 12 points.
    format.setFontPointSize(
        (Tamed() ? std::min<std::int64_t>(c.halfPoints, OrdinaryTwips / 10) : c.halfPoints) / 2.0);
    if (c.bold)
        format.setFontWeight(QFont::Bold);
    if (c.italic)
        format.setFontItalic(true);
    if (c.underline != QTextCharFormat::NoUnderline)
        format.setUnderlineStyle(c.underline);
    if (c.strike)
        format.setFontStrikeOut(true);
    if (const QColor color = ColorAt(c.foreground); color.isValid())
        format.setForeground(color);
    if (const QColor color = ColorAt(c.background); color.isValid())
        format.setBackground(color);
    if (c.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(c.vertical);
    // These two tie each run to its field: the instruction as raw bytes, and the link target taken
    // from it.
    if (!c.fieldInstruction.isEmpty())
        format.setProperty(RtfFieldInstruction, c.fieldInstruction);
    if (!c.anchor.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(c.anchor);
    }
    return format;
}

// Uses the format of the group on top at the time of the call, so callers flush before they alter
// that group's state or pop it.
void Reader::Flush()
{
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, CharFormat());
    m_run.clear();
}

void Reader::StartContent()
{
    m_bodyStarted = true;
}

// Has side effects: it adds to the height sum and clears the paragraph's counters, so it must run
// once for each paragraph, after its last character.
ParagraphState Reader::CountParagraph()
{
    // The limits go on a copy. m_paragraph stays as the file gave it, since the following
    // paragraphs inherit it and are measured anew.
    ParagraphState paragraph = m_paragraph;
    const bool multiple = paragraph.lineSpacing > 0 && paragraph.lineMultiple;
    // 240 stands for a single line, so the cap is 240 * 1000 / 100 = 2400, ten lines.
    if (multiple)
        paragraph.lineSpacing = std::min(paragraph.lineSpacing, 240 * MaxPercent / 100);
    // Every character of the paragraph may begin a line of its own.
    const std::int64_t fontTwips = std::int64_t{m_paragraphHalfPoints} * 10;
    const std::int64_t line = multiple ? fontTwips * paragraph.lineSpacing / 240
                                       : std::abs(std::int64_t{paragraph.lineSpacing});
    // Example: spacing 2400 as a multiple with a 240-twip font makes lines of 2400 twips, 960
    // beyond an inch; with 99 characters that counts 960 * 100 = 96,000. The larger of font and
    // inch is taken off because AppendCharacter has already counted what the font itself takes
    // beyond an inch.
    if (line > std::max(fontTwips, OrdinaryTwips))
        m_tallness += (line - std::max(fontTwips, OrdinaryTwips)) * (m_paragraphChars + 1);
    AddTallness(paragraph.spaceBefore);
    AddTallness(paragraph.spaceAfter);
    m_paragraphChars = 0;
    m_paragraphHalfPoints = 0;
    // Tested after this paragraph was added, so the paragraph that crosses the bound is already
    // held down itself.
    if (Tamed()) {
        const auto ordinary = static_cast<int>(OrdinaryTwips);
        paragraph.spaceBefore = std::min(paragraph.spaceBefore, ordinary);
        paragraph.spaceAfter = std::min(paragraph.spaceAfter, ordinary);
        // A multiple falls back to at most single spacing, because ten lines of even an inch-high
        // font would be far more than an inch. Exact heights are negative, hence the clamp on both
        // sides.
        paragraph.lineSpacing = multiple ? std::min(paragraph.lineSpacing, 240)
                                         : std::clamp(paragraph.lineSpacing, -ordinary, ordinary);
    }
    return paragraph;
}

// Formats the block under the cursor, whose text must already be inserted: the test for an empty
// block below depends on it.
void Reader::ApplyParagraph()
{
    const ParagraphState paragraph = CountParagraph();
    const bool multiple = paragraph.lineSpacing > 0 && paragraph.lineMultiple;
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    if (paragraph.leftIndent)
        format.setLeftMargin(Pixels(paragraph.leftIndent));
    if (paragraph.rightIndent)
        format.setRightMargin(Pixels(paragraph.rightIndent));
    if (paragraph.firstIndent)
        format.setTextIndent(Pixels(paragraph.firstIndent));
    if (paragraph.spaceBefore)
        format.setTopMargin(Pixels(paragraph.spaceBefore));
    if (paragraph.spaceAfter)
        format.setBottomMargin(Pixels(paragraph.spaceAfter));
    // 360 in 240ths of a line becomes 150 percent.
    if (multiple)
        format.setLineHeight(paragraph.lineSpacing * 100.0 / 240,
                             QTextBlockFormat::ProportionalHeight);
    else if (paragraph.lineSpacing > 0)
        format.setLineHeight(Pixels(paragraph.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (paragraph.lineSpacing < 0)
        format.setLineHeight(Pixels(-paragraph.lineSpacing), QTextBlockFormat::FixedHeight);
    if (!paragraph.tabs.isEmpty())
        format.setTabPositions(paragraph.tabs);
    if (m_pageBreakNext)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_cursor.setBlockFormat(format);

    const QTextBlock block = m_cursor.block();
    if (m_paragraph.list) {
        // The paragraph joins the previous list just when the style matches and the block directly
        // before was its last item. With an ordinary paragraph in between, or another style, a new
        // list begins and its numbering starts over.
        if (m_list && m_list->format().style() == *m_paragraph.list
            && m_listBlock == block.blockNumber() - 1) {
            m_list->add(block);
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(*m_paragraph.list);
            m_list = m_cursor.createList(listFormat);
        }
        m_listBlock = block.blockNumber();
    }
    // A length of 1 is the block separator alone. Such a block has no text to carry a font, so the
    // format is set on the block, which gives the empty line its height.
    if (block.length() == 1)
        m_cursor.setBlockCharFormat(CharFormat());
}

// The order matters: the text goes in, the finished block gets its format, and only then is the
// next block opened. The new block starts with an empty format and takes its own when it ends;
// m_paragraph is left alone, as RTF carries paragraph settings over.
void Reader::EndParagraph()
{
    Flush();
    // An empty paragraph is content too, although no character has announced it.
    StartContent();
    ApplyParagraph();
    m_pageBreakNext = false;
    m_cursor.insertBlock(QTextBlockFormat(), CharFormat());
}

void Reader::AppendCharacter(QChar character)
{
    if (m_skipFallback > 0) {
        --m_skipFallback;
        return;
    }
    if (Top().destination == Destination::Body) {
        if (!m_bodyStarted)
            StartContent();
        const int halfPoints = Top().chars.halfPoints;
        // Any character may end up on a line of its own, so a large font counts for each one: 300
        // half points are 3000 twips, which adds 1560 a character. At 24 half points nothing is
        // added.
        AddTallness(std::int64_t{halfPoints} * 10);
        m_paragraphHalfPoints = std::max(m_paragraphHalfPoints, halfPoints);
        ++m_paragraphChars;
        m_run.append(character);
    } else if (Top().destination == Destination::FieldInstruction) {
        m_instructionText.append(character);
    }
}

void Reader::AppendSpecial(char16_t character)
{
    AppendCharacter(QChar(character));
}

// Takes one byte of text, plain or from an escape, and lets the group's destination decide. Any
// text ends the group's fresh state, so a later word can no longer name a destination.
void Reader::Text(char byte)
{
    Group& group = Top();
    group.fresh = false;
    switch (group.destination) {
    case Destination::Body:
    case Destination::FieldInstruction:
        AppendCharacter(QChar(CodePageOf(group.chars)[static_cast<unsigned char>(byte)]));
        break;
    case Destination::FontTable:
        // The semicolon closes a font's entry. The name is gathered as bytes and decoded in one
        // go.
        if (byte == ';') {
            Font& font = m_fonts[m_tableFont];
            font.name = QString(RtfDecode(m_tableFontName, CodePageOf(group.chars))).trimmed();
            m_tableFontName.clear();
        } else {
            m_tableFontName.append(byte);
        }
        break;
    case Destination::ColorTable:
        if (byte == ';') {
            // An entry without any colour word is the automatic colour and is stored as an invalid
            // one. "\colortbl;\red255;" gives index 0 automatic and index 1 red. The entry is
            // pushed even so, to keep later indexes right.
            m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        break;
    case Destination::Picture:
        // Anything but a hex digit is passed over, which takes care of the spaces and tabs between
        // digits. For "4d", the 4 waits in hexHigh and the d completes 4 * 16 + 13 = 77.
        if (const int value = HexValue(byte); value >= 0) {
            if (m_picture.hexHigh < 0) {
                m_picture.hexHigh = value;
            } else {
                m_picture.bytes.append(static_cast<char>(m_picture.hexHigh * 16 + value));
                m_picture.hexHigh = -1;
            }
        }
        break;
    case Destination::Pn:
    case Destination::Skip:
    case Destination::Kept:
        break;
    }
}

// Handles a backslash followed by a byte that is not a letter; the \' escape is dealt with in Run.
void Reader::ControlSymbol(char symbol)
{
    switch (symbol) {
    case '\\': case '{': case '}':
        Text(symbol);
        break;
    case '~':
        AppendSpecial(0x00A0);
        break;
    case '-':
        AppendSpecial(0x00AD);
        break;
    case '_':
        AppendSpecial(0x2011);
        break;
    case '*':
        if (Top().fresh)
            Top().starred = true;
        // Returns with the group still fresh, because the word after "\*" is the one that names
        // the destination.
        return;
    case '\r': case '\n':
        // A backslash before a line break means the same as \par.
        if (Top().destination == Destination::Body)
            EndParagraph();
        break;
    default:
        break;
    }
    Top().fresh = false;
}

// Works in stages: the first word may give the group a destination, then the font table, colour
// table and picture take their own words, and what is left acts on the text. The reference to the
// top group stays valid throughout, since nothing here pushes or pops groups.
void Reader::ControlWord(std::string_view name, bool hasParameter, int parameter)
{
    Group& group = Top();
    const auto found = Words().find(name);
    const Word word = found == Words().end() ? Word::Unknown : found->second;
    const bool fresh = group.fresh;
    const bool starred = group.starred;
    group.fresh = false;

    // Words inside a kept or skipped group must not switch it to another destination, or a \pict
    // within it would be read as a picture of the document.
    if (fresh && group.destination != Destination::Kept && group.destination != Destination::Skip) {
        // The first word of a group may name its destination.
        switch (word) {
        case Word::FontTable:
            group.destination = Destination::FontTable;
            return;
        case Word::ColorTable:
            group.destination = Destination::ColorTable;
            m_colors.clear();
            return;
        case Word::Pict:
            // The new group still has its parent's character state, so the pending run goes in
            // with the right format and ahead of the picture.
            Flush();
            group.destination = Destination::Picture;
            m_picture = Picture();
            return;
        case Word::FieldInstruction:
            // Text before the field must go in now: when this group closes, the field's link is
            // set on the parent's state, and text still waiting would become part of the link.
            Flush();
            group.destination = Destination::FieldInstruction;
            m_instructionText.clear();
            return;
        // The result is ordinary text. It inherits the link, which the closed instruction group
        // has left in the field group's state.
        case Word::FieldResult:
            group.destination = Destination::Body;
            return;
        case Word::Field:
            group.field = true;
            return;
        case Word::Pn:
            group.destination = Destination::Pn;
            return;
        case Word::PnText: case Word::ListText: case Word::NonShapePicture:
        case Word::SkippedDestination:
            group.destination = Destination::Skip;
            return;
        // The destination stays as it was, even with "\*", so the \pict group inside is read as
        // usual. The \nonshppict twin, which holds the same picture for older readers, is skipped
        // above.
        case Word::ShapePicture:
            return;
        case Word::KeptDestination:
            KeepOrSkip(group);
            return;
        default:
            // Without the star an unknown word is ignored and the group's text still shows; that
            // is also how a group such as "{\b text}" goes on to the formatting below.
            if (starred) {
                KeepOrSkip(group);
                return;
            }
            break;
        }
    }

    if (group.destination == Destination::Skip || group.destination == Destination::Kept)
        return;
    CharState& c = group.chars;
    // A toggle without a number turns on: \b and \b1 set bold, \b0 clears it.
    const bool on = !hasParameter || parameter != 0;

    if (group.destination == Destination::FontTable) {
        if (word == Word::Font) {
            m_tableFont = parameter;
            m_tableFontName.clear();
        } else if (word == Word::FontCharset) {
            m_fonts[m_tableFont].charset = parameter;
        }
        return;
    }
    if (group.destination == Destination::ColorTable) {
        if (word == Word::Red || word == Word::Green || word == Word::Blue) {
            // The clamp keeps each part in the range QColor accepts.
            const int value = std::clamp(parameter, 0, 255);
            (word == Word::Red ? m_red : word == Word::Green ? m_green : m_blue) = value;
            m_colorSet = true;
        }
        return;
    }
    if (group.destination == Destination::Picture) {
        switch (word) {
        case Word::PngBlip: m_picture.kind = PictureKind::Png; break;
        case Word::JpegBlip: m_picture.kind = PictureKind::Jpeg; break;
        case Word::DiBitmap: m_picture.kind = PictureKind::Dib; break;
        case Word::PicWidth: m_picture.width = parameter; break;
        case Word::PicHeight: m_picture.height = parameter; break;
        case Word::PicWidthGoal: m_picture.widthGoal = Length(parameter); break;
        case Word::PicHeightGoal: m_picture.heightGoal = Length(parameter); break;
        case Word::PicScaleX: m_picture.scaleX = parameter; break;
        case Word::PicScaleY: m_picture.scaleY = parameter; break;
        default: break;
        }
        return;
    }

    switch (word) {
    case Word::AnsiCpg:
        // A number without a known page leaves the current page in force.
        if (const auto* page = RtfCodePageOf(parameter))
            m_codePage = page;
        return;
    case Word::Deff:
        m_defaultFont = parameter;
        return;
    case Word::Plain: {
        const int skip = c.unicodeSkip;
        const QByteArray instruction = c.fieldInstruction;
        const QString anchor = c.anchor;
        Flush();
        c = CharState();
        c.unicodeSkip = skip;
        c.fieldInstruction = instruction;
        c.anchor = anchor;
        return;
    }
    case Word::Uc:
        c.unicodeSkip = std::clamp(parameter, 0, 16);
        return;
    case Word::Unicode:
        m_skipFallback = 0;
        AppendCharacter(QChar(static_cast<char16_t>(parameter)));
        m_skipFallback = c.unicodeSkip;
        return;
    default:
        break;
    }

    // The list style is stored in m_paragraph and so outlives the \pn group, as it has to apply to
    // the paragraph around it.
    if (group.destination == Destination::Pn) {
        switch (word) {
        case Word::PnBullet: m_paragraph.list = QTextListFormat::ListDisc; break;
        case Word::PnDecimal: m_paragraph.list = QTextListFormat::ListDecimal; break;
        case Word::PnLowerLetter: m_paragraph.list = QTextListFormat::ListLowerAlpha; break;
        case Word::PnUpperLetter: m_paragraph.list = QTextListFormat::ListUpperAlpha; break;
        case Word::PnLowerRoman: m_paragraph.list = QTextListFormat::ListLowerRoman; break;
        case Word::PnUpperRoman: m_paragraph.list = QTextListFormat::ListUpperRoman; break;
        case Word::PnBody:
            // Says just that this is a numbered level, so it does not replace a style already
            // chosen.
            if (!m_paragraph.list)
                m_paragraph.list = QTextListFormat::ListDecimal;
            break;
        case Word::PnContinue: m_paragraph.list.reset(); break;
        default: break;
        }
        return;
    }
    // Everything below changes visible text or its paragraph; in a field instruction it must have
    // no effect.
    if (group.destination != Destination::Body)
        return;

    // Character formats change the run: what was collected goes in with the old one.
    switch (word) {
    // All the words handled below that change CharState have to be listed here. One left out would
    // recolour or resize the text already collected.
    case Word::Font: case Word::FontSize: case Word::Bold: case Word::Italic:
    case Word::Underline: case Word::UnderlineDouble: case Word::UnderlineDotted:
    case Word::UnderlineWave: case Word::UnderlineNone: case Word::Strike:
    case Word::ColorFore: case Word::Highlight: case Word::ColorBack: case Word::Super:
    case Word::Sub: case Word::NoSuperSub:
        Flush();
        break;
    default:
        break;
    }

    switch (word) {
    case Word::Font: c.font = parameter; break;
    // \fs without a number, or with 0 or less, goes back to 12 points.
    case Word::FontSize: c.halfPoints = hasParameter && parameter > 0
            ? std::min(parameter, 3276) : DefaultHalfPoints; break;
    case Word::Bold: c.bold = on; break;
    case Word::Italic: c.italic = on; break;
    case Word::Underline:
        c.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        break;
    case Word::UnderlineDouble: c.underline = QTextCharFormat::DashUnderline; break;
    case Word::UnderlineDotted: c.underline = QTextCharFormat::DotLine; break;
    case Word::UnderlineWave: c.underline = QTextCharFormat::WaveUnderline; break;
    case Word::UnderlineNone: c.underline = QTextCharFormat::NoUnderline; break;
    case Word::Strike: c.strike = on; break;
    case Word::ColorFore: c.foreground = parameter; break;
    case Word::Highlight: case Word::ColorBack: c.background = parameter; break;
    case Word::Super: c.vertical = QTextCharFormat::AlignSuperScript; break;
    case Word::Sub: c.vertical = QTextCharFormat::AlignSubScript; break;
    case Word::NoSuperSub: c.vertical = QTextCharFormat::AlignNormal; break;

    // Tables are shown flat: a \cell becomes a tab and a \row ends the paragraph, so a row of two
    // cells reads as "a", tab, "b", tab.
    case Word::Par: case Word::Sect: case Word::Row:
        EndParagraph();
        break;
    case Word::Page:
        EndParagraph();
        // Set after EndParagraph, which clears the flag; the other way round the break would land
        // on the paragraph just ended instead of the next one.
        m_pageBreakNext = true;
        break;
    // A line separator breaks the line within the same block, so the paragraph's format and list
    // item stay whole.
    case Word::Line: AppendSpecial(QChar::LineSeparator); break;
    case Word::Tab: case Word::Cell: AppendSpecial(u'\t'); break;
    case Word::EmDash: AppendSpecial(0x2014); break;
    case Word::EnDash: AppendSpecial(0x2013); break;
    case Word::Bullet: AppendSpecial(0x2022); break;
    case Word::LeftQuote: AppendSpecial(0x2018); break;
    case Word::RightQuote: AppendSpecial(0x2019); break;
    case Word::LeftDoubleQuote: AppendSpecial(0x201C); break;
    case Word::RightDoubleQuote: AppendSpecial(0x201D); break;
    case Word::EmSpace: AppendSpecial(0x2003); break;
    case Word::EnSpace: AppendSpecial(0x2002); break;

    case Word::Pard: m_paragraph = ParagraphState(); break;
    case Word::AlignLeft: m_paragraph.alignment = Qt::AlignLeft; break;
    case Word::AlignCenter: m_paragraph.alignment = Qt::AlignHCenter; break;
    case Word::AlignRight: m_paragraph.alignment = Qt::AlignRight; break;
    case Word::AlignJustify: m_paragraph.alignment = Qt::AlignJustify; break;
    case Word::LeftIndent: m_paragraph.leftIndent = Length(parameter); break;
    case Word::RightIndent: m_paragraph.rightIndent = Length(parameter); break;
    case Word::FirstIndent: m_paragraph.firstIndent = Length(parameter); break;
    case Word::SpaceBefore: m_paragraph.spaceBefore = Length(parameter); break;
    case Word::SpaceAfter: m_paragraph.spaceAfter = Length(parameter); break;
    // Stored as given; \slmult usually comes after \sl, so what the number means is settled when
    // the paragraph ends.
    case Word::LineSpacing: m_paragraph.lineSpacing = Length(parameter); break;
    case Word::LineMultiple: m_paragraph.lineMultiple = on; break;
    case Word::TabRight: m_paragraph.nextTabType = QTextOption::RightTab; break;
    case Word::TabCenter: m_paragraph.nextTabType = QTextOption::CenterTab; break;
    case Word::TabDecimal: m_paragraph.nextTabType = QTextOption::DelimiterTab; break;
    case Word::TabPosition: {
        // As the paragraph format keeps them: ascending, each position once, 32 at most.
        QTextOption::Tab tab(Pixels(std::clamp(parameter, 0, MaxTwips)), m_paragraph.nextTabType,
                             m_paragraph.nextTabType == QTextOption::DelimiterTab ? QChar(u'.')
                                                                                 : QChar());
        // The type counts for one stop: after "\tqr\tx1440\tx2880" there is a right tab at 96
        // pixels and a left tab at 192.
        m_paragraph.nextTabType = QTextOption::LeftTab;
        QList<QTextOption::Tab>& tabs = m_paragraph.tabs;
        // Finds the first stop not before the new one, which is both the place to insert and the
        // one spot where an equal position could be. The first stop given for a position wins.
        const auto at = std::lower_bound(tabs.begin(), tabs.end(), tab,
            [](const QTextOption::Tab& a, const QTextOption::Tab& b) {
                return a.position < b.position;
            });
        if (tabs.size() < MaxTabStops && (at == tabs.end() || at->position != tab.position))
            tabs.insert(at, tab);
        break;
    }
    case Word::ListOverride:
        m_paragraph.list = QTextListFormat::ListDisc;
        break;
    default:
        break;
    }
}

// raw is the whole group with its braces. The bytes are copied, as the view ends with the input.
void Reader::InsertKept(std::string_view raw)
{
    const QByteArray bytes(raw.data(), static_cast<qsizetype>(raw.size()));
    // No run can be pending here, because the first character of the body sets the flag.
    if (!m_bodyStarted) {
        m_header.append(bytes);
        return;
    }
    Flush();
    QTextCharFormat format;
    // A single placeholder character holds the group's place in the text and carries its bytes as
    // a property.
    format.setObjectType(RtfRawObject);
    format.setProperty(RtfRawGroup, bytes);
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// Decodes the picture and inserts it at the cursor. One that cannot be decoded, or is over the
// budget, is kept as its raw group instead.
void Reader::InsertPicture(const Picture& picture, std::string_view raw)
{
    // Whether a picture of this size is decoded: within the bounds of one picture and of
    // what the document's pictures may take together.
    const auto decodes = [this](std::int64_t width, std::int64_t height) {
        if (width * height > m_picturePixels)
            return false;
        // A picture 1 pixel wide and 30,000 high costs 30,000 * 256 = 7,680,000, not 30,000.
        const std::int64_t cost = height * std::max(width, RowCost);
        if (m_pictureCost + cost > m_picturePixels)
            return false;
        // Charged before decoding starts, so a picture whose data then turns out broken has still
        // used up its share.
        m_pictureCost += cost;
        return true;
    };
    QImage image;
    QString kind;
    if (picture.kind == PictureKind::Png || picture.kind == PictureKind::Jpeg) {
        // QBuffer wants a pointer to a byte array it could change, and the picture is const; the
        // copy shares its data.
        QByteArray bytes = picture.bytes;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, picture.kind == PictureKind::Png ? "png" : "jpeg");
        // The size comes from the image's header, so it can be judged before memory for the pixels
        // is taken.
        const QSize size = reader.size();
        if (size.isValid() && size.width() <= MaxPictureSide && size.height() <= MaxPictureSide
            && decodes(size.width(), size.height()))
            image = reader.read();
        kind = picture.kind == PictureKind::Png ? QStringLiteral("pngblip")
                                                : QStringLiteral("jpegblip");
    } else if (picture.kind == PictureKind::Dib) {
        const ui::ByteSpan dib(reinterpret_cast<const std::uint8_t*>(picture.bytes.constData()),
                               static_cast<std::size_t>(picture.bytes.size()));
        ui::DibHeader header;
        // The height is negative when the rows run from the top down. It is widened before abs,
        // because the most negative 32-bit number has no positive counterpart in 32 bits.
        if (ui::ReadDibHeader(dib, header)
            && decodes(header.width, std::abs(std::int64_t(header.height))))
            image = ui::DecodeDib(dib, header, header.packedPixelOffset, ui::DibRows::Bitmap);
        kind = QStringLiteral("dibitmap");
    }
    if (image.isNull()) {
        InsertKept(raw);
        return;
    }
    Flush();
    StartContent();
    // The counter gives each picture its own resource name; two pictures under one name would show
    // the same image.
    const QString name = QStringLiteral("rtf-picture:%1").arg(++m_pictureCount);
    m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    // The goal size wins over the pixel size: 2880 twips at 50 percent give 192 * 0.5 = 96 pixels.
    // Without a goal, the image's own pixels are scaled.
    double width = (picture.widthGoal > 0 ? Pixels(picture.widthGoal) : image.width())
                   * Scale(picture.scaleX);
    double height = (picture.heightGoal > 0 ? Pixels(picture.heightGoal) : image.height())
                    * Scale(picture.scaleY);
    // Back to twips at 15 a pixel, the unit of the height sum.
    AddTallness(std::llround(height * 15));
    if (Tamed()) {
        // One factor for both sides keeps the proportions: 400 by 200 pixels gives 96 / 400 =
        // 0.24, so 96 by 48. The 1.0 keeps small pictures from being enlarged.
        const double fit = std::min({1.0, Pixels(OrdinaryTwips) / width,
                                     Pixels(OrdinaryTwips) / height});
        width *= fit;
        height *= fit;
    }
    format.setWidth(width);
    format.setHeight(height);
    // The encoded bytes stay with the image under their RTF format word, next to the decoded copy
    // in the resources.
    format.setProperty(RtfPictureBytes, picture.bytes);
    format.setProperty(RtfPictureKind, kind);
    m_cursor.insertImage(format);
}

// end is the offset of the closing brace. The group is taken off the stack first, and what it
// collected is then handed to the parent.
void Reader::EndGroup(std::size_t end)
{
    const Group& group = m_groups.back();
    // The outermost group counts as having a skipped parent. That also keeps the comparison below
    // from reaching under the bottom of the stack.
    const Destination parent = m_groups.size() > 1 ? m_groups[m_groups.size() - 2].destination
                                                   : Destination::Skip;
    // When the states are equal the run simply goes on past the brace, so needless groups do not
    // split the text.
    if (group.destination == Destination::Body && parent == Destination::Body
        && !(group.chars == m_groups[m_groups.size() - 2].chars))
        Flush();   // the group's run goes in with the group's format
    // Moved out before the pop, as the reference above is dead after it.
    Group closed = std::move(m_groups.back());
    m_groups.pop_back();
    m_skipFallback = 0;
    if (m_groups.empty()) {
        m_root = std::move(closed);
        return;
    }
    // The bytes of a group inside a kept one are already part of the outer group's range.
    if (parent == Destination::Kept || parent == Destination::Skip)
        return;
    // Both braces belong to it: a group from offset 10 to its "}" at 19 is 19 + 1 - 10 = 10 bytes.
    const std::string_view raw = m_bytes.substr(closed.start, end + 1 - closed.start);
    switch (closed.destination) {
    case Destination::FontTable:
        // The last name may lack its semicolon; it is stored here rather than lost.
        if (!m_tableFontName.isEmpty()) {
            m_fonts[m_tableFont].name = QString(RtfDecode(m_tableFontName,
                                                          CodePageOf(closed.chars))).trimmed();
            m_tableFontName.clear();
        }
        break;
    case Destination::Picture:
        // Groups nested in a picture inherit its destination. Just the outermost one inserts it,
        // when all the data has been read.
        if (parent != Destination::Picture) {
            InsertPicture(m_picture, raw);
            m_picture = Picture();
        }
        break;
    case Destination::FieldInstruction:
        // An instruction may hold groups of its own; their parent is not the field, so the whole
        // is taken once, when the \fldinst group itself closes.
        if (Top().field) {
            CharState& field = Top().chars;
            field.fieldInstruction = QByteArray(raw.data(), static_cast<qsizetype>(raw.size()));
            const QString text = m_instructionText.trimmed();
            if (text.startsWith(QStringLiteral("HYPERLINK"))) {
                // HYPERLINK has 9 letters. From HYPERLINK "a.htm" the quoted part remains, and the
                // section up to the next quote gives a.htm, leaving out any switches behind it.
                QString target = text.mid(9).trimmed();
                if (target.startsWith(u'"'))
                    target = target.mid(1).section(u'"', 0, 0);
                field.anchor = target;
            }
        }
        break;
    case Destination::Kept:
        InsertKept(raw);
        break;
    case Destination::Body: case Destination::ColorTable: case Destination::Pn:
    case Destination::Skip:
        break;
    }
}

// Completes the last paragraph, which no \par has closed. It also runs after a failed Run, so the
// text read up to the error is formatted as well.
void Reader::Finish()
{
    // After a complete read the stack is empty, yet Flush and ApplyParagraph build formats from
    // its top. After a failure the groups still open serve instead.
    if (m_groups.empty())
        m_groups.push_back(m_root);
    Flush();
    // Must follow Flush, or a last paragraph still waiting in m_run would look empty and lose its
    // list mark.
    if (m_cursor.block().length() == 1)
        m_paragraph.list.reset();   // the empty paragraph behind the last mark
    ApplyParagraph();
    // frameFormat returns a copy, so the changed format has to be set again to take effect.
    QTextFrameFormat root = m_document.rootFrame()->frameFormat();
    root.setProperty(RtfHeaderGroups, m_header);
    m_document.rootFrame()->setFrameFormat(root);
}

// The token loop. It returns false with a reason at the first error it cannot read past; what was
// inserted before that stays in the document.
bool Reader::Run(std::string& error)
{
    std::size_t pos = 0;
    const std::size_t size = m_bytes.size();
    while (pos < size && (m_bytes[pos] == ' ' || m_bytes[pos] == '\r' || m_bytes[pos] == '\n'
                          || m_bytes[pos] == '\t'))
        ++pos;
    if (m_bytes.substr(pos, 5) != "{\\rtf")
        return Fail(error, "the text is not rich text (RTF)");

    while (pos < size) {
        const char c = m_bytes[pos];
        if (c == '{') {
            // Tested before the push, so the stack never holds more than RtfMaxDepth groups.
            if (m_groups.size() >= RtfMaxDepth)
                return Fail(error, "the groups are nested too deeply");
            // A group that has opened a child is past its first word.
            if (!m_groups.empty())
                Top().fresh = false;
            Group group;
            if (!m_groups.empty()) {
                group.chars = Top().chars;
                group.destination = Top().destination;
                // The child of a kept group is only read over. If it were kept too, closing it
                // would be one more reason to insert bytes that the outer group already holds.
                if (group.destination == Destination::Kept)
                    group.destination = Destination::Skip;
            }
            group.start = pos;
            m_groups.push_back(std::move(group));
            ++pos;
        } else if (c == '}') {
            if (m_groups.empty())
                return Fail(error, "a group is closed that was never opened");
            EndGroup(pos);
            ++pos;
            // The document ends with its outermost group; whatever follows it is not read.
            if (m_groups.empty())
                break;
        } else if (m_groups.empty()) {
            ++pos;
        } else if (c == '\\') {
            ++pos;
            if (pos >= size)
                return Fail(error, "the text ends inside a control word");
            const char next = m_bytes[pos];
            if (IsLetter(next)) {
                const std::size_t nameStart = pos;
                // Stops after 32 letters; if another letter follows, the word is too long and the
                // read fails.
                while (pos < size && IsLetter(m_bytes[pos]) && pos - nameStart < 32)
                    ++pos;
                if (pos < size && IsLetter(m_bytes[pos]))
                    return Fail(error, "a control word is longer than 32 letters");
                const std::string_view name = m_bytes.substr(nameStart, pos - nameStart);
                bool negative = false;
                bool hasParameter = false;
                std::int64_t value = 0;
                if (pos < size && m_bytes[pos] == '-') {
                    negative = true;
                    ++pos;
                }
                int digits = 0;
                while (pos < size && m_bytes[pos] >= '0' && m_bytes[pos] <= '9') {
                    // Ten digits are at most 9,999,999,999, which fits in 64 bits; further digits
                    // are consumed but not added, so the sum cannot overflow. The clamp below then
                    // brings the value into the range of an int.
                    if (++digits <= 10)
                        value = value * 10 + (m_bytes[pos] - '0');
                    hasParameter = true;
                    ++pos;
                }
                if (negative)
                    value = -value;
                value = std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX);
                // One space after a word belongs to it as its end mark. A second one is text.
                if (pos < size && m_bytes[pos] == ' ')
                    ++pos;
                // Handled here and not in ControlWord, because the raw bytes have to be stepped
                // over: a brace or backslash among them is data. The length is checked against
                // what is left before anything is read.
                if (name == "bin") {
                    if (value < 0 || static_cast<std::uint64_t>(value) > size - pos)
                        return Fail(error, "binary data reaches past the end of the text");
                    if (Top().destination == Destination::Picture)
                        m_picture.bytes.append(m_bytes.data() + pos, static_cast<qsizetype>(value));
                    Top().fresh = false;
                    pos += static_cast<std::size_t>(value);
                    continue;
                }
                // RTF writes code units above 32767 as negative 16-bit numbers: -3913 stands for
                // 65536 - 3913 = 61623.
                if (name == "u" && value < 0)
                    value += 65536;
                ControlWord(name, hasParameter, static_cast<int>(value));
            } else if (next == '\'') {
                // pos is at the quote, and both digits behind it must lie within the text.
                if (pos + 2 >= size)
                    return Fail(error, "the text ends inside a character escape");
                const int high = HexValue(m_bytes[pos + 1]);
                const int low = HexValue(m_bytes[pos + 2]);
                pos += 3;
                // An escape with a wrong digit is dropped, all three characters of it.
                if (high < 0 || low < 0)
                    continue;
                // "\'e9" gives 14 * 16 + 9 = 233, a byte that still has to pass through the code
                // page.
                Text(static_cast<char>(high * 16 + low));
            } else {
                ++pos;
                ControlSymbol(next);
            }
        } else if (c == '\r' || c == '\n' || c == '\0') {
            // Bare line breaks are layout of the file, not text, and they leave a group fresh, so
            // a destination word may stand on the next line.
            ++pos;
        } else {
            ++pos;
            if (c == '\t')
                ControlWord("tab", false, 0);
            else
                Text(c);
        }
    }
    // Reached with open groups when the input is cut off. The caller gets an error along with the
    // text read so far.
    if (!m_groups.empty())
        return Fail(error, "the text ends inside a group");
    return true;
}

}

// Replaces the document's content with the text read. On failure it returns false, and the
// document holds what came before the error, not its former content.
bool ReadRtf(std::string_view bytes, QTextDocument& document, std::string* error,
             std::int64_t picturePixels)
{
    // Undo recording is off for the read and put back as it was, so loading cannot be undone step
    // by step.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    // One edit for the whole read: the layout hears of the new text once, at its end,
    // instead of after every run inserted.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    Reader reader(bytes, document, picturePixels);
    std::string reason;
    const bool ok = reader.Run(reason);
    // Called whatever Run gave, and inside the edit block, so the last paragraph is part of the
    // same edit.
    reader.Finish();
    edit.endEditBlock();
    document.setUndoRedoEnabled(undo);
    // Comes last, because the insertions mark the document as modified although it matches what
    // was just loaded.
    document.setModified(false);
    // On success this sets an empty string, so an older message does not linger.
    if (error)
        *error = reason;
    return ok;
}

}
