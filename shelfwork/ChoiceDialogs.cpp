// The module and template choices and the modules an object belongs to.
#include "shelfwork/ChoiceDialogs.h"

#include "shelfwork/LibraryFrame.h"
#include "shelfwork/TObjectBrowser.h"

#include <quillset/CDialogToolBar.h>
#include <quillset/MenuFunctions.h>
#include <quorcore/CPanel.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QResizeEvent>

namespace {

// Lets the user pick modules or a template, or see which modules hold given objects, in modal
// dialogs made of one list and a status bar. CListDialogBase carries the shared part: resources,
// idle updates, layout and the bar. Each dialog's OnInitDialog attaches its list, initialises it,
// fills it, sets the OK button and creates the bar, in that order. The first two return their
// picks in the caller's TObjectBrowser, the last one in m_strModuleCode.
constexpr std::uint32_t StatusBarId = 59393;
constexpr int StatusBarHeight = 20;
constexpr int ModuleListId = 3029, TemplateListId = 1064, EntryListId = 1074;

}

CListModulesChoice::CListModulesChoice(CDatabase* database) : CListModules(database)
{
    // A choice: the module list's keys do nothing here.
    Router().SetAccelerators({});
}

// ---------------------------------------------------------------------------------------
// What the dialogs share

namespace shelfwork {

CListDialogBase::CListDialogBase(std::uint32_t templateId, QWidget* parent)
    : CSizingDialog(templateId, parent)
{
}

CListDialogBase::~CListDialogBase()
{
    // The handler holds a pointer to this dialog. DoModal takes it off on a normal return; this
    // covers the case where DoModal is left by an exception.
    ui::UnregisterIdleHandler(this);
}

// The library's resources stay selected while the dialog runs, and idle updates come only during
// that time.
int CListDialogBase::DoModal()
{
    CSetResourceHandle resources(&LibraryResources());
    ui::RegisterIdleHandler(this, [this] { OnIdleUpdateCmdUI(); });
    const int result = CSizingDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

void CListDialogBase::InitPanel()
{
    // A splitter as root is left alone, since the cast below takes the root to be a CPanel.
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    panel->AddControl(&List(), LinkNear, LinkNear, LinkFar, LinkFar);
    // A template may lack either button; only those it has are added.
    for (const int id : {IDOK, IDCANCEL})
        if (QWidget* button = GetDlgItem(id))
            panel->AddControl(button, LinkNear, LinkFar, LinkNear, LinkFar);
}

// Called before the base class's OnInitDialog, so that the list already stands in for the
// template's control when the base sets up the dialog.
void CListDialogBase::PlaceList(int controlId)
{
    List().SubclassDlgItem(controlId, this);
}

void CListDialogBase::CreateStatusBar()
{
    // Deleting the earlier bar keeps a second call from leaving two; on the first call the pointer
    // is null and nothing happens.
    delete m_statusBar;
    m_statusBar = new CDlgStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    ui::SetDialogItemId(*m_statusBar, static_cast<int>(StatusBarId));
    const std::uint32_t panes[] = {quorcore::ID_INDICATOR_LIST};
    m_statusBar->SetIndicators(panes, 1);
    m_statusBar->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
    m_statusBar->show();
    // Fills the counters at once instead of leaving them blank until the first idle update.
    OnUpdateStatusBar(&List().Router(), m_statusBar);
}

// Does nothing while the dialog is hidden or another window is active, so the counters may lag
// until it is active again.
void CListDialogBase::OnIdleUpdateCmdUI()
{
    // The list's commands first: its counters go to the status bar.
    if (m_statusBar && isVisible() && isActiveWindow())
        OnUpdateStatusBar(&List().Router(), m_statusBar);
}

void CListDialogBase::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    // Sizes can change before CreateStatusBar has run, and then there is no bar to move.
    // Afterwards the bar is kept at the bottom over the full width.
    if (m_statusBar)
        m_statusBar->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
}

}

// ---------------------------------------------------------------------------------------
// Module choice

CDlgModuleChoice::CDlgModuleChoice(QWidget* parent, TObjectBrowser* request, CDatabase* database)
    : CListDialogBase(2068, parent), m_pBuffer(request), m_list(database)
{
    connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { OnDblclkListObjects(); });
    connect(m_list.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { EnableButtons(); });
}

CDlgModuleChoice::~CDlgModuleChoice() = default;

bool CDlgModuleChoice::OnInitDialog()
{
    PlaceList(ModuleListId);
    CListDialogBase::OnInitDialog();
    m_list.Init();
    if (m_pBuffer) {
        m_nObjectType = m_pBuffer->m_nObjectType;
        // Whether several modules may be picked comes from the request, and must be set before the
        // user can select. Without a request the list keeps its own mode.
        m_list.SetSingleSelection(m_pBuffer->m_bSingleSelection);
    }
    // Names the base class's version outright, so any ResetData declared in the list's own class
    // is bypassed.
    m_list.CListBase::ResetData(true, -1);
    // The selection signal comes only on a change, so the button's first state has to be set here.
    EnableButtons();
    CreateStatusBar();
    return true;
}

void CDlgModuleChoice::EnableButtons()
{
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(m_list.GetSelectedCount() > 0);
}

// Without a request or a selection the dialog stays open and the request is left as it was.
// Otherwise earlier contents of the request are replaced, not added to.
void CDlgModuleChoice::OnOK()
{
    std::vector<std::string> codes;
    if (!m_pBuffer || m_list.GetCurModuleCode(codes) == 0)
        return;
    m_pBuffer->m_arrObjects.clear();
    // There is at least one code at this point, so this only cuts: three codes become the first
    // one.
    if (m_pBuffer->m_bSingleSelection)
        codes.resize(1);
    for (const std::string& code : codes)
        m_pBuffer->m_arrObjects.emplace_back(BRTypeModule, code);
    EndDialog(IDOK);
}

// A double click confirms only when a single module is wanted; with multiple selection it must not
// close the dialog before the rest are picked.
void CDlgModuleChoice::OnDblclkListObjects()
{
    if (m_list.GetSelectedCount() > 0 && (!m_pBuffer || m_pBuffer->m_bSingleSelection))
        SendCommand(IDOK);
}

// ---------------------------------------------------------------------------------------
// Template choice

CDlgTemplateChoice::CDlgTemplateChoice(QWidget* parent, TObjectBrowser* request)
    : CListDialogBase(2072, parent), m_pBuffer(request)
{
    connect(&m_list, &QAbstractItemView::doubleClicked, this, [this] { OnDblclkListObjects(); });
    connect(m_list.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { EnableButtons(); });
}

CDlgTemplateChoice::~CDlgTemplateChoice() = default;

bool CDlgTemplateChoice::OnInitDialog()
{
    PlaceList(TemplateListId);
    CListDialogBase::OnInitDialog();
    m_list.Init();
    if (m_pBuffer) {
        m_nObjectType = m_pBuffer->m_nObjectType;
        m_list.SetSingleSelection(m_pBuffer->m_bSingleSelection);
    }
    // The kind narrows the list, so it has to be taken from the request before this line.
    m_list.ResetData(m_nObjectType);
    EnableButtons();
    CreateStatusBar();
    return true;
}

void CDlgTemplateChoice::EnableButtons()
{
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(m_list.GetSelectedCount() > 0);
}

void CDlgTemplateChoice::OnOK()
{
    std::vector<std::string> names;
    if (!m_pBuffer || m_list.GetCurTemplateCode(names) == 0)
        return;
    // The callers take the name only: the kind given is that of modules, whatever the
    // template's own.
    m_pBuffer->m_arrObjects.clear();
    // Only the first name is returned, even if the request allows several; the module choice
    // returns all.
    m_pBuffer->m_arrObjects.emplace_back(BRTypeModule, names.front());
    EndDialog(IDOK);
}

void CDlgTemplateChoice::OnDblclkListObjects()
{
    if (m_list.GetSelectedCount() > 0 && (!m_pBuffer || m_pBuffer->m_bSingleSelection))
        SendCommand(IDOK);
}

// ---------------------------------------------------------------------------------------
// Modules of objects

CDlgEntryObjectAtModules::CDlgEntryObjectAtModules(QWidget* parent,
                                                   const std::string& objectName, int kind,
                                                   eTYPEDLG mode)
    : CListDialogBase(2075, parent), m_strObjectName(objectName), m_nObjectType(kind),
      m_eType(mode)
{
    // The filter is set here, before OnInitDialog loads the list, so the first load already shows
    // only the modules of this object.
    m_list.SetSQLFilter(objectName.c_str(), kind);
}

CDlgEntryObjectAtModules::CDlgEntryObjectAtModules(QWidget* parent, const TObjectArray& objects,
                                                   eTYPEDLG mode)
    : CListDialogBase(2075, parent), m_eType(mode)
{
    // For a set of objects the filter takes the whole array, and the dialog's own name and kind
    // members are not filled from it.
    m_list.SetSQLFilter(objects);
}

CDlgEntryObjectAtModules::~CDlgEntryObjectAtModules() = default;

bool CDlgEntryObjectAtModules::OnInitDialog()
{
    PlaceList(EntryListId);
    CListDialogBase::OnInitDialog();
    setMinimumSize(250, 150);
    m_list.Init();
    m_list.CListBase::ResetData(true, -1);
    EnableDialogControls();
    CreateStatusBar();
    return true;
}

// Depends on the number of rows, so it runs after the list is loaded. For removal OK needs at
// least one module in the list, not a selection; in the other mode the dialog only shows the
// modules and OK is off.
void CDlgEntryObjectAtModules::EnableDialogControls()
{
    QWidget* ok = GetDlgItem(IDOK);
    if (m_eType == ChooseModuleToRemove) {
        setWindowTitle(QStringLiteral("Удалить из модуля"));
        if (ok)
            ok->setEnabled(m_list.GetItemCount() > 0);
    } else if (ok) {
        ok->setEnabled(false);
    }
}

// When removing, OK closes the dialog even with nothing selected, and m_strModuleCode then keeps
// its earlier value. Callers have to look at the code as well as at IDOK. Of several selected
// modules the first is taken.
void CDlgEntryObjectAtModules::OnOK()
{
    if (m_eType != ChooseModuleToRemove)
        return;
    std::vector<std::string> codes;
    if (m_list.GetCurModuleCode(codes) > 0)
        m_strModuleCode = codes.front();
    EndDialog(IDOK);
}

void CDlgEntryObjectAtModules::GetToolTipText(std::uint32_t id, std::string& text)
{
    if (id == EntryListId)
        text = "Перечень модулей, в которые входит выделенное множество объектов";
    else
        CListDialogBase::GetToolTipText(id, text);
}
