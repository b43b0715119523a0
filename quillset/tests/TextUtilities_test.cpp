// Clipboard and drag data, file lists and the text routines.
#include <quillset/TextUtilities.h>

#include <text/CodePages.h>
#include <ui/QtText.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(TextUtilities, LineEndsBecomePairs)
{
    // Each lone character gets a partner of its own: the "\r\r" at the end of the first row
    // becomes two breaks, not one. Existing pairs are left as they are.
    struct Case { const char* in; const char* out; bool changed; };
    const Case cases[] = {
        {"a\r\nb\r\r", "a\r\nb\r\n\r\n", true},
        {"a\r\nb\r\n", "a\r\nb\r\n", false},
        {"a\nb\nc", "a\r\nb\r\nc", true},
        {"\r", "\r\n", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string s = c.in;
        // The question comes before the correction, which changes the string in place and would
        // leave nothing to find.
        EXPECT_EQ(IsNeedCorrectNextLineChars(s), c.changed);
        EXPECT_EQ(CorrectNextLineChars(s), c.changed);
        EXPECT_EQ(s, c.out);
    }
}

TEST(TextUtilities, WordsFollowTheirRules)
{
    const char* text = "  12abc_d e";
    const CWordInStringProp underscoreAndDigits{nullptr, "_0123456789"};
    const CWordInStringProp oneStarts{"1", nullptr};
    struct Case { const CWordInStringProp* rules; const char* word; };
    // By default a word starts at a letter and ends before "_", giving "abc". The second member of
    // the rules adds characters allowed inside a word but not at its start, so "12" is still
    // skipped and "abc_d" found. The first member adds starting characters: "1" begins a word, but
    // "2" may not continue it, so the word is just "1".
    const Case cases[] = {{nullptr, "abc"}, {&underscoreAndDigits, "abc_d"}, {&oneStarts, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::string word;
        const char* end = nullptr;
        EXPECT_TRUE(GetWordInString(text, word, &end, c.rules));
        EXPECT_EQ(word, c.word);
        // The end pointer stands just behind the word, ready for the next search.
        EXPECT_EQ(end, std::strstr(text, c.word) + std::strlen(c.word));
    }
    std::string word = "x";
    const char* end = nullptr;
    EXPECT_FALSE(GetWordInString(" 1 2 ", word, &end));
    // A failed search empties the word rather than leaving the old "x", and moves the end to the
    // closing zero.
    EXPECT_EQ(word, "");
    EXPECT_EQ(*end, '\0');
    // Ё and ё lie outside the run from А to я in code page 1251, so a mere range check would miss
    // both.
    EXPECT_TRUE(GetWordInString("--Ёжик ёлочный", word));
    EXPECT_EQ(word, "Ёжик");
    EXPECT_FALSE(GetWordInString(nullptr, word));
}

TEST(TextUtilities, SkippingDifferencesAndTokens)
{
    const char* blanks = " \t \t";
    EXPECT_EQ(PassChars(blanks), blanks + 4);
    // Comparing with a string_view compares the characters; two char pointers would be compared by
    // address.
    EXPECT_EQ(PassChars("xxa", "x"), std::string_view("a"));
    EXPECT_EQ(PassChars(nullptr), nullptr);

    const char* pa = nullptr;
    const char* pb = nullptr;
    // Blanks and line ends do not count as differences.
    EXPECT_FALSE(FirstDifferText("a b\r\n", "ab", pa, pb));
    EXPECT_TRUE(FirstDifferText("abc", "abd", pa, pb));
    EXPECT_EQ(*pa, 'c');
    EXPECT_EQ(*pb, 'd');
    // A text that is the beginning of the other still differs, at the first extra character.
    EXPECT_TRUE(FirstDifferText("ab", "abc", pa, pb));
    EXPECT_EQ(*pb, 'c');

    std::vector<std::string> pieces;
    StringTokenToArray("a,,b", pieces);
    // The empty piece between the two commas is dropped.
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
    StringTokenToArray("x;y", pieces, ";");
    // New pieces are added behind those already in the vector, so a caller who wants only the new
    // ones must clear it first.
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "x", "y"}));
}

TEST(TextUtilities, FileListsChooseByExtension)
{
    const std::vector<std::string> files = {"/tmp/a.BMP", "/tmp/b.sql"};
    std::string name;
    // With true the first file whose extension is not in the list is chosen, with false the first
    // whose extension is. The case of ".BMP" does not matter.
    EXPECT_TRUE(GetFirsFileExt(files, NonTextExtensions, &name, true));
    EXPECT_EQ(name, "/tmp/b.sql");
    EXPECT_TRUE(GetFirsFileExt(files, NonTextExtensions, &name, false));
    EXPECT_EQ(name, "/tmp/a.BMP");
    EXPECT_FALSE(GetFirsFileExt({"/tmp/c.exe"}, NonTextExtensions, &name, true));
    // A dot in a directory's name does not start an extension. The next check shows that
    // backslashes separate too and that the case is kept.
    EXPECT_EQ(quillset::PathExtension("/a.b/name"), "");
    EXPECT_EQ(quillset::PathExtension("C:\\x\\A.SQL"), ".SQL");

    QMimeData data;
    // The entry already there must survive both calls, since dropped names are added at the end.
    std::vector<std::string> dropped = {"kept"};
    EXPECT_FALSE(GetFileList(&data, dropped));
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Отчёт.sql")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
    EXPECT_TRUE(GetFileList(&data, dropped));
    EXPECT_EQ(dropped, (std::vector<std::string>{"kept", "/tmp/Отчёт.sql", "/tmp/b.txt"}));
}

TEST(TextUtilities, TextTravelsAsUnicodeAndOemTextArrivesConverted)
{
    // Something to lose: refused empty and null texts must leave the clipboard as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
    EXPECT_FALSE(SaveTextToClipboard(""));
    EXPECT_FALSE(SaveTextToClipboard(nullptr));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));

    const std::string long2048(2048, '\xC6');  // Ж
    ASSERT_TRUE(SaveTextToClipboard(long2048.c_str()));
    std::string back;
    ASSERT_TRUE(ReadTextFromClipboard(back));
    EXPECT_EQ(back, long2048);
    // 2048 characters for 2048 bytes: each byte became one Unicode character, and nothing was cut
    // off.
    EXPECT_EQ(QGuiApplication::clipboard()->text().size(), 2048);

    QMimeData empty;
    EXPECT_FALSE(SetOleText(empty, ""));
    EXPECT_TRUE(empty.formats().isEmpty());

    // A console program's text in the OEM page.
    auto* oem = new QMimeData;
    oem->setData(QString::fromLatin1(quillset::OemTextMime),
                 QByteArray::fromStdString(
                     text::Cp1251ToCodePage("Привет", text::CodePage::Oem866)));
    // The clipboard now owns the data, so the test does not delete it. The pointer is used again
    // below, while the clipboard still holds it.
    QGuiApplication::clipboard()->setMimeData(oem);
    ASSERT_TRUE(ReadTextFromClipboard(back));
    EXPECT_EQ(back, "Привет");
    // Asked for Unicode text alone, the reader does not fall back to the OEM text, and it clears
    // the result of the call before.
    EXPECT_FALSE(GetOleText(oem, back, CF_UNICODETEXT));
    EXPECT_EQ(back, "");
}

TEST(TextUtilities, PicturesDecodeThroughTheImageReaders)
{
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "BMP"));
    QMimeData data;
    data.setData(QStringLiteral("image/bmp"), bmp);
    QImage got;
    ASSERT_TRUE(GetOleBitmap(&data, got));
    EXPECT_EQ(got.size(), QSize(8, 4));
    // A pure red also shows when red and blue are swapped.
    EXPECT_EQ(got.pixelColor(3, 2), QColor(Qt::red));

    // Damaged bytes decode to nothing.
    QMimeData damaged;
    // Twenty bytes end inside the headers of a BMP file, before any pixel: the file header alone
    // takes 14 and the one after it 40.
    damaged.setData(QStringLiteral("image/bmp"), bmp.left(20));
    EXPECT_FALSE(GetOleBitmap(&damaged, got));
    EXPECT_FALSE(GetOleBitmap(nullptr, got));
}

}
