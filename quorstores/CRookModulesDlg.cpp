// The module choice dialog on template 3003.
#include "quorstores/CRookModulesDlg.h"

#include "DatabaseError_p.h"
#include "HelpRecordsets_p.h"
#include "QuorStoresResources_p.h"

#include <odbc/CDBException.h>
#include <text/CaseRules.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr std::uint32_t ModulesTemplate = 3003;
constexpr int IdModules = 3000;

QWidget* MakeReportList(QWidget& parent, const ui::DialogControl&)
{
    auto* list = new QTreeWidget(&parent);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    return list;
}

// A report-view list: rows of columns under a header.
const bool registered =
    ui::RegisterControlClass(QStringLiteral("QuorStoresReportList"), MakeReportList);

}

CRookModulesDlg::CRookModulesDlg(CDatabase* database, QWidget* parent)
    : CDialog(ModulesTemplate, parent), m_pDatabase(database)
{
}

CRookModulesDlg::~CRookModulesDlg() = default;

int CRookModulesDlg::DoModal()
{
    CSetResourceHandle resources(&quorstores::Resources());
    return CDialog::DoModal();
}

void CRookModulesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdModules, m_listModules);
    DDX_Control(pDX, IDOK, m_btnOK);
}

bool CRookModulesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const QStringList titles {QStringLiteral("Наименование модуля"),
                              QStringLiteral("Запускающее меню"), QStringLiteral("Файл помощи")};
    m_listModules->setHeaderLabels(titles);
    const QFontMetrics metrics(m_listModules->header()->font());
    for (int column = 0; column < titles.size(); ++column)
        m_listModules->setColumnWidth(column, metrics.horizontalAdvance(titles[column]) * 3 / 2);

    try {
        CRookModule_Rec modules(m_pDatabase);
        modules.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        for (; !modules.IsEOF(); modules.MoveNext()) {
            auto* item = new QTreeWidgetItem(m_listModules);
            item->setText(0, ui::ToQString(modules.m_moduleName));
            item->setText(1, ui::ToQString(modules.m_appMenu));
            item->setText(2, ui::ToQString(modules.m_helpFile));
        }
    } catch (const CDBException& e) {
        quorstores::detail::ShowDatabaseError(e);
    }
    const bool hasRows = m_listModules->topLevelItemCount() > 0;
    m_btnOK->setEnabled(hasRows);
    if (hasRows) {
        m_listModules->setCurrentItem(m_listModules->topLevelItem(0));
        m_listModules->setFocus();
        return false;
    }
    return true;
}

void CRookModulesDlg::OnOK()
{
    if (m_listModules->topLevelItemCount() == 0) {
        EndDialog(IDCANCEL);
        return;
    }
    QTreeWidgetItem* item = m_listModules->currentItem();
    if (!item || !item->isSelected())
        return;
    m_strHelpFile = ui::FromQString(item->text(2));
    text::Trim(m_strHelpFile);
    CDialog::OnOK();
}
