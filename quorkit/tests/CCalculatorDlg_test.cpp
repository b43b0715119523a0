// The calculator driven through the modal-window driver by its buttons and keys: the
// arithmetic with zero as a value, refused division by zero, digits, memory, precision,
// taking the result, tool tips and pictures, and the drop-down form.
#include <quorkit/CCalculatorDlg.h>

#include "BeepCounter.h"

#include <testing/ModalDriver.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ModalDriver;

// The buttons behind the characters of a sequence: digits, . + - * / = %, n (sign),
// b (Backspace), e (clear entry), c (clear all), q (square root), r (reciprocal),
// S, A, R, C (memory store, add, read, clear).
int ButtonOf(char key)
{
    // The digit buttons have consecutive ids from 21680, so '7' gives 21687, the id the key test
    // looks up directly.
    if (key >= '0' && key <= '9')
        return 21680 + (key - '0');
    switch (key) {
    case '.': return 21691;
    case '+': return 21696;
    case '-': return 21699;
    case '*': return 21702;
    case '/': return 21705;
    case '=': return 21697;
    case '%': return 21703;
    case 'n': return 21690;
    case 'b': return 21692;
    case 'e': return 21693;
    case 'c': return 21694;
    case 'q': return 21706;
    case 'r': return 21700;
    case 'S': return 21704;
    case 'A': return 21695;
    case 'R': return 21701;
    case 'C': return 21698;
    // ADD_FAILURE records the failure without leaving the function, so 0 still goes back to Click
    // and is looked up like any other id.
    default: ADD_FAILURE() << "no button for " << key; return 0;
    }
}

// Presses the buttons one after another. click() runs the connected slots before it returns, so
// the texts can be read right after the call. An empty string presses nothing, which shows the
// dialog as it opens. A failed ASSERT_NE leaves only this function, not the test that called it.
void Click(CCalculatorDlg& dialog, const char* keys)
{
    for (const char* key = keys; *key; ++key) {
        QPushButton* button = dialog.GetBtnFromList(ButtonOf(*key));
        ASSERT_NE(button, nullptr) << *key;
        button->click();
    }
}

QString Entry(const CCalculatorDlg& dialog)
{
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(1010))->text();
}
// The left operand, held while an operator waits for its right one. It is empty before the first
// operator and again after '=': "12+" holds 12.00, "2+3*4=" holds nothing.
QString Accumulator(const CCalculatorDlg& dialog)
{
    return qobject_cast<QLabel*>(dialog.GetDlgItem(1001))->text();
}
QString Operation(const CCalculatorDlg& dialog)
{
    return qobject_cast<QLabel*>(dialog.GetDlgItem(1002))->text();
}

// One run of the dialog: what it is opened with, the buttons pressed, the three texts expected
// afterwards and the number of beeps. A null value is allowed and shows as 0.00.
struct Case
{
    const char* value;
    int precision;
    const char* keys;
    const char* entry;
    const char* accumulator;
    const char* operation;
    int beeps;
};

TEST(CCalculatorDlg, ButtonsComputeLeftToRightWithZeroAsAValue)
{
    // Operators have no precedence: 2+3*4 is (2+3)*4 = 20. A percentage is taken of the held
    // operand: 200+5% turns the entry into 10.00 with + still waiting, and '=' then gives 210.00.
    // A refused input beeps once and changes nothing: after 8/0 the next '+' leaves 8.00 and '/'
    // in place. Of the 18 digits typed, 17 are kept and the last one beeps.
    const Case cases[] = {
        {"12.5", 2, "", "12.50", "", "", 0},
        {"12.5", 2, "7", "7", "", "", 0},              // a new entry replaces the value
        {nullptr, 2, "", "0.00", "", "", 0},
        {"0", 2, "1.234", "1.23", "", "", 1},          // at most the precision's decimals
        {"0", 0, "5.1", "5.", "", "", 1},
        {"0", 2, "123456789012345678", "12345678901234567", "", "", 1},
        {"0", 2, "5-3=", "2.00", "", "", 0},
        {"0", 2, "0-3=", "-3.00", "", "", 0},          // zero is a value
        {"0", 2, "0*3=", "0.00", "", "", 0},
        {"0", 2, "5-5-2=", "-2.00", "", "", 0},        // a result of 0 is used
        {"0", 2, "5-5=-3=", "-3.00", "", "", 0},
        {"0", 2, "0/5=", "0.00", "", "", 0},
        {"0", 2, "8/0=", "0", "8.00", "/", 1},         // division by zero is refused
        {"0", 2, "8/0+", "0", "8.00", "/", 1},
        {"0", 2, "8/*", "", "8.00", "/", 1},
        {"0", 2, "2+3*4=", "20.00", "", "", 0},
        {"0", 2, "200+5%", "10.00", "200.00", "+", 0},
        {"0", 2, "200+5%=", "210.00", "", "", 0},
        {"0", 2, "12n", "-12", "", "", 0},
        {"0", 2, "12nn", "12", "", "", 0},
        {"0", 2, "16q", "4.00", "", "", 0},
        {"0", 3, "8r", "0.125", "", "", 0},
        {"0", 2, "0r", "0", "", "", 0},
        {"0", 2, "123b", "12", "", "", 0},
        {"0", 2, "1b", "", "", "", 0},
        {"0", 2, "1.5.", "1.5", "", "", 0},
        {"0", 2, "12+3e", "", "12.00", "+", 0},
        {"0", 2, "12+3e4", "4", "12.00", "+", 0},      // clear entry starts no new number
        {"0", 2, "12+3c", "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new dialog for each row, so no held operand or operator carries over into the next
        // one.
        CCalculatorDlg dialog(c.value, c.precision);
        ModalDriver driver;
        BeepCounter beeps;
        // The handler has to be registered first: DoModal returns only once the dialog is closed,
        // and the last click of the handler is what closes it.
        driver.HandleDialog<CCalculatorDlg>([&](CCalculatorDlg& shown) {
            Click(shown, c.keys);
            EXPECT_EQ(ui::FromQString(Entry(shown)), c.entry);
            EXPECT_EQ(ui::FromQString(Accumulator(shown)), c.accumulator);
            EXPECT_EQ(ui::FromQString(Operation(shown)), c.operation);
            // Cancel does not work out the waiting operation: the rows that end with 8/0 held
            // still expect a single beep.
            shown.GetBtnFromList(IDCANCEL)->click();
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(beeps.Count(), c.beeps);
        // Rows without a beep expect true here as well, so AllOf has to hold for an empty count.
        EXPECT_TRUE(beeps.AllOf(MB_ICONASTERISK));
    }
}

TEST(CCalculatorDlg, GetOperValueKeepsZeroAsAValue)
{
    // GetOperValue needs no shown dialog. The entry comes first and the held value second, so
    // ("3", "0", '-') is 0 - 3 and ("4", "10", '/') is 10 / 4. The results carry the two decimals
    // given to the constructor.
    CCalculatorDlg dialog(nullptr, 2);
    EXPECT_EQ(dialog.GetOperValue("3", "0", '-'), "-3.00");
    EXPECT_EQ(dialog.GetOperValue("3", "0", '*'), "0.00");
    EXPECT_EQ(dialog.GetOperValue("3", nullptr, '-'), "3.00");   // no value held
    EXPECT_EQ(dialog.GetOperValue("4", "10", '/'), "2.50");
    // Division by zero gives an empty text, which a caller can tell from a real result of "0.00".
    EXPECT_EQ(dialog.GetOperValue("0", "10", '/'), "");
    EXPECT_EQ(dialog.GetOperValue("2,5", "1", '+'), "3.00");     // a comma ends the number
    // Text without a leading number reads as 0, and with no operation the entry alone is the
    // result: the held 1 is ignored.
    EXPECT_EQ(dialog.GetOperValue("x", "1", 0), "0.00");
}

TEST(CCalculatorDlg, MemoryAndPrecision)
{
    // One dialog serves all the steps below, so their order matters: each count builds on the
    // memory left by the step before.
    CCalculatorDlg dialog("0", 2);
    ModalDriver driver;
    driver.HandleDialog<CCalculatorDlg>([](CCalculatorDlg& shown) {
        auto* memory = qobject_cast<QComboBox*>(shown.GetDlgItem(1138));
        Click(shown, "0S");
        EXPECT_EQ(memory->count(), 0);   // zero is not stored
        Click(shown, "cA");
        EXPECT_EQ(memory->count(), 0);   // nor an empty entry added
        // Adding to an empty memory makes a new item from the entry as typed: "3", not "3.00".
        Click(shown, "3A");
        ASSERT_EQ(memory->count(), 1);
        EXPECT_EQ(memory->currentText(), QStringLiteral("3"));
        // '=' first formats the entry, so the stored text is "2.00". Storing appends an item and
        // makes it current, where adding changes the current one.
        Click(shown, "c2=S");
        ASSERT_EQ(memory->count(), 2);
        EXPECT_EQ(memory->currentText(), QStringLiteral("2.00"));
        // With an item current, adding works in place: 2.00 + 3 = 5.00 in item 1, and the count
        // stays 2.
        Click(shown, "3A");
        ASSERT_EQ(memory->count(), 2);
        EXPECT_EQ(memory->itemText(1), QStringLiteral("5.00"));
        EXPECT_EQ(memory->currentIndex(), 1);
        // Clear all empties the entry but leaves the memory, so there is still a current item to
        // read back.
        Click(shown, "cR");
        EXPECT_EQ(Entry(shown), QStringLiteral("5.00"));
        Click(shown, "C");
        EXPECT_EQ(memory->count(), 0);

        // The index in this list is the number of decimals, 0 to 10, which makes 11 items. The
        // constructor's precision of 2 is therefore index 2.
        auto* precision = qobject_cast<QComboBox*>(shown.GetDlgItem(1003));
        ASSERT_EQ(precision->count(), 11);
        EXPECT_EQ(precision->currentIndex(), 2);
        precision->setCurrentIndex(4);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the test sends it itself.
        emit precision->activated(4);
        Click(shown, "c1/3=");
        EXPECT_EQ(Entry(shown), QStringLiteral("0.3333"));
        shown.GetBtnFromList(IDCANCEL)->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(CCalculatorDlg, EnterTakesTheResultWithThePrecision)
{
    struct Take
    {
        const char* keys;
        const char* value;
    };
    // Enter formats a plain entry and also finishes a waiting operation: "7" becomes 7.00, and
    // "2+3" becomes 5.00 without an '=' pressed.
    const Take takes[] = {{"7", "7.00"}, {"2+3", "5.00"}, {"1.5", "1.50"}};
    for (const Take& t : takes) {
        SCOPED_TRACE(t.keys);
        CCalculatorDlg dialog("0", 2);
        ModalDriver driver;
        driver.HandleDialog<CCalculatorDlg>([&](CCalculatorDlg& shown) {
            Click(shown, t.keys);
            QTest::keyClick(&shown, Qt::Key_Return);
            QCoreApplication::processEvents();   // the command the key posted
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_strValue, t.value);
    }

    // A refused division keeps the dialog open; Escape then cancels it.
    CCalculatorDlg dialog("0", 2);
    ModalDriver driver;
    BeepCounter beeps;
    driver.HandleDialog<CCalculatorDlg>([&](CCalculatorDlg& shown) {
        // The division is only waiting at this point. Button 21707, which takes the result, tries
        // to work it out, beeps once and leaves the dialog open.
        Click(shown, "8/0");
        shown.GetBtnFromList(21707)->click();
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(beeps.Count(), 1);
        QTest::keyClick(&shown, Qt::Key_Escape);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(CCalculatorDlg, KeysPressTheirButtons)
{
    // All the keys below work on one dialog, so each expected text depends on the keys before it.
    CCalculatorDlg dialog("0", 2);
    ModalDriver driver;
    driver.HandleDialog<CCalculatorDlg>([](CCalculatorDlg& shown) {
        const auto key = [&](int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(&shown, static_cast<Qt::Key>(qtKey), modifiers);
            QCoreApplication::processEvents();   // the posted command of the button
        };
        // The button is shown pressed while its key is down.
        QTest::keyPress(&shown, Qt::Key_7);
        // Press and release are sent apart because keyClick would send both at once and the
        // pressed look could not be seen. 21687 is the button of the digit 7.
        EXPECT_TRUE(shown.GetBtnFromList(21687)->isDown());
        QTest::keyRelease(&shown, Qt::Key_7);
        EXPECT_FALSE(shown.GetBtnFromList(21687)->isDown());
        EXPECT_EQ(Entry(shown), QStringLiteral("7"));

        key(Qt::Key_Asterisk, Qt::ShiftModifier);                    // Shift+8
        // The keypad digit counts like the one in the main row: 7 * 6 = 42.00.
        key(Qt::Key_6, Qt::KeypadModifier);
        key(Qt::Key_Equal);
        EXPECT_EQ(Entry(shown), QStringLiteral("42.00"));
        key(Qt::Key_F9);
        EXPECT_EQ(Entry(shown), QStringLiteral("-42.00"));
        key(Qt::Key_M, Qt::ControlModifier);                         // MS
        EXPECT_EQ(qobject_cast<QComboBox*>(shown.GetDlgItem(1138))->count(), 1);
        key(Qt::Key_C, Qt::ShiftModifier);                           // clear all
        EXPECT_EQ(Entry(shown), QString());
        key(Qt::Key_1);
        key(Qt::Key_6);
        key(Qt::Key_At, Qt::ShiftModifier);                          // square root
        EXPECT_EQ(Entry(shown), QStringLiteral("4.00"));
        // Backspace also works on a calculated result, taking one character off its text: 4.00
        // becomes 4.0.
        key(Qt::Key_Backspace);
        EXPECT_EQ(Entry(shown), QStringLiteral("4.0"));
        key(Qt::Key_Delete);
        EXPECT_EQ(Entry(shown), QString());
        key(Qt::Key_9);
        key(Qt::Key_Plus, Qt::KeypadModifier);
        key(Qt::Key_1);
        key(Qt::Key_Period);
        key(Qt::Key_5);
        // 1.5% of the held 9 is 0.135, shown with two decimals as 0.14. Return then finishes the
        // waiting addition, which gives 9.14.
        key(Qt::Key_Percent, Qt::ShiftModifier);
        EXPECT_EQ(Entry(shown), QStringLiteral("0.14"));
        key(Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strValue, "9.14");
}

TEST(CCalculatorDlg, PicturesAndToolTipsOfTheButtons)
{
    // The language is set before the dialog is built, so that its title and tool tips can be made
    // in Russian.
    ui::SetUiLanguage(ui::Language::Russian);
    CCalculatorDlg dialog("1234.5", 2);
    ModalDriver driver;
    driver.HandleDialog<CCalculatorDlg>([](CCalculatorDlg& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Калькулятор"));
        EXPECT_EQ(shown.size(), QSize(207, 211));
        int buttons = 0;
        // 2 is IDCANCEL; 21680 and 21689 are the first and the last digit. A button with a picture
        // has no text.
        for (int id : {21692, 21693, 21694, 2, 21698, 21705, 21706, 21707, 21680, 21689}) {
            SCOPED_TRACE(id);
            QPushButton* button = shown.GetBtnFromList(id);
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(button->icon().isNull());
            EXPECT_TRUE(button->text().isEmpty());
            ++buttons;
        }
        EXPECT_EQ(buttons, 10);
        // 1001 is the label of the held operand: a control that is not a button gives null.
        EXPECT_EQ(shown.GetBtnFromList(1001), nullptr);
        EXPECT_TRUE(shown.GetBtnFromList(IDCANCEL)->toolTip().isEmpty());
        // The tips are compared only if the language really is Russian when read back.
        if (ui::UiLanguage() == ui::Language::Russian) {
            EXPECT_EQ(shown.GetBtnFromList(21707)->toolTip(),
                      QStringLiteral("Закрыть с сохранением результата. 'ENTER'"));
            EXPECT_EQ(shown.GetBtnFromList(21683)->toolTip(),
                      QStringLiteral("Ввести число '0-9'"));
        }
        // Gives the picture something in each field: 1234.50 held, the operator + and a new entry
        // of 2.
        Click(shown, "+2");
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(shown.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CCalculatorDlg.png")));
        shown.GetBtnFromList(IDCANCEL)->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(CCalculatorDlg, ADropDownOpensUnderItsFieldAndClosesWhenTheApplicationIsLeft)
{
    QWidget form;
    form.setGeometry(300, 200, 320, 120);
    QLineEdit field(&form);
    field.setGeometry(40, 30, 120, 22);
    form.show();
    // The position on the screen is compared below, so the form has to be on it first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    CCalculatorDlg dropDown("3.5", 1, &field, true);
    ModalDriver driver;
    driver.HandleDialog<CCalculatorDlg>([&](CCalculatorDlg& shown) {
        EXPECT_TRUE(shown.windowFlags() & Qt::FramelessWindowHint);
        // The drop-down's left edge is the field's, and its top is the first row below the field:
        // point (40, 52) inside the form.
        EXPECT_EQ(shown.pos(), field.mapToGlobal(QPoint(0, field.height())));
        EXPECT_EQ(Entry(shown), QStringLiteral("3.5"));
        EXPECT_TRUE(
            shown.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CCalculatorDlg-dropdown.png")));
        // The signal is sent by hand, as the test never really leaves the application. Nothing
        // else in this handler closes the dialog, so the IDCANCEL below comes from it.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    });
    EXPECT_EQ(dropDown.DoModal(), IDCANCEL);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);

    // A calculator that is not a drop-down stays open.
    CCalculatorDlg plain("3.5", 1, &field, false);
    driver.HandleDialog<CCalculatorDlg>([](CCalculatorDlg& shown) {
        EXPECT_FALSE(shown.windowFlags() & Qt::FramelessWindowHint);
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        // Lets a close that was only posted take effect before the dialog is checked to be still
        // open.
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown.isVisible());
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QTest::keyClick(&shown, Qt::Key_Return);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(plain.DoModal(), IDOK);
    EXPECT_EQ(plain.m_strValue, "3.5");
}

}
