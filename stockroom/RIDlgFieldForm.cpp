// The dialog field records: kinds, copies, comparison and the object archive form.
#include "stockroom/RIDlgFieldForm.h"

#include "stockroom/CompareTexts.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <string_view>
#include <typeinfo>

// Gives the records of dialog fields a kind, a comparison and an archive form. WriteObject puts a
// tag with class name and schema before the fields; ReadObject looks the tag's class up in a
// table, creates an empty record and lets it read itself. A derived class first hands over to its
// base and then adds its own fields, so reader and writer must keep one order. Comparisons
// likewise start from CompareCommon, whose check of the exact class allows the casts that follow.
// In KindOfFlags the first test that matches wins.
RIDlgFieldForm::Kind RIDlgFieldForm::KindOfFlags(std::uint32_t flags)
{
    if (flags & KindActiveX)
        return Kind::ActiveX;
    if (flags & KindRect)
        return Kind::Rect;
    // A NotStaticText bit cancels only this test, and the later ones still run: with
    // KindStaticText, NotStaticText and KindInputLine set, and nothing that matches above, the
    // kind is InputLine.
    if ((flags & KindStaticText) && !(flags & NotStaticText))
        return Kind::StaticText;
    if (flags & KindInputLine)
        return Kind::InputLine;
    if (flags & KindTab)
        return Kind::Tab;
    if (flags & KindSplit)
        return Kind::Split;
    if (flags & KindImplant)
        return Kind::Implant;
    return Kind::None;
}

RIDlgFieldForm::~RIDlgFieldForm() = default;

std::unique_ptr<RIDlgFieldForm> RIDlgFieldForm::CreateObject()
{
    return std::make_unique<RIDlgFieldForm>();
}

std::unique_ptr<RIDlgFieldForm> RIDlgFieldForm::Clone() const
{
    // Makes exactly this class from a copy of the base part, so a derived record needs its own
    // Clone to keep its extra fields.
    return std::make_unique<RIDlgFieldForm>(*this);
}

void RIDlgFieldForm::Serialize(archive::Writer& archive) const
{
    archive.WriteUInt32(m_flags);
    archive.WriteRect(m_rect);
    archive.WriteText(m_fieldName);
    archive.WriteInt32(m_fieldNumber);
    // The number of pairs goes first, because the reader has no other mark for the end of the
    // list.
    archive.WriteCount(m_properties.size());
    for (const auto& [number, text] : m_properties) {
        archive.WriteInt32(number);
        archive.WriteText(text);
    }
}

void RIDlgFieldForm::Serialize(archive::Reader& archive)
{
    m_flags = archive.ReadUInt32();
    m_rect = archive.ReadRect();
    m_fieldName = archive.ReadText();
    m_fieldNumber = archive.ReadInt32();
    const std::uint32_t count = archive.ReadCount();
    // The count comes from the archive, so it goes through ExpectElements before the loop relies
    // on it.
    archive.ExpectElements(count, 5);
    m_properties.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        // Read in a statement of its own: in one assignment C++17 evaluates the right side first,
        // which would take the text before the number. A number that occurs twice keeps the later
        // text.
        const std::int32_t number = archive.ReadInt32();
        m_properties[number] = archive.ReadText();
    }
}

bool RIDlgFieldForm::CompareCommon(const RIDlgFieldForm& other) const
{
    // The class test compares the dynamic types, so a derived record never equals one of its base
    // class. It must hold before a caller casts other to its own type. m_properties is not
    // compared here.
    return typeid(other) == typeid(*this) && m_flags == other.m_flags && m_rect == other.m_rect
           && m_fieldName == other.m_fieldName && m_fieldNumber == other.m_fieldNumber;
}

bool RIDlgFieldForm::ComparePropertyTexts(const RIDlgFieldForm& other, std::int32_t first,
                                          std::int32_t last) const
{
    // Both ends count: 1 to 3 checks three numbers. The first difference ends the loop, and an
    // empty range is equal.
    for (std::int32_t number = first; number <= last; ++number) {
        const eCompare verdict =
            CompareSection(number, m_properties, other.m_properties, true);
        if (verdict != eCompareEqual && verdict != eCompareAbsent)
            return false;
    }
    return true;
}

bool RIDlgFieldForm::Compare(const RIDlgFieldForm& other) const
{
    return CompareCommon(other);
}

void RIDRectForm::Serialize(archive::Writer& archive) const
{
    // The base part comes first. m_flags follows it here too, and the reader takes it at the same
    // place; leaving it out on one side would shift the options.
    RIDlgFieldForm::Serialize(archive);
    archive.WriteUInt32(m_flags);
    archive.WriteInt32(m_options);
}

void RIDRectForm::Serialize(archive::Reader& archive)
{
    RIDlgFieldForm::Serialize(archive);
    m_flags = archive.ReadUInt32();
    m_options = archive.ReadInt32();
}

bool RIDRectForm::Compare(const RIDlgFieldForm& other) const
{
    return CompareCommon(other) && m_options == static_cast<const RIDRectForm&>(other).m_options;
}

void RIDStaticTextForm::Serialize(archive::Writer& archive) const
{
    RIDlgFieldForm::Serialize(archive);
    archive.WriteText(m_text);
    archive.WriteInt32(m_options);
}

void RIDStaticTextForm::Serialize(archive::Reader& archive)
{
    RIDlgFieldForm::Serialize(archive);
    m_text = archive.ReadText();
    m_options = archive.ReadInt32();
}

bool RIDStaticTextForm::Compare(const RIDlgFieldForm& other) const
{
    if (!CompareCommon(other))
        return false;
    const auto& field = static_cast<const RIDStaticTextForm&>(other);
    return m_options == field.m_options && m_text == field.m_text;
}

void RIDInputLineForm::Serialize(archive::Writer& archive) const
{
    RIDlgFieldForm::Serialize(archive);
    // The same seven fields in the same order as in the reader below; a field added to one must go
    // into the other and into Compare.
    archive.WriteInt32(m_inputOptions);
    archive.WriteInt32(m_labelOptions);
    archive.WriteInt32(m_linkOrSize);
    archive.WriteInt32(m_drawOrMemoOptions);
    archive.WriteInt32(m_data);
    archive.WriteText(m_hint);
    archive.WriteRect(m_labelRect);
}

void RIDInputLineForm::Serialize(archive::Reader& archive)
{
    RIDlgFieldForm::Serialize(archive);
    m_inputOptions = archive.ReadInt32();
    m_labelOptions = archive.ReadInt32();
    m_linkOrSize = archive.ReadInt32();
    m_drawOrMemoOptions = archive.ReadInt32();
    m_data = archive.ReadInt32();
    m_hint = archive.ReadText();
    m_labelRect = archive.ReadRect();
}

bool RIDInputLineForm::Compare(const RIDlgFieldForm& other) const
{
    if (!CompareCommon(other))
        return false;
    const auto& field = static_cast<const RIDInputLineForm&>(other);
    return m_inputOptions == field.m_inputOptions && m_labelOptions == field.m_labelOptions
           && m_linkOrSize == field.m_linkOrSize
           && m_drawOrMemoOptions == field.m_drawOrMemoOptions && m_data == field.m_data
           && m_hint == field.m_hint && m_labelRect == field.m_labelRect
           && ComparePropertyTexts(other, 1, 3);
}

void RIDImplantForm::Serialize(archive::Writer& archive) const
{
    RIDlgFieldForm::Serialize(archive);
    archive.WriteInt32(m_implantKind);
    archive.WriteInt32(m_options);
}

void RIDImplantForm::Serialize(archive::Reader& archive)
{
    RIDlgFieldForm::Serialize(archive);
    m_implantKind = archive.ReadInt32();
    m_options = archive.ReadInt32();
}

// The tab and split records call this and then add their count. The class test inside still sees
// the real types: a tab against a plain implant gives false.
bool RIDImplantForm::CompareImplant(const RIDlgFieldForm& other) const
{
    if (!CompareCommon(other))
        return false;
    const auto& field = static_cast<const RIDImplantForm&>(other);
    return m_implantKind == field.m_implantKind && m_options == field.m_options;
}

bool RIDImplantForm::Compare(const RIDlgFieldForm& other) const
{
    return CompareImplant(other);
}

void RIDTabForm::Serialize(archive::Writer& archive) const
{
    RIDImplantForm::Serialize(archive);
    archive.WriteInt32(m_count);
}

void RIDTabForm::Serialize(archive::Reader& archive)
{
    RIDImplantForm::Serialize(archive);
    m_count = archive.ReadInt32();
}

bool RIDTabForm::Compare(const RIDlgFieldForm& other) const
{
    // Unlike the split record, a tab also compares the property texts 1 and 2.
    return CompareImplant(other) && m_count == static_cast<const RIDTabForm&>(other).m_count
           && ComparePropertyTexts(other, 1, 2);
}

void RIDSplitForm::Serialize(archive::Writer& archive) const
{
    RIDImplantForm::Serialize(archive);
    archive.WriteInt32(m_count);
}

void RIDSplitForm::Serialize(archive::Reader& archive)
{
    RIDImplantForm::Serialize(archive);
    m_count = archive.ReadInt32();
}

bool RIDSplitForm::Compare(const RIDlgFieldForm& other) const
{
    return CompareImplant(other) && m_count == static_cast<const RIDSplitForm&>(other).m_count;
}

void RIDActiveXForm::Serialize(archive::Writer& archive) const
{
    RIDlgFieldForm::Serialize(archive);
    archive.WriteBytes(m_controlBlock);
    archive.WriteInt32(m_options);
    archive.WriteRect(m_controlRect);
}

void RIDActiveXForm::Serialize(archive::Reader& archive)
{
    RIDlgFieldForm::Serialize(archive);
    archive.ReadBytes(m_controlBlock);
    m_options = archive.ReadInt32();
    m_controlRect = archive.ReadRect();
}

bool RIDActiveXForm::Compare(const RIDlgFieldForm& other) const
{
    if (!CompareCommon(other))
        return false;
    const auto& field = static_cast<const RIDActiveXForm&>(other);
    return m_options == field.m_options && m_controlBlock == field.m_controlBlock
           && m_controlRect == field.m_controlRect && ComparePropertyTexts(other, 1, 3);
}

namespace {

struct FieldClass
{
    std::string_view name;
    std::unique_ptr<RIDlgFieldForm> (*create)();
};

// ReadObject can create only the classes in this table: a new record class needs a row, or its
// objects can be written but reading them ends in BadClass.
constexpr FieldClass FieldClasses[] = {
    {RIDlgFieldForm::ClassName, &RIDlgFieldForm::CreateObject},
    {RIDRectForm::ClassName, &RIDRectForm::CreateObject},
    {RIDStaticTextForm::ClassName, &RIDStaticTextForm::CreateObject},
    {RIDInputLineForm::ClassName, &RIDInputLineForm::CreateObject},
    {RIDImplantForm::ClassName, &RIDImplantForm::CreateObject},
    {RIDTabForm::ClassName, &RIDTabForm::CreateObject},
    {RIDSplitForm::ClassName, &RIDSplitForm::CreateObject},
    {RIDActiveXForm::ClassName, &RIDActiveXForm::CreateObject},
};

}

void RIDlgFieldForm::WriteObject(archive::Writer& archive, const RIDlgFieldForm& field)
{
    archive.WriteObjectTag(field.GetClassName(), Schema);
    field.Serialize(archive);
}

std::unique_ptr<RIDlgFieldForm> RIDlgFieldForm::ReadObject(archive::Reader& archive)
{
    const archive::Reader::ObjectTag tag = archive.ReadObjectTag();
    if (tag.isNull)
        return nullptr;
    for (const FieldClass& fieldClass : FieldClasses) {
        if (fieldClass.name != tag.className)
            continue;
        // The schema is checked only once the class is known, so an unknown class is reported as
        // BadClass whatever its schema.
        if (tag.schema != Schema)
            throw CArchiveException(CArchiveException::Cause::BadSchema);
        std::unique_ptr<RIDlgFieldForm> field = fieldClass.create();
        // If reading throws, the unique_ptr frees the half-filled record.
        field->Serialize(archive);
        return field;
    }
    throw CArchiveException(CArchiveException::Cause::BadClass);
}
