// Garbage collection of permission rows, step by step behind a progress window.
#include "PermissionGarbage_p.h"

#include "PermissionList_p.h"
#include "gatehouse/LibraryFrame.h"

#include <odbc/CDatabase.h>
#include <odbc/Transaction.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CDlgProgress.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBoxStyles.h>

#include <QAbstractButton>

#include <string>
#include <vector>

namespace {

constexpr char ObjectsCaption[] = "Удаление некорректных ссылок на объекты";
constexpr char UsersCaption[] = "Удаление некорректных ссылок на пользователей";

struct ObjectStep
{
    int type;
    const char* table;
    const char* text;
};

constexpr ObjectStep ObjectSteps[] = {
    {1, "xPolicy_Permissions", "Проверка диалогов: права политик..."},
    {1, "xUser_Permissions", "Проверка диалогов: права пользователей..."},
    {2, "xPolicy_Permissions", "Проверка списков: права политик..."},
    {2, "xUser_Permissions", "Проверка списков: права пользователей..."},
    {3, "xPolicy_Permissions", "Проверка окон MDI: права политик..."},
    {3, "xUser_Permissions", "Проверка окон MDI: права пользователей..."},
    {5, "xPolicy_Permissions", "Проверка меню: права политик..."},
    {5, "xUser_Permissions", "Проверка меню: права пользователей..."},
};

constexpr char Gone[] = "(SELECT [id_ObjectUser] FROM [dbo].[xObjectUser] WHERE NOT EXISTS "
                        "(SELECT 0 FROM [sys].[database_principals] WHERE [name] = "
                        "[ObjectUserName]))";

struct UserStep
{
    std::string statement;
    const char* text;
};

std::vector<UserStep> UserSteps()
{
    return {
        {std::string("DELETE FROM [dbo].[xUser_Permissions] WHERE [id_ObjectUser] IN ") + Gone,
         "Проверка прав пользователей..."},
        {std::string("DELETE FROM [dbo].[xUser_Policy] WHERE [id_ObjectUser] IN ") + Gone,
         "Проверка связей с политиками..."},
        {"DELETE FROM [dbo].[xObjectUser] WHERE NOT EXISTS (SELECT 0 FROM "
         "[sys].[database_principals] WHERE [name] = [ObjectUserName])",
         "Удаление ссылок..."},
    };
}

// The rows of the step's type whose object is not in [xObjects]; PostgreSQL has no
// DELETE … FROM … JOIN and names the join with USING.
std::string ObjectStatement(const CDatabase& database, const ObjectStep& step)
{
    const std::string missing = text::Format(
        "P.[id_ObjectType] = %d AND NOT EXISTS (SELECT 0 FROM [dbo].[xObjects] O WHERE "
        "O.[ObjectName] = PR.[ObjectName] AND O.[id_ObjectType] = P.[id_ObjectType])",
        step.type);
    if (database.Dialect() == odbc::ServerDialect::PostgreSql)
        return text::Format("DELETE FROM [dbo].[%s] PR USING [dbo].[xPermissions] P WHERE "
                            "PR.[id_Permission] = P.[id_Permission] AND ",
                            step.table)
               + missing;
    return text::Format("DELETE FROM [dbo].[%s] FROM [dbo].[%s] PR INNER JOIN "
                        "[dbo].[xPermissions] P ON PR.[id_Permission] = P.[id_Permission] WHERE ",
                        step.table, step.table)
           + missing;
}

}

bool CollectPermissionGarbage(CDatabase* database, bool users, bool objects, QWidget* parent)
{
    if (!users && !objects)
        return true;
    CWaitCursor wait;
    if (!TestDatabaseOpen(database, &gatehouse::ErrorHandler(), parent))
        return false;
    const std::vector<UserStep> userSteps = UserSteps();
    const int steps = (objects ? static_cast<int>(std::size(ObjectSteps)) : 0)
                      + (users ? static_cast<int>(userSteps.size()) : 0);
    CDlgProgress progress(parent, false);
    progress.Show();
    progress.SetCaption(objects ? ObjectsCaption : UsersCaption);
    progress.SetRange(steps);
    bool result = true;
    if (objects) {
        // Each object step stands alone: a failure is shown and the next one runs.
        for (const ObjectStep& step : ObjectSteps) {
            progress.SetText(step.text);
            if (!gatehouse::Execute(ObjectStatement(*database, step).c_str(), true, parent,
                                    database))
                result = false;
            progress.StepIt();
        }
    }
    if (users) {
        progress.SetCaption(UsersCaption);
        // The user's rows, links and registration go together or not at all, so no step
        // leaves a row of a removed user.
        try {
            odbc::RunInTransaction(*database, [&] {
                for (const UserStep& step : userSteps) {
                    progress.SetText(step.text);
                    database->ExecuteSQL(step.statement.c_str());
                    progress.StepIt();
                }
            });
        } catch (...) {
            ShowCurrentException(&gatehouse::ErrorHandler(), parent);
            result = false;
        }
    }
    progress.Hide();
    if (result)
        gatehouse::MessageBox("Операция успешно завершена.", parent, "Gatehouse.dll : Внимание",
                              MB_ICONINFORMATION);
    else
        gatehouse::MessageBox("В процессе операции возникли ошибки. Операция прервана!", parent,
                              nullptr, MB_ICONERROR);
    return result;
}

CDlgGarbageCollect::CDlgGarbageCollect(QWidget* parent) : CDialog(7008, parent) {}

bool CDlgGarbageCollect::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const int id : {7027, 7028})
        if (QAbstractButton* box = gatehouse::Button(*this, id))
            QObject::connect(box, &QAbstractButton::clicked, this, [this] { UpdateControls(); });
    UpdateControls();
    return true;
}

void CDlgGarbageCollect::UpdateControls()
{
    bool any = false;
    for (const int id : {7027, 7028})
        if (QAbstractButton* box = gatehouse::Button(*this, id))
            any = any || box->isChecked();
    gatehouse::Enable(*this, IDOK, any);
}

void CDlgGarbageCollect::DoDataExchange(CDataExchange* pDX)
{
    for (const auto& [id, flag] : {std::pair{7027, &m_bObjects}, {7028, &m_bUsers}})
        if (QAbstractButton* box = gatehouse::Button(*this, id)) {
            if (pDX->m_bSaveAndValidate)
                *flag = box->isChecked() ? 1 : 0;
            else
                box->setChecked(*flag != 0);
        }
}
