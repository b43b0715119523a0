// The plain entry points of the permission library.
#include "gatehouse/Exports.h"

#include "CDlgCopy_p.h"
#include "CDlgMain_p.h"
#include "GatehouseResources_p.h"
#include "PermissionGarbage_p.h"
#include "gatehouse/CPermissions.h"
#include "gatehouse/LibraryFrame.h"
#include "gatehouse/TPOptions.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <quorcore/CErrorHandler.h>
#include <text/CaseRules.h>
#include <ui/MainWindow.h>
#include <ui/Resources.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t InterfaceFunction = 15;

QWidget* Owner(QWidget* parent)
{
    return parent ? parent : ui::MainWindow();
}

// The library's current connection for the time of one entry point, none afterwards.
class CurrentConnectionScope
{
public:
    explicit CurrentConnectionScope(CDatabase* database)
    {
        gatehouse::SetCurrentConnection(database);
    }
    ~CurrentConnectionScope() { gatehouse::SetCurrentConnection(nullptr); }
    CurrentConnectionScope(const CurrentConnectionScope&) = delete;
    CurrentConnectionScope& operator=(const CurrentConnectionScope&) = delete;
};

}

namespace gatehouse {

bool HasInterfaceRight(CDatabase* database, bool showMessages, QWidget* parent)
{
    CPermissions permissions;
    permissions.SetMuteMode(!showMessages);
    return permissions.Load(database, parent, 6, static_cast<const char*>(nullptr), nullptr)
           && permissions.MayUseFunction(InterfaceFunction, nullptr, parent);
}

void ParseInterfaceText(const char* text, int& type, std::string& name)
{
    type = -1;
    name.clear();
    const char* at = text;
    while (at && *at && text::IsSpace(*at))
        ++at;
    if (!at || !*at)
        return;
    type = *at >= '0' && *at <= '9' ? *at - '0' : 0;
    if (const char* comma = std::strchr(at, ',')) {
        ++comma;
        while (*comma && text::IsSpace(*comma))
            ++comma;
        name = comma;
    }
}

}

extern "C" {

int UP_Interface(CDatabase* database, int type, const char* objectName)
{
    QWidget* owner = ui::MainWindow();
    const CurrentConnectionScope scope(database);
    std::unique_ptr<CDatabase> own;
    if (!TestDatabaseOpen(database, nullptr, nullptr)) {
        own = std::make_unique<CDatabase>();
        try {
            if (!own->Open(nullptr, false, false, "ODBC;", true))
                return 0;
        } catch (const CDBException& e) {
            gatehouse::ErrorHandler().ErrMessageBox(e, owner);
            return 0;
        }
        gatehouse::SetCurrentConnection(own.get());
    }
    CDatabase* current = gatehouse::CurrentConnection();
    if (gatehouse::HasInterfaceRight(current, true, owner)) {
        CSetResourceHandle resources(&gatehouse::Resources());
        CDlgMain dialog(owner, type, objectName);
        dialog.DoModal();
    }
    if (own)
        own->Close();
    return 0;
}

int gatehouseinterface(CDatabase* database, const char* text)
{
    int type = -1;
    std::string name;
    gatehouse::ParseInterfaceText(text, type, name);
    return UP_Interface(database, type, name.c_str());
}

TPOptions* UP_GetOptions(CDatabase* database, int showMessages, QWidget* parent)
{
    return gatehouse::HasInterfaceRight(database, showMessages != 0, Owner(parent))
               ? &gatehouse::GlobalOptions()
               : nullptr;
}

bool UP_CopyPermissionsDlg(CDatabase* database, QWidget* parent)
{
    const CurrentConnectionScope scope(database);
    QWidget* owner = Owner(parent);
    if (!gatehouse::HasInterfaceRight(database, true, owner))
        return false;
    CSetResourceHandle resources(&gatehouse::Resources());
    bool registered = false;
    return CopyPermissionsDialog(owner, true, registered);
}

bool UP_CopyPermissions(CDatabase* database, QWidget* parent, int mode, int groupOp,
                        int whichSet, int copyMode, int sourceId, int sourceKind, int targetId,
                        int targetKind)
{
    QWidget* owner = Owner(parent);
    const CurrentConnectionScope scope(nullptr);
    if (!gatehouse::HasInterfaceRight(database, true, owner))
        return false;
    TCopyParams params;
    params.Mode = mode ? 1 : 0;
    params.GroupOp = groupOp ? 1 : 0;
    params.WhichSet = whichSet ? 1 : 0;
    params.CopyMode = copyMode ? 1 : 0;
    params.Source = {sourceKind == 0, std::string(), sourceId};
    params.Target = {targetKind == 0, std::string(), targetId};
    CSetResourceHandle resources(&gatehouse::Resources());
    return CPermissionCopier::Run(params, database, owner);
}

bool xCollectGarbage(CDatabase* database, QWidget* parent)
{
    QWidget* owner = Owner(parent);
    if (!gatehouse::HasInterfaceRight(database, true, owner))
        return false;
    CSetResourceHandle resources(&gatehouse::Resources());
    CDlgGarbageCollect dialog(owner);
    if (dialog.DoModal() != IDOK)
        return false;
    return CollectPermissionGarbage(database, dialog.m_bUsers != 0, dialog.m_bObjects != 0,
                                    owner);
}

}
