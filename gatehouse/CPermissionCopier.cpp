// Copying permission sets and the group operations. System functions (object type 6) are
// left alone by everything here except an own-set copy's insert, which never reads them
// either: a copy cannot hand the designer or the rights manager to anybody.
#include "CPermissionCopier_p.h"

#include "gatehouse/LibraryFrame.h"

#include <quorcore/CDlgProgress.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBoxStyles.h>

namespace {

constexpr char NonSystem[] = "AND [id_Permission] IN (SELECT [id_Permission] FROM "
                             "[dbo].[xPermissions] WHERE [id_ObjectType] <> 6)";

const char* Table(const TCopyParty& party)
{
    return party.IsUser ? "xUser_Permissions" : "xPolicy_Permissions";
}

const char* Key(const TCopyParty& party)
{
    return party.IsUser ? "id_ObjectUser" : "id_Policy";
}

std::string Header(const TCopyParams& params)
{
    return text::Format("INSERT INTO [dbo].[%s] ([%s], [id_Permission], [ObjectName]) ",
                        Table(params.Target), Key(params.Target));
}

// Every non-system row of the target.
std::string DeleteTargetRows(const TCopyParams& params)
{
    return text::Format("DELETE FROM [dbo].[%s] WHERE [%s] = %d %s", Table(params.Target),
                        Key(params.Target), params.Target.Id, NonSystem);
}

}

bool CPermissionCopier::IsValid(const TCopyParams& params)
{
    if (params.Target.Id <= 0)
        return false;
    if (params.Mode != 0)
        return true;
    if (params.Source.Id <= 0)
        return false;
    if (!params.Source.IsUser && params.WhichSet != 0)
        return false;
    // A replace from a set into itself would delete the rows before reading them, and a
    // supplement would add nothing: neither is a copy.
    return params.Source.IsUser != params.Target.IsUser || params.Source.Id != params.Target.Id;
}

void CPermissionCopier::BuildCopySQL(const TCopyParams& params,
                                     std::vector<std::string>& statements)
{
    statements.clear();
    std::string source = text::Format(
        "SELECT %d AS id_, [id_Permission], [ObjectName] FROM [dbo].[%s] WHERE [%s] = %d %s",
        params.Target.Id, Table(params.Source), Key(params.Source), params.Source.Id, NonSystem);
    if (params.WhichSet == 1)
        // The policies' rows leave out the system functions too, as the own rows do.
        source += text::Format(
            " UNION SELECT %d, PP.[id_Permission], PP.[ObjectName] FROM "
            "[dbo].[xPolicy_Permissions] PP, [dbo].[xPolicy] P, [dbo].[xUser_Policy] UP, "
            "[dbo].[xObjectUser] U WHERE PP.[id_Policy] = P.[id_Policy] AND P.[id_Policy] = "
            "UP.[id_Policy] AND UP.[id_ObjectUser] = U.[id_ObjectUser] AND U.[id_ObjectUser] = "
            "%d AND PP.[id_Permission] IN (SELECT [id_Permission] FROM [dbo].[xPermissions] "
            "WHERE [id_ObjectType] <> 6)",
            params.Target.Id, params.Source.Id);
    if (params.CopyMode == 1) {
        statements.push_back(
            Header(params)
            + text::Format("SELECT * FROM (%s) T WHERE NOT EXISTS (SELECT 0 FROM [dbo].[%s] P "
                           "WHERE P.[%s] = %d AND P.[id_Permission] = T.[id_Permission] AND "
                           "P.[ObjectName] = T.[ObjectName])",
                           source.c_str(), Table(params.Target), Key(params.Target),
                           params.Target.Id));
        return;
    }
    statements.push_back(DeleteTargetRows(params));
    statements.push_back(Header(params) + source);
}

void CPermissionCopier::BuildGroupSQL(const TCopyParams& params,
                                      std::vector<std::string>& statements)
{
    statements.clear();
    statements.push_back(DeleteTargetRows(params));
    if (params.GroupOp != 1)
        return;
    statements.push_back(
        Header(params)
        + text::Format("( SELECT DISTINCT %d, P.[id_Permission], O.[ObjectName] FROM "
                       "[dbo].[xPermissions] P, [dbo].[xObjects] O WHERE P.[id_ObjectType] = "
                       "O.[id_ObjectType] AND P.[id_ObjectType] <> 6 UNION SELECT DISTINCT %d, "
                       "P.[id_Permission], M.[ModuleCode] FROM [dbo].[xPermissions] P, "
                       "[dbo].[xModules] M WHERE P.[id_ObjectType] = 11 )",
                       params.Target.Id, params.Target.Id));
}

bool CPermissionCopier::Run(const TCopyParams& params, CDatabase* database, QWidget* parent)
{
    CWaitCursor wait;
    if (!IsValid(params)) {
        gatehouse::MessageBox("Исходные данные некорректны! Операция отменена.", parent, nullptr,
                              MB_ICONERROR);
        return false;
    }
    std::vector<std::string> statements;
    if (params.Mode == 0)
        BuildCopySQL(params, statements);
    else
        BuildGroupSQL(params, statements);
    CDlgProgress progress(parent, false);
    progress.Show();
    progress.SetCaption("Продолжительная операция");
    progress.SetText("Дождитесь завершения");
    const bool done = gatehouse::ExecuteStatements(statements, true, parent, database);
    progress.Hide();
    if (done)
        gatehouse::MessageBox("Операция успешно завершена.", parent, "Gatehouse.dll : Внимание",
                              MB_ICONINFORMATION);
    else
        gatehouse::MessageBox("В процессе операции возникли ошибки. Операция прервана!", parent,
                              nullptr, MB_ICONERROR);
    return done;
}
