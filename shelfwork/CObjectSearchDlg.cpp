// The full-text search's dialog and its two pages.
#include "shelfwork/CObjectSearchDlg.h"

#include "shelfwork/CObjectSearch.h"
#include "shelfwork/IDesignerWindow.h"
#include "shelfwork/LibraryFrame.h"
#include "shelfwork/ObjectCombos.h"
#include "shelfwork/ObjectRecordsets.h"
#include "shelfwork/TObjectBrowser.h"

#include <quillset/UnicodeControls.h>
#include <quorcore/CErrorHandler.h>
#include <ui/CAnimateCtrl.h>
#include <ui/CDateTimeCtrl.h>
#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace {

// Control ids are unique only within one page: 1027 is the module combo on the first page and the
// segments box on the second. Look an id up on the page that owns it.
constexpr int ModuleCombo = 1027, ObjectCombo = 1022, ChooseButton = 1045, SectionCombo = 1038,
              TextCombo = 1021, KindGroup = 1010, WholeWordBox = 1042, MatchCaseBox = 1036,
              DescriptionsBox = 1019, InFoundBox = 1057;
constexpr int BaseBox = 1029, SubstitutesBox = 1028, SegmentsBox = 1027, RoleCombo = 1013,
              CreatorCombo = 1011, EditorCombo = 1012;
constexpr int TabControl = 1002, SearchButton = 1014, StopButton = 1003, CloseButton = 2,
              Animation = 1000;
constexpr int AllSectionsText = 2019, NoKindText = 2002, NoAreaText = 2003;
constexpr std::size_t HistoryLimit = 20;
const char* const HistorySection = "SearchDialog";
// Ends each entry of a stored history, so one profile string can hold the whole list.
const char* const HistoryMark = "#token";

// The kind boxes with their kinds and request flags, in the order of the section table.
struct KindBox
{
    int id;
    std::int32_t kind;
    std::int32_t flag;
};
constexpr KindBox KindBoxes[] = {
    {1024, BRTypeDialog, OS_DIALOGS},   {1025, BRTypeBrowser, OS_BROWSERS},
    {1033, BRTypeMDI, OS_MDI},          {1034, BRTypeProc, OS_PROCEDURES},
    {1031, BRTypeMenu, OS_MENUS},       {1035, BRTypeModule, OS_MODULES},
    {1077, BRTypeZScript, OS_ZPROCEDURES},
};

// The date check boxes and their pickers.
struct DateBox
{
    int box;
    int picker;
    std::int32_t flag;
    // Pointing at the member lets one loop in CPage2::FillRequest write all four dates.
    COleDateTime OS_INPUT_DATA::*date;
};
constexpr DateBox DateBoxes[] = {
    {3095, 3089, OS_CREATED_FROM, &OS_INPUT_DATA::m_CreateDateFrom},
    {3096, 3090, OS_CREATED_UNTIL, &OS_INPUT_DATA::m_CreateDateTo},
    {3093, 3087, OS_EDITED_FROM, &OS_INPUT_DATA::m_EditDateFrom},
    {3094, 3088, OS_EDITED_UNTIL, &OS_INPUT_DATA::m_EditDateTo},
};

// Null when the page has no such control or it is not a check box. Checked turns that into false,
// but callers that use the pointer directly need the id to exist in the template.
QCheckBox* Box(const CDialog& page, int id)
{
    return qobject_cast<QCheckBox*>(page.GetDlgItem(id));
}

bool Checked(const CDialog& page, int id)
{
    const QCheckBox* box = Box(page, id);
    return box && box->isChecked();
}

QComboBox* Combo(const CDialog& page, int id)
{
    return qobject_cast<QComboBox*>(page.GetDlgItem(id));
}

std::string ComboText(const CDialog& page, int id)
{
    const QComboBox* combo = Combo(page, id);
    return combo ? ui::FromQString(combo->currentText()) : std::string();
}

// A typed name or author taken literally, found anywhere in the column.
std::string ContainsPattern(const std::string& text)
{
    // Empty text stays empty instead of becoming "%%", so an unfilled field can be told from a
    // pattern. "abc" with nothing to escape gives "%abc%".
    return text.empty() ? text : "%" + EscapeLikePattern(text) + "%";
}

// Splits the stored string at each mark. "A#tokenB#token" has marks at 1 and 8: the first yields
// "A" and moves the start to 7, the second yields "B". Empty pieces are skipped and text after the
// last mark is dropped.
std::vector<std::string> ReadHistory(const char* key)
{
    const std::string stored = ReadAppProfileString(HistorySection, key, "");
    std::vector<std::string> entries;
    std::size_t from = 0;
    const std::string_view mark = HistoryMark;
    for (std::size_t at; (at = stored.find(mark, from)) != std::string::npos;
         from = at + mark.size())
        if (at > from)
            entries.push_back(stored.substr(from, at - from));
    return entries;
}

void WriteHistory(const char* key, const std::vector<std::string>& entries)
{
    std::string stored;
    // The last entry gets its mark too, because ReadHistory takes only text that a mark follows.
    for (const std::string& entry : entries)
        stored += entry + HistoryMark;
    WriteAppProfileString(HistorySection, key, stored.c_str());
}

// A text typed moves to the top of its combo and history, which keep 20 entries.
void AddToHistory(QComboBox& combo, std::vector<std::string>& history, const std::string& text)
{
    if (text.empty())
        return;
    // Removing equal entries first keeps the list free of duplicates. The text must not refer to
    // an element of this history, since the erase and insert move the elements; both callers pass
    // a separate string.
    history.erase(std::remove(history.begin(), history.end(), text), history.end());
    history.insert(history.begin(), text);
    // Entries are cut from the end, so the ones unused for longest go first.
    if (history.size() > HistoryLimit)
        history.resize(HistoryLimit);
    combo.clear();
    for (const std::string& entry : history)
        combo.addItem(ui::ToQString(entry));
    combo.setCurrentIndex(0);
}

// The one-column rows of the statement into an empty combo.
void FillOnce(QComboBox* combo, const char* sql)
{
    // A combo that already has rows is left alone, so callers may call this on every update and
    // the query runs once. After a failed or empty query the count is still zero and the next call
    // tries again.
    if (!combo || combo->count() > 0)
        return;
    CRoleListRec rows(nullptr);
    if (!LibraryOpenRecordSet(rows, sql, true, combo->window()))
        return;
    for (; !rows.IsEOF(); rows.MoveNext())
        combo->addItem(ui::ToQString(rows.m_text));
    rows.Close();
    // Qt selects the first item added to an empty combo. Clearing that keeps the first name from
    // becoming a filter the user never chose.
    combo->setCurrentIndex(-1);
}

}

shelfwork::CPage1::CPage1(QWidget* parent)
    : CDialog(2006, parent), m_modules(new CComboModules(nullptr, this)),
      m_sections(new CComboBoxExUnicode(this))
{
    m_modules->hide();
    m_sections->hide();
}

shelfwork::CPage1::~CPage1() = default;

bool shelfwork::CPage1::OnInitDialog()
{
    // The two custom combos made hidden in the constructor are tied to their template ids here,
    // ahead of the base initialisation and of any use of their contents.
    ui::SubclassDlgItem(*m_modules, *this, ModuleCombo);
    ui::SubclassDlgItem(*m_sections, *this, SectionCombo);
    CDialog::OnInitDialog();
    m_modules->Init("");
    m_modules->setCurrentIndex(m_modules->Find("@ALL_AND_FREE"));
    m_objectHistory = ReadHistory("ObjectField");
    m_searchHistory = ReadHistory("SearchField");
    for (const auto& [id, history] : {std::pair{ObjectCombo, &m_objectHistory},
                                      std::pair{TextCombo, &m_searchHistory}}) {
        QComboBox* combo = Combo(*this, id);
        CComboBoxUnicode::Subclass(*combo);
        for (const std::string& entry : *history)
            combo->addItem(ui::ToQString(entry));
        // The old entries are offered in the list only; the field itself starts blank, so an
        // earlier search does not narrow a new one.
        combo->setCurrentIndex(-1);
        combo->setEditText({});
    }
    m_sections->setIconSize(QSize(16, 16));
    for (const KindBox& kind : KindBoxes) {
        QCheckBox* box = Box(*this, kind.id);
        box->setChecked(true);
        // The clicked signal comes from the user's clicks and not from setChecked. Code that sets
        // these boxes itself, such as ToggleKinds and ChooseObject, must therefore call
        // FillSections afterwards.
        connect(box, &QCheckBox::clicked, this, [this] { FillSections(); });
    }
    Box(*this, DescriptionsBox)->setChecked(true);
    QComboBox* text = Combo(*this, TextCombo);
    connect(text, &QComboBox::editTextChanged, this,
            [this](const QString& typed) { UpdateTextOptions(typed); });
    connect(text, &QComboBox::activated, this,
            [this, text](int index) { UpdateTextOptions(text->itemText(index)); });
    FillSections();
    return true;
}

// Only the enabled state changes. A box keeps its check while disabled, and FillRequest still
// turns that check into a flag.
void shelfwork::CPage1::UpdateTextOptions(const QString& text)
{
    for (const int id : {WholeWordBox, MatchCaseBox, DescriptionsBox})
        GetDlgItem(id)->setEnabled(!text.isEmpty());
}

// Rebuilds the section list for the kinds now checked and keeps the chosen section if it is still
// offered. The choice is remembered by its text, because a section's row shifts as others come and
// go.
void shelfwork::CPage1::FillSections()
{
    const QString allSections = ui::ToQString(shelfwork::LoadLibraryString(AllSectionsText));
    const QString chosen = m_sections->currentIndex() >= 0 ? m_sections->currentText()
                                                           : allSections;
    // The section pictures: a strip of 16 by 16 pictures on white.
    QPixmap strip;
    {
        // The inner block limits the switch to the library's resources to the loading of this one
        // bitmap.
        CSetResourceHandle resources(&shelfwork::LibraryResources());
        strip = ui::LoadBitmap(1043);
    }
    if (!strip.isNull())
        strip.setMask(strip.createMaskFromColor(Qt::white));
    const auto picture = [&](int image) {
        // Pictures lie side by side, so picture 10 is the square that starts at x = 160. Without a
        // strip the items simply have no icon.
        return strip.isNull() ? QIcon() : QIcon(strip.copy(image * 16, 0, 16, 16));
    };
    m_sections->clear();
    // Section number 0 stands for all sections and is present whatever is checked. Each item
    // carries its number as data, since skipped sections make the row differ from the number.
    m_sections->addItem(picture(10), allSections, 0);
    for (int section = 1; section < ObjectSearchSectionCount; ++section) {
        // Section 27 is left out whatever kinds are checked.
        if (section == 27)
            continue;
        bool offered = false;
        // One checked kind with a nonzero segment for the section is enough to offer it. With no
        // kind checked, only the first item remains.
        for (const KindBox& kind : KindBoxes)
            offered = offered || (Checked(*this, kind.id) && SectionSegment(section, kind.kind) != 0);
        if (!offered)
            continue;
        const ObjectSearchSection& entry = ObjectSearchSectionAt(section);
        m_sections->addItem(picture(entry.image), ui::ToQString(entry.name), section);
    }
    const int kept = m_sections->findText(chosen);
    // A section that is no longer offered falls back to row 0, all sections.
    m_sections->setCurrentIndex(kept >= 0 ? kept : 0);
}

// Checks all kind boxes, or clears them if every one except modules is already checked. With the
// six others on and modules off, all seven end up cleared; with one of the six off, all seven are
// checked.
void shelfwork::CPage1::ToggleKinds()
{
    bool allObjects = true;
    for (const KindBox& kind : KindBoxes)
        if (kind.kind != BRTypeModule)
            allObjects = allObjects && Checked(*this, kind.id);
    for (const KindBox& kind : KindBoxes)
        Box(*this, kind.id)->setChecked(!allObjects);
    FillSections();
}

// The event position and the group's geometry are both in the page's coordinates, so they compare
// directly.
void shelfwork::CPage1::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The group box takes no clicks: a double click inside its frame comes to the page.
    if (QWidget* group = GetDlgItem(KindGroup);
        group && group->geometry().contains(event->position().toPoint())) {
        ToggleKinds();
        return;
    }
    CDialog::mouseDoubleClickEvent(event);
}

void shelfwork::CPage1::OnCommand(int id)
{
    if (id == ChooseButton) {
        ChooseObject();
        return;
    }
    CDialog::OnCommand(id);
}

// Opens the object chooser with the typed name as its starting entry. Any result but 1, or an
// empty list, leaves the page as it was; otherwise the first object's name replaces the typed one.
void shelfwork::CPage1::ChooseObject()
{
    TObjectBrowser request;
    request.m_bTypeChoiceEnabled = true;
    request.m_arrObjects.push_back({BRTypeNone, ComboText(*this, ObjectCombo)});
    if (shelfwork::DesignerChooseObjects(this, request) != 1 || request.m_arrObjects.empty())
        return;
    setFocus();
    const TObject& chosen = request.m_arrObjects.front();
    Combo(*this, ObjectCombo)->setEditText(ui::ToQString(chosen.m_name));
    // The chosen object's kind is switched on so that the search covers it. Other boxes keep their
    // state, and a chosen module does not check the modules box.
    for (const KindBox& kind : KindBoxes)
        if (kind.kind == chosen.m_type && kind.kind != BRTypeModule)
            Box(*this, kind.id)->setChecked(true);
    FillSections();
}

// Besides checking that a kind is chosen, this records both typed texts in the histories in
// memory. The combos are refilled with the same text on top, so FillRequest, called later, reads
// what the user typed.
bool shelfwork::CPage1::Validate()
{
    bool anyKind = false;
    for (const KindBox& kind : KindBoxes)
        anyKind = anyKind || Checked(*this, kind.id);
    if (!anyKind) {
        shelfwork::ShowLibraryString(NoKindText, {}, MB_ICONEXCLAMATION, this);
        return false;
    }
    AddToHistory(*Combo(*this, ObjectCombo), m_objectHistory, ComboText(*this, ObjectCombo));
    AddToHistory(*Combo(*this, TextCombo), m_searchHistory, ComboText(*this, TextCombo));
    return true;
}

// Flags are only added here, so the caller must clear m_nFlags first. The object name becomes a
// pattern, while the search text is passed as typed.
void shelfwork::CPage1::FillRequest(OS_INPUT_DATA& request) const
{
    request.m_strModuleCode = m_modules->GetCurrentData();
    request.m_strObjectName = ContainsPattern(ComboText(*this, ObjectCombo));
    request.m_strSearchText = ComboText(*this, TextCombo);
    for (const KindBox& kind : KindBoxes)
        if (Checked(*this, kind.id))
            request.m_nFlags |= kind.flag;
    if (Checked(*this, DescriptionsBox))
        request.m_nFlags |= OS_DESCRIPTIONS;
    if (Checked(*this, WholeWordBox))
        request.m_nFlags |= OS_WHOLE_WORD;
    if (Checked(*this, MatchCaseBox))
        request.m_nFlags |= OS_MATCH_CASE;
    request.m_nSection = m_sections->currentIndex() >= 0 ? m_sections->currentData().toInt() : 0;
}

bool shelfwork::CPage1::SearchInFound() const
{
    return Checked(*this, InFoundBox);
}

// Writes the lists that Validate has built up; until this call they exist only in memory.
void shelfwork::CPage1::SaveHistories() const
{
    WriteHistory("ObjectField", m_objectHistory);
    WriteHistory("SearchField", m_searchHistory);
}

shelfwork::CPage2::CPage2(QWidget* parent) : CDialog(2007, parent) {}

bool shelfwork::CPage2::OnInitDialog()
{
    CDialog::OnInitDialog();
    Box(*this, BaseBox)->setChecked(true);
    // The last four ids repeat the box column of DateBoxes; a date box added there must be
    // connected here as well.
    for (const int id : {BaseBox, SubstitutesBox, SegmentsBox, 3095, 3096, 3093, 3094})
        connect(Box(*this, id), &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    UpdateEnabling();
    return true;
}

void shelfwork::CPage2::UpdateEnabling()
{
    // The role applies to segments and substitutes, so with only the base box checked its combo is
    // disabled. Its names are queried the first time it is needed.
    const bool roles = Checked(*this, SegmentsBox) || Checked(*this, SubstitutesBox);
    QComboBox* role = Combo(*this, RoleCombo);
    role->setEnabled(roles);
    if (roles)
        FillOnce(role, "SELECT [UserName] FROM xUsers");
    for (const DateBox& date : DateBoxes)
        GetDlgItem(date.picker)->setEnabled(Checked(*this, date.box));
}

// The author lists are queried when the page is shown rather than when the dialog opens. Later
// shows find the combos filled and skip the queries.
void shelfwork::CPage2::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    FillOnce(Combo(*this, CreatorCombo),
             "SELECT DISTINCT([Creator]) FROM xObjects ORDER BY [Creator]");
    FillOnce(Combo(*this, EditorCombo), "SELECT DISTINCT([Editor]) FROM xObjects ORDER BY [Editor]");
}

// With no area checked the user is asked: Yes checks the base box and lets the search go on, any
// other answer stops it.
bool shelfwork::CPage2::Validate()
{
    if (Checked(*this, BaseBox) || Checked(*this, SubstitutesBox) || Checked(*this, SegmentsBox))
        return true;
    if (shelfwork::ShowLibraryString(NoAreaText, {}, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return false;
    Box(*this, BaseBox)->setChecked(true);
    // Needed because setChecked does not raise the clicked signal that normally leads here.
    UpdateEnabling();
    return true;
}

// Like the first page, this only adds flags. Combo texts are read even when the combo is disabled,
// so a role typed earlier still goes into the request.
void shelfwork::CPage2::FillRequest(OS_INPUT_DATA& request) const
{
    request.m_strRole = ContainsPattern(ComboText(*this, RoleCombo));
    request.m_strCreator = ContainsPattern(ComboText(*this, CreatorCombo));
    request.m_strEditor = ContainsPattern(ComboText(*this, EditorCombo));
    if (Checked(*this, BaseBox))
        request.m_nFlags |= OS_AREA_BASE;
    if (Checked(*this, SubstitutesBox))
        request.m_nFlags |= OS_AREA_SUBSTITUTES;
    if (Checked(*this, SegmentsBox))
        request.m_nFlags |= OS_AREA_EXT_SEGMENTS;
    for (const DateBox& date : DateBoxes) {
        if (Checked(*this, date.box))
            request.m_nFlags |= date.flag;
        // The date is copied whether or not its box is checked; the flag alone tells that it was
        // asked for. The cast is unchecked, so each picker id must name a CDateTimeCtrl.
        const QDate picked = static_cast<CDateTimeCtrl*>(GetDlgItem(date.picker))->GetDate();
        (request.*date.date).SetDate(picked.year(), picked.month(), picked.day());
    }
}

CObjectSearchDlg::CObjectSearchDlg(CObjectSearch& engine, QWidget* parent)
    : CDialog(2005, parent), m_engine(engine), m_tabs(new QTabBar(this))
{
}

// A running search holds this dialog's address for SearchEnded. Stopping is only a request, so the
// wait is what keeps the callback from reaching a destroyed dialog.
CObjectSearchDlg::~CObjectSearchDlg()
{
    if (m_engine.IsSearching()) {
        m_engine.RequestStop();
        m_engine.WaitForSearch();
    }
}

int CObjectSearchDlg::DoModal()
{
    // The library's resources stay selected until the modal loop returns.
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    return CDialog::DoModal();
}

bool CObjectSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    setWindowIcon(ui::LoadIcon(2004));
    QRect area;
    // The template's tab control only marks the place. It is hidden, the tab bar takes the top of
    // its area and the pages the rest: in an area 300 high, a bar of 24 leaves pages of 276.
    if (QWidget* place = GetDlgItem(TabControl)) {
        area = place->geometry();
        place->hide();
    }
    m_tabs->addTab(QStringLiteral("Параметры"));
    m_tabs->addTab(QStringLiteral("Дополнительно"));
    m_tabs->setDrawBase(true);
    m_tabs->setGeometry(area.x(), area.y(), area.width(), m_tabs->sizeHint().height());
    m_tabs->show();
    const QRect pages(area.x(), area.y() + m_tabs->height(), area.width(),
                      area.height() - m_tabs->height());
    m_page2 = new shelfwork::CPage2(this);
    m_page2->Create(this);
    m_page1 = new shelfwork::CPage1(this);
    m_page1->Create(this);
    for (CDialog* page : {static_cast<CDialog*>(m_page1), static_cast<CDialog*>(m_page2)})
        page->setGeometry(pages);
    m_page2->hide();
    m_page1->show();
    // Connected only once both pages exist, because adding the first tab already raises
    // currentChanged. Both pages live on while hidden, so a search can read either one.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        CDialog* shown = tab == 0 ? static_cast<CDialog*>(m_page1) : m_page2;
        CDialog* hidden = tab == 0 ? static_cast<CDialog*>(m_page2) : m_page1;
        hidden->hide();
        shown->show();
        shown->setFocus();
    });
    m_animation = dynamic_cast<CAnimateCtrl*>(GetDlgItem(Animation));
    // The animation is optional; SetSearching also tests for it.
    if (m_animation)
        m_animation->Open(1008);
    return true;
}

void CObjectSearchDlg::SelectTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

bool CObjectSearchDlg::IsSearching() const
{
    return m_engine.IsSearching();
}

void CObjectSearchDlg::OnCommand(int id)
{
    if (id == SearchButton)
        OnSearch();
    else if (id == StopButton)
        OnStop();
    else
        CDialog::OnCommand(id);
}

// Closing is refused while a search runs. This is also where the histories reach the profile,
// before the base class ends the dialog.
void CObjectSearchDlg::OnCancel()
{
    if (IsSearching())
        return;
    m_page1->SaveHistories();
    CDialog::OnCancel();
}

// Switches all controls between idle and searching. The pages are locked but keep their values,
// and the default button moves with the state, so Enter starts a search or stops it.
void CObjectSearchDlg::SetSearching(bool searching)
{
    auto* search = qobject_cast<QPushButton*>(GetDlgItem(SearchButton));
    auto* stop = qobject_cast<QPushButton*>(GetDlgItem(StopButton));
    search->setEnabled(!searching);
    search->setDefault(!searching);
    stop->setEnabled(searching);
    stop->setDefault(searching);
    m_tabs->setEnabled(!searching);
    m_page1->setEnabled(!searching);
    m_page2->setEnabled(!searching);
    GetDlgItem(CloseButton)->setEnabled(!searching);
    if (m_animation) {
        if (searching)
            m_animation->Play(0, 10, static_cast<std::uint32_t>(-1));
        else
            m_animation->Stop();
    }
    // Focus moves last, since Qt gives no focus to a disabled widget and the target may have been
    // enabled only just above.
    if (searching) {
        stop->setFocus();
    } else {
        (m_tabs->currentIndex() == 0 ? static_cast<CDialog*>(m_page1) : m_page2)->setFocus();
    }
    update();
}

// Validates both pages, showing the one that refuses, then gathers one request from them and hands
// it to the engine. The controls come back through SearchEnded, or at once if the start fails.
void CObjectSearchDlg::OnSearch()
{
    if (IsSearching())
        return;
    if (!m_page1->Validate()) {
        SelectTab(0);
        return;
    }
    if (!m_page2->Validate()) {
        SelectTab(1);
        return;
    }
    // The request is read from the controls here, before the worker starts.
    OS_INPUT_DATA request;
    // Both pages add their flags to this value, so it has to start at zero.
    request.m_nFlags = 0;
    m_page1->FillRequest(request);
    m_page2->FillRequest(request);
    // Set before the start so that even a search that ends at once has its SetSearching(false)
    // come last.
    SetSearching(true);
    if (!m_engine.StartSearch(m_page1->SearchInFound(), request, &SearchEnded, this))
        SetSearching(false);
}

// During a search this only asks the engine to stop; the controls stay locked until SearchEnded
// runs.
void CObjectSearchDlg::OnStop()
{
    if (IsSearching())
        m_engine.RequestStop();
    else
        SetSearching(false);
}

// The engine's completion callback; the pointer is the dialog that OnSearch passed to StartSearch.
// It changes widgets, so it has to run on the GUI thread. The controls are released before the
// message box, which appears only if there are failures and a handler.
void CObjectSearchDlg::SearchEnded(void* dialog)
{
    auto* self = static_cast<CObjectSearchDlg*>(dialog);
    self->SetSearching(false);
    // What could not be searched, once, with the hits left in the list.
    if (const std::string failures = self->m_engine.FailureMessage(); !failures.empty())
        if (CErrorHandler* handler = GetLibraryErrorHandler())
            handler->ErrMessageBox(failures, self, nullptr, MB_ICONEXCLAMATION);
}

// Blocks until the dialog closes and returns its result. The dialog is local and works on this
// engine, so its destructor finishes any running search before the call returns.
int CObjectSearch::CreateBrowser()
{
    CObjectSearchDlg dialog(*this, ui::MainWindow());
    return dialog.DoModal();
}
