// The comparison of a stored object, module or extra code segment read from one database
// with others read from a second one: the same object elsewhere, or its automatic backups.
#pragma once
#include "stockroom/CCompareSection.h"
#include "stockroom/TObject.h"

#include <string>
#include <vector>

class CDatabaseEx;

// One side of a comparison: an object with the keys of its version.
class TObjectFullData : public TObject
{
public:
    using TObject::TObject;

    std::int32_t m_groupId = 0;         // [id_Group] of a substitution version or segment
    std::int32_t m_replacementId = 0;   // [id_Replacement] of an extra code segment
    std::int32_t m_autoBackupId = 0;
    bool m_fromBackup = false;          // the version lies in an automatic backup table
    std::int32_t m_kind = 0;            // 0 base object, 1 substitution version
    std::int32_t m_baseSegmentTypeId = 0;   // extra segments: [id_BaseSegmentType]
    std::int32_t m_extSegmentTypeId = 0;    // extra segments: [id_ExtSegmentType]
    std::int32_t m_category = 0;        // 0 base object, 1 substitution, 2 extra segment, 3 module
    std::string m_groupName;
    std::string m_baseSegmentName;
    std::string m_extSegmentName;
    std::string m_moduleName;           // module copies: the module's name
    double m_backupDate = 0;            // when the copy was made, as a day number
    bool m_backupDateValid = true;      // false when the copy's date is null
};

// What a choice of substitution objects or archive copies is asked for, and what it chose.
struct TObjectFullDataList
{
    std::int32_t m_objectType = 1;      // the type to preselect
    std::int32_t m_category = 0;        // the category to preselect
    bool m_typeChangeable = true;
    bool m_singleSelection = true;
    bool m_categoryChangeable = true;
    std::vector<TObjectFullData> m_result;
    std::string m_developerId;          // when given, only that developer's rows
    bool m_menusAndZOnly = false;
};

// The result of one pair: the verdict per section and overall (5 until compared).
class CDifferObject
{
public:
    CCmpSectionArray m_sections;
    std::string m_firstName;
    std::string m_secondName;
    eCompare m_verdict = eCompareFailed;
};

class CQueryObjectCompare
{
public:
    // The modes of a comparison.
    static constexpr int ModeObjects = 0;
    static constexpr int ModeSubstitutions = 1;
    static constexpr int ModeExtraSegments = 2;
    static constexpr int ModeModules = 3;

    // Filled, when empty, from the connections' connect strings without "ODBC;".
    std::string m_firstConnect;
    std::string m_secondConnect;
    bool m_ignoreWhiteSpace = false;
    std::int32_t m_objectType = 0;
    int m_mode = ModeObjects;
    TObjectFullData m_first;
    std::vector<TObjectFullData> m_objects;
    // Appended to, one per element of m_objects in their order.
    std::vector<CDifferObject> m_differences;
};

// 0 when every pair is equal, 1 when any is not, 5 when the comparison failed. Errors are
// shown, never raised; a row that cannot be read counts as absent.
eCompare CompareObjects(CDatabaseEx* first, CDatabaseEx* second, CQueryObjectCompare& query);

// The archive form of section results: the count, then each section as three 4-byte
// integers (section, sub-item, verdict).
void SerializeSections(archive::Writer& archive, const CCmpSectionArray& sections);
void SerializeSections(archive::Reader& archive, CCmpSectionArray& sections);
