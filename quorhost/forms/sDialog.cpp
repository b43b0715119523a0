// The dialog form: its building from the stored dialog object or as the automatic form, the
// field factory and the links, and its start-up.
#include "forms/sDialog.h"

#include "forms/sBoundEditors.h"
#include "forms/sInputLine.h"
#include "forms/sLookUp.h"

#include <controls/sButton.h>
#include <controls/sLabel.h>
#include <controls/sStatusLine.h>
#include <controls/sStaticText.h>
#include <controls/UserMessage.h>
#include <frame/CLaunchpadFrameApp.h>
#include <frame/sUtilMenu.h>
#include <interpreter/Collection_Alias.h>
#include <interpreter/aAlias.h>
#include <interpreter/sCharToRect.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <quillset/CMaximizeCtrl.h>
#include <quillset/IEditBox.h>
#include <quorkit/CGroupBoxCtrl.h>
#include <quorkit/MenuTools.h>
#include <shell/CBRItem.h>
#include <stockroom/RIDlgFieldForm.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CMainDocOptions.h>
#include <shell/ViewProtocol.h>
#include <shell/sDialogDoc.h>
#include <ui/DialogTemplate.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QMdiArea>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// The code that tells the fields the form was resized.
constexpr std::int32_t StretchFieldsCode = 2150;

// The mark of a line edited since the calculated fields last read it.
constexpr char CalcPendingProperty[] = "quorCalcPending";

// The stored rectangle's right and bottom lie one past its last pixel, while QRect's corner
// constructor takes the last pixel itself, hence the minus one. Stored left 10 and right 50 give a
// QRect from 10 to 49, width 40. Code that needs the stored edge back must add the one again, as
// BuildFields does for the split.
QRect RectOf(const archive::Rect& rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// Clears a bit of the application's setting word for its scope and puts it back however
// the scope ends.
class SetupBitOff
{
public:
    // m_was holds the bit only if it was set on entry, so the destructor's OR puts back exactly
    // that: a bit already clear stays clear, and other bits changed during the scope keep their
    // new values. That is also why the whole word is not saved and restored.
    explicit SetupBitOff(std::uint32_t bit) : m_was(sRuntimeHost::s_setup & bit)
    {
        sRuntimeHost::s_setup &= ~bit;
    }
    ~SetupBitOff() { sRuntimeHost::s_setup |= m_was; }
    SetupBitOff(const SetupBitOff&) = delete;
    SetupBitOff& operator=(const SetupBitOff&) = delete;

private:
    std::uint32_t m_was;
};

// A window's updates locked for the scope.
class UpdatesLocked
{
public:
    // A null window is accepted and makes the lock do nothing. The earlier state is remembered so
    // that a lock inside another lock leaves the updates off for the outer one to release.
    explicit UpdatesLocked(QWidget* window) : m_window(window)
    {
        if (m_window) {
            m_was = m_window->updatesEnabled();
            m_window->setUpdatesEnabled(false);
        }
    }
    ~UpdatesLocked()
    {
        // The window may be destroyed while the scope runs; the QPointer is null by then and
        // nothing is touched.
        if (m_window && m_was)
            m_window->setUpdatesEnabled(true);
    }
    // A copy would release the lock a second time, so copying is barred.
    UpdatesLocked(const UpdatesLocked&) = delete;
    UpdatesLocked& operator=(const UpdatesLocked&) = delete;

private:
    QPointer<QWidget> m_window;
    bool m_was = true;
};

}

// Control and label are kept in QPointers, so either may be deleted elsewhere, for instance with
// its Qt parent, without leaving the link a dangling pointer.
sLinkView::sLinkView(std::uint32_t id, std::int16_t fieldNo, QWidget* control,
                     std::int16_t fieldIndex, sLabel* label, std::uint32_t options)
    : m_id(id), m_fieldNo(fieldNo), m_fieldIndex(fieldIndex), m_control(control), m_label(label),
      m_options(options)
{
    // The label learns which control it belongs to here, so the control must exist before the link
    // is made.
    if (label)
        label->SetControl(control);
}

// Deletes what is still alive: a control unless NotOwned is set, and the label in either case.
// Deleting a label that is already gone is a delete of null, which does nothing.
sLinkView::~sLinkView()
{
    if (m_control && !(m_options & NotOwned))
        delete m_control.data();
    delete m_label.data();
}

// The form is a scroll area around one client widget, and the controls are children of that
// client, not of the form. The client is not resizable by the scroll area: it keeps the size the
// build gives it and scrolls when the view is smaller; MoveButton is what widens it. The event
// filter on the application object lets the form see events meant for other widgets.
sDialog::sDialog()
{
    m_client = new QWidget;
    m_client->setObjectName(QStringLiteral("sDialogClient"));
    setWidget(m_client);
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    qApp->installEventFilter(this);
}

sDialog::~sDialog()
{
    // The mode bit goes in before the links are cleared, so it already stands while the controls
    // are being deleted.
    m_mode |= 0x8000;
    // Clearing the links in the destructor's body deletes their controls and labels while the
    // form's members and the client widget still exist. Left to member and base destruction, the
    // controls could go while parts of the form they reach are already gone.
    m_links.clear();
}

sDialogDoc* sDialog::GetDialogDoc() const
{
    return dynamic_cast<sDialogDoc*>(GetDocument());
}

// Null without a document; a record set returned here may still be one that is not valid, so
// OnInitialUpdate asks valid() before it builds from it.
sTable* sDialog::GetRecordset() const
{
    CLaunchpadDoc* document = GetDocument();
    return document ? document->GetsTable() : nullptr;
}

// Maps an id to its slot in m_buttons: IdOk to 0, IdCancel to 1, and IdInsert to IdClose to 2
// onwards, the same numbering MakeButtons fills. Any other id gives -1 and goes to the search by
// id.
QPushButton* sDialog::Button(int id) const
{
    // The dialog's own buttons are the client's first children, kept as they are made: the
    // look-up by the id property walked every field of the form at each call.
    const int index = id == IdOk ? 0 : id == IdCancel ? 1
        : id >= IdInsert && id <= IdClose ? 2 + id - IdInsert : -1;
    // A kept button counts only while it is alive and still a child of the client; otherwise the
    // search below decides, which gives null when no push button has the id.
    if (index >= 0)
        if (QPushButton* button = m_buttons[static_cast<std::size_t>(index)];
            button && button->parentWidget() == m_client)
            return button;
    return qobject_cast<QPushButton*>(ui::DialogItem(*m_client, id));
}

// Widens the running extents by one control. The bottom is one past the last pixel: y 20 with
// height 10 gives 30. lastBottom moves only together with lowest, so a caller that has no use for
// it may pass the same variable for both, as AddEmbedded does.
void sDialog::ExtendExtents(const QRect& rect, int& lowest, int& lastBottom, int& rightmost)
{
    const int bottom = rect.y() + rect.height();
    if (bottom > lowest) {
        lowest = bottom;
        lastBottom = bottom;
    }
    rightmost = std::max(rightmost, rect.x() + rect.width());
}

// A heading of "~" asks for no caption, and the empty result makes CreateEditLabelAndLink hide the
// label. An empty heading is different: it falls back to the name.
std::string sDialog::ConvertHeading(const std::string& heading, const std::string& name)
{
    if (heading == "~")
        return {};
    return sUtilMenu::MnemonicCaption(heading.empty() ? name : heading);
}

// Tells whether the field needs an editor from the bound editor maker rather than a memo field.
// Examples: 0x104 is false, as the code editor bit ends the question before 0x100 is looked at;
// 0x900 is true through 0x800; 0x802 is false, because 0x2 outranks 0x800 and 0x100 is not set;
// 0x108 is true.
bool sDialog::IsBoundEditorField(int kind, std::uint32_t memoOptions)
{
    if (kind == 15)
        return true;
    // The memo editor as the memo options choose it, in this order: plain 0x8, code 0x4,
    // rich text 0x2, HTML 0x800, else plain.
    if (!(memoOptions & 0x8)) {
        if (memoOptions & 0x4)
            return false;
        if (!(memoOptions & 0x2) && (memoOptions & 0x800))
            return true;
    }
    return (memoOptions & 0x100) != 0;
}

// Makes the control for a field but neither places nor links it; CreateEditLabelAndLink does that.
// Kinds 8 and 14 are memos, 15 a picture, 1 a plain line and 2 a lookup; other kinds give null.
// rect and options are changed in place, so the caller must go on with its own changed copies, or
// the control would be placed without its widened edge.
QWidget* sDialog::GetDialogEdit(QWidget* parent, QRect& rect, int kind, std::uint32_t& options,
                                sField* field, sFieldsManager* fields, std::int16_t fieldNo,
                                const std::string& name, const std::string& extra,
                                std::uint32_t memoSize, std::uint32_t memoOptions)
{
    if (kind == 8 || kind == 14 || kind == 15) {
        // A framed picture, and a memo with the sunken edge, reach one pixel further out.
        if ((kind == 15 && (options & 0x40)) || (kind != 15 && (memoOptions & 0x80)))
            rect.adjust(-1, -1, 1, 1);
        // Kind 15 never takes this way, since IsBoundEditorField is true for it; what leaves here
        // is a memo whose text stands in the record itself.
        if (!IsBoundEditorField(kind, memoOptions))
            return GetMemoEdit(parent, rect, kind, options, memoSize, memoOptions, name, extra);
        // Pictures, texts whose value is a file table row, and HTML pages are the bound
        // editors': `extra` names their file table (empty: the kind's own).
        sBoundEditorMaker* maker = sBoundEditorMaker::Current();
        // The editor gets the connection of the form's own record set, or null when there are no
        // fields or no table.
        sTable* table = fields ? fields->GetTable() : nullptr;
        QWidget* editor = maker ? maker->MakeBoundEditor(parent, rect, kind, memoOptions, extra,
                                                         table ? table->sqlManager() : nullptr)
                                : nullptr;
        // A field without an editor is only noted in the debug output. The null makes
        // BuildInputItem answer 0, and the form is built on without this field.
        if (!editor) {
            if (sRuntimeHost* host = sRuntimeHost::Current())
                host->PutInDebug("the form's field " + name + ": the "
                                     + (kind == 15 ? "image" : "bound memo")
                                     + " field is not created",
                                 0, 0);
            return nullptr;
        }
        // memoSize becomes the text limit, and only for an editor that implements sBoundEditor. A
        // picture comes with 0 from BuildInputItem.
        if (auto* bound = dynamic_cast<sBoundEditor*>(editor))
            bound->SetTextLimit(static_cast<int>(memoSize));
        return editor;
    }
    if (kind != 1 && kind != 2)
        return nullptr;
    // Reached from BuildInputItem when the lookup option is set but the query text is empty; a
    // lookup that has its query goes to GetLookUpEdit instead. The lookup bit is taken from the
    // caller's options, the user is told the field's name, or the caption when there is no field,
    // and no control is made.
    if (kind == 2 && extra.empty()) {
        // A lookup without its query cannot look anything up.
        options &= ~static_cast<std::uint32_t>(sInputLine::OptLookup);
        sUtil::ErrorBox(8114, field ? field->GetFldName() : name.c_str());
        return nullptr;
    }
    // A framed look widens the control by one pixel on every side.
    if (options & 0x40)
        rect.adjust(-1, -1, 1, 1);
    auto* line = new sInputLine(parent, field, options, fields, fieldNo, name);
    return line;
}

// Makes the label, places the control, connects its notices and adds the link. It takes two ids,
// the label's first: starting at 100, the label is 100, the control 101, and id is left at 102.
// Answers 0 without touching id or making a label when there is no control, else 1.
int sDialog::CreateEditLabelAndLink(std::uint32_t& id, QWidget* control, const QRect& rect,
                                    const std::string& caption, const QRect& labelRect,
                                    std::uint32_t& firstFocus, std::int16_t fieldNo,
                                    sField* field, std::int16_t& links, bool hidden,
                                    std::uint32_t options, const std::string& hint,
                                    std::uint32_t labelOptions)
{
    if (!control)
        return 0;
    auto* label = new sLabel(m_client);
    label->SetsTable(GetRecordset());
    const QFont font = m_client->font();
    label->SetStaticStateFromOptions(&font, static_cast<std::uint16_t>(labelOptions));
    label->setGeometry(labelRect);
    ui::SetDialogItemId(*label, static_cast<int>(id++));
    control->setParent(m_client);
    control->setGeometry(rect);
    ui::SetDialogItemId(*control, static_cast<int>(id));
    // Only controls that are QLineEdits are made read-only here; a memo or bound editor with this
    // option passes unchanged through this step.
    if (options & sInputLine::OptReadOnly)
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setReadOnly(true);
    // The label is made even when it is not shown, so the link has one and the id count does not
    // depend on the caption.
    if (caption.empty() || hidden)
        label->hide();
    else {
        label->SetText(caption, 8, 255, 0);
        label->show();
    }
    if (hidden)
        control->hide();
    else {
        // firstFocus keeps the id of the first visible control; 0 means none yet. Hidden controls
        // are passed over, since they could not take the focus when OnInitialUpdate sets it.
        control->show();
        if (!firstFocus)
            firstFocus = id;
    }
    if (!hint.empty())
        control->setToolTip(ui::ToQString(hint));
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // textEdited comes from the user's typing, not from setText, so showing a record in the
        // line does not mark the form as changed.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            ChangeDocument(edit);
            edit->setProperty(CalcPendingProperty, true);
        });
        // A line left changed is read by the calculated fields (a lookup says so itself).
        if (!dynamic_cast<sLookUp*>(edit))
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
                // editingFinished can come for a line nobody typed in, and once for Return and
                // again when the focus leaves. The mark set by textEdited lets the calculation run
                // once per edit. It is cleared before ReCalcFields, so a second signal raised
                // during the calculation finds nothing pending.
                if (edit->property(CalcPendingProperty).toBool()) {
                    edit->setProperty(CalcPendingProperty, false);
                    ReCalcFields(true);
                }
            });
    } else if (auto* bound = dynamic_cast<sBoundEditor*>(control)) {
        // A bound editor says itself when it changed and when it was left changed; the
        // field left is the TAB text's notice, posted as the focus goes on.
        QPointer<QWidget> guarded(control);
        // The notices hold the control through a QPointer because they may run after it was
        // deleted. The second one is also delayed to the event loop, so it checks the pointer when
        // it runs, and Qt drops it if the form itself is gone by then.
        bound->SetFormNotices(
            [this, guarded] {
                if (guarded)
                    ChangeDocument(guarded);
            },
            [this, guarded] {
                QTimer::singleShot(0, this, [this, guarded] {
                    if (guarded)
                        OnViewMessage(UM_VIEW_NOTICE, 14, ViewArg::OfView(guarded));
                });
            });
    } else if (auto* memo = dynamic_cast<CMaximizeCtrl*>(control); memo && memo->EditBox())
        // The notice comes posted: a text the form put there is no edit by then.
        memo->EditBox()->SetChangeNotice([this, memo] {
            // Works together with sMemoField's OnGetData, which sets the text and then clears the
            // modified mark: when the notice arrives the mark is already off and the form is not
            // taken for edited. A user's typing leaves it on.
            if (memo->IsModify())
                ChangeDocument(memo);
        });
    // The link carries both the field number the form used and the field's own index; without a
    // field object the number serves as both.
    const std::int16_t index = field ? static_cast<std::int16_t>(field->GetIndex()) : fieldNo;
    // The link takes the control's id, not the label's, and from here on the link deletes both
    // widgets.
    m_links.push_back(std::make_unique<sLinkView>(id, fieldNo, control, index, label, options));
    ++id;
    ++links;
    return 1;
}

// A text that is empty or begins with "~" makes no item, takes no id and does not widen the form.
// An item that is made takes one id and gets no link, so it lives as a child of the client.
void sDialog::InsertStaticText(const std::string& text, std::uint32_t& id, std::uint32_t options,
                               QRect rect, int& lowest, int& lastBottom, int& rightmost)
{
    if (text.empty() || text[0] == '~')
        return;
    auto* item = new sStaticText(m_client);
    item->setGeometry(rect);
    ui::SetDialogItemId(*item, static_cast<int>(id++));
    const QFont font = m_client->font();
    item->SetStaticStateFromOptions(&font, static_cast<std::uint16_t>(options));
    item->SetsTable(GetRecordset());
    item->SetSql(text.c_str(), 0, 0, 255, 0);
    item->show();
    ExtendExtents(rect, lowest, lastBottom, rightmost);
}

// Chooses the frame from the option bits, with 0x2 before 0x1 before 0x4. Options 0, 2 or 6 give
// style 0 and extended style 0x200; 1 or 5 give 0x1000 and 0; 4 gives 0 and 1.
void sDialog::InsertBox(std::uint32_t options, const QRect& rect, int& lowest, int& lastBottom,
                        int& rightmost)
{
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0x200;
    if (options != 0 && !(options & 0x2)) {
        if (options & 0x1) {
            style = 0x1000;
            exStyle = 0;
        } else {
            exStyle = (options & 0x4) ? 1 : 0x200;
        }
    }
    // The box is made without a parent and gets the client only in Create, so a failed Create must
    // delete it here or nobody would.
    auto* box = new quorkit::CGroupBoxCtrl;
    if (!box->Create(style, exStyle, rect, m_client, 0xFFFF)) {
        delete box;
        return;
    }
    // Boxes share this one id and do not advance the form's id count, so a box cannot be told from
    // another by its id.
    ui::SetDialogItemId(*box, 0xFFFF);
    // The box goes behind its siblings; above them it would cover the fields that stand inside it
    // and take their clicks.
    box->lower();
    ExtendExtents(rect, lowest, lastBottom, rightmost);
}

// Merges an ancestor's trigger text into the descendant's one, word by word: for each word the
// matching part is cut from the parent's text and handed to sUtil::Inherit together with the
// trigger, which is changed in place. BuildFields calls this only when the trigger already has a
// text; an empty one takes the ancestor's text whole.
void sDialog::InheritTrigger(int index, std::string& trigger, const std::string& parent)
{
    struct Word
    {
        const char* name;
        int part;
    };
    // The record texts (update, delete, insert) name all three parts; the others the parts
    // they have.
    static constexpr Word RecordWords[] = {{"LET", 0}, {"BEFORE", 1}, {"AFTER", 2}};
    // INIT is read from part 2, the place AFTER has in the record texts; an initial text has no
    // part 1. QBE and END use part 2 in the same way.
    static constexpr Word InitWords[] = {{"LET", 0}, {"INIT", 2}};
    static constexpr Word QbeWords[] = {{"QBE", 2}};
    static constexpr Word EndWords[] = {{"END", 2}};
    const auto inherit = [&](const auto& words) {
        for (const Word& word : words) {
            std::string part;
            const char* found = sUtil::GetPartOfString(word.part, part, parent.c_str());
            sUtil::Inherit(word.name, trigger, found);
        }
    };
    switch (index) {
    case WrkUpdate:
    case WrkDelete:
    case WrkInsert:
        inherit(RecordWords);
        break;
    case WrkInit:
        inherit(InitWords);
        break;
    case WrkQbe:
        inherit(QbeWords);
        break;
    default:
        inherit(EndWords);
        break;
    }
}

// Adds the fields of one dialog item to the form. It runs for the item itself and then for its
// ancestors, so id, extents, links, options, triggers and tab lists go on growing from call to
// call and must not be reset here.
int sDialog::BuildFields(const CBRDialog& item, std::uint32_t& id, int& lowest, int& lastBottom,
                         int& rightmost, std::uint32_t& firstFocus, std::int16_t& links)
{
    CLaunchpadDoc* document = GetDocument();
    sTable* table = GetRecordset();
    sFieldsManager* fields = table ? table->GetFields() : nullptr;
    // The descendant comes first, so an ancestor's title is used only when nothing before it gave
    // one.
    if (document && document->m_title.empty())
        document->m_title = item.m_strTitle;
    // The six trigger texts are stored under the numbers 3 to 8 and go to slots 0 to 5, the index
    // InheritTrigger chooses its words by. A number that is not stored counts as an empty text.
    for (int i = 0; i < 6; ++i) {
        const auto found = item.m_texts.find(i + 3);
        const std::string text = found != item.m_texts.end() ? found->second : std::string();
        std::string& trigger = m_triggers[static_cast<std::size_t>(i)];
        if (trigger.empty()) {
            trigger = text;
            continue;
        }
        // A descendant's text names this level's parts; a missing part becomes "!".
        InheritTrigger(i, trigger, text);
    }
    // Options are joined by OR, so an ancestor can add an option but not take one away.
    m_options |= static_cast<std::uint16_t>(item.m_dialogOptions);
    for (const auto& stored : item.m_fields) {
        if (!stored)
            continue;
        // The kind bits are tested one after another rather than as a choice, so one stored item
        // can pass several tests. The cast after each bit guards against an item whose class does
        // not match its flags; such an item is passed over for that kind.
        const QRect rect = RectOf(stored->m_rect);
        if (stored->m_flags & RIDlgFieldForm::KindActiveX)
            if (auto* ocx = dynamic_cast<const CRIDActiveX*>(stored.get()))
                InsertOcx(*ocx, id, lowest, lastBottom, rightmost);
        if (stored->m_flags & RIDlgFieldForm::KindRect)
            if (auto* box = dynamic_cast<const CRIDRect*>(stored.get()))
                InsertBox(static_cast<std::uint32_t>(box->m_boxStyle), rect, lowest, lastBottom,
                          rightmost);
        if ((stored->m_flags & RIDlgFieldForm::KindStaticText)
            && !(stored->m_flags & RIDlgFieldForm::NotStaticText))
            if (auto* text = dynamic_cast<const CRIDStaticText*>(stored.get()))
                InsertStaticText(text->m_strText, id, static_cast<std::uint32_t>(text->m_textStyle),
                                 rect, lowest, lastBottom, rightmost);
        if (stored->m_flags & RIDlgFieldForm::KindImplant)
            if (auto* implant = dynamic_cast<const CRIDImplant*>(stored.get())) {
                const auto options = static_cast<std::uint32_t>(implant->m_implantOptions);
                switch (implant->m_implantKind) {
                case RIDImplantForm::ImplantBrowser:
                case RIDImplantForm::ImplantDialog:
                    // An embedded browser or dialog is opened once the form is built.
                    AddEmbedded(static_cast<std::int16_t>(implant->m_fieldNumber), rect, id,
                                implant->m_implantKind == RIDImplantForm::ImplantBrowser ? 0 : 1,
                                options, implant->m_strField, lowest, rightmost);
                    break;
                case RIDImplantForm::ImplantButtons:
                    // The same stored text serves as the menu name and as the second name.
                    InsertButtonLine(implant->m_strField.c_str(), implant->m_strField, options,
                                     rect, id, firstFocus, lowest, rightmost);
                    break;
                default:
                    break;
                }
            }
        if (stored->m_flags & RIDlgFieldForm::KindTab)
            if (auto* tab = dynamic_cast<const CRIDTab*>(stored.get())) {
                // Tab lists of the levels join, the ancestor's after the descendant's.
                if (const auto list = tab->m_properties.find(1); list != tab->m_properties.end()
                    && !list->second.empty())
                    m_tabList += (m_tabList.empty() ? "" : ";") + list->second;
                if (const auto procedure = tab->m_properties.find(2);
                    procedure != tab->m_properties.end())
                    m_tabProcedure = procedure->second;
                m_tabOptions |= static_cast<std::uint16_t>(tab->m_implantOptions);
                m_tabNumber |= static_cast<std::uint16_t>(tab->m_tabNumber);
                m_buildFlags |= BuildTabs;
                CreateMDIView(rect, id, nullptr, true);
            }
        // A form with the 0x10000000 bit, which PlaceFrame treats as a page or pane of another
        // form, makes no split of its own.
        if ((stored->m_flags & RIDlgFieldForm::KindSplit) && !(GetEmbeddedOptions() & 0x10000000))
            if (auto* split = dynamic_cast<const CRIDSplit*>(stored.get())) {
                m_splitOptions = static_cast<std::uint16_t>(split->m_implantOptions);
                // With several levels the largest pane count stands, while the texts below are
                // overwritten by the later level wherever it has one. At most seven texts are
                // read, whatever the count says.
                m_splitCount = std::max(m_splitCount, static_cast<std::uint16_t>(split->m_paneCount));
                const int panes = std::min<int>(split->m_paneCount, 7);
                for (int i = 0; i < panes; ++i)
                    if (const auto text = split->m_properties.find(i);
                        text != split->m_properties.end())
                        m_splitTexts[static_cast<std::size_t>(i)] = text->second;
                m_buildFlags |= BuildSplitter;
                // The vector is only ever grown, so sizes already there survive; slots 0 to 2 are
                // written here and slot 3 is left as it is.
                if (m_splitSizes.size() < 4)
                    m_splitSizes.resize(4);
                m_splitSizes[0] = rect.left();
                m_splitSizes[1] = rect.top();
                // QRect's right is the last pixel; adding one gives back the stored edge. A stored
                // 300 is 299 in the QRect and 300 again here.
                m_splitSizes[2] = rect.right() + 1;
            }
        // What follows is for input fields only; the other kinds are done with.
        if (!(stored->m_flags & RIDlgFieldForm::KindInputLine))
            continue;
        auto* input = dynamic_cast<const CRIDInputLine*>(stored.get());
        if (!input || !fields)
            continue;
        // The space of a visible field is counted before its column is looked up, so a field that
        // is skipped below still keeps its place in the form's size. Hidden fields take no space.
        std::uint32_t options = static_cast<std::uint16_t>(input->m_inputOptions);
        if (!(options & sInputLine::OptHidden))
            ExtendExtents(rect, lowest, lastBottom, rightmost);
        int fieldNo = input->m_fieldNumber;
        // A field bound by name ignores its stored number, and a name the record set does not have
        // drops the field.
        if (stored->m_flags & RIDlgFieldForm::FlagBoundByName) {
            fieldNo = fields->GetFieldNo(input->m_strField.c_str());
            if (fieldNo < 0)
                continue;
        }
        // A number past the last column stands for the memo column: with 5 columns, numbers 0 to 4
        // are taken as they are and 5 or more go to GetMemoColumn. Without a valid memo column the
        // field is dropped.
        if (fieldNo >= table->getCount()) {
            fieldNo = table->GetMemoColumn();
            if (fieldNo < 0 || fieldNo >= table->getCount())
                continue;
        }
        sField* field = fields->GetsField(fieldNo);
        if (!field)
            continue;
        // The caption is taken from the item's own heading, else the field's heading, else, inside
        // ConvertHeading, the field's name. A "~" counts as a heading, so it stops the search and
        // leaves the field without a caption.
        const auto property = input->m_properties.find(1);
        std::string heading =
            property != input->m_properties.end() ? property->second : std::string();
        if (heading.empty())
            heading = field->GetFldHeading();
        const std::string caption = ConvertHeading(heading, field->GetNoPointName());
        // Only a negative answer ends the loop, and with it the rest of this level's fields. Zero
        // means that this one field got no control, and the next is tried.
        if (BuildInputItem(*input, (stored->m_flags & RIDlgFieldForm::FlagMemo) != 0, rect, options,
                           field, static_cast<std::int16_t>(fieldNo), caption, 1, id, firstFocus,
                           links)
            < 0)
            break;
    }
    return 1;
}

// Only notes the view and reserves its id; BuildEmbedded opens it later from OnInitialUpdate,
// after Refresh, because the view depends on the record the form shows.
void sDialog::AddEmbedded(std::int16_t fieldNo, const QRect& rect, std::uint32_t& id, int kind,
                          std::uint32_t options, const std::string& name, int& lowest,
                          int& rightmost)
{
    ExtendExtents(rect, lowest, lowest, rightmost);
    m_embedded.push_back({fieldNo, rect, id++, kind, options, name});
    if (kind == 0)
        NoteEmbeddedBrowser(options);
    else
        m_buildFlags |= BuildDialog;
}

// The bits gather over all embedded browsers: one browser with the option is enough to set the
// form's flag.
void sDialog::NoteEmbeddedBrowser(std::uint32_t options)
{
    m_buildFlags |= BuildBrowser;
    if (options & 0x1)
        m_buildFlags |= 0x200;
    if (options & 0x400)
        m_buildFlags |= 0x20000;
}

sStatusLine* sDialog::ButtonLine() const
{
    return m_buttonLine;
}

void sDialog::InsertButtonLine(const char* menuName, const std::string& secondName,
                               std::uint32_t options, const QRect& rect, std::uint32_t& id,
                               std::uint32_t& firstFocus, int& lowest, int& rightmost)
{
    // One status line serves all button items of the form. It stays hidden itself; its buttons are
    // given the client as parent and are shown one by one below.
    if (!m_buttonLine) {
        m_buttonLine = new sStatusLine(m_client);
        m_buttonLine->hide();
    }
    m_buttonLine->SetState(options & 0xFF);
    QRect place = rect;
    int next = static_cast<int>(id);
    // Three character rows or more hold the buttons in a column.
    const int cell = std::max(sCharToRect::m_size.cy, 1);
    // Integer division counts whole character rows. With a cell of 16, a height of 50 gives 3 and
    // a column, a height of 47 gives 2 and a row. The lower bound of 1 on the cell prevents a
    // division by zero.
    const int column = rect.height() / cell >= 3 ? 1 : 0;
    // Remembered because the line may already hold buttons of an earlier item; the loop below
    // gives tips to the new ones only and shows just those.
    const int before = m_buttonLine->GetButtonCount();
    // The buttons' commands come to the form, which runs their menu items.
    m_buttonLine->CreateButtons(menuName, m_client, place, next, 0, secondName.c_str(), column, 0,
                                1, this, this, 0);
    // The ids given to the buttons are taken over into the form's count, so the next control does
    // not get one of them again.
    id = static_cast<std::uint32_t>(next);
    if (!firstFocus)
        firstFocus = id;
    ExtendExtents(rect, lowest, lowest, rightmost);
    for (int i = before; i < m_buttonLine->GetButtonCount(); ++i)
        if (sButton* button = m_buttonLine->GetButton(i)) {
            std::string tip;
            if (m_buttonLine->GetButtonTip(button, tip) && !tip.empty())
                button->setToolTip(ui::ToQString(tip));
            button->show();
        }
}

// Chooses the control by the order of the tests: radio or check group, picture, memo, lookup with
// a query, then a plain line. Answers 1 for a field made, 0 for one without a control, and -1 for
// a failure that makes BuildFields give up the level.
int sDialog::BuildInputItem(const CRIDInputLine& input, bool memo, const QRect& rect,
                            std::uint32_t options, sField* field, std::int16_t fieldNo,
                            const std::string& caption, int grow, std::uint32_t& id,
                            std::uint32_t& firstFocus, std::int16_t& links)
{
    sTable* table = GetRecordset();
    sFieldsManager* fields = table ? table->GetFields() : nullptr;
    const auto property = [&input](std::int32_t number) {
        const auto found = input.m_properties.find(number);
        return found != input.m_properties.end() ? found->second : std::string();
    };
    // The item's text number 2 means different things by kind: the query of a lookup, the file
    // table of a picture, or the history text of a line that keeps a history.
    const std::string extra = property(2);
    if (options & (0x4000 | 0x8000))
        return InsertRadioCheck(input, rect, options, field, fieldNo, caption, extra, id,
                                firstFocus, links)
                   ? 1
                   : -1;
    // A copy, since the branches below widen the place for frames while the stored rectangle stays
    // as the caller has it.
    QRect controlRect = rect;
    QWidget* control = nullptr;
    if ((options & 0x4) && (options & 0x400)) {
        // The picture's file table is named by the item's query text (empty: the pictures'
        // own).
        control = GetDialogEdit(m_client, controlRect, 15, options, field, fields, fieldNo,
                                caption, extra, 0, static_cast<std::uint32_t>(input.m_drawColumn));
    } else if (!(options & 0x4) && memo) {
        const auto memoOptions = static_cast<std::uint32_t>(input.m_drawColumn);
        // Kind 8 is left for a memo without special options. The mask 0x90E holds exactly the bits
        // IsBoundEditorField tests (0x800, 0x100, 0x8, 0x4, 0x2), so a memo of kind 8 is never a
        // bound one. A new bit tested there belongs in this mask too.
        const int kind = ((sRuntimeHost::s_setup & 0x400) || (memoOptions & 0x90E)) ? 14 : 8;
        if (kind == 8 && (options & 0x40)) {
            const QFontMetrics metrics(m_client->font());
            // The framed memo grows by a quarter of a character on each side: an average width of
            // 8 and a height of 16 add 2 pixels left and right and 4 above and below.
            const int dx = metrics.averageCharWidth() / 4;
            const int dy = metrics.height() / 4;
            controlRect.adjust(-dx, -dy, dx, dy);
        }
        control = GetDialogEdit(m_client, controlRect, kind, options, field, fields, fieldNo,
                                caption, property(3), static_cast<std::uint32_t>(input.m_link),
                                memoOptions);
    } else if ((options & sInputLine::OptLookup) && !extra.empty()) {
        controlRect.setBottom(controlRect.bottom() + grow);
        control = GetLookUpEdit(input, controlRect, options, field, fieldNo, caption, extra);
    } else {
        controlRect.setBottom(controlRect.bottom() + grow);
        // Kind 2 is passed only for a lookup with an empty query, which GetDialogEdit reports to
        // the user and refuses.
        control = GetDialogEdit(m_client, controlRect, (options & sInputLine::OptLookup) ? 2 : 1,
                                options, field, fields, fieldNo, caption, extra);
    }
    if (!control)
        return 0;
    // The control's changed rectangle is passed on, not the stored one, so that the widening for a
    // frame takes effect. The label's place is stored apart and is not widened.
    if (!CreateEditLabelAndLink(id, control, controlRect, caption, RectOf(input.m_labelRect),
                                firstFocus, fieldNo, field, links,
                                (options & sInputLine::OptHidden) != 0, options, input.m_strHint,
                                static_cast<std::uint16_t>(input.m_labelOptions)))
        return -1;
    // A line with a history or the button option gets its icon button.
    if (auto* line = dynamic_cast<sInputLine*>(control); line && !(options & 0x24)
        && (options & (sInputLine::OptButton | sInputLine::OptHistory))) {
        // The history is set before the button is made, because the button is made for what the
        // line offers. A line with the lookup or password bit (0x24) does not come here.
        if (options & sInputLine::OptHistory)
            line->SetHistory(caption, extra);
        line->CreateButton(m_client, id, sInputLine::IconLookup, false);
    } else if (auto* lookup = dynamic_cast<sLookUp*>(control); lookup && lookup->IsItLookUp()) {
        // The button takes the id after the control's, so a field with a button uses one id more
        // than one without.
        lookup->CreateButton(m_client, id, sInputLine::IconLookup, false);
    }
    return 1;
}

// Lays out all columns of the record set one under another, a caption line and below it the edit
// line. Nothing is made without fields. The caller turns the extents into the form's size.
void sDialog::BuildAutomatic(std::uint32_t& id, int& lowest, int& lastBottom, int& rightmost,
                             std::uint32_t& firstFocus, std::int16_t& links)
{
    sTable* table = GetRecordset();
    sFieldsManager* fields = table ? table->GetFields() : nullptr;
    if (!fields)
        return;
    const QFontMetrics metrics(m_client->font());
    const int lineHeight = metrics.height() + 4;
    const int width = std::max(viewport()->width(), 400);
    const int height = viewport()->height();
    // Keeps room at the right for the column of buttons: a width of 600 and a scroll bar of 15
    // give 600 - (45 + 75) = 480.
    int right = width - (3 * verticalScrollBar()->sizeHint().width() + 75);
    int minimum = 55;
    // In this mode MoveButton puts OK and Cancel at the bottom instead, so a fifth of the width is
    // left free and the form is at least as high as the view.
    if (m_mode & 0x20) {
        right = width - width / 5;
        minimum = height;
    }
    rightmost = std::max(rightmost, right);
    int top = 5;
    for (int i = 0; i < table->getCount(); ++i) {
        sField* field = fields->GetsField(i);
        if (!field)
            continue;
        const std::string caption = ConvertHeading(field->GetFldHeading(), field->GetNoPointName());
        const QRect label(5, top, right - 5, lineHeight);
        QRect control(5, top + lineHeight, right - 5, lineHeight);
        // The memo of the form gets four lines.
        std::uint32_t options = 0;
        // With a line height of 20 and top at 5, a field's edit starts at 25 and the next field at
        // 25 + 20 + 4 = 49; after the memo, 80 high, it starts at 109.
        if (i == table->GetMemoColumn())
            control.setHeight(4 * lineHeight);
        QWidget* edit = GetDialogEdit(m_client, control, 1, options, field, fields,
                                      static_cast<std::int16_t>(i), caption);
        // One id is left out before each field, so a field takes three: from 100, the label gets
        // 101, the edit 102, and the next field starts at 103.
        ++id;
        if (!CreateEditLabelAndLink(id, edit, control, caption, label, firstFocus,
                                    static_cast<std::int16_t>(i), field, links, false, options, {},
                                    0))
            break;
        ExtendExtents(control, lowest, lastBottom, rightmost);
        top = control.y() + control.height() + 4;
    }
    // A short list of fields still leaves the minimum height.
    lowest = std::max(lowest, minimum);
}

// Runs before any field is built, so the six buttons are the first children of the client and a
// search by id meets them first. They start hidden; nothing here shows them.
void sDialog::MakeButtons()
{
    const std::pair<int, const char*> buttons[] = {
        {IdOk, "OK"},         {IdCancel, "Cancel"},   {IdInsert, "Добавить"},
        {IdUpdate, "Переписать"}, {IdDelete, "Удалить"}, {IdClose, "Отказ"}};
    for (const auto& [id, caption] : buttons) {
        auto* button = new QPushButton(ui::ToQString(caption), m_client);
        ui::SetDialogItemId(*button, id);
        // The slot must agree with the index Button() computes for the same id.
        QPointer<QPushButton>& kept =
            m_buttons[static_cast<std::size_t>(id <= IdCancel ? id - IdOk : 2 + id - IdInsert)];
        if (!kept)
            kept = button;
        // With autoDefault left on, Qt could make a focused button the default one of a
        // surrounding dialog, and Return would press it.
        button->setAutoDefault(false);
        button->hide();
        // A plain copy, since a structured binding cannot be captured by a lambda before C++20.
        const int command = id;
        connect(button, &QPushButton::clicked, this, [this, command] {
            switch (command) {
            case IdOk: OnOK(); break;
            case IdInsert: OnInsert(); break;
            case IdUpdate: OnUpdateCommand(); break;
            case IdDelete: OnDelete(); break;
            // IdCancel and IdClose both come here.
            default: OnCancel(); break;
            }
        });
    }
}

// Builds the form once: buttons, fields, the record shown, embedded views, then size, place and
// focus. The steps depend on that order, and several of them run the document's procedures, which
// may close the document or destroy the form midway.
void sDialog::OnInitialUpdate()
{
    // FormBuilt makes a second call harmless; exits after the embedded step set it too, so that a
    // form given up there is not built again.
    if (GetEmbeddedOptions() & FormBuilt)
        return;
    sDialogDoc* document = GetDialogDoc();
    sTable* table = GetRecordset();
    if (!document)
        return;
    m_mode = document->m_action;
    // Required checks stay off and the frame stays still while the form is built, and both
    // come back however the build ends.
    SetupBitOff checksOff(SetupRequiredChecks);
    UpdatesLocked locked(GetParentFrame());
    m_options |= document->m_sdOptions;
    // Only the three lowest option bits are taken from the parent document.
    if (CLaunchpadDoc* parent = document->GetParentDoc())
        m_options |= parent->m_sdOptions & 7;
    std::uint32_t id = FirstControlId;
    int lowest = 0;
    int lastBottom = 0;
    int rightmost = 0;
    std::uint32_t firstFocus = 0;
    MakeButtons();
    if (table && table->valid()) {
        // The first row stands.
        if (!table->IsOnRow())
            table->MoveFirstEx();
        // Without a row there is nothing to update or delete: a new record where the action
        // allows one, else the dialog only shows.
        if (!table->IsOnRow() && (document->m_action & (0x02 | 0x04 | 0x08)))
            document->m_action = (document->m_action & ~0x3Eu)
                                 | ((document->m_action & 0x08) ? 0x08u : 0x01u);
        // Read again because the step above may have replaced the action. Without a row, 0x0A
        // becomes 0x08 and 0x04 becomes 0x01.
        m_mode = document->m_action;
        // The fields have three sources, tried in this order: the stored dialog item, a dialog
        // text left in the _DLGRESOURCE variable, and the automatic form over the record set's
        // columns.
        if (const auto* item = dynamic_cast<const CBRDialog*>(document->GetResource())) {
            m_centre = (item->m_placement & 1) != 0;
            m_maximise = (item->m_placement & 2) != 0;
            m_formRect = RectOf(item->m_rect);
            if (m_strMenuName.empty() || !item->m_strMenu.empty())
                m_strMenuName = item->m_strMenu;
            if (m_strStatusText.empty() || !item->m_strStatusLine.empty())
                m_strStatusText = item->m_strStatusLine;
            // The dialog's own fields, then those of each item up its parent chain.
            for (const CBRItem* level : item->ParentChain())
                if (const auto* dialogItem = dynamic_cast<const CBRDialog*>(level))
                    BuildFields(*dialogItem, id, lowest, lastBottom, rightmost, firstFocus,
                                m_linkCount);
        } else if (CLaunchpadApp* app = CLaunchpadApp::App();
                   aAlias* resource = app ? app->GetaAlias("_DLGRESOURCE", nullptr) : nullptr) {
            // The text is copied out first, because the variable is freed before the form is built
            // from it.
            const std::string text = resource->GetText();
            app->FixedVariables().free(resource);
            m_linkCount = BuildFromString(text, id, lowest, lastBottom, rightmost, firstFocus);
        } else {
            BuildAutomatic(id, lowest, lastBottom, rightmost, firstFocus, m_linkCount);
            m_formRect = QRect(0, 0, rightmost + 5, lowest + 5);
        }
        // The fields get the document before events 56 and 57 run, and only if they have none.
        if (sFieldsManager* fields = table->GetFields(); fields && !fields->GetDocument())
            fields->SetDocument(document);
        // A document procedure may destroy this form while it runs, which the guard detects. An
        // answer of 4 marks the document closed and ends the build before the record is shown or a
        // view is opened.
        QPointer<sDialog> self(this);
        if (document->DoResourceProcedure(56, -1, std::to_string(m_mode).c_str()) == 4) {
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
            return;
        }
        if (!self || document->DoResourceProcedure(57, -1, std::to_string(m_mode).c_str()) == 4) {
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
            return;
        }
    }
    // The lookups' browsers take the sizes and columns they had when the form last closed.
    if (const CBRItem* item = document->GetResource())
        if (const auto* saved = dynamic_cast<const CDialogOptions*>(document->GetResOptions(*item)))
            m_browserOptions = saved->browsers;
    m_firstFocus = firstFocus;
    m_lowest = lowest;
    m_rightmost = rightmost;
    // The stored size is a lower limit. With the rightmost control at 480, the form is at least
    // 480 + 110 = 590 wide, which leaves room for the buttons; a stored width of 700 would stand.
    const QSize size(std::max(m_formRect.width(), rightmost + 110),
                     std::max(m_formRect.height(), lowest + 8));
    m_client->resize(size);
    // Kept as the least width, below which MoveButton does not shrink the client.
    m_formWidth = size.width();
    Refresh(static_cast<std::int32_t>(m_mode & 0x7E), false);
    m_lastBottom = lastBottom;
    if ((m_buildFlags & (BuildBrowser | BuildDialog | BuildTabs | BuildSplitter))
        && !(document->m_action & CLaunchpadDoc::ActionClosed)) {
        // Embedded views open over the record shown; one that cannot leaves the form busy.
        QPointer<sDialog> self(this);
        // BuildEmbedded opens other views and may end with this form destroyed, so the guard is
        // read before the result is used and before any member is touched.
        const bool opened = BuildEmbedded(id);
        if (!self)
            return;
        if (!opened) {
            SetEmbeddedOptions(FormBuilt);
            return;
        }
    }
    // The form is built and shows its record: the document's events 58 and 2071; 4 from
    // either gives the window up.
    if (table && table->valid()) {
        QPointer<sDialog> self(this);
        for (const int event : {58, 2071}) {
            const int answer =
                document->DoResourceProcedure(event, -1, std::to_string(m_mode).c_str());
            if (!self)
                return;
            if (answer == 4) {
                document->SetBitAction(CLaunchpadDoc::ActionClosed);
                SetEmbeddedOptions(FormBuilt);
                return;
            }
        }
    }
    if (document->m_showOptions & CLaunchpadDoc::StaysHidden)
        MakeDesktopDialog();
    // MoveButton settles the client's width, FitFrame sizes the frame around the client, and
    // PlaceFrame centres the frame by that size; in another order the frame would be centred or
    // fitted by old measures. MakeDesktopDialog comes before all three, because it changes the
    // frame's edges and turns centring off.
    MoveButton();
    FitFrame();
    PlaceFrame();
    SetEmbeddedOptions(FormBuilt);
    // The focus comes last, when the controls have their final place; 0 means no field can take
    // it, or that the form is the desktop.
    if (m_firstFocus)
        if (QWidget* first = ui::DialogItem(*m_client, static_cast<int>(m_firstFocus)))
            first->setFocus(Qt::OtherFocusReason);
}

// Must run before the frame is fitted and placed: it removes the caption and edges FitFrame
// measures, and clears m_centre and m_firstFocus, which the following steps read.
void sDialog::MakeDesktopDialog()
{
    CMDIChildWnd* frame = GetParentFrame();
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!frame || !app)
        return;
    // The application's desktop: a window without a caption or frame edges, never centred
    // and never taking the focus by itself; a new one takes the place of the one before.
    frame->setWindowFlags(frame->windowFlags() | Qt::FramelessWindowHint);
    // The earlier desktop is closed through the event loop, so its closing does not run in the
    // middle of this form's build.
    if (QWidget* previous = app->GetDescTopDialog(); previous && previous != frame)
        QMetaObject::invokeMethod(previous, &QWidget::close, Qt::QueuedConnection);
    app->SetDescTopDialog(frame);
    m_centre = false;
    m_firstFocus = 0;
}

void sDialog::PlaceFrame()
{
    CMDIChildWnd* frame = GetParentFrame();
    CLaunchpadDoc* document = GetDocument();
    // An embedded form, and a page or pane of another, keeps the place it is given.
    if (!frame || !document || document->IsEmbedded() || (GetEmbeddedOptions() & 0x10000000)
        || (m_buildFlags & BuildDialogPage))
        return;
    CLaunchpadApp* app = CLaunchpadApp::App();
    // In terminal mode every window placed here is maximised, and centring is then left out.
    m_maximise = m_maximise || (app && app->IsTerminalMode());
    if (m_centre && !m_maximise)
        if (QMdiArea* area = frame->mdiArea()) {
            // An area 1000 wide and a frame of 600 give x 200. A frame larger than the area stays
            // at 0, so its top left corner remains in view.
            const QSize room = area->viewport()->size();
            frame->move(std::max(0, (room.width() - frame->width()) / 2),
                        std::max(0, (room.height() - frame->height()) / 2));
        }
    // A window is maximised once shown; a placement saved with the form's options, which
    // its template restores as it shows it, is kept.
    m_placed = frame->geometry();
}

// The pointer must be a CMainDocOptions, as the static_cast cannot check it. Only the browsers
// part of this item's entry is written; OnInitialUpdate reads the same part back when the form
// opens next.
void sDialog::SaveOptions(void* options)
{
    auto* all = static_cast<CMainDocOptions*>(options);
    CLaunchpadDoc* document = GetDocument();
    const CBRItem* item = document ? document->GetResource() : nullptr;
    if (!all || !item)
        return;
    all->DialogEntry(*item).browsers = m_browserOptions;
}

// Sizes the frame so that the client fits without scroll bars. It is called during the build and
// again after the first show, when the real edges are known; a maximised frame is left alone.
void sDialog::FitFrame()
{
    CMDIChildWnd* frame = GetParentFrame();
    if (!frame || frame->isMaximized())
        return;
    if (m_buildFlags & BuildDialogPage) {
        // The form is a page of the container that fills the frame: the frame takes the
        // stored size.
        if (m_formRect.width() > 0 && m_formRect.height() > 0 && !(GetEmbeddedOptions() & 0x10000000))
            frame->resize(m_formRect.size());
        return;
    }
    // A frame not shown yet has never been laid out: its layouts run here, from the frame
    // down to the form, so that it takes its size once, before it shows.
    if (!frame->isVisible()) {
        std::vector<QWidget*> chain;
        // Collected from the form upwards and then run in reverse, because an outer layout must
        // give its children their room before the inner layouts can divide it.
        for (QWidget* widget = this; widget && widget != frame; widget = widget->parentWidget())
            chain.push_back(widget);
        chain.push_back(frame);
        for (auto widget = chain.rbegin(); widget != chain.rend(); ++widget)
            if (QLayout* layout = (*widget)->layout()) {
                layout->invalidate();
                layout->activate();
            }
    }
    // The frame around the form: its bars and edges as they stand now, without the form's
    // scroll bars, which the fitted form does not show.
    const int edge = 2 * frameWidth();
    // The frame's parts are what it has beyond the view. A frame of 640 by 480 around a view of
    // 620 by 430 has 20 by 50 of them; a client of 500 by 300 then asks for 520 by 350. The view's
    // own border is added, since the client lies inside it.
    const QSize chrome = frame->size() - size() + QSize(edge, edge);
    // A view larger than its frame means the layout has not settled, and a size computed from it
    // would be wrong, so the frame stays as it is.
    if (chrome.width() < 0 || chrome.height() < 0)
        return;
    frame->resize(m_client->size() + chrome);
}

void sDialog::showEvent(QShowEvent* event)
{
    sFormView::showEvent(event);
    // Only the first show fits and places the frame; a later one keeps the size the user has given
    // it.
    if (m_fitted)
        return;
    m_fitted = true;
    // Delayed until the show is finished, so that geometry and edges are those on screen. Qt drops
    // the call if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // The geometry still being the one PlaceFrame noted means nobody moved the frame since; a
        // placement restored from the saved options differs and is kept instead of maximising.
        if (CMDIChildWnd* frame = GetParentFrame();
            frame && m_maximise && !frame->isMaximized() && frame->geometry() == m_placed) {
            // The frame maximised fills the window area (a zoom, the normal place kept).
            frame->showMaximized();
            m_placed = QRect();
        }
        FitFrame();
        // The pointer goes onto the default button of a form shown in its own window.
        CLaunchpadDoc* document = GetDocument();
        QPushButton* button = m_defaultButton ? Button(m_defaultButton) : nullptr;
        if (button && button->isVisible() && document && !document->IsEmbedded()
            && !(GetEmbeddedOptions() & 0x30000000))
            SetMousePos(button);
    });
}

// MoveButton comes first because it sets the client's width; the views and fields told afterwards
// then measure against the final one. It resizes the client, not this view, so it does not bring
// this event back.
void sDialog::resizeEvent(QResizeEvent* event)
{
    sFormView::resizeEvent(event);
    MoveButton();
    // The views placed in the form follow its size by their anchors.
    for (const QPointer<QWidget>& view : m_views)
        if (auto* form = dynamic_cast<sFormView*>(view.data());
            form && form != this && form->parentWidget() == m_client)
            form->OnUserMsg(2150, ViewArg());
    // The fields stretched to the form's edges follow its size.
    for (const auto& link : m_links)
        if (link && link->m_control)
            controls::SendUserMessage(link->m_control, StretchFieldsCode, 0);
}

void sDialog::MoveButton()
{
    // The form reaches the view's right edge, never narrower than it was built.
    const int width = std::max(m_formWidth, viewport()->width());
    if (width != m_client->width())
        m_client->resize(width, m_client->height());
    // OK and Cancel go to the bottom right corner, placed from the right: with a width of 600 and
    // buttons 80 wide, Cancel is at 600 - 80 - 4 = 516 and OK at 516 - 80 - 2 = 434.
    if (m_mode & 0x20 || m_options & 0x10) {
        QPushButton* cancel = Button(IdCancel);
        QPushButton* ok = Button(IdOk);
        if (!cancel || !ok)
            return;
        cancel->move(width - cancel->width() - 4, m_client->height() - cancel->height() - 4);
        ok->move(cancel->x() - ok->width() - 2, cancel->y());
        return;
    }
    // Otherwise the record buttons stand in a column at the right edge: 24 pixels high, they start
    // at 8, 34, 60 and so on. Hidden buttons keep their place in the column, as visibility is not
    // asked.
    int top = 8;
    for (int id = IdInsert; id <= IdClose; ++id) {
        QPushButton* button = Button(id);
        if (!button)
            break;
        button->move(width - button->width() - 8, top);
        // Keeps the buttons behind the fields, so a field that reaches into their column stays
        // usable.
        button->lower();
        top += button->height() + 2;
    }
}
