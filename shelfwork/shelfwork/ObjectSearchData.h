// The full-text object search's request and its hits, and the results list that receives
// them. Header-only, so that the designer's results list and the property grids can hold
// hits without linking the object management library.
#pragma once
#include <time/COleDateTime.h>

#include <cstdint>
#include <string>
#include <vector>

// Flags of a search request.
enum ObjectSearchFlags : std::int32_t {
    OS_DIALOGS = 0x1,
    OS_BROWSERS = 0x2,
    OS_MDI = 0x4,
    OS_PROCEDURES = 0x8,
    OS_MENUS = 0x10,
    OS_MODULES = 0x20,
    OS_DESCRIPTIONS = 0x40,
    OS_ZPROCEDURES = 0x80,
    OS_CREATED_FROM = 0x100,
    OS_CREATED_UNTIL = 0x200,
    OS_EDITED_FROM = 0x400,
    OS_EDITED_UNTIL = 0x800,
    OS_AREA_EXT_SEGMENTS = 0x1000,
    OS_AREA_SUBSTITUTES = 0x2000,
    OS_AREA_BASE = 0x4000,
    OS_WHOLE_WORD = 0x8000,
    OS_MATCH_CASE = 0x10000,
    // Every kind but modules.
    OS_OBJECT_KINDS = OS_DIALOGS | OS_BROWSERS | OS_MDI | OS_PROCEDURES | OS_MENUS
                      | OS_ZPROCEDURES,
};

// Where in an object a hit was found.
enum ObjectSearchPlace : std::int32_t {
    OS_PLACE_CODE = 0,        // a code segment or procedure text
    OS_PLACE_PROPERTY = 1,    // sub-place: ObjectSearchProperty
    OS_PLACE_MENU_ITEM = 2,   // sub-place: which of the item's texts, 0 to 4
    OS_PLACE_FIELD_TEXT = 3,  // sub-place: 0 name, 1 hint, 2 static text
    OS_PLACE_FIELD_PROPERTY = 4,   // sub-place: the property's id
    OS_PLACE_COLUMN = 5,
    OS_PLACE_LISTED = 6,      // a row listed without a search text
};

enum ObjectSearchProperty : std::int32_t {
    OS_PROP_HEADER = 0,       // a menu's parent menu, else the header reference
    OS_PROP_MENU = 1,
    OS_PROP_STATUS_LINE = 2,
    OS_PROP_EDIT_DIALOG = 3,  // an MDI window's QBE dialog
    OS_PROP_CAPTION = 4,
    OS_PROP_DESCRIPTION = 5,
    OS_PROP_START_PROCEDURE = 6,
};

// A search request: which objects, which text, where.
struct OS_INPUT_DATA
{
    // A module code, "@ALL", "@FREE" or "@ALL_AND_FREE".
    std::string m_strModuleCode = "@ALL_AND_FREE";
    // LIKE patterns (escape character '\'); empty: no condition.
    std::string m_strObjectName;
    // Empty: every row the other conditions select is listed.
    std::string m_strSearchText;
    std::int32_t m_nFlags = 0;
    // 0: every section.
    std::int32_t m_nSection = 0;
    std::string m_strRole;
    std::string m_strCreator;
    std::string m_strEditor;
    // Only the date counts.
    COleDateTime m_CreateDateFrom;
    COleDateTime m_CreateDateTo;
    COleDateTime m_EditDateFrom;
    COleDateTime m_EditDateTo;
};

// One hit: the request's fields with the hit's own values, then where it was found.
struct OS_RETURN_DATA : OS_INPUT_DATA
{
    OS_RETURN_DATA() = default;
    // A copy takes every field but the reserved one.
    OS_RETURN_DATA(const OS_RETURN_DATA& other) : OS_INPUT_DATA(other) { CopyHit(other); }
    OS_RETURN_DATA& operator=(const OS_RETURN_DATA& other)
    {
        if (this != &other) {
            OS_INPUT_DATA::operator=(other);
            CopyHit(other);
        }
        return *this;
    }

    std::string m_strReserved;
    std::int32_t m_nObjectType = 0;
    // The dialog field, browser column or menu item of the hit.
    std::int32_t m_nItem = 0;
    // Extra segments: their type and replacement.
    std::int32_t m_nExtSegmentType = 0;
    std::int32_t m_nReplacementId = 0;
    // Extra segments and substitution objects: their functional group; 0 otherwise.
    std::int32_t m_nGroupId = 0;
    std::string m_strGroupName;
    // Searches with a role pattern: the user the row is linked to.
    std::int32_t m_nUserId = 0;
    std::string m_strUserName;
    // The excerpt around the match.
    std::string m_strFoundText;
    std::int32_t m_nPlace = OS_PLACE_CODE;
    std::int32_t m_nSubPlace = 0;

private:
    void CopyHit(const OS_RETURN_DATA& other)
    {
        m_nObjectType = other.m_nObjectType;
        m_nItem = other.m_nItem;
        m_nExtSegmentType = other.m_nExtSegmentType;
        m_nReplacementId = other.m_nReplacementId;
        m_nGroupId = other.m_nGroupId;
        m_strGroupName = other.m_strGroupName;
        m_nUserId = other.m_nUserId;
        m_strUserName = other.m_strUserName;
        m_strFoundText = other.m_strFoundText;
        m_nPlace = other.m_nPlace;
        m_nSubPlace = other.m_nSubPlace;
    }
};

namespace shelfwork {

// The designer's results list, called on the interface thread only.
class IObjectSearchResults
{
public:
    // Keeps a copy of the hit.
    virtual void AddSearchHit(const OS_RETURN_DATA& hit) = 0;
    virtual void ClearSearchHits() = 0;
    // The hits it holds, in order.
    virtual std::vector<OS_RETURN_DATA> SearchHits() const = 0;

protected:
    ~IObjectSearchResults() = default;
};

}
