// The main frame and the designer: the commands the designer sends over the process link,
// the start of the designer with the user's password on a private channel, the requests
// to open or make an object there, the help manager for an object, and the frame's calls
// about application roles and permissions.
#include "frame/CMainFrame.h"

#include "FrameResources_p.h"
#include "frame/CLaunchpadFrameApp.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/TData.h>
#include <quorguide/QuorGuide.h>
#include <quorkit/CToolBarTrueColor.h>
#include <shell/CBRItem.h>
#include <shell/sXFunction.h>
#include <stockroom/TObject.h>
#include <text/Secret.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QMenu>
#include <QToolButton>

#include <vector>

namespace {

// The permission function of the designer and of what it runs here.
constexpr std::uint32_t DesignerFunction = 11;

CLaunchpadFrameApp& App()
{
    return *CLaunchpadFrameApp::App();
}

std::string TextOf(const COPYDATASTRUCT& data, bool& read)
{
    TScript script;
    read = data.cbData > 0 && script.UnPuck(ImageOf(data));
    return script.m_strScript;
}

// A database error of a designer's command: a lost connection ends the program, any other
// is shown with its text.
void ShowDatabaseError(CDBException& error, sSqlManager* connection)
{
    sUtil::ReportError(error, false, connection, false);
}

}

std::intptr_t CMainFrame::OnExchangeCommand(const COPYDATASTRUCT& data)
{
    OnExternalCommand(data);
    return 0;
}

std::unique_ptr<TData> CMainFrame::OnExchangeRequest(const COPYDATASTRUCT& data)
{
    return OnExternalCommand(data);
}

std::unique_ptr<TData> CMainFrame::OnExternalCommand(const COPYDATASTRUCT& data)
{
    using namespace quorcore;
    // The designer's commands run where the application's statements run now: after a
    // LOGIN switch, on the database the run has switched to.
    sSqlManager* connection = App().GetActiveConnect();
    if (!connection)
        return nullptr;
    bool read = false;
    const std::string text = TextOf(data, read);
    switch (data.dwData) {
    case QueryFirstRowCommand: {
        if (!read || !App().MayUseFunction(DesignerFunction, true))
            return nullptr;
        try {
            std::string row;
            if (connection->read_sql_string(text.c_str(), row, nullptr) == 0 || row.empty())
                return nullptr;
            return std::make_unique<TScript>(row);
        } catch (CDBException& error) {
            ShowDatabaseError(error, connection);
        } catch (CException&) {
        }
        return nullptr;
    }
    case OpenBrowserCommand: {
        if (!read || !App().MayUseFunction(DesignerFunction, true))
            return nullptr;
        activateWindow();
        std::string buffer = text;
        try {
            connection->doBrowser(buffer.data(), 33023, true, 0x40000);
        } catch (CException& error) {
            sUtil::ReportError(error, true, connection, false);
        }
        return nullptr;
    }
    case RunScriptCommand: {
        if (!read || !App().MayUseFunction(DesignerFunction, true))
            return nullptr;
        activateWindow();
        std::string buffer = text;
        const bool batches = sStatement::wordWhole(buffer.c_str(), "GO", 2) != nullptr;
        sUtil::delComment(buffer.data(), false, batches);
        try {
            sXFunction::xDoSqlCommon(connection, buffer.c_str(), false);
        } catch (CDBException& error) {
            ShowDatabaseError(error, connection);
        } catch (CException&) {
        }
        return nullptr;
    }
    case SubstituteCommand: {
        if (!read || !App().MayUseFunction(DesignerFunction, true))
            return nullptr;
        try {
            sStatement statement(text.c_str(), connection);
            statement.subst();
            return std::make_unique<TScript>(statement.getString());
        } catch (CException&) {
        }
        return nullptr;
    }
    case ColumnNamesCommand: {
        auto names = std::make_unique<TArrayString>();
        if (!read)
            return names;
        try {
            sUtil::GetSelectColumnNames(text.c_str(), names->m_array);
        } catch (CException&) {
            return nullptr;
        }
        return names;
    }
    case CurrentUserCommand: {
        auto user = std::make_unique<TScript>();
        try {
            if (connection->IsOpen())
                user->m_strScript = connection->GetCurrentuser();
        } catch (CException&) {
        }
        if (m_pProcessManager)
            m_pProcessManager->ActivateOpponentWindow();
        return user;
    }
    default:
        return nullptr;
    }
}

bool CMainFrame::IsDesignerStarted()
{
    return m_pProcessManager && m_pProcessManager->CheckProcessLink();
}

bool CMainFrame::StartDesigner()
{
    if (IsDesignerStarted()) {
        m_pProcessManager->ActivateOpponentWindow();
        return true;
    }
    if (!App().MayUseFunction(DesignerFunction, false))
        return false;
    sSqlManager* connection = App().GetFirstConnect();
    if (!connection)
        return false;
    if (!m_pProcessManager)
        m_pProcessManager = std::make_unique<CProcessManager>(this, m_linkErrors.get());
    std::string source;
    connection->GetDSN(source);
    const std::string commandLine =
        "QuorStudio -d:\"" + source + "\" -u:" + connection->GetUser();
    const std::string program = CLaunchpadFrameApp::s_app_path + "/QuorStudio";
    std::string password = connection->GetPassword();
    const int code = m_pProcessManager->StartProcess(program.c_str(), commandLine.c_str(),
                                                     password);
    text::Wipe(password);
    if (code == CProcessManager::StartOk || code == CProcessManager::StartAlreadyLinked) {
        CLaunchpadApp::SetIsDesigner();
        CLaunchpadApp::SetIsAdmin();
        return true;
    }
    CLaunchpadApp::m_flags &= ~(0x400000u | 0x800000u);
    return false;
}

void CMainFrame::OnEditObjDesigner(const TEditObject& object)
{
    TEditObject record;
    record.m_nObjectType = object.m_nObjectType;
    record.m_strObjectName = object.m_strObjectName;
    record.m_nOpenMode = object.m_nOpenMode;
    record.m_strModuleName = App().ModuleName();
    if (sSqlManager* connection = App().GetFirstConnect(); connection && connection->IsOpen()) {
        try {
            record.m_strUserName = connection->GetCurrentuser();
        } catch (CException&) {
        }
    }
    if (!StartDesigner())
        return;
    if (record.m_strObjectName.empty()) {
        CSetResourceHandle resources(&frame::Resources());
        ui::AppMessageBox(ui::LoadString(4), MB_OK);
        return;
    }
    m_pProcessManager->SendCommand(quorcore::EditObjectCommand, &record, nullptr);
    m_pProcessManager->ActivateOpponentWindow();
}

std::intptr_t CMainFrame::OnDesignerNewObject(const TDesignerNewObject* object)
{
    if (object && StartDesigner()) {
        m_pProcessManager->SendCommand(quorcore::NewObjectCommand, object, nullptr);
        m_pProcessManager->ActivateOpponentWindow();
    }
    return 0;
}

bool CMainFrame::CallHelpManager(const CBRItem* item)
{
    if (!item)
        return false;
    const std::vector<TESObject> objects{
        TESObject(item->GetType(), 0, item->m_strName, item->m_groupId)};
    return DisplayRookHelpManager(App().GetFirstConnect(), m_linkErrors.get(), &objects, this, 0);
}

std::intptr_t CMainFrame::OnHelpManager(const CBRItem* item)
{
    CallHelpManager(item);
    return 0;
}

std::intptr_t CMainFrame::OnPrivRole(int mode, const shell::TAppRole& role)
{
    sSqlManager* connection = App().GetFirstConnect();
    if (!connection)
        return 0;
    switch (mode) {
    case 0:
        return connection->CreateAppRole(role.m_strName) ? 1 : 0;
    case 1:
        return App().SetAppRole(role) ? 1 : 0;
    default:
        return 0;
    }
}

std::intptr_t CMainFrame::OnGetPermissions(std::uint32_t function)
{
    return App().MayUseFunction(function, false) ? 1 : 0;
}

void CMainFrame::OnButtonDesigner()
{
    TEditObject object;
    object.m_nObjectType = 5;
    object.m_strObjectName = App().CurrentWorkstation();
    object.m_nOpenMode = CLaunchpadApp::m_eCallDesignerMainFrame != 0 ? 1 : 0;
    OnEditObjDesigner(object);
}

void CMainFrame::AddDesignerDropDown(CToolBarTrueColor& bar, int firstImage)
{
    constexpr std::uint32_t DesignerButton = 3;
    constexpr std::uint32_t DesignerMenu = 346;
    static constexpr std::uint32_t Choices[] = {4006, 4007};
    bar.setProperty("designerImage", firstImage);
    auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(&m_router->Action(DesignerButton)));
    if (!button)
        return;
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* dropDown = new QMenu(button);
    dropDown->setObjectName(QStringLiteral("DesignerDropDown"));
    connect(dropDown, &QMenu::aboutToShow, this, [this, dropDown, &bar, firstImage] {
        if (dropDown->actions().isEmpty()) {
            CSetResourceHandle resources(&frame::Resources());
            std::vector<ui::MenuItem> items;
            if (ui::LoadMenuTemplate(DesignerMenu, items) && !items.empty())
                ui::BuildMenu(*dropDown, items.front().items, *m_router);
            // The items show the button's pictures of their choices.
            const auto& images = bar.NormalImages();
            for (QAction* action : dropDown->actions())
                for (int choice = 0; choice < 2; ++choice)
                    if (action->data().toUInt() == Choices[choice]
                        && firstImage + choice < static_cast<int>(images.size()))
                        action->setIcon(QIcon(images[static_cast<std::size_t>(firstImage + choice)]));
        }
        m_router->UpdateCommands();
    });
    button->setMenu(dropDown);
}

void CMainFrame::SetDesignerChoice(int choice)
{
    CLaunchpadApp::m_eCallDesignerMainFrame = choice;
    if (!m_wndToolBar)
        return;
    bool ok = false;
    const int first = m_wndToolBar->property("designerImage").toInt(&ok);
    const auto& images = m_wndToolBar->NormalImages();
    if (ok && first + choice < static_cast<int>(images.size()))
        m_router->Action(3).setIcon(QIcon(images[static_cast<std::size_t>(first + choice)]));
}

void CMainFrame::RegisterDesignerCommands()
{
    m_router->OnCommand(3, [this] { OnButtonDesigner(); });
    m_router->OnUpdate(3, [this](CCmdUI& state) {
        const bool allowed = App().MayUseFunction(DesignerFunction, true);
        state.Enable(allowed);
        state.SetCheck(allowed && IsDesignerStarted() ? 1 : 0);
    });
    m_router->OnCommand(3984, [this] { StartDesigner(); });
    m_router->OnUpdate(3984, [this](CCmdUI& state) {
        state.Enable(App().MayUseFunction(DesignerFunction, true));
        state.SetCheck(IsDesignerStarted() ? 1 : 0);
    });
    for (int choice = 0; choice < 2; ++choice) {
        const std::uint32_t command = choice == 0 ? 4006 : 4007;
        m_router->OnCommand(command, [this, choice] { SetDesignerChoice(choice); });
        m_router->OnUpdate(command, [choice](CCmdUI& state) {
            state.SetCheck(CLaunchpadApp::m_eCallDesignerMainFrame == choice ? 1 : 0);
        });
    }
}
