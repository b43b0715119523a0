// The common record and the window part.
#include "stockroom/BRItemForm.h"

#include <except/CException.h>

#include <typeinfo>

// Copies the common record and guards assignment through the base type. The copy constructor
// relies on operator=, so a new member must be added to that one list or every copy loses it.
BRItemForm::BRItemForm(const BRItemForm& other)
{
    *this = other;
}

BRItemForm& BRItemForm::operator=(const BRItemForm& other)
{
    m_objectName = other.m_objectName;
    m_objectType = other.m_objectType;
    m_headerNumber = other.m_headerNumber;
    m_parentObject = other.m_parentObject;
    m_editDate = other.m_editDate;
    m_createDate = other.m_createDate;
    m_creator = other.m_creator;
    m_editor = other.m_editor;
    m_description = other.m_description;
    m_objectOptions = other.m_objectOptions;
    m_calledObjects = other.m_calledObjects;
    m_groupName = other.m_groupName;
    m_groupId = other.m_groupId;
    m_helpPage = other.m_helpPage;
    m_helpFile = other.m_helpFile;
    m_developerId = other.m_developerId;
    m_protection = other.m_protection;
    m_dataChecksum = other.m_dataChecksum;
    return *this;
}

BRItemForm::~BRItemForm() = default;

void BRItemForm::CheckSameKind(const BRItemForm& source) const
{
    // typeid on a reference gives the object's real type, so even a class derived from this one
    // counts as another kind.
    if (typeid(source) != typeid(*this))
        throw CInvalidArgException("Запись объекта другого вида не может быть присвоена.");
}

void BRItemForm::Assign(const BRItemForm& source)
{
    // Checked first, so a refused source changes nothing.
    CheckSameKind(source);
    *this = source;
}
