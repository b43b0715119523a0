// The dialog form model: kinds, binding, the records of inserted, moved, reordered and
// deleted items, and the undo snapshots.
#include "quorwidgets/CRookFormEditorModel.h"

#include "quorwidgets/DesignControls.h"

#include <stockroom/BRDialogForm.h>

#include <quillset/CFormWnd.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/QtText.h>

#include <QComboBox>

#include <algorithm>
#include <new>
#include <optional>

namespace {

// Keeps the records of a dialog and the item windows on the design form in step. SetResFormDlg
// builds windows from records, while InsertItem ties a window to its given record or makes a new
// one. Later moves, deletions and reordering are written back to the record, which is found by
// asking the window for it. Tab and splitter records stay behind the others in the list, and
// insertion counts on that. Undo stores the whole dialog with its selection through SaveModel, and
// RestoreModel rebuilds it by way of SetResFormDlg.
struct KindEntry
{
    std::uint32_t kind;
    std::uint32_t partner;
    const char* className;
    std::uint32_t flags;
};

// In the order a look-up walks it.
constexpr KindEntry Kinds[] = {
    {KindStaticText, 0, "CLabelCtrl", 0},
    {KindFrame, 0, "CGroupBoxCtrl", 0},
    {KindEdit, KindStaticText, "CEditPropCtrl", 0},
    {KindLookUp, KindStaticText, "CLookUpPropCtrl", 0},
    {KindRadioButtons, KindStaticText, "CRadioListCtrl", 0},
    {KindCheckBoxes, KindStaticText, "CCheckListCtrl", 0},
    {KindButtons, 0, "CMenuButtonCtrl", 0},
    {KindMemo, KindStaticText, "CMaximizeEditCtrl", ItemLabelAbove},
    {KindPicture, KindStaticText, "CMaximizeImageCtrl", ItemLabelAbove},
    {KindTabs, 0, "CTabTransparentCtrl", 0},
    {KindList, 0, "CListPropCtrl", 0},
    {KindDialog, 0, "CFormDlgBmpCtrl", 0},
};

// Built on first use and never changed afterwards, so the pointers GetItemDescription hands out
// stay valid.
const std::vector<CItemDescription>& KindTable()
{
    static const std::vector<CItemDescription> table = [] {
        std::vector<CItemDescription> descriptions;
        for (const KindEntry& entry : Kinds) {
            CItemDescription description;
            description.id = entry.kind;
            description.partnerId = entry.partner;
            description.runtimeClass = entry.className;
            description.flags = entry.flags;
            descriptions.push_back(std::move(description));
        }
        return descriptions;
    }();
    return table;
}

template <class Control>
CFormEditorModel::ChildItemFactory FactoryOf()
{
    return [](QWidget* parent) { return std::make_unique<Control>(parent); };
}

// Records store right and bottom one past the last pixel, while QRect::right() is the last pixel
// itself, so the edges are derived from the size: x 10 with width 30 is stored as 10 and 40.
// WindowRect reverses this.
archive::Rect RecordRect(const QRect& rect)
{
    return archive::Rect{rect.left(), rect.top(), rect.left() + rect.width(),
                         rect.top() + rect.height()};
}

QRect WindowRect(const archive::Rect& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// A new field record of the kind with its initial values; none for a kind outside the table.
std::unique_ptr<RIDlgFieldForm> NewRecord(std::uint32_t kind)
{
    const auto input = [](std::uint32_t flags, std::int32_t options) {
        auto record = std::make_unique<RIDInputLineForm>();
        record->m_flags = flags;
        record->m_inputOptions = options;
        record->m_properties[1] = "Текст";
        return record;
    };
    const auto implant = [](std::int32_t implantKind) {
        auto record = std::make_unique<RIDImplantForm>();
        record->m_flags = RIDlgFieldForm::KindImplant;
        record->m_implantKind = implantKind;
        return record;
    };
    // The flags and options set here must lead KindOfRecord back to the same kind, because a
    // rebuild knows the kind only from the record. The memo's 0x22 carries the 0x2 bit tested
    // there, and the picture's 0x404 carries both 0x4 and 0x400.
    switch (kind) {
    case KindStaticText: {
        auto record = std::make_unique<RIDStaticTextForm>();
        record->m_flags = RIDlgFieldForm::KindStaticText;
        record->m_text = "Static";
        return record;
    }
    case KindFrame: {
        auto record = std::make_unique<RIDRectForm>();
        record->m_flags = RIDlgFieldForm::KindRect;
        record->m_options = 1;
        return record;
    }
    case KindEdit:
        return input(0x20, 0);
    case KindLookUp: {
        auto record = input(0x20, RIDInputLineForm::InputLookup);
        record->m_drawOrMemoOptions = 2;
        record->m_data = 1;
        return record;
    }
    case KindRadioButtons: {
        auto record = input(0x20, RIDInputLineForm::InputRadioGroup);
        record->m_properties[2] = "Radio_1\r\nRadio_2";
        record->m_properties[1] = "Текст Radio";
        return record;
    }
    case KindCheckBoxes: {
        auto record = input(0x20, RIDInputLineForm::InputCheckGroup);
        record->m_properties[2] = "Check_1\r\nCheck_2";
        record->m_properties[1] = "Текст Check";
        return record;
    }
    case KindButtons:
        return implant(RIDImplantForm::ImplantButtons);
    case KindMemo: {
        auto record = input(0x22, 0);
        record->m_drawOrMemoOptions = (record->m_drawOrMemoOptions & ~0x806) | 0x4008;
        return record;
    }
    case KindPicture:
        return input(0x20, 0x404);
    case KindTabs: {
        auto record = std::make_unique<RIDTabForm>();
        record->m_flags = RIDlgFieldForm::KindTab;
        return record;
    }
    case KindList:
        return implant(RIDImplantForm::ImplantBrowser);
    case KindDialog:
        return implant(RIDImplantForm::ImplantDialog);
    default:
        return nullptr;
    }
}

}

// Derives the kind from the flag bits, where the first matching test wins: an input record with
// 0x2 is a memo whatever its options say. Zero means the record gets no window; SetResFormDlg then
// leaves it in the dialog untouched.
std::uint32_t KindOfRecord(const RIDlgFieldForm& record)
{
    const std::uint32_t flags = record.m_flags;
    if (flags & 0x8)
        return KindStaticText;
    if (flags & 0x4)
        return KindFrame;
    if (flags & 0x20) {
        if (flags & 0x2)
            return KindMemo;
        const auto* input = dynamic_cast<const RIDInputLineForm*>(&record);
        const std::int32_t options = input ? input->m_inputOptions : 0;
        if (options & 0x4)
            return (options & 0x400) ? KindPicture : KindLookUp;
        if (options & 0x4000)
            return KindCheckBoxes;
        if (options & 0x8000)
            return KindRadioButtons;
        return KindEdit;
    }
    if (flags & 0x10000)
        return KindTabs;
    if (flags & 0x20000)
        return 0;
    if (flags & 0x800) {
        const auto* implant = dynamic_cast<const RIDImplantForm*>(&record);
        // A record that has the implant flag but another type yields -1 and ends in the default
        // case.
        switch (implant ? implant->m_implantKind : -1) {
        case RIDImplantForm::ImplantBrowser:
            return KindList;
        case RIDImplantForm::ImplantButtons:
            return KindButtons;
        case RIDImplantForm::ImplantDialog:
            return KindDialog;
        default:
            return 0;
        }
    }
    return 0;
}

CRookFormEditorModel::CRookFormEditorModel()
{
    SetHistorySize(50);
    // The names registered here are the class names of the Kinds table, so a new kind needs an
    // entry in both places.
    RegisterItemClass("CLabelCtrl", 1, {"Static"}, FactoryOf<CLabelCtrl>());
    RegisterItemClass("CEditPropCtrl", 1, {"Edit"}, FactoryOf<CEditPropCtrl>());
    RegisterItemClass("CGroupBoxCtrl", 1, {"STATIC"}, FactoryOf<CGroupBoxCtrl>());
    RegisterItemClass("CMenuButtonCtrl", 1, {"BUTTON"}, FactoryOf<CMenuButtonCtrl>());
    RegisterItemClass("CCheckListCtrl", 1, {"STATIC"}, FactoryOf<CCheckListCtrl>());
    RegisterItemClass("CRadioListCtrl", 1, {"STATIC"}, FactoryOf<CRadioListCtrl>());
    RegisterItemClass("CMaximizeEditCtrl", 1, {"STATIC"}, FactoryOf<CMaximizeEditCtrl>());
    RegisterItemClass("CMaximizeImageCtrl", 1, {"STATIC"}, FactoryOf<CMaximizeImageCtrl>());
    RegisterItemClass("CLookUpPropCtrl", 1, {"STATIC"}, FactoryOf<CLookUpPropCtrl>());
    RegisterItemClass("CListPropCtrl", 1, {"SysListView32"}, FactoryOf<CListPropCtrl>());
    RegisterItemClass("CFormDlgBmpCtrl", 1, {"Static"}, FactoryOf<CFormDlgBmpCtrl>());
    RegisterItemClass("CTabTransparentCtrl", 1, {"STATIC"}, FactoryOf<CTabTransparentCtrl>());
}

CRookFormEditorModel::~CRookFormEditorModel()
{
    // The items go before the records they point at could.
    DeleteAllItem();
}

const CItemDescription* CRookFormEditorModel::GetItemDescription(std::uint32_t kind) const
{
    for (const CItemDescription& description : KindTable())
        if (description.id == kind)
            return &description;
    return nullptr;
}

void CRookFormEditorModel::GetItemMinMaxID(std::uint32_t& minimum, std::uint32_t& maximum) const
{
    minimum = 32901;
    maximum = 33000;
}

bool CRookFormEditorModel::GetIDBitmapItemList(std::uint32_t& bitmapId) const
{
    bitmapId = 21208;
    return true;
}

std::string CRookFormEditorModel::GetFieldName(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_fieldNames.size())
        return "?";
    return m_fieldNames[static_cast<std::size_t>(index)];
}

// Compares addresses, not contents, so two records with equal values stay distinct. Gives -1
// without a dialog, for a null record or for one that is not in the list.
int CRookFormEditorModel::GetIndexField(const RIDlgFieldForm* record) const
{
    if (!m_dialog || !record)
        return -1;
    const auto& fields = m_dialog->m_fields;
    for (std::size_t index = 0; index < fields.size(); ++index)
        if (fields[index].get() == record)
            return static_cast<int>(index);
    return -1;
}

static int IndexOfFlags(const BRDialogForm* dialog, std::uint32_t flags)
{
    if (!dialog)
        return -1;
    // The whole flag word is compared, so a record with any further bit set is not found.
    for (std::size_t index = 0; index < dialog->m_fields.size(); ++index)
        if (dialog->m_fields[index]->m_flags == flags)
            return static_cast<int>(index);
    return -1;
}

int CRookFormEditorModel::GetIndexSplitterField() const
{
    return IndexOfFlags(m_dialog, RIDlgFieldForm::KindSplit);
}

int CRookFormEditorModel::GetIndexTabField() const
{
    return IndexOfFlags(m_dialog, RIDlgFieldForm::KindTab);
}

// The number of ordinary records, which is also the place where the next one is inserted. It holds
// only while the tab and splitter records are last: 5 records including both give 3.
int CRookFormEditorModel::GetLastIndexField() const
{
    if (!m_dialog)
        return 0;
    return static_cast<int>(m_dialog->m_fields.size()) - (m_tabRecord ? 1 : 0)
           - (m_splitRecord ? 1 : 0);
}

RIDlgFieldForm* CRookFormEditorModel::GetFieldData(QWidget* item) const
{
    TItemFieldLink link;
    // The link carries a non-const model pointer, though this is only a query.
    link.model = const_cast<CRookFormEditorModel*>(this);
    if (!SendFieldMessage(item, FieldQuery, link))
        return nullptr;
    return link.record;
}

void CRookFormEditorModel::BindItem(CFormItemWnd* item, RIDlgFieldForm* record,
                                    std::uint32_t kind)
{
    // Control and label are given the same record and the same kind. A query to either therefore
    // returns the control's record, and only IsAssociatedItem tells the two apart.
    TItemFieldLink link{record, this, static_cast<int>(kind), 0};
    SendFieldMessage(item, FieldBind, link);
    // The base links a new pair last, so a bind finds the partner there without a search;
    // the search is left for input fields, the only ones with labels.
    CFormItemWnd* partner = nullptr;
    const auto& links = GetRelatedList();
    if (!links.empty() && links.back().parent == item)
        partner = links.back().associated;
    else if (record && (record->m_flags & RIDlgFieldForm::KindInputLine) && IsParentItem(item))
        partner = GetRelatedItem(item);
    if (partner) {
        TItemFieldLink partnerLink{record, this, static_cast<int>(kind), 0};
        SendFieldMessage(partner, FieldBind, partnerLink);
    }
}

// Replaces the dialog being edited and rebuilds all its item windows. The dialog is held by plain
// pointer and must stay alive while it is set; null just empties the form. RestoreModel also comes
// through here with the current dialog.
void CRookFormEditorModel::SetResFormDlg(BRDialogForm* dialog, int repaint)
{
    // Leaves tab-order mode without committing it: the items are about to go, and a
    // commit would rebuild the old dialog's records from an empty canvas.
    CFormEditorModel::ClearTabOrderMode();
    DeleteAllItem();
    DeleteNonSelAllItem();
    ClearSelection();
    ClearInsertMode();
    m_dialog = dialog;
    m_tabRecord = nullptr;
    m_splitRecord = nullptr;
    SetModified(0);
    if (!m_dialog)
        return;

    auto& fields = m_dialog->m_fields;
    std::unique_ptr<RIDlgFieldForm> tab;
    std::unique_ptr<RIDlgFieldForm> splitter;
    // Takes out the first tab and the first splitter record. The index stays put after an erase
    // because the next record has moved into that place. A list of tab, edit, splitter, text
    // becomes edit, text, tab, splitter.
    for (std::size_t index = 0; index < fields.size() && !(tab && splitter);) {
        const std::uint32_t flags = fields[index]->m_flags;
        if ((flags & RIDlgFieldForm::KindTab) && !tab) {
            tab = std::move(fields[index]);
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
        } else if ((flags & RIDlgFieldForm::KindSplit) && !splitter) {
            splitter = std::move(fields[index]);
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            ++index;
        }
    }
    if (tab)
        fields.push_back(std::move(tab));
    if (splitter)
        fields.push_back(std::move(splitter));

    const archive::Rect& form = m_dialog->m_windowRect;
    // The base version is called on purpose: the override would write the size the form ended up
    // with back into the record being loaded.
    CFormEditorModel::SetFormSize(QSize(form.right - form.left, form.bottom - form.top));

    // The walk below uses its own list of pointers, so it does not depend on the dialog's list
    // staying unchanged while items are created.
    std::vector<RIDlgFieldForm*> records;
    for (const auto& field : fields)
        records.push_back(field.get());
    // A whole dialog of items: each is refreshed once at the end rather than on every
    // selection change, and ids are handed out in order rather than searched for.
    m_binding = true;
    m_selectNewItems = false;
    // Has to be the base version, since m_binding is already set and the override would return the
    // old counter instead of looking for a free id.
    m_nextBindId = CFormEditorModel::CreateItemID();
    // Held in an optional so that the batch can be ended before the refresh below rather than at
    // the end of the function.
    std::optional<CFormWnd::ItemBatch> batch(std::in_place, GetFormWnd());
    for (RIDlgFieldForm* record : records) {
        // A splitter has no item window; its record is only remembered, and the first one counts.
        if (record->m_flags & RIDlgFieldForm::KindSplit) {
            if (!m_splitRecord)
                m_splitRecord = dynamic_cast<RIDSplitForm*>(record);
            continue;
        }
        const std::uint32_t kind = KindOfRecord(*record);
        if (kind == KindTabs)
            m_tabRecord = dynamic_cast<RIDTabForm*>(record);
        // Such a record stays in the dialog and is saved with it, but nothing on the form shows
        // it.
        if (kind == 0 || !GetFormWnd())
            continue;
        CreateNewItem(WindowRect(record->m_rect), kind, static_cast<QWidget*>(GetFormWnd()),
                      record);
    }
    batch.reset();
    ClearSelection();
    m_selectNewItems = true;
    m_binding = false;
    // The tab numbers the refresh shows, counted once: the items in order, a label with its
    // control's number. A sorted table rather than a map: one allocation for the dialog.
    const auto& related = GetRelatedList();
    std::vector<const QWidget*> labels;
    labels.reserve(related.size());
    for (const CRelatedItem& link : related)
        labels.push_back(link.associated);
    std::sort(labels.begin(), labels.end());
    m_bindTabNumbers.clear();
    m_bindTabNumbers.reserve(GetItemList().size());
    int number = 0;
    // Labels are passed over here and take their control's number below. For the items text,
    // label, edit, the text gets 1, the edit 2 and the label 2 as well.
    for (const auto& item : GetItemList())
        if (!std::binary_search(labels.begin(), labels.end(), item.get()))
            m_bindTabNumbers.emplace_back(item.get(), ++number);
    std::sort(m_bindTabNumbers.begin(), m_bindTabNumbers.end());
    // Marks the end of the sorted part. The next loop appends labels behind it while still
    // searching, and a binary search may only cover the sorted controls.
    const std::size_t controls = m_bindTabNumbers.size();
    for (const CRelatedItem& link : related)
        if (const int control = TabNumberOf(link.parent, controls); control >= 0)
            m_bindTabNumbers.emplace_back(link.associated, control);
    // With the labels added, the whole table is sorted again so that TabNumberOf can search all of
    // it during the refresh.
    std::sort(m_bindTabNumbers.begin(), m_bindTabNumbers.end());
    for (const auto& item : GetItemList()) {
        TItemFieldLink link;
        link.model = this;
        SendFieldMessage(item.get(), FieldRefresh, link);
    }
    // An empty table sends TabNumberOf back to GetItemTabNum. Left filled, it would go on giving
    // these numbers after items were added, removed or reordered.
    m_bindTabNumbers.clear();
    if (repaint && GetFormWnd())
        if (QWidget* parent = static_cast<QWidget*>(GetFormWnd())->parentWidget())
            parent->update();
}

bool CRookFormEditorModel::CreateNewItem(const QRect& rect, std::uint32_t kind, QWidget* parent,
                                         void* data)
{
    // Reports success without making a window, because a splitter exists only as a record.
    if (kind == KindSplitter)
        return true;
    return CFormEditorModel::CreateNewItem(rect, kind, parent, data);
}

void CRookFormEditorModel::InsertItem(std::unique_ptr<CFormItemWnd> item, std::uint32_t kind,
                                      void* data, bool label)
{
    // The record is settled before the base takes over the item, since the pointer is moved away
    // below. Data means the item comes from an existing record; without it the item is new and
    // needs a record of its own.
    if (item) {
        if (data)
            InitItemFromResource(item.get(), kind, static_cast<RIDlgFieldForm*>(data), label);
        else
            CreateNewResource(item.get(), kind, label);
    }
    CFormEditorModel::InsertItem(std::move(item), kind, data, label);
}

bool CRookFormEditorModel::InitItemFromResource(CFormItemWnd* item, std::uint32_t kind,
                                                RIDlgFieldForm* record, bool label)
{
    QRect rect;
    // A label is not bound here: binding its control reaches it as the partner. It only takes its
    // place from the label rectangle of the shared record.
    if (label) {
        if (auto* input = dynamic_cast<RIDInputLineForm*>(record))
            rect = WindowRect(input->m_labelRect);
    } else {
        BindItem(item, record, kind);
        rect = WindowRect(record->m_rect);
    }
    // Only input records have a label rectangle; a label on another record falls back to the
    // record's own.
    if (label && !dynamic_cast<RIDInputLineForm*>(record))
        rect = WindowRect(record->m_rect);
    item->setGeometry(rect);
    item->update();
    return true;
}

// Gives a new item its record and returns it, or null without a dialog or for a kind NewRecord
// does not know. The new record takes its rectangle from the window, so the item must already have
// its geometry.
RIDlgFieldForm* CRookFormEditorModel::CreateNewResource(CFormItemWnd* item, std::uint32_t kind,
                                                        bool label)
{
    if (!m_dialog)
        return nullptr;
    const QRect rect = item->geometry();
    if (label) {
        // A label gets no record of its own. It writes its place into the record its control was
        // bound to, so the control has to come first; an unbound label changes nothing.
        RIDlgFieldForm* record = GetFieldData(item);
        if (auto* input = dynamic_cast<RIDInputLineForm*>(record))
            input->m_labelRect = RecordRect(rect);
        return record;
    }
    std::unique_ptr<RIDlgFieldForm> made = NewRecord(kind);
    if (!made)
        return nullptr;
    made->m_rect = RecordRect(rect);
    // Taken before the move into the list, after which the unique pointer is empty.
    RIDlgFieldForm* record = made.get();
    auto& fields = m_dialog->m_fields;
    // The tab record goes to the very end, even behind a splitter record. GetLastIndexField needs
    // both of them behind the ordinary records but not in a fixed order.
    if (kind == KindTabs) {
        fields.push_back(std::move(made));
        m_tabRecord = static_cast<RIDTabForm*>(record);
    } else {
        // An ordinary record goes in front of the tab and splitter records: with 4 records, one of
        // them the tab, it is inserted at 3.
        const int at = std::clamp(GetLastIndexField(), 0, static_cast<int>(fields.size()));
        fields.insert(fields.begin() + at, std::move(made));
    }
    BindItem(item, record, kind);
    return record;
}

void CRookFormEditorModel::DeleteItem(POSITION position, bool label)
{
    // Deleting a label alone leaves the record, which still belongs to the control. The end test
    // comes first because the position is dereferenced right after it.
    if (position != GetItemList().end() && !label && m_dialog) {
        RIDlgFieldForm* record = GetFieldData(position->get());
        const int index = GetIndexField(record);
        if (index >= 0) {
            // Otherwise GetLastIndexField would go on subtracting a tab that is gone, and the tab
            // command would stay disabled.
            if (record == m_tabRecord)
                m_tabRecord = nullptr;
            auto owned = std::move(m_dialog->m_fields[static_cast<std::size_t>(index)]);
            m_dialog->m_fields.erase(m_dialog->m_fields.begin() + index);
            CFormEditorModel::DeleteItem(position, label);
            return;   // the record goes after its window
        }
    }
    CFormEditorModel::DeleteItem(position, label);
}

// Makes the record order follow the item order when tab-order mode ends. With records A, B, X, tab
// and items in the order B, A, where X has no item, the result is B, A, X, tab.
void CRookFormEditorModel::ClearTabOrderMode()
{
    if (IsTabOrderMode() && m_dialog) {
        auto& fields = m_dialog->m_fields;
        std::vector<std::unique_ptr<RIDlgFieldForm>> ordered;
        // Moves one record across and leaves a null in its old place. The null test skips places
        // already emptied and also makes a null argument match nothing, so a missing tab or
        // splitter needs no check.
        const auto take = [&fields, &ordered](const RIDlgFieldForm* record) {
            for (auto& field : fields)
                if (field && field.get() == record) {
                    ordered.push_back(std::move(field));
                    return;
                }
        };
        for (const auto& item : GetItemList()) {
            // A label answers with its control's record, so the control alone decides the
            // position.
            if (IsAssociatedItem(item.get()))
                continue;
            RIDlgFieldForm* record = GetFieldData(item.get());
            if (record && record != m_tabRecord && record != m_splitRecord)
                take(record);
        }
        // Records without an item (ActiveX fields, other implants) keep their order behind
        // the items' records, before the tab and splitter records.
        for (auto& field : fields)
            if (field && field.get() != m_tabRecord && field.get() != m_splitRecord)
                ordered.push_back(std::move(field));
        take(m_tabRecord);
        take(m_splitRecord);
        for (auto& field : fields)
            if (field)
                ordered.push_back(std::move(field));
        fields = std::move(ordered);
    }
    // Comes last because the test at the top needs the mode to be still on.
    CFormEditorModel::ClearTabOrderMode();
}

void CRookFormEditorModel::MoveItem(CFormItemWnd* item, const QRect& rect, int pre)
{
    CFormEditorModel::MoveItem(item, rect, pre);
    if (!item)
        return;
    RIDlgFieldForm* record = GetFieldData(item);
    if (!record)
        return;
    // Reads back where the window really is, since the base may have placed it elsewhere than
    // asked.
    const QRect placed = item->geometry();
    auto* input = dynamic_cast<RIDInputLineForm*>(record);
    // Label and control share the record, so the moved window decides which of its two rectangles
    // is updated.
    if (input && (record->m_flags & RIDlgFieldForm::KindInputLine) && IsAssociatedItem(item))
        input->m_labelRect = RecordRect(placed);
    else
        record->m_rect = RecordRect(placed);
}

// The reverse of MoveItem: puts the windows where the record says. Either half of a labelled pair
// may be passed, and both are placed. Returns true only if a window had to move.
bool CRookFormEditorModel::ConformRectToResource(CFormItemWnd* item)
{
    RIDlgFieldForm* record = item ? GetFieldData(item) : nullptr;
    if (!record)
        return false;
    CFormItemWnd* control = item;
    CFormItemWnd* label = nullptr;
    auto* input = dynamic_cast<RIDInputLineForm*>(record);
    CRelatedItem link;
    if (input && GetRelatedItem(item, link)) {
        control = link.parent;
        label = link.associated;
    }
    QRect dirty;
    const auto conform = [&dirty](CFormItemWnd* window, const QRect& wanted) {
        const QRect now = window->geometry();
        if (now == wanted)
            return;
        // Covers the old and the new place, so that the form repaints both. A window 10 wide moved
        // from x 0 to x 20 adds the strip from 0 to 30.
        dirty = dirty.united(now.normalized()).united(wanted.normalized());
        window->setGeometry(wanted);
    };
    conform(control, WindowRect(record->m_rect));
    if (label && input)
        conform(label, WindowRect(input->m_labelRect));
    if (dirty.isEmpty())
        return false;
    InvalidateForm(&dirty);
    return true;
}

void CRookFormEditorModel::InvalidateItem(CFormItemWnd* item)
{
    CFormEditorModel::InvalidateItem(item);
    // During a rebuild the refresh is left out here, as SetResFormDlg sends one to each item when
    // all of them exist.
    if (!item || m_binding)
        return;
    TItemFieldLink link;
    link.model = this;
    SendFieldMessage(item, FieldRefresh, link);
}

std::uint32_t CRookFormEditorModel::CreateItemID() const
{
    if (m_binding)
        return m_nextBindId++;
    return CFormEditorModel::CreateItemID();
}

int CRookFormEditorModel::TabNumberOf(const QWidget* item) const
{
    // The table is filled only while SetResFormDlg refreshes the items; at other times the base
    // works out the number.
    if (!m_bindTabNumbers.empty())
        return TabNumberOf(item, m_bindTabNumbers.size());
    return GetItemTabNum(item);
}

// Searches the first sortedCount entries, which must be sorted by address; entries behind them may
// be in any order. Gives -1 for a window not among them.
int CRookFormEditorModel::TabNumberOf(const QWidget* item, std::size_t sortedCount) const
{
    const auto end = m_bindTabNumbers.begin() + static_cast<std::ptrdiff_t>(sortedCount);
    const auto found = std::lower_bound(
        m_bindTabNumbers.begin(), end, item,
        [](const std::pair<const QWidget*, int>& entry, const QWidget* key) {
            return entry.first < key;
        });
    return found != end && found->first == item ? found->second : -1;
}

int CRookFormEditorModel::SetFormSize(QSize size)
{
    if (!CFormEditorModel::SetFormSize(size))
        return 0;
    if (m_dialog) {
        // The record takes the size the base settled on, not the one asked for. Left and top are
        // kept, so only the far edges change.
        const QSize placed = GetFormSize();
        m_dialog->m_windowRect.right = m_dialog->m_windowRect.left + placed.width();
        m_dialog->m_windowRect.bottom = m_dialog->m_windowRect.top + placed.height();
    }
    return 1;
}

void CRookFormEditorModel::PreEditProperty(CFormItemWnd*, CFormItemWnd*)
{
    // Records the state before a property sheet changes anything. EditPropertiesItem learns from a
    // filled snapshot that this was called.
    m_sheetSnapshot.clear();
    SaveModel(m_sheetSnapshot);
}

void CRookFormEditorModel::EditPropertiesItem(CFormItemWnd* item)
{
    m_sheetSnapshot.clear();
    CFormEditorModel::EditPropertiesItem(item);
    std::vector<std::uint8_t> before = std::move(m_sheetSnapshot);
    m_sheetSnapshot.clear();
    if (before.empty())
        return;
    // The snapshot opens with the modified flag, which the sheet sets whatever it did:
    // only the rest says whether the dialog changed.
    std::vector<std::uint8_t> after;
    SaveModel(after);
    constexpr std::size_t Flag = sizeof(std::int32_t);
    // Besides the records, the compared part holds the form rectangle and the selection, so a
    // difference in those is logged too. If the second save fails, after stays empty, the sizes
    // differ and the step is logged.
    if (after.size() != before.size()
        || !std::equal(before.begin() + Flag, before.end(), after.begin() + Flag))
        Log(std::make_unique<CFormEditorModelCMD>(*this, std::move(before)));
}

// Has to be called before a change, because the state saved here is the one an undo returns to.
void CRookFormEditorModel::LogSnapshot()
{
    std::vector<std::uint8_t> snapshot;
    SaveModel(snapshot);
    Log(std::make_unique<CFormEditorModelCMD>(*this, std::move(snapshot)));
}

// Writes the modified flag, the form rectangle, the records and the selection, in the order
// RestoreModel reads them. The snapshot is assigned only at the end, so running out of memory
// returns 0 and leaves the caller's bytes alone.
int CRookFormEditorModel::SaveModel(std::vector<std::uint8_t>& snapshot)
{
    try {
        archive::Writer writer;
        writer.WriteInt32(IsModified() ? 1 : 0);
        writer.WriteRect(m_dialog ? m_dialog->m_windowRect : archive::Rect{});
        // Gives both branches below an lvalue of the same type, so the reference binds without
        // copying; a vector of unique pointers cannot be copied.
        static const std::vector<std::unique_ptr<RIDlgFieldForm>> none;
        const auto& fields = m_dialog ? m_dialog->m_fields : none;
        writer.WriteInt32(static_cast<std::int32_t>(fields.size()));
        for (const auto& field : fields)
            RIDlgFieldForm::WriteObject(writer, *field);
        const CSelection& selection = GetSelectionList();
        writer.WriteInt32(selection.GetCount());
        const auto writeEntry = [this, &writer](QWidget* window) {
            TItemFieldLink link;
            link.model = this;
            // A window that does not answer still writes three numbers, which keeps the entries in
            // line with the count. The index -1 makes RestoreModel pass over it.
            if (!window || !SendFieldMessage(window, FieldQuery, link)) {
                writer.WriteInt32(-1);
                writer.WriteInt32(0);
                writer.WriteInt32(-1);
                return;
            }
            // Windows do not survive a restore, so a selected item is described by its kind,
            // whether it is a label and the index of its record.
            writer.WriteInt32(link.kind);
            writer.WriteInt32(IsAssociatedItem(window) ? 1 : 0);
            writer.WriteInt32(GetIndexField(link.record));
        };
        if (selection.GetCount() > 0) {
            // The main item is written ahead of the full list, so 2 selected items make 3 entries.
            writeEntry(selection.GetMainItem());
            for (QWidget* window : selection.Items())
                writeEntry(window);
        }
        snapshot = writer.TakeBytes();
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Replaces the contents of the current dialog with those of a snapshot. Returns 0 without a dialog
// or when the bytes cannot be read, and 1 once everything is rebuilt.
int CRookFormEditorModel::RestoreModel(const std::vector<std::uint8_t>& snapshot)
{
    struct Entry
    {
        int kind;
        int label;
        int index;
    };
    if (!m_dialog)
        return 0;
    // Everything is read before anything changes: a short or damaged snapshot leaves the
    // dialog as it was.
    std::vector<std::unique_ptr<RIDlgFieldForm>> fields;
    std::vector<Entry> entries;
    Entry main{-1, 0, -1};
    int modified = 0;
    archive::Rect form;
    try {
        archive::Reader reader(snapshot);
        modified = reader.ReadInt32();
        form = reader.ReadRect();
        const std::int32_t count = reader.ReadInt32();
        if (count < 0)
            return 0;
        for (std::int32_t index = 0; index < count; ++index)
            if (auto record = RIDlgFieldForm::ReadObject(reader))
                fields.push_back(std::move(record));
        const std::int32_t selected = reader.ReadInt32();
        if (selected < 0)
            return 0;
        if (selected > 0) {
            // Makes sure the bytes for all entries are there before the loop trusts the count: 12
            // for the three numbers of an entry, plus one entry for the main item. The wider type
            // keeps the addition from overflowing.
            reader.ExpectElements(static_cast<std::uint64_t>(selected) + 1, 12);
            // The braces matter: they fix the evaluation from left to right, whereas function
            // arguments could be read in any order.
            main = Entry{reader.ReadInt32(), reader.ReadInt32(), reader.ReadInt32()};
            for (std::int32_t index = 0; index < selected; ++index)
                entries.push_back(Entry{reader.ReadInt32(), reader.ReadInt32(), reader.ReadInt32()});
        }
    } catch (const std::exception&) {
        return 0;
    }

    // The windows go first, because they point at the records that the next line destroys.
    DeleteAllItem();
    m_dialog->m_fields = std::move(fields);
    m_dialog->m_windowRect = form;
    SetResFormDlg(m_dialog, 0);
    const auto find = [this](const Entry& entry) -> CFormItemWnd* {
        if (entry.index < 0 || static_cast<std::size_t>(entry.index) >= m_dialog->m_fields.size())
            return nullptr;
        const RIDlgFieldForm* record = m_dialog->m_fields[static_cast<std::size_t>(entry.index)].get();
        for (const auto& item : GetItemList()) {
            TItemFieldLink link;
            link.model = this;
            // The record alone is not enough, as a label and its control share it; the label mark
            // picks the right one of the two.
            if (SendFieldMessage(item.get(), FieldQuery, link) && link.record == record
                && link.kind == entry.kind && (IsAssociatedItem(item.get()) ? 1 : 0) == entry.label)
                return item.get();
        }
        return nullptr;
    };
    // Entries whose item is not found are dropped, and an item already selected is not selected
    // again.
    for (const Entry& entry : entries)
        if (CFormItemWnd* item = find(entry); item && !GetSelectionList().HasItem(item))
            SetSelection(item, true);
    // Set once more after the others so that it becomes the main item again; a single selected
    // item needs no such choice.
    if (CFormItemWnd* item = find(main); item && GetSelectedCount() > 1)
        SetSelection(item, false);
    SetFormSize(QSize(form.right - form.left, form.bottom - form.top));
    // Comes after the rebuild, since SetResFormDlg resets the modified state to 0.
    SetModified(modified);
    return 1;
}

bool CRookFormEditorModel::FillCBoxFieldList(QWidget*, QComboBox& box, const char* current)
{
    if (m_fieldNames.empty())
        return false;
    int marked = -1;
    for (std::size_t index = 0; index < m_fieldNames.size(); ++index) {
        const std::string& name = m_fieldNames[index];
        // Entries show the number counted from one, padded to three digits: the first field "NAME"
        // reads "001 NAME".
        box.addItem(ui::ToQString(
            text::Format("%03d%c%s", static_cast<int>(index + 1), ' ', name.c_str())));
        // The first match wins, ignoring case. Its place is taken from the box rather than from
        // the index, which stays right if the box already held entries. Without a match the first
        // entry is chosen.
        if (marked < 0 && current && text::EqualNoCase(name, current))
            marked = box.count() - 1;
    }
    if (box.count() == 0)
        return false;
    box.setCurrentIndex(marked >= 0 ? marked : 0);
    return true;
}

// Finds the first look-up record with this field number and copies its SQL text. On false the
// caller's string is left as it was.
bool CRookFormEditorModel::GetResDlgItemLookUpSQL(std::uint32_t fieldNumber,
                                                  std::string& sql) const
{
    if (!m_dialog)
        return false;
    for (const auto& field : m_dialog->m_fields) {
        const auto* input = dynamic_cast<const RIDInputLineForm*>(field.get());
        if (!input || !(input->m_flags & RIDlgFieldForm::KindInputLine)
            || static_cast<std::uint32_t>(input->m_fieldNumber) != fieldNumber
            || !(input->m_inputOptions & RIDInputLineForm::InputLookup))
            continue;
        const auto found = input->m_properties.find(2);
        // The search ends here without trying later records of the same field.
        if (found == input->m_properties.end())
            return false;
        sql = found->second;
        return true;
    }
    return false;
}

// Keeps a reference to the model, so a command must not outlive it.
CFormEditorModelCMD::CFormEditorModelCMD(CRookFormEditorModel& model,
                                         std::vector<std::uint8_t> snapshot)
    : m_model(model), m_snapshot(std::move(snapshot))
{
}

// Serves both undo and redo by exchanging the stored state with the current one: with A stored
// while the dialog is in state B, the call restores A and stores B, and the next call goes back.
bool CFormEditorModelCMD::Swap()
{
    std::vector<std::uint8_t> now;
    // The current state is saved first, as the restore overwrites it. If either step fails, the
    // stored snapshot is kept.
    if (!m_model.SaveModel(now) || !m_model.RestoreModel(m_snapshot))
        return false;
    m_snapshot = std::move(now);
    return true;
}
