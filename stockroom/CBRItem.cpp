// The resource objects: the [ObjectData] image of each kind, its inner checksum, and the
// comparison of two versions of an object.
#include "CBRItem.h"

#include "CRIDlgField.h"
#include "Messages.h"
#include "StoredParts.h"
#include "stockroom/Checksums.h"
#include "stockroom/CompareTexts.h"
#include "stockroom/MessageSink.h"
#include "stockroom/PlaceLabels.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <text/Format.h>

#include <algorithm>

using namespace stockroom;

// Turns the record of a stored object into the bytes of its image and back, and compares two
// records section by section. Pack and Unpack run the virtual Store and Load; each override calls
// its base first, so the common fields lead the image, and Load has to read exactly in the order
// Store writes. The inner checksum sits inside the image and is computed with its own field at
// zero. Each CompareWith goes through CompareBase, which checks the kind before the other record
// is cast, then appends its sections and lets Verdict sum them up.
CBRItem::~CBRItem() = default;

// Writes the part common to all kinds. The object's name is not in it, so it has to come from
// elsewhere. The checksum closes this part but not the image, since the fields of the kind follow;
// that is why it is zeroed for the computation and not cut off.
void CBRItem::Store(archive::Writer& archive) const
{
    const BRItemForm& form = GetForm();
    archive.WriteInt32(form.m_headerNumber);
    archive.WriteText(form.m_parentObject);
    archive.WriteInt32(form.m_objectOptions);
    form.m_calledObjects.Serialize(archive);
    archive.WriteText(form.m_developerId);
    archive.WriteBool(form.m_protection);
    archive.WriteInt32(form.m_dataChecksum);
}

// Fields are set one by one as they are read, so an image that ends early leaves the first ones
// new and the rest as they were. A field added to Store needs its read at the same place here.
void CBRItem::Load(archive::Reader& archive)
{
    BRItemForm& form = GetForm();
    form.m_headerNumber = archive.ReadInt32();
    form.m_parentObject = archive.ReadText();
    form.m_objectOptions = archive.ReadInt32();
    form.m_calledObjects.Serialize(archive);
    form.m_developerId = archive.ReadText();
    form.m_protection = archive.ReadBool();
    form.m_dataChecksum = archive.ReadInt32();
}

// `image` is assigned only after Store has finished, so a write that throws leaves the caller's
// bytes as they were.
RM_RETTYPE CBRItem::StoreToBytes(std::vector<std::uint8_t>& image) const
{
    return RunArchive([&] {
        archive::Writer archive;
        Store(archive);
        image = archive.TakeBytes();
    });
}

// Reads straight into this record and compares no checksum; Unpack does that first and then calls
// this.
RM_RETTYPE CBRItem::LoadFromBytes(std::span<const std::uint8_t> image)
{
    return RunArchive([&] {
        archive::Reader archive(image);
        Load(archive);
    });
}

// Writes the record twice: once with the checksum field at zero, to compute the checksum, and once
// with the result in place. The two images differ only in that field. If the first write fails,
// `image` is untouched and the field stays zero.
RM_RETTYPE CBRItem::Pack(std::vector<std::uint8_t>& image)
{
    BRItemForm& form = GetForm();
    form.m_dataChecksum = 0;
    std::vector<std::uint8_t> work;
    const RM_RETTYPE result = StoreToBytes(work);
    if (result != RM_OK)
        return result;
    form.m_dataChecksum = CalcInnerCrc(work.data(), work.size());
    return StoreToBytes(image);
}

RM_RETTYPE CBRItem::Unpack(std::span<const std::uint8_t> image)
{
    // The image carries no object name, so the message below takes it from this record, where the
    // caller must have set it before.
    const std::string name = GetForm().m_objectName;
    // The check reads the image into a fresh object and writes it again: the image is
    // sound when that writing is what the stored checksum was computed over.
    std::unique_ptr<CBRItem> fresh = CreateResourceObject(GetType(), 1);
    // CreateResourceObject knows no class for this kind, so nothing can read the image.
    if (!fresh)
        return RM_READERROR;
    RM_RETTYPE result = fresh->LoadFromBytes(image);
    if (result != RM_OK)
        return result;
    // Kept aside because the field is zeroed next, as Pack had it when it computed the checksum.
    // Without that the stored value would enter its own computation and the two would not agree.
    const std::int32_t stored = fresh->GetForm().m_dataChecksum;
    fresh->GetForm().m_dataChecksum = 0;
    std::vector<std::uint8_t> work;
    result = fresh->StoreToBytes(work);
    fresh.reset();
    if (result != RM_OK)
        return result;
    // Only bytes that Store writes again count here. A Load and a Store that disagree on a field
    // would therefore make good images fail as damaged.
    if (CalcInnerCrc(work.data(), work.size()) != stored) {
        ShowMessage(text::Format("Объект %s %s поврежден или имеет неверный формат!",
                                 KindName(GetType()), name.c_str()),
                    MessageIconError);
        return RM_DAMAGED;
    }
    // The second read goes into this record, which has not been touched until now. It follows this
    // record's own settings, so a Z procedure with its load-text flag off passes the check on the
    // full text and still does not read it.
    return LoadFromBytes(image);
}

std::string CBRItem::GetTitle() const
{
    return {};
}

void CBRItem::AppendSection(CCmpSectionArray& sections, int place, eCompare verdict)
{
    sections.push_back({place, -1, verdict});
}

// For sections that know only equal or not; a bool argument selects this overload, an eCompare the
// one above.
void CBRItem::AppendSection(CCmpSectionArray& sections, int place, bool equal)
{
    AppendSection(sections, place, equal ? eCompareEqual : eCompareDifferent);
}

// Sums up the sections. One absent on both sides counts as equal: equal and absent give
// eCompareEqual, while equal and only-first give eCompareDifferent. An empty list gives
// eCompareEqual.
eCompare CBRItem::Verdict(const CCmpSectionArray& sections)
{
    const bool differs = std::any_of(sections.begin(), sections.end(), [](const auto& section) {
        return section.m_verdict != eCompareEqual && section.m_verdict != eCompareAbsent;
    });
    return differs ? eCompareDifferent : eCompareEqual;
}

eCompare CBRItem::CompareBase(const CBRItem* other, CCmpSectionArray& sections,
                              const TObjectArray& firstCalled,
                              const TObjectArray& secondCalled) const
{
    // Leaves before any section is appended. The overrides rely on this check for their
    // static_cast, so it has to come first.
    if (!other || other->GetType() != GetType())
        return eCompareFailed;
    // Menus and modules get no section for called objects; their overrides append only their own.
    if (GetType() == BRTypeMenu || GetType() == BRTypeModule)
        return eCompareEqual;
    eCompare verdict = eCompareEqual;
    // The empty cases come first, as they have verdicts of their own: 0 and 3 objects give
    // eCompareOnlySecond, 2 and 3 give eCompareDifferent by size alone. With equal sizes each
    // object of the first list is looked up in the second, so the order of the lists does not
    // matter.
    if (firstCalled.empty() && secondCalled.empty())
        verdict = eCompareAbsent;
    else if (firstCalled.empty())
        verdict = eCompareOnlySecond;
    else if (secondCalled.empty())
        verdict = eCompareOnlyFirst;
    else if (firstCalled.size() != secondCalled.size())
        verdict = eCompareDifferent;
    else
        for (const TObject& object : firstCalled)
            if (secondCalled.Find(object) < 0)
                verdict = eCompareDifferent;
    AppendSection(sections, PlaceCalledObjects, verdict);
    return verdict;
}

eCompare CBRItem::CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                              bool /*ignoreWhiteSpace*/) const
{
    // A null `other` gets an empty list here only so that the call can be made; CompareBase then
    // returns eCompareFailed for it.
    return CompareBase(other, sections, GetForm().m_calledObjects,
                       other ? other->GetForm().m_calledObjects : TObjectArray());
}

// The cast is unchecked: a class built on CBRWindowItem has to hold a form derived from
// BRWindowItemForm. GetForm is virtual and pure in the base, so this cannot be used while the base
// is being constructed.
const BRWindowItemForm& CBRWindowItem::GetWindowForm() const
{
    return static_cast<const BRWindowItemForm&>(GetForm());
}

BRWindowItemForm& CBRWindowItem::GetWindowForm()
{
    return static_cast<BRWindowItemForm&>(GetForm());
}

// The window part stands between the common part and the fields of the kind. The numbered texts
// close it, limited to the range from FirstWindowText to LastWindowText.
void CBRWindowItem::Store(archive::Writer& archive) const
{
    CBRItem::Store(archive);
    const BRWindowItemForm& form = GetWindowForm();
    archive.WriteText(form.m_menuName);
    archive.WriteText(form.m_statusLineName);
    archive.WriteText(form.m_dialogName);
    archive.WriteInt32(form.m_helpNumber);
    archive.WriteInt32(form.m_windowOptions);
    archive.WriteInt32(form.m_secondOptions);
    archive.WriteText(form.m_title);
    archive.WriteRect(form.m_windowRect);
    archive.WriteInt32(form.m_placement);
    WriteNumberedTexts(archive, form.m_windowTexts, BRWindowItemForm::FirstWindowText,
                       BRWindowItemForm::LastWindowText);
}

void CBRWindowItem::Load(archive::Reader& archive)
{
    CBRItem::Load(archive);
    BRWindowItemForm& form = GetWindowForm();
    form.m_menuName = archive.ReadText();
    form.m_statusLineName = archive.ReadText();
    form.m_dialogName = archive.ReadText();
    form.m_helpNumber = archive.ReadInt32();
    form.m_windowOptions = archive.ReadInt32();
    form.m_secondOptions = archive.ReadInt32();
    form.m_title = archive.ReadText();
    form.m_windowRect = archive.ReadRect();
    form.m_placement = archive.ReadInt32();
    ReadNumberedTexts(archive, form.m_windowTexts);
}

std::string CBRWindowItem::GetTitle() const
{
    return GetWindowForm().m_title;
}

// Covers what the window kinds share under the properties section; each adds its own options to
// the result. The window texts are left to CompareWindowTexts, which gives every one a section.
bool CBRWindowItem::EqualWindowProperties(const CBRWindowItem& other) const
{
    const BRWindowItemForm& first = GetWindowForm();
    const BRWindowItemForm& second = other.GetWindowForm();
    return first.m_helpNumber == second.m_helpNumber && first.m_menuName == second.m_menuName
           && first.m_statusLineName == second.m_statusLineName
           && first.m_dialogName == second.m_dialogName
           && first.m_windowOptions == second.m_windowOptions
           && first.m_secondOptions == second.m_secondOptions
           && first.m_placement == second.m_placement && first.m_title == second.m_title
           && first.m_windowRect == second.m_windowRect;
}

// A text number has a meaning only within its kind: 3 is the update trigger of a dialog, the top
// SQL of a browser and the bottom SQL of an MDI window. So each kind passes its own table, and
// sections are appended in table order.
void CBRWindowItem::CompareWindowTexts(const CBRWindowItem& other,
                                       std::span<const TextSection> texts,
                                       CCmpSectionArray& sections, bool ignoreWhiteSpace) const
{
    for (const TextSection& text : texts)
        AppendSection(sections, text.place,
                      CompareSection(text.number, GetWindowForm().m_windowTexts,
                                     other.GetWindowForm().m_windowTexts, ignoreWhiteSpace));
}

namespace {

// Where the fields of a kind stand when a dialog is written: tab fields and split fields
// come after all others.
int FieldGroup(RIDlgFieldForm::Kind kind)
{
    switch (kind) {
    case RIDlgFieldForm::Kind::Tab: return 1;
    case RIDlgFieldForm::Kind::Split: return 2;
    default: return 0;
    }
}

}

void CBRDialog::Store(archive::Writer& archive) const
{
    CBRWindowItem::Store(archive);
    archive.WriteInt32(m_form.m_dialogOptions);
    // A field without a kind bit reads back as nothing: it is neither counted nor written,
    // so that the count and the records agree and the stored dialog verifies. For the same
    // reason every tab and split field is written, in list order, after the other fields.
    std::vector<std::pair<RIDlgFieldForm::Kind, const RIDlgFieldForm*>> written;
    // An empty pointer is treated like a field without a kind. The list holds plain pointers into
    // m_fields, which stays unchanged while they are used.
    for (const auto& field : m_form.m_fields) {
        const auto kind = field ? RIDlgFieldForm::KindOfFlags(field->m_flags)
                                : RIDlgFieldForm::Kind::None;
        if (kind != RIDlgFieldForm::Kind::None)
            written.emplace_back(kind, field.get());
    }
    // Fields of groups 1, 0, 2, 1 are written as second, first, fourth, third: the sort has to be
    // stable so that the two tab fields keep their order.
    std::stable_sort(written.begin(), written.end(), [](const auto& left, const auto& right) {
        return FieldGroup(left.first) < FieldGroup(right.first);
    });
    archive.WriteInt32(static_cast<std::int32_t>(written.size()));
    for (const auto& [kind, field] : written) {
        // The flags go before the body because Load takes the kind from them and needs it to read
        // the body.
        archive.WriteUInt32(field->m_flags);
        StoreFieldBody(kind, archive, *field);
    }
}

void CBRDialog::Load(archive::Reader& archive)
{
    CBRWindowItem::Load(archive);
    m_form.m_dialogOptions = archive.ReadInt32();
    // 4 is the least a record can take: the flags alone, when they name no kind.
    const std::size_t count = ReadStoredCount(archive, 4);
    m_form.m_fields.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t flags = archive.ReadUInt32();
        const auto kind = RIDlgFieldForm::KindOfFlags(flags);
        // Such a record has no body, so the next one starts right after its flags. It is dropped,
        // and the next Store writes a smaller count.
        if (kind == RIDlgFieldForm::Kind::None)
            continue;
        std::unique_ptr<RIDlgFieldForm> field = LoadFieldBody(kind, archive);
        // Store, the sort below and the comparison of groups all take the kind from m_flags, so a
        // field without it would be lost at the next writing.
        field->m_flags = flags;
        m_form.m_fields.push_back(std::move(field));
    }
    // Gives the list the order Store writes, and changes nothing for an image that Store made.
    // CompareWith matches fields by position, so two loaded dialogs have to be ordered alike.
    std::stable_sort(m_form.m_fields.begin(), m_form.m_fields.end(),
                     [](const auto& left, const auto& right) {
                         return FieldGroup(RIDlgFieldForm::KindOfFlags(left->m_flags))
                                < FieldGroup(RIDlgFieldForm::KindOfFlags(right->m_flags));
                     });
}

eCompare CBRDialog::CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                                bool ignoreWhiteSpace) const
{
    // Only a failure ends the comparison. Any other result for the called objects is already in
    // `sections`, where Verdict counts it, so the returned value can be dropped.
    if (CBRItem::CompareWith(other, sections, ignoreWhiteSpace) == eCompareFailed)
        return eCompareFailed;
    const auto& second = static_cast<const CBRDialog&>(*other);
    const BRDialogForm& secondForm = second.m_form;
    AppendSection(sections, PlaceProperties,
                  EqualWindowProperties(second)
                      && m_form.m_dialogOptions == secondForm.m_dialogOptions);
    // Fields are matched by index, so the same fields in another order count as different. An
    // empty pointer on either side does too, and the loop stops at the first difference.
    bool fieldsEqual = m_form.m_fields.size() == secondForm.m_fields.size();
    for (std::size_t i = 0; fieldsEqual && i < m_form.m_fields.size(); ++i)
        fieldsEqual = m_form.m_fields[i] && secondForm.m_fields[i]
                      && m_form.m_fields[i]->Compare(*secondForm.m_fields[i]);
    AppendSection(sections, PlaceForm, fieldsEqual);
    // A window text is compared only if it has a row here, so a new text of the dialog needs one
    // as well.
    static constexpr TextSection Texts[] = {
        {1, PlaceSqlQuery},        {3, PlaceUpdateTrigger},
        {4, PlaceDeleteTrigger},   {5, PlaceInsertTrigger},
        {6, PlaceQbeSection},      {7, PlaceLetInitialisation},
        {8, PlaceFinalSql},        {10, PlaceInitialisationCode},
        {11, PlaceTabProcedure},   {12, PlaceSubstitutionDirective},
        {13, PlaceQueryDirective}, {14, PlaceCopyDirective},
    };
    CompareWindowTexts(second, Texts, sections, ignoreWhiteSpace);
    return Verdict(sections);
}

void CBRBrowser::Store(archive::Writer& archive) const
{
    CBRWindowItem::Store(archive);
    archive.WriteInt32(m_form.m_treeWidth);
    archive.WriteInt32(m_form.m_listOptions);
    archive.WriteInt32(static_cast<std::int32_t>(m_form.m_columns.size()));
    for (const RIBColForm& column : m_form.m_columns) {
        archive.WriteInt32(column.m_columnOptions);
        archive.WriteInt32(column.m_columnWidth);
        archive.WriteText(column.m_title);
    }
}

void CBRBrowser::Load(archive::Reader& archive)
{
    CBRWindowItem::Load(archive);
    m_form.m_treeWidth = archive.ReadInt32();
    m_form.m_listOptions = archive.ReadInt32();
    // Two integers and a text, at least 4 + 4 + 1 = 9 bytes for a column.
    const std::size_t count = ReadStoredCount(archive, 9);
    // Loading replaces the columns; without this a record read a second time would hold both sets.
    m_form.m_columns.clear();
    for (std::size_t i = 0; i < count; ++i) {
        RIBColForm column;
        column.m_columnOptions = archive.ReadInt32();
        column.m_columnWidth = archive.ReadInt32();
        column.m_title = archive.ReadText();
        m_form.m_columns.push_back(std::move(column));
    }
}

eCompare CBRBrowser::CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                                 bool ignoreWhiteSpace) const
{
    if (CBRItem::CompareWith(other, sections, ignoreWhiteSpace) == eCompareFailed)
        return eCompareFailed;
    const auto& second = static_cast<const CBRBrowser&>(*other);
    const BRBrowserForm& secondForm = second.m_form;
    // The columns count as properties here: a changed width or title shows in this section, as a
    // browser has no form section.
    AppendSection(sections, PlaceProperties,
                  EqualWindowProperties(second)
                      && m_form.m_listOptions == secondForm.m_listOptions
                      && m_form.m_treeWidth == secondForm.m_treeWidth
                      && m_form.m_columns == secondForm.m_columns);
    // The rows set the order of the sections, not the numbers: text 6 is reported after text 10.
    static constexpr TextSection Texts[] = {
        {1, PlaceSqlQuery},       {2, PlaceLinkRestriction},
        {3, PlaceTopSql},         {4, PlaceBottomSql},
        {5, PlaceFinalSql},       {9, PlaceInitialisationCode},
        {10, PlaceTabProcedure},  {6, PlaceContextMenu},
        {11, PlaceViewDirective}, {12, PlaceSubstitutionDirective},
        {13, PlaceQueryDirective}, {14, PlaceCopyDirective},
    };
    CompareWindowTexts(second, Texts, sections, ignoreWhiteSpace);
    return Verdict(sections);
}

void CBRMDI::Store(archive::Writer& archive) const
{
    CBRWindowItem::Store(archive);
    archive.WriteInt32(m_form.m_mdiListOptions);
}

void CBRMDI::Load(archive::Reader& archive)
{
    CBRWindowItem::Load(archive);
    m_form.m_mdiListOptions = archive.ReadInt32();
}

eCompare CBRMDI::CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                             bool ignoreWhiteSpace) const
{
    if (CBRItem::CompareWith(other, sections, ignoreWhiteSpace) == eCompareFailed)
        return eCompareFailed;
    const auto& second = static_cast<const CBRMDI&>(*other);
    AppendSection(sections, PlaceProperties,
                  EqualWindowProperties(second)
                      && m_form.m_mdiListOptions == second.m_form.m_mdiListOptions);
    // The final SQL is number 4 here but 5 in a browser and 8 in a dialog, so the tables cannot be
    // shared.
    static constexpr TextSection Texts[] = {
        {1, PlaceObjectList}, {2, PlaceTopSql},       {3, PlaceBottomSql},
        {4, PlaceFinalSql},   {5, PlaceCopyDirective},
    };
    CompareWindowTexts(second, Texts, sections, ignoreWhiteSpace);
    return Verdict(sections);
}

void CBRProc::Store(archive::Writer& archive) const
{
    CBRItem::Store(archive);
    archive.WriteText(m_form.m_scriptText);
    archive.WriteText(m_form.m_copyDirective);
}

void CBRProc::Load(archive::Reader& archive)
{
    CBRItem::Load(archive);
    m_form.m_scriptText = archive.ReadText();
    m_form.m_copyDirective = archive.ReadText();
}

// The two texts are members of the record and not numbered window texts, so they are compared
// directly. ignoreWhiteSpace reaches only them; the called objects are compared without it.
eCompare CBRProc::CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                              bool ignoreWhiteSpace) const
{
    if (CBRItem::CompareWith(other, sections, ignoreWhiteSpace) == eCompareFailed)
        return eCompareFailed;
    const BRProcForm& second = static_cast<const CBRProc&>(*other).m_form;
    AppendSection(sections, PlaceScript,
                  CompareTexts(m_form.m_scriptText, second.m_scriptText, ignoreWhiteSpace));
    AppendSection(sections, PlaceCopyDirective,
                  CompareTexts(m_form.m_copyDirective, second.m_copyDirective,
                               ignoreWhiteSpace));
    return Verdict(sections);
}

void CBRMenu::Store(archive::Writer& archive) const
{
    CBRItem::Store(archive);
    archive.WriteInt32(m_form.m_menuHotKey);
    archive.WriteText(m_form.m_startProcedure);
    // The count goes before the items, since Load has no other way to know where the list ends.
    archive.WriteInt32(static_cast<std::int32_t>(m_form.m_items.size()));
    for (const RIMenuItemForm& item : m_form.m_items) {
        archive.WriteText(item.m_caption);
        archive.WriteInt32(item.m_level);
        archive.WriteText(item.m_icon);
        archive.WriteText(item.m_identifier);
        archive.WriteInt32(item.m_hotKey);
        archive.WriteText(item.m_hint);
        archive.WriteText(item.m_objectName);
        archive.WriteInt32(item.m_itemKind);
    }
}

void CBRMenu::Load(archive::Reader& archive)
{
    CBRItem::Load(archive);
    m_form.m_menuHotKey = archive.ReadInt32();
    m_form.m_startProcedure = archive.ReadText();
    // Five texts and three integers: 17 bytes at least.
    const std::size_t count = ReadStoredCount(archive, 17);
    m_form.m_items.clear();
    for (std::size_t i = 0; i < count; ++i) {
        RIMenuItemForm item;
        item.m_caption = archive.ReadText();
        item.m_level = archive.ReadInt32();
        item.m_icon = archive.ReadText();
        item.m_identifier = archive.ReadText();
        item.m_hotKey = archive.ReadInt32();
        item.m_hint = archive.ReadText();
        item.m_objectName = archive.ReadText();
        item.m_itemKind = archive.ReadInt32();
        m_form.m_items.push_back(std::move(item));
    }
}

eCompare CBRMenu::CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                              bool ignoreWhiteSpace) const
{
    if (CBRItem::CompareWith(other, sections, ignoreWhiteSpace) == eCompareFailed)
        return eCompareFailed;
    const BRMenuForm& second = static_cast<const CBRMenu&>(*other).m_form;
    // With no section for called objects, this and the form section are all a menu adds. Two
    // fields of the common part, m_parentObject and m_objectOptions, count here as properties.
    AppendSection(sections, PlaceProperties,
                  m_form.m_parentObject == second.m_parentObject
                      && m_form.m_startProcedure == second.m_startProcedure
                      && m_form.m_menuHotKey == second.m_menuHotKey
                      && m_form.m_objectOptions == second.m_objectOptions);
    // The items are compared as one list, so a single changed hint or a moved item makes the whole
    // section different.
    AppendSection(sections, PlaceForm, m_form.m_items == second.m_items);
    return Verdict(sections);
}

void CBRModule::Store(archive::Writer& archive) const
{
    CBRItem::Store(archive);
    archive.WriteText(m_form.m_constructorText);
    archive.WriteText(m_form.m_destructorText);
    archive.WriteText(m_form.m_moduleIcon);
}

// An exception ends here, so LoadFromBytes reports success even for a cut image, and in Unpack the
// checksum comparison has to tell. A cut in the icon, the last part, also clears the two texts
// that were read in full before it.
void CBRModule::Load(archive::Reader& archive)
{
    try {
        CBRItem::Load(archive);
        m_form.m_constructorText = archive.ReadText();
        m_form.m_destructorText = archive.ReadText();
        m_form.m_moduleIcon = archive.ReadText();
    } catch (const CException&) {
        m_form.m_constructorText.clear();
        m_form.m_destructorText.clear();
    }
}

eCompare CBRModule::CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                                bool ignoreWhiteSpace) const
{
    if (CBRItem::CompareWith(other, sections, ignoreWhiteSpace) == eCompareFailed)
        return eCompareFailed;
    const BRModuleForm& second = static_cast<const CBRModule&>(*other).m_form;
    AppendSection(sections, PlaceConstructor,
                  CompareTexts(m_form.m_constructorText, second.m_constructorText,
                               ignoreWhiteSpace));
    AppendSection(sections, PlaceDestructor,
                  CompareTexts(m_form.m_destructorText, second.m_destructorText,
                               ignoreWhiteSpace));
    // A fixed entry: it is appended without looking at the records and cannot change the verdict.
    AppendSection(sections, PlaceProperties, eCompareEqual);
    return Verdict(sections);
}

// Writes the text whatever the load-text flag says. Packing a record that was loaded without its
// text stores what m_zText holds at that moment.
void CBRZScript::Store(archive::Writer& archive) const
{
    CBRItem::Store(archive);
    archive.WriteText(m_form.m_zText);
}

void CBRZScript::Load(archive::Reader& archive)
{
    try {
        CBRItem::Load(archive);
        // The text is the last part of the image, so leaving it unread disturbs nothing after it.
        // With the flag off m_zText keeps its former value.
        if (m_form.m_loadText)
            m_form.m_zText = archive.ReadText();
    } catch (const CException&) {
        m_form.m_zText.clear();
    }
}

eCompare CBRZScript::CompareWith(const CBRItem* other, CCmpSectionArray& sections,
                                 bool ignoreWhiteSpace) const
{
    // The objects a Z procedure calls are its called objects and the objects its compiled
    // code refers to, whichever list holds them.
    const auto* second = dynamic_cast<const CBRZScript*>(other);
    // Copies, so that merging leaves both records as they are. With A called and B referenced on
    // one side, and A and B both called on the other, both lists hold A and B and compare equal.
    TObjectArray firstObjects = m_form.m_calledObjects;
    firstObjects.Merge(m_form.m_referencedObjects);
    TObjectArray secondObjects;
    if (second) {
        secondObjects = second->m_form.m_calledObjects;
        secondObjects.Merge(second->m_form.m_referencedObjects);
    }
    // Goes to CompareBase directly, as CBRItem::CompareWith would pass the called objects alone.
    // Once it has not failed, `second` is known to be set and may be used below.
    if (CompareBase(other, sections, firstObjects, secondObjects) == eCompareFailed)
        return eCompareFailed;
    AppendSection(sections, PlaceScript,
                  CompareTexts(m_form.m_zText, second->m_form.m_zText, ignoreWhiteSpace));
    AppendSection(sections, PlaceProperties, eCompareEqual);
    return Verdict(sections);
}

namespace stockroom {

// A new kind needs a case here, or Unpack returns RM_READERROR for its images. The flag matters to
// the Z procedure only; Unpack passes 1 so that the text takes part in the checksum.
std::unique_ptr<CBRItem> CreateResourceObject(std::int32_t kind, int zTextFlag)
{
    switch (kind) {
    case BRTypeDialog: return std::make_unique<CBRDialog>();
    case BRTypeBrowser: return std::make_unique<CBRBrowser>();
    case BRTypeMDI: return std::make_unique<CBRMDI>();
    case BRTypeProc: return std::make_unique<CBRProc>();
    case BRTypeMenu: return std::make_unique<CBRMenu>();
    case BRTypeModule: return std::make_unique<CBRModule>();
    case BRTypeZScript: {
        auto item = std::make_unique<CBRZScript>();
        // Has to be set before Load, which decides by it whether to read the text.
        item->GetKindForm().m_loadText = zTextFlag;
        return item;
    }
    default: return nullptr;
    }
}

}
