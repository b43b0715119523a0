// The console windows of Z programs and the input dialog, offscreen.
#include "Consoles.h"

#include "Messages.h"

#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The console slots outlive a test, and there are three of them. A console left open by one case
// would take a slot from the next one, so the fixture closes them all after each test.
class Consoles : public ::testing::Test
{
protected:
    void TearDown() override
    {
        closeAllConsoles();
        // Lets the events that the closing left in the queue run before the next test opens its
        // windows.
        QCoreApplication::processEvents();
    }

    // The console must be open: its window is used here without a null check, and a closed console
    // has none.
    static std::string LineText(int console, int line)
    {
        return ui::FromQString(zconsole::Window(console)->Line(line)->text());
    }
};

TEST_F(Consoles, ShowTheLastFiveLines)
{
    const int console = zConsoleOpen("Расчёт", 0);
    ASSERT_GE(console, 0);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(zConsolePut(console, "строка " + std::to_string(i), 0), 1);
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(LineText(console, line), "строка " + std::to_string(line + 3));
    EXPECT_EQ(ui::FromQString(zconsole::Window(console)->windowTitle()), "Расчёт");
    EXPECT_FALSE(zconsole::Window(console)->Progress()->isVisible()) << "no maximum, no bar";
    // A longer line is cut to 79 characters.
    zConsolePut(console, std::string(100, 'x'), 0);
    EXPECT_EQ(LineText(console, 4).size(), 79u);
}

// A put answers 1 to go on, 0 once the user has cancelled and -1 when the slot holds no console.
// The first click only records the wish; the program learns of it from its next put.
TEST_F(Consoles, ACancelPressedOnceIsSeenByTheNextPut)
{
    const int console = zConsoleOpen("Долгая работа", 100);
    ASSERT_GE(console, 0);
    EXPECT_EQ(zConsolePut(console, "начало", 10), 1);
    QTest::mouseClick(zconsole::Window(console)->CancelButton(), Qt::LeftButton);
    EXPECT_NE(zconsole::Window(console), nullptr) << "the console stays open";
    EXPECT_EQ(zConsolePut(console, "дальше", 20), 0);
    EXPECT_EQ(zconsole::Window(console), nullptr) << "the put closed it";
    // The put took the window away but not the slot: closing still succeeds with 0, and only then
    // does the slot answer -1.
    EXPECT_EQ(zConsoleClose(console), 0);
    EXPECT_EQ(zConsolePut(console, "после", 0), -1) << "the slot is free";
}

// The second click does not wait for the program to put a line. The slot is kept even so, and the
// next put still answers 0, so the program hears of the cancel.
TEST_F(Consoles, ACancelPressedTwiceClosesAtOnce)
{
    const int console = zConsoleOpen("Долгая работа", 0);
    ASSERT_GE(console, 0);
    QTest::mouseClick(zconsole::Window(console)->CancelButton(), Qt::LeftButton);
    QTest::mouseClick(zconsole::Window(console)->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(zconsole::Window(console), nullptr);
    EXPECT_EQ(zConsolePut(console, "дальше", 0), 0);
}

// Closing the window from its frame counts as one press of Cancel: the window stays until the next
// put, which answers 0.
TEST_F(Consoles, AClosedWindowBoxAsksToCancel)
{
    const int console = zConsoleOpen("Окно", 0);
    ASSERT_GE(console, 0);
    zconsole::Window(console)->close();
    EXPECT_NE(zconsole::Window(console), nullptr);
    EXPECT_EQ(zConsolePut(console, "x", 0), 0);
}

TEST_F(Consoles, ThreeAtMost)
{
    int consoles[3];
    for (int& console : consoles) {
        console = zConsoleOpen("c", 0);
        EXPECT_GE(console, 0);
    }
    EXPECT_EQ(zConsoleOpen("fourth", 0), -1);
    EXPECT_EQ(zConsoleClose(consoles[1]), 0);
    // The slot just freed is the one handed out again, with the same number.
    EXPECT_EQ(zConsoleOpen("again", 0), consoles[1]);
    // All three slots are open here, so -1 comes from the index itself: one below the range, one
    // just past it and one far past it.
    const int bad[] = {-1, 3, 100};
    for (int index : bad) {
        SCOPED_TRACE(index);
        EXPECT_EQ(zConsolePut(index, "x", 0), -1);
        EXPECT_EQ(zConsoleClose(index), -1);
        EXPECT_EQ(zConsoleSetProgress(index, 5), -1);
        EXPECT_EQ(zConsoleSetCancel(index, true), -1);
    }
}

// Positions are held to the current maximum: 80 of 50 shows 50, and 150 shows in full once the
// maximum is 200. A maximum of 0 hides the bar.
TEST_F(Consoles, TheProgressStaysWithinItsMaximum)
{
    const int console = zConsoleOpen("Прогресс", 50);
    ASSERT_GE(console, 0);
    QProgressBar* bar = zconsole::Window(console)->Progress();
    EXPECT_TRUE(bar->isVisible());
    zConsolePut(console, "a", 80);
    EXPECT_EQ(bar->value(), 50);
    zConsolePut(console, "b", 0);
    EXPECT_EQ(bar->value(), 50) << "a position of 0 leaves the bar";
    zConsolePut(console, "c", -5);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(zConsoleSetProgress(console, 0), 0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(zConsoleSetProgress(console, 200), 0);
    zConsolePut(console, "d", 150);
    EXPECT_EQ(bar->value(), 150);
    EXPECT_EQ(zConsoleSetCancel(console, false), 0);
    EXPECT_FALSE(zconsole::Window(console)->CancelButton()->isVisible());
    // Cancel was hidden by the call before; turning it on again must leave a button that can be
    // pressed.
    EXPECT_EQ(zConsoleSetCancel(console, true), 0);
    EXPECT_TRUE(zconsole::Window(console)->CancelButton()->isEnabled());
}

TEST_F(Consoles, ABurstOfLinesEndsPaintedWithItsLastLineAndPosition)
{
    const int console = zConsoleOpen("Поток", 1000);
    ASSERT_GE(console, 0);
    // The wait below runs the event loop, in which the window could be deleted; a QPointer then
    // becomes null instead of dangling.
    QPointer<ZConsoleDialog> window = zconsole::Window(console);
    ASSERT_TRUE(window);
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(zConsolePut(console, "строка " + std::to_string(i), i), 1);
    // The widgets hold every line at once; the window paints again without another put.
    EXPECT_EQ(ui::FromQString(window->Line(4)->text()), "строка 1000");
    EXPECT_EQ(window->Progress()->value(), 1000);
    // Painting is held by switching the window's updates off. The wait keeps the event loop
    // running for up to 5 seconds, and the updates must come back in it without any further put.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->updatesEnabled(); }, 5000));
    EXPECT_EQ(ui::FromQString(window->Line(0)->text()), "строка 996");

    // Closed while its painting is held: the slot's next window paints from its first line.
    zConsolePut(console, "ещё", 0);
    zConsolePut(console, "и ещё", 0);
    EXPECT_EQ(zConsoleClose(console), 0);
    const int again = zConsoleOpen("Снова", 0);
    // The same slot is needed for the check to mean anything: a hold that stayed with the slot
    // would leave the new window's updates off.
    ASSERT_EQ(again, console);
    ZConsoleDialog* next = zconsole::Window(again);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(zConsolePut(again, "первая", 0), 1);
    EXPECT_TRUE(next->updatesEnabled());
    EXPECT_EQ(ui::FromQString(next->Line(0)->text()), "первая");
}

// The labels as the window paints them, not through its accessor, which brings them up to
// date.
TEST_F(Consoles, LinesPutWhileThePaintingIsHeldArePaintedWhenTheHoldEnds)
{
    const int console = zConsoleOpen("Поток", 0);
    ASSERT_GE(console, 0);
    QPointer<ZConsoleDialog> window = zconsole::Window(console);
    ASSERT_TRUE(window);
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 5);
    for (const char* line : {"первая", "вторая", "третья"})
        zConsolePut(console, line, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->updatesEnabled(); }, 5000));
    // Lines fill from the top until all five are in use, so three puts leave the last two labels
    // empty.
    const char* const painted[] = {"первая", "вторая", "третья", "", ""};
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(ui::FromQString(labels[line]->text()), painted[line]) << line;

    // Put within the interval after that paint, and drawn at once by a picture.
    zConsolePut(console, "четвёртая", 0);
    // Taking the picture renders the window at once, before the hold has run out, so the waiting
    // line must reach its label first.
    window->grab();
    EXPECT_EQ(ui::FromQString(labels[3]->text()), "четвёртая");
}

TEST_F(Consoles, PictureOfAConsoleWithItsProgressAndCancel)
{
    const int console = zConsoleOpen("Расчёт зарплаты: март 2024", 10);
    ASSERT_GE(console, 0);
    zConsolePut(console, "Подразделение 12: 40 сотрудников", 3);
    zConsolePut(console, "Иванов Иван Иванович", 5);
    zConsolePut(console, "Петров Пётр Петрович", 6);
    ZConsoleDialog* window = zconsole::Window(console);
    // Saving does not create folders, so the folder is made first. The test checks that the
    // picture was written, not what it shows.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/zConsoleOpen.png")));
}

// The input dialog of `field` with `typed` typed into it and OK pressed.
int TypeAndConfirm(ZInputField& field, const QString& typed)
{
    // The driver is set up before the call, because zInputDialog returns only after its dialog has
    // been closed; the handler presses the button meanwhile.
    testsupport::ModalDriver driver;
    driver.HandleDialog<ZInputDialog>([&typed](ZInputDialog& dialog) {
        dialog.Edit()->setText(typed);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    return zInputDialog(1, &field);
}

// Opens a console and makes it the active window, as the window a user just looked at.
ZConsoleDialog* OpenActiveConsole(const std::string& title)
{
    const int console = zConsoleOpen(title, 0);
    ZConsoleDialog* window = zconsole::Window(console);
    // A failed open has no window; the caller gets null and stops at its own assertion.
    if (window == nullptr)
        return nullptr;
    window->activateWindow();
    // The window system reports the activation later, so the helper waits for it. A console that
    // does not become active also comes back as null.
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// The second console opens while the first is the active window. If it were made a child of the
// first, Qt would delete it along with its parent.
TEST_F(Consoles, ClosingTheActiveConsoleLeavesTheOneOpenedOverIt)
{
    ZConsoleDialog* first = OpenActiveConsole("Первая");
    ASSERT_NE(first, nullptr);
    const int second = zConsoleOpen("Вторая", 0);
    ASSERT_GE(second, 0);
    QPointer<ZConsoleDialog> window = zconsole::Window(second);
    EXPECT_EQ(zConsoleClose(first->Slot()), 0);
    // Runs the deletions Qt has put off, so the first window is really gone before the pointer to
    // the second is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window) << "the second console went with the first";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(zConsolePut(second, "дальше", 0), 1);
    EXPECT_EQ(zconsole::Window(second), window.data());
}

// A console closed as soon as it opened: the window system's word that it became the active
// window comes after, and it stays the active one, hidden, until it is deleted a moment
// later. A box or dialog asked then must not be its window, or it would go with it.
void OpenAndCloseAConsole()
{
    const int console = zConsoleOpen("Закрытая", 0);
    ASSERT_GE(console, 0);
    EXPECT_EQ(zConsoleClose(console), 0);
    QCoreApplication::processEvents();
}

TEST_F(Consoles, ABoxOrInputAskedRightAfterAConsoleClosedIsAnswered)
{
    {
        // Each half closes a console of its own, since the hidden window lasts only a moment. The
        // block ends this driver before TypeAndConfirm sets up another.
        OpenAndCloseAConsole();
        testsupport::ModalDriver driver;
        driver.HandleMessageBox([](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                if (button->text() == QStringLiteral("Да"))
                    button->click();
        });
        EXPECT_EQ(zMessageBox("Продолжить?", "Z Вопрос ?", MB_YESNO), IDYES);
    }
    OpenAndCloseAConsole();
    std::string text;
    ZInputField field;
    field.prompt = "Фамилия";
    field.width = 20;
    field.text = &text;
    EXPECT_EQ(TypeAndConfirm(field, QStringLiteral("Ёлкин")), 1);
    EXPECT_EQ(text, "Ёлкин");
}

TEST(InputDialog, StartsANumberInTheOldFormAndRefusesWhatIsNotOne)
{
    // A whole number starts with a trailing point when there is room: 12 gives "12." at width 20.
    // At width 3 it is left out, even for 12, and -0.125 at width 4 is cut to "-0.1".
    EXPECT_EQ(zconsole::NumberStartText(12, 20), "12.");
    EXPECT_EQ(zconsole::NumberStartText(12.5, 20), "12.5");
    EXPECT_EQ(zconsole::NumberStartText(123, 3), "123");
    EXPECT_EQ(zconsole::NumberStartText(12, 3), "12");
    EXPECT_EQ(zconsole::NumberStartText(-0.125, 4), "-0.1");

    // The field points at the caller's variable: its 12 gives the dialog its starting text, and OK
    // writes the new number back into it.
    double number = 12;
    ZInputField field;
    field.prompt = "Введите сумму\nв рублях";
    field.kind = 2;
    field.width = 40;
    field.number = &number;
    testsupport::ModalDriver driver;
    driver.HandleDialog<ZInputDialog>([](ZInputDialog& dialog) {
        EXPECT_EQ(ui::FromQString(dialog.windowTitle()), "z введите");
        EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("12."));
        EXPECT_EQ(dialog.Edit()->maxLength(), 20) << "a number is at most 20 wide";
        // The first OK is refused and leaves the dialog open, so the same handler can correct the
        // text and press OK again.
        dialog.Edit()->setText(QStringLiteral("12a"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "not a number: the dialog stays";
        dialog.Edit()->setText(QStringLiteral("12.5"));
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/zInputDialog.png")));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(zInputDialog(1, &field), 1);
    EXPECT_EQ(number, 12.5);
}

// The width of 100 is cut to 79 for a text. Cancel answers 0 and leaves the caller's string as it
// was, although the edit already held another name; OK answers 1 and stores it.
TEST(InputDialog, TakesATextOrLeavesItOnCancel)
{
    std::string text = "прежний";
    ZInputField field;
    field.prompt = "Фамилия";
    field.width = 100;
    field.text = &text;
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<ZInputDialog>([](ZInputDialog& dialog) {
            EXPECT_EQ(dialog.Edit()->maxLength(), 79);
            EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("прежний"));
            dialog.Edit()->setText(QStringLiteral("Ёлкин"));
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(zInputDialog(1, &field), 0);
        EXPECT_EQ(text, "прежний");
    }
    EXPECT_EQ(TypeAndConfirm(field, QStringLiteral("Ёлкин")), 1);
    EXPECT_EQ(text, "Ёлкин");
}

}
