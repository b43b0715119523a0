// The writers and readers of the dialog field bodies in [ObjectData], one per field kind.
// They hold nothing: every value is in the field record they are handed.
#pragma once
#include "stockroom/RIDlgFieldForm.h"

#include <memory>

namespace stockroom {

class CRIDlgField
{
public:
    // Rectangle, field name, field number, and the properties numbered 0 to 5.
    void StoreCommon(archive::Writer& archive, const RIDlgFieldForm& field) const;
    void LoadCommon(archive::Reader& archive, RIDlgFieldForm& field) const;
};

class CRIDActiveX : public CRIDlgField
{
public:
    void StoreField(archive::Writer& archive, const RIDlgFieldForm& field) const;
    void LoadField(archive::Reader& archive, RIDlgFieldForm& field) const;
};

class CRIDRect : public CRIDlgField
{
public:
    void StoreField(archive::Writer& archive, const RIDlgFieldForm& field) const;
    void LoadField(archive::Reader& archive, RIDlgFieldForm& field) const;
};

class CRIDStaticText : public CRIDlgField
{
public:
    void StoreField(archive::Writer& archive, const RIDlgFieldForm& field) const;
    void LoadField(archive::Reader& archive, RIDlgFieldForm& field) const;
};

class CRIDInputLine : public CRIDlgField
{
public:
    void StoreField(archive::Writer& archive, const RIDlgFieldForm& field) const;
    void LoadField(archive::Reader& archive, RIDlgFieldForm& field) const;
};

class CRIDImplant : public CRIDlgField
{
public:
    // The common part, the implant kind and the options.
    void StoreImplant(archive::Writer& archive, const RIDImplantForm& field) const;
    void LoadImplant(archive::Reader& archive, RIDImplantForm& field) const;
    void StoreField(archive::Writer& archive, const RIDlgFieldForm& field) const;
    void LoadField(archive::Reader& archive, RIDlgFieldForm& field) const;
};

class CRIDTab : public CRIDImplant
{
public:
    void StoreField(archive::Writer& archive, const RIDlgFieldForm& field) const;
    void LoadField(archive::Reader& archive, RIDlgFieldForm& field) const;
};

class CRIDSplit : public CRIDImplant
{
public:
    void StoreField(archive::Writer& archive, const RIDlgFieldForm& field) const;
    void LoadField(archive::Reader& archive, RIDlgFieldForm& field) const;
};

// The body of a field of the kind through the kind's writer. A record whose class is not
// the kind's throws CInvalidArgException: its body would not read back.
void StoreFieldBody(RIDlgFieldForm::Kind kind, archive::Writer& archive,
                    const RIDlgFieldForm& field);
// A new record of the kind's class with the body read into it.
std::unique_ptr<RIDlgFieldForm> LoadFieldBody(RIDlgFieldForm::Kind kind,
                                              archive::Reader& archive);

}
