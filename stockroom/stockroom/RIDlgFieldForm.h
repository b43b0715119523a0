// The field records of a dialog: input lines, texts, frames, embedded objects, tab
// controls, splitters and ActiveX controls.
#pragma once
#include <archive/Rect.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace archive {
class Reader;
class Writer;
}

class RIDlgFieldForm
{
public:
    // The kind bits of the flags; a field carries exactly the one of its class.
    static constexpr std::uint32_t KindRect = 0x4;
    static constexpr std::uint32_t KindStaticText = 0x8;   // with 0x10 clear
    static constexpr std::uint32_t NotStaticText = 0x10;
    static constexpr std::uint32_t KindInputLine = 0x20;
    static constexpr std::uint32_t KindImplant = 0x800;
    static constexpr std::uint32_t KindActiveX = 0x1000;
    static constexpr std::uint32_t KindTab = 0x10000;
    static constexpr std::uint32_t KindSplit = 0x20000;
    // Display flags.
    static constexpr std::uint32_t FlagMemo = 0x2;
    static constexpr std::uint32_t FlagBoundByName = 0x4000000;

    enum class Kind { None, ActiveX, Rect, StaticText, InputLine, Tab, Split, Implant };
    // The kind the flags name, by the first match in the order of the enumeration.
    static Kind KindOfFlags(std::uint32_t flags);

    // The schema number every field class is stored with in the object archive form.
    static constexpr std::uint16_t Schema = 1;
    static constexpr const char* ClassName = "RIDlgFieldForm";

    RIDlgFieldForm() = default;
    RIDlgFieldForm(const RIDlgFieldForm&) = default;
    RIDlgFieldForm& operator=(const RIDlgFieldForm&) = default;
    virtual ~RIDlgFieldForm();

    static std::unique_ptr<RIDlgFieldForm> CreateObject();
    // A new record of the same class holding the same fields.
    virtual std::unique_ptr<RIDlgFieldForm> Clone() const;
    // The class's name in the object archive form.
    virtual const char* GetClassName() const { return ClassName; }

    // The object archive form, without the object tag.
    virtual void Serialize(archive::Writer& archive) const;
    virtual void Serialize(archive::Reader& archive);

    // Whether the fields that matter to the designer are equal; a record of another class
    // is never equal.
    virtual bool Compare(const RIDlgFieldForm& other) const;

    // A record with its object tag, as a form archive holds it.
    static void WriteObject(archive::Writer& archive, const RIDlgFieldForm& field);
    // The record a tag opens, of the class it names; null for the null tag. An unknown
    // class or schema throws CArchiveException.
    static std::unique_ptr<RIDlgFieldForm> ReadObject(archive::Reader& archive);

    std::uint32_t m_flags = 0;
    archive::Rect m_rect;
    std::string m_fieldName;
    // From 0; for a memo, 26,000 + n reads "MEMOS+n" and 20,000 + n "MEMO+n" in the designer.
    std::int32_t m_fieldNumber = 0;
    // Texts of the field by number; only 0 to 5 are stored in [ObjectData].
    std::map<std::int32_t, std::string> m_properties;

    static constexpr std::int32_t FirstProperty = 0;
    static constexpr std::int32_t LastProperty = 5;

protected:
    bool CompareCommon(const RIDlgFieldForm& other) const;
    // Properties compared as texts: white space does not count.
    bool ComparePropertyTexts(const RIDlgFieldForm& other, std::int32_t first,
                              std::int32_t last) const;
};

// What every field class has by its own name: creation, copying, its stored class name.
template <class Derived, class Base>
class RIDlgFieldClass : public Base
{
public:
    static std::unique_ptr<RIDlgFieldForm> CreateObject() { return std::make_unique<Derived>(); }
    std::unique_ptr<RIDlgFieldForm> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    const char* GetClassName() const override { return Derived::ClassName; }
};

class RIDRectForm : public RIDlgFieldClass<RIDRectForm, RIDlgFieldForm>
{
public:
    static constexpr const char* ClassName = "RIDRectForm";
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;
    bool Compare(const RIDlgFieldForm& other) const override;

    std::int32_t m_options = 0;
};

class RIDStaticTextForm : public RIDlgFieldClass<RIDStaticTextForm, RIDlgFieldForm>
{
public:
    static constexpr const char* ClassName = "RIDStaticTextForm";
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;
    bool Compare(const RIDlgFieldForm& other) const override;

    std::string m_text;
    std::int32_t m_options = 0;
};

// A label and an input box: property 1 the label, 2 the field's SQL (lookup query or the
// texts of a radio or check group), 3 the link name of a lookup bound by name or a memo's SQL.
class RIDInputLineForm : public RIDlgFieldClass<RIDInputLineForm, RIDlgFieldForm>
{
public:
    static constexpr std::int32_t InputLookup = 0x4;
    static constexpr std::int32_t InputCheckGroup = 0x4000;
    static constexpr std::int32_t InputRadioGroup = 0x8000;

    static constexpr const char* ClassName = "RIDInputLineForm";
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;
    bool Compare(const RIDlgFieldForm& other) const override;

    std::int32_t m_inputOptions = 0;
    std::int32_t m_labelOptions = 0;
    std::int32_t m_linkOrSize = 0;          // lookup: the linked field; memo: its size
    std::int32_t m_drawOrMemoOptions = 0;   // lookup: draw value; memo: the memo box's options
    std::int32_t m_data = 0;                // lookup: data value
    std::string m_hint;
    archive::Rect m_labelRect;
};

// An embedded object named by the field name.
class RIDImplantForm : public RIDlgFieldClass<RIDImplantForm, RIDlgFieldForm>
{
public:
    enum ImplantKind : std::int32_t {
        ImplantBrowser = 0,
        ImplantButtons = 2,
        ImplantDialog = 3,
        ImplantTab = 4,
        ImplantSplit = 5,
    };

    static constexpr const char* ClassName = "RIDImplantForm";
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;
    bool Compare(const RIDlgFieldForm& other) const override;

    std::int32_t m_implantKind = ImplantBrowser;
    std::int32_t m_options = 0;

protected:
    bool CompareImplant(const RIDlgFieldForm& other) const;
};

// Property 1 the list of tabs, 2 the tab procedure.
class RIDTabForm : public RIDlgFieldClass<RIDTabForm, RIDImplantForm>
{
public:
    RIDTabForm() { m_implantKind = ImplantTab; }
    static constexpr const char* ClassName = "RIDTabForm";
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;
    bool Compare(const RIDlgFieldForm& other) const override;

    std::int32_t m_count = 0;
};

// Count panes; properties 0 to count-1 list the objects of each pane.
class RIDSplitForm : public RIDlgFieldClass<RIDSplitForm, RIDImplantForm>
{
public:
    RIDSplitForm() { m_implantKind = ImplantSplit; }
    static constexpr const char* ClassName = "RIDSplitForm";
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;
    bool Compare(const RIDlgFieldForm& other) const override;

    std::int32_t m_count = 0;
};

// Property 1 the control's programmatic identifier.
class RIDActiveXForm : public RIDlgFieldClass<RIDActiveXForm, RIDlgFieldForm>
{
public:
    static constexpr const char* ClassName = "RIDActiveXForm";
    void Serialize(archive::Writer& archive) const override;
    void Serialize(archive::Reader& archive) override;
    bool Compare(const RIDlgFieldForm& other) const override;

    std::array<std::uint8_t, 16> m_controlBlock{};   // opaque
    std::int32_t m_options = 0;
    archive::Rect m_controlRect;
};
