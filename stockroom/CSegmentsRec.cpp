// The functional groups.
#include "stockroom/CSegmentsRec.h"

#include "stockroom/ModuleEntry.h"

#include <odbc/CDBException.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/FieldExchangeEx.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QIcon>

namespace {

// Reads the group table through one recordset and hands its rows to a map from id to name or to a
// combo box. Both fillers pass a callback to ReadGroups, which walks the unfiltered set; MoveNext
// reuses the same members, so a callback has to copy what it keeps.
constexpr std::uint32_t GroupIcon = 4001;

// Runs the rows of every group through `take`; a failure is shown and gives false.
template <class Take>
bool ReadGroups(CDatabase* database, Take take)
{
    try {
        CSegmentsRec groups(database);
        groups.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        for (; !groups.IsEOF(); groups.MoveNext())
            take(groups);
        return true;
    } catch (const std::exception& e) {
        GetModuleErrorHandler().ErrMessageBox(e, ui::MainWindow(), nullptr, MB_ICONERROR);
        return false;
    }
}

}

CSegmentsRec::CSegmentsRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 3;
    m_nParams = 0;
    m_nDefaultType = snapshot;
}

// Call it before Open: DoFieldExchange binds the parameter only while m_nParams is above zero. A
// null name is searched for as an empty one.
void CSegmentsRec::SetFilterName(const char* groupName)
{
    m_strFilter = "[GroupName]=?";
    m_nParams = 1;
    m_paramGroupName = groupName ? groupName : "";
}

void CSegmentsRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[GroupName]", m_groupName, 255, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[id_Group]", m_groupId);
    RFX_Text_Ntv(pFX, "[GroupComment]", m_groupComment, 255, SQL_VARCHAR, 0);
    if (m_nParams > 0) {
        pFX->SetFieldType(CFieldExchange::inputParam);
        RFX_Text_Ntv(pFX, "[GroupName]", m_paramGroupName, 255, SQL_VARCHAR, 0);
    }
}

// Entries already in the map stay, and a row with a known id overwrites its name. After a failure
// the rows read so far remain.
bool FillSegmentsGroup(CDatabase* database, std::map<std::uint32_t, std::string>& groups)
{
    return ReadGroups(database, [&](const CSegmentsRec& row) {
        groups[static_cast<std::uint32_t>(row.m_groupId)] = row.m_groupName;
    });
}

bool FillSegmentsGroup(CDatabase* database, QComboBox& combo)
{
    // Cleared before reading, so old items do not survive a failed read.
    combo.clear();
    const QIcon icon = ui::LoadIcon(GroupIcon);
    return ReadGroups(database, [&](const CSegmentsRec& row) {
        combo.addItem(icon, ui::ToQString(row.m_groupName), row.m_groupId);
    });
}
