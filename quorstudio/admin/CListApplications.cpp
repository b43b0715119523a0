// The applications list of the project navigator and its commands.
#include "admin/CListApplications.h"

#include "admin/CApplicationsDoc.h"
#include "admin/CDlgNewApp.h"
#include "admin/IDesignerWindow.h"
#include "ApplicationResources_p.h"
#include "BoundStatement_p.h"

#include <shell/AdministrationHooks.h>
#include <shell/CRookDesignerApp.h>

#include <odbc/Transaction.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>
#include <stockroom/IQueryGlobalAPP.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QMenu>
#include <QMetaObject>

namespace {

constexpr std::uint32_t DeleteQuestionString = 2020;
constexpr std::uint32_t MenuId = 1208;
constexpr std::uint32_t KeysId = 1209;
constexpr std::uint32_t IconId = 1210;

IQueryGlobalAPP* Host()
{
    return QueryGlobalAPP();
}

template <class T>
T* FromHost(T* (IQueryGlobalAPP::*member)())
{
    IQueryGlobalAPP* host = Host();
    return host ? (host->*member)() : nullptr;
}

// The main window hears of a changed application list after the current command.
void PostApplicationsChanged()
{
    QMetaObject::invokeMethod(qApp, [] {
        if (admin::IDesignerWindow* designer = admin::DesignerWindow())
            designer->RefreshObjectManager();
    }, Qt::QueuedConnection);
}

[[maybe_unused]] const bool g_pageRegistered = [] {
    quorstudio::SetApplicationsPageFactory([](QWidget* parent) -> QWidget* {
        auto* list = new CListApplications(parent);
        list->Init();
        list->InitMenu();
        list->ResetData(false, -1);
        return list;
    });
    return true;
}();

}

CListApplications::CListApplications(QWidget* parent)
    : CListBase(FromHost(&IQueryGlobalAPP::GetDatabase), FromHost(&IQueryGlobalAPP::GetErrorHandler),
                FromHost(&IQueryGlobalAPP::GetGlobalOptions),
                FromHost(&IQueryGlobalAPP::GetConfigProfile),
                FromHost(&IQueryGlobalAPP::GetSearchHistory), parent),
      m_rows(m_pDB)
{
    std::vector<ui::Accelerator> keys;
    {
        CSetResourceHandle resources(&admin::ApplicationResources());
        if (ui::LoadAccelerators(KeysId, keys))
            Router().SetAccelerators(keys);
    }
    ui::CommandRouter& router = Router();
    const auto selected = [this](CCmdUI& state) { state.Enable(GetSelectedCount() > 0); };
    router.OnCommand(CmdNew, [this] { OnNew(); });
    router.OnUpdate(CmdNew, [](CCmdUI& state) { state.Enable(true); });
    router.OnCommand(CmdOpen, [this] { OnOpen(); });
    router.OnUpdate(CmdOpen, selected);
    router.OnCommand(CmdDelete, [this] { OnDelete(); });
    router.OnUpdate(CmdDelete, selected);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (GetSelectedCount() > 0)
            OnOpen();
    });
}

CListApplications::~CListApplications() = default;

void CListApplications::Init()
{
    CListBase::Init();
    InsertColumn(0, "Имя приложения", LVCFMT_LEFT, 150, "[AppName]", ftText);
    InsertColumn(1, "Идентификатор разработчика", LVCFMT_LEFT, 150, "[DevID]  ", ftText);
}

void CListApplications::InitMenu()
{
    std::vector<ui::MenuItem> items;
    {
        CSetResourceHandle resources(&admin::ApplicationResources());
        ui::LoadMenuTemplate(MenuId, items);
    }
    QMenu menu;
    ui::BuildMenu(menu, items, Router());
    InsertUserMenu(&menu);
}

void CListApplications::InitImageList()
{
    CSetResourceHandle resources(&admin::ApplicationResources());
    m_Images.Create(16, 16);
    m_Images.Add(ui::LoadIcon(IconId).pixmap(16, 16));
}

void CListApplications::GetSQL(std::string& sql)
{
    sql = m_rows.GetDefaultSQL();
}

bool CListApplications::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetxApp&>(*recordset);
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = rows.m_AppName.c_str();
    item.iImage = 0;
    const int row = InsertItem(item);
    SetItemText(row, 1, rows.m_DevID.c_str());
    return true;
}

std::string CListApplications::SelectedName() const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? std::string() : GetItemText(row, 0);
}

void CListApplications::OnNew()
{
    CDlgNewApp dialog(this);
    if (dialog.DoModal() != IDOK || !dialog.IsCreated())
        return;
    ResetData(false, -1);
    Find(dialog.GetName().c_str(), 0, -1, true, 1);
    OpenApplication(dialog.GetName());
    PostApplicationsChanged();
}

void CListApplications::OnOpen()
{
    const std::string name = SelectedName();
    if (!name.empty())
        OpenApplication(name);
}

void CListApplications::OnDelete()
{
    CSetResourceHandle resources(&admin::ApplicationResources());
    if (ui::MessageBox(this, admin::ApplicationString(DeleteQuestionString), nullptr,
                       MB_YESNO | MB_ICONWARNING)
        != IDYES) {
        setFocus();
        return;
    }
    const std::string name = SelectedName();
    if (name.empty() || !m_pDB) {
        setFocus();
        return;
    }
    if (CApplicationsDoc* open = CApplicationsDoc::FindOpen(name))
        open->OnCloseDocument();
    try {
        // Its modules become free modules in the same transaction: none is left under
        // the name of an application that is gone.
        odbc::RunInTransaction(*m_pDB, [&] {
            admin::BoundStatement().Text(name).Execute(
                *m_pDB, "UPDATE [dbo].[xModules] SET [AppName] = NULL WHERE [AppName] = ?");
            admin::BoundStatement().Text(name).Execute(
                *m_pDB, "DELETE FROM [dbo].[xApp] WHERE [AppName] = ?");
        });
        ResetData(true, -1);
        if (admin::IDesignerWindow* designer = admin::DesignerWindow())
            designer->RefreshObjectManager();
    } catch (const std::exception& error) {
        std::string message;
        CErrorHandler::GetExceptionMsg(error, message);
        if (m_pErrorHandler)
            m_pErrorHandler->ErrMessageBox(
                text::Format("Ошибка удаления приложения %s. %s", name.c_str(), message.c_str()),
                this, nullptr, MB_ICONERROR);
    }
    setFocus();
}

void CListApplications::OpenApplication(const std::string& name)
{
    if (CApplicationsDoc* open = CApplicationsDoc::FindOpen(name)) {
        if (CMDIChildWnd* frame = open->Frame()) {
            frame->ActivateFrame();
            return;
        }
    }
    CApplicationsDoc::Template().OpenDocumentFile(name.c_str(), true);
}
