// The choice of one stored help file.
#include <quorguide/CDlgSelectChmFile.h>

#include <quorguide/CListFilesChm.h>

#include "QuorGuideResources_p.h"

#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

namespace {

constexpr int ListId = 7057;

}

CDlgSelectChmFile::CDlgSelectChmFile(CDatabase* database, CErrorHandler* errors,
                                     QWidget* parent)
    : CDialog(7021, parent), m_database(database), m_errors(errors)
{
}

CDlgSelectChmFile::~CDlgSelectChmFile() = default;

CListFilesChm* CDlgSelectChmFile::List() const
{
    return m_list;
}

int CDlgSelectChmFile::DoModal()
{
    CSetResourceHandle resources(&quorguide::Resources());
    return CDialog::DoModal();
}

bool CDlgSelectChmFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_list) {
        m_list = new CListFilesChm(m_database, m_errors, this);
        connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
    }
    ui::SubclassDlgItem(*m_list, *this, ListId);
    m_list->show();
    m_list->SetSingleSelection(true);
    m_list->InitImageList();
    m_list->Init();
    m_list->SetFilter(m_strFilter.c_str(), true);
    m_list->setFocus();
    return false;
}

void CDlgSelectChmFile::OnOK()
{
    const int row = m_list ? m_list->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0)
        return;
    m_strFileName = m_list->GetItemText(row, 0);
    m_strDevID = m_list->GetItemText(row, 2);
    EndDialog(IDOK);
}
