// The object choice dialog.
#include "shell/CDlgObjectChoice.h"

#include "StudioResources_p.h"

#include <quorcore/CListBase.h>
#include <quorcore/CPanel.h>
#include <shelfwork/CListObjects.h>
#include <shelfwork/ObjectCombos.h>
#include <shelfwork/TObjectBrowser.h>

#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QToolButton>

namespace {

constexpr int ListId = 3029, TypesId = 1059, ModulesId = 1060, DependantsId = 1049;
constexpr qint64 OwnUpdateInterval = 100;
constexpr const char* ProfileSuffix = "CDlgObjectChoice_CListObjects";

std::string DoubledQuotes(const std::string& text)
{
    std::string doubled;
    for (const char c : text) {
        doubled += c;
        if (c == '\'')
            doubled += '\'';
    }
    return doubled;
}

}

CDlgObjectChoice::CDlgObjectChoice(QWidget* parent, TObjectBrowser* request, CDatabase* database)
    : CListDialogBase(3011, parent), m_request(request),
      m_list(new CListObjects(request, database, this)),
      m_types(new CComboObjectType(database, this)), m_modules(new CComboModules(database, this))
{
    m_lastUpdate.start();
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnDoubleClick(); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateOk(); });
    connect(m_types, &QComboBox::activated, this, [this] {
        if (m_types->currentIndex() < 0)
            return;
        m_nCurrentType = m_types->GetCurData();
        Reload();
        UpdateOk();
    });
    connect(m_modules, &QComboBox::activated, this, [this] {
        const std::string code = m_modules->GetCurrentData();
        if (code.empty())
            return;
        m_strModuleCode = code;
        Reload();
        UpdateOk();
    });
}

CDlgObjectChoice::~CDlgObjectChoice()
{
    ui::UnregisterIdleHandler(&m_lastUpdate);
}

int CDlgObjectChoice::DoModal()
{
    ui::RegisterIdleHandler(&m_lastUpdate, [this] { OnKickIdle(); });
    const int result = CListDialogBase::DoModal();
    ui::UnregisterIdleHandler(&m_lastUpdate);
    return result;
}

CListBase& CDlgObjectChoice::List()
{
    return *m_list;
}

bool CDlgObjectChoice::OnInitDialog()
{
    PlaceList(ListId);
    ui::SubclassDlgItem(*m_types, *this, TypesId);
    ui::SubclassDlgItem(*m_modules, *this, ModulesId);
    // The toggle is no control of the template: made with the template's controls, under
    // Cancel in the buttons' column.
    m_filter = new QToolButton(this);
    m_filter->setCheckable(true);
    m_filter->setText(QStringLiteral("Фильтр"));
    ui::SetDialogItemId(*m_filter, static_cast<int>(FilterCommand));
    connect(m_filter, &QToolButton::clicked, this, [this](bool on) { OnFilterToggle(on); });
    if (QWidget* cancel = GetDlgItem(IDCANCEL)) {
        m_filter->setGeometry(cancel->x(), cancel->y() + cancel->height() + 8, cancel->width(),
                              cancel->height());
        m_filter->show();
    }
    CListDialogBase::OnInitDialog();
    m_types->Init();
    m_list->Init();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->InitProfileParams(ProfileSuffix);

    if (m_request) {
        m_nCurrentType = m_request->m_nObjectType;
        if (!m_request->m_strNameFilter.empty()) {
            m_list->SetNameFilter(m_request->m_strNameFilter.c_str(), false);
            m_filter->setChecked(true);
        }
        m_types->setEnabled(m_request->m_bTypeChoiceEnabled);
        m_list->SetSingleSelection(m_request->m_bSingleSelection);
        if (!m_request->m_strDevId.empty())
            m_list->SetFilter(("[DevId] = '" + DoubledQuotes(m_request->m_strDevId) + "'").c_str(),
                              false);
        m_modules->Init(m_request->m_strModuleList.c_str());
        int index = m_modules->Find(m_request->m_strModuleCode.c_str());
        if (index < 0)
            index = 0;
        m_modules->setCurrentIndex(m_modules->count() > 0 ? index : -1);
        m_modules->setEnabled(m_request->m_bModuleChoiceEnabled);
    } else {
        m_modules->Init("");
        m_modules->setCurrentIndex(m_modules->count() > 0 ? 0 : -1);
    }
    m_strModuleCode = m_modules->GetCurrentData();
    m_types->ResetData(m_nCurrentType);
    m_nCurrentType = m_types->GetCurData();
    Reload();

    if (auto* dependants = qobject_cast<QCheckBox*>(GetDlgItem(DependantsId))) {
        dependants->setEnabled(m_request && m_request->m_bDependantsChoiceEnabled);
        dependants->setChecked(m_request && m_request->m_nIncludeDependants != 0);
    }
    UpdateOk();
    CreateStatusBar();
    return true;
}

void CDlgObjectChoice::InitPanel()
{
    CListDialogBase::InitPanel();
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    panel->AddControl(m_types, LinkNear, LinkNear, LinkNear, LinkNear);
    panel->AddControl(m_modules, LinkNear, LinkFar, LinkNear, LinkFar);
    if (QWidget* dependants = GetDlgItem(DependantsId))
        panel->AddControl(dependants, LinkFar, LinkNear, LinkFar, LinkNear);
    panel->AddControl(m_filter, LinkNear, LinkFar, LinkNear, LinkFar);
    // The module label keeps its place beside its combo.
    for (QWidget* label : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (ui::DialogItemId(*label) < 0 && label->x() >= m_modules->x()
            && label->y() < m_modules->y() && label != m_filter)
            panel->AddControl(label, LinkNear, LinkFar, LinkNear, LinkFar);
}

void CDlgObjectChoice::Reload()
{
    m_list->ResetData(m_nCurrentType, m_strModuleCode.c_str(),
                      ui::FromQString(m_modules->currentText()).c_str());
}

void CDlgObjectChoice::UpdateOk()
{
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(m_list->GetSelectedCount() > 0);
}

void CDlgObjectChoice::OnFilterToggle(bool on)
{
    if (!on) {
        m_list->SetNameFilter("", false);
        m_list->SetFilter("", true);
    } else if (!m_list->OnFilter()) {
        m_filter->setChecked(false);
    }
    UpdateOk();
}

void CDlgObjectChoice::OnDoubleClick()
{
    if (m_list->GetSelectedCount() > 0
        && (!m_request || m_request->m_bSingleSelection || m_bSingleChoice))
        SendCommand(IDOK);
}

void CDlgObjectChoice::OnOK()
{
    if (m_request) {
        m_list->GetCurData();
        if (auto* dependants = qobject_cast<QCheckBox*>(GetDlgItem(DependantsId)))
            m_request->m_nIncludeDependants = dependants->isChecked() ? 1 : 0;
    }
    EndDialog(IDOK);
}

void CDlgObjectChoice::OnKickIdle()
{
    if (!isVisible() || !isActiveWindow())
        return;
    if (m_lastUpdate.elapsed() >= OwnUpdateInterval) {
        UpdateOk();
        m_lastUpdate.restart();
    }
}

void CDlgObjectChoice::GetToolTipText(std::uint32_t id, std::string& text)
{
    if (id == FilterCommand) {
        text = quorstudio::LoadStudioString(41025);
        return;
    }
    CListDialogBase::GetToolTipText(id, text);
}

void CDlgObjectChoice::done(int result)
{
    m_list->SaveProfileParams();
    CListDialogBase::done(result);
}
