// The application window: document, property grid, section list and frame.
#include "admin/CApplicationsDoc.h"

#include "admin/IDesignerWindow.h"
#include "ApplicationResources_p.h"
#include "BoundStatement_p.h"

#include <shell/AppFunctions.h>
#include <shell/CRookDesignerApp.h>
#include <shell/StatementValues.h>

#include <odbc/Transaction.h>
#include <quorcore/CConfigProfile.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <tabulator/CSettingsHerGridChildWnd.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/MainWindow.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr const char* TopicSection = "CAppSettingsView_Section";
constexpr const char* TopicKey = "CAppSettingsView_ShowTopic";
constexpr const char* FrameSection = "CChildFrameAppSettings_Section";
constexpr const char* WidthKey = "CChildFrameAppSettings_SegmentListWidth";
constexpr std::uint32_t SaveQuestionString = 1011;
constexpr std::uint32_t KeysId = 1132;
constexpr std::uint32_t IconId = 1210;
constexpr std::uint32_t SectionImagesId = 1043;
constexpr int DefaultListWidth = 150;
constexpr const char* NotFoundText = "Приложение %s не найдено в базе данных.";

CConfigProfile* Profile()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetConfigProfile() : nullptr;
}

std::string TextOf(const CDBFieldValue& field)
{
    std::string value;
    if (field.m_varValue.m_dwType != DBVT_NULL)
        field.m_varValue.GetData(value, -1);
    return value;
}

void ShowError(const std::exception& error)
{
    if (CErrorHandler* handler = AppErrorHandler())
        handler->ErrMessageBox(error, ui::MainWindow(), nullptr, MB_ICONERROR);
}

}

CApplicationsDoc::CApplicationsDoc() = default;
CApplicationsDoc::~CApplicationsDoc() = default;

CDocTemplate& CApplicationsDoc::Template()
{
    static CDocTemplate docTemplate(
        TemplateResourceId, [] { return new CApplicationsDoc(); },
        [] { return new CChildFrameApplications(); },
        [](CMDIChildWnd&, CDocument& document) -> QWidget* {
            return new CApplicationView(static_cast<CApplicationsDoc&>(document));
        });
    return docTemplate;
}

CApplicationsDoc* CApplicationsDoc::FindOpen(const std::string& name)
{
    for (CDocument* document : Template().Documents()) {
        auto* application = dynamic_cast<CApplicationsDoc*>(document);
        // A document whose window has gone is waiting to be deleted.
        if (application && !application->Views().empty()
            && text::EqualNoCase(application->m_strKey, name))
            return application;
    }
    return nullptr;
}

bool CApplicationsDoc::OnOpenDocument(const char* path)
{
    if (path) {
        m_strKey = path;
        Load();
    }
    return true;
}

void CApplicationsDoc::SetPathName(const char*, bool)
{
    SetTitle(nullptr);
}

void CApplicationsDoc::SetTitle(const char*)
{
    CDocument::SetTitle(text::Format("Приложение %s - базовый объект", m_strName.c_str()).c_str());
}

bool CApplicationsDoc::Load()
{
    m_strName.clear();
    m_strVersion.clear();
    m_strCopyright.clear();
    m_strDevId.clear();
    CDatabaseEx* database = AppDatabase();
    bool loaded = true;
    try {
        if (database) {
            quorstudio::StatementValues key;
            key.Text("AppName", m_strKey);
            CDBTypedPtrArrayEx<CDBFieldValue*> row;
            if (database->GetOneRecord("SELECT [AppName], [AppVer], [CopyrightInfo], "
                                       "CAST([DevID] AS varchar(40)) FROM [dbo].[xApp] "
                                       "WHERE [AppName] = ?",
                                       row, key.List())
                && row.GetSize() >= 4) {
                m_strName = TextOf(*row[0]);
                m_strVersion = TextOf(*row[1]);
                m_strCopyright = TextOf(*row[2]);
                m_strDevId = TextOf(*row[3]);
            }
        }
    } catch (const std::exception& error) {
        ShowError(error);
        loaded = false;
    }
    SetModifiedFlag(false);
    return loaded;
}

bool CApplicationsDoc::IsModified()
{
    return CDocument::IsModified() || (m_pView && m_pView->IsChanged());
}

bool CApplicationsDoc::CanSave()
{
    return IsModified() && !(m_pView && m_pView->IsCellEditing());
}

bool CApplicationsDoc::SaveApplication()
{
    std::string name = m_strName;
    std::string version = m_strVersion;
    std::string devId = m_strDevId;
    std::string copyright = m_strCopyright;
    if (m_pView) {
        name = m_pView->LineValue(CApplicationView::NameLine);
        version = m_pView->LineValue(CApplicationView::VersionLine);
        devId = m_pView->LineValue(CApplicationView::DevIdLine);
        copyright = m_pView->LineValue(CApplicationView::CopyrightLine);
    }
    CDatabaseEx* database = AppDatabase();
    if (!database)
        return false;
    long long written = 0;
    try {
        odbc::RunInTransaction(*database, [&] {
            admin::BoundStatement update;
            update.Text(name).Text(version).Text(copyright).Text(devId).Text(m_strKey);
            written = update.Execute(*database,
                                     "UPDATE [dbo].[xApp] SET [AppName] = ?, [AppVer] = ?, "
                                     "[CopyrightInfo] = ?, [DevID] = CAST(NULLIF(?, '') AS "
                                     "uniqueidentifier) WHERE [AppName] = ?");
            // A renamed application keeps its modules: they take the new name in the
            // same transaction, so none is left under a name no application has.
            if (written > 0 && name != m_strKey)
                admin::BoundStatement().Text(name).Text(m_strKey).Execute(
                    *database, "UPDATE [dbo].[xModules] SET [AppName] = ? WHERE [AppName] = ?");
        });
    } catch (const std::exception& error) {
        ShowError(error);
        return false;
    }
    if (written == 0) {
        AppErrMessageBox(text::Format(NotFoundText, m_strKey.c_str()).c_str(), ui::MainWindow());
        return false;
    }
    m_strKey = name;
    m_strName = name;
    m_strVersion = version;
    m_strDevId = devId;
    m_strCopyright = copyright;
    SetModifiedFlag(false);
    SetTitle(nullptr);
    if (admin::IDesignerWindow* designer = admin::DesignerWindow())
        designer->RefreshObjectManager();
    return true;
}

bool CApplicationsDoc::SaveModified()
{
    if (!IsModified())
        return true;
    CSetResourceHandle resources(&admin::ApplicationResources());
    const std::string question =
        text::Format(admin::ApplicationString(SaveQuestionString).c_str(), GetTitle().c_str());
    switch (ui::MessageBox(ui::MainWindow(), question, nullptr, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        return SaveApplication();
    case IDNO:
        return true;
    default:
        return false;
    }
}

CMDIChildWnd* CApplicationsDoc::Frame() const
{
    for (QWidget* view : Views())
        if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(view))
            return frame;
    return nullptr;
}

CApplicationView::CApplicationView(CApplicationsDoc& document, QWidget* parent)
    : CSettingsHerGridView(parent), m_document(document)
{
    SetDocument(&document);
    std::vector<ui::Accelerator> keys;
    {
        CSetResourceHandle resources(&admin::ApplicationResources());
        if (ui::LoadAccelerators(KeysId, keys))
            Router().SetAccelerators(keys);
    }
    Router().OnCommand(CApplicationsDoc::CmdSave, [this] { m_document.SaveApplication(); });
    Router().OnUpdate(CApplicationsDoc::CmdSave,
                      [this](CCmdUI& state) { state.Enable(m_document.CanSave()); });
    connect(&document, &CDocument::Updated, this, [this] {
        if (!m_filled)
            OnInitialUpdate();
    });
}

CApplicationView::~CApplicationView()
{
    CConfigProfile* profile = Profile();
    if (!profile || !m_filled)
        return;
    for (int topic = 1; topic <= GetTopicCount(); ++topic)
        profile->WriteResourceProfileLong(TopicSection,
                                          text::Format("%s%i", TopicKey, topic).c_str(),
                                          IsLineHeaderVisible(topic) ? 1 : 0);
}

void CApplicationView::OnInitialUpdate()
{
    CSettingsHerGridView::OnInitialUpdate();
    if (m_filled)
        return;
    m_filled = true;
    m_document.m_pView = this;
    const int topic = AddLineHeader("Базовые свойства", 1);
    AddTextLine(topic, "Тип", "Приложения", 1);
    AddTextLineLimit(topic, "Имя приложения", m_document.m_strName.c_str(), 0, NameLimit);
    AddTextLineLimit(topic, "Версия приложения", m_document.m_strVersion.c_str(), 0,
                     VersionLimit);
    AddTextLine(topic, "Идентификатор разработчика", m_document.m_strDevId.c_str(), 1);
    AddEditBrowserLargeLine(topic, "Информация о правообладании",
                            m_document.m_strCopyright.c_str(), 6);
    if (CConfigProfile* profile = Profile())
        for (int header = 1; header <= GetTopicCount(); ++header)
            ShowChildAt(header, profile->ReadResourceProfileLong(
                                    TopicSection,
                                    text::Format("%s%i", TopicKey, header).c_str(), 1)
                                    != 0);
    for (int header = 1; header <= GetTopicCount(); ++header)
        if (tabulator::CSettingsHerGridChildWnd* grid = GetChildAt(header))
            grid->installEventFilter(this);
    m_document.SetModifiedFlag(false);
}

bool CApplicationView::IsChanged() const
{
    if (!m_filled)
        return false;
    return LineValue(NameLine) != m_document.m_strName
           || LineValue(VersionLine) != m_document.m_strVersion
           || LineValue(CopyrightLine) != m_document.m_strCopyright;
}

bool CApplicationView::IsCellEditing() const
{
    for (int topic = 1; topic <= GetTopicCount(); ++topic)
        if (tabulator::CSettingsHerGridChildWnd* grid = GetChildAt(topic))
            if (grid->CurrentEditor())
                return true;
    return false;
}

// Down and Enter move to the next line, Up to the previous one, on into the next or
// previous topic at a grid's edge.
bool CApplicationView::MoveCurrent(bool down)
{
    tabulator::CSettingsHerGridChildWnd* grid = GetActiveChildGrid();
    if (!grid)
        return false;
    int row = 0;
    int column = 0;
    if (!grid->GetCurrentCell(row, column))
        return false;
    const int lines = grid->GetRowCount();
    if (down ? row < lines : row > 1)
        if (grid->SetCurrentCell(down ? row + 1 : row - 1, column))
            return true;
    int topic = 0;
    for (int i = 1; i <= GetTopicCount(); ++i)
        if (GetChildAt(i) == grid)
            topic = i;
    const int next = down ? topic + 1 : topic - 1;
    if (next < 1 || next > GetTopicCount())
        return true;
    SetCurrentField(next, down ? 1 : std::max(1, GetChildAt(next) ? GetChildAt(next)->GetRowCount() : 1), 2);
    return true;
}

bool CApplicationView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                           && !(key->modifiers() & Qt::ControlModifier);
        if ((enter || key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)
            && !IsCellEditing())
            return MoveCurrent(key->key() != Qt::Key_Up);
    }
    return CSettingsHerGridView::eventFilter(watched, event);
}

void CApplicationView::keyPressEvent(QKeyEvent* event)
{
    CSettingsHerGridView::keyPressEvent(event);
}

CChildFrameApplications::CChildFrameApplications() = default;

CChildFrameApplications::~CChildFrameApplications()
{
    if (m_splitter && !m_splitter->sizes().isEmpty())
        if (CConfigProfile* profile = Profile())
            profile->WriteResourceProfileLong(FrameSection, WidthKey, m_splitter->sizes().front());
}

bool CChildFrameApplications::OnCreate()
{
    QWidget* view = GetActiveView();
    if (!view)
        return false;
    m_splitter = new QSplitter(Qt::Horizontal);
    m_sections = new QTreeWidget(m_splitter);
    m_sections->setRootIsDecorated(false);
    m_sections->setColumnCount(1);
    m_sections->setHeaderLabels({QStringLiteral("Разделы")});
    m_sections->setColumnWidth(0, 140);
    m_sections->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sections->setIconSize(QSize(16, 16));
    auto* item = new QTreeWidgetItem(m_sections, {QStringLiteral("Свойства")});
    item->setData(0, Qt::UserRole, 33);
    {
        CSetResourceHandle resources(&admin::ApplicationResources());
        const QPixmap strip = ui::LoadBitmap(SectionImagesId);
        if (!strip.isNull() && strip.width() >= 7 * 16)
            item->setIcon(0, QIcon(strip.copy(6 * 16, 0, 16, 16)));
    }
    m_sections->setCurrentItem(item);
    m_splitter->addWidget(view);
    m_splitter->setStretchFactor(1, 1);
    setWidget(m_splitter);
    // The layout is finished once the list is filled, as a posted step.
    QTimer::singleShot(0, this, [this] { FinishLayout(); });
    auto* fullScreen = new QAction(this);
    fullScreen->setData(CmdFullScreen);
    connect(fullScreen, &QAction::triggered, this, [this] { OnFullScreen(); });
    addAction(fullScreen);
    return true;
}

void CChildFrameApplications::FinishLayout()
{
    const QIcon icon = [] {
        CSetResourceHandle resources(&admin::ApplicationResources());
        return ui::LoadIcon(IconId);
    }();
    setWindowIcon(icon);
    if (admin::IDesignerWindow* designer = admin::DesignerWindow())
        designer->SetFrameIcon(this, icon);
    CConfigProfile* profile = Profile();
    const int width = profile ? profile->ReadResourceProfileLong(FrameSection, WidthKey,
                                                                 DefaultListWidth)
                              : DefaultListWidth;
    if (m_splitter)
        m_splitter->setSizes({width, std::max(1, m_splitter->width() - width)});
}

void CChildFrameApplications::OnFullScreen()
{
    if (!m_sections || !GetActiveView())
        return;
    if (admin::IDesignerWindow* designer = admin::DesignerWindow())
        designer->ShowFullScreen(GetActiveView());
}
