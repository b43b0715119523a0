// The static text: its grammar, the colour runs and pictures as painted, the SQL source on
// a repository clone, the user message codes, and the field label.
#include "FrameApp.h"

#include <controls/StaticTextGrammar.h>
#include <controls/sLabel.h>
#include <controls/sStaticText.h>
#include <interpreter/sTable.h>
#include <quillset/CMaximizeCtrl.h>
#include <shell/CLaunchpadApp.h>
#include <testing/DibImageWriter.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using controls::ParseStaticTextHead;
using controls::SplitStaticTextRuns;

// Owner id of the stored pictures: the database fixture gives it to the application and
// StorePicture writes its rows under it, so the two must stay the same.
constexpr const char* Developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
// None of its channels is 0 or 255, so a picture pixel cannot be mistaken for the white, red or
// green used as backgrounds in these tests.
const QColor PictureColour(200, 16, 24);

// Renders the widget into a PNG in the test picture folder. A failed save marks the test as failed
// but lets it run on.
void SavePicture(QWidget& widget, const char* name)
{
    EXPECT_TRUE(widget.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                   + QString::fromUtf8(name) + QStringLiteral(".png")));
}

// Each call renders the widget anew, so the pixel shows its present state; x and y count from the
// widget's own top left corner, not the parent's.
QColor PixelAt(QWidget& widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}

// The colour switch is a static shared by the whole test program. The StaticText fixture sets it
// to 0, and this puts 1 back so that the setting does not leak into other tests.
void ResetColours()
{
    CLaunchpadApp::s_use_windows_color = 1;
}
// The constant is there for its initialiser: being at namespace scope, it registers the reset
// before any test runs.
const bool registered = testsupport::AddTestReset(ResetColours);

// Counts the message boxes while it lives; each is answered OK.
class Boxes
{
public:
    // The hook holds a pointer to this object, so the object must stay in place while the hook is
    // set. Returning a value answers the box, so no window opens and the test does not block.
    Boxes()
    {
        m_previous = ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& request) {
            texts.push_back(request.text);
            return std::optional<int>(IDOK);
        });
    }
    ~Boxes() { ui::SetMessageBoxHook(m_previous); }
    std::vector<std::string> texts;

private:
    ui::MessageBoxHook m_previous;
};

TEST(StaticTextGrammar, TheHeadOfAText)
{
    // Two empty optionals mean that the head names no colour, which differs from colour 0. With
    // plain set, colour codes stay in the text while the centring byte 3 is still taken off.
    struct Case
    {
        const char* text;
        bool plain;
        bool picture;
        std::string name;
        bool pictureOnly;
        std::optional<std::uint32_t> background;
        std::optional<std::uint32_t> textColour;
        bool centred;
        std::string rest;
    };
    // A picture name is cut at 80 characters. With 90, the last ten are dropped, yet the text
    // still begins after the slash and not at the 81st character.
    const std::string longName(90, 'x');
    const std::string longReference = "\x04" + longName + "/после";
    // A colour number is one raw byte, or a backslash with decimal digits or 0x and hex digits.
    // Code 2 takes background and then text colour: \300\0x00FF00 gives 300 and 0xFF00. In \0ноль
    // the backslash starts no number, so it counts as the raw byte 92 and the 0 stays in the text.
    // A code with its numbers cut off gives 0. A picture name without a slash runs to the end of
    // the text.
    const Case cases[] = {
        {"просто текст", false, false, "", false, {}, {}, false, "просто текст"},
        {"\x04кнопка/Текст", false, true, "кнопка", false, {}, {}, false, "Текст"},
        {"\\4кнопка/Текст", false, true, "кнопка", false, {}, {}, false, "Текст"},
        {"\x04кнопка/", false, true, "кнопка", true, {}, {}, false, ""},
        {"\x04без косой", false, true, "без косой", true, {}, {}, false, ""},
        {"\\4", false, true, "", true, {}, {}, false, ""},
        {longReference.c_str(), false, true, std::string(80, 'x'), false, {}, {}, false, "после"},
        {"\x01\x0C" "фон", false, false, "", false, 12u, {}, false, "фон"},
        {"\x02\\300\\0x00FF00" "оба", false, false, "", false, 300u, 0xFF00u, false, "оба"},
        {"\x01\\0ноль", false, false, "", false, 92u, {}, false, "0ноль"},
        {"\x01\x0C\x03середина", false, false, "", false, 12u, {}, true, "середина"},
        {"\x03середина", true, false, "", false, {}, {}, true, "середина"},
        {"\x01\x0C" "коды", true, false, "", false, {}, {}, false, "\x01\x0C" "коды"},
        {"\x04pic/\x01\x05" "x", false, true, "pic", false, 5u, {}, false, "x"},
        {"\x02", false, false, "", false, 0u, 0u, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const controls::StaticTextHead head = ParseStaticTextHead(c.text, c.plain);
        EXPECT_EQ(head.picture, c.picture);
        EXPECT_EQ(head.pictureName, c.name);
        EXPECT_EQ(head.pictureOnly, c.pictureOnly);
        EXPECT_EQ(head.background, c.background);
        EXPECT_EQ(head.textColour, c.textColour);
        EXPECT_EQ(head.centred, c.centred);
        EXPECT_EQ(head.text, c.rest);
    }
}

TEST(StaticTextGrammar, RunsOfALine)
{
    // Code 1 is followed by a background only, code 2 by a background and a text colour. So два
    // gets 5 and no text colour, and три gets 6 and 8; the text before the first code has
    // background 0.
    const auto runs = SplitStaticTextRuns("один\x01\x05" "два\x02\x06\x08три\x01");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "один");
    EXPECT_EQ(runs[0].background, 0u);
    EXPECT_EQ(runs[1].text, "два");
    EXPECT_EQ(runs[1].background, 5u);
    EXPECT_FALSE(runs[1].textColour);
    EXPECT_EQ(runs[2].text, "три");
    EXPECT_EQ(runs[2].background, 6u);
    EXPECT_EQ(runs[2].textColour, 8u);
    // A code cut off at the end: an empty run without colour.
    EXPECT_EQ(runs[3].text, "");
    EXPECT_EQ(runs[3].background, 0u);
    // An empty line still gives one run, so a caller can count on a first one.
    EXPECT_EQ(SplitStaticTextRuns("").size(), 1u);
    EXPECT_FALSE(controls::HasRunCodes("без кодов"));
}

class StaticText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The exact colours checked below are painted with this switch at 0; ResetColours puts it
        // back.
        CLaunchpadApp::s_use_windows_color = 0;
        m_parent.resize(320, 60);
        m_text.setGeometry(0, 0, 300, 30);
        m_parent.show();
        // Pixel and visibility checks need a parent that is really on screen. A fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
    }

    // Declared before the text so that it is destroyed after it. In the other order the parent
    // would delete its child, which is a member and not a heap object.
    QWidget m_parent;
    sStaticText m_text{&m_parent};
};

TEST_F(StaticText, ColourRunsArePaintedSideBySide)
{
    // Showing a parent also shows its children unless they were hidden explicitly, so the text
    // keeps itself hidden until it is given something to show.
    EXPECT_TRUE(m_text.isHidden());
    // A colour in a code is written red first, 0xFF0000, while the background argument has red in
    // the low byte, 255. Both are the same red here.
    m_text.SetText("\x01\\0xFF0000Красный\x01\\0x00FF00Зелёный", 0, 255, 0);
    EXPECT_TRUE(m_text.isVisible());
    EXPECT_EQ(m_text.BackColor(), RGB(255, 0, 0));
    const QImage image = m_text.grab().toImage();
    SavePicture(m_text, "sStaticText");
    // Each run is followed by a blank in the drawn text, the last one too.
    EXPECT_EQ(m_text.DrawnText(), "Красный Зелёный ");
    const int firstWidth = m_text.fontMetrics().horizontalAdvance(QStringLiteral("Красный"));
    const int secondWidth = m_text.fontMetrics().horizontalAdvance(QStringLiteral("Зелёный"));
    // Row 28 of 30 lies near the lower edge, away from the letters, so the background is read. Two
    // pixels past the first word it is already green, and four past both words the label's own red
    // is back: the runs lie close together and do not fill the line.
    EXPECT_EQ(image.pixelColor(1, 28), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(firstWidth + 2, 28), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(firstWidth + secondWidth + 4, 28), QColor(255, 0, 0));

    // The same characters as plain text are drawn as they stand.
    m_text.SetText("\\1\\12Ж", sStaticText::TypePlain, 0xFFFFFF, 0);
    EXPECT_EQ(m_text.Text(), "\\1\\12Ж");
    // The white comes from the argument; the 12 in the text did not set a colour.
    EXPECT_EQ(m_text.BackColor(), RGB(255, 255, 255));
}

TEST_F(StaticText, ABellSoundsOnceAndHotLettersAnswerTheirKey)
{
    int beeps = 0;
    // The hook counts into a local variable, so it is taken off again before the test ends.
    const auto previous = ui::SetBeepHook([&](std::uint32_t) { ++beeps; });
    m_text.SetText("звонок\x07!", 0, 255, 0);
    // repaint() paints at once, without the event loop. Two paints with one beep show that the
    // bell is used up and does not sound at each redraw; a blank takes its place in the text.
    m_text.repaint();
    m_text.repaint();
    ui::SetBeepHook(previous);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(m_text.Text(), "звонок !");

    m_text.SetText("&Сумма", sStaticText::TypeHotLetter, 255, 0);
    // The code comes back when the key is the hot letter, 0 when it is not. The cast keeps the
    // byte 0xD1 positive; as a signed char it would arrive as -47.
    EXPECT_EQ(m_text.OnUserMsg(2163, static_cast<unsigned char>('\xD1')), 2163);  // С
    // The Latin S is another character than the Cyrillic С, however alike they look.
    EXPECT_EQ(m_text.OnUserMsg(2163, 'S'), 0);
    m_text.SetText("&sum", 0, 255, 0);
    // Case does not matter: the s after the ampersand answers to S. Without an ampersand, as next,
    // there is no hot letter.
    EXPECT_EQ(m_text.OnUserMsg(2163, 'S'), 2163);
    m_text.SetText("sum", 0, 255, 0);
    EXPECT_EQ(m_text.OnUserMsg(2163, 'S'), 0);
    // A code the text does not handle gives 0.
    EXPECT_EQ(m_text.OnUserMsg(1, 0), 0);
}

TEST_F(StaticText, ALongTextRepaintsTheParentOnceWhenAShortOneFollows)
{
    struct Counting : QWidget
    {
        void paintEvent(QPaintEvent*) override { ++paints; }
        int paints = 0;
    } parent;
    parent.resize(300, 40);
    sStaticText text(&parent);
    text.setGeometry(0, 0, 280, 30);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    text.SetText("короткий", 0, 255, 0);
    // Counting starts here, so the paints from showing the window and from the first text are left
    // out.
    parent.paints = 0;
    text.SetText("тринадцать букв", 0, 255, 0);
    EXPECT_TRUE(text.Type() & sStaticText::TypeLongText);
    EXPECT_EQ(parent.paints, 0);
    text.SetText("снова", 0, 255, 0);
    // No events are processed between SetText and this check, so the parent has been repainted
    // directly inside the call. An update() merely queued would still count 0. The flag is then
    // cleared, which is why the next short text adds no paint.
    EXPECT_EQ(parent.paints, 1);
    EXPECT_FALSE(text.Type() & sStaticText::TypeLongText);
    text.SetText("опять", 0, 255, 0);
    EXPECT_EQ(parent.paints, 1);
}

class StaticTextOnDatabase : public StaticText
{
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so the window and the colour switch must be set up
        // by this call.
        StaticText::SetUp();
        m_app.m_strDeveloperId = Developer;
    }
    // Stores a one-colour picture as a bitmap file, passed to PostgreSQL as a hex bytea literal.
    // The sides differ, 16 by 15, so swapped width and height would show in SizeBitmap.
    static void StorePicture(const char* name)
    {
        QImage solid(16, 15, QImage::Format_ARGB32);
        solid.fill(PictureColour);
        const auto bytes = testsupport::dib::MakeBitmapFile(solid, {24});
        const std::string hex = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size()))
                                    .toHex()
                                    .toStdString();
        FrameApp::Outside("INSERT INTO dbo.ximage (devid, name, data) VALUES ('"
                          + std::string(Developer) + "', '" + name + "', '\\x" + hex
                          + "'::bytea)");
    }

    FrameApp m_app;
};

TEST_F(StaticTextOnDatabase, APictureBeforeTheTextOrStretchedOverIt)
{
    StorePicture("кнопка");
    m_text.SetText("\x04кнопка/Текст", 0, 0xFFFFFF, 0);
    ASSERT_NE(m_text.Picture(), nullptr);
    int width = 0, height = 0;
    ASSERT_TRUE(m_text.SizeBitmap(width, height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 15);
    EXPECT_EQ(m_text.Text(), "Текст");
    // The picture stands at its own size: row 3 is within its 15 rows, row 20 is below them and
    // shows the white background.
    EXPECT_EQ(PixelAt(m_text, 3, 3), PictureColour);
    EXPECT_EQ(PixelAt(m_text, 3, 20), QColor(255, 255, 255));
    SavePicture(m_text, "sStaticText-picture");

    // Only the picture: a later text is kept but not drawn while the picture is there.
    m_text.SetText("\x04кнопка/", 0, 0xFFFFFF, 0);
    // A head with nothing after the slash changes the picture and leaves the earlier text as it
    // was.
    EXPECT_EQ(m_text.Text(), "Текст");
    m_text.SetText("не видно", 0, 0xFFFFFF, 0);
    // The forced paint makes the next check meaningful: the text would have been drawn by now if
    // the picture did not suppress it, and DrawnText still holds what was drawn last.
    m_text.repaint();
    EXPECT_EQ(m_text.DrawnText(), "Текст");

    sStaticText stretched(&m_parent);
    stretched.setGeometry(0, 30, 100, 30);
    // Option 0x800 stretches the picture over the whole label. At its own 16 by 15 it would not
    // reach the pixel at 98, 28 checked below.
    stretched.SetStaticStateFromOptions(nullptr, 0x800);
    stretched.SetText("\x04кнопка/под картинкой", 0, 0xFFFFFF, 0);
    EXPECT_EQ(PixelAt(stretched, 98, 28), PictureColour);
    SavePicture(stretched, "sStaticText-stretched");

    // A name not found: no picture, the text shown.
    m_text.SetText("\x04нет такой/Без картинки", 0, 0xFFFFFF, 0);
    EXPECT_EQ(m_text.Picture(), nullptr);
    EXPECT_EQ(m_text.Text(), "Без картинки");
}

TEST_F(StaticTextOnDatabase, ASqlSourceTakesTheRecordsValuesQuoted)
{
    FrameApp::Outside("CREATE TABLE dbo.label_names (id integer, name varchar(40)); "
                      "INSERT INTO dbo.label_names VALUES (1, 'O''Brien'), (2, 'Ann')");
    sTable table(m_app.GetThreadConnect());
    ASSERT_EQ(table.Open(CRecordset::snapshot, "SELECT id, name FROM dbo.label_names ORDER BY id",
                         0, false),
              1);
    table.MoveFirstEx();
    // The table must be set before the source, because SetSql substitutes the fields of the
    // current record and runs the query at once.
    m_text.SetsTable(&table);
    m_text.SetSql("SELECT @name, @id", 0, 0, 255, 0);
    EXPECT_EQ(m_text.Text(), "O'Brien 1");
    // Text values are put in quotes with inner quotes doubled, so O'Brien becomes 'O''Brien';
    // numbers go in bare. The columns of the answer are joined by a blank.
    EXPECT_EQ(m_text.LastSql(), "SELECT 'O''Brien', 1");
    EXPECT_EQ(m_text.GetRequestCount(), 1);
    // Unchanged: not run again unless forced; the user message runs it when it changed.
    m_text.SetSql(false);
    EXPECT_EQ(m_text.GetRequestCount(), 1);
    m_text.SetSql(true);
    EXPECT_EQ(m_text.GetRequestCount(), 2);
    // The message counts as handled even when the statement is the same as last time and no
    // request is made.
    EXPECT_EQ(m_text.OnUserMsg(2091, 0), 2091);
    EXPECT_EQ(m_text.GetRequestCount(), 2);
    // The next record turns the statement into SELECT 'Ann', 2. It differs from the last one run,
    // so the message runs it.
    table.MoveNextEx();
    EXPECT_EQ(m_text.OnUserMsg(2091, 0), 2091);
    EXPECT_EQ(m_text.GetRequestCount(), 3);
    EXPECT_EQ(m_text.Text(), "Ann 2");
    // Not a query: the substituted text itself; verbatim: the source.
    m_text.SetSql("Имя: @name", 0, 0, 255, 0);
    EXPECT_EQ(m_text.Text(), "Имя: 'Ann'");
    sStaticText verbatim(&m_parent);
    verbatim.SetsTable(&table);
    // Option 0x1000 switches off both the substitution and the query, although the source begins
    // with SELECT.
    verbatim.SetStaticStateFromOptions(nullptr, 0x1000);
    verbatim.SetSql("SELECT @name", 0, 0, 255, 0);
    EXPECT_EQ(verbatim.Text(), "SELECT @name");
    EXPECT_EQ(verbatim.GetRequestCount(), 0);
}

TEST_F(StaticTextOnDatabase, AStatementCanReturnControlCodes)
{
    // The answer goes through the same head grammar as a text given directly: \1\12 is taken off
    // and sets the background.
    m_text.SetSql("SELECT '\\1\\12Цвет 12'", 0, 0, 255, 0);
    EXPECT_EQ(m_text.Text(), "Цвет 12");
    // A small number names a profile colour and is not a colour value itself. The mask drops the
    // top byte, which BackColor does not carry.
    EXPECT_EQ(m_text.BackColor(), m_app.GetProfileColor(12) & 0xFFFFFF);
    m_text.SetSql("SELECT 12, 'abc'", 0, 0, 255, 0);
    EXPECT_EQ(m_text.Text(), "12 abc");
    // A query without records gives an empty text, not the previous one and not the statement.
    m_text.SetSql("SELECT 1 WHERE 1 = 0", 0, 0, 255, 0);
    EXPECT_EQ(m_text.Text(), "");
}

TEST_F(StaticTextOnDatabase, AFailingSourceEmptiesTheTextAndIsReportedOnce)
{
    // Must exist before the failing statement runs: it answers the error box, which would
    // otherwise wait for a click.
    Boxes boxes;
    m_text.SetText("было", 0, 255, 0);
    m_text.SetSql("SELECT missing_column FROM dbo.label_nowhere", 0, 0, 255, 0);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(m_text.Text(), "");
    // The failure clears the source as well. That is why the forced run and the message below find
    // nothing to run and open no second box.
    EXPECT_EQ(m_text.Sql(), "");
    m_text.SetSql(true);
    EXPECT_EQ(m_text.OnUserMsg(2091, 0), 2091);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(Label, TheFieldFollowsTheLabel)
{
    // Declared first and so destroyed last, after the widgets on it, which are locals and must not
    // be deleted by their parent.
    QWidget form;
    sLabel label(&form);
    QLineEdit field(&form);
    CMaximizeCtrl maximize;
    ASSERT_TRUE(maximize.Create(0, QRect(0, 60, 200, 60), &form, 100));
    form.show();
    label.SetText("&Поле", sStaticText::TypeHotLetter, 255, 0);
    label.SetControl(&field);
    // Enabling, disabling, showing and hiding the label carry over to its control; the test
    // changes only the label and reads the field.
    label.setEnabled(false);
    EXPECT_FALSE(field.isEnabled());
    label.setEnabled(true);
    EXPECT_TRUE(field.isEnabled());
    label.hide();
    EXPECT_TRUE(field.isHidden());
    label.show();
    EXPECT_FALSE(field.isHidden());
    SavePicture(label, "sLabel");

    // The form's own disabling is not the label's.
    form.setEnabled(false);
    form.setEnabled(true);
    // The field is now off by itself while the label is on. Disabling and enabling the form also
    // changes the label's effective state; if the label passed that on, the field would come back
    // enabled.
    field.setEnabled(false);
    form.setEnabled(false);
    form.setEnabled(true);
    EXPECT_FALSE(field.isEnabled());

    // A maximize control turns read-only and stays enabled.
    label.SetControl(&maximize);
    label.setEnabled(false);
    EXPECT_TRUE(maximize.isEnabled());
    EXPECT_TRUE(maximize.IsReadOnly());
    label.setEnabled(true);
    EXPECT_FALSE(maximize.IsReadOnly());

    // A field that answers the codes shows and hides itself.
    struct Answering : QLineEdit, controls::UserMessageTarget
    {
        using QLineEdit::QLineEdit;
        // Records the codes and returns them as handled without changing its visibility, so the
        // label leaves showing and hiding to it: 2147 comes for hide, 2148 for show.
        std::intptr_t OnUserMsg(std::int32_t code, std::intptr_t) override
        {
            codes.push_back(code);
            return code;
        }
        std::vector<std::int32_t> codes;
    } line(&form);
    // A child added to a window already on screen stays hidden until it is shown itself.
    line.show();
    label.SetControl(&line);
    label.hide();
    label.show();
    EXPECT_EQ(line.codes, (std::vector<std::int32_t>{2147, 2148}));
    EXPECT_FALSE(line.isHidden());

    // Without a control only the label changes.
    sLabel alone(&form);
    alone.setEnabled(false);
    alone.hide();
    // The field was left visible when the first label moved to another control, and the label
    // without one does not touch it.
    EXPECT_TRUE(field.isVisible());
}

}
