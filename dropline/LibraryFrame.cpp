// The library's resources, error handler and binding to the designer program.
#include "dropline/LibraryFrame.h"

#include <except/CException.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/LibraryEntry.h>
#include <stockroom/IQueryGlobalAPP.h>
#include <stockroom/ModuleEntry.h>
#include <ui/MainWindow.h>
#include <ui/Resources.h>

namespace dropline {

namespace {
// Limits the missing-host message to one showing until ForgetHostInterface resets it.
bool g_missingHostShown = false;
}

ui::ResourceModule& LibraryResources()
{
    // The library joins the resource chain when it is loaded.
    static ui::ResourceModule resources("Dropline", QStringLiteral(":/dropline"));
    return resources;
}

namespace {
// Its initialiser makes the call at load time; the reference itself is not used.
[[maybe_unused]] ui::ResourceModule& g_loaded = LibraryResources();
}

CErrorHandler& LibraryErrorHandler()
{
    // The address of this function identifies the module whose handle the handler gets.
    static CErrorHandler handler(
        GetModuleHandleOf(reinterpret_cast<const void*>(&LibraryErrorHandler)));
    return handler;
}

// Turns a COleException into null, so callers must test the result.
IQueryGlobalAPP* HostInterface()
{
    try {
        return &GetHostInterface();
    } catch (const COleException& e) {
        if (!g_missingHostShown) {
            // Set before the box opens, so a call made while it is showing does not open a second.
            g_missingHostShown = true;
            CSetResourceHandle resources(&LibraryResources());
            LibraryErrorHandler().ErrMessageBox(
                e.GetErrorMessage() + " Меню не может быть показано.", ui::MainWindow());
        }
        return nullptr;
    }
}

void ForgetHostInterface()
{
    stockroom::ForgetHostInterface();
    g_missingHostShown = false;
}

}
