// The demo's customer card in the QuorHost program on an X server of its own, driven as a
// user drives it with xdotool: keys typed into its limit, a refusal, a calculated line over
// what was typed, and the save that follows, each step waited for on the screen or on the
// database.
#include "DemoStart.h"
#include "XSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace xsession;

// The second customer of the browser (by name), whose limit the test types.
std::string Limit()
{
    return demotest::Outside("SELECT credit_limit FROM dbo.demo_customers WHERE id = 1");
}

std::string Phone()
{
    return demotest::Outside("SELECT coalesce(phone, '<null>') FROM dbo.demo_customers WHERE id = 1");
}

// Places on the card as the program centres it in a main window of 1024x768.
const QPoint LimitLine(404, 321);
const QPoint UpdateButton(788, 241);

}

TEST(CardOnX, TheKeysThatOnceLeftTheCustomerCardUnableToSaveShowTheRefusalAndLetItSave)
{
    if (const QString missing = MissingTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is missing; tools/setup installs xvfb, xauth and xdotool";
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    demotest::WriteDataSource();
    // The second customer of the browser (by name) has a limit of 3,000.00.
    demotest::Outside("UPDATE dbo.demo_customers SET credit_limit = 3000 WHERE id = 1");
    QTemporaryDir passwords;
    const std::string passwordFile = demotest::PasswordFile(passwords.path().toStdString());

    XSession x;
    ASSERT_TRUE(x.Start(demotest::QuorHostProgram(), QStringLiteral("-M:DEMO"), passwordFile))
        << x.output.toStdString();
    const QString main = x.MainWindow();
    ASSERT_FALSE(main.isEmpty()) << "no main window of 1024x768\n" << x.output.toStdString();
    // "Демо", "Клиенты", then F2 on the first customer.
    QString menu;
    for (int attempt = 0; attempt < 3 && menu.isEmpty(); ++attempt) {
        x.Keys(main, {QStringLiteral("alt+Cyrillic_de")});
        menu = x.NewWindow({main}, 20s);
    }
    ASSERT_FALSE(menu.isEmpty()) << "the menu did not open";
    x.Keys({}, {QStringLiteral("Cyrillic_ka")});
    ASSERT_TRUE(x.Gone(menu));
    x.Settled();
    x.Keys(main, {QStringLiteral("F2")});
    x.Settled();
    x.Grab("card-x-first.png");
    // PageDown: the card shows the second customer, whose phone Return saves; the card goes
    // back to the browser, whose row followed it, so that F2 opens the second customer again.
    x.Keys(main, {QStringLiteral("Next")});
    x.Settled();
    x.Grab("card-x-page-down.png");
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    x.Type(main, QStringLiteral("+7 486 000-00-01"));
    x.Keys(main, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntil([] { return Phone() == "+7 486 000-00-01"; }, 30s)) << Phone();
    x.Settled();
    x.Grab("card-x-page-down-saved.png");
    x.Keys(main, {QStringLiteral("F2")});
    x.Settled();
    // Into the limit; Ctrl+A and "-5" there, Tab, and "Переписать": the refusal's box.
    x.Click(main, LimitLine.x(), LimitLine.y());
    x.Settled();
    x.Grab("card-x-limit.png");
    x.Keys(main, {QStringLiteral("ctrl+a"), QStringLiteral("minus"), QStringLiteral("5"),
                  QStringLiteral("Tab")});
    x.Settled();
    x.Grab("card-x-minus-five.png");
    x.Click(main, UpdateButton.x(), UpdateButton.y());
    const QString refusal = x.NewWindow({main}, 30s);
    ASSERT_FALSE(refusal.isEmpty()) << "a negative limit was saved without a refusal";
    x.Grab("card-x-refusal.png", refusal);
    x.Keys(refusal, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(refusal));
    EXPECT_EQ(Limit(), "3000.00");

    // Into the limit again: Home, Shift+End and "-700", then Tab: the calculated line
    // reads the value typed, and no server's error comes.
    x.Click(main, LimitLine.x(), LimitLine.y());
    x.Keys(main, {QStringLiteral("Home"), QStringLiteral("shift+End"), QStringLiteral("minus"),
                  QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("0"),
                  QStringLiteral("Tab")});
    const QString error = x.NewWindow({main}, 5s);
    if (!error.isEmpty())
        x.Grab("card-x-error.png", error);
    EXPECT_TRUE(error.isEmpty()) << "a box came after Tab";
    if (!error.isEmpty()) {
        x.Keys(error, {QStringLiteral("Return")});
        x.Gone(error);
    }
    x.Grab("card-x-calculated.png");

    // The limit selected and "4500": "Переписать" stores it.
    x.Click(main, LimitLine.x(), LimitLine.y());
    x.Keys(main, {QStringLiteral("ctrl+a")});
    x.Type(main, QStringLiteral("4500"));
    x.Keys(main, {QStringLiteral("Tab")});
    x.Settled();
    x.Click(main, UpdateButton.x(), UpdateButton.y());
    EXPECT_TRUE(WaitUntil([] { return Limit() == "4500.00"; }, 30s)) << Limit();
    x.Grab("card-x-saved.png");

    // The card went back to its browser and so did its tab: a click where the tab was
    // brings back no card without a row. F2 brings the card of the row again, whose limit
    // calculates and saves.
    x.Click(main, 185, 760);
    x.Settled();
    x.Grab("card-x-tab-gone.png");
    x.Keys(main, {QStringLiteral("F2")});
    x.Settled();
    x.Click(main, LimitLine.x(), LimitLine.y());
    x.Keys(main, {QStringLiteral("ctrl+a")});
    x.Type(main, QStringLiteral("4600"));
    x.Keys(main, {QStringLiteral("Tab")});
    const QString again = x.NewWindow({main}, 5s);
    if (!again.isEmpty())
        x.Grab("card-x-error.png", again);
    ASSERT_TRUE(again.isEmpty()) << "a box came after Tab";
    x.Grab("card-x-again.png");
    x.Click(main, UpdateButton.x(), UpdateButton.y());
    EXPECT_TRUE(WaitUntil([] { return Limit() == "4600.00"; }, 30s)) << Limit();
}
