// The in/out record of an object choice, and object descriptors with their functional group.
// Header-only: the dialog designer and the settings grids hold these records without
// linking the object management library.
#pragma once
#include <stockroom/TObject.h>

#include <cstdint>
#include <string>
#include <vector>

// The caller fills it, hands it to a chooser and reads the chosen objects back.
class TObjectBrowser
{
public:
    explicit TObjectBrowser(std::int32_t kind = BRTypeNone) : m_nObjectType(kind) {}

    // In: objects to preselect; out: the objects chosen.
    TObjectArray m_arrObjects;
    // The choice lists only names containing this part, when it is not empty.
    std::string m_strNameFilter;
    std::int32_t m_nObjectType = BRTypeNone;
    bool m_bTypeChoiceEnabled = false;
    bool m_bSingleSelection = true;
    // 0 objects, 1 templates.
    int m_nSource = 0;
    // The "include dependent objects" check box and whether it can be changed.
    int m_nIncludeDependants = 0;
    bool m_bDependantsChoiceEnabled = false;
    bool m_bModuleChoiceEnabled = true;
    // The module preselected, and the argument of the module combo's filling.
    std::string m_strModuleCode;
    std::string m_strModuleList;
    // When not empty: only objects of this developer.
    std::string m_strDevId;
};

// An object with the functional group of its substitution version (0: the base object).
class TObjectSubst : public TObject
{
public:
    TObjectSubst() = default;
    TObjectSubst(std::int32_t type, std::string name, std::int32_t groupId = 0)
        : TObject(type, std::move(name)), m_groupId(groupId)
    {
    }
    TObjectSubst(const TObjectSubst&) = default;
    TObjectSubst& operator=(const TObjectSubst&) = default;
    // A base object: kind and name, group 0.
    TObjectSubst& operator=(const TObject& object)
    {
        m_type = object.m_type;
        m_name = object.m_name;
        m_groupId = 0;
        return *this;
    }
    void Assign(const TObject& object) override
    {
        m_type = object.m_type;
        m_name = object.m_name;
        const auto* subst = dynamic_cast<const TObjectSubst*>(&object);
        m_groupId = subst ? subst->m_groupId : 0;
    }
    bool IsEqual(const TObject& other) const override
    {
        const auto* subst = dynamic_cast<const TObjectSubst*>(&other);
        return TObject::IsEqual(other) && (subst ? subst->m_groupId : 0) == m_groupId;
    }

    std::int32_t m_groupId = 0;
};

using TObjectSubstArray = std::vector<TObjectSubst>;
