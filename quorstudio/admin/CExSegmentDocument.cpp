// The extra-segment document: opening by kind (locked, archived, another database), the
// title, the modified state and the save of the row in one transaction.
#include "admin/CExSegmentDocument.h"

#include "admin/IDesignerWindow.h"

#include <shell/CRookDesignerApp.h>
#include <shell/SegmentTables.h>

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/ConnectAttributes.h>
#include <odbc/Transaction.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FieldExchangeEx.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/Checksums.h>
#include <text/Format.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/SegmentView.h>

#include <QDateTime>

namespace {

constexpr const char* SegmentRows =
    "SELECT [id_Replacement], [ObjectName], [id_Group], [SegmentCode], [DateEdit], [Owner], "
    "[CreateDate], [Creator], [Description], [CRC] FROM [xExtraSegments]";
constexpr std::size_t TextLimit = 255;
constexpr std::size_t LongLimit = CExSegmentDocument::MaxTextLength;

TIMESTAMP_STRUCT Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    TIMESTAMP_STRUCT stamp{};
    stamp.year = static_cast<SQLSMALLINT>(now.date().year());
    stamp.month = static_cast<SQLUSMALLINT>(now.date().month());
    stamp.day = static_cast<SQLUSMALLINT>(now.date().day());
    stamp.hour = static_cast<SQLUSMALLINT>(now.time().hour());
    stamp.minute = static_cast<SQLUSMALLINT>(now.time().minute());
    stamp.second = static_cast<SQLUSMALLINT>(now.time().second());
    return stamp;
}

void ShowError(const std::exception& error)
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    if (app && app->GetErrorHandler())
        app->GetErrorHandler()->ErrMessageBox(error, ui::MainWindow(), nullptr, MB_ICONERROR);
    else
        ui::MessageBox(ui::MainWindow(), error.what(), nullptr, MB_OK | MB_ICONERROR);
}

// The data source a connect string names; empty when it names none.
std::string DataSourceOf(const std::string& connect)
{
    std::string name;
    odbc::ConnectAttributes(connect).Get("DSN", name);
    return name;
}

// The archive row of an extra segment by its id.
class CExSegmentBackupRec : public CRecordset
{
public:
    explicit CExSegmentBackupRec(CDatabase* database) : CRecordset(database)
    {
        m_nFields = 4;
        m_nDefaultType = snapshot;
    }
    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text_Ntv(pFX, "[GroupName]", m_groupName, TextLimit, SQL_VARCHAR, 0);
        RFX_Long(pFX, "[id_AutoBackup]", m_backupId);
        RFX_Text_Ntv(pFX, "[SegmentCode]", m_segmentCode, LongLimit, SQL_VARCHAR, 0);
        RFX_Text_Ntv(pFX, "[Description]", m_description, LongLimit, SQL_VARCHAR, 0);
    }

    std::string m_groupName;
    std::int32_t m_backupId = 0;
    std::string m_segmentCode;
    std::string m_description;
};

}

CExSegmentRec::CExSegmentRec(CDatabase* database) : CExtraSegmentsRec(database)
{
    m_nParams = 1;
    m_replacementId = -1;
    m_groupId = -1;
    m_crc = 0;
}

void CExSegmentRec::DoFieldExchange(CFieldExchange* pFX)
{
    CExtraSegmentsRec::DoFieldExchange(pFX);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_paramObjectName, TextLimit, SQL_VARCHAR, 0);
}

void CExSegmentRec::FilterKey(std::int32_t replacementId, const std::string& name,
                              std::int32_t groupId)
{
    m_paramObjectName = name;
    m_strFilter = text::Format("[id_Replacement] = %d AND [ObjectName] = ? AND [id_Group] = %d",
                               replacementId, groupId);
}

CExSegmentDocument::CExSegmentDocument() : m_dateEdit(Now()), m_createDate(m_dateEdit) {}

CExSegmentDocument::~CExSegmentDocument()
{
    Unlock();
    if (m_ownConnection && m_ownConnection->IsOpen())
        m_ownConnection->Close();
}

int CExSegmentDocument::KindOfFlags(unsigned flags)
{
    if (flags & 0x1)
        return ArchivedKind;
    if (flags & 0x4)
        return OtherSourceKind;
    if (flags & 0x80)
        return ArchivedOtherKind;
    return CurrentKind;
}

CDatabaseEx* CExSegmentDocument::Connection() const
{
    if (m_ownConnection)
        return m_ownConnection.get();
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetDatabase() : nullptr;
}

void CExSegmentDocument::Unlock()
{
    if (!m_bLocked)
        return;
    m_bLocked = false;
    CRookDesignerApp* app = CRookDesignerApp::App();
    CResourceManager* manager = app ? app->GetResourceManager() : nullptr;
    if (!manager)
        return;
    try {
        (void)manager->UnlockResource(m_key.m_type, m_key.m_name.c_str(), m_key.m_groupId,
                                      m_key.m_value);
    } catch (const CException&) {
        // A lock of a session that is gone is cleared with the session's other locks.
    }
}

bool CExSegmentDocument::OpenSegment(const TESObject& key)
{
    m_key = key;
    m_strGroupName.clear();
    try {
        switch (m_nKind) {
        case CurrentKind: {
            CRookDesignerApp* app = CRookDesignerApp::App();
            CResourceManager* manager = app ? app->GetResourceManager() : nullptr;
            CDatabaseEx* database = Connection();
            if (!manager || !database)
                return false;
            if (!m_bReadOnly) {
                if (!manager->LockResource(key.m_type, key.m_name.c_str(), key.m_groupId,
                                           key.m_value)) {
                    ui::MessageBox(ui::MainWindow(), "Ресурс заблокирован другим пользователем.",
                                   nullptr, MB_OK | MB_ICONEXCLAMATION);
                    return false;
                }
                m_bLocked = true;
            }
            return OpenCurrent(*database);
        }
        case OtherSourceKind:
        case ArchivedOtherKind: {
            m_ownConnection = std::make_unique<CDatabaseEx>();
            if (!m_ownConnection->OpenEx(m_strConnect.c_str(), CDatabase::noOdbcDialog))
                return false;
            m_bReadOnly = true;
            return m_nKind == OtherSourceKind ? OpenCurrent(*m_ownConnection)
                                              : OpenArchived(*m_ownConnection);
        }
        case ArchivedKind: {
            CDatabaseEx* database = Connection();
            m_bReadOnly = true;
            return database && OpenArchived(*database);
        }
        default:
            return false;
        }
    } catch (const CException& error) {
        ShowError(error);
    } catch (const std::exception& error) {
        ShowError(error);
    }
    Unlock();
    return false;
}

bool CExSegmentDocument::OpenCurrent(CDatabaseEx& database)
{
    CExSegmentRec row(&database);
    row.FilterKey(m_key.m_value, m_key.m_name, m_key.m_groupId);
    row.Open(CRecordset::snapshot, SegmentRows, CRecordset::readOnly);
    if (row.IsEOF()) {
        row.Close();
        // Another database shows only segments it has; here the first save inserts it.
        return m_nKind == CurrentKind;
    }
    m_strText = row.m_segmentCode;
    m_dateEdit = row.m_dateEdit;
    m_strOwner = row.m_owner;
    m_createDate = row.m_createDate;
    m_strCreator = row.m_creator;
    m_strDescription = row.m_description;
    row.Close();
    ReadGroupName(database);
    return true;
}

bool CExSegmentDocument::OpenArchived(CDatabaseEx& database)
{
    CExSegmentBackupRec row(&database);
    row.m_strFilter = text::Format("AB.[id_AutoBackup] = %d", m_nAutobackupId);
    row.Open(CRecordset::snapshot,
             "SELECT AB.[GroupName], AB.[id_AutoBackup], AB.[SegmentCode], AB.[Description] "
             "FROM [xESAutoBackup] AB JOIN [xReplacement] R ON R.[id_Replacement] = "
             "AB.[id_Replacement]",
             CRecordset::readOnly);
    if (row.IsEOF())
        return false;
    m_strGroupName = row.m_groupName;
    m_strText = row.m_segmentCode;
    m_strDescription = row.m_description;
    m_nAutobackupId = row.m_backupId;
    m_bReadOnly = true;
    return true;
}

void CExSegmentDocument::ReadGroupName(CDatabaseEx& database)
{
    try {
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        const std::string sql = text::Format(
            "SELECT GroupName FROM xSegmentGroups WHERE id_Group = %d", m_key.m_groupId);
        if (database.GetOneRecord(sql.c_str(), row) && row.GetSize() > 0)
            row[0]->m_varValue.GetData(m_strGroupName, -1);
    } catch (const CException&) {
        m_strGroupName.clear();
    }
}

void CExSegmentDocument::UpdateTitle()
{
    std::string title = text::Format("%s  %s \\ %s \\ %s - дополнительный сегмент",
                                     quorstudio::ObjectTypeName(m_key.m_type), m_key.m_name.c_str(),
                                     quorstudio::ExtSegmentTypeName(m_key.m_first),
                                     quorstudio::ExtSegmentModeName(m_key.m_second));
    switch (m_nKind) {
    case ArchivedKind:
    case ArchivedOtherKind:
        title += " (Архив)";
        break;
    case CurrentKind:
        title += ".Группа<" + m_strGroupName + ">";
        break;
    case OtherSourceKind:
        // Only the data source's name: the rest of the connect string may hold a password.
        title += ". Группа<" + m_strGroupName + ">(" + DataSourceOf(m_strConnect) + ")";
        break;
    default:
        break;
    }
    if (m_bReadOnly)
        title += "(Только чтение)";
    SetTitle(title.c_str());
}

int CExSegmentDocument::NotifyViews(std::uint32_t code, std::intptr_t data)
{
    int answer = 0;
    for (QWidget* view : Views())
        if (auto* segment = dynamic_cast<ui::ISegmentView*>(view))
            if (segment->OnEditorNotify(code, data) != 0)
                answer = 1;
    return answer;
}

bool CExSegmentDocument::SaveSegment()
{
    if (m_nKind != CurrentKind || m_bReadOnly)
        return false;
    if (NotifyViews(ui::SegmentStore, 0) != 0)
        return false;
    if (m_strText.size() > MaxTextLength) {
        ui::MessageBox(ui::MainWindow(),
                       text::Format("Превышение лимита текста (%d символов)!",
                                    static_cast<int>(MaxTextLength)),
                       nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CDatabaseEx* database = Connection();
    if (!database)
        return false;
    bool inserted = false;
    try {
        odbc::RunInTransaction(*database, [&] {
            CExSegmentRec row(database);
            row.FilterKey(m_key.m_value, m_key.m_name, m_key.m_groupId);
            row.Open(CRecordset::dynaset, SegmentRows, CRecordset::none);
            inserted = row.IsEOF();
            if (inserted)
                row.AddNew();
            else
                row.Edit();
            row.m_replacementId = m_key.m_value;
            row.m_groupId = m_key.m_groupId;
            row.m_objectName = m_key.m_name;
            row.m_segmentCode = m_strText.empty() ? std::string(" ") : m_strText;
            row.m_description = m_strDescription.empty() ? std::string(" ") : m_strDescription;
            // The checksum of the text as stored, so that a recalculation changes nothing.
            row.m_crc = stockroom::SegmentChecksum(row.m_segmentCode);
            for (void* field : {static_cast<void*>(&row.m_replacementId),
                                static_cast<void*>(&row.m_groupId),
                                static_cast<void*>(&row.m_objectName),
                                static_cast<void*>(&row.m_segmentCode),
                                static_cast<void*>(&row.m_description),
                                static_cast<void*>(&row.m_crc)})
                row.SetFieldDirty(field);
            row.Update();
            row.Close();
        });
    } catch (const CException& error) {
        ShowError(error);
        return false;
    }
    SetModifiedFlag(false);
    m_bCarriedModified = false;
    if (inserted)
        if (admin::IDesignerWindow* window = admin::DesignerWindow())
            window->RefreshSubstitutionManager(true);
    return true;
}

bool CExSegmentDocument::IsModified()
{
    if (m_bReadOnly)
        return false;
    if (CDocument::IsModified() || ViewsReportModified())
        return true;
    return m_bCarriedModified;
}

bool CExSegmentDocument::SaveModified()
{
    if (!IsModified())
        return true;
    const int answer = ui::MessageBox(ui::MainWindow(),
                                      text::Format("Сохранить изменения в %s?", GetTitle().c_str()),
                                      nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES)
        return SaveSegment();
    return answer == IDNO;
}

bool CExSegmentDocument::IsSameObject(const TESObject& key, int archiveId,
                                      const std::string& connect) const
{
    if (!m_key.IsEqualES(key))
        return false;
    switch (m_nKind) {
    case CurrentKind: return true;
    case ArchivedKind: return archiveId == m_nAutobackupId;
    case OtherSourceKind: return connect == m_strConnect;
    case ArchivedOtherKind: return archiveId == m_nAutobackupId && connect == m_strConnect;
    default: return false;
    }
}

int CExSegmentDocument::OpenObject(const quorstudio::ObjectOpenRequest&)
{
    return 0;
}

std::int32_t CExSegmentDocument::SegmentObjectKind() const
{
    return m_key.m_type;
}

std::string CExSegmentDocument::SegmentText(int code) const
{
    return code == 2 ? m_strText : std::string();
}

QIcon CExSegmentDocument::SegmentModuleIcon(bool)
{
    return {};
}
