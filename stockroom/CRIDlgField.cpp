// The field bodies in [ObjectData].
#include "CRIDlgField.h"

#include "StoredParts.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <except/CException.h>
#include <text/Format.h>

#include <typeinfo>

using namespace stockroom;

namespace {

// The record as the class the kind names. The flags choose the kind; a record of another
// class would be written with a body its flags do not announce.
template <class Field, class Record>
Field& Exact(Record& record)
{
    if (typeid(record) != typeid(Field))
        throw CInvalidArgException(text::Format(
            "Поле диалога \"%s\" имеет флаги другого вида поля.", record.m_fieldName.c_str()));
    return static_cast<Field&>(record);
}

}

void CRIDlgField::StoreCommon(archive::Writer& archive, const RIDlgFieldForm& field) const
{
    archive.WriteRect(field.m_rect);
    archive.WriteText(field.m_fieldName);
    archive.WriteInt32(field.m_fieldNumber);
    stockroom::WriteNumberedTexts(archive, field.m_properties, RIDlgFieldForm::FirstProperty,
                                  RIDlgFieldForm::LastProperty);
}

void CRIDlgField::LoadCommon(archive::Reader& archive, RIDlgFieldForm& field) const
{
    field.m_rect = archive.ReadRect();
    field.m_fieldName = archive.ReadText();
    field.m_fieldNumber = archive.ReadInt32();
    stockroom::ReadNumberedTexts(archive, field.m_properties);
}

void CRIDActiveX::StoreField(archive::Writer& archive, const RIDlgFieldForm& record) const
{
    const auto& field = Exact<const RIDActiveXForm>(record);
    StoreCommon(archive, field);
    archive.WriteBytes(field.m_controlBlock);
    archive.WriteInt32(field.m_options);
    archive.WriteRect(field.m_controlRect);
}

void CRIDActiveX::LoadField(archive::Reader& archive, RIDlgFieldForm& record) const
{
    auto& field = Exact<RIDActiveXForm>(record);
    LoadCommon(archive, field);
    archive.ReadBytes(field.m_controlBlock);
    field.m_options = archive.ReadInt32();
    field.m_controlRect = archive.ReadRect();
}

void CRIDRect::StoreField(archive::Writer& archive, const RIDlgFieldForm& record) const
{
    const auto& field = Exact<const RIDRectForm>(record);
    StoreCommon(archive, field);
    archive.WriteInt32(field.m_options);
}

void CRIDRect::LoadField(archive::Reader& archive, RIDlgFieldForm& record) const
{
    auto& field = Exact<RIDRectForm>(record);
    LoadCommon(archive, field);
    field.m_options = archive.ReadInt32();
}

void CRIDStaticText::StoreField(archive::Writer& archive, const RIDlgFieldForm& record) const
{
    const auto& field = Exact<const RIDStaticTextForm>(record);
    StoreCommon(archive, field);
    archive.WriteText(field.m_text);
    archive.WriteInt32(field.m_options);
}

void CRIDStaticText::LoadField(archive::Reader& archive, RIDlgFieldForm& record) const
{
    auto& field = Exact<RIDStaticTextForm>(record);
    LoadCommon(archive, field);
    field.m_text = archive.ReadText();
    field.m_options = archive.ReadInt32();
}

void CRIDInputLine::StoreField(archive::Writer& archive, const RIDlgFieldForm& record) const
{
    const auto& field = Exact<const RIDInputLineForm>(record);
    StoreCommon(archive, field);
    archive.WriteInt32(field.m_inputOptions);
    archive.WriteText(field.m_hint);
    archive.WriteInt32(field.m_labelOptions);
    archive.WriteInt32(field.m_linkOrSize);
    archive.WriteInt32(field.m_drawOrMemoOptions);
    archive.WriteInt32(field.m_data);
    archive.WriteRect(field.m_labelRect);
}

void CRIDInputLine::LoadField(archive::Reader& archive, RIDlgFieldForm& record) const
{
    auto& field = Exact<RIDInputLineForm>(record);
    LoadCommon(archive, field);
    field.m_inputOptions = archive.ReadInt32();
    field.m_hint = archive.ReadText();
    field.m_labelOptions = archive.ReadInt32();
    field.m_linkOrSize = archive.ReadInt32();
    field.m_drawOrMemoOptions = archive.ReadInt32();
    field.m_data = archive.ReadInt32();
    field.m_labelRect = archive.ReadRect();
}

void CRIDImplant::StoreImplant(archive::Writer& archive, const RIDImplantForm& field) const
{
    StoreCommon(archive, field);
    archive.WriteInt32(field.m_implantKind);
    archive.WriteInt32(field.m_options);
}

void CRIDImplant::LoadImplant(archive::Reader& archive, RIDImplantForm& field) const
{
    LoadCommon(archive, field);
    field.m_implantKind = archive.ReadInt32();
    field.m_options = archive.ReadInt32();
}

void CRIDImplant::StoreField(archive::Writer& archive, const RIDlgFieldForm& record) const
{
    StoreImplant(archive, Exact<const RIDImplantForm>(record));
}

void CRIDImplant::LoadField(archive::Reader& archive, RIDlgFieldForm& record) const
{
    LoadImplant(archive, Exact<RIDImplantForm>(record));
}

namespace {

// Tab and split fields: the implant body, then the count.
template <class Field>
void StoreCounted(const CRIDImplant& handler, archive::Writer& archive,
                  const RIDlgFieldForm& record)
{
    const auto& field = Exact<const Field>(record);
    handler.StoreImplant(archive, field);
    archive.WriteInt32(field.m_count);
}

template <class Field>
void LoadCounted(const CRIDImplant& handler, archive::Reader& archive, RIDlgFieldForm& record)
{
    auto& field = Exact<Field>(record);
    handler.LoadImplant(archive, field);
    field.m_count = archive.ReadInt32();
}

}

void CRIDTab::StoreField(archive::Writer& archive, const RIDlgFieldForm& record) const
{
    StoreCounted<RIDTabForm>(*this, archive, record);
}

void CRIDTab::LoadField(archive::Reader& archive, RIDlgFieldForm& record) const
{
    LoadCounted<RIDTabForm>(*this, archive, record);
}

void CRIDSplit::StoreField(archive::Writer& archive, const RIDlgFieldForm& record) const
{
    StoreCounted<RIDSplitForm>(*this, archive, record);
}

void CRIDSplit::LoadField(archive::Reader& archive, RIDlgFieldForm& record) const
{
    LoadCounted<RIDSplitForm>(*this, archive, record);
}

namespace stockroom {

namespace {

template <class Handler, class Field>
std::unique_ptr<RIDlgFieldForm> LoadAs(archive::Reader& archive)
{
    auto field = std::make_unique<Field>();
    Handler().LoadField(archive, *field);
    return field;
}

}

void StoreFieldBody(RIDlgFieldForm::Kind kind, archive::Writer& archive,
                    const RIDlgFieldForm& field)
{
    using Kind = RIDlgFieldForm::Kind;
    switch (kind) {
    case Kind::ActiveX: CRIDActiveX().StoreField(archive, field); break;
    case Kind::Rect: CRIDRect().StoreField(archive, field); break;
    case Kind::StaticText: CRIDStaticText().StoreField(archive, field); break;
    case Kind::InputLine: CRIDInputLine().StoreField(archive, field); break;
    case Kind::Tab: CRIDTab().StoreField(archive, field); break;
    case Kind::Split: CRIDSplit().StoreField(archive, field); break;
    case Kind::Implant: CRIDImplant().StoreField(archive, field); break;
    case Kind::None: break;
    }
}

std::unique_ptr<RIDlgFieldForm> LoadFieldBody(RIDlgFieldForm::Kind kind,
                                              archive::Reader& archive)
{
    using Kind = RIDlgFieldForm::Kind;
    switch (kind) {
    case Kind::ActiveX: return LoadAs<CRIDActiveX, RIDActiveXForm>(archive);
    case Kind::Rect: return LoadAs<CRIDRect, RIDRectForm>(archive);
    case Kind::StaticText: return LoadAs<CRIDStaticText, RIDStaticTextForm>(archive);
    case Kind::InputLine: return LoadAs<CRIDInputLine, RIDInputLineForm>(archive);
    case Kind::Tab: return LoadAs<CRIDTab, RIDTabForm>(archive);
    case Kind::Split: return LoadAs<CRIDSplit, RIDSplitForm>(archive);
    case Kind::Implant: return LoadAs<CRIDImplant, RIDImplantForm>(archive);
    case Kind::None: break;
    }
    return nullptr;
}

}
