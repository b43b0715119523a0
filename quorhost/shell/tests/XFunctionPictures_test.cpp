// The windows of the built-ins, grabbed: UTIL's colour dialog over the colour table, and a
// box of the function-group recogniser.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <shell/sXFunction.h>
#include <testing/ModalDriver.h>

#include <QColorDialog>
#include <QDir>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a built-in with the connection marked as being inside a function and then gives the mode
// back. The return code is dropped, so the tests judge a call by its value or by the window it
// opens.
std::string CallInFunction(sSqlManager& connection, const char* family, std::string text)
{
    const std::uint32_t before = connection.ModeOn(sSqlManager::IntoFunctionBit);
    std::string value;
    sRuntimeHost::GetxFunction(family)(&connection, text.data(), &value, nullptr,
                                       sRuntimeHost::ValueCallback);
    connection.ModeOff(sSqlManager::IntoFunctionBit, before);
    return value;
}

TEST(XFunctionPictures, TheColourDialogStartsAtTheTableEntryAndStoresTheChoice)
{
    ShellApp app;
    app.DoInit_xFunction();
    sSqlManager& connection = *app.GetFirstConnect();
    // Saving a picture does not create its directory.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    // The entry is given a known colour first, so the dialog's starting colour can be told from a
    // default. One question mark reads back the colour, two read the colour with its name.
    EXPECT_EQ(CallInFunction(connection, "UTIL", "COLOR 5 = 255,0,0 : Red"), "255,0,0");
    EXPECT_EQ(CallInFunction(connection, "UTIL", "COLOR 5 = ??"), "255,0,0:Red");

    testsupport::ModalDriver driver;
    QColor started;
    // The handler is set before the call, which does not return until the dialog is closed. It
    // reads the starting colour before choosing another, since currentColor() follows the choice.
    driver.HandleDialog<QColorDialog>([&started](QColorDialog& dialog) {
        started = dialog.currentColor();
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/util-color.png")));
        dialog.setCurrentColor(QColor(0, 128, 255));
        dialog.accept();
    });
    EXPECT_EQ(CallInFunction(connection, "UTIL", "COLOR 5"), "0,128,255");
    EXPECT_EQ(started, QColor(255, 0, 0));
    EXPECT_EQ(CallInFunction(connection, "UTIL", "COLOR 5 = ?"), "0,128,255");

    // Cancelled: nothing changes.
    driver.HandleDialog<QColorDialog>([](QColorDialog& dialog) { dialog.reject(); });
    // A cancelled dialog gives an empty value, while the entry keeps the colour accepted before.
    EXPECT_EQ(CallInFunction(connection, "UTIL", "COLOR 5"), "");
    EXPECT_EQ(CallInFunction(connection, "UTIL", "COLOR 5 = ?"), "0,128,255");
}

TEST(XFunctionPictures, TheRecognisersBoxNamesTheCall)
{
    ShellApp app;
    app.DoInit_xFunction();
    testsupport::ModalDriver driver;
    QString shown;
    driver.HandleMessageBox([&shown](QMessageBox& box) {
        shown = box.text();
        EXPECT_TRUE(box.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/xfunc-recogniser.png")));
        box.accept();
    });
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    // Two numbers are too few for this function, which takes eight, so the call ends in the box
    // about the parameter count.
    CallInFunction(*app.GetFirstConnect(), "PERMISSIONS", "COPY_PERMISSIONS, 1, 2");
    EXPECT_EQ(shown, QStringLiteral(u"Функция COPY_PERMISSIONS. Количество параметорв неверно!"));
}

}
