// The RTF writer: a QTextDocument as the rich-edit control's RTF in code page 1251, with
// the groups the reader kept written back as they came.
#include "quillset/RtfCodec.h"

#include <text/Cp1251.h>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

namespace quillset {

namespace {

// In half-points, the unit of \fs, so 24 is 12 pt. It is the size an RTF reader assumes before it
// meets any \fs, which lets a first run of that size go without one.
constexpr int DefaultHalfPoints = 24;
const QString BulletFont = QStringLiteral("Symbol");

// Converts pixels at 96 per inch to twips at 1440 per inch, hence the factor 15: a 40-pixel margin
// becomes 600. Negative values stay negative, as a hanging first-line indent needs.
int Twips(double pixels)
{
    return static_cast<int>(std::lround(pixels * 15.0));
}

// What a run's control words set; compared run by run so that only changes are written.
struct RunState
{
    int font = 0;
    int halfPoints = DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    int foreground = 0;
    int background = 0;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

// Builds the whole text in m_out for one document and one call of Run. It keeps only a reference
// to the document, which must outlive it. Code that appends to m_out directly has to set
// m_needSpace itself; the Word methods do so on their own.
class Writer
{
public:
    explicit Writer(const QTextDocument& document) : m_document(document)
    {
        m_defaultFamily = document.defaultFont().family();
        const double points = document.defaultFont().pointSizeF();
        // A font sized in pixels reports a point size of -1, so the RTF default is used instead. A
        // 10.5 pt default font gives 21.
        m_defaultHalfPoints = points > 0 ? static_cast<int>(std::lround(points * 2))
                                         : DefaultHalfPoints;
    }

    std::string Run();

private:
    void CollectTables();
    int FontIndex(const QString& family);
    int ColorIndex(const QColor& color);
    RunState StateOf(const QTextCharFormat& format);
    // The state of a format of the document, worked out once per format: a document has
    // few formats and many runs.
    const RunState& StateOf(const QTextFragment& fragment);
    void WriteHeader();
    void WriteBlock(const QTextBlock& block, bool last);
    void WriteParagraphFormat(const QTextBlock& block);
    void WriteListMarker(const QTextBlock& block);
    void WriteState(const RunState& wanted);
    void WriteText(const QString& text);
    void WriteImage(const QTextImageFormat& format);
    void Word(const char* word);
    void Word(const char* word, int parameter);
    void Hex(const QByteArray& bytes);

    // The document is read only; everything that changes during writing is in the members below.
    const QTextDocument& m_document;
    std::string m_out;
    QString m_defaultFamily;
    int m_defaultHalfPoints = DefaultHalfPoints;
    // A position in this list is the number written after \f, so entries may only be appended.
    // m_fontIndex is the reverse lookup by name.
    std::vector<QString> m_fonts;
    std::map<QString, int> m_fontIndex;
    std::vector<QColor> m_colors;
    std::map<QRgb, int> m_colorIndex;
    // Keyed by the document's character format index. References into this map stay valid when it
    // grows, so StateOf can return one to its caller.
    std::unordered_map<int, RunState> m_states;
    // What a reader would have in force at the current end of m_out. WriteState writes only
    // differences from it, so it must be put back whenever a group closes and the reader restores
    // its own state.
    RunState m_state;
    bool m_needSpace = false;   // a control word was written last: text needs its delimiter
    bool m_firstBlock = true;
    // Paragraph settings carry over from one RTF paragraph to the next, so these two tell whether
    // a block can simply inherit them. A list index of -1 means no list.
    QTextBlockFormat m_lastFormat;
    int m_lastListIndex = -1;
};

void Writer::Word(const char* word)
{
    m_out += '\\';
    m_out += word;
    m_needSpace = true;
}

void Writer::Word(const char* word, int parameter)
{
    m_out += '\\';
    m_out += word;
    m_out += std::to_string(parameter);
    m_needSpace = true;
}

// Returns the number for a family, adding it on first sight; an empty family means the document's
// default. It must not meet a new family after WriteHeader, since the font table has been written
// by then and the number would have no entry.
int Writer::FontIndex(const QString& family)
{
    const QString name = family.isEmpty() ? m_defaultFamily : family;
    const auto found = m_fontIndex.find(name);
    if (found != m_fontIndex.end())
        return found->second;
    const int index = static_cast<int>(m_fonts.size());
    m_fonts.push_back(name);
    m_fontIndex.emplace(name, index);
    return index;
}

// Returns a colour table number, with 0 for an invalid colour. Lookup is by RGB without alpha, so
// colours that differ only in transparency share an entry. As with fonts, new colours have to be
// met before the header is written.
int Writer::ColorIndex(const QColor& color)
{
    if (!color.isValid())
        return 0;
    const QRgb rgb = color.rgb();
    const auto found = m_colorIndex.find(rgb);
    if (found != m_colorIndex.end())
        return found->second;
    // Pushed before the size is taken, so numbering starts at 1: the first colour collected is
    // \cf1.
    m_colors.push_back(color);
    const int index = static_cast<int>(m_colors.size());   // 0 is the automatic colour
    m_colorIndex.emplace(rgb, index);
    return index;
}

// Turns a Qt format into plain RTF values and registers its font and colours on the way, which is
// the side effect CollectTables relies on. Without a point size of its own, a format takes the
// document's default.
RunState Writer::StateOf(const QTextCharFormat& format)
{
    RunState state;
    const QStringList families = format.fontFamilies().toStringList();
    state.font = FontIndex(families.isEmpty() ? QString() : families.first());
    state.halfPoints = format.hasProperty(QTextFormat::FontPointSize)
        ? static_cast<int>(std::lround(format.fontPointSize() * 2)) : m_defaultHalfPoints;
    // RTF bold is only on or off, so weights from DemiBold upwards count as bold and lighter ones
    // as regular.
    state.bold = format.fontWeight() >= QFont::DemiBold;
    state.italic = format.fontItalic();
    state.strike = format.fontStrikeOut();
    state.underline = format.underlineStyle();
    if (format.hasProperty(QTextFormat::ForegroundBrush)
        && format.foreground().style() != Qt::NoBrush)
        state.foreground = ColorIndex(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush)
        && format.background().style() != Qt::NoBrush)
        state.background = ColorIndex(format.background().color());
    state.vertical = format.verticalAlignment();
    return state;
}

const RunState& Writer::StateOf(const QTextFragment& fragment)
{
    const int index = fragment.charFormatIndex();
    const auto found = m_states.find(index);
    if (found != m_states.end())
        return found->second;
    return m_states.emplace(index, StateOf(fragment.charFormat())).first->second;
}

// A dry pass over the document that fills the font and colour tables, because RTF puts both ahead
// of the text that refers to them. Its fragment states are cached and reused when the body is
// written.
void Writer::CollectTables()
{
    // Registered first so that it gets index 0, the font named by \deff0 and assumed by a fresh
    // RunState.
    FontIndex(m_defaultFamily);
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        // The block's own format is needed too: an empty paragraph has no fragments, and
        // WriteBlock takes its state from here.
        StateOf(block.charFormat());
        if (block.textList())
            FontIndex(BulletFont);
        for (auto it = block.begin(); !it.atEnd(); ++it)
            StateOf(it.fragment());
    }
}

void Writer::WriteHeader()
{
    m_out += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl";
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        const bool symbol = m_fonts[i] == BulletFont;
        m_out += "{\\f" + std::to_string(i) + (symbol ? "\\ftech\\fcharset2 " : "\\fnil\\fcharset204 ");
        // The literal above already ends in the delimiting space; another one would become part of
        // the font name.
        m_needSpace = false;
        WriteText(m_fonts[i]);
        m_out += ";}";
    }
    m_out += "}\r\n";
    if (!m_colors.empty()) {
        // The lone semicolon is entry 0, the automatic colour, which keeps the table in step with
        // the numbers from ColorIndex.
        m_out += "{\\colortbl ;";
        for (const QColor& color : m_colors) {
            m_out += "\\red" + std::to_string(color.red()) + "\\green"
                + std::to_string(color.green()) + "\\blue" + std::to_string(color.blue()) + ";";
        }
        m_out += "}\r\n";
    }
    const QVariantList kept =
        m_document.rootFrame()->frameFormat().property(RtfHeaderGroups).toList();
    for (const QVariant& group : kept) {
        const QByteArray bytes = group.toByteArray();
        m_out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        m_out += "\r\n";
    }
    m_out += "\\viewkind4\\uc1";
    m_needSpace = true;
}

// Writes control words for the fields that differ from m_state, then adopts the wanted state.
// Going from bold 12 pt to regular 12 pt gives just \b0, and an unchanged state gives nothing.
void Writer::WriteState(const RunState& wanted)
{
    RunState& s = m_state;
    if (wanted.font != s.font)
        Word("f", wanted.font);
    if (wanted.halfPoints != s.halfPoints)
        Word("fs", wanted.halfPoints);
    if (wanted.bold != s.bold)
        wanted.bold ? Word("b") : Word("b", 0);
    if (wanted.italic != s.italic)
        wanted.italic ? Word("i") : Word("i", 0);
    if (wanted.strike != s.strike)
        wanted.strike ? Word("strike") : Word("strike", 0);
    if (wanted.underline != s.underline) {
        switch (wanted.underline) {
        case QTextCharFormat::NoUnderline: Word("ulnone"); break;
        case QTextCharFormat::DashUnderline: Word("uldb"); break;
        case QTextCharFormat::DotLine: Word("uld"); break;
        case QTextCharFormat::WaveUnderline: Word("ulwave"); break;
        default: Word("ul"); break;
        }
    }
    if (wanted.foreground != s.foreground)
        Word("cf", wanted.foreground);
    if (wanted.background != s.background)
        Word("highlight", wanted.background);
    if (wanted.vertical != s.vertical) {
        if (wanted.vertical == QTextCharFormat::AlignSuperScript)
            Word("super");
        else if (wanted.vertical == QTextCharFormat::AlignSubScript)
            Word("sub");
        else
            Word("nosupersub");
    }
    s = wanted;
}

// Escapes text to pure ASCII, one UTF-16 unit at a time. A pending delimiter is written only
// before a plain character, as in "\b text"; an escape starts with a backslash, which already ends
// the control word before it.
void Writer::WriteText(const QString& text)
{
    char escape[16];
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        const char* word = nullptr;
        switch (c) {
        case u'\t': word = "tab"; break;
        case QChar::LineSeparator: word = "line"; break;
        case 0x00A0: m_out += "\\~"; m_needSpace = false; continue;
        case 0x00AD: m_out += "\\-"; m_needSpace = false; continue;
        case 0x2011: m_out += "\\_"; m_needSpace = false; continue;
        default: break;
        }
        if (word) {
            Word(word);
            continue;
        }
        if (c == u'\\' || c == u'{' || c == u'}') {
            m_out += '\\';
            m_out += static_cast<char>(c);
            m_needSpace = false;
            continue;
        }
        if (c >= 0x20 && c < 0x80) {
            if (m_needSpace) {
                m_out += ' ';
                m_needSpace = false;
            }
            m_out += static_cast<char>(c);
            continue;
        }
        const int byte = c < 0x20 ? -1 : text::UnicodeToCp1251(c);
        if (byte >= 0) {
            static constexpr char Digits[] = "0123456789abcdef";
            const char hex[4] = {'\\', '\'', Digits[byte >> 4], Digits[byte & 15]};
            m_out.append(hex, 4);
        } else {
            std::snprintf(escape, sizeof escape, "\\u%d?", static_cast<int>(static_cast<int16_t>(c)));
            m_out += escape;
        }
        m_needSpace = false;
    }
}

void Writer::Hex(const QByteArray& bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    m_out.reserve(m_out.size() + static_cast<std::size_t>(bytes.size()) * 2 + bytes.size() / 64 + 2);
    qsizetype column = 0;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        m_out += Digits[value >> 4];
        m_out += Digits[value & 15];
        // Breaks the line after 64 bytes, or 128 digits. Readers ignore line breaks inside picture
        // data.
        if (++column == 64) {
            m_out += "\r\n";
            column = 0;
        }
    }
}

// Prefers the picture bytes and kind kept on the format, so that such a picture is not encoded
// again; the image is then looked up only for its pixel size, written as 0 if it can't be found.
// Without both kept values, the image is encoded as PNG.
void Writer::WriteImage(const QTextImageFormat& format)
{
    QByteArray bytes = format.property(RtfPictureBytes).toByteArray();
    QString kind = format.property(RtfPictureKind).toString();
    QImage image;
    const QVariant resource = m_document.resource(QTextDocument::ImageResource,
                                                  QUrl(format.name()));
    if (resource.canConvert<QImage>())
        image = resource.value<QImage>();
    if (bytes.isEmpty() || kind.isEmpty()) {
        if (image.isNull())
            image.load(format.name());
        if (image.isNull())
            return;   // a picture nothing can find
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = QStringLiteral("pngblip");
    }
    const int width = image.isNull() ? 0 : image.width();
    const int height = image.isNull() ? 0 : image.height();
    m_out += "{\\pict\\";
    m_out += kind.toLatin1().constData();
    m_out += "\\picw" + std::to_string(width) + "\\pich" + std::to_string(height);
    // The goal size is the displayed size in twips, left out when the format sets none. A width of
    // 100 pixels gives \picwgoal1500.
    if (format.width() > 0)
        m_out += "\\picwgoal" + std::to_string(Twips(format.width()));
    if (format.height() > 0)
        m_out += "\\pichgoal" + std::to_string(Twips(format.height()));
    m_out += "\r\n";
    Hex(bytes);
    m_out += "}";
    m_needSpace = false;
}

// Writes a full set of paragraph settings, or nothing if the block has the same format and list as
// the one before. The first block is always written, as there is nothing to inherit from.
void Writer::WriteParagraphFormat(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    const QTextList* list = block.textList();
    const int listIndex = list ? list->format().objectIndex() : -1;
    if (!m_firstBlock && format == m_lastFormat && listIndex == m_lastListIndex)
        return;
    m_firstBlock = false;
    m_lastFormat = format;
    m_lastListIndex = listIndex;
    // Resets the paragraph settings but not the character ones, so m_state stays true. Everything
    // below can therefore skip values that equal the reset ones, such as left alignment and zero
    // margins.
    Word("pard");
    if (list) {
        const QTextListFormat::Style style = list->format().style();
        const int symbol = FontIndex(BulletFont);
        m_out += "{\\*\\pn";
        switch (style) {
        case QTextListFormat::ListDecimal: m_out += "\\pnlvlbody\\pndec"; break;
        case QTextListFormat::ListLowerAlpha: m_out += "\\pnlvlbody\\pnlcltr"; break;
        case QTextListFormat::ListUpperAlpha: m_out += "\\pnlvlbody\\pnucltr"; break;
        case QTextListFormat::ListLowerRoman: m_out += "\\pnlvlbody\\pnlcrm"; break;
        case QTextListFormat::ListUpperRoman: m_out += "\\pnlvlbody\\pnucrm"; break;
        default: m_out += "\\pnlvlblt"; break;
        }
        // Qt's list styles are negative, with the numbered ones below ListSquare, so the last test
        // catches the undefined style, 0, and gives it a bullet as well.
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare || style > QTextListFormat::ListDisc) {
            m_out += "\\pnf" + std::to_string(symbol) + "\\pnindent0{\\pntxtb\\'b7}}";
        } else {
            m_out += "\\pnstart1\\pnindent0{\\pntxta.}}";
        }
        m_needSpace = false;
    }
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        Word("qc");
    else if (alignment & Qt::AlignRight)
        Word("qr");
    else if (alignment & Qt::AlignJustify)
        Word("qj");
    if (const int twips = Twips(format.leftMargin()))
        Word("li", twips);
    if (const int twips = Twips(format.rightMargin()))
        Word("ri", twips);
    if (const int twips = Twips(format.textIndent()))
        Word("fi", twips);
    if (const int twips = Twips(format.topMargin()))
        Word("sb", twips);
    if (const int twips = Twips(format.bottomMargin()))
        Word("sa", twips);
    switch (format.lineHeightType()) {
    // With \slmult1 the value counts in 240ths of a line, so 150 percent is written as \sl360.
    // Single spacing is what \pard leaves and needs no words.
    case QTextBlockFormat::ProportionalHeight:
        if (std::lround(format.lineHeight()) != 100) {
            Word("sl", static_cast<int>(std::lround(format.lineHeight() * 240 / 100)));
            Word("slmult", 1);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        Word("sl", Twips(format.lineHeight()));
        Word("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        // The sign carries the meaning: a negative \sl is an exact height, a positive one a
        // minimum. A fixed 20 pixels gives \sl-300.
        Word("sl", -Twips(format.lineHeight()));
        Word("slmult", 0);
        break;
    default:
        break;
    }
    // The alignment word applies to the \tx that follows it, so it has to come first. A left tab
    // has no such word.
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            Word("tqr");
        else if (tab.type == QTextOption::CenterTab)
            Word("tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            Word("tqdec");
        Word("tx", Twips(tab.position));
    }
}

// Writes the marker as ready text for readers that don't understand the \pn group; those that do
// skip it. The font change and tab stay inside the group, so m_state needs no update.
void Writer::WriteListMarker(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return;
    const QTextListFormat::Style style = list->format().style();
    const bool numbered = style == QTextListFormat::ListDecimal
        || style == QTextListFormat::ListLowerAlpha || style == QTextListFormat::ListUpperAlpha
        || style == QTextListFormat::ListLowerRoman || style == QTextListFormat::ListUpperRoman;
    if (numbered) {
        m_out += "{\\pntext\\f" + std::to_string(m_state.font) + " ";
        m_needSpace = false;
        WriteText(list->itemText(block));
        m_out += "\\tab}";
    } else {
        m_out += "{\\pntext\\f" + std::to_string(FontIndex(BulletFont)) + "\\'b7\\tab}";
    }
    m_needSpace = false;
}

// Writes one paragraph: its settings, its list marker, its runs, then the break before the next
// block. Runs that share a field instruction are gathered in one field group, which never extends
// past the block.
void Writer::WriteBlock(const QTextBlock& block, bool last)
{
    WriteParagraphFormat(block);
    WriteListMarker(block);
    // A length of 1 is the block separator alone. With no run to carry a state, the font and size
    // of the empty line, and so its height, come from the block's format.
    if (block.length() == 1)
        WriteState(StateOf(block.charFormat()));
    QByteArray field;   // the open field's instruction
    RunState beforeField;
    const auto closeField = [&] {
        if (field.isEmpty())
            return;
        m_out += "}}";
        m_needSpace = false;
        // The closing brace makes the reader drop formatting set inside the field, so the tracked
        // state goes back too. If a link switched to \cf1 from \cf0, plain text after it needs no
        // \cf0.
        m_state = beforeField;
        field.clear();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.objectType() == RtfRawObject) {
            closeField();
            const QByteArray raw = format.property(RtfRawGroup).toByteArray();
            // Qt merges neighbouring objects with equal formats into one fragment, one character
            // per object, so a length of 3 means the group is written three times. Images below
            // are repeated for the same reason.
            for (qsizetype i = 0; i < fragment.length(); ++i)
                m_out.append(raw.constData(), static_cast<std::size_t>(raw.size()));
            m_needSpace = false;
            continue;
        }
        QByteArray instruction = format.property(RtfFieldInstruction).toByteArray();
        // A link without a kept instruction gets one made from its address, in the same braced
        // form, so both kinds can be compared and written alike.
        if (instruction.isEmpty() && format.isAnchor() && !format.anchorHref().isEmpty()) {
            std::string made = "{\\*\\fldinst HYPERLINK \"";
            // WriteText only appends to m_out, so the two strings trade places while it escapes
            // the address; the second swap brings the real output back and leaves the instruction
            // in made.
            std::swap(m_out, made);
            m_needSpace = false;
            WriteText(format.anchorHref());
            std::swap(m_out, made);
            made += "\"}";
            instruction = QByteArray(made.data(), static_cast<qsizetype>(made.size()));
        }
        if (instruction != field) {
            closeField();
            if (!instruction.isEmpty()) {
                // Saved before the group opens, as this is the state the reader returns to at its
                // end.
                beforeField = m_state;
                m_out += "{\\field";
                m_out.append(instruction.constData(),
                             static_cast<std::size_t>(instruction.size()));
                m_out += "{\\fldrslt";
                m_needSpace = true;
                field = instruction;
            }
        }
        if (format.isImageFormat()) {
            for (qsizetype i = 0; i < fragment.length(); ++i)
                WriteImage(format.toImageFormat());
            continue;
        }
        WriteState(StateOf(fragment));
        WriteText(fragment.text());
    }
    closeField();
    // Breaks stand between blocks, so three blocks get two of them and the last one adds no empty
    // paragraph.
    if (!last) {
        const QTextBlock next = block.next();
        const bool page = next.isValid()
            && next.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        m_out += page ? "\\page\r\n" : "\\par\r\n";
        m_needSpace = false;
    }
}

// The order is fixed: tables are collected, then the header prints them, then the body refers to
// them by number. The text is moved out at the end, so a Writer serves for one call.
std::string Writer::Run()
{
    CollectTables();
    WriteHeader();
    m_state.halfPoints = DefaultHalfPoints;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        WriteBlock(block, block == m_document.lastBlock());
    m_out += "}\r\n";
    return std::move(m_out);
}

}

std::string WriteRtf(const QTextDocument& document)
{
    return Writer(document).Run();
}

}
