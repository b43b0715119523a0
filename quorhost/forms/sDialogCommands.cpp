// The form's commands of the designer and of the access rights.
#include "forms/sDialog.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <except/CException.h>
#include <gatehouse/Exports.h>
#include <quorcore/TData.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>

namespace {

// The application's functions of the two commands.
constexpr std::uint32_t DesignerFunction = 11;
constexpr std::uint32_t RightsFunction = 15;

}

void sDialog::OnButtonDesigner()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    CLaunchpadDoc* document = GetDocument();
    const CBRItem* item = document ? document->GetResource() : nullptr;
    // The command's state is not its guard: the handler asks for the function itself.
    if (!app || !item || !app->MayUseFunction(DesignerFunction, true))
        return;
    TEditObject edit;
    CLaunchpadApp::GetDesignerObjectChild(item, edit);
    try {
        app->RequestDesignerEdit(edit);
    } catch (CException& error) {
        sUtil::ReportError(error, true, nullptr, false);
    }
}

void sDialog::OnButtonPermissions()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    CLaunchpadDoc* document = GetDocument();
    const CBRItem* item = document ? document->GetResource() : nullptr;
    if (!app || !item || !app->MayUseFunction(RightsFunction, true))
        return;
    sSqlManager* connection = app->GetResourceConnect();
    if (!connection && GetRecordset())
        connection = GetRecordset()->sqlManager();
    // The manager on the form's object; it refuses a user without its right itself too.
    UP_Interface(connection, item->GetType(), item->m_strName.c_str());
}
