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
#include "stockroom/CExtraSegments.h"
#include "stockroom/ResultCodes.h"
#include "stockroom/TLoadOptions.h"

#include <gatehouse/CPermissions.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDatabaseEx;

namespace stockroom {

class UseLists;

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

    // The objects this one refers to: direct uses named by fields of the record, and
    // parsing uses found in its texts; graph nodes carry the labels of their places.
    // Both return 0.
    virtual int CollectLinksGraph(TObjectArrayGraph& directUses, TObjectArrayGraph& parsingUses);
    virtual int CollectLinks(TObjectArray& directUses, TObjectArray& parsingUses);
    virtual bool IsUseObject(const TObject& object);

    // The object's row: its header fields into the record, [ObjectData] into `data`.
    // False without a row (record and data untouched) or on a database error, which is
    // shown with the warning icon.
    virtual bool ReadRow(CDatabaseEx* database, const char* name, std::vector<std::uint8_t>& data,
                         int shortColumns);
    // The current user's substitution row (silent on errors).
    bool ReadUserSubstRow(CDatabaseEx* database, const char* name,
                          std::vector<std::uint8_t>& data);
    // The version that applies to the user (null: the connection's current user) through
    // [xvObjects]: a substitution version before the base object.
    bool ReadViewRow(CDatabaseEx* database, const char* name, std::vector<std::uint8_t>& data,
                     const char* userName);
    // Writes the row: RM_OK, RM_FAILED on a database error (silent), RM_NOVIEW for a
    // browser whose view was not made (nothing written).
    virtual RM_RETTYPE SaveRow(CDatabaseEx* database, const char* name,
                               const std::vector<std::uint8_t>& data,
                               const std::string& description);

    // Loads the permission set of the user (null: the current user) and checks the use of
    // the object; true when allowed.
    virtual bool LoadPermissions(CDatabaseEx* database, const TLoadOptions* options,
                                 const char* userName) = 0;
    // Takes away the menu and status line the user may not use, normalises the code
    // texts and composes them with the user's extra segments (null user: the current
    // user). False when the user or the segments could not be had.
    virtual bool ApplyExtraSegments(CDatabaseEx* database, const TLoadOptions* options,
                                    const char* userName) = 0;
    // Whether the permission set allows the function; a refusal's trace line goes to the
    // callback when the trace option is on. A muted check shows nothing.
    bool CheckFunction(std::uint32_t function, bool mute, void (*callback)(const char*));

    CPermissions& GetPermissions() { return m_permissions; }
    const CExtraSegments& GetExtraSegments() const { return m_extraSegments; }

protected:
    CBRItem() = default;

    // The references of the kind into the lists the collection gives, with the record's
    // called objects as direct uses [34] when it asks for them; the base has those alone.
    virtual void CollectUses(stockroom::UseLists& uses);
    // The user ApplyExtraSegments composes for: the one given, or the connection's
    // current user; empty when it cannot be read.
    std::string SegmentUser(CDatabaseEx* database, const char* userName);

    CExtraSegments m_extraSegments;
    CPermissions m_permissions;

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

    bool LoadPermissions(CDatabaseEx* database, const TLoadOptions* options,
                         const char* userName) override;
    bool ApplyExtraSegments(CDatabaseEx* database, const TLoadOptions* options,
                            const char* userName) override;

    // Recomposes trigger 0 (UPDATE, text 3), 1 (DELETE, text 4) or 2 (INSERT, text 5) of
    // a dialog with its BEFORE and AFTER segments.
    void MergeTriggerSegments(int trigger, BRDialogForm& form, const TLoadOptions* options);

protected:
    // The window texts by number and the place code each is labelled with, in the order
    // the references visit them.
    virtual std::span<const std::pair<std::int32_t, int>> LinkTexts() const = 0;
    void CollectUses(stockroom::UseLists& uses) override;
    // The references of the fields of a dialog; nothing for the other window kinds.
    virtual void CollectFieldUses(stockroom::UseLists& uses);
    // Composes the window texts of the kind with the loaded segments.
    virtual void ComposeTexts(const TLoadOptions* options) = 0;
    // Composes text `number` with the segments of `kind`; without trace, the notice goes
    // to the callback. A text that is absent stays absent unless a segment applies.
    int ComposeText(std::int32_t number, std::int32_t kind, bool trace,
                    const TLoadOptions* options, bool storeOnlyWhenApplied = false);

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

protected:
    std::span<const std::pair<std::int32_t, int>> LinkTexts() const override;
    void CollectFieldUses(stockroom::UseLists& uses) override;
    void ComposeTexts(const TLoadOptions* options) override;
};

class CBRBrowser : public CBRKindItem<CBRWindowItem, BRBrowserForm, BRTypeBrowser>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
    // The browser's view is made again in the same transaction; RM_NOVIEW rolls back.
    RM_RETTYPE SaveRow(CDatabaseEx* database, const char* name,
                       const std::vector<std::uint8_t>& data,
                       const std::string& description) override;

protected:
    std::span<const std::pair<std::int32_t, int>> LinkTexts() const override;
    void ComposeTexts(const TLoadOptions* options) override;
};

class CBRMDI : public CBRKindItem<CBRWindowItem, BRMDIForm, BRTypeMDI>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;

protected:
    std::span<const std::pair<std::int32_t, int>> LinkTexts() const override;
    void ComposeTexts(const TLoadOptions* options) override;
};

class CBRProc : public CBRKindItem<CBRItem, BRProcForm, BRTypeProc>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
    bool LoadPermissions(CDatabaseEx* database, const TLoadOptions* options,
                         const char* userName) override;
    bool ApplyExtraSegments(CDatabaseEx* database, const TLoadOptions* options,
                            const char* userName) override;

protected:
    void CollectUses(stockroom::UseLists& uses) override;
};

class CBRMenu : public CBRKindItem<CBRItem, BRMenuForm, BRTypeMenu>
{
public:
    eCompare CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                         bool ignoreWhiteSpace) const override;
    void Store(archive::Writer& archive) const override;
    void Load(archive::Reader& archive) override;
    bool LoadPermissions(CDatabaseEx* database, const TLoadOptions* options,
                         const char* userName) override;
    bool ApplyExtraSegments(CDatabaseEx* database, const TLoadOptions* options,
                            const char* userName) override;

protected:
    void CollectUses(stockroom::UseLists& uses) override;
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
    // The row of [xModules], by the module's code; silent on errors.
    bool ReadRow(CDatabaseEx* database, const char* name, std::vector<std::uint8_t>& data,
                 int shortColumns) override;
    RM_RETTYPE SaveRow(CDatabaseEx* database, const char* name,
                       const std::vector<std::uint8_t>& data,
                       const std::string& description) override;
    bool LoadPermissions(CDatabaseEx* database, const TLoadOptions* options,
                         const char* userName) override;
    bool ApplyExtraSegments(CDatabaseEx* database, const TLoadOptions* options,
                            const char* userName) override;

protected:
    void CollectUses(stockroom::UseLists& uses) override;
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
    // The first graph collection adds the referenced objects to the called ones for good.
    int CollectLinksGraph(TObjectArrayGraph& directUses, TObjectArrayGraph& parsingUses) override;
    int CollectLinks(TObjectArray& directUses, TObjectArray& parsingUses) override;
    // [CompiledData] too: the packed compiled code, or null without any.
    RM_RETTYPE SaveRow(CDatabaseEx* database, const char* name,
                       const std::vector<std::uint8_t>& data,
                       const std::string& description) override;
    bool LoadPermissions(CDatabaseEx* database, const TLoadOptions* options,
                         const char* userName) override;
    bool ApplyExtraSegments(CDatabaseEx* database, const TLoadOptions* options,
                            const char* userName) override;
};

// The resource object of a kind, its record's type set; for a Z procedure the record's
// load-text flag is `zTextFlag`. Null for a code without stored records (0, 6 to 10, 13 on).
std::unique_ptr<CBRItem> CreateResourceObject(std::int32_t kind, int zTextFlag);

}
