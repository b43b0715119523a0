// The record common to every kind of stored object, and the window part shared by the
// dialog, browser and MDI window records.
#pragma once
#include "stockroom/BRType.h"
#include "stockroom/TObject.h"

#include <archive/Rect.h>
#include <time/COleDateTime.h>

#include <cstdint>
#include <map>
#include <string>

class BRItemForm
{
public:
    BRItemForm() = default;
    // Copying takes every field but the template name, which stays the target's (a new
    // record's is empty): the template lists set it, and a load must not change it.
    BRItemForm(const BRItemForm& other);
    BRItemForm& operator=(const BRItemForm& other);
    virtual ~BRItemForm();

    // Assignment from a record of the same kind, replacing everything the target held but
    // its template name; another kind throws CInvalidArgException.
    virtual void Assign(const BRItemForm& source);

    std::string m_objectName;
    std::int32_t m_objectType = BRTypeNone;
    std::int32_t m_headerNumber = 0;   // carried unchanged, never interpreted
    std::string m_parentObject;
    COleDateTime m_editDate;
    COleDateTime m_createDate;
    std::string m_creator;
    std::string m_editor;
    std::string m_description = " ";
    std::int32_t m_objectOptions = 0;
    TObjectArray m_calledObjects;
    std::string m_groupName;
    std::int32_t m_groupId = 0;
    std::string m_helpPage;
    std::string m_helpFile;
    std::string m_templateName;
    std::string m_developerId;
    bool m_protection = true;
    std::int32_t m_dataChecksum = 0;

protected:
    // Throws CInvalidArgException unless `source` is of this record's own class.
    void CheckSameKind(const BRItemForm& source) const;
    template <class Kind>
    void AssignSameKind(const BRItemForm& source)
    {
        CheckSameKind(source);
        static_cast<Kind&>(*this) = static_cast<const Kind&>(source);
    }
};

class BRWindowItemForm : public BRItemForm
{
public:
    std::int32_t m_helpNumber = 0;   // stored, copied and compared, never interpreted
    std::string m_menuName;
    std::string m_statusLineName;
    std::string m_dialogName;
    std::int32_t m_windowOptions = 0;
    std::int32_t m_secondOptions = 0;
    archive::Rect m_windowRect;
    std::int32_t m_placement = 0;    // bit 0 centre, bit 1 maximise
    std::string m_title;
    // The code and SQL texts of the window by number; only numbers 1 to 14 are stored.
    std::map<std::int32_t, std::string> m_windowTexts;

    static constexpr std::int32_t FirstWindowText = 1;
    static constexpr std::int32_t LastWindowText = 14;

protected:
    explicit BRWindowItemForm(const archive::Rect& windowRect) : m_windowRect(windowRect) {}
};
