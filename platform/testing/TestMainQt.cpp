// Test main of the programs with windows: a QApplication on the offscreen platform,
// created after the private folders are set up, with the dialog font, a guard that fails a
// test on any modal window it did not expect, and each test after the first started with
// no key held.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QObject>
#include <QString>
#include <QtTest/qtestspontaneevent.h>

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

// The application takes its keyboard state from the last key event the test library sent,
// and that library lets Ctrl go with an event that still has Ctrl held: after a click with
// Ctrl, Ctrl stays held for the program until its next key event, which may come in
// another test. Each modifier key is let go here, sent to a plain object so that no widget
// takes it for a key of its own.
void ReleaseModifierKeys()
{
    QObject nobody;
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta}) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        // As the test library sends its events: only an event from outside sets the state.
        QSpontaneKeyEvent::setSpontaneous(&release);
        QCoreApplication::instance()->notify(&nobody, &release);
    }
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
    testsupport::AddTestReset(ReleaseModifierKeys);
    // Qt sets the C library's locale from the environment; numbers stay in the "C" form.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
