// The recogniser of function groups and its two groups: the permission library's entry
// points found by name, and the privileged role objects behind their handles.
#include "shell/CXFuncRecognizer.h"

#include "shell/CLaunchpadApp.h"
#include "shell/sXFunction.h"

#include <gatehouse/Exports.h>
#include <gatehouse/TPOptions.h>
#include <interpreter/sSqlManager.h>
#include <quorstores/CExternDLL.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <atomic>
#include <cstdlib>

namespace {

// Runs functions named in a text such as "NAME, a, b". Recognize fills the function list on first
// use, splits the text, finds the name without regard to case, checks the parameter count and
// hands the id to the group's ExecuteFunction; a code other than Ok becomes a message box.
// CPermissionsWrapper forwards to a library loaded for each call and keeps nothing between calls.
// CRoleManager keeps role objects that later calls reach by handle, so it has to outlive the
// single call. The sXFunction entries connect both groups to the interpreter.
std::string Number(long value)
{
    return std::to_string(value);
}

// The call text as the recogniser reads it: blanks skipped, then cut at every plain comma
// (quotes are not respected here), each piece trimmed; empty pieces stay.
std::vector<std::string> SplitCall(const char* text)
{
    // "F, ,b" gives "F", "" and "b", and "F," gives "F" and "". Blank or null text gives no
    // elements, which Recognize reports as a syntax error.
    std::vector<std::string> elements;
    std::string_view rest = text ? text : "";
    rest = text::TrimLeftView(rest);
    if (rest.empty())
        return elements;
    for (;;) {
        const std::size_t comma = rest.find(',');
        // The pieces are copied, so the result does not depend on the caller's text staying alive.
        elements.emplace_back(text::TrimView(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return elements;
}

// Null when no host is running; the callers pass that on as the parent.
QWidget* MainWindow()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetMainWindow() : nullptr;
}

std::int32_t ToNumber(const std::string& text)
{
    // Reads the leading decimal number and ignores the rest: "12abc" gives 12, while an empty or
    // non-numeric piece gives 0.
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

}

CXFuncRecognizer::~CXFuncRecognizer() = default;

// The limits count the parameters after the name, both ends included.
void CXFuncRecognizer::AddFunction(const char* name, int id, int minimum, int maximum)
{
    m_functions.Add(std::make_unique<TFuncDescr>(name, id, minimum, maximum));
}

void CXFuncRecognizer::Recognize(sSqlManager* connection, const char* text, std::string& result)
{
    // The list is filled here and not in the constructor, because a base class constructor cannot
    // reach the derived class's RegisterFunctions.
    if (m_functions.Count() == 0)
        RegisterFunctions();
    const std::vector<std::string> elements = SplitCall(text);
    int code = Syntax;
    if (!elements.empty()) {
        code = NotFound;
        for (TListItem* item = m_functions.First(); item; item = item->Next()) {
            const auto* function = static_cast<const TFuncDescr*>(item);
            if (!text::EqualNoCase(function->m_name, elements[0]))
                continue;
            // The name itself is not counted, so "OBJ_DROP, 5" has one parameter. ExecuteFunction
            // relies on this check: it reads elements up to the registered minimum without testing
            // the size.
            const int count = static_cast<int>(elements.size()) - 1;
            code = count < function->m_minParams || count > function->m_maxParams
                       ? static_cast<int>(ParameterCount)
                       : ExecuteFunction(connection, function->m_id, elements, result);
            // The first entry with the name decides, even when its parameter count does not fit; a
            // second entry under the same name would never be reached.
            break;
        }
    }
    // Success is silent. On failure the message box is the only sign, since Recognize returns
    // nothing.
    if (code == Ok)
        return;
    std::string message;
    GetErrorText(code, text ? text : "", elements, message);
    ui::AppMessageBox(message, MB_OK);
}

// Returns false and an empty message for a code it does not know. The groups answer their own
// codes first and pass the others here.
bool CXFuncRecognizer::GetErrorText(int code, const char* text,
                                    const std::vector<std::string>& elements, std::string& message)
{
    const std::string first = elements.empty() ? std::string() : elements[0];
    switch (code) {
    case Ok:
        message = "OK";
        return true;
    case NotFound:
        message = text::FillArguments("Функция %s не найдена!", {first});
        return true;
    case Syntax:
        message = text::FillArguments("Синтаксическая ошибка!\r\n%s", {text});
        return true;
    case ParameterCount:
        message = text::FillArguments("Функция %s. Количество параметорв неверно!", {first});
        return true;
    case Unknown:
        message = "Неопознанная ошибка!";
        return true;
    default:
        message.clear();
        return false;
    }
}

// The ids are tied to ExecuteFunction: 1 to 4 work on the options, and 5 to 7 index its table of
// entry names. Renumbering here means changing both there.
void CPermissionsWrapper::RegisterFunctions()
{
    AddFunction("GET_OPTIONS_TRACE", 1, 0, 0);
    AddFunction("GET_OPTIONS_MSG", 2, 0, 0);
    AddFunction("SET_OPTIONS_TRACE", 3, 1, 1);
    AddFunction("SET_OPTIONS_MSG", 4, 1, 1);
    AddFunction("COLLECT_GARBAGE", 5, 0, 0);
    AddFunction("COPY_PERMISSIONS_DLG", 6, 0, 0);
    AddFunction("COPY_PERMISSIONS", 7, 8, 8);
}

int CPermissionsWrapper::ExecuteFunction(sSqlManager* connection, int id,
                                         const std::vector<std::string>& elements,
                                         std::string& result)
{
    // The library is loaded for the call and freed after it; the program links it as
    // well, so its state (the live options among it) stays for the run.
    CExternDLL library(LibraryName);
    QWidget* parent = MainWindow();
    // The four option functions share one entry point. A library that did not open, an entry not
    // found and a null options pointer all end in Unknown here; LibraryMissing and
    // EntryPointMissing belong to the ids above 4.
    if (id <= 4) {
        using GetOptions = TPOptions* (*)(CDatabase*, int, QWidget*);
        auto entry = library.IsOpened()
                         ? reinterpret_cast<GetOptions>(library.GetNonRegFun("UP_GetOptions"))
                         : nullptr;
        TPOptions* options = entry ? entry(connection, 1, parent) : nullptr;
        if (!options)
            return Unknown;
        switch (id) {
        case 1:
            // The comparison turns the flag into "1" or "0", whatever nonzero value it holds.
            result = Number(options->m_traceFlag != 0);
            break;
        case 2:
            result = Number(options->m_messageFlag != 0);
            break;
        case 3:
            // Writes straight into the options object the library returned. Any nonzero number
            // switches the flag on, and `result` stays as it was.
            options->m_traceFlag = ToNumber(elements[1]) != 0;
            break;
        default:
            options->m_messageFlag = ToNumber(elements[1]) != 0;
            break;
        }
        return Ok;
    }
    if (!library.IsOpened())
        return LibraryMissing;
    static constexpr const char* Names[] = {"xCollectGarbage", "UP_CopyPermissionsDlg",
                                            "UP_CopyPermissions"};
    // The id selects the name: 5 gives xCollectGarbage, 6 UP_CopyPermissionsDlg and 7
    // UP_CopyPermissions. An id added without a name would read past the table.
    void* entry = library.GetNonRegFun(Names[id - 5]);
    if (!entry)
        return EntryPointMissing;
    bool done = false;
    if (id == 5) {
        // The casts take their types from the declarations in the library's header, so the call
        // follows a signature changed there.
        done = reinterpret_cast<decltype(&::xCollectGarbage)>(entry)(connection, parent);
    } else if (id == 6) {
        done = reinterpret_cast<decltype(&::UP_CopyPermissionsDlg)>(entry)(connection, parent);
    } else {
        std::int32_t p[8];
        // Element 0 is the function name, so p[0] comes from elements[1] and p[7] from
        // elements[8]. The registered count of exactly 8 guarantees that all of them exist.
        for (int i = 0; i < 8; ++i)
            p[i] = ToNumber(elements[i + 1]);
        done = reinterpret_cast<decltype(&::UP_CopyPermissions)>(entry)(
            connection, parent, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    }
    // An operation that reports false is still a completed call: the caller gets "0" and no
    // message box appears.
    result = Number(done);
    return Ok;
}

bool CPermissionsWrapper::GetErrorText(int code, const char* text,
                                       const std::vector<std::string>& elements,
                                       std::string& message)
{
    if (code == LibraryMissing) {
        message = text::FillArguments("%s. Модуль не найден!", {LibraryName});
        return true;
    }
    if (code == EntryPointMissing) {
        message = text::FillArguments("%s. Точка входа не найдена!", {LibraryName});
        return true;
    }
    return CXFuncRecognizer::GetErrorText(code, text, elements, message);
}

namespace {

// Shared by all managers, so two of them never hand out the same number side by side. Counting
// starts at 1, which keeps 0, the value of an unreadable handle, from matching an early role.
std::atomic<std::int32_t> g_nextRoleHandle{1};

}

// The connection is kept beside the one given to the base class, so that ConnectionEnds can tell
// which roles belong to it.
CXRole::CXRole(sSqlManager* connection, std::int32_t handle)
    : CPRoleManager(nullptr, nullptr, true), m_connection(connection), m_handle(handle)
{
    SetDatabase(connection);
}

CRoleManager::CRoleManager() = default;

CRoleManager::~CRoleManager() = default;

// Destroys the roles made on a connection. It has to be called when the connection goes, because a
// role left behind would still point to it; the handles of the removed roles then give BadHandle.
void CRoleManager::ConnectionEnds(const sSqlManager* connection)
{
    std::erase_if(m_roles, [connection](const std::unique_ptr<CXRole>& role) {
        return role->Connection() == connection;
    });
}

// The role stays owned by the list, so the pointer is good only until the role is erased.
CXRole* CRoleManager::Find(std::int32_t handle) const
{
    for (const auto& role : m_roles)
        if (role->Handle() == handle)
            return role.get();
    return nullptr;
}

// Except for OBJ_CREATE, every function takes the handle as its first parameter and has a minimum
// of at least 1. ExecuteFunction reads elements[1] on the strength of that, so a new function
// without a handle must be dealt with before that read.
void CRoleManager::RegisterFunctions()
{
    AddFunction("OBJ_CREATE", 1, 0, 0);
    AddFunction("OBJ_DROP", 2, 1, 1);
    AddFunction("ROLE_GET_STATUS", 3, 2, 2);
    AddFunction("ROLE_CREATE", 4, 2, 3);
    AddFunction("ROLE_DROP", 5, 2, 2);
    AddFunction("ROLE_ACTIVATE", 6, 2, 3);
    AddFunction("ROLE_GET_DESCR", 7, 2, 2);
    AddFunction("ROLE_SET_DESCR", 8, 3, 3);
    AddFunction("USER_IS_MEMBER", 9, 3, 3);
    AddFunction("USER_ADD", 10, 3, 3);
    AddFunction("USER_REMOVE", 11, 3, 3);
    AddFunction("USER_SET_PWD", 12, 4, 4);
    AddFunction("ERR_GET_CODE", 13, 1, 1);
    AddFunction("ERR_GET_STRING", 14, 1, 1);
    AddFunction("SET_MUTE_MODE", 15, 1, 2);
}

int CRoleManager::ExecuteFunction(sSqlManager* connection, int id,
                                  const std::vector<std::string>& elements, std::string& result)
{
    // Handled ahead of the others, because it has no handle to look up. The new handle is the
    // result, and the role belongs to the connection of this call.
    if (id == 1) {
        const std::int32_t handle = g_nextRoleHandle.fetch_add(1);
        m_roles.push_back(std::make_unique<CXRole>(connection, handle));
        result = Number(handle);
        return Ok;
    }
    const std::int32_t handle = ToNumber(elements[1]);
    CXRole* role = Find(handle);
    if (!role)
        return BadHandle;
    // A missing optional parameter becomes null, while one given as an empty piece becomes an
    // empty string: "ROLE_ACTIVATE, 5, clerk" passes null as the password and "ROLE_ACTIVATE, 5,
    // clerk," passes "". The pointers lead into `elements` and last as long as it does.
    const auto element = [&elements](std::size_t index) {
        return index < elements.size() ? elements[index].c_str() : nullptr;
    };
    const char* name = element(2);
    switch (id) {
    case 2:
        // Destroys the object, so `role` must not be used after this line. The handle is not given
        // out again by the drop.
        std::erase_if(m_roles, [role](const auto& held) { return held.get() == role; });
        break;
    case 3:
        result = Number(role->GetStatus(name));
        break;
    case 4:
        // The third parameter is the role's password: the calling login enters the role
        // with it. The description is the access-rights manager's to set.
        result = Number(role->Create(name, "", element(3)));
        break;
    case 5:
        result = Number(role->Drop(name));
        break;
    case 6:
        result = Number(role->Activate(name, element(3)));
        break;
    case 7: {
        std::string description;
        // The outcome of the read is not reported; the caller gets whatever text is in
        // `description`, which starts out empty.
        role->GetDescription(name, description);
        result = description;
        break;
    }
    case 8:
        result = Number(role->SetDescription(name, element(3)));
        break;
    case 9:
        result = Number(role->IsMember(name, element(3)));
        break;
    case 10:
        result = Number(role->x_AddUser(name, element(3)));
        break;
    case 11:
        result = Number(role->RemoveUser(name, element(3)));
        break;
    case 12:
        result = Number(role->x_SetUserPassword(name, element(3), element(4)));
        break;
    case 13:
        // A role keeps its error state between calls, so the script asks for it with the same
        // handle after a call that returned a failure.
        result = Number(static_cast<long>(role->GetErrorCode()));
        break;
    case 14:
        role->GetErrorString(result);
        break;
    default:
        // Without a second parameter the mode is switched on. "SET_MUTE_MODE, 5, 0" switches it
        // off, and so does an empty piece, since that reads as 0.
        role->SetMuteMode(elements.size() < 3 || ToNumber(elements[2]) >= 1);
        break;
    }
    return Ok;
}

bool CRoleManager::GetErrorText(int code, const char* text,
                                const std::vector<std::string>& elements, std::string& message)
{
    // The handle is shown as it was typed, not as the number it was read as.
    if (code == BadHandle) {
        message = text::FillArguments(
            "Функция %s. Неверный дескриптор %s!",
            {elements.empty() ? std::string() : elements[0],
             elements.size() > 1 ? elements[1] : std::string()});
        return true;
    }
    return CXFuncRecognizer::GetErrorText(code, text, elements, message);
}

std::int32_t sXFunction::xPermissions(CDatabaseEx* connection, char* text, std::string* result,
                                      QWidget*, ValueOf)
{
    CPermissionsWrapper wrapper;
    std::string value;
    // The cast gives null for a connection that is not an sSqlManager, and the call goes ahead
    // with that null.
    wrapper.Recognize(dynamic_cast<sSqlManager*>(connection), text, value);
    if (result)
        *result = value;
    return 0;
}

std::int32_t sXFunction::xPriviledgedRole(CDatabaseEx* connection, char* text,
                                          std::string* result, QWidget*, ValueOf)
{
    // The manager belongs to the application, which lets a handle from one call work in the next.
    // Without an application the result is left untouched.
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        return 0;
    std::string value;
    app->RoleManager().Recognize(dynamic_cast<sSqlManager*>(connection), text, value);
    if (result)
        *result = value;
    return 0;
}

std::string sXFunction::MaskRoleCall(std::string_view arguments)
{
    // ROLE_CREATE and ROLE_ACTIVATE, handle, role, password: the password goes.
    std::vector<std::string> elements = SplitCall(std::string(arguments).c_str());
    // Fewer than four elements means no password was given, so the text is returned exactly as it
    // came.
    if (elements.size() < 4
        || !(text::EqualNoCase(elements[0], "ROLE_ACTIVATE")
             || text::EqualNoCase(elements[0], "ROLE_CREATE")))
        return std::string(arguments);
    std::string masked;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i)
            masked += ", ";
        // Everything from the fourth element on is masked, because a password containing commas is
        // split into several: "ROLE_CREATE,5,clerk,a,b" becomes "ROLE_CREATE, 5, clerk, ***, ***".
        masked += i >= 3 ? std::string("***") : elements[i];
    }
    return masked;
}
