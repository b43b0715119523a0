// The RTF reader and writer: the rich-edit control's own form, kept groups, pictures,
// damaged texts, and what another word processor makes of the written RTF.
#include "QuillsetTest_p.h"

#include <quillset/RtfCodec.h>

#include <testing/ResourceBounds.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace quillsettest {
namespace {

// As the control writes it: code page 1251, letters as \'hh, a font and a colour table,
// a bulleted pair of paragraphs, tabs, a centred line and a character beyond the page.
const char* const ControlRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}"
    "{\\f1\\froman\\fcharset204 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
    "{\\*\\generator Riched20 5.50.99.2014;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
    "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\b \\'ec\\'e8\\'f0\\b0 ! \\i\\cf1 \\'ca\\'f3\\'f0\\'f1\\'e8\\'e2\\i0\\cf0  "
    "\\ul\\f1\\fs28 Times\\ulnone\\f0\\fs20\\par\r\n"
    "\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa240 \\'d6\\'e5\\'ed\\'f2\\'f0 \\u937?\\par\r\n"
    "\\pard\\tx1440\\tqr\\tx5760 a\\tab b\\tab c\\par\r\n"
    "\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li360 "
    "\\'ce\\'e4\\'e8\\'ed\\par\r\n"
    "{\\pntext\\f2\\'b7\\tab}\\'c4\\'e2\\'e0\\par\r\n"
    "\\pard\\cf2\\highlight1 end\\cf0\\highlight0\\par\r\n"
    "}\r\n";

// An embedded object as the control writes it: kept, never shown.
const char* const ObjectGroup =
    "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw2880\\objh1440"
    "{\\*\\objdata 01050000020000000e0000005061696e742e50696374757265}"
    "{\\result{\\pict\\wmetafile8\\picw100\\pich50 0100090000}}}";

// Wraps a body in a header with code page 1251, Arial and 10 points. The blank after \fs20 ends
// that control word and is no text, so a body may start with letters. No \par is added, so a body
// ending in one leaves an empty last paragraph. The header test cuts the result at \viewkind4, so
// that word has to stay.
std::string Document(const std::string& body)
{
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
           "\\viewkind4\\uc1\\pard\\f0\\fs20 " + body + "}";
}

struct TextRun
{
    QString text;
    QTextCharFormat format;
};

// Consecutive characters of one format make one run, so the number of runs tells how often the
// format changes. Text and format are copied out and outlive the block. A block without text gives
// an empty vector; callers that take the first run use blocks known to have text.
std::vector<TextRun> RunsOf(const QTextBlock& block)
{
    std::vector<TextRun> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        runs.push_back({it.fragment().text(), it.fragment().charFormat()});
    return runs;
}

// Text, character and paragraph formats as a reader of the RTF sees them, block by block.
void ExpectSameContent(const QTextDocument& expected, const QTextDocument& actual)
{
    // Fatal, because the loop moves the second block along with the first and relies on both
    // documents having equally many. It ends this function alone; the calling test goes on.
    ASSERT_EQ(expected.blockCount(), actual.blockCount());
    QTextBlock a = expected.begin();
    QTextBlock b = actual.begin();
    for (; a.isValid(); a = a.next(), b = b.next()) {
        SCOPED_TRACE(a.text().toStdString());
        EXPECT_EQ(a.text(), b.text());
        const QTextBlockFormat fa = a.blockFormat();
        const QTextBlockFormat fb = b.blockFormat();
        EXPECT_EQ(fa.alignment(), fb.alignment());
        EXPECT_DOUBLE_EQ(fa.leftMargin(), fb.leftMargin());
        EXPECT_DOUBLE_EQ(fa.rightMargin(), fb.rightMargin());
        EXPECT_DOUBLE_EQ(fa.textIndent(), fb.textIndent());
        EXPECT_DOUBLE_EQ(fa.topMargin(), fb.topMargin());
        EXPECT_DOUBLE_EQ(fa.bottomMargin(), fb.bottomMargin());
        // Compares the number of tab stops, not their positions or types.
        EXPECT_EQ(fa.tabPositions().size(), fb.tabPositions().size());
        EXPECT_EQ(a.textList() != nullptr, b.textList() != nullptr);
        // When just one side has a list the line above has already reported it, and there is no
        // second format to read.
        if (a.textList() && b.textList()) {
            EXPECT_EQ(a.textList()->format().style(), b.textList()->format().style());
        }
        const std::vector<TextRun> ra = RunsOf(a);
        const std::vector<TextRun> rb = RunsOf(b);
        // Stops before the loop below indexes the second vector by the first one's size.
        ASSERT_EQ(ra.size(), rb.size());
        for (std::size_t i = 0; i < ra.size(); ++i) {
            SCOPED_TRACE(ra[i].text.toStdString());
            EXPECT_EQ(ra[i].text, rb[i].text);
            const QTextCharFormat& ca = ra[i].format;
            const QTextCharFormat& cb = rb[i].format;
            EXPECT_EQ(ca.fontFamilies(), cb.fontFamilies());
            EXPECT_DOUBLE_EQ(ca.fontPointSize(), cb.fontPointSize());
            EXPECT_EQ(ca.fontWeight(), cb.fontWeight());
            EXPECT_EQ(ca.fontItalic(), cb.fontItalic());
            EXPECT_EQ(ca.underlineStyle(), cb.underlineStyle());
            EXPECT_EQ(ca.foreground(), cb.foreground());
            EXPECT_EQ(ca.background(), cb.background());
            // Tells images and kept groups from ordinary text, which look alike in the text
            // comparison where both are an object replacement character.
            EXPECT_EQ(ca.objectType(), cb.objectType());
        }
    }
}

// Encodes in memory. One flat colour compresses very well, so a picture of many pixels still gives
// a short RTF text.
QByteArray PngBytes(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The goals are the wanted size in twips, 15 to a pixel: 1500 by 750 asks for 100 by 50. The \picw
// and \pich values stay 10 whatever the picture's real size. The blank ends the last control word,
// so that the hex digits are not read as part of its number.
std::string PictureGroup(const QByteArray& png, int widthGoal, int heightGoal)
{
    return "{\\pict\\pngblip\\picw10\\pich10\\picwgoal" + std::to_string(widthGoal)
        + "\\pichgoal" + std::to_string(heightGoal) + " " + png.toHex().toStdString() + "}";
}

// Bold and italic Cyrillic runs, then a list of two items, as the editor makes them.
void MakeEditedDocument(QTextDocument& document, QTextListFormat::Style style)
{
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({QStringLiteral("DejaVu Sans")});
    // Braces and a backslash are RTF's own syntax, so the writer has to escape them.
    cursor.insertText(QStringLiteral(u"Жирный {скобки} \\ "), bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    // RTF counts sizes in half points, so 15.5 is written as 31; a whole number would not show a
    // lost half.
    italic.setFontPointSize(15.5);
    italic.setFontFamilies({QStringLiteral("DejaVu Sans")});
    cursor.insertText(QStringLiteral(u"курсив"), italic);
    QTextListFormat list;
    list.setStyle(style);
    cursor.insertList(list);
    cursor.insertText(QStringLiteral(u"Первый пункт"));
    // A new block takes over the block format and with it the list, so both items belong to one
    // list.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral(u"Второй пункт"));
}

class RtfCodecTest : public QuillsetTest {};

TEST_F(RtfCodecTest, ReadsTheControlsFormIntoTextAndFormats)
{
    QTextDocument document;
    std::string error;
    ASSERT_TRUE(quillset::ReadRtf(ControlRtf, document, &error)) << error;

    QTextBlock block = document.begin();
    EXPECT_EQ(block.text(), QStringLiteral(u"Привет, мир! Курсив Times"));
    const std::vector<TextRun> runs = RunsOf(block);
    // The runs are "Привет, ", "мир", "! ", "Курсив", a single blank and "Times". One blank after
    // a control word ends the word and is dropped; of the two after \cf0 the second is text and
    // makes run 4.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].format.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_DOUBLE_EQ(runs[0].format.fontPointSize(), 10.0);
    EXPECT_EQ(runs[1].text, QStringLiteral(u"мир"));
    EXPECT_EQ(runs[1].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(runs[3].text, QStringLiteral(u"Курсив"));
    EXPECT_TRUE(runs[3].format.fontItalic());
    EXPECT_EQ(runs[3].format.foreground().color(), QColor(255, 0, 0));
    // Colour 0 is the automatic one: it must leave the property unset and not store black, which
    // would be written back as a colour.
    EXPECT_FALSE(runs[4].format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(runs[5].text, QStringLiteral("Times"));
    EXPECT_EQ(runs[5].format.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(runs[5].format.fontFamilies().toStringList(),
              QStringList{QStringLiteral("Times New Roman")});
    EXPECT_DOUBLE_EQ(runs[5].format.fontPointSize(), 14.0);

    block = block.next();
    EXPECT_EQ(block.text(), QStringLiteral(u"Центр ") + QChar(0x03A9));   // beyond the code page
    // The mask drops the vertical bits that share the same flags.
    EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(block.blockFormat().leftMargin(), 48.0);   // 720 twips
    // All lengths are twips over 15: 360 gives 24, 120 gives 8 and 240 gives 16. The negative
    // first-line indent keeps its sign.
    EXPECT_DOUBLE_EQ(block.blockFormat().rightMargin(), 24.0);
    EXPECT_DOUBLE_EQ(block.blockFormat().textIndent(), -24.0);
    EXPECT_DOUBLE_EQ(block.blockFormat().topMargin(), 8.0);
    EXPECT_DOUBLE_EQ(block.blockFormat().bottomMargin(), 16.0);

    block = block.next();
    EXPECT_EQ(block.text(), QStringLiteral("a\tb\tc"));
    const QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_DOUBLE_EQ(tabs[0].position, 96.0);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    // \tqr applies to the next \tx and no further, so the first stop is a left one and the second
    // a right one.
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
    EXPECT_EQ(block.textList(), nullptr);

    // The bullet's own text is the list's to draw, not the paragraph's.
    block = block.next();
    EXPECT_EQ(block.text(), QStringLiteral(u"Один"));
    ASSERT_NE(block.textList(), nullptr);
    EXPECT_EQ(block.textList()->format().style(), QTextListFormat::ListDisc);
    // Both items must belong to the same list object; two lists of one item each would look the
    // same but edit and number separately.
    const QTextList* list = block.textList();
    block = block.next();
    EXPECT_EQ(block.text(), QStringLiteral(u"Два"));
    EXPECT_EQ(block.textList(), list);

    block = block.next();
    EXPECT_EQ(block.text(), QStringLiteral("end"));
    // \pard resets the paragraph and so ends the list.
    EXPECT_EQ(block.textList(), nullptr);
    // The colour table starts with an empty entry, which is number 0. Number 1 is therefore red,
    // here the highlight, and number 2 dark blue.
    EXPECT_EQ(RunsOf(block)[0].format.foreground().color(), QColor(0, 0, 128));
    EXPECT_EQ(RunsOf(block)[0].format.background().color(), QColor(255, 0, 0));
    // Loading is no edit, although it is carried out as insertions.
    EXPECT_FALSE(document.isModified());
}

TEST_F(RtfCodecTest, WritesBackEqualContentInCodePage1251)
{
    QTextDocument document;
    ASSERT_TRUE(quillset::ReadRtf(ControlRtf, document));
    const std::string written = quillset::WriteRtf(document);

    EXPECT_EQ(written.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
    EXPECT_NE(written.find("\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2"), std::string::npos);   // Привет
    EXPECT_NE(written.find("\\u937?"), std::string::npos);   // Omega is not in the code page
    EXPECT_NE(written.find("{\\*\\generator Riched20 5.50.99.2014;}"), std::string::npos);
    EXPECT_NE(written.find("\\par\r\n"), std::string::npos);
    for (const unsigned char byte : written)
        EXPECT_LT(byte, 0x80) << "the text is 7-bit, as RTF wants";

    // The written RTF need not match the input byte for byte, so the comparison is made between
    // two documents that were read. That the form is stable is checked by writing the second one.
    QTextDocument again;
    std::string error;
    ASSERT_TRUE(quillset::ReadRtf(written, again, &error)) << error;
    ExpectSameContent(document, again);
    // A second pass changes nothing more.
    EXPECT_EQ(quillset::WriteRtf(again), written);
}

TEST_F(RtfCodecTest, KeepsGroupsItCannotShowAndWritesThemBackUnchanged)
{
    // One group that the document carries inside its text, an embedded object, and one that is a
    // mere mark, a bookmark.
    const std::string rtf = Document(std::string("before ") + ObjectGroup
        + " after{\\*\\bkmkstart mark}\\par next\\par");
    const std::string styles = "{\\stylesheet{\\s0 Normal;}}";
    const std::string information = "{\\info{\\author \\'c8\\'e2\\'e0\\'ed}}";
    const std::string header = styles + information;
    // The same body behind a header with a style sheet and document information. These groups
    // stand before the text and take no place in it, so both variants must show the same first
    // paragraph.
    const std::string withHeader = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}"
        + header + rtf.substr(rtf.find("\\viewkind4"));
    for (const std::string& text : {rtf, withHeader}) {
        QTextDocument document;
        std::string error;
        ASSERT_TRUE(quillset::ReadRtf(text, document, &error)) << error;
        // A kept group holds its place as one object replacement character, so it can be moved or
        // deleted along with the text around it.
        EXPECT_EQ(document.begin().text(),
                  QStringLiteral("before ") + QChar(QChar::ObjectReplacementCharacter)
                      + QStringLiteral(" after") + QChar(QChar::ObjectReplacementCharacter));
        const std::string written = quillset::WriteRtf(document);
        EXPECT_NE(written.find(ObjectGroup), std::string::npos) << written;
        EXPECT_NE(written.find("{\\*\\bkmkstart mark}"), std::string::npos);
        if (text == withHeader) {
            // Header groups come back in their first order, one to a line.
            EXPECT_NE(written.find(styles + "\r\n" + information), std::string::npos);
        }
        QTextDocument again;
        ASSERT_TRUE(quillset::ReadRtf(written, again));
        ExpectSameContent(document, again);
    }
}

TEST_F(RtfCodecTest, ReadsUnicodeWithItsFallbackAndOtherCodePages)
{
    struct Case { std::string rtf; QString text; };
    const std::vector<Case> cases = {
        {Document("\\u1071?\\u1046?"), QStringLiteral(u"ЯЖ")},
        {Document("\\uc2\\u1071\\'3f\\'3f x"), QStringLiteral(u"Я x")},
        {Document("\\uc0\\u1071 x"), QStringLiteral(u"Яx")},
        {Document("\\u-3913?"), QString(QChar(char16_t(0xF0B7)))},
        {Document("{\\uc1\\u1071??}?"), QStringLiteral(u"Я??")},
        {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", QStringLiteral(u"café")},
        {"{\\rtf1\\ansi\\ansicpg866 \\'8f\\'e0}", QStringLiteral(u"Пр")},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}",
         QStringLiteral(u"café")},
        {Document("a\\~b\\-c\\_d\\{\\}\\\\ \\emdash\\line e"),
         QStringLiteral(u"a\u00A0b\u00ADc\u2011d{}\\ \u2014\u2028e")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument document;
        ASSERT_TRUE(quillset::ReadRtf(c.rtf, document));
        EXPECT_EQ(document.begin().text(), c.text);
        QTextDocument again;
        // Whatever code page a text came in, the writer's form must give the same characters.
        ASSERT_TRUE(quillset::ReadRtf(quillset::WriteRtf(document), again));
        EXPECT_EQ(again.begin().text(), c.text);
    }
}

TEST_F(RtfCodecTest, RefusesDamagedTextsAndKeepsWhatCameBefore)
{
    // The reason is a part of the expected message, or blank if the text must read without error.
    // The partial text is what the document holds afterwards, since reading stops at the damage
    // and does not clear what it has.
    struct Case { std::string rtf; const char* reason; QString partial; };
    const std::vector<Case> cases = {
        {"", "not rich text", QString()},
        {"plain text", "not rich text", QString()},
        {"{\\rtf1 text\\par more", "ends inside a group", QStringLiteral("text\nmore")},
        {"{\\rtf1 a}}", "", QStringLiteral("a")},   // what follows the text is no part of it
        {"{\\rtf1 " + std::string(300, '{') + "x" + std::string(300, '}') + "}",
         "nested too deeply", QString()},
        {"{\\rtf1 a\\'4", "ends inside a character escape", QStringLiteral("a")},
        {"{\\rtf1 a\\", "ends inside a control word", QStringLiteral("a")},
        {"{\\rtf1{\\pict\\pngblip\\bin1000 abc}}", "binary data", QString()},
        {"{\\rtf1{\\pict\\bin-1 abc}}", "binary data", QString()},
        {"{\\rtf1\\" + std::string(40, 'x') + " a}", "longer than 32", QString()},
    };
    for (const Case& c : cases) {
        // Cut short, as some of the texts run to hundreds of braces.
        SCOPED_TRACE(c.rtf.substr(0, 40));
        QTextDocument document;
        std::string error;
        const bool ok = quillset::ReadRtf(c.rtf, document, &error);
        EXPECT_EQ(ok, c.reason[0] == 0);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(document.toPlainText(), c.partial);
    }
}

// Qt's layout of a document without pages ends only below this height.
constexpr double LayoutHeightLimit = 8388607;

// The document as a rich-text field lays it out and paints its top; its size.
QSizeF LayOutAndPaint(QTextDocument& document)
{
    // The width comes first, as the lines wrap to it and the height follows from the lines.
    document.setTextWidth(600);
    const QSizeF size = document.documentLayout()->documentSize();
    QImage field(600, 400, QImage::Format_RGB32);
    // Declared after the image and so ended before it; a painter must not outlive what it paints
    // on. The image shows the top 400 pixels, while the size covers the whole document.
    QPainter painter(&field);
    document.drawContents(&painter, QRectF(0, 0, 600, 400));
    return size;
}

TEST_F(RtfCodecTest, HostileNumbersAndPicturesStayWithinBounds)
{
    const std::string png = PngBytes(QSize(2, 2), Qt::red).toHex().toStdString();
    // Numbers at and beyond the 32-bit limits, colours and fonts missing from their tables, and
    // pictures with false sizes or data. The order counts: the check after the loop takes the
    // third one by its index.
    const std::vector<std::string> cases = {
        Document("\\fs99999999999999999 a\\li-2147483648 b\\uc2147483647\\u1071 c\\par"),
        Document("\\cf99999 \\highlight-5 \\f77 x\\par"),
        // A picture that claims to be huge, and one whose bytes are no picture at all.
        Document("{\\pict\\pngblip 89504e470d0a1a0a0000000d494844527fffffff7fffffff0806000000}"),
        Document("{\\pict\\dibitmap0 28000000ffffff7fffffff7f010020000000000000000000}"),
        Document("{\\pict\\jpegblip\\picscalex0\\picwgoal-5 zz}"),
        // Scales and lengths far beyond any page, amid text that has to wrap around them.
        Document("text {\\pict\\pngblip\\picscalex1000000000\\picscaley1000000000 " + png
                 + "} more text\\par"),
        Document("{\\pict\\pngblip\\picwgoal2147483647\\pichgoal2147483647\\picscalex1000000000 "
                 + png + "}\\par"),
        Document("\\li2147483647\\ri2147483647\\fi-2147483648 words to wrap\\par"),
        Document("\\sb2147483647\\sa2147483647\\sl-2147483648 a\\par b\\par"),
        Document("\\fs3276\\sl2147483647\\slmult1 a\\line b\\line c\\par"),
    };
    for (const std::string& rtf : cases) {
        SCOPED_TRACE(rtf.substr(0, 160));
        QTextDocument document;
        std::string error;
        // Absurd numbers are no damage: the text must read, with its lengths held to a range.
        EXPECT_TRUE(quillset::ReadRtf(rtf, document, &error)) << error;
        const QSizeF size = LayOutAndPaint(document);
        EXPECT_GE(size.height(), 0);
        EXPECT_LT(size.height(), LayoutHeightLimit);
        const std::string written = quillset::WriteRtf(document);
        // The held values must survive writing and reading, so the second document is laid out
        // too.
        QTextDocument again;
        EXPECT_TRUE(quillset::ReadRtf(written, again, &error)) << error;
        EXPECT_EQ(again.toPlainText(), document.toPlainText());
        EXPECT_GE(LayOutAndPaint(again).height(), 0);
    }
    // A picture that cannot be shown is kept as its group.
    QTextDocument document;
    ASSERT_TRUE(quillset::ReadRtf(cases[2], document));
    // The first bytes are looked for in their original group, which shows that the data was passed
    // through and not encoded anew.
    EXPECT_NE(quillset::WriteRtf(document).find("{\\pict\\pngblip 89504e47"), std::string::npos);
}

TEST_F(RtfCodecTest, LengthsScalesAndTabStopsAreHeldToWhatAPageHolds)
{
    QTextDocument document;
    std::string tabStops = "\\tx2147483647";
    // 63 positions, of which -100 and -50 lie before the margin. The 61 left are more than the 32
    // allowed, the one before them is far too large, and the \tx2000 added later repeats one of
    // them.
    for (int position = -100; position <= 3000; position += 50)
        tabStops += "\\tx" + std::to_string(position);
    const std::string png = PngBytes(QSize(2, 3), Qt::red).toHex().toStdString();
    ASSERT_TRUE(quillset::ReadRtf(
        Document("\\li2147483647\\ri-2147483648\\fi99999\\sb40000\\sa-40000\\sl-99999" + tabStops
                 + "\\tx2000 a\\par\\pard\\sl99999\\slmult1 "
                 + "{\\pict\\pngblip\\picscalex1000000000\\picscaley-3 " + png + "}"
                 + "{\\pict\\pngblip\\picwgoal99999\\pichgoal1500\\picscalex1 " + png + "}\\par"),
        document));
    // 31680 twips, 22 inches, are 2112 pixels.
    const QTextBlockFormat first = document.begin().blockFormat();
    EXPECT_DOUBLE_EQ(first.leftMargin(), 2112);
    EXPECT_DOUBLE_EQ(first.rightMargin(), -2112);
    EXPECT_DOUBLE_EQ(first.textIndent(), 2112);
    EXPECT_DOUBLE_EQ(first.topMargin(), 2112);
    EXPECT_DOUBLE_EQ(first.bottomMargin(), -2112);
    // A negative \sl is an exact line height, its size without the sign: 99999 twips are held to
    // 31680, which are 2112 pixels.
    EXPECT_EQ(first.lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(first.lineHeight(), 2112);
    // Ascending, each position once, none before the margin or beyond 22 inches, 32 at most.
    const QList<QTextOption::Tab> tabs = first.tabPositions();
    ASSERT_EQ(tabs.size(), 32);
    EXPECT_DOUBLE_EQ(tabs.front().position, 0);
    for (qsizetype i = 1; i < tabs.size(); ++i)
        EXPECT_LT(tabs[i - 1].position, tabs[i].position);
    EXPECT_LE(tabs.back().position, 2112);

    const QTextBlock second = document.begin().next();
    // With \slmult1 the number counts 240ths of a line: 99999 / 240 would be over 416 lines and is
    // held to ten, 1000 %.
    EXPECT_EQ(second.blockFormat().lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_DOUBLE_EQ(second.blockFormat().lineHeight(), 1000) << "ten lines at most";
    const std::vector<TextRun> runs = RunsOf(second);
    ASSERT_EQ(runs.size(), 2u);
    const QTextImageFormat scaled = runs[0].format.toImageFormat();
    // The picture is 2 by 3 pixels: the huge width scale is held to 1000 %, 2 * 10 = 20, and the
    // negative height scale is ignored, which leaves 3.
    EXPECT_DOUBLE_EQ(scaled.width(), 20) << "1000 % at most";
    EXPECT_DOUBLE_EQ(scaled.height(), 3) << "a scale below 1 % is no scale";
    const QTextImageFormat goal = runs[1].format.toImageFormat();
    // The goal is held first and scaled afterwards: 99999 twips become 2112 pixels, and 1 % of
    // them is 21.12. The height has no scale, so 1500 twips are simply 100 pixels.
    EXPECT_DOUBLE_EQ(goal.width(), 2112 * 0.01);
    EXPECT_DOUBLE_EQ(goal.height(), 100);
}

TEST_F(RtfCodecTest, ADocumentTallerThanTheLayoutCanTakeIsHeldToAnInchPerLength)
{
    // Four thousand paragraphs with 22 inches of space around each and a line of 1638
    // points: 55 million pixels as written, where the layout stops at 8.4 million.
    std::string body;
    for (int i = 0; i < 4000; ++i)
        body += "\\sb31680\\sa31680\\fs3276 " + std::to_string(i) + "\\par ";
    QTextDocument tall;
    ASSERT_TRUE(quillset::ReadRtf(Document(body), tall));
    const QSizeF size = LayOutAndPaint(tall);
    // The lower bound shows that the document is not flattened altogether; the upper one is what
    // the layout can take.
    EXPECT_GT(size.height(), 1'000'000);
    EXPECT_LT(size.height(), LayoutHeightLimit);
    EXPECT_EQ(tall.blockCount(), 4001) << "no text is lost";
    // The first paragraph keeps its 22 inches, and the last one is down to an inch in its spacing,
    // 96 pixels, and in its type, 72 points. The tighter limit therefore starts somewhere on the
    // way and does not reach back.
    EXPECT_DOUBLE_EQ(tall.begin().blockFormat().topMargin(), 2112);
    const QTextBlock last = tall.findBlockByNumber(3999);
    EXPECT_EQ(last.text(), QStringLiteral("3999"));
    EXPECT_DOUBLE_EQ(last.blockFormat().topMargin(), 96);
    EXPECT_DOUBLE_EQ(RunsOf(last).front().format.fontPointSize(), 72);

    // A long document of ordinary lengths keeps every one of them.
    std::string ordinary;
    // A heading at each hundredth paragraph with two inches of space and 100-point type, both
    // above the inch that the tighter limit would allow. The formats carry over \par, so the body
    // text's values are set again after each heading.
    for (int i = 0; i < 20000; ++i)
        ordinary += (i % 100 == 0 ? "\\fs200\\sb2880\\sa2880 Heading\\par\\fs20\\sb0\\sa120 "
                                  : "A line of ordinary text in a long document.\\par ");
    QTextDocument normal;
    ASSERT_TRUE(quillset::ReadRtf(Document(ordinary), normal));
    // 19900 is a multiple of 100 and near the end, where a limit that builds up over the document
    // would show: 2880 / 15 = 192 pixels must still be there.
    const QTextBlock heading = normal.findBlockByNumber(19900);
    EXPECT_EQ(heading.text(), QStringLiteral("Heading"));
    EXPECT_DOUBLE_EQ(heading.blockFormat().topMargin(), 192);
    EXPECT_DOUBLE_EQ(RunsOf(heading).front().format.fontPointSize(), 100);
    EXPECT_DOUBLE_EQ(normal.findBlockByNumber(19901).blockFormat().bottomMargin(), 8);
}

TEST_F(RtfCodecTest, APicturesDecodingIsBoundedOverTheWholeDocument)
{
    // A picture one pixel wide and 16384 high compresses to a few hundred bytes; sixteen of
    // them decode, each row counted as 256 pixels, then the rest are kept as they came.
    const QByteArray tall = PngBytes(QSize(1, 16384), Qt::blue);
    // Has no size words at all, so a picture that is shown and written again differs from this
    // text, and an exact match below means a kept one.
    const std::string group = "{\\pict\\pngblip " + tall.toHex().toStdString() + "}";
    std::string body;
    for (int i = 0; i < 20; ++i)
        body += group + "\\par ";
    // Goes over all blocks, because each picture stands in its own paragraph.
    const auto shownPictures = [](const QTextDocument& read) {
        int shown = 0;
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next())
            for (const TextRun& run : RunsOf(block))
                shown += run.format.isImageFormat() ? 1 : 0;
        return shown;
    };
    QTextDocument document;
    ASSERT_TRUE(quillset::ReadRtf(Document(body), document));
    // One picture costs 16384 * 256 = 4,194,304 pixels, so sixteen make 67,108,864. Without the
    // minimum per row it would cost 16384, and all twenty would pass.
    EXPECT_EQ(shownPictures(document), 16);
    const std::string written = quillset::WriteRtf(document);
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t found = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count(written, "\\pict"), 20u) << "every picture is written back, shown or kept";
    // 20 - 16 = 4 were not decoded and come back in their first form.
    EXPECT_EQ(count(written, group), 4u) << "a kept picture keeps its bytes";

    // A caller's smaller budget shows fewer: it holds two of these pictures' rows.
    QTextDocument budgeted;
    // The fourth argument is the decoding budget in pixels: 2 * 16384 * 256 = 8,388,608 pays for
    // two pictures, and the other 18 are kept.
    ASSERT_TRUE(quillset::ReadRtf(Document(body), budgeted, nullptr, 2 * 16384 * 256));
    EXPECT_EQ(shownPictures(budgeted), 2);
    const std::string keptMore = quillset::WriteRtf(budgeted);
    EXPECT_EQ(count(keptMore, "\\pict"), 20u);
    EXPECT_EQ(count(keptMore, group), 18u);

    // Ordinary pictures of a document all show.
    const QByteArray photo = PngBytes(QSize(640, 480), Qt::red);
    std::string album;
    // 640 * 480 = 307,200 pixels each, 12,288,000 for all forty, well below the sixteen tall
    // pictures above. The goals of 9600 by 7200 twips are the same 640 by 480.
    for (int i = 0; i < 40; ++i)
        album += PictureGroup(photo, 9600, 7200);
    QTextDocument pictures;
    ASSERT_TRUE(quillset::ReadRtf(Document(album), pictures));
    const std::vector<TextRun> runs = RunsOf(pictures.begin());
    // Forty runs for forty equal pictures: each has a format of its own, or neighbours would merge
    // into one run.
    ASSERT_EQ(runs.size(), 40u);
    for (const TextRun& run : runs)
        EXPECT_TRUE(run.format.isImageFormat());
}

TEST_F(RtfCodecTest, HostileDocumentsLayOutInBoundedMemoryAndTime)
{
    const std::string folder = QUILLSET_RTF_CORPUS "/";
    // In this style the child process starts the test program afresh and does not go on from a
    // fork of this one, which matters when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The work is done in a child process, so running out of bounds or crashing ends the child and
    // shows here as a wrong exit. Code 0 is the one good outcome.
    EXPECT_EXIT(testsupport::ExitWithinBounds({64, 10}, [&] {
        for (const char* name : {"picture-scale.rtf", "picture-goal-scale.rtf", "indents.rtf",
                                 "line-multiple.rtf", "tall-font.rtf", "tall-spacing.rtf",
                                 "tall-pictures.rtf"}) {
            QFile file(QString::fromUtf8(folder + name));
            if (!file.open(QIODevice::ReadOnly))
                std::_Exit(3);
            const QByteArray bytes = file.readAll();
            QTextDocument document;
            // The result is left aside: whether a text is accepted does not matter here, just what
            // reading and layout cost.
            quillset::ReadRtf(std::string_view(bytes.constData(), bytes.size()), document);
            LayOutAndPaint(document);
        }
    }), ::testing::ExitedWithCode(0), "");
}

TEST_F(RtfCodecTest, PicturesShowAtTheirSizeAndKeepTheirBytes)
{
    const QByteArray png = PngBytes(QSize(10, 10), Qt::red);
    QTextDocument document;
    ASSERT_TRUE(quillset::ReadRtf(Document("a" + PictureGroup(png, 1500, 750) + "b"), document));
    const std::vector<TextRun> runs = RunsOf(document.begin());
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_TRUE(runs[1].format.isImageFormat());
    const QTextImageFormat image = runs[1].format.toImageFormat();
    // The goal sets the shown size, 1500 / 15 = 100 and 750 / 15 = 50, though the picture itself
    // has 10 by 10 pixels.
    EXPECT_DOUBLE_EQ(image.width(), 100.0);
    EXPECT_DOUBLE_EQ(image.height(), 50.0);
    // The format names a resource of the document, which holds the picture at its own size; the
    // scaling is in the format alone.
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(image.name()));
    EXPECT_EQ(resource.value<QImage>().size(), QSize(10, 10));

    const std::string written = quillset::WriteRtf(document);
    EXPECT_NE(written.find("\\picwgoal1500\\pichgoal750"), std::string::npos);
    std::string hex;
    // The writer may break the hex digits over lines, so line ends are taken out before the search
    // for the unbroken bytes.
    for (const char c : written)
        if (c != '\r' && c != '\n')
            hex += c;
    EXPECT_NE(hex.find(png.toHex().toStdString()), std::string::npos);

    // A picture the user put in is written as PNG.
    QTextDocument made;
    QImage blue(4, 3, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The resource's address and the format's name must agree, as the name is how the document
    // finds the picture.
    made.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mine")), blue);
    QTextCursor cursor(&made);
    QTextImageFormat format;
    format.setName(QStringLiteral("mine"));
    cursor.insertImage(format);
    QTextDocument again;
    ASSERT_TRUE(quillset::ReadRtf(quillset::WriteRtf(made), again));
    const std::vector<TextRun> back = RunsOf(again.begin());
    ASSERT_EQ(back.size(), 1u);
    ASSERT_TRUE(back[0].format.isImageFormat());
    const QImage read = again.resource(QTextDocument::ImageResource,
                                       QUrl(back[0].format.toImageFormat().name())).value<QImage>();
    EXPECT_EQ(read.size(), QSize(4, 3));
    // PNG loses nothing, so the colour must match exactly.
    EXPECT_EQ(read.pixelColor(1, 1), QColor(Qt::blue));
}

TEST_F(RtfCodecTest, HyperlinkFieldsBecomeAnchorsAndFieldsComeBack)
{
    const std::string field =
        "{\\field{\\*\\fldinst{HYPERLINK \"http://example.org/a\"}}{\\fldrslt{\\ul\\cf1 site}}}";
    QTextDocument document;
    ASSERT_TRUE(quillset::ReadRtf(Document("go " + field + " now"), document));
    // The field's instruction is no text; only its result is shown.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("go site now"));
    const std::vector<TextRun> runs = RunsOf(document.begin());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[1].format.isAnchor());
    EXPECT_EQ(runs[1].format.anchorHref(), QStringLiteral("http://example.org/a"));
    const std::string written = quillset::WriteRtf(document);
    // The search ends at \fldrslt because the formats inside the result may be written in another
    // form than they came in.
    EXPECT_NE(written.find("{\\field{\\*\\fldinst{HYPERLINK \"http://example.org/a\"}}{\\fldrslt"),
              std::string::npos) << written;
    QTextDocument again;
    ASSERT_TRUE(quillset::ReadRtf(written, again));
    ExpectSameContent(document, again);
    // ExpectSameContent does not look at link targets, so the target is checked by itself.
    EXPECT_EQ(RunsOf(again.begin())[1].format.anchorHref(), QStringLiteral("http://example.org/a"));
}

TEST_F(RtfCodecTest, WritesWhatTheEditorMakes)
{
    QTextDocument document;
    MakeEditedDocument(document, QTextListFormat::ListDecimal);

    const std::string written = quillset::WriteRtf(document);
    // The brace comes out as \{ and the bold starts right at the first letter.
    EXPECT_NE(written.find("\\b\\'c6\\'e8\\'f0\\'ed\\'fb\\'e9 \\{"), std::string::npos) << written;
    EXPECT_NE(written.find("\\\\"), std::string::npos);
    EXPECT_NE(written.find("\\fs31"), std::string::npos);   // 15.5 points in half points
    // The item's number is also written as text, for readers that do not know the list. The reader
    // here has to leave it out again, or the plain texts below would differ by the numbers.
    EXPECT_NE(written.find(" 2.\\tab}"), std::string::npos) << written;
    QTextDocument again;
    std::string error;
    ASSERT_TRUE(quillset::ReadRtf(written, again, &error)) << error;
    EXPECT_EQ(again.toPlainText(), document.toPlainText());
    ASSERT_NE(again.lastBlock().textList(), nullptr);
    EXPECT_EQ(again.lastBlock().textList()->format().style(), QTextListFormat::ListDecimal);
    // Both items come back in one list and not as two lists that each start at 1.
    EXPECT_EQ(again.lastBlock().textList()->count(), 2);
}

// Another word processor reads the written RTF: Cyrillic runs in bold and italic, a bulleted
// list and a picture convert to a PDF whose text holds the Cyrillic.
TEST_F(RtfCodecTest, AnotherWordProcessorReadsTheWrittenRtf)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Both tools are needed, one to convert and one to read the result, so either missing skips
    // the test.
    if (office.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "soffice or pdftotext is not installed (tools/setup installs both)";

    QTextDocument document;
    MakeEditedDocument(document, QTextListFormat::ListDisc);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // A default block format takes the new paragraph out of the list, which insertBlock without an
    // argument would carry on.
    cursor.insertBlock(QTextBlockFormat());
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("green")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("green"));
    image.setWidth(40);
    image.setHeight(20);
    cursor.insertImage(image);

    const std::string rtf = quillset::WriteRtf(document);
    // Used as a prefix without a separator below, so it has to end with one.
    const QString folder = QString::fromStdString(FilePath(""));
    QFile file(folder + QStringLiteral("written.rtf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf.data(), static_cast<qint64>(rtf.size()));
    // Closed before the converter starts, so that all bytes are on the disk.
    file.close();

    QProcess convert;
    convert.setWorkingDirectory(folder);
    // A profile inside the test's folder keeps the run apart from the user's settings and from an
    // instance that is already open.
    convert.start(office, {QStringLiteral("-env:UserInstallation=file://") + folder
                               + QStringLiteral("office-profile"),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("pdf"), QStringLiteral("--outdir"), folder,
                           file.fileName()});
    // A generous limit, as the first start with a new profile has to set that profile up.
    ASSERT_TRUE(convert.waitForFinished(150000));
    EXPECT_EQ(convert.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    // Checked apart from the exit code, which alone does not tell that a PDF was written.
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("written.pdf")));

    QProcess text;
    text.start(pdftotext, {folder + QStringLiteral("written.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    // The braces must appear as characters: they were escaped on writing, and the other program
    // has to read them as text, not as a group.
    EXPECT_TRUE(shown.contains(QStringLiteral(u"Жирный {скобки}"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral(u"курсив")));
    EXPECT_TRUE(shown.contains(QStringLiteral(u"Первый пункт")));
    EXPECT_TRUE(shown.contains(QStringLiteral(u"Второй пункт")));
}

}
}
