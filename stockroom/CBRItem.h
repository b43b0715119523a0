// The resource objects: the working form of one stored object inside the library. Each
// packs its record into the bytes of [ObjectData] and back, with the inner checksum, and
// compares itself with another version of the same object.
#pragma once
#include "stockroom/BRBrowserForm.h"
#include "stockroom/BRDialogForm.h"
#include "stockroom/BRMDIForm.h"
#include "stockroom/BRMenuForm.h"
#include "stockroom/BRModuleForm.h"
#include "stockroom/BRProcForm.h"
#include "stockroom/BRZScriptForm.h"
#include "stockroom/CCompareSection.h"
#include "stockroom/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CBRItem
{
public:
    CBRItem(const CBRItem&) = delete;
    CBRItem& operator=(const CBRItem&) = delete;
    virtual ~CBRItem();

    // Compares with another version of the same object, appending one result per section.
    // 5 when `other` is missing or of another kind; else 1 when any result in `sections`
    // (those the caller put there too) is neither 0 nor 2, and 0 otherwise.
    virtual eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                                 bool ignoreWhiteSpace) const;

    // The record's image, part after part; Load throws CArchiveException on an image that
    // ends early or is malformed (the module and the Z procedure tolerate that).
    virtual void Store(archive::Writer& archive) const;
    virtual void Load(archive::Reader& archive);

    // The image with its inner checksum; RM_READERROR when the record cannot be written.
    [[nodiscard]] RM_RETTYPE Pack(std::vector<std::uint8_t>& image);
    // Checks the inner checksum, then reads the image into the record: RM_READERROR for an
    // unreadable image, RM_DAMAGED (after showing the damage) for a checksum that does not
    // match, the record then left untouched.
    [[nodiscard]] RM_RETTYPE Unpack(std::span<const std::uint8_t> image);
    [[nodiscard]] RM_RETTYPE StoreToBytes(std::vector<std::uint8_t>& image) const;
    // A record read up to a failure keeps what was read.
    [[nodiscard]] RM_RETTYPE LoadFromBytes(std::span<const std::uint8_t> image);

    // The window kinds' title; empty for the others.
    virtual std::string GetTitle() const;
    virtual BRType GetType() const = 0;
    virtual BRItemForm& GetForm() = 0;
    virtual const BRItemForm& GetForm() const = 0;

protected:
    CBRItem() = default;

    // The comparison common to every kind, with the called-object lists to compare.
    eCompare CompareBase(const CBRItem* other, CCmpSectionArray& sections,
                         const TObjectArray& firstCalled, const TObjectArray& secondCalled) const;
    static void AppendSection(CCmpSectionArray& sections, int place, eCompare verdict);
    static void AppendSection(CCmpSectionArray& sections, int place, bool equal);
    static eCompare Verdict(const CCmpSectionArray& sections);
};

// The base of the dialog, the browser and the MDI window: the window part of the record.
class CBRWindowItem : public CBRItem
{
public:
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
    std::string GetTitle() const override;

protected:
    const BRWindowItemForm& GetWindowForm() const;
    BRWindowItemForm& GetWindowForm();

    bool EqualWindowProperties(const CBRWindowItem& other) const;
    // A window text compared by number and reported under a place code.
    struct TextSection
    {
        std::int32_t number;
        int place;
    };
    void CompareWindowTexts(const CBRWindowItem& other, std::span<const TextSection> texts,
                            CCmpSectionArray& sections, bool ignoreWhiteSpace) const;
};

// The record, kind code and record accessors of one kind.
template <class Base, class Form, BRType Type>
class CBRKindItem : public Base
{
public:
    CBRKindItem() { m_form.m_objectType = Type; }
    BRType GetType() const override { return Type; }
    BRItemForm& GetForm() override { return m_form; }
    const BRItemForm& GetForm() const override { return m_form; }
    Form& GetKindForm() { return m_form; }
    const Form& GetKindForm() const { return m_form; }

protected:
    Form m_form;
};

class CBRDialog : public CBRKindItem<CBRWindowItem, BRDialogForm, BRTypeDialog>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
};

class CBRBrowser : public CBRKindItem<CBRWindowItem, BRBrowserForm, BRTypeBrowser>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
};

class CBRMDI : public CBRKindItem<CBRWindowItem, BRMDIForm, BRTypeMDI>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
};

class CBRProc : public CBRKindItem<CBRItem, BRProcForm, BRTypeProc>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
};

class CBRMenu : public CBRKindItem<CBRItem, BRMenuForm, BRTypeMenu>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
};

// Reading tolerates an image cut anywhere: the constructor and destructor texts are then
// empty and the read succeeds.
class CBRModule : public CBRKindItem<CBRItem, BRModuleForm, BRTypeModule>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
};

// Reads the Z text only when the record's load-text flag is set; an image cut anywhere
// leaves the Z text empty and the read succeeds.
class CBRZScript : public CBRKindItem<CBRItem, BRZScriptForm, BRTypeZScript>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
};

namespace stockroom {

// The resource object of a kind, its record's type set; for a Z procedure the record's
// load-text flag is `zTextFlag`. Null for a code without stored records (0, 6 to 10, 13 on).
std::unique_ptr<CBRItem> CreateResourceObject(std::int32_t kind, int zTextFlag);

}
