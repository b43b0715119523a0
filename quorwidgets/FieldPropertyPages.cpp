// The field property pages: their controls, the record words they read and write, the
// field and column lists.
#include "quorwidgets/FieldPropertyPages.h"

#include "QuorWidgetsResources_p.h"
#include "quorwidgets/CRookFormEditorModel.h"
#include "quorwidgets/FieldItem.h"
#include "quorwidgets/IDesignerWindow.h"
#include "quorwidgets/ObjectChecks.h"
#include "quorwidgets/SimpleCodeEditor.h"

#include <quillset/CColorEditCtrl.h>
#include <quillset/CFormItemWnd.h>
#include <quillset/CMultiEditEx.h>
#include <quillset/UnicodeControls.h>
#include <stockroom/RIDlgFieldForm.h>

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cstdlib>

namespace {

// This flag says whether a field is bound by name or by number. It sits in m_flags for most input
// fields but in m_inputOptions for the drop-down list, so code goes through UsesOwnName and
// SetUsesOwnName rather than testing one word directly.
constexpr std::uint32_t OwnName = RIDlgFieldForm::FlagBoundByName;

// Callers use the result without a null check, so a missing control or one of another class has to
// end in ThrowWrongControl here.
QCheckBox* CheckBox(CDataExchange* pDX, int id)
{
    auto* box = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(id));
    if (!box)
        ui::detail::ThrowWrongControl(id);
    return box;
}

// One choice among radio buttons: the index of the checked one.
void ExchangeRadio(CDataExchange* pDX, std::initializer_list<int> ids, int& choice)
{
    // The position of an id in the list is the value stored, so the order in which a caller passes
    // the ids is part of the record format and must agree with its tables.
    int index = 0;
    for (int id : ids) {
        auto* button = qobject_cast<QRadioButton*>(pDX->PrepareCtrl(id));
        if (!button)
            ui::detail::ThrowWrongControl(id);
        // When saving with no button checked, choice keeps its earlier value instead of becoming
        // -1, so a choice that was a valid table index stays one.
        if (pDX->m_bSaveAndValidate) {
            if (button->isChecked())
                choice = index;
        } else {
            button->setChecked(index == choice);
        }
        ++index;
    }
}

// A property that is absent reads as an empty string, the counterpart of SetFieldProperty, which
// erases empty ones. The lookup uses find so that reading adds no entry to the map.
std::string Property(const RIDlgFieldForm& record, std::int32_t id)
{
    const auto found = record.m_properties.find(id);
    return found == record.m_properties.end() ? std::string() : found->second;
}

// Option words are stored signed but masked as unsigned. The bits stay the same both ways: -1
// becomes 0xFFFFFFFF here, and Int turns it back into -1.
std::uint32_t Word(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

std::int32_t Int(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

// The byte must arrive as unsigned char: with a signed char, values from 0x80 up would be negative
// and the comparison with 0xC0 would fail. Callers cast before the call for that reason.
bool IsNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
           || c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\a'
           || c == '\b';
}

}

namespace quorwidgets {

// An empty text removes the entry, so the map holds no empty value written through here and
// "absent" and "empty" mean the same to Property.
void SetFieldProperty(RIDlgFieldForm& record, std::int32_t id, const std::string& text)
{
    if (text.empty())
        record.m_properties.erase(id);
    else
        record.m_properties[id] = text;
}

// Returns the offset of the first word that begins with the keyword, ignoring case, and looks no
// further than the first semicolon. In "a FROM b" the word FROM is found at 2, while in "xFROM b"
// it is not, because the match is tried at the start of a word and the scan then skips the whole
// word.
std::optional<std::size_t> FindKeyword(std::string_view text, std::string_view keyword)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] != ';') {
        if (!IsNameChar(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && IsNameChar(static_cast<unsigned char>(text[at])))
            ++at;
        if (at - start >= keyword.size()
            && text::EqualNoCase(text.substr(start, keyword.size()), keyword))
            return start;
    }
    return std::nullopt;
}

// Reduces a field's query to a statement from which column names can be asked, dropping the WHERE
// part and whatever follows it. Gives nullopt for a blank query and for an '@' query with no
// SELECT behind its prefix; FillColumnLists then shows the stored columns instead of asking.
std::optional<std::string> ColumnStatement(std::string_view query)
{
    std::size_t start = 0;
    while (start < query.size() && IsBlank(query[start]))
        ++start;
    std::string_view text = query.substr(start);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '@') {
        // The prefix is '@', then optionally '!', '$' and one of '@' or '#', in that order, then a
        // name and blanks. "@!$#list SELECT a FROM t WHERE b" leaves "SELECT a FROM t ". A word
        // directly after the markers counts as the name, so a lone "@" or "@SELECT a" yields no
        // statement.
        std::size_t at = 1;
        if (at < text.size() && text[at] == '!')
            ++at;
        if (at < text.size() && text[at] == '$')
            ++at;
        if (at < text.size() && (text[at] == '@' || text[at] == '#'))
            ++at;
        while (at < text.size() && IsNameChar(static_cast<unsigned char>(text[at])))
            ++at;
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        text = text.substr(at);
        if (!FindKeyword(text, "SELECT"))
            return std::nullopt;
    } else if (!FindKeyword(text, "SELECT")) {
        // Without SELECT the text is taken as a table list, with or without a leading FROM.
        // "orders WHERE id=1" and "FROM orders; x" both become a "SELECT * FROM" over orders.
        std::size_t from = 0;
        // The 4 steps over the word FROM itself, which the returned statement supplies again.
        if (const auto found = FindKeyword(text, "FROM"))
            from = *found + 4;
        std::size_t end = text.size();
        if (const auto where = FindKeyword(text, "WHERE"))
            end = *where;
        else if (const std::size_t semicolon = text.find(';'); semicolon != std::string_view::npos)
            end = semicolon;
        // A WHERE standing before FROM would put end below from. The unsigned difference would
        // then wrap to a huge length and take the rest of the text, so the range is made empty
        // instead.
        if (end < from)
            end = from;
        return "SELECT * FROM " + std::string(text.substr(from, end - from));
    }
    // FindKeyword stops at a semicolon, so a WHERE found here belongs to the first statement and
    // cutting at it also removes the semicolon.
    if (const auto where = FindKeyword(text, "WHERE"))
        return std::string(text.substr(0, *where));
    // With no semicolon find gives npos, and substr then returns the whole text.
    return std::string(text.substr(0, text.find(';')));
}

}

// Takes ownership of the page. On failure it returns false and the page is destroyed with the
// argument; on success the sheet holds it.
bool AddFieldPropertyPage(CPropertySheetInfo& info, std::unique_ptr<CFieldPropPage> page)
{
    if (!info.sheet)
        return false;
    std::string caption;
    {
        // The template and the caption come from this library's resources, so its handle is set
        // for the creation and the caption lookup and given up at the end of the block, before the
        // sheet is touched.
        CSetResourceHandle resources(&quorwidgets::Resources());
        if (!page->Create(info.sheet->PageParent()))
            return false;
        // The caption is copied before the page is moved into AddPage, since page is null after
        // the move.
        caption = page->Caption();
    }
    info.sheet->AddPage(std::move(page), caption);
    return true;
}

// The common part of every page.

CFieldPropPage::CFieldPropPage(std::uint32_t templateId, QWidget* control,
                               CRookFormEditorModel* model)
    : CPropertyPage(templateId), m_control(control), m_model(model)
{
}

CFieldPropPage::~CFieldPropPage() = default;

// Asks the designed control for its record through the FieldQuery message. The pointer is borrowed
// and is not kept between calls: OnInitDialog and OnApply each ask again. Null means there is no
// control or it did not answer the query.
RIDlgFieldForm* CFieldPropPage::QueryRecord() const
{
    TItemFieldLink link;
    link.model = m_model;
    if (!m_control || !SendFieldMessage(m_control, FieldQuery, link))
        return nullptr;
    return link.record;
}

// Names the rectangle that the position fields edit. Opening and applying both go through this
// method, so an override such as the one for labels redirects reading and writing together.
archive::Rect& CFieldPropPage::RectOf(RIDlgFieldForm& record)
{
    return record.m_rect;
}

// The order matters: ReadRecord fills the members, FillCombos uses them to build the lists,
// UpdateData(false) then selects entries in the filled lists, and AfterOpening adjusts controls
// from what is now shown. Overrides connect and replace their controls first and then call this.
bool CFieldPropPage::OnInitDialog()
{
    RIDlgFieldForm* record = QueryRecord();
    m_hasRecord = record != nullptr;
    if (!record) {
        // Nothing to show: the page stays empty and applies nothing.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setEnabled(false);
        return true;
    }
    const archive::Rect& rect = RectOf(*record);
    // The page edits position and size, while the record stores edges: left 10 and right 110 are
    // shown as 10 and a width of 100. OnApply does the reverse.
    m_x = rect.left;
    m_y = rect.top;
    m_cx = rect.right - rect.left;
    m_cy = rect.bottom - rect.top;
    ReadRecord(*record);
    FillCombos(*record);
    UpdateData(false);
    AfterOpening();
    // Filling the controls can fire the signals connected by MarkModifiedOn, so the modified mark
    // is cleared after everything has been set.
    SetModified(false);
    return true;
}

// Each range check directly follows the transfer of its own field, because by the MFC convention a
// failed check refers to the control prepared last. The limit applies to the size and not to the
// far edge, so a left of 2000 with a width of 2000 passes and gives a right edge of 4000.
void CFieldPropPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 3018, m_x);
    DDV_MinMaxInt(pDX, m_x, 0, 2000);
    DDX_Text(pDX, 3019, m_y);
    DDV_MinMaxInt(pDX, m_y, 0, 2000);
    DDX_Text(pDX, 3020, m_cx);
    DDV_MinMaxInt(pDX, m_cx, 0, 2000);
    DDX_Text(pDX, 3021, m_cy);
    DDV_MinMaxInt(pDX, m_cy, 0, 2000);
}

// A page without a record reports success so that it does not hold up the sheet. A failed exchange
// returns false before the record has been touched.
bool CFieldPropPage::OnApply()
{
    if (!m_hasRecord)
        return true;
    if (!UpdateData(true))
        return false;
    // The record is fetched anew, as the one seen at opening may have been replaced since. If it
    // is gone, there is nothing to write and the apply still succeeds.
    RIDlgFieldForm* record = QueryRecord();
    if (!record)
        return true;
    archive::Rect& rect = RectOf(*record);
    rect = archive::Rect{m_x, m_y, m_x + m_cx, m_y + m_cy};
    WriteRecord(*record);
    if (RebindAfterApply()) {
        // The binding is renewed after the record has been written. A fresh query fills the link,
        // and the same link is then passed on with FieldBind.
        TItemFieldLink link;
        link.model = m_model;
        SendFieldMessage(m_control, FieldQuery, link);
        SendFieldMessage(m_control, FieldBind, link);
    }
    SetModified(false);
    return true;
}

// Must run after the page has put its own edit classes in place, since it connects to the widgets
// found now. An id with no control, or with one of another kind, is passed over. Line edits and
// combos report user actions alone, while toggled and textChanged also fire when code sets the
// value.
void CFieldPropPage::MarkModifiedOn(std::initializer_list<int> ids)
{
    for (int id : ids) {
        QWidget* control = GetDlgItem(id);
        if (auto* box = qobject_cast<QCheckBox*>(control))
            connect(box, &QCheckBox::toggled, this, [this] { SetModified(); });
        else if (auto* radio = qobject_cast<QRadioButton*>(control))
            connect(radio, &QRadioButton::toggled, this, [this] { SetModified(); });
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            connect(combo, &QComboBox::activated, this, [this] { SetModified(); });
        else if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
            connect(lines, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
    }
}

// Moves listed bits between a word and its check boxes. Bits that are not in the table pass
// through an apply unchanged: 0x11 with the box for 0x10 cleared becomes 0x01, and the low bit
// stays.
void CFieldPropPage::ExchangeBits(CDataExchange* pDX, std::uint32_t& word,
                                  std::span<const PageBit> bits)
{
    for (const PageBit& bit : bits) {
        QCheckBox* box = CheckBox(pDX, bit.control);
        if (pDX->m_bSaveAndValidate)
            word = box->isChecked() ? word | bit.bit : word & ~bit.bit;
        else
            box->setChecked((word & bit.bit) != 0);
    }
}

void CFieldPropPage::ExchangeCheck(CDataExchange* pDX, int id, bool& value)
{
    QCheckBox* box = CheckBox(pDX, id);
    if (pDX->m_bSaveAndValidate)
        value = box->isChecked();
    else
        box->setChecked(value);
}

// An index past the end of the list shows no selection. When saving, an empty selection comes back
// as -1, so users of the value have to allow for that.
void CFieldPropPage::ExchangeIndex(CDataExchange* pDX, int id, int& index)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        ui::detail::ThrowWrongControl(id);
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index < combo->count() ? index : -1);
}

// Records keep CR LF line ends and the widget uses a single LF, so the text is converted both
// ways. If the edit could not be put in place, text keeps what ReadRecord loaded and the apply
// writes it back as it was.
void CFieldPropPage::ExchangeLines(CDataExchange* pDX, CMultiEditEx* edit, std::string& text)
{
    if (!edit)
        return;
    if (pDX->m_bSaveAndValidate) {
        text = ui::FromQString(edit->toPlainText().replace(QLatin1Char('\n'),
                                                           QStringLiteral("\r\n")));
    } else {
        QString lines = ui::ToQString(text);
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        edit->setPlainText(lines);
    }
}

// A control of the page's own class in the place of template control `id`; none when the
// template has no such control.
template <class T>
static T* PutInPlace(QWidget& page, int id)
{
    // The page is the Qt parent and so owns the new control. If the template has no such control,
    // the widget is deleted at once so that no stray child stays on the page.
    auto* control = new T(&page);
    if (ui::SubclassDlgItem(*control, page, id))
        return control;
    delete control;
    return nullptr;
}

CEditUnicode* CFieldPropPage::UnicodeEdit(int id)
{
    return PutInPlace<CEditUnicode>(*this, id);
}

CUnicodeEditObj* CFieldPropPage::ObjectNameEdit(int id)
{
    return PutInPlace<CUnicodeEditObj>(*this, id);
}

// Tab moves to the next control instead of entering a tab character in the text.
CMultiEditEx* CFieldPropPage::MultiLineEdit(int id)
{
    CMultiEditEx* edit = PutInPlace<CMultiEditEx>(*this, id);
    if (edit)
        edit->setTabChangesFocus(true);
    return edit;
}

// Gives null when the id is missing or is not a combo box, which the callers check for.
QComboBox* CFieldPropPage::Combo(int id) const
{
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

void CFieldPropPage::EnableControl(int id, bool enable)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enable);
}

// Warns about a name that does not pass CheckObject and returns nothing.
// CImplantPropPage::WriteRecord goes on and stores the name either way, so a reference to such an
// object can be applied.
void CFieldPropPage::CheckObjectName(int kind, const std::string& name)
{
    if (CheckObject(this, static_cast<BRType>(kind), name.c_str()))
        return;
    CSetResourceHandle resources(&quorwidgets::Resources());
    const std::string caption = ui::LoadString(147);
    ui::MessageBox(this, text::Format(ui::LoadString(148).c_str(), name.c_str()),
                   caption.c_str(), MB_ICONEXCLAMATION | MB_OK);
}

// A cancelled selection leaves the edit as it was.
void CFieldPropPage::ChooseObject(int kind, int editId)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
    if (!edit)
        return;
    std::string chosen;
    if (!ShowObjectsList(this, static_cast<BRType>(kind), ui::FromQString(edit->text()).c_str(),
                         chosen))
        return;
    // setText does not raise textEdited, the signal MarkModifiedOn listens to, so the page is
    // marked as modified by hand.
    edit->setText(ui::ToQString(chosen));
    SetModified();
}

// Input fields.

bool CInputPropPage::UsesOwnName(const RIDInputLineForm& record) const
{
    // This pair is overridden by the drop-down list page, which keeps the flag in another word.
    // The shared read, fill and write steps call the pair and work for both.
    return (record.m_flags & OwnName) != 0;
}

void CInputPropPage::SetUsesOwnName(RIDInputLineForm& record, bool on) const
{
    record.m_flags = on ? record.m_flags | OwnName : record.m_flags & ~OwnName;
}

// The cast is unchecked: the page must be opened for an input field's record. Derived pages call
// this first, as m_useName and m_inputOptions are needed by what they do next.
void CInputPropPage::ReadRecord(RIDlgFieldForm& record)
{
    auto& input = static_cast<RIDInputLineForm&>(record);
    m_inputOptions = Word(input.m_inputOptions);
    m_useName = UsesOwnName(input);
    m_hint = input.m_hint;
}

void CInputPropPage::WriteRecord(RIDlgFieldForm& record)
{
    auto& input = static_cast<RIDInputLineForm&>(record);
    input.m_inputOptions = Int(m_inputOptions);
    SetUsesOwnName(input, m_useName);
    input.m_hint = m_hint;
    WriteFieldChoice(input);
}

// With a null name the entry is chosen here by the record's field number; with a name the choice
// is left to the model. A number outside the list selects nothing here.
void CInputPropPage::FillFieldList(const RIDInputLineForm& record, const char* name)
{
    QComboBox* box = Combo(1022);
    if (!box)
        return;
    box->clear();
    if (m_model && m_model->FillCBoxFieldList(this, *box, name)) {
        box->setEnabled(true);
        if (!name && record.m_fieldNumber >= 0 && record.m_fieldNumber < box->count())
            box->setCurrentIndex(record.m_fieldNumber);
        return;
    }
    // Without a field list from the model, the combo is filled from the record's own number and
    // name, and the switch between name and number is disabled because there are no fields to
    // choose from.
    FillCBoxResField(*box, record.m_fieldNumber, record.m_fieldName.c_str());
    EnableControl(1023, false);
}

void CInputPropPage::FillCombos(RIDlgFieldForm& record)
{
    auto& input = static_cast<RIDInputLineForm&>(record);
    FillFieldList(input, UsesOwnName(input) ? input.m_fieldName.c_str() : nullptr);
}

// Stores number and name together so that they describe the same entry, whichever of them the
// binding uses. A combo that is disabled or has no selection leaves the record's field as it was.
void CInputPropPage::WriteFieldChoice(RIDInputLineForm& record)
{
    QComboBox* box = Combo(1022);
    if (!box || !box->isEnabled() || box->currentIndex() < 0)
        return;
    record.m_fieldNumber = box->currentIndex();
    record.m_fieldName = quorwidgets::FieldNameOfEntry(ui::FromQString(box->currentText()));
}

void CInputPropPage::DoDataExchange(CDataExchange* pDX)
{
    CFieldPropPage::DoDataExchange(pDX);
    ExchangeCheck(pDX, 1023, m_useName);
    DDX_Text(pDX, 1026, m_hint);
}

// 131, the frame.

CRectOptPropPage::CRectOptPropPage(QWidget* control) : CFieldPropPage(131, control, nullptr)
{
}

bool CRectOptPropPage::OnInitDialog()
{
    // Connected before the base fills the controls; the base clears the modified mark at its end,
    // so signals raised by the filling do not count as edits.
    MarkModifiedOn({1016, 1017, 1019});
    return CFieldPropPage::OnInitDialog();
}

void CRectOptPropPage::ReadRecord(RIDlgFieldForm& record)
{
    m_style = Word(static_cast<RIDRectForm&>(record).m_options);
    // 0x4 is tested before 0x1 and wins if both are set. With neither, the choice is 0, which
    // WriteRecord stores as 0x2.
    m_frame = (m_style & 0x4) ? 1 : (m_style & 0x1) ? 2 : 0;
}

void CRectOptPropPage::WriteRecord(RIDlgFieldForm& record)
{
    static constexpr std::uint32_t Styles[] = {0x2, 0x4, 0x1};
    // The low four bits are replaced and the rest is kept. A word of 0x15 reads as choice 1;
    // changing it to choice 2 gives 0x10 | 0x1 = 0x11. m_frame must be 0 to 2, as it indexes the
    // table directly.
    m_style = (m_style & ~0xFu) | Styles[m_frame];
    static_cast<RIDRectForm&>(record).m_options = Int(m_style);
}

void CRectOptPropPage::DoDataExchange(CDataExchange* pDX)
{
    CFieldPropPage::DoDataExchange(pDX);
    // Control 1017 is choice 0, 1019 is 1 and 1016 is 2, the order of the table in WriteRecord.
    // The static text page lists the same ids in another order.
    ExchangeRadio(pDX, {1017, 1019, 1016}, m_frame);
}

// Embedded objects: buttons, dialogs and lists.

CImplantPropPage::CImplantPropPage(std::uint32_t templateId, QWidget* control, int objectKind,
                                   int nameId, int chooseId)
    : CFieldPropPage(templateId, control, nullptr), m_objectKind(objectKind), m_nameId(nameId),
      m_chooseId(chooseId)
{
}

bool CImplantPropPage::OnInitDialog()
{
    return CFieldPropPage::OnInitDialog();
}

// The embedded object's name is kept in the record's m_fieldName, the member that holds a field's
// name on the input pages.
void CImplantPropPage::ReadRecord(RIDlgFieldForm& record)
{
    m_name = record.m_fieldName;
    m_options = Word(static_cast<RIDImplantForm&>(record).m_options);
}

void CImplantPropPage::WriteRecord(RIDlgFieldForm& record)
{
    // This is a warning and does not stop the apply: the name is stored in the next step whatever
    // the check finds.
    CheckObjectName(m_objectKind, m_name);
    record.m_fieldName = m_name;
    static_cast<RIDImplantForm&>(record).m_options = Int(m_options);
}

void CImplantPropPage::DoDataExchange(CDataExchange* pDX)
{
    CFieldPropPage::DoDataExchange(pDX);
    DDX_Text(pDX, m_nameId, m_name);
    // The derived page supplies its table through Bits(), so the reading, writing and exchange of
    // the option word are shared by the three embedded object pages.
    ExchangeBits(pDX, m_options, Bits());
}

// The page's choose button opens the object list for the same kind and the same edit that
// WriteRecord checks and stores.
void CImplantPropPage::OnCommand(int id)
{
    if (id == m_chooseId)
        ChooseObject(m_objectKind, m_nameId);
}

CGrBtnOptPropPage::CGrBtnOptPropPage(QWidget* control)
    : CImplantPropPage(132, control, BRTypeMenu, 3010, 1020)
{
}

bool CGrBtnOptPropPage::OnInitDialog()
{
    ObjectNameEdit(3010);
    MarkModifiedOn({3010, 1021});
    return CImplantPropPage::OnInitDialog();
}

std::span<const PageBit> CGrBtnOptPropPage::Bits() const
{
    // The table is static because the returned span only points to it and is used after this
    // method has returned.
    static constexpr PageBit bits[] = {{1021, 0x1}};
    return bits;
}

CEmbDlgPropPage::CEmbDlgPropPage(QWidget* control)
    : CImplantPropPage(138, control, BRTypeDialog, 1053, 3009)
{
}

bool CEmbDlgPropPage::OnInitDialog()
{
    UnicodeEdit(1053);
    MarkModifiedOn({1053, 1060});
    return CImplantPropPage::OnInitDialog();
}

std::span<const PageBit> CEmbDlgPropPage::Bits() const
{
    static constexpr PageBit bits[] = {
        {1054, 0x1},  {1055, 0x2},  {1063, 0x4},  {1064, 0x8},   {1062, 0x10},  {1056, 0x20},
        {1057, 0x40}, {1058, 0x80}, {1060, 0x100}, {1061, 0x200}, {1059, 0x400},
    };
    return bits;
}

CEmbListOptPropPage::CEmbListOptPropPage(QWidget* control)
    : CImplantPropPage(139, control, BRTypeBrowser, 1072, 3007)
{
}

bool CEmbListOptPropPage::OnInitDialog()
{
    UnicodeEdit(1072);
    MarkModifiedOn({1065, 1050, 1051, 1069, 1070, 1071, 1060, 1061, 1012});
    return CImplantPropPage::OnInitDialog();
}

std::span<const PageBit> CEmbListOptPropPage::Bits() const
{
    // 0x2 and 0x80 have no box here, so ExchangeBits carries them through an apply unchanged.
    static constexpr PageBit bits[] = {
        {1065, 0x1},  {1050, 0x4},   {1051, 0x8},   {1069, 0x10},  {1070, 0x20},
        {1071, 0x40}, {1060, 0x100}, {1061, 0x200}, {1012, 0x400},
    };
    return bits;
}

// 133, check boxes and radio buttons.

CGrCheckOptPropPage::CGrCheckOptPropPage(QWidget* control, CRookFormEditorModel* model)
    : CInputPropPage(133, control, model)
{
}

bool CGrCheckOptPropPage::OnInitDialog()
{
    UnicodeEdit(1026);
    // The edit is kept because ExchangeLines works on the widget itself and not on an id. It may
    // be null, in which case the list of buttons is left alone.
    m_buttonsEdit = MultiLineEdit(1024);
    MarkModifiedOn({1022, 1026});
    return CInputPropPage::OnInitDialog();
}

void CGrCheckOptPropPage::ReadRecord(RIDlgFieldForm& record)
{
    CInputPropPage::ReadRecord(record);
    m_buttons = Property(record, 2);
}

void CGrCheckOptPropPage::WriteRecord(RIDlgFieldForm& record)
{
    CInputPropPage::WriteRecord(record);
    // An empty list is replaced by an error text, so the property is not erased and the field
    // shows that it has no buttons. The text is then stored like a real list and appears in the
    // edit the next time the page opens.
    quorwidgets::SetFieldProperty(record, 2,
                                  m_buttons.empty() ? "!!! Error Нет кнопок !!!" : m_buttons);
}

void CGrCheckOptPropPage::DoDataExchange(CDataExchange* pDX)
{
    CInputPropPage::DoDataExchange(pDX);
    // Control ids are shared between pages but their bits are not: 1028 stands for 0x8 here and
    // for 0x10 on the edit field's page. The tables cannot be merged.
    ExchangeBits(pDX, m_inputOptions, {{1029, 0x10}, {1028, 0x8}, {1027, 0x200}});
    ExchangeLines(pDX, m_buttonsEdit, m_buttons);
}

// 134, the edit field.

CEditOptPropPage::CEditOptPropPage(QWidget* control, CRookFormEditorModel* model)
    : CInputPropPage(134, control, model)
{
}

bool CEditOptPropPage::OnInitDialog()
{
    UnicodeEdit(1026);
    m_historyEdit = MultiLineEdit(1105);
    MarkModifiedOn({1022, 1023, 1026, 1027, 1028, 1037, 1038, 1039, 1040, 1105, 1107});
    return CInputPropPage::OnInitDialog();
}

void CEditOptPropPage::ReadRecord(RIDlgFieldForm& record)
{
    CInputPropPage::ReadRecord(record);
    m_history = Property(record, 2);
}

void CEditOptPropPage::WriteRecord(RIDlgFieldForm& record)
{
    CInputPropPage::WriteRecord(record);
    // Unlike the button list, an empty history is simply removed from the record.
    quorwidgets::SetFieldProperty(record, 2, m_history);
}

void CEditOptPropPage::DoDataExchange(CDataExchange* pDX)
{
    CInputPropPage::DoDataExchange(pDX);
    ExchangeBits(pDX, m_inputOptions,
                 {{1037, 0x1}, {1039, 0x2}, {1107, 0x8}, {1028, 0x10}, {1038, 0x20},
                  {1040, 0x100}, {1027, 0x200}});
    ExchangeLines(pDX, m_historyEdit, m_history);
}

// 137, the image.

CPictureOptPropPage::CPictureOptPropPage(QWidget* control, CRookFormEditorModel* model)
    : CInputPropPage(137, control, model)
{
}

bool CPictureOptPropPage::OnInitDialog()
{
    UnicodeEdit(1026);
    MarkModifiedOn({1022, 1023, 1026, 1027, 1028, 1037, 1050, 1051});
    return CInputPropPage::OnInitDialog();
}

void CPictureOptPropPage::DoDataExchange(CDataExchange* pDX)
{
    CInputPropPage::DoDataExchange(pDX);
    // Here 1050 and 1051 are bits of the input options; on the multi-line editor's page the same
    // two bits belong to the second option word.
    ExchangeBits(pDX, m_inputOptions,
                 {{1037, 0x1}, {1027, 0x8}, {1028, 0x10}, {1050, 0x1000}, {1051, 0x2000}});
}

// 136, the multi-line editor.

CMemoOptPropPage::CMemoOptPropPage(QWidget* control, CRookFormEditorModel* model)
    : CInputPropPage(136, control, model)
{
}

// An entry matches when all its bits are set, and the last match wins. An entry that contains the
// bits of another therefore has to stand after it in EditorTypes, or it would not be recognised.
// With no match the type is 0.
int CMemoOptPropPage::EditorTypeOf(std::uint32_t editorOptions)
{
    int found = 0;
    for (int index = 0; index < static_cast<int>(std::size(EditorTypes)); ++index)
        if ((editorOptions & EditorTypes[index]) == EditorTypes[index])
            found = index;
    return found;
}

bool CMemoOptPropPage::OnInitDialog()
{
    UnicodeEdit(1026);
    UnicodeEdit(1046);
    // These three combos have handlers of their own that also mark the page as modified, so they
    // are left out of the MarkModifiedOn list. The activated signal comes from the user, so
    // filling the page does not run them.
    if (QComboBox* type = Combo(1048))
        connect(type, &QComboBox::activated, this, [this] { OnEditorTypeChanged(); });
    if (QComboBox* field = Combo(1022))
        connect(field, &QComboBox::activated, this, [this] { OnFieldChanged(); });
    if (QComboBox* segment = Combo(3016))
        connect(segment, &QComboBox::activated, this, [this] { OnSegmentChanged(); });
    MarkModifiedOn({1023, 1026, 1027, 1028, 1046, 1047, 1049, 1050, 1051, 1053, 1106});
    return CInputPropPage::OnInitDialog();
}

void CMemoOptPropPage::ReadRecord(RIDlgFieldForm& record)
{
    CInputPropPage::ReadRecord(record);
    auto& input = static_cast<RIDInputLineForm&>(record);
    m_editorOptions = Word(input.m_drawOrMemoOptions);
    m_textLimit = input.m_linkOrSize;
    // Either word can mark the field as read-only. WriteRecord stores the state in the input
    // options alone and clears the other bit.
    m_readOnly = (m_inputOptions & 0x8) || (m_editorOptions & 0x400);
    m_editorType = EditorTypeOf(m_editorOptions);
    m_sql = Property(record, 2);
    m_segmentControls = true;
    if (m_useName) {
        std::string name = input.m_fieldName;
        text::Trim(name);
        name = text::ToUpper(name);
        // Takes the word out of the name and reads the rest as a number: "MEMO+3" leaves "+3",
        // which gives 3. A name with no number after the word gives 0.
        const auto numberAfter = [&name](std::string_view word) {
            std::string rest = name;
            rest.erase(rest.find(word), word.size());
            return std::atoi(rest.c_str());
        };
        // MEMOS has to be tested before MEMO, which it contains. Otherwise "MEMOS+3" would leave
        // "S+3" and be read as segment kind 1 with number 0.
        if (name.find("MEMOS") != std::string::npos) {
            m_segment = 2;
            m_number = numberAfter("MEMOS");
        } else if (name.find("MEMO") != std::string::npos) {
            m_segment = 1;
            m_number = numberAfter("MEMO");
        } else {
            m_segment = 0;
            m_number = -1;
            m_segmentControls = false;
        }
    } else if (input.m_fieldNumber >= 26000) {
        // By number the ranges decide: 26005 is kind 2 with number 5, 20012 is kind 1 with number
        // 12, and 7 is a plain field with number -1. WriteRecord builds the numbers in the same
        // way.
        m_segment = 2;
        m_number = input.m_fieldNumber - 26000;
    } else if (input.m_fieldNumber < 20000) {
        m_segment = 0;
        m_number = -1;
        m_segmentControls = false;
    } else {
        m_segment = 1;
        m_number = input.m_fieldNumber - 20000;
    }
}

void CMemoOptPropPage::FillCombos(RIDlgFieldForm& record)
{
    auto& input = static_cast<RIDInputLineForm&>(record);
    QComboBox* box = Combo(1022);
    if (!box)
        return;
    box->clear();
    // The name is passed on for a plain field bound by name. A segment name such as "MEMO+3" is
    // withheld from the model.
    const char* name = m_number == -1 && m_useName ? input.m_fieldName.c_str() : nullptr;
    if (m_model && m_model->FillCBoxFieldList(this, *box, name)) {
        if (!m_useName) {
            // The last entry of the list stands for the segments rather than for a field;
            // OnFieldChanged relies on the same position.
            if (m_segment != 0)
                box->setCurrentIndex(box->count() - 1);
            else if (input.m_fieldNumber >= 0 && input.m_fieldNumber < box->count())
                box->setCurrentIndex(input.m_fieldNumber);
        }
    } else {
        if (input.m_fieldNumber > 19999) {
            // A segment number cannot be looked up without the model's list. The disabled combo
            // makes WriteRecord return before it changes the field, so the stored binding survives
            // an apply.
            box->addItem(QStringLiteral("???"));
            box->setCurrentIndex(0);
            box->setEnabled(false);
        } else {
            FillCBoxResField(*box, input.m_fieldNumber, input.m_fieldName.c_str());
        }
        m_segmentControls = false;
        EnableControl(1023, false);
    }
}

// Runs after the values are on the page because OnEditorTypeChanged reads the chosen type from the
// combo. The modified mark it sets is cleared by OnInitDialog right afterwards.
void CMemoOptPropPage::AfterOpening()
{
    EnableControl(3016, m_segmentControls);
    EnableControl(1047, m_segmentControls);
    OnEditorTypeChanged();
}

void CMemoOptPropPage::OnEditorTypeChanged()
{
    QComboBox* type = Combo(1048);
    auto* embedded = qobject_cast<QCheckBox*>(GetDlgItem(1049));
    if (!type || !embedded)
        return;
    const int chosen = type->currentIndex();
    const int htmlEditor = static_cast<int>(std::size(EditorTypes)) - 1;
    // The last editor type forces the embedded box on, and the user's own setting waits in
    // m_savedEmbedded. With the box off, choosing that type saves false and checks it; choosing
    // another type clears it again and empties the saved value.
    if (m_savedEmbedded && chosen != htmlEditor) {
        embedded->setChecked(*m_savedEmbedded);
        m_savedEmbedded.reset();
    }
    if (chosen == 0) {
        EnableControl(1053, true);
        EnableControl(1049, true);
    } else if (chosen == htmlEditor) {
        EnableControl(1053, false);
        EnableControl(1049, false);
        // Saved once per stay on this type. Choosing the same entry again would otherwise save the
        // forced true and lose the user's setting.
        if (!m_savedEmbedded)
            m_savedEmbedded = embedded->isChecked();
        embedded->setChecked(true);
    } else {
        EnableControl(1049, true);
        EnableControl(1053, false);
    }
    SetModified();
}

void CMemoOptPropPage::OnFieldChanged()
{
    QComboBox* field = Combo(1022);
    QComboBox* segment = Combo(3016);
    if (!field || !segment)
        return;
    if (field->currentIndex() == field->count() - 1) {
        segment->setEnabled(true);
    } else {
        // The exchange also reads disabled controls, so the segment and its number are reset as
        // well as disabled. Setting the index from code does not raise activated, so
        // OnSegmentChanged will not reset the number by itself.
        segment->setCurrentIndex(0);
        segment->setEnabled(false);
        EnableControl(1047, false);
        if (auto* number = qobject_cast<QLineEdit*>(GetDlgItem(1047)))
            number->setText(QStringLiteral("-1"));
        m_number = -1;
    }
    SetModified();
}

void CMemoOptPropPage::OnSegmentChanged()
{
    QComboBox* segment = Combo(3016);
    auto* number = qobject_cast<QLineEdit*>(GetDlgItem(1047));
    if (!segment || !number)
        return;
    // Kind 0 means no segment and pairs with number -1. Another kind starts again at 0, because -1
    // would be refused by the exchange.
    if (segment->currentIndex() <= 0) {
        number->setText(QStringLiteral("-1"));
        number->setEnabled(false);
    } else {
        number->setText(QStringLiteral("0"));
        m_number = 0;
        number->setEnabled(true);
    }
    SetModified();
}

void CMemoOptPropPage::DoDataExchange(CDataExchange* pDX)
{
    CInputPropPage::DoDataExchange(pDX);
    // Read-only is exchanged through a separate flag and not as a bit in a table, since it can
    // come from two words.
    ExchangeCheck(pDX, 1028, m_readOnly);
    ExchangeBits(pDX, m_inputOptions, {{1027, 0x200}});
    ExchangeBits(pDX, m_editorOptions,
                 {{1050, 0x1000}, {1051, 0x2000}, {1049, 0x100}, {1053, 0x4000}});
    ExchangeIndex(pDX, 1048, m_editorType);
    DDX_Text(pDX, 1106, m_textLimit);
    DDV_MinMaxInt(pDX, m_textLimit, 0, 64000);
    DDX_Text(pDX, 1046, m_sql);
    ExchangeIndex(pDX, 3016, m_segment);
    DDX_Text(pDX, 1047, m_number);
    DDV_MinMaxInt(pDX, m_number, -1, 256);
    QComboBox* field = Combo(1022);
    // The range above admits -1 because a plain field uses it. With a segment chosen that value is
    // no number, so the exchange fails with the focus control set to the number edit. A disabled
    // field combo skips the test, as WriteRecord will not store the binding then.
    if (pDX->m_bSaveAndValidate && field && field->isEnabled() && m_segment > 0 && m_number < 0) {
        ui::MessageBeep(MB_OK);
        pDX->PrepareEditCtrl(1047);
        pDX->Fail();
    }
}

// The base version is not called: it would store the field list's selection, which for a segment
// is the list's last entry and not a field.
void CMemoOptPropPage::WriteRecord(RIDlgFieldForm& record)
{
    auto& input = static_cast<RIDInputLineForm&>(record);
    m_inputOptions = m_readOnly ? m_inputOptions | 0x8 : m_inputOptions & ~0x8u;
    // ReadRecord accepts this bit as read-only too. If it stayed set, clearing the box would have
    // no effect when the page is opened again.
    m_editorOptions &= ~0x400u;
    // With no type selected m_editorType is -1, and the type bits in the word stay as they were.
    if (m_editorType >= 0 && m_editorType < static_cast<int>(std::size(EditorTypes)))
        m_editorOptions = (m_editorOptions & ~EditorTypeBits) | EditorTypes[m_editorType];
    input.m_inputOptions = Int(m_inputOptions);
    SetUsesOwnName(input, m_useName);
    input.m_hint = m_hint;
    input.m_drawOrMemoOptions = Int(m_editorOptions);
    input.m_linkOrSize = m_textLimit;
    quorwidgets::SetFieldProperty(record, 2, m_sql);
    QComboBox* field = Combo(1022);
    if (!field || !field->isEnabled())
        return;
    if (m_segment <= 0) {
        WriteFieldChoice(input);
        return;
    }
    const bool segments = m_segment == 2;
    // Name and number are written together so that either form of binding reads back the same:
    // kind 2 with number 5 gives "MEMOS+5" and 26005. The exchange limits the number to 256, so
    // kind 1 ends at 20256, well below the start of kind 2.
    input.m_fieldName = text::Format("%s+%d", segments ? "MEMOS" : "MEMO", m_number);
    input.m_fieldNumber = (segments ? 26000 : 20000) + m_number;
}

// 135, the drop-down list.

CLookUpOptPropPage::CLookUpOptPropPage(QWidget* control, CRookFormEditorModel* model)
    : CInputPropPage(135, control, model)
{
}

CLookUpOptPropPage::~CLookUpOptPropPage() = default;

bool CLookUpOptPropPage::UsesOwnName(const RIDInputLineForm& record) const
{
    // For this record the flag is a bit of the input options. ReadRecord and FillCombos reach it
    // through this override.
    return (Word(record.m_inputOptions) & OwnName) != 0;
}

void CLookUpOptPropPage::SetUsesOwnName(RIDInputLineForm&, bool) const
{
    // The bit is one of the input options, written with them.
}

bool CLookUpOptPropPage::OnInitDialog()
{
    UnicodeEdit(1026);
    // If the editor cannot be placed it is deleted and the pointer reset; the other methods test
    // the pointer and do without the editor.
    m_queryEdit = new CSimpleCodeEditorMaxCtrl(this);
    if (m_queryEdit->Initialize(1046, *this)) {
        if (CColorEditCtrl* editor = m_queryEdit->GetEditControl()) {
            editor->Surface()->installEventFilter(this);
            if (auto* surface = qobject_cast<QsciScintilla*>(editor->Surface()))
                connect(surface, &QsciScintilla::textChanged, this, [this] {
                    // SetQueryText raises this signal as well. The guard keeps text set by code
                    // from marking the page as modified or asking for a refill.
                    if (m_settingQuery)
                        return;
                    // The lists are refilled when the edit is left.
                    m_refillColumns = true;
                    SetModified();
                });
        }
    } else {
        delete m_queryEdit;
        m_queryEdit = nullptr;
    }
    if (QComboBox* link = Combo(1034))
        connect(link, &QComboBox::activated, this, [this] { OnLinkChanged(); });
    MarkModifiedOn({1022, 1023, 1026, 1027, 1028, 1035, 1036, 1037, 1041, 1042, 1043, 1044,
                    1045});
    const bool opened = CInputPropPage::OnInitDialog();
    // The columns are filled after the base has opened the page, since they depend on the query
    // text and the link selection that it puts in the controls.
    if (m_hasRecord)
        FillColumnLists();
    SetModified(false);
    return opened;
}

bool CLookUpOptPropPage::eventFilter(QObject* watched, QEvent* event)
{
    CColorEditCtrl* editor = m_queryEdit ? m_queryEdit->GetEditControl() : nullptr;
    if (editor && watched == editor->Surface() && event->type() == QEvent::FocusOut
        && m_refillColumns) {
        // The flag is cleared before the refill, which can open a message box and so move the
        // focus again. A second focus loss then does not start another refill. Without an edit
        // since the last one, leaving the editor asks nothing.
        m_refillColumns = false;
        FillColumnLists();
    }
    return CInputPropPage::eventFilter(watched, event);
}

std::string CLookUpOptPropPage::QueryText() const
{
    std::string text;
    if (m_queryEdit)
        m_queryEdit->GetData(text);
    return text;
}

void CLookUpOptPropPage::SetQueryText(const std::string& text)
{
    if (!m_queryEdit)
        return;
    m_settingQuery = true;
    m_queryEdit->SetData(text);
    m_settingQuery = false;
}

void CLookUpOptPropPage::ReadRecord(RIDlgFieldForm& record)
{
    CInputPropPage::ReadRecord(record);
    auto& input = static_cast<RIDInputLineForm&>(record);
    // The query as stored is kept apart from the edited one, so that OnLinkChanged can bring it
    // back when the link is removed.
    m_storedSql = Property(record, 2);
    m_sql = m_storedSql;
    // The link and both columns count from 1, with 0 for none; the combos count from 0, which
    // explains the steps of one in the methods below.
    m_link = input.m_linkOrSize;
    m_image = input.m_drawOrMemoOptions;
    m_substitution = input.m_data;
    m_linkName = Property(record, 3);
}

void CLookUpOptPropPage::FillCombos(RIDlgFieldForm& record)
{
    CInputPropPage::FillCombos(record);
    auto& input = static_cast<RIDInputLineForm&>(record);
    QComboBox* link = Combo(1034);
    if (!link)
        return;
    link->clear();
    if (m_model && m_model->FillCBoxFieldList(this, *link, nullptr)) {
        // With "no link" put in at 0, field 0 of the model stands at entry 1, so the combo index
        // is the stored link value itself.
        link->insertItem(0, ui::ToQString(NoLink));
        link->setEnabled(true);
        if (UsesOwnName(input)) {
            // When binding by name, the stored number is ignored and the entry is searched by
            // name, ignoring case. A name that is no longer in the list ends as no link.
            m_link = 0;
            for (int index = 1; index < link->count(); ++index)
                if (text::EqualNoCase(quorwidgets::FieldNameOfEntry(
                                          ui::FromQString(link->itemText(index))),
                                      m_linkName)) {
                    m_link = index;
                    break;
                }
        }
        link->setCurrentIndex(m_link >= 0 && m_link < link->count() ? m_link : 0);
    } else if (m_link > 0) {
        // Without the model's list the linked field is shown from the record alone. The stored
        // link counts from 1, hence the subtraction.
        FillCBoxResField(*link, m_link - 1, m_linkName.c_str());
    } else {
        link->addItem(ui::ToQString(NoLink));
        link->setCurrentIndex(0);
        link->setEnabled(false);
    }
}

void CLookUpOptPropPage::OnLinkChanged()
{
    QComboBox* link = Combo(1034);
    if (!link)
        return;
    // A linked field takes its query from the model, so the editor shows just "@". Removing the
    // link restores the query the record had when the page opened, not text typed since.
    SetQueryText(link->currentIndex() <= 0 ? m_storedSql : std::string("@"));
    FillColumnLists();
    SetModified();
}

// Shows the column numbers from the record when the real names cannot be obtained. The stored
// values count from 1 and are passed on counting from 0.
void CLookUpOptPropPage::StoredColumns()
{
    if (QComboBox* substitution = Combo(1035))
        FillCBoxResField(*substitution, m_substitution - 1, "");
    if (QComboBox* image = Combo(1036))
        FillCBoxResField(*image, m_image - 1, "");
}

void CLookUpOptPropPage::FillColumnLists()
{
    QComboBox* substitution = Combo(1035);
    QComboBox* image = Combo(1036);
    if (!substitution || !image)
        return;
    // The stored columns are what the combos hold, unless the user chose others.
    if (substitution->isEnabled() && substitution->currentIndex() >= 0)
        m_substitution = substitution->currentIndex() + 1;
    if (image->isEnabled() && image->currentIndex() >= 0)
        m_image = image->currentIndex() + 1;
    substitution->clear();
    image->clear();
    std::string query;
    QComboBox* link = Combo(1034);
    // A disabled link combo counts as no link, and the columns are then taken from the query in
    // the editor.
    const int linked = link && link->isEnabled() ? link->currentIndex() : 0;
    if (linked <= 0)
        query = QueryText();
    else if (m_model)
        m_model->GetResDlgItemLookUpSQL(static_cast<std::uint32_t>(linked - 1), query);
    const std::optional<std::string> statement = quorwidgets::ColumnStatement(query);
    // A query that yields no statement is an accepted state and brings no warning, unlike a
    // statement that cannot be described.
    if (!statement) {
        StoredColumns();
        return;
    }
    std::vector<std::string> columns;
    bool asked = false;
    if (quorwidgets::IDesignerWindow* designer = quorwidgets::DesignerWindow()) {
        std::string answer;
        // If the runtime answers the first question with a nonzero result, it is asked for the
        // columns too; otherwise the designer describes the statement through the database.
        // Without a designer window asked stays false and the warning below appears.
        if (designer->AskRuntime(quorwidgets::RuntimeLinked, std::string(), answer, nullptr))
            asked = designer->AskRuntime(quorwidgets::RuntimeColumns, *statement, answer,
                                         &columns) != 0;
        else
            asked = designer->DescribeDatabaseObject(*statement, &columns, nullptr, false) != 0;
    }
    // Entries carry their column number, counted from 1 and padded to two digits: the third column
    // "city" is listed as "03 city".
    for (std::size_t index = 0; asked && index < columns.size(); ++index) {
        const QString entry = ui::ToQString(
            text::Format("%02d%c%s", static_cast<int>(index + 1), ' ', columns[index].c_str()));
        substitution->addItem(entry);
        image->addItem(entry);
    }
    if (!asked || substitution->count() == 0 || image->count() == 0) {
        ui::MessageBox(this, "Не удалось получить список полей.\nПроверьте SQL выражение!",
                       "Предупреждение", MB_ICONEXCLAMATION | MB_OK);
        StoredColumns();
        return;
    }
    for (QComboBox* box : {substitution, image}) {
        box->setEnabled(true);
        // The popup list is widened to its longest entry plus 8, so that names longer than the
        // combo can be read.
        box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 8);
    }
    // A stored 3 selects entry 2 if there are that many columns; in a list of two it selects
    // nothing. The stored value itself stays in the member, because an empty selection does not
    // overwrite it at the next refill, and a later query with enough columns selects it again.
    substitution->setCurrentIndex(m_substitution - 1 < substitution->count() ? m_substitution - 1
                                                                             : -1);
    image->setCurrentIndex(m_image - 1 < image->count() ? m_image - 1 : -1);
}

void CLookUpOptPropPage::DoDataExchange(CDataExchange* pDX)
{
    CInputPropPage::DoDataExchange(pDX);
    ExchangeBits(pDX, m_inputOptions,
                 {{1037, 0x1}, {1041, 0x8}, {1028, 0x10}, {1045, 0x20}, {1043, 0x80},
                  {1042, 0x100}, {1027, 0x200}, {1044, 0x800}});
    // "Использовать имя" is the input options' bit here.
    m_inputOptions = m_useName ? m_inputOptions | OwnName : m_inputOptions & ~OwnName;
    // The query lives in the code editor and not in an edit that DDX_Text can handle, so it is
    // moved by hand. SetQueryText keeps this from counting as an edit.
    if (pDX->m_bSaveAndValidate)
        m_sql = QueryText();
    else
        SetQueryText(m_sql);
}

void CLookUpOptPropPage::WriteRecord(RIDlgFieldForm& record)
{
    CInputPropPage::WriteRecord(record);
    auto& input = static_cast<RIDInputLineForm&>(record);
    quorwidgets::SetFieldProperty(record, 2, m_sql);
    QComboBox* link = Combo(1034);
    // A disabled combo means the link could not be chosen here, so the stored number and name are
    // left alone.
    if (link && link->isEnabled()) {
        input.m_linkOrSize = link->currentIndex();
        // The linked field's name is stored beside its number because FillCombos searches by name
        // when the record is bound that way. Without a link the name is removed so that no old one
        // remains.
        if (link->currentIndex() > 0)
            quorwidgets::SetFieldProperty(
                record, 3, quorwidgets::FieldNameOfEntry(ui::FromQString(link->currentText())));
        else
            record.m_properties.erase(3);
    }
    // No selection gives -1 + 1 = 0, which stands for no column. The disabled state leaves the
    // record's value in place.
    if (QComboBox* substitution = Combo(1035); substitution && substitution->isEnabled())
        input.m_data = substitution->currentIndex() + 1;
    if (QComboBox* image = Combo(1036); image && image->isEnabled())
        input.m_drawOrMemoOptions = image->currentIndex() + 1;
}

// 141, static text or a field's label.

CStaticOptPropPage::CStaticOptPropPage(QWidget* control) : CFieldPropPage(141, control, nullptr)
{
}

bool CStaticOptPropPage::OnInitDialog()
{
    UnicodeEdit(1073);
    return CFieldPropPage::OnInitDialog();
}

archive::Rect& CStaticOptPropPage::RectOf(RIDlgFieldForm& record)
{
    // For an input field this page edits the label, which has a rectangle of its own; the field's
    // rectangle must not move with it. A static text uses the common one.
    if (auto* input = dynamic_cast<RIDInputLineForm*>(&record))
        return input->m_labelRect;
    return record.m_rect;
}

void CStaticOptPropPage::ReadRecord(RIDlgFieldForm& record)
{
    // One page serves two record types: a label keeps its text in property 1 and its style in
    // m_labelOptions, while a static text has a member for each.
    if (auto* input = dynamic_cast<RIDInputLineForm*>(&record)) {
        m_text = Property(record, 1);
        m_style = Word(input->m_labelOptions);
    } else if (auto* text = dynamic_cast<RIDStaticTextForm*>(&record)) {
        m_text = text->m_text;
        m_style = Word(text->m_options);
    }
    // If both bits of a group are set, the one tested first wins: 0x2 for the frame and 0x400 for
    // the alignment. The resulting numbers are the indexes of the tables in WriteRecord.
    m_frame = (m_style & 0x2) ? 1 : (m_style & 0x4) ? 2 : 0;
    m_align = (m_style & 0x400) ? 1 : (m_style & 0x200) ? 2 : 0;
}

void CStaticOptPropPage::WriteRecord(RIDlgFieldForm& record)
{
    static constexpr std::uint32_t Frames[] = {0, 0x2, 0x4};
    static constexpr std::uint32_t Aligns[] = {0, 0x400, 0x200};
    // The word is rebuilt from the frame, the alignment and the bits under 0x39F0, the sum of the
    // check box bits. Frame 1, alignment 2 and the box for 0x10 give 0x2 | 0x200 | 0x10 = 0x212.
    // An alignment of -1, with nothing selected, adds no bit, while the frame has to be 0 to 2.
    const std::uint32_t style = Frames[m_frame] | (m_align >= 0 ? Aligns[m_align] : 0)
                                | (m_style & 0x39F0);
    if (auto* input = dynamic_cast<RIDInputLineForm*>(&record)) {
        quorwidgets::SetFieldProperty(record, 1, m_text);
        input->m_labelOptions = Int(style);
    } else if (auto* text = dynamic_cast<RIDStaticTextForm*>(&record)) {
        text->m_text = m_text;
        text->m_options = Int(style);
    }
}

void CStaticOptPropPage::DoDataExchange(CDataExchange* pDX)
{
    CFieldPropPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1073, m_text);
    ExchangeRadio(pDX, {1016, 1017, 1019}, m_frame);
    // Only the bits of the boxes below survive an apply: the word is rebuilt.
    std::uint32_t bits = m_style;
    ExchangeBits(pDX, bits,
                 {{1080, 0x10}, {1081, 0x20}, {1082, 0x40}, {1083, 0x80}, {1084, 0x100},
                  {1055, 0x800}, {1089, 0x1000}, {1088, 0x2000}});
    // Done when saving alone, so showing the page leaves the word as read. The frame and alignment
    // bits drop out here because m_frame and m_align hold them until WriteRecord puts them back.
    if (pDX->m_bSaveAndValidate)
        m_style = bits & (0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x800 | 0x1000 | 0x2000);
    ExchangeIndex(pDX, 3023, m_align);
}

// 144, the tabs.

CTabOptionPropPage::CTabOptionPropPage(QWidget* control) : CFieldPropPage(144, control, nullptr)
{
}

bool CTabOptionPropPage::OnInitDialog()
{
    ObjectNameEdit(1096);
    MarkModifiedOn({1050, 1051, 1080, 1081, 1082, 1084, 1096, 1098, 1099});
    return CFieldPropPage::OnInitDialog();
}

void CTabOptionPropPage::ReadRecord(RIDlgFieldForm& record)
{
    auto& tab = static_cast<RIDTabForm&>(record);
    m_tabs = Property(record, 1);
    // In this record m_count is used as a word of option bits, not as a number of tabs. The tabs
    // themselves are the text in property 1.
    m_tabOptions = Word(tab.m_count);
    m_implantOptions = Word(tab.m_options);
}

void CTabOptionPropPage::WriteRecord(RIDlgFieldForm& record)
{
    auto& tab = static_cast<RIDTabForm&>(record);
    quorwidgets::SetFieldProperty(record, 1, m_tabs);
    tab.m_count = Int(m_tabOptions);
    tab.m_options = Int(m_implantOptions);
}

void CTabOptionPropPage::DoDataExchange(CDataExchange* pDX)
{
    CFieldPropPage::DoDataExchange(pDX);
    DDX_Text(pDX, 1096, m_tabs);
    // The two calls work on separate words, and 0x1 and 0x2 occur in both: 1084 and 1098 belong to
    // m_count, 1050 and 1051 to m_options.
    ExchangeBits(pDX, m_tabOptions,
                 {{1084, 0x1}, {1098, 0x2}, {1099, 0x4}, {1080, 0x8}, {1081, 0x10},
                  {1082, 0x20}});
    ExchangeBits(pDX, m_implantOptions, {{1050, 0x1}, {1051, 0x2}});
}
