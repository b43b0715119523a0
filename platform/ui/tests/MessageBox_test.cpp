// The message box front end: button sets, default buttons, icons, captions and results,
// answered by the test hook and shown for real; and the modal-window driver's failures.
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <testing/ModalDriver.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

TEST(MessageBox, StyleGivesButtonsDefaultAndIcon)
{
    struct Case
    {
        std::uint32_t style;
        std::vector<int> buttons;
        int defaultButton;
        ui::MessageIcon icon;
    };
    // A default button is counted within its set: MB_DEFBUTTON2 with OK and Cancel gives IDCANCEL.
    // MB_DEFBUTTON3 with just Yes and No falls back to the first, IDYES, and the unknown set 0x9
    // becomes a lone OK.
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK, ui::MessageIcon::None},
        {MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONSTOP, {IDOK, IDCANCEL}, IDCANCEL,
         ui::MessageIcon::Stop},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONQUESTION, {IDABORT, IDRETRY, IDIGNORE},
         IDIGNORE, ui::MessageIcon::Question},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONEXCLAMATION, {IDYES, IDNO, IDCANCEL}, IDCANCEL,
         ui::MessageIcon::Exclamation},
        {MB_YESNO | MB_ICONINFORMATION, {IDYES, IDNO}, IDYES, ui::MessageIcon::Information},
        {MB_RETRYCANCEL | MB_USERICON, {IDRETRY, IDCANCEL}, IDRETRY,
         ui::MessageIcon::Application},
        // A default beyond the set, and an unknown set.
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES, ui::MessageIcon::None},
        {0x9, {IDOK}, IDOK, ui::MessageIcon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ModalDriver driver;
        // The last button is the answer because it belongs to the set and can differ from the
        // default, as with MB_YESNO and its IDYES, so the returned value has to come from the
        // answer.
        driver.AnswerMessageBox(c.buttons.back(), [&](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.buttons, c.buttons);
            EXPECT_EQ(request.defaultButton, c.defaultButton);
            EXPECT_EQ(request.icon, c.icon);
            EXPECT_EQ(request.text, "Текст");
            EXPECT_EQ(request.caption, "Заголовок");
        });
        EXPECT_EQ(ui::MessageBox(nullptr, "Текст", "Заголовок", c.style), c.buttons.back());
    }
}

TEST(MessageBox, BeepsGoToTheHookWithTheirKind)
{
    std::vector<std::uint32_t> heard;
    // The hook writes to a local vector, so the previous one has to be back before the test ends.
    ui::BeepHook previous = ui::SetBeepHook([&](std::uint32_t type) { heard.push_back(type); });
    ui::MessageBeep(MB_ICONEXCLAMATION);
    ui::MessageBeep(MB_ICONASTERISK);
    ui::SetBeepHook(previous);
    ui::MessageBeep(MB_ICONASTERISK);   // the application's beep, not heard here
    EXPECT_EQ(heard, (std::vector<std::uint32_t>{MB_ICONEXCLAMATION, MB_ICONASTERISK}));
}

TEST(MessageBox, NullCaptionGivesTheSystemCaptionAndAppBoxTheApplicationName)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Проба"));
    ModalDriver driver;
    driver.AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
    ui::MessageBox(nullptr, "a", nullptr, MB_OK);
    ui::AppMessageBox("b", MB_OK | MB_ICONSTOP);
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Ошибка");
    EXPECT_EQ(driver.MessageBoxes()[1].caption, "Проба");
    EXPECT_EQ(driver.MessageBoxes()[1].icon, ui::MessageIcon::Stop);
}

TEST(MessageBox, AProgramsFrontChoosesTheAppBoxCaptionUntilItIsTakenAway)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Проба"));
    ModalDriver driver;
    driver.AnswerMessageBox(IDNO).AnswerMessageBox(IDOK).AnswerMessageBox(IDOK);
    std::string given;
    // The front gets the text, the style, the caption the box would have had and a function that
    // shows the box. Calling it with another caption changes the title, and its result has to be
    // returned for the caller to get the pressed button.
    ui::AppMessageBoxFront previous = ui::SetAppMessageBoxFront(
        [&given](std::string_view text, std::uint32_t style, const std::string& caption,
                 const ui::AppMessageBoxShow& show) {
            // The mask keeps just the button set, so the string compared below does not depend on
            // icon or default bits.
            given = std::string(text) + "|" + caption + "|" + std::to_string(style & MB_TYPEMASK);
            return show("Внимание");
        });
    EXPECT_EQ(ui::AppMessageBox("вопрос", MB_YESNO), IDNO) << "the box's answer comes back";
    EXPECT_EQ(given, "вопрос|Проба|" + std::to_string(MB_YESNO));
    // Boxes with a caption of their own are no application boxes.
    ui::MessageBox(nullptr, "a", "Своя", MB_OK);
    ui::SetAppMessageBoxFront(previous);
    ui::AppMessageBox("b", MB_OK);
    ASSERT_EQ(driver.MessageBoxes().size(), 3u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "Внимание");
    EXPECT_EQ(driver.MessageBoxes()[1].caption, "Своя");
    EXPECT_EQ(driver.MessageBoxes()[2].caption, "Проба");
}

TEST(MessageBox, AppBoxIsOwnedByTheMainWindow)
{
    QWidget window;
    ui::SetMainWindow(&window);
    ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.owner, &window);
    });
    ui::AppMessageBox("текст", MB_OK);
}

TEST(MessageBox, ShownForRealWithRussianButtonsAndTheDefaultOnEnter)
{
    ModalDriver driver;
    // The handler works on the live QMessageBox, so the box is not answered by the hook and the
    // key press has to close it.
    driver.HandleMessageBox([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Вопрос"));
        // The CR LF of the source text arrives as a single line feed.
        EXPECT_EQ(box.text(), QStringLiteral("Первая строка\nвторая"));
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        QStringList texts;
        for (QAbstractButton* button : box.buttons())
            texts << button->text();
        // Sorted, so that the order in which Qt lists the buttons does not matter.
        texts.sort();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"),
                                      QStringLiteral("Отмена")}));
        // ASSERT inside the lambda leaves only the lambda, not the test, which is enough to keep
        // the next line from using a null pointer.
        ASSERT_NE(box.defaultButton(), nullptr);
        EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("Нет"));
        // MB_DEFBUTTON2 of Yes, No and Cancel is No, so Enter has to give IDNO.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_EQ(ui::MessageBox(nullptr, "Первая строка\r\nвторая", "Вопрос",
                             MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING),
              IDNO);
}

TEST(MessageBox, EscapePressesCancelOrNoAndAClickGivesItsButton)
{
    struct Case { std::uint32_t style; int onEscape; };
    // Cancel wins where the set has it; otherwise Escape gives No, Abort or the lone OK.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ModalDriver driver;
        driver.HandleMessageBox([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(ui::MessageBox(nullptr, "x", nullptr, c.style), c.onEscape);
    }
    ModalDriver driver;
    driver.HandleMessageBox([](QMessageBox& box) {
        // Buttons are found by their Russian label. Retry is neither the first button nor what
        // Escape gives for this set, so IDRETRY proves the click.
        for (QAbstractButton* button : box.buttons())
            if (button->text() == QStringLiteral("Повторить"))
                button->click();
    });
    EXPECT_EQ(ui::MessageBox(nullptr, "x", nullptr, MB_ABORTRETRYIGNORE), IDRETRY);
}

TEST(ModalDriver, HandsOverTheLiveDialogAndBoxesInOrder)
{
    ModalDriver driver;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Диалог"));
    // accept() emits accepted at once, so this box opens while the dialog's handler is still
    // running; the driver has to serve its third expectation from inside the second.
    QObject::connect(&dialog, &QDialog::accepted, [] {
        ui::MessageBox(nullptr, "после", nullptr, MB_OK);
    });
    driver.AnswerMessageBox(IDYES)
        .HandleDialog<QDialog>([&](QDialog& live) {
            EXPECT_EQ(&live, &dialog);
            live.accept();
        })
        .AnswerMessageBox(IDOK);
    EXPECT_EQ(ui::MessageBox(nullptr, "до", nullptr, MB_YESNO), IDYES);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(driver.AllHandled());
}

// Runs without a ModalDriver of its own. The box is still reported, and is closed with Cancel so
// that the caller goes on. EXPECT_NONFATAL_FAILURE wants exactly one failure, so the inner
// EXPECT_EQ has to hold.
void ShowUnexpectedBox()
{
    EXPECT_EQ(ui::MessageBox(nullptr, "неожиданно", nullptr, MB_OKCANCEL), IDCANCEL);
}

void ShowUnexpectedDialog()
{
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

// The failure is raised when the driver is destroyed with an answer left over, so the driver has
// to live and die inside this function.
void ExpectABoxThatNeverComes()
{
    ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
}

void AnswerWithAButtonTheBoxLacks()
{
    ModalDriver driver;
    driver.AnswerMessageBox(IDYES);
    ui::MessageBox(nullptr, "x", nullptr, MB_OK);
}

// The handler returns without closing the dialog. The driver reports that and the dialog ends as
// rejected, or exec would never return.
void LeaveTheDialogOpen()
{
    ModalDriver driver;
    driver.HandleDialog<QDialog>([](QDialog&) {});
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(ModalDriver, FailsTheTestOnWindowsNobodyExpected)
{
    EXPECT_NONFATAL_FAILURE(ShowUnexpectedBox(), "a window nobody expected: message box");
    EXPECT_NONFATAL_FAILURE(ShowUnexpectedDialog(), "a window nobody expected: QDialog");
    EXPECT_NONFATAL_FAILURE(ExpectABoxThatNeverComes(), "never came");
    EXPECT_NONFATAL_FAILURE(AnswerWithAButtonTheBoxLacks(), "is not a button of the");
    EXPECT_NONFATAL_FAILURE(LeaveTheDialogOpen(), "left QDialog");
}

}
