// The object manager's tabs.
#include "shell/CProjectNavigateWnd.h"
#include "shell/AdministrationHooks.h"


#include <quorcore/CErrorHandler.h>
#include <quorcore/CListBase.h>
#include <quordata/CDatabaseEx.h>
#include <shelfwork/CListModules.h>
#include <shelfwork/CListObjects.h>
#include <shelfwork/CResourceNavigateView.h>
#include <shelfwork/LibraryFrame.h>
#include <stockroom/BRType.h>
#include <stockroom/IQueryGlobalAPP.h>
#include <stockroom/TObject.h>

#include <odbc/CRecordset.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QComboBox>
#include <QVBoxLayout>

namespace {

// Shared by LoadSettings and SaveSettings. This exact text is the profile key: a changed letter
// would leave the saved settings unread.
constexpr const char* ModuleViewSection = "CResourseModuleView";
// Added to "CListTemplates", giving "CListTemplates.InsideCProjectNavigateWnd", so the list in
// this window has a section of its own.
constexpr const char* InsideSuffix = ".InsideCProjectNavigateWnd";

// May give null, so the callers test the result before they use it.
IQueryGlobalAPP* Host()
{
    return shelfwork::HostInterface();
}

std::string LibraryString(unsigned id)
{
    return shelfwork::LoadLibraryString(id, {});
}

}

CResourceModuleView::CResourceModuleView(QWidget* parent)
    : QWidget(parent), m_applications(new QComboBox(this)), m_list(new CListModules(nullptr, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_applications);
    layout->addWidget(m_list, 1);
    m_applications->setToolTip(QStringLiteral("Приложения"));
    m_list->setToolTip(QStringLiteral("Модули"));
    m_applications->setIconSize(QSize(16, 16));
    m_list->Init();
    m_list->InitMenu();
    // The activated signal comes from a choice by the user and not from setCurrentIndex. Code that
    // sets the index therefore has to call ApplySelection itself, as FillApplications and
    // SelectModule do.
    connect(m_applications, &QComboBox::activated, this, [this] { ApplySelection(); });
}

// Selects the named application and reloads the module list; an empty name keeps the current
// choice. With reload the entries are first read again from the database.
void CResourceModuleView::FillApplications(const std::string& name, bool reload)
{
    // Taken before the box is cleared, because clearing it also empties the current text.
    const std::string wanted = name.empty() ? GetCurrentApplication() : name;
    if (reload) {
        m_applications->clear();
        const QIcon icon = ui::LoadIcon(1210);
        IQueryGlobalAPP* host = Host();
        try {
            // Without a host or a database the box gets just the two fixed entries below.
            if (host && host->GetDatabase()) {
                CRecordset apps(host->GetDatabase());
                apps.Open(CRecordset::forwardOnly,
                          "SELECT [AppName] FROM [dbo].[xApp] ORDER BY [AppName]",
                          CRecordset::readOnly);
                std::string app;
                for (; !apps.IsEOF(); apps.MoveNext()) {
                    apps.GetFieldValue(static_cast<short>(0), app);
                    m_applications->addItem(icon, ui::ToQString(app));
                }
            }
        } catch (const std::exception& e) {
            // A failed query is reported and the method goes on: names read before the failure
            // stay in the box, and the fixed entries are still added.
            if (host && host->GetErrorHandler())
                host->GetErrorHandler()->ErrMessageBox(e, ui::MainWindow());
        }
        // These two entries come from the library's strings and follow the names from the
        // database. SelectModule finds the second one again by its text, so both places must load
        // the same string, 2016.
        m_applications->addItem(icon, ui::ToQString(LibraryString(2018)));
        m_applications->addItem(icon, ui::ToQString(LibraryString(2016)));
    }
    int index = m_applications->findText(ui::ToQString(wanted),
                                         Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A wanted name that is gone, say of a deleted application, falls back to the first entry.
    if (index < 0)
        index = 0;
    m_applications->setCurrentIndex(index);
    ApplySelection();
}

std::string CResourceModuleView::GetCurrentApplication() const
{
    // Cuts the name to 260 bytes; a shorter or empty text comes back whole.
    return ui::FromQString(m_applications->currentText()).substr(0, 260);
}

void CResourceModuleView::ApplySelection()
{
    // The filter has to be set before ResetData, which reloads the list.
    m_list->m_strAppFilter = GetCurrentApplication();
    m_list->ResetData(true, -1);
}

// Looks under the current application first and leaves the box alone if the module is there.
// Otherwise it switches to the entry of string 2016, reloads and looks once more; false means that
// this search failed too.
bool CResourceModuleView::SelectModule(const std::string& code)
{
    if (m_list->Find(code.c_str(), 0, -1, true, 1) >= 0)
        return true;
    const int all = m_applications->findText(ui::ToQString(LibraryString(2016)));
    // The entry is missing as long as FillApplications hasn't filled the box.
    if (all >= 0) {
        m_applications->setCurrentIndex(all);
        ApplySelection();
    }
    return m_list->Find(code.c_str(), 0, -1, true, 1) >= 0;
}

void CResourceModuleView::LoadSettings()
{
    IQueryGlobalAPP* host = Host();
    std::string current;
    if (host && host->GetConfigProfile()) {
        // The list's settings are restored before FillApplications, whose last step already loads
        // the modules. Without a profile, current stays empty and the box's own choice is used.
        LoadBaseListSettings(m_list, ModuleViewSection, host->GetConfigProfile());
        current = host->GetProfileString(ModuleViewSection, "CurrentApp", "");
    }
    FillApplications(current, true);
}

void CResourceModuleView::SaveSettings()
{
    IQueryGlobalAPP* host = Host();
    if (!host || !host->GetConfigProfile())
        return;
    SaveBaseListSettings(m_list, ModuleViewSection, host->GetConfigProfile());
    host->WriteProfileString(ModuleViewSection, "CurrentApp", GetCurrentApplication().c_str());
}

// The pages are created without a parent. addTab and the layout of the objects page hand them over
// to Qt's widget tree, which deletes them with this window; that is why the destructor has nothing
// to do.
CProjectNavigateWnd::CProjectNavigateWnd(QWidget* parent)
    : QTabWidget(parent),
      m_objects(new CResourceNavigateView()),
      m_modules(new CResourceModuleView()),
      m_applications(quorstudio::CreateApplicationsPage(nullptr)),
      m_templates(new CListTemplates())
{
    setIconSize(QSize(16, 16));
    setDocumentMode(true);
    auto* objectsPage = new QWidget();
    auto* objectsLayout = new QVBoxLayout(objectsPage);
    objectsLayout->setContentsMargins(0, 0, 0, 0);
    m_objects->CreateView(objectsPage);
    objectsLayout->addWidget(m_objects);
    // The order of the addTab calls must agree with ObjectsTab, ModulesTab and TemplatesTab, which
    // the methods below pass to setCurrentIndex.
    addTab(objectsPage, ui::LoadIcon(2033), QStringLiteral("Объекты"));
    addTab(m_modules, ui::LoadIcon(2032), QStringLiteral("Модули"));
    // The applications list is the repository administration's; an empty page without it.
    if (!m_applications)
        m_applications = new QWidget();
    addTab(m_applications, ui::LoadIcon(1210), QStringLiteral("Приложения"));
    m_templates->Init();
    m_templates->InitMenu();
    addTab(m_templates, ui::LoadIcon(1122), QStringLiteral("Шаблоны"));
    setCurrentIndex(ObjectsTab);
}

CProjectNavigateWnd::~CProjectNavigateWnd() = default;

// Each list gets its saved settings before its data is loaded, so the templates are reset last.
// SaveProfileParams must use the same section names.
void CProjectNavigateWnd::InitProfileParams()
{
    m_modules->LoadSettings();
    if (IQueryGlobalAPP* host = Host(); host && host->GetConfigProfile())
        LoadBaseListSettings(m_templates, (std::string("CListTemplates") + InsideSuffix).c_str(),
                             host->GetConfigProfile());
    m_objects->InitProfileParams();
    m_templates->ResetData(0);
}

void CProjectNavigateWnd::SaveProfileParams()
{
    m_modules->SaveSettings();
    if (IQueryGlobalAPP* host = Host(); host && host->GetConfigProfile())
        SaveBaseListSettings(m_templates, (std::string("CListTemplates") + InsideSuffix).c_str(),
                             host->GetConfigProfile());
    m_objects->SaveProfileParams();
}

// The modules flag counts twice: it reloads the list on the modules tab and is also passed on to
// the object view.
void CProjectNavigateWnd::ResetData(bool modules, bool page)
{
    if (modules)
        m_modules->List().ResetData(true, -1);
    m_objects->ResetData(modules, page);
}

void CProjectNavigateWnd::ResetTemplates()
{
    m_templates->ResetData(0);
}

void CProjectNavigateWnd::ResetApplications()
{
    // Reads the names again and keeps the current choice if it still exists.
    m_modules->FillApplications(m_modules->GetCurrentApplication(), true);
    // The cast gives null for the empty page that the constructor puts in when there is no
    // applications list, and then there is nothing to reload.
    if (auto* list = dynamic_cast<CListBase*>(m_applications))
        list->ResetData(true, -1);
}

// The template flag is tested before the type, so a template goes to the templates tab whatever
// its type. The module code and currentPageFirst matter only on the objects tab. The tab is
// switched before the search and stays switched if nothing is found.
bool CProjectNavigateWnd::SetCurrentPosition(const std::string& moduleCode, const TObject& object,
                                             bool isTemplate, bool currentPageFirst)
{
    if (isTemplate) {
        setCurrentIndex(TemplatesTab);
        return m_templates->SetCurrentPosition(object.m_name.c_str());
    }
    if (object.m_type == BRTypeModule) {
        setCurrentIndex(ModulesTab);
        return m_modules->SelectModule(object.m_name);
    }
    setCurrentIndex(ObjectsTab);
    // Only a result of exactly 1 counts as found.
    return m_objects->SetCurrentPosition(moduleCode.c_str(), &object, currentPageFirst) == 1;
}

std::string CProjectNavigateWnd::GetSelectedModuleCode() const
{
    return m_objects->GetSelectedModuleCode();
}

void CProjectNavigateWnd::SetFocusToList(int kind, bool isTemplate)
{
    if (isTemplate) {
        setCurrentIndex(TemplatesTab);
        m_templates->setFocus();
        return;
    }
    if (kind == BRTypeModule) {
        setCurrentIndex(ModulesTab);
        m_modules->List().setFocus();
        return;
    }
    const int page = CResourceNavigateView::PageOfKind(kind);
    // A kind without a page leaves both the tab and the focus as they were.
    if (page < 0)
        return;
    // From the outside in: first the tab, then the page inside it, then the focus, since a list
    // takes the keyboard only once it is visible.
    setCurrentIndex(ObjectsTab);
    m_objects->Tabs().setCurrentIndex(page);
    m_objects->List(page).setFocus();
}

// Walks up from the focused widget, so focus on a child of a list counts for the list. The
// location is reset first, yet a false result can leave m_bTemplate set; read it only after true.
bool CProjectNavigateWnd::GetFocusedObject(TObjectLocation& location) const
{
    location = TObjectLocation();
    const auto selected = [](const CListBase& list) { return list.GetNextItem(-1, LVNI_SELECTED); };
    for (const QWidget* widget = QApplication::focusWidget(); widget;
         widget = widget->parentWidget()) {
        if (widget == m_templates) {
            location.m_bTemplate = true;
            const int row = selected(*m_templates);
            // No selected row ends the search here, as it does for the modules.
            if (row < 0)
                return false;
            location.m_object.m_name = m_templates->GetItemText(row, 0);
            // The row's item data holds the type of the template.
            location.m_object.m_type = static_cast<std::int32_t>(m_templates->GetItemData(row));
            return true;
        }
        if (widget == &m_modules->List()) {
            const int row = selected(m_modules->List());
            if (row < 0)
                return false;
            location.m_object.m_name = m_modules->List().GetItemText(row, 0);
            location.m_object.m_type = BRTypeModule;
            return true;
        }
        // A page list of the navigator without a selected row lets the walk go on up.
        for (const int kind : {4, 1, 2, 3, 5, 12}) {
            const int page = CResourceNavigateView::PageOfKind(kind);
            if (page < 0 || widget != &m_objects->List(page))
                continue;
            const int row = selected(m_objects->List(page));
            if (row >= 0) {
                location.m_object.m_type = kind;
                location.m_object.m_name = m_objects->List(page).GetItemText(row, 0);
                return true;
            }
        }
    }
    return false;
}

bool CProjectNavigateWnd::IsObjectFocused() const
{
    TObjectLocation location;
    // The result is tested first, because the location means nothing without it. A focused
    // template does not count as an object.
    return GetFocusedObject(location) && !location.m_bTemplate;
}
