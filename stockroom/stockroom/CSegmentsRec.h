// The functional groups of [dbo].[xSegmentGroups], and the readers that fill a map or a
// combo box with them.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <map>
#include <string>

class QComboBox;

class CSegmentsRec : public CRecordset
{
public:
    explicit CSegmentsRec(CDatabase* database);

    // The groups of that name only.
    void SetFilterName(const char* groupName);

    std::string GetDefaultSQL() override { return "[dbo].[xSegmentGroups]"; }
    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_groupName;
    std::int32_t m_groupId = 0;
    std::string m_groupComment;

    std::string m_paramGroupName;
};

// map[id] = name for every group. A database error is shown through the library's error
// handler and gives false.
bool FillSegmentsGroup(CDatabase* database, std::map<std::uint32_t, std::string>& groups);
// Refills the combo: one item per group in row order, the group's name as text, its id as
// item data, and the library's group icon. Errors as above.
bool FillSegmentsGroup(CDatabase* database, QComboBox& combo);
