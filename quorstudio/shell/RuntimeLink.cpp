// The designer's side of the link to the runtime program.
#include "shell/RuntimeLink.h"

#include "shell/CDlgRunObject.h"
#include "shell/CMainFrame.h"
#include "shell/CProjectNavigateWnd.h"
#include "shell/CRookDesignerApp.h"
#include "shell/CSelectModuleDlg.h"
#include "shell/ObjectLocator.h"
#include "shell/StatementValues.h"

#include <quorcore/CErrorHandler.h>
#include <quorcore/CProcessManager.h>
#include <quorcore/TData.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <shelfwork/ObjectDialogs.h>

#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QAction>

#include <cstdlib>
#include <optional>

namespace quorstudio {

namespace {

// Starts the runtime program from the designer, sends it commands and answers the requests that
// come back. Outgoing calls go through the frame's process link, and a command that finds no
// linked runtime first starts one through the module dialog. A start turns the chosen module, call
// and connection into a command line, while the password travels separately. Incoming packets are
// told apart by their code and open an object, show it in the manager or bring up the dialog for a
// new one. Running the edited object saves it, picks a module when a start is needed and sends the
// call.
constexpr const char* RuntimeProgramName = "QuorHost";
constexpr const char* DebugModeVariable = "QUOR_DEBUG_MODE";
// The %s takes the object's name; ExecuteObject shows this text when ModuleToRun comes back empty.
constexpr const char* NoModuleToRunText =
    "Объект %s не может быть исполнен: исполняющая программа запускается на модуле, а в "
    "базе данных нет ни одного модуля. Создайте модуль и включите в него объект.";

// Sets a variable of this program's environment for the time of a start, so that only
// the program started then gets it; the old value comes back afterwards.
class EnvironmentForStart
{
public:
    // The name is kept as a pointer, so it has to outlive this object, as a string constant does.
    EnvironmentForStart(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value, 1);
    }
    ~EnvironmentForStart()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would restore the variable a second time, at the end of its own life.
    EnvironmentForStart(const EnvironmentForStart&) = delete;
    EnvironmentForStart& operator=(const EnvironmentForStart&) = delete;

private:
    const char* m_name;
    // Empty optional means the variable was not set and must be removed again; an optional holding
    // an empty text means it was set to nothing and is put back so.
    std::optional<std::string> m_old;
};

}

std::string QuoteArgument(const std::string& value)
{
    // Backslashes are literal unless a quote follows them: before a quote (also the
    // closing one) each is doubled, and the quote itself is escaped.
    std::string quoted = "\"";
    // Length of the run of backslashes read but not yet written; how many go out depends on the
    // character that follows.
    std::size_t backslashes = 0;
    for (const char c : value) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // For a\"b the run is 1, so 1 * 2 + 1 = 3 backslashes go before the quote, and the
            // reader gets back one backslash and the quote.
            quoted.append(backslashes * 2 + 1, '\\');
            quoted += '"';
        } else {
            quoted.append(backslashes, '\\');
            quoted += c;
        }
        backslashes = 0;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

// Gives, for example, QuorHost -d:"Main" -u:"clerk" -m:"SALES" DIALOG Orders. The call string goes
// last and unquoted, so its blanks still separate its words.
std::string RuntimeCommandLine(const std::string& programName, const RuntimeStart& start)
{
    std::string line = programName;
    if (start.useConnection) {
        line += " -d:" + QuoteArgument(start.dataSource);
        // The user is quoted as well: a name with a blank must not become a second switch.
        line += " -u:" + QuoteArgument(start.user);
    }
    line += " -m:" + QuoteArgument(start.module) + " ";
    line += start.callString;
    return line;
}

// For a dialog named Orders the call becomes "DIALOG Orders". A type that is not in Rows gives
// false and leaves both texts as they were.
bool ExecuteTexts(int type, const std::string& name, std::string& caption, std::string& call)
{
    struct Row
    {
        int type;
        const char* what;
        const char* keyword;
    };
    static constexpr Row Rows[] = {
        {BRTypeDialog, "диалог ", "DIALOG "},
        {BRTypeBrowser, "список ", "BROWSER "},
        {BRTypeMDI, "MDI окно ", "MDI "},
        {BRTypeProc, "процедуру ", "EXECUTE "},
    };
    for (const Row& row : Rows)
        if (row.type == type) {
            caption = std::string("Исполнить ") + row.what + name + "?";
            call = row.keyword + name;
            return true;
        }
    return false;
}

// Both references are kept, so the frame and the application must outlive the link.
RuntimeLink::RuntimeLink(CMainFrame& frame, CRookDesignerApp& app) : m_frame(frame), m_app(app) {}

std::string RuntimeLink::RuntimeProgramPath()
{
    // The name is appended directly, so the folder path has to end with its separator.
    return folders::Path(folders::Kind::Program) + RuntimeProgramName;
}

// False also when the frame has no process link; a caller that has just seen true may therefore
// use ProcessLink() without a null check.
bool RuntimeLink::IsRunning() const
{
    CProcessManager* link = m_frame.ProcessLink();
    return link && link->CheckProcessLink();
}

// A runtime that is already linked is enough: the call returns true at once, without a dialog and
// without looking at the module. Otherwise the user confirms the module, and cancelling gives
// false.
bool RuntimeLink::StartRuntime(const std::string& module)
{
    if (IsRunning())
        return true;
    CSelectModuleDlg dialog(m_app.GetDatabase(), m_app, &m_frame);
    dialog.m_strModuleCode = module.empty() ? m_frame.CurrentModule() : module;
    if (dialog.DoModal() != IDOK)
        return false;
    // The data source and user are left empty, which makes the other overload take them from the
    // open database.
    RuntimeStart start;
    start.module = dialog.m_strModuleCode;
    start.callString = dialog.m_strCallString;
    start.useConnection = dialog.m_bUseConnection;
    StartRuntime(RuntimeProgramPath(), start);
    // The start code is not passed on; success is judged by whether the runtime is linked now.
    return IsRunning();
}

// Takes the start by value, since the missing data source and user are filled in for this start
// alone. The result is a CProcessManager start code, not a bool.
int RuntimeLink::StartRuntime(const std::string& programPath, RuntimeStart start)
{
    CProcessManager* link = m_frame.ProcessLink();
    if (!link)
        return CProcessManager::StartNoExchangeWindow;
    CDatabaseEx* database = m_app.GetDatabase();
    std::string password;
    if (start.useConnection && database) {
        try {
            // A data source or user given by the caller wins; the database is asked just for what
            // is empty.
            if (start.dataSource.empty())
                database->GetDSN(start.dataSource);
            if (start.user.empty())
                database->GetUserNameA(start.user);
            database->GetPassword(password);
        } catch (const CDBException& e) {
            m_app.GetErrorHandler()->ErrMessageBox(e, &m_frame, nullptr, MB_ICONERROR);
            // This way out does not reach StartProcess, so the password has to be wiped here.
            text::Wipe(password);
            return CProcessManager::StartNotCreated;
        }
    }
    const std::string commandLine = RuntimeCommandLine(RuntimeProgramName, start);
    // The runtime takes the debug mode only from a starter it is linked to.
    const EnvironmentForStart debugMode(DebugModeVariable, "1");
    // The password goes on a descriptor of the started program, never on its command line
    // or in its environment; StartProcess wipes it once written.
    if (start.useConnection)
        return link->StartProcess(programPath.c_str(), commandLine.c_str(), password);
    // The debug variable is still set while StartProcess runs, as the guard is destroyed after the
    // returned value has been computed. An unnamed guard would be gone before the start.
    return link->StartProcess(programPath.c_str(), commandLine.c_str());
}

// Returns 1 when the command was sent, or for RuntimeRunning when the runtime is linked, and 0
// otherwise. What SendCommand returns is not looked at, so 1 says nothing about success inside the
// runtime. Answers come back in data.
int RuntimeLink::SendRuntimeCommand(int code, RuntimeCommandData& data)
{
    CProcessManager* link = m_frame.ProcessLink();
    if (!link)
        return 0;
    // Asking whether the runtime runs must not start it, so this code is answered before
    // StartRuntime.
    if (code == RuntimeRunning)
        return IsRunning() ? 1 : 0;
    // With no runtime linked this opens the module dialog, so any command from here on may wait
    // for the user.
    if (!StartRuntime())
        return 0;
    // Created after the module dialog has closed, and kept to the end of the call by its name.
    const CWaitCursor wait;
    switch (code) {
    case RuntimeEvaluate:
    case RuntimeSubstitute: {
        if (data.text.empty())
            return 0;
        const TScript script(data.text);
        TScript answer;
        link->SendCommand(static_cast<std::uint32_t>(code), &script, &answer);
        data.answer = answer.m_strScript;
        return 1;
    }
    case RuntimeBrowse:
    case RuntimeExecute: {
        if (data.text.empty())
            return 0;
        // No answer is read back for these two codes; the runtime's window is brought forward
        // before the command goes out.
        link->ActivateOpponentWindow();
        const TScript script(data.text);
        link->SendCommand(static_cast<std::uint32_t>(code), &script, nullptr);
        return 1;
    }
    // Unlike the cases above, this one sends an empty text too.
    case RuntimeColumnNames: {
        const TScript script(data.text);
        TArrayString answer;
        link->SendCommand(static_cast<std::uint32_t>(code), &script, &answer);
        data.columns = answer.m_array;
        return 1;
    }
    case RuntimeUserName: {
        TScript answer;
        link->SendCommand(static_cast<std::uint32_t>(code), nullptr, &answer);
        data.answer = answer.m_strScript;
        return 1;
    }
    default:
        return 0;
    }
}

// The packet's code selects how its bytes are unpacked. An empty packet, an unknown code or bytes
// that UnPuck rejects give 0; a nonzero result can come only from OpenRequest.
std::intptr_t RuntimeLink::OnRuntimeRequest(const COPYDATASTRUCT& packet)
{
    if (!packet.lpData || packet.cbData == 0)
        return 0;
    ObjectLocator* locator = m_frame.Locator();
    switch (packet.dwData) {
    case quorcore::EditObjectCommand: {
        TEditObject request;
        if (!request.UnPuck(ImageOf(packet)) || !locator)
            return 0;
        m_frame.activateWindow();
        // This key carries group 0; the substitution case changes the group in the location alone
        // and leaves the key as it is.
        const TESObject key(request.m_nObjectType, -1, request.m_strObjectName, 0);
        TObjectLocation location;
        location.m_object = key;
        location.m_strModule = request.m_strModuleName;
        switch (request.m_nOpenMode) {
        case 0:
            locator->ShowObjectInManager(location);
            return locator->OpenRequest(0x2, request.m_strModuleName, key, {});
        case 1: {
            // The substitution manager shows the user's group; the base object's editor
            // opens, as the request names no group.
            const int group = locator->RuntimeUserGroup(key, request.m_strUserName);
            // Without administration or a group for the user nothing is shown or opened, so this
            // check stands before the first call that shows something.
            if (!locator->Administration() || group <= 0)
                return 0;
            location.m_nKind = 1;
            location.m_object.m_groupId = group;
            locator->ShowObjectInManager(location);
            return locator->OpenRequest(0x2, request.m_strModuleName, key, {});
        }
        // Shows the place in the manager and opens no editor, hence the plain 0.
        case 2:
            location.m_nKind = 2;
            locator->ShowObjectInManager(location);
            return 0;
        case 3:
            // Here the user's name is passed on as it came; the module name of the request is not
            // used.
            locator->OpenInRuntimeContext(key, request.m_strUserName);
            return 0;
        default:
            return 0;
        }
    }
    case quorcore::NewObjectCommand: {
        TDesignerNewObject request;
        if (!request.UnPuck(ImageOf(packet)))
            return 0;
        m_frame.activateWindow();
        CDlgObjectNew dialog(&m_frame);
        dialog.m_nObjectType = request.m_nObjectType;
        // The mode sets the category and how much is filled in beforehand: a base object gets name
        // and module, a template the name, a substitute neither. Another mode returns before the
        // dialog opens.
        switch (request.m_nMode) {
        case 0:
            dialog.m_nCategory = CategoryBase;
            dialog.m_strObjectName = request.m_strObjectName;
            // A base object without a module is offered under "@FREE" instead of an empty module
            // code.
            dialog.m_strModuleCode =
                request.m_strModuleName.empty() ? "@FREE" : request.m_strModuleName;
            break;
        case 1:
            dialog.m_nCategory = CategoryTemplate;
            dialog.m_strObjectName = request.m_strObjectName;
            break;
        case 2:
            dialog.m_nCategory = CategorySubstitute;
            break;
        default:
            return 0;
        }
        dialog.DoModal();
        return 0;
    }
    default:
        return 0;
    }
}

// Finds the object of the active editor that can be run. The outputs are set only when the result
// is true. A missing locator or editor counts as nothing to run, which lets the menu update call
// this at any time.
bool RuntimeLink::ExecutableObject(int& type, std::string& name) const
{
    ObjectLocator* locator = m_frame.Locator();
    IEditedObject* editor = locator ? locator->ActiveEditor() : nullptr;
    if (!editor)
        return false;
    const int mode = editor->EditedOpenMode();
    if (mode != ModeObject && mode != ModeSubstitute && mode != ModeExtSegment)
        return false;
    const TESObject object = editor->EditedObject();
    // Relies on the runnable kinds lying between these two codes; ExecuteTexts still looks the
    // exact kind up.
    if (object.m_type < BRTypeDialog || object.m_type > BRTypeProc)
        return false;
    type = object.m_type;
    name = object.m_name;
    return true;
}

// Chooses the module for a start. Without a database the selected module is returned unchecked.
// Database errors leave as CDBException, which ExecuteObject catches; an empty result means that
// no module was found.
std::string RuntimeLink::ModuleToRun(int type, const std::string& name) const
{
    const std::string selected = m_frame.CurrentModule();
    CDatabaseEx* database = m_app.GetDatabase();
    if (!database)
        return selected;
    // The selected module when it holds the object, else the first that does, else a
    // module of the repository: the selected one, or the first of all.
    StatementValues values;
    // The statement's six markers are filled by position as type, name, selected, type, name,
    // selected, so the same three values are added twice. Changing the order of the subqueries
    // means changing this order too.
    values.Number("Type", type).Text("Name", name).Text("Selected", selected);
    values.Number("Type", type).Text("Name", name).Text("Selected", selected);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    // min() yields NULL when nothing matches, which lets coalesce go on to the next subquery. With
    // A selected and the object in C and B, the first gives NULL and the second gives B; with the
    // object in no module, the third gives A if it exists.
    if (!database->GetOneRecord(
            "SELECT coalesce((SELECT min(mo.[ModuleCode]) FROM [dbo].[xModule_Object] mo "
            "WHERE mo.[id_ObjectType] = ? AND mo.[ObjectName] = ? AND mo.[ModuleCode] = ?), "
            "(SELECT min(mo.[ModuleCode]) FROM [dbo].[xModule_Object] mo WHERE "
            "mo.[id_ObjectType] = ? AND mo.[ObjectName] = ?), (SELECT min(m.[ModuleCode]) FROM "
            "[dbo].[xModules] m WHERE m.[ModuleCode] = ?), (SELECT min(m.[ModuleCode]) FROM "
            "[dbo].[xModules] m))",
            row, values.List())
        || row.GetSize() == 0 || row[0]->m_varValue.m_dwType == DBVT_NULL)
        return {};
    std::string module;
    row[0]->m_varValue.GetData(module, -1);
    return module;
}

// Each step can end the run quietly: nothing runnable, the question declined, the save refused, no
// module, the start cancelled. The command is sent once all of them have passed.
void RuntimeLink::ExecuteObject()
{
    int type = 0;
    std::string name;
    if (!ExecutableObject(type, name))
        return;
    // The locator and editor are not null here, because ExecutableObject has just found both.
    IEditedObject* editor = m_frame.Locator()->ActiveEditor();
    CDlgRunObject dialog(&m_frame);
    if (!ExecuteTexts(type, name, dialog.m_strCaption, dialog.m_strCallText))
        return;
    // The save is tried only after the user agreed, and comes before the start and the command, so
    // that the runtime is not asked to run an object whose changes are still unsaved.
    if (dialog.DoModal() != IDOK || !editor->SaveModifiedForRun())
        return;
    // The module matters just for a start; a linked runtime gets the call whatever module it was
    // started on.
    if (!IsRunning()) {
        std::string module;
        try {
            module = ModuleToRun(type, name);
        } catch (const CDBException& e) {
            m_app.GetErrorHandler()->ErrMessageBox(e, &m_frame, nullptr, MB_ICONERROR);
            return;
        }
        if (module.empty()) {
            ui::MessageBox(&m_frame,
                           text::Format(NoModuleToRunText, name.c_str()), nullptr,
                           MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Cancelled, or a start that failed and has said why.
        if (!StartRuntime(module))
            return;
    }
    RuntimeCommandData data;
    data.text = dialog.m_strCallText;
    // The runtime is linked by now, so the StartRuntime inside this call returns at once and does
    // not ask for the module again.
    SendRuntimeCommand(RuntimeExecute, data);
}

// The handlers capture this, so the link must live as long as the router can call them. The update
// handlers set when a command is enabled, and the command handlers check the link again, as it may
// have gone in between.
void RuntimeLink::RegisterCommands(ui::CommandRouter& router)
{
    router.OnCommand(41002, [this] { StartRuntime(); });
    router.OnUpdate(41002, [this](CCmdUI& state) {
        state.Enable(m_frame.ProcessLink() != nullptr && !IsRunning());
    });
    router.OnCommand(41003, [this] {
        if (IsRunning())
            m_frame.ProcessLink()->StopProcess();
    });
    // Enabling asks CanStopProcess rather than IsRunning, so the item can be grey while a runtime
    // is linked.
    router.OnUpdate(41003, [this](CCmdUI& state) {
        CProcessManager* link = m_frame.ProcessLink();
        state.Enable(link && link->CanStopProcess());
    });
    router.OnCommand(41102, [this] {
        if (!IsRunning())
            return;
        m_frame.ProcessLink()->ActivateOpponentWindow();
        m_frame.ProcessLink()->MaximizeOpponentWindow();
    });
    router.OnUpdate(41102, [this](CCmdUI& state) { state.Enable(IsRunning()); });
    router.OnCommand(41177, [this] { ExecuteObject(); });
    // Without a linked runtime the command starts one.
    router.OnUpdate(41177, [this](CCmdUI& state) {
        // ExecutableObject is called for its result; the type and name are thrown away here and
        // found anew when the command runs.
        int type = 0;
        std::string name;
        state.Enable(m_frame.ProcessLink() != nullptr && ExecutableObject(type, name));
    });
}

}
