// The list of the stored help files.
#include <quorguide/CListFilesChm.h>

#include "QuorGuideResources_p.h"

#include <text/Format.h>
#include <ui/Resources.h>

#include <QIcon>

CListFilesChm::CListFilesChm(CDatabase* database, CErrorHandler* errors, QWidget* parent)
    : CListBase(database, errors, nullptr, nullptr, nullptr, parent), m_files(database)
{
}

CListFilesChm::~CListFilesChm() = default;

void CListFilesChm::Init()
{
    CListBase::Init();
    InsertColumn(0, "Имя файла", LVCFMT_LEFT, 150, "HelpFileName", ftText);
    InsertColumn(1, "Дата загрузки", LVCFMT_LEFT, 150, "InstallDate", ftText);
    InsertColumn(2, "Идентификатор разработчика", LVCFMT_LEFT, 150, "DevID", ftText);
}

void CListFilesChm::InitImageList()
{
    CSetResourceHandle resources(&quorguide::Resources());
    m_image = m_Images.Add(ui::LoadIcon(7014).pixmap(16, 16));
}

void CListFilesChm::GetSQL(std::string& sql)
{
    sql = "SELECT [DevID], [HelpFileName], [InstallDate] FROM [dbo].[xHelp] ";
}

bool CListFilesChm::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& files = static_cast<CRecSetFilesChm&>(*recordset);
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.pszText = files.m_strHelpFileName.c_str();
    item.iImage = m_image;
    const int row = InsertItem(item);
    const TIMESTAMP_STRUCT& date = files.m_InstallDate;
    SetItemText(row, 1,
                text::Format("%02d.%02d.%04d %02d:%02d:%02d", date.day, date.month, date.year,
                             date.hour, date.minute, date.second)
                    .c_str());
    SetItemText(row, 2, files.m_strDevID.c_str());
    return row >= 0;
}
