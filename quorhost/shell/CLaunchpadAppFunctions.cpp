// The built-in function table and its registration at start-up, and the host calls the
// built-ins make of the windows above the shell.
#include "shell/CLaunchpadApp.h"

#include "shell/CXFuncRecognizer.h"
#include "shell/sXFunction.h"

#include <except/CException.h>
#include <interpreter/sException.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>

#include <array>
#include <string>

namespace {

// Pairs the names scripts call with their handlers and hands them to the runtime once a connection
// exists. DoInit_xFunction walks the table row by row, then marks by name the built-ins that run
// on the interface thread, so both steps rely on the same spellings. The other methods answer host
// calls: mail and designer requests end in an exception, the end of a connection goes to the role
// manager and then the base class, and a record list is moved to a given row.
struct FunctionRow
{
    const char* name;
    PlugInFunction handler;
    // May be null; in the table the rows for UTIL and PROLE set one.
    sRuntimeHost::CallTextMasker masker;
};

// Position matters: the table takes names by index and the registration marks a range of indexes.
// A name put in the middle shifts those after it, so the rows and that range must move with it.
constexpr std::array<const char*, 36> Names = {
    "UTIL", "DATE", "VB", "XML", "J", "EDITZPROC", "OCX", "THREAD", "GETID", "INVISIBLE",
    "SQL", "EXEC", "ARR", "EVENT", "DIALOG", "TREE", "MDI", "WINDOW", "FILE", "REPORT",
    "LOGIN", "TABLE", "TWAIN_CHECKSCANNER", "TWAIN_SELECTSOURCE", "TWAIN_SCAN",
    "TWAIN_SCANMODAL", "TWAIN_ISPICTURE", "TWAIN_SAVETOFILE", "TWAIN_SAVETODB",
    "TWAIN_COPYTOCLIPBOARD", "TWAIN_RELEASE", "DLL", "OCXFREE", "PERMISSIONS", "PROLE",
    "QUERYNAMESLIST"};

// The rows in their order, ended by a row without a name.
const FunctionRow FunctionTable[] = {
    {Names[0], sXFunction::xUtil, sXFunction::MaskUtilCall},
    {Names[1], sXFunction::xDate, nullptr},
    {Names[2], sXFunction::xVB, nullptr},
    {Names[3], sXFunction::xXML, nullptr},
    {Names[4], sXFunction::xJ, nullptr},
    {Names[5], sXFunction::xEditZProc, nullptr},
    {Names[6], CLaunchpadApp::xOcxMethod, nullptr},
    {Names[7], CLaunchpadApp::xDoThread, nullptr},
    {Names[8], sXFunction::xGetId, nullptr},
    {Names[9], sXFunction::xInvisible, nullptr},
    {Names[10], sXFunction::xDoSql, nullptr},
    {Names[11], sXFunction::xDoExec, nullptr},
    {Names[12], sXFunction::xArr, nullptr},
    {Names[13], sXFunction::xDoEvent, nullptr},
    {Names[14], sXFunction::xDialog, nullptr},
    {Names[15], sXFunction::xTree, nullptr},
    {Names[16], sXFunction::xMDI, nullptr},
    {Names[17], sXFunction::xWindow, nullptr},
    {Names[18], sXFunction::xFile, nullptr},
    {Names[19], sXFunction::xReport, nullptr},
    {Names[20], sXFunction::xLogin, nullptr},
    {Names[21], sXFunction::xTable, nullptr},
    {Names[22], sXFunction::xTwain_CheckScanner, nullptr},
    {Names[23], sXFunction::xTwain_SelectSource, nullptr},
    {Names[24], sXFunction::xTwain_Scan, nullptr},
    {Names[25], sXFunction::xTwain_ScanModal, nullptr},
    {Names[26], sXFunction::xTwain_IsPicture, nullptr},
    {Names[27], sXFunction::xTwain_SaveToFile, nullptr},
    {Names[28], sXFunction::xTwain_SaveToDB, nullptr},
    {Names[29], sXFunction::xTwain_CopyToClipboard, nullptr},
    {Names[30], sXFunction::xTwain_Release, nullptr},
    {Names[31], CLaunchpadApp::xDoDLL, nullptr},
    {Names[32], CLaunchpadApp::xFreeOcx, nullptr},
    {Names[33], sXFunction::xPermissions, nullptr},
    {Names[34], sXFunction::xPriviledgedRole, sXFunction::MaskRoleCall},
    {Names[35], sXFunction::xQueryNamesList, nullptr},
    {nullptr, nullptr, nullptr},
};

[[noreturn]] void NotAvailableHere(const char* what)
{
    interp::ThrowUnavailable(what);
}

}

void CLaunchpadApp::DoInit_xFunction()
{
    // The resource connection is preferred and the first one is the fallback. With neither, the
    // method leaves before registering a single built-in.
    sSqlManager* connection = GetResourceConnect() ? GetResourceConnect() : GetFirstConnect();
    if (!connection)
        return;
    try {
        sSqlManager::Put_Result(0);
        connection->put_Int_Alias("_SEEK", 0, 0);
        connection->put_Int_Alias("DLGACTION", 0, 0);
        s_language = 1;
        // Stops at the first row lacking a name or a handler, so a null handler in mid-table would
        // leave out the rows below it.
        for (const FunctionRow* row = FunctionTable; row->name && row->handler; ++row)
            RegisterFunction(row->name, row->handler, row->masker);
        // The families of windows, registered objects and the scanner run on the interface
        // thread.
        for (const char* family : {"OCX", "OCXFREE", "DLL", "DIALOG", "TREE", "MDI", "WINDOW"})
            SetInterfaceFunction(family);
        // Indexes 22 to 30 are the nine names from TWAIN_CHECKSCANNER to TWAIN_RELEASE.
        for (int row = 22; row <= 30; ++row)
            SetInterfaceFunction(Names[row]);
    } catch (CException& error) {
        // A failure ends the registration at that point: rows registered before it stay, and the
        // error is reported rather than passed on.
        sUtil::ReportError(error, false, connection, false);
    }
}

void CLaunchpadApp::ConnectionEnds(const sSqlManager* connection)
{
    if (m_roleManager)
        m_roleManager->ConnectionEnds(connection);
    sRuntimeHost::ConnectionEnds(connection);
}

void CLaunchpadApp::SendSupportMail(const char*, const char*, const char*, bool)
{
    NotAvailableHere("SendSupportMail");
}

void CLaunchpadApp::RequestDesignerEdit(const TEditObject&)
{
    NotAvailableHere("EDITZPROC");
}

void CLaunchpadApp::RequestDesignerNew(const TDesignerNewObject&)
{
    NotAvailableHere("EDITZPROC");
}

void CLaunchpadApp::RefreshRecordList(sFieldsManager& fields, int focusRow)
{
    // Fields without a list control are left alone. The row is set first because ShowCurrent takes
    // no row of its own.
    if (sRecordList* list = fields.GetControl()) {
        list->SetCurrentRow(focusRow);
        list->ShowCurrent();
    }
}

std::string CLaunchpadApp::CurrentWorkstation() const
{
    return {};
}
