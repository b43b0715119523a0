// The scanner functions TWAIN_…: each names its operation, and one routine carries it out
// on the run's scanner.
#include "shell/CLaunchpadApp.h"
#include "shell/CRookTwain.h"
#include "shell/sXFunction.h"

#include <interpreter/sSqlManager.h>
#include <text/Format.h>
#include <ui/MainWindow.h>

#include <QApplication>
#include <QWidget>

#include <string>

// Carries out the TWAIN_… calls on one scanner object, which the application creates at first need
// and keeps until a release. Each handler at the end hands a fixed operation name to xTWAIN, which
// turns it into an index, runs the matching branch and passes a text back through ReturnValue. The
// saving and copying branches ask IsPicture first and answer -2 when no picture is held.
const char* const sXFunction::TwainNames[9] = {
    "Scan", "ScanModal", "SelectSource", "SaveToFile", "SaveToDB",
    "CheckScanner", "IsPicture", "Release", "CopyToClipboard"};

namespace {

// The values are positions in TwainNames, so both lists must keep the same order; otherwise a name
// runs another operation's branch.
enum TwainOperation {
    Scan, ScanModal, SelectSource, SaveToFile, SaveToDB, CheckScanner, IsPicture, Release,
    CopyToClipboard
};

}

std::int32_t sXFunction::xTWAIN(CDatabaseEx* connection, const char* operation, char* text,
                                std::string* result)
{
    sSqlManager& manager = Connection(connection);
    int index = 0;
    GetFunctionIndex(operation, TwainNames, 9, index);
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        sSqlManager::ThrowException(8009, operation);
    // Handled before Scanner() is called, which would otherwise create a scanner only to destroy
    // it.
    if (index == Release) {
        app->ReleaseScanner();
        return ReturnValue(manager, result, "");
    }
    CRookTwain& scanner = app->Scanner();
    sParamStringArray arguments;
    if (index == SaveToFile || index == SaveToDB) {
        std::string call = text ? text : "";
        arguments.FillStringArray(call.data(), false);
    }
    std::string value;
    switch (index) {
    case Scan:
        scanner.BeginAcquire(nullptr);
        break;
    case ScanModal: {
        // The window is looked up before the modal run, because the focus can be elsewhere once
        // the run ends.
        QWidget* focused = QApplication::focusWidget();
        QWidget* parent = focused ? focused->window() : nullptr;
        value = scanner.ModalAcquire(parent) ? "1" : "0";
        if (parent && QApplication::activeWindow() != parent)
            QApplication::alert(ui::MainWindow() ? ui::MainWindow() : parent, 1000);
        break;
    }
    case SelectSource:
        scanner.SelectSource(nullptr);
        break;
    case SaveToFile:
        value = scanner.IsPicture()
                    ? text::Format("%d", scanner.SaveImage(arguments.GetAtString(0).c_str(),
                                                           arguments.GetAtString(1).c_str()))
                    : "-2";
        break;
    case SaveToDB: {
        if (!scanner.IsPicture()) {
            value = "-2";
            break;
        }
        const std::uint32_t id = scanner.SaveToDB(
            *connection, arguments.GetAtString(0).c_str(), arguments.GetAtString(1).c_str(),
            arguments.GetAtString(2).c_str());
        // The caller gets "0" for a failed save; the reason goes to the debug output only.
        if (id == 0 && !scanner.LastError().empty())
            app->PutInDebug("TWAIN_SAVETODB: " + scanner.LastError(), 1, 0);
        value = text::Format("%u", id);
        break;
    }
    case CheckScanner: {
        // The chain stops at the first step that fails, yet both close calls below run in every
        // case, the source before its manager.
        const bool found = scanner.TwainAvailable() && scanner.OpenSourceManager()
                           && scanner.OpenDefaultSource();
        scanner.CloseSource();
        scanner.CloseSourceManager();
        value = found ? "1" : "0";
        break;
    }
    case IsPicture:
        value = scanner.IsPicture() ? "1" : "0";
        break;
    case CopyToClipboard:
        value = scanner.IsPicture() ? text::Format("%d", scanner.CopyToClipboard()) : "-2";
        break;
    default:
        break;
    }
    return ReturnValue(manager, result, value);
}

// The window and ValueOf arguments are unnamed because scanner calls do not use them; they are
// there for the handlers' common signature.
#define QUOR_TWAIN_HANDLER(Handler, Operation)                                              \
    std::int32_t sXFunction::Handler(CDatabaseEx* connection, char* text, std::string* result, \
                                     QWidget*, ValueOf)                                      \
    {                                                                                        \
        return xTWAIN(connection, Operation, text, result);                                  \
    }

QUOR_TWAIN_HANDLER(xTwain_Scan, "Scan")
QUOR_TWAIN_HANDLER(xTwain_ScanModal, "ScanModal")
QUOR_TWAIN_HANDLER(xTwain_SelectSource, "SelectSource")
QUOR_TWAIN_HANDLER(xTwain_SaveToFile, "SaveToFile")
QUOR_TWAIN_HANDLER(xTwain_SaveToDB, "SaveToDB")
QUOR_TWAIN_HANDLER(xTwain_CheckScanner, "CheckScanner")
QUOR_TWAIN_HANDLER(xTwain_IsPicture, "IsPicture")
QUOR_TWAIN_HANDLER(xTwain_Release, "Release")
QUOR_TWAIN_HANDLER(xTwain_CopyToClipboard, "CopyToClipboard")

#undef QUOR_TWAIN_HANDLER

CRookTwain& CLaunchpadApp::Scanner()
{
    // The reference stays good only until ReleaseScanner, so callers fetch it anew for each call
    // instead of storing it.
    if (!m_scanner)
        m_scanner = std::make_unique<CRookTwain>();
    return *m_scanner;
}

void CLaunchpadApp::ReleaseScanner()
{
    // Without a scanner this does nothing; after it, the next Scanner() call starts with a new
    // object.
    m_scanner.reset();
}
