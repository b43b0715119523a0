// The code editor's text model: line ends, languages by extension and their broadcast,
// copies, saving, and the colouring of a text by its language.
#include "QuillsetTest_p.h"

#include <quillset/EditorSettings.h>
#include <quillset/SECEditEx.h>
#include <quillset/SECEditLangConfig.h>
#include <testing/ModalDriver.h>
#include <waypoint/ProfilePaths.h>

#include <QSignalSpy>
#include <QTest>

#include <string_view>

namespace {

using quillsettest::QuillsetTest;

// The shipped languages are loaded for each test, after the base has set up its surroundings, so
// models can be given "SQL" or "C/C++" by name.
class TextModelTest : public QuillsetTest
{
protected:
    void SetUp() override
    {
        QuillsetTest::SetUp();
        LoadShippedLanguages();
    }
};

const std::string Warning = "Найдены непарные символы возврата каретки\nТекст будет модифицирован!";

TEST_F(TextModelTest, LoneLineEndsArePairedWithOneWarning)
{
    struct Case { const char* bytes; int lines; bool corrected; };
    const Case cases[] = {
        {"first\nsecond\nthird", 3, true},
        {"first\rsecond\r", 3, true},
        {"first\r\nsecond\r\n", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string path = FilePath("a.sql");
        testsupport::WriteFile(path, c.bytes);
        testsupport::ModalDriver driver;
        // Only the rows with lone line ends queue an answer; the row with proper pairs expects no
        // box.
        if (c.corrected)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, Warning);
            });
        SECEditEx model;
        ASSERT_EQ(model.ReadFile(path.c_str()), 1);
        EXPECT_EQ(model.GetLineCount(), c.lines);
        // The correction made on reading marks the text as modified, since it now differs from the
        // file, yet it is not a step the user can undo.
        EXPECT_EQ(model.IsModified(), c.corrected);
        EXPECT_FALSE(model.CanUndo());
        // The last line has no break, so the loop stops before it.
        for (int line = 0; line + 1 < model.GetLineCount(); ++line)
            EXPECT_EQ(model.GetLineWithBreak(line).substr(model.GetLineLength(line)), "\r\n");
        EXPECT_EQ(model.GetLine(1), "second");
    }
}

TEST_F(TextModelTest, InsertedLineEndsArePairedAndTheWarningFollowsTheSetting)
{
    {
        SECEditEx quiet;
        SECEditLineColPair at{0, 0};
        // No answer is queued: without the setting the line ends are paired silently. The block
        // ends this driver's life before the next one is made.
        testsupport::ModalDriver none;
        ASSERT_EQ(quiet.Insert(at, "a\nb"), 1);
        EXPECT_EQ(quiet.GetEditText(), "a\r\nb");
    }
    // Written before the second model is made, so that it works with the warning on.
    WritePrivateProfileIntPP("SEC_EditConfig", "CorrectMsg", 1);
    SECEditEx loud;
    testsupport::ModalDriver driver;
    // Two answers for three insertions, because "no break" has nothing to correct.
    driver.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
    SECEditLineColPair at{0, 0};
    loud.Insert(at, "x\ny");
    loud.Insert(at, "z\n");
    loud.Insert(at, "no break");
    // Each insertion went in at the start: "x\r\ny", then "z\r\nx\r\ny", then "no break" in front
    // of the z. The position passed in therefore still reads 0, 0 after each call.
    EXPECT_EQ(loud.GetEditText(), "no breakz\r\nx\r\ny");
}

TEST_F(TextModelTest, TheExtensionChoosesTheRememberedLanguage)
{
    SaveCfgNameForExtFile(".sql", "SQL");
    // The name is in capitals while the language was remembered for ".sql": the extension is
    // lowered before it is looked up.
    const std::string path = FilePath("REPORT.SQL");
    testsupport::WriteFile(path, "select 1\r\n");
    SECEditEx model;
    ASSERT_EQ(model.ReadFile(path.c_str()), 1);
    EXPECT_EQ(model.GetExt(), ".sql");
    EXPECT_EQ(model.GetLangId(), "SQL");

    // Models without files share the language of their default extension.
    SaveCfgNameForExtFile("Debug", "C/C++");
    SECEditEx first, second;
    // A default extension is a plain key and needs no dot. It has to be set before Init, which
    // picks the language by it.
    first.SetDefaultExt("Debug");
    second.SetDefaultExt("Debug");
    first.Init();
    second.Init();
    EXPECT_EQ(first.GetLangId(), "C/C++");
    EXPECT_EQ(second.GetLangId(), "C/C++");
}

TEST_F(TextModelTest, AChoiceSwitchesEveryOpenTextOfTheExtension)
{
    SaveCfgNameForExtFile(".sql", "SQL");
    SaveCfgNameForExtFile(".cpp", "C/C++");
    // Four ways to stand towards ".sql": the model that chooses, one with the same extension in
    // another case, one that has it only as its default, and one with a different extension.
    SECEditEx chooser, sameExt, defaultExt, otherExt;
    chooser.SetFileNameExt("a.sql");
    sameExt.SetFileNameExt("b.SQL");
    defaultExt.SetDefaultExt(".sql");
    otherExt.SetFileNameExt("c.cpp");
    for (SECEditEx* model : {&chooser, &sameExt, &defaultExt, &otherExt})
        model->Init();
    ASSERT_EQ(sameExt.GetLangId(), "SQL");
    ASSERT_EQ(defaultExt.GetLangId(), "SQL");
    ASSERT_EQ(chooser.SetLanguage("C/C++"), 1);
    // SetLanguage is followed by SaveCfgExt, which both remembers the language for the extension
    // and passes it to the other open models of that extension.
    chooser.SaveCfgExt();
    EXPECT_EQ(sameExt.GetLangId(), "C/C++");
    EXPECT_EQ(defaultExt.GetLangId(), "C/C++");
    EXPECT_EQ(otherExt.GetLangId(), "C/C++");
    std::string remembered;
    ASSERT_TRUE(ReadCfgNameForExtFile(".sql", remembered));
    EXPECT_EQ(remembered, "C/C++");

    // A language chosen for another extension leaves these alone.
    otherExt.SetLanguage("SQL");
    // The same steps for ".cpp": the ".sql" models must keep C/C++ even though SQL was just chosen
    // elsewhere.
    otherExt.SaveCfgExt();
    EXPECT_EQ(sameExt.GetLangId(), "C/C++");
    // The extension's language survives a fresh read of the settings.
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    SECEditEx fresh;
    fresh.SetFileNameExt("x.sql");
    fresh.Init();
    EXPECT_EQ(fresh.GetLangId(), "C/C++");
}

TEST_F(TextModelTest, ACopyTakesTextLanguageAndFlags)
{
    SECEditEx source;
    source.SetDefaultExt("Debug");
    source.SetLanguage("SQL");
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "line\r\n";
    source.SetEditText(text);
    source.SetItemDataFlag(3, 1);
    source.SetItemDataFlag(10, 1);
    source.SetItemDataFlag(10, 31);
    // This leaves the source modified and with something to undo, so the checks below show that
    // the copy takes over neither state.
    source.Insert(0, 0, "x");
    SECEditEx copy;
    // A flag the copy had of its own must be gone afterwards: copying replaces the flags and does
    // not merge them.
    copy.SetItemDataFlag(5, 1);
    copy.Copy(&source);
    EXPECT_EQ(copy.GetEditText(), source.GetEditText());
    EXPECT_EQ(copy.GetLangId(), "SQL");
    EXPECT_EQ(copy.GetDefaultExt(), "Debug");
    EXPECT_EQ(copy.GetNextFlag(0, 1), 3);
    EXPECT_EQ(copy.GetNextFlag(4, 1), 10);
    // The search goes forward from the given line and gives -1 when no later line has the flag.
    EXPECT_EQ(copy.GetNextFlag(11, 1), -1);
    EXPECT_TRUE(copy.GetItemDataFlag(10, 31));
    EXPECT_FALSE(copy.GetItemDataFlag(5, 1));
    EXPECT_FALSE(copy.CanUndo());
    EXPECT_FALSE(copy.IsModified());

    SECEditEx two;
    two.SetEditText("ab\r\nc");
    // Line breaks are not counted: two characters and one make 3, though the text has 5 bytes.
    EXPECT_EQ(two.GetTextLength(), 3);
}

TEST_F(TextModelTest, AFailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    const std::string path = FilePath("kept.sql");
    const std::string old(100, 'o');
    testsupport::WriteFile(path, old);
    SECEditEx model;
    model.SetEditText(std::string(200000, 'n'));
    model.Insert(0, 0, "x");
    ASSERT_TRUE(model.IsModified());

    // The limit stops the write of 200001 bytes early and is lifted when the lambda returns, so
    // the second save goes through.
    const bool saved =
        quillsettest::WithFileSizeLimit(4096, [&] { return model.SaveFile(path.c_str()) != 0; });

    EXPECT_FALSE(saved);
    EXPECT_EQ(testsupport::ReadFile(path), old);
    EXPECT_TRUE(model.IsModified());
    // A failed save must not make the model take the extension of the file it did not write.
    EXPECT_EQ(model.GetExt(), "");
    ASSERT_EQ(model.SaveFile(path.c_str()), 1);
    EXPECT_EQ(testsupport::ReadFile(path).size(), 200001u);
    EXPECT_FALSE(model.IsModified());
}

// A text with characters code page 1251 does not have, as UTF-8 bytes.
std::string Utf8(std::u8string_view text)
{
    // The u8 literals consist of char8_t, which std::string does not take directly, so the bytes
    // are copied one by one, unchanged.
    return std::string(text.begin(), text.end());
}

// Builds the bytes of a UTF-16 file by hand, independently of the model's own writer. The mark
// U+FEFF becomes FF FE in little-endian order and FE FF in big-endian. A character beyond 16 bits,
// such as the emoji, is already two units here, and each is split by itself.
std::string Utf16(const std::string& utf8, bool little, bool mark)
{
    std::string bytes;
    const QString unicode = QString::fromStdString(utf8);
    std::u16string units = mark ? std::u16string(1, u'\xFEFF') : std::u16string();
    units += unicode.toStdU16String();
    for (char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

const std::string Mixed = Utf8(u8"SELECT 'Привет, 世界 — αβγ 😀' -- €\r\nGO\r\n");

TEST_F(TextModelTest, AFileIsSavedInTheEncodingItWasReadIn)
{
    using Encoding = SECEdit::FileEncoding;
    struct Case
    {
        const char* what;
        std::string bytes;
        Encoding encoding;
    };
    // The rows without a mark must be told apart by their bytes alone. In the last row \x88 is the
    // euro sign of code page 1251, and standing alone it is not valid UTF-8, so the file cannot
    // pass for that.
    const Case cases[] = {
        {"UTF-8", Mixed, Encoding::Utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + Mixed, Encoding::Utf8WithMark},
        {"UTF-16 LE with its mark", Utf16(Mixed, true, true), Encoding::Utf16LittleEndianWithMark},
        {"UTF-16 BE with its mark", Utf16(Mixed, false, true), Encoding::Utf16BigEndianWithMark},
        {"UTF-16 LE", Utf16(Mixed, true, false), Encoding::Utf16LittleEndian},
        {"UTF-16 BE", Utf16(Mixed, false, false), Encoding::Utf16BigEndian},
        {"code page 1251", "SELECT 'Привет' -- \x88\r\n", Encoding::Cp1251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = FilePath("script.sql");
        testsupport::WriteFile(path, c.bytes);
        SECEditEx model;
        // No answer is queued, as saving a text in the encoding it came in loses nothing and asks
        // nothing.
        testsupport::ModalDriver none;
        ASSERT_EQ(model.ReadFile(path.c_str()), 1);
        EXPECT_EQ(model.GetFileEncoding(), c.encoding);
        EXPECT_FALSE(model.IsModified());
        // Mixed has two line breaks and so three lines; the code page 1251 row has one break and
        // two lines.
        EXPECT_EQ(model.GetLineCount(), c.encoding == Encoding::Cp1251 ? 2 : 3);
        const std::string copy = FilePath("copy.sql");
        // Saved under another name, so that equal bytes prove a write and not merely an untouched
        // original.
        ASSERT_EQ(model.SaveFile(copy.c_str()), 1);
        EXPECT_EQ(testsupport::ReadFile(copy), c.bytes) << "byte for byte";

        // A copy of the model (the big editor's) keeps every character and the encoding.
        SECEditEx big;
        big.Copy(&model);
        EXPECT_EQ(big.GetFileEncoding(), c.encoding);
        ASSERT_EQ(big.SaveFile(copy.c_str()), 1);
        EXPECT_EQ(testsupport::ReadFile(copy), c.bytes);
    }
    // The system's text of the model has "?" where code page 1251 has no character.
    SECEditEx model;
    testsupport::WriteFile(FilePath("script.sql"), Mixed);
    ASSERT_EQ(model.ReadFile(FilePath("script.sql").c_str()), 1);
    // Each lost character gives one "?": two for the Chinese, three for the Greek and a single one
    // for the emoji, although it takes two UTF-16 units. The dash and the euro sign exist in the
    // code page and stay.
    EXPECT_EQ(model.GetLine(0), "SELECT 'Привет, ?? — ??? ?' -- \x88");
}

TEST_F(TextModelTest, ALossySaveAsksFirst)
{
    const std::string path = FilePath("lossy.sql");
    const std::string old = "the old file";
    struct Case
    {
        int answer;
        bool saved;
        std::string bytes;   // of the file afterwards
        SECEdit::FileEncoding encoding;
    };
    // Cancel leaves the file and the encoding alone. No writes code page 1251 with question marks.
    // Yes writes UTF-8 and also switches the model to it, so a later save would not ask again.
    const Case cases[] = {
        {IDCANCEL, false, old, SECEdit::FileEncoding::Cp1251},
        {IDNO, true, "SELECT 'Привет, ?? — ??? ?' -- \x88\r\nGO\r\n",
         SECEdit::FileEncoding::Cp1251},
        {IDYES, true, Mixed, SECEdit::FileEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        testsupport::WriteFile(FilePath("utf8.sql"), Mixed);
        // Written anew in each round, because the rounds that save replace it.
        testsupport::WriteFile(path, old);
        SECEditEx model;
        ASSERT_EQ(model.ReadFile(FilePath("utf8.sql").c_str()), 1);
        // Only the encoding for saving changes; the model still holds every character, which is
        // why answering Yes can write Mixed in full.
        model.SetFileEncoding(SECEdit::FileEncoding::Cp1251);
        EXPECT_FALSE(model.CanSaveWithoutLoss());
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(c.answer, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("UTF-8"), std::string::npos) << box.text;
        });
        EXPECT_EQ(model.SaveFile(path.c_str()) != 0, c.saved);
        // This tells a save the user called off from one that failed, as both return 0.
        EXPECT_EQ(model.WasSaveDeclined(), !c.saved);
        EXPECT_EQ(testsupport::ReadFile(path), c.bytes);
        EXPECT_EQ(model.GetFileEncoding(), c.encoding);
        // Without this a save that never asked could pass, as the check on the box's text runs
        // only when a box appears.
        EXPECT_TRUE(driver.AllHandled());
    }
    // A text code page 1251 holds is saved in it without a question.
    SECEditEx plain;
    plain.SetEditText("SELECT 'Привет'");
    testsupport::ModalDriver none;
    ASSERT_EQ(plain.SaveFile(path.c_str()), 1);
    EXPECT_EQ(testsupport::ReadFile(path), "SELECT 'Привет'");
}

TEST_F(TextModelTest, CyrillicTsqlIsColouredByItsLanguage)
{
    SECEditEx model;
    model.SetLanguage("SQL");
    const std::string line = "SELECT [Имя клиента], Сумма FROM Клиенты -- выборка";
    model.SetEditText(line + "\r\n/* Начало\r\nконец */ 'строка' 42");
    SECEditLangConfig* sql = model.GetLangPtr();
    ASSERT_NE(sql, nullptr);
    // Groups are looked up by name, so the test does not depend on their order. A missing name
    // makes at() throw and fails the test.
    const int keyword = sql->GroupIndex().at("Keyword");
    const int identifier = sql->GroupIndex().at("Identifier");
    const int comment = sql->GroupIndex().at("Comment");
    const int textGroup = sql->GroupIndex().at("Text");
    const int operatorGroup = sql->GroupIndex().at("Operator");
    const int stringGroup = sql->GroupIndex().at("String");
    const int number = sql->GroupIndex().at("Number");
    model.ColourWhole();
    struct Span { int line; const char* piece; int group; };
    // Bracketed names are identifiers, while bare Cyrillic names such as "Сумма" fall into the
    // plain text group.
    const Span spans[] = {
        {0, "SELECT", keyword}, {0, "[Имя клиента]", identifier}, {0, ",", operatorGroup},
        {0, "Сумма", textGroup}, {0, "FROM", keyword}, {0, "Клиенты", textGroup},
        {0, "-- выборка", comment}, {1, "/* Начало", comment}, {2, "конец */", comment},
        {2, "'строка'", stringGroup}, {2, "42", number},
    };
    for (const Span& s : spans) {
        SCOPED_TRACE(s.piece);
        const std::string text = model.GetLine(s.line);
        // The first occurrence is taken, so a piece added to the table must not appear earlier in
        // its line.
        const std::size_t at = text.find(s.piece);
        ASSERT_NE(at, std::string::npos);
        // Every byte of the piece is checked, so a colour that stops short or starts late is
        // found, and k tells where.
        for (std::size_t k = 0; k < std::strlen(s.piece); ++k)
            EXPECT_EQ(model.ColorGroupAt(s.line, static_cast<int>(at + k)), s.group) << k;
    }
}

}
