// The permission model: for the system type a row grants a function, for every other type
// a row of the user or of a policy applied to the user restricts it.
#include "gatehouse/CPermissions.h"

#include "CRecSetGatehouse_p.h"
#include "gatehouse/LibraryFrame.h"
#include "gatehouse/TPOptions.h"

#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBoxStyles.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t SystemType = 6;
constexpr std::uint32_t UseObjectFunction = 1;
constexpr std::uint32_t InterfaceFunction = 15;

struct Function
{
    const char* traceName;
    const char* denialText;
};

// By function id, from 1.
constexpr Function Functions[] = {
    {"USING OBJECT", "У Вас нет права на использование объекта!"},
    {"USING OBJECT MENU", "У Вас нет права на использование меню объекта!"},
    {"USING OBJECT SLINE", "У Вас нет права на использование статусной строки объекта!"},
    {"BUTTON ADD", "Кнопка 'Добавить' недоступна!"},
    {"BUTTON EDIT", "Кнопка 'Переписать' недоступна!"},
    {"BUTTON DEL", "Кнопка 'Удалить' недоступна!"},
    {"ONLINE EDIT", "Редактирование в списке запрещено!"},
    {"ADD", "Операция добавления запрещена!"},
    {"EDIT", "Операции редактирования запрещены!"},
    {"DEL", "Операция удаления запрещена!"},
    {"USING DESIGNER", "У Вас нет права на использование Дизайнера!"},
    {"DEBUGGING", "У Вас нет права на использование функций отладки!"},
    {"", ""},
    {"", ""},
    {"USING UP INTERFACE",
     "У Вас нет разрешения на вход в интерфейс разграничения прав доступа!"},
    {"", ""},
};

const Function* FunctionOf(std::uint32_t function)
{
    if (function < 1 || function > std::size(Functions))
        return nullptr;
    return &Functions[function - 1];
}

}

CPermissions::CPermissions() : m_options(&gatehouse::GlobalOptions()) {}

bool CPermissions::Load(CDatabase* db, QWidget* wnd, std::uint32_t type, const char* objectName,
                        const char* userName)
{
    CWaitCursor wait;
    m_allowedFunctions.clear();
    m_sysadmin = false;
    m_userName.clear();
    if (!db)
        db = gatehouse::CurrentConnection();
    if (!IsInputCorrect(type, objectName)) {
        // A refused set still knows a sysadmin, who may always open the rights manager.
        if (!userName)
            AskSysadmin(db, wnd);
        std::string typeName;
        GetStringObjectType(type, typeName);
        gatehouse::MessageBox(
            text::Format("%s '%s'\r\nЗагрузка прав. Входные параметры некорректны!",
                         typeName.c_str(), objectName ? objectName : ""),
            wnd, nullptr, MB_ICONERROR);
        return false;
    }
    m_objectType = type;
    m_objectName = type == SystemType ? std::string() : std::string(objectName);

    // For the current user one statement reads the user's name, the sysadmin membership
    // and the rows: a load is a single exchange with the server.
    CRecSetGatehouse rows(db);
    rows.SetForCurrentUser(userName == nullptr);
    rows.m_ParamObjectName = m_objectName;
    rows.m_ParamPolicyObjectName = m_objectName;
    if (userName) {
        rows.m_ParamUserName = userName;
        rows.m_ParamPolicyUserName = userName;
    }
    rows.m_ParamObjectType = static_cast<std::int32_t>(type);
    if (!gatehouse::OpenRecordset(rows, nullptr, true, wnd)) {
        if (!userName)
            AskSysadmin(db, wnd);
        return false;
    }
    if (userName)
        m_userName = userName;
    else if (!rows.IsEOF()) {
        m_userName = rows.m_UserName;
        m_sysadmin = rows.m_SysAdmin > 0;
    }
    for (; !rows.IsEOF(); rows.MoveNext()) {
        if (rows.IsFieldNull(&rows.m_id_PermissionType))
            continue;
        const bool hasRow = rows.m_Checked != 0 || rows.m_PolicyChecked != 0;
        if (type == SystemType ? hasRow : !hasRow)
            m_allowedFunctions.push_back(static_cast<std::uint32_t>(rows.m_id_PermissionType));
    }
    rows.Close();
    return true;
}

bool CPermissions::Load(CDatabase* db, QWidget* wnd, std::uint32_t type, std::uint32_t objectId,
                        const char* userName)
{
    // A set whose object cannot be named answers for no object, not for the last one.
    m_allowedFunctions.clear();
    m_sysadmin = false;
    m_userName.clear();
    std::string name;
    if (!GetObjectName(db ? db : gatehouse::CurrentConnection(), wnd, name, type, objectId)
        || name.empty())
        return false;
    return Load(db, wnd, type, name.c_str(), userName);
}

void CPermissions::AskSysadmin(CDatabase* db, QWidget* wnd)
{
    m_sysadmin = gatehouse::RoleMember(db, "sysadmin", true, true, wnd) == 1;
}

bool CPermissions::MayUseFunction(std::uint32_t function, std::string* trace, QWidget* wnd)
{
    if (m_sysadmin && function == InterfaceFunction)
        return true;
    const bool allowed = std::find(m_allowedFunctions.rbegin(), m_allowedFunctions.rend(),
                                   function)
                         != m_allowedFunctions.rend();
    if (allowed || m_mute)
        return allowed;
    if (m_options->m_messageFlag || IsSystemFunc(function) || function == UseObjectFunction) {
        std::string text;
        GetMessageString(function, text);
        if (!text.empty())
            gatehouse::MessageBox(text, wnd, nullptr, MB_ICONINFORMATION);
    }
    if (m_options->m_traceFlag && trace)
        GetTraceString(function, *trace);
    return false;
}

bool CPermissions::SetMuteMode(bool mute)
{
    const bool previous = m_mute;
    m_mute = mute;
    return previous;
}

void CPermissions::SetOptions(TPOptions* options)
{
    m_options = options;
    gatehouse::GlobalOptions() = *options;
}

void CPermissions::GetMessageString(std::uint32_t function, std::string& text) const
{
    const Function* entry = FunctionOf(function);
    const char* denial = entry ? entry->denialText : "";
    if (IsSystemFunc(function)) {
        text = denial;
        return;
    }
    std::string typeName;
    GetStringObjectType(m_objectType, typeName);
    text = text::Format("%s %s\r\n", typeName.c_str(), m_objectName.c_str()) + denial;
}

void CPermissions::GetTraceString(std::uint32_t function, std::string& text) const
{
    std::string functionName;
    GetTraceStringFunc(function, functionName);
    if (IsSystemFunc(function)) {
        text = text::Format("USER_PERMISSIONS - %s - SYSTEM - %s", "DENIED", functionName.c_str());
        return;
    }
    std::string typeName;
    GetStringObjectType(m_objectType, typeName);
    text = text::Format("USER_PERMISSIONS - %s - OBJECT %s %s - %s", "DENIED", typeName.c_str(),
                        m_objectName.c_str(), functionName.c_str());
}

void CPermissions::GetTraceStringFunc(std::uint32_t function, std::string& text)
{
    const Function* entry = FunctionOf(function);
    text = entry ? entry->traceName : "";
}

void CPermissions::GetStringObjectType(std::uint32_t type, std::string& text)
{
    switch (type) {
    case 1: text = "DIALOG"; break;
    case 2: text = "LIST"; break;
    case 3: text = "MDI"; break;
    case 5: text = "MENU"; break;
    case 11: text = "MODULE"; break;
    default: text.clear(); break;
    }
}

bool CPermissions::IsInputCorrect(std::uint32_t type, const char* name)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 11:
        return name && *name;
    case SystemType:
        return true;
    default:
        return false;
    }
}

bool CPermissions::IsSystemFunc(std::uint32_t function)
{
    return function == 11 || function == 12 || function == 15 || function == 16;
}

bool CPermissions::GetObjectName(CDatabase* db, QWidget* wnd, std::string& name,
                                 std::uint32_t type, std::uint32_t objectId)
{
    const std::string sql =
        text::Format("SELECT [Name] FROM [dbo].[xvUP_Objects] WHERE [Type] = %d AND "
                     "[id_Object] = %d",
                     static_cast<int>(type), static_cast<int>(objectId));
    return gatehouse::LoadText(db, sql.c_str(), name, true, wnd) == 1;
}
