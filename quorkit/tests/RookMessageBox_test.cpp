// The message box front end of the programs: escapes, the style of a button code, one
// icon and caption per kind on both paths, and the own dialog's buttons and results.
#include <quorkit/CMessageDlg.h>
#include <quorkit/RookMessageBox.h>

#include "../MessageKinds_p.h"

#include <testing/ModalDriver.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

// Checks how a message text, a kind and a button code become a message box or the program's own
// dialog, and which result comes back. RookMessageBox picks the path by the length of the text: up
// to 1024 characters go to the box, longer ones to CMessageDlg. The kind gives icon and caption on
// both paths, and the button code gives the buttons and the default one. Answers and handlers are
// given to a ModalDriver before the modal call, because they run while that call waits; a handler
// has to close its dialog for the call to return. The dialog's widgets are found by object names
// that are numbers.
TEST(ExpandEscapes, FollowsTheRulesOfScriptTexts)
{
    struct Case { std::string text; std::string expanded; };
    // Digits alone are read as decimal, while an x or a letter from a to f makes the number
    // hexadecimal: \66 is 66, the letter B, and \7b is 0x7B. A line break written as \n, \r, \10
    // or \13 comes out as the pair \r\n. A number equal to 0 ends the text, and what follows is
    // dropped.
    const Case cases[] = {
        {"один\\nдва", "один\r\nдва"},
        {"a\\rb", "a\r\nb"},
        {"\\x41\\66", "AB"},
        {"a\\7z", "az"},
        {"a\\1\\2\\3z", "az"},
        {"a\\7b", "a{"},                    // b is a hexadecimal digit: 0x7B
        {"a\\9z\\10y\\13x", "a\tz\r\ny\r\nx"},
        {"конец\\0 хвост", "конец"},
        {"\\0b", "\x0B"},
        {"\\012", "\x0C"},                  // a leading zero never means octal
        {"\\X4a", "J"},
        {"\\256z", "z"},                    // above 255: nothing
        {"C:\\temp\\quor", "C:\temp\\quor"},  // \t is a tab, \q stays
        {"\\\"\\'\\\\", "\"'\\"},
        {"в конце\\", "в конце\\"},
        {"\\x", ""},                        // an empty number is 0: the end
        // The leading zero, then at most 31 digits make the number (6); the rest is text.
        {"\\" + std::string(31, '0') + "65", "\x06" "5"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quorkit::ExpandEscapes(c.text), c.expanded);
    }
}

TEST(RookMessageBox, ButtonCodeGivesTheBoxsStyle)
{
    struct Case { unsigned short code; std::uint32_t buttons; std::uint32_t defaultButton; };
    // The low byte names the buttons: 1 OK, 2 Yes, 4 No, 8 Cancel, 0x10 Abort, 0x20 Retry, 0x40
    // Ignore. The high byte chooses the default in two ways. 0x0400 and 0x0800 name No and Cancel,
    // so 0x0800 is the second button in 0x0809 but the third in 0x080E. 0x1000, 0x2000 and 0x4000
    // name the first, second and third place whatever button stands there.
    const Case cases[] = {
        {0x0001, MB_OK, MB_DEFBUTTON1},
        {0x0006, MB_YESNO, MB_DEFBUTTON1},
        {0x0406, MB_YESNO, MB_DEFBUTTON2},
        {0x0809, MB_OKCANCEL, MB_DEFBUTTON2},
        {0x080E, MB_YESNOCANCEL, MB_DEFBUTTON3},
        {0x200E, MB_YESNOCANCEL, MB_DEFBUTTON2},
        {0x2028, MB_RETRYCANCEL, MB_DEFBUTTON2},
        {0x4070, MB_ABORTRETRYIGNORE, MB_DEFBUTTON3},
        {0x1070, MB_ABORTRETRYIGNORE, MB_DEFBUTTON1},
        {0x0C0E, MB_YESNOCANCEL, MB_DEFBUTTON1},   // several bits: none
        {0x0002, MB_OK, MB_DEFBUTTON1},            // Yes alone is no set of the box
        {0x000F, MB_OK, MB_DEFBUTTON1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(quorkit::ButtonStyle(c.code), c.buttons);
        EXPECT_EQ(quorkit::DefaultStyle(c.code), c.defaultButton);
    }
}

// One row of the table that the tests of both paths share, so a kind cannot look different in the
// box and in the dialog.
struct KindCase
{
    unsigned char kind;
    ui::MessageIcon icon;
    const char* caption;
};
// Kind 0 has the caption of kind 1 but no icon. Kinds above 5 have neither an icon nor a caption
// of their own and show a single space.
const KindCase KindCases[] = {
    {0, ui::MessageIcon::None, "Ошибка"},
    {1, ui::MessageIcon::Stop, "Ошибка"},
    {2, ui::MessageIcon::Question, "Подтвердить"},
    {3, ui::MessageIcon::Exclamation, "Предупреждение"},
    {4, ui::MessageIcon::Information, "Информация"},
    {5, ui::MessageIcon::Application, " "},
    {6, ui::MessageIcon::None, " "},
    {255, ui::MessageIcon::None, " "},
};

TEST(RookMessageBox, ShortTextsShowTheKindsIconAndCaptionInTheBox)
{
    for (const KindCase& c : KindCases) {
        SCOPED_TRACE(int(c.kind));
        ModalDriver driver;
        driver.AnswerMessageBox(IDCANCEL, [&](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.icon, c.icon);
            EXPECT_EQ(request.caption, c.caption);
            EXPECT_EQ(request.buttons, (std::vector<int>{IDOK, IDCANCEL}));
            // 0x0809 is OK and Cancel with Cancel as the default.
            EXPECT_EQ(request.defaultButton, IDCANCEL);
        });
        EXPECT_EQ(RookMessageBox("текст", c.kind, 0x0809, nullptr, nullptr, nullptr),
                  IDCANCEL);
    }
    ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        // A caption from the caller replaces the one that kind 1 would give.
        EXPECT_EQ(request.caption, "Свой");
    });
    RookMessageBox("текст", 1, 1, "Свой", nullptr, nullptr);
}

// QPixmap has no comparison of its own, so icons are compared as images, pixel by pixel.
QImage PixmapImage(const QLabel& label)
{
    return label.pixmap().toImage();
}

TEST(RookMessageBox, LongTextsShowTheSameIconAndCaptionInTheOwnDialog)
{
    for (const KindCase& c : KindCases) {
        SCOPED_TRACE(int(c.kind));
        ModalDriver driver;
        driver.HandleDialog<CMessageDlg>([&](CMessageDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), ui::ToQString(c.caption));
            // The expected icon is made for the same dialog, so both pixmaps come from the same
            // widget's settings.
            const QPixmap expected = ui::MessageIconPixmap(c.icon, &dialog);
            const auto* icon = dialog.findChild<QLabel*>(QStringLiteral("1003"));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(PixmapImage(*icon), expected.toImage());
            dialog.reject();
        });
        // 1025 characters are one more than the box takes. Rejecting the dialog gives IDCANCEL
        // even though the code 1 offers only OK.
        EXPECT_EQ(RookMessageBox(std::string(1025, 'x').c_str(), c.kind, 1, nullptr, nullptr,
                                 nullptr),
                  IDCANCEL);
    }
}

TEST(RookMessageBox, LengthBeforeEscapesChoosesThePath)
{
    ModalDriver driver;
    const std::string exact(1024, 'a');
    std::string escaped(1016, 'a');
    escaped += "\\x41\\x41\\";   // 1025 characters, 1019 after expansion
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
        // Exactly 1024 characters still go to the box, and the text arrives whole.
        EXPECT_EQ(request.text, exact);
    });
    driver.HandleDialog<CMessageDlg>([](CMessageDlg& dialog) {
        const auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("1002"));
        // Each \x41 becomes one character and the last backslash stays, so 1019 characters are
        // shown. That would fit the box, yet the dialog appears because the 1025 characters before
        // expansion decide.
        EXPECT_EQ(text->toPlainText().size(), 1016 + 2 + 1);
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    EXPECT_EQ(RookMessageBox(exact.c_str(), 0, 1, nullptr, nullptr, nullptr), IDOK);
    EXPECT_EQ(RookMessageBox(escaped.c_str(), 0, 1, nullptr, nullptr, nullptr, true), IDOK);
}

TEST(RookMessageBox, EscapesAreExpandedOnlyWhenTheCallerAsks)
{
    ModalDriver driver;
    // Each call queues one answer and returns the driver, so two calls can be chained for the two
    // boxes below.
    driver.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
    RookMessageBox("C:\\temp\\new", 1, 1, nullptr, nullptr, nullptr);
    RookMessageBox("строка\\nдругая", 1, 1, nullptr, nullptr, nullptr, true);
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "C:\\temp\\new");
    EXPECT_EQ(driver.MessageBoxes()[1].text, "строка\r\nдругая");

    // The dialog follows the same rule as the front end: escapes stay as written unless the last
    // argument is true.
    CMessageDlg plain("C:\\temp", 1, 1, nullptr, nullptr, nullptr);
    CMessageDlg script("a\\tb", 1, 1, nullptr, nullptr, nullptr, true);
    // The handlers are used in the order they were added, so this one meets the plain dialog and
    // the next one the script dialog.
    driver.HandleDialog<CMessageDlg>([](CMessageDlg& dialog) {
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>(QStringLiteral("1002"))->toPlainText(),
                  QStringLiteral("C:\\temp"));
        dialog.reject();
    });
    driver.HandleDialog<CMessageDlg>([](CMessageDlg& dialog) {
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>(QStringLiteral("1002"))->toPlainText(),
                  QStringLiteral("a\tb"));
        dialog.reject();
    });
    plain.DoModal();
    script.DoModal();
}

// The own dialog's layout of a button code and the results of its three buttons and of
// Escape.
TEST(CMessageDlg, ButtonCodesGiveLayoutDefaultAndResults)
{
    struct Case
    {
        unsigned short code;
        const char16_t* first;
        const char16_t* second;   // null: hidden
        const char16_t* third;    // null: hidden
        int defaultButton;        // 1, 2 or 3
        // A 0 stands for a hidden button; the loop below skips it, so it is never compared.
        int results[3];           // first, second, third
        // With two or more buttons Escape gives the second one's result, so Yes, No, Cancel
        // returns IDNO and not IDCANCEL. With a single button it gives IDCANCEL, which no button
        // of that dialog returns.
        int onEscape;
    };
    const Case cases[] = {
        {0x0070, u"Остановить", u"Повторить", u"Игнорировать", 1,
         {IDABORT, IDRETRY, IDIGNORE}, IDRETRY},
        {0x400E, u"Да", u"Нет", u"Отменить", 3, {IDYES, IDNO, IDCANCEL}, IDNO},
        {0x0809, u"OK", u"Отменить", nullptr, 2, {IDOK, IDCANCEL, 0}, IDCANCEL},
        {0x0006, u"Да", u"Нет", nullptr, 1, {IDYES, IDNO, 0}, IDNO},
        {0x0028, u"Повторить", u"Отменить", nullptr, 1, {IDRETRY, IDCANCEL, 0}, IDCANCEL},
        {0x0002, u"Да", nullptr, nullptr, 1, {IDYES, 0, 0}, IDCANCEL},
        {0x0010, u"Остановить", nullptr, nullptr, 1, {IDABORT, 0, 0}, IDCANCEL},
        {0x0801, u"OK", nullptr, nullptr, 1, {IDOK, 0, 0}, IDCANCEL},
    };
    // Object names of the first, second and third button, in the order of the texts and results in
    // a case.
    const QString ids[3] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1006")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const char16_t* texts[3] = {c.first, c.second, c.third};
        // Rounds 0 to 2 click a button and round 3 presses Escape. A code with three buttons takes
        // four rounds, one with a single button takes two.
        for (int pressed = 0; pressed < 4; ++pressed) {
            if (pressed < 3 && !texts[pressed])
                continue;
            ModalDriver driver;
            driver.HandleDialog<CMessageDlg>([&](CMessageDlg& dialog) {
                for (int i = 0; i < 3; ++i) {
                    const auto* button = dialog.findChild<QPushButton*>(ids[i]);
                    EXPECT_EQ(button->isVisible(), texts[i] != nullptr) << i;
                    if (texts[i]) {
                        EXPECT_EQ(button->text(), QString::fromUtf16(texts[i])) << i;
                    }
                    // The default is counted from 1 in the table and from 0 here. In 0x0801 the
                    // default bit names Cancel, which is not shown, so the first button is the
                    // default.
                    EXPECT_EQ(button->isDefault(), i + 1 == c.defaultButton) << i;
                }
                if (pressed < 3)
                    dialog.findChild<QPushButton*>(ids[pressed])->click();
                else
                    QTest::keyClick(&dialog, Qt::Key_Escape);
            });
            // Every round builds a new dialog, so no result is carried over from the round before.
            CMessageDlg dialog("текст", 1, c.code, nullptr, nullptr, nullptr);
            EXPECT_EQ(dialog.DoModal(), pressed < 3 ? c.results[pressed] : c.onEscape)
                << "pressed " << pressed;
        }
    }
}

TEST(CMessageDlg, EnterPressesTheDefaultButtonAndHelpNeedsAReference)
{
    ModalDriver driver;
    driver.HandleDialog<CMessageDlg>([](CMessageDlg& dialog) {
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("1005"))->isEnabled());
        // Return presses the default button, which is Cancel for 0x0809, and so the first call
        // gives IDCANCEL.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    driver.HandleDialog<CMessageDlg>([](CMessageDlg& dialog) {
        auto* help = dialog.findChild<QPushButton*>(QStringLiteral("1005"));
        // Help is enabled because the second dialog is given a reference as its last argument; the
        // first one got null.
        EXPECT_TRUE(help->isEnabled());
        help->click();   // does nothing: the dialog stays
        EXPECT_TRUE(dialog.isVisible());
        // In 0x000E the third button is Cancel, so closing through it gives IDCANCEL.
        dialog.findChild<QPushButton*>(QStringLiteral("1006"))->click();
    });
    EXPECT_EQ(CMessageDlg("x", 2, 0x0809, nullptr, nullptr, nullptr).DoModal(), IDCANCEL);
    EXPECT_EQ(CMessageDlg("x", 2, 0x000E, nullptr, nullptr, "раздел").DoModal(), IDCANCEL);
}

TEST(RookMessageBox, ShortAndLongMessagesOffscreenWithAPictureOfTheDialog)
{
    std::string longText =
        "Ошибка выполнения процедуры \"Расчёт начислений\" в строке 12:\\n\\n";
    // The loop ends above 1100 characters, past the limit of 1024, so the message goes to the
    // dialog.
    while (longText.size() <= 1100)
        longText += "Нет данных в таблице [dbo].[Начисления]\\tза период 01.2026.\\n";
    ModalDriver driver;
    driver.AnswerMessageBox(IDYES, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, "Сохранить изменения?");
        EXPECT_EQ(request.icon, ui::MessageIcon::Question);
    });
    driver.HandleDialog<CMessageDlg>([](CMessageDlg& dialog) {
        // The folder is a macro joined to the file name by the compiler, so it has to be defined
        // as a string literal.
        const QString path = QStringLiteral(QUORKIT_TEST_OUTPUT_DIR "/CMessageDlg.png");
        // The picture is taken inside the handler because the dialog is on show only while the
        // modal call runs.
        EXPECT_TRUE(dialog.grab().save(path));
        EXPECT_EQ(dialog.size(), QSize(468, 211));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    // The short question takes the box path and gets the queued answer IDYES, although 0x0406
    // makes No the default.
    EXPECT_EQ(RookMessageBox("Сохранить изменения?", 2, 0x0406, nullptr, nullptr, nullptr),
              IDYES);
    // The final true expands the \n and \t written in the long text; the first button is OK, so
    // the click returns IDOK.
    EXPECT_EQ(RookMessageBox(longText.c_str(), 1, 0x0001, nullptr, nullptr, "справка", true),
              IDOK);
}

}
