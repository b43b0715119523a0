// Test main of the programs with windows: a QApplication on the offscreen platform,
// created after the private folders are set up, with the dialog font, and a guard that
// fails a test on any modal window it did not expect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <clocale>

#include "testing/ModalDriver.h"
#include "testing/TestEnvironment.h"

#include <ui/DialogUnits.h>
#include <ui/Resources.h>

namespace {

QtMessageHandler previousHandler = nullptr;

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Offscreen cannot pass size hints to a window system; the warning says nothing.
    if (type == QtWarningMsg
        && message == QStringLiteral("This plugin does not support propagateSizeHints()"))
        return;
    previousHandler(type, context, message);
}

}

int main(int argc, char** argv)
{
    testsupport::InitTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    previousHandler = qInstallMessageHandler(FilterMessages);
    QApplication application(argc, argv);
    // The font is set, not left to the machine's configuration, so layouts and pictures
    // of widgets are the same on every machine.
    QApplication::setFont(ui::DialogFont());
    testsupport::InstallModalWindowGuard();
    testsupport::AddTestReset(ui::ResetUiLanguage);
    // Qt sets the C library's locale from the environment; numbers stay in the "C" form.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
