// The pages of the export wizard.
#include "quormover/ExportPages.h"

#include "quormover/CDlgSqlQuery.h"
#include "quormover/CExpManager.h"
#include "quormover/Installation.h"

#include "MoverResources_p.h"

#include <quillset/CFileDialogEx.h>
#include <quorcore/CBrowserEdit.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>

namespace {

// The length handed to the ReadSetting calls below. The header comment is stored escaped, so a
// backslash or a line break character takes two characters of the stored value.
constexpr int SettingLength = 2048;
constexpr int BrowseButtonWidth = 17;

// SaveSettings and LoadSettings must name the same section and key: a name changed on one side
// only leaves the stored value unread.
constexpr const char* HeaderSection = "PageHeader";
constexpr const char* OptionsSection = "PageOptions";
constexpr const char* ExtendSection = "PageExtend";

// Puts a '\r' before a '\n' that has none and copies the rest: "a\nb\r\nc" becomes "a\r\nb\r\nc".
// Text already in that form comes back unchanged, so a second pass does no harm.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The test for i == 0 comes first, so text[i - 1] is not read before the start of the
        // text.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// Moves the state in the direction pDX gives. When the id has no control, or one that is not a
// QCheckBox, `value` keeps what it held; reading a box yields 0 or 1, while showing accepts any
// non-zero value as checked.
void ExchangeCheck(CDataExchange* pDX, int id, int& value)
{
    auto* box = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(id));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

// Passes over a missing control and touches the widget only when its state differs, so
// UpdateControls can run repeatedly without needless state changes.
void Enable(const CDialog& page, int id, bool on)
{
    if (QWidget* control = page.GetDlgItem(id); control && control->isEnabled() != on)
        control->setEnabled(on);
}

// The check mark is the row's state image, as in a Win32 list view: 1 is the empty box, 2 the
// checked one, and 0 means no box, which counts as unchecked here.
bool IsRowChecked(const CListBase& list, int row)
{
    return list.GetItemState(row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

// The saved keys' rows checked, the first row selected when none is.
void RestoreChecks(CExpContext& context, CListExpBrowserChoiceBase& list, int savedList)
{
    // The list must be filled before this runs, since keys are matched against existing rows. It
    // sets check marks but clears none, and a saved key without a matching row has no effect.
    CArrayPtrsEx<CommonExpObject> keys;
    // The install page keeps its tabs' lists in this same group, numbered 0 to TabCount - 1, so
    // `savedList` has to lie outside that range or the two would overwrite each other.
    context.TakeSavedList(savedList, CExpSelectionStore::Install, keys);
    for (int row = 0; row < list.GetItemCount() && !keys.IsEmpty(); ++row) {
        const ExpObject* object = list.RowObject(row);
        CommonExpObject key;
        if (!object || !object->GetCommonKey(key))
            continue;
        // The first match ends the search; a key saved twice checks its row once.
        for (const auto& saved : keys)
            if (IsSameKey(*saved, key)) {
                list.SetItemState(row, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
                break;
            }
    }
}

// The keys of the checked rows replace the saved list.
void StoreChecks(CExpContext& context, CListExpBrowserChoiceBase& list, int savedList)
{
    // With no row checked the array stays empty and is still put in place, so that clearing the
    // last check also clears the stored list. Rows without an object or without a common key are
    // left out.
    CArrayPtrsEx<CommonExpObject> keys;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const ExpObject* object = list.RowObject(row);
        auto key = std::make_unique<CommonExpObject>();
        if (IsRowChecked(list, row) && object && object->GetCommonKey(*key))
            keys.Add(std::move(key));
    }
    context.PutSavedList(savedList, CExpSelectionStore::Install, keys);
}

// The checked rows' objects move to the target (its earlier ones deleted).
void TakeChecked(CListExpBrowserChoiceBase& list, CArrayPtrsEx<ExpObject>& target)
{
    // The target is emptied even when no row is checked. Ownership passes through the unique_ptr,
    // and a row that gives no object adds nothing.
    target.DeleteAll();
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (IsRowChecked(list, row))
            if (std::unique_ptr<ExpObject> object = list.ReleaseObject(row))
                target.Add(std::move(object));
}

// Fills the list once and makes sure a non-empty one starts with a selected, focused row.
// GetNextItem searches from the start because of the -1, and a negative result means that nothing
// is selected yet.
void FillList(CListExpBrowserChoiceBase& list)
{
    list.Init();
    list.SetCheckBoxes(true);
    list.SetSingleSelection(true);
    list.ResetData(true, 1);
    if (list.GetItemCount() > 0 && list.GetNextItem(-1, LVNI_SELECTED) < 0)
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

}

namespace quormover {

// Turns line breaks into visible pairs so the text fits on one line. The backslash is doubled too:
// a typed backslash and n become three characters, a real line feed two, and without the doubling
// both would read back as a line feed.
std::string EscapeSettingText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The inverse of EscapeSettingText, read left to right in pairs. For two backslashes and an n, the
// pair gives one backslash and the n is then copied as a plain letter, not taken for a line feed.
std::string UnescapeSettingText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no partner and is kept, so the switch below has a
        // character of the text to look at.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
        case '\\':
            out += '\\';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        default:
            // Not one of ours: kept as it stands.
            out += text[i];
            // Skips the extra step below, so the character after the backslash gets its own turn:
            // a backslash and x come out as both characters.
            continue;
        }
        // Steps over the second character of the pair; the loop's own increment does the rest.
        ++i;
    }
    return out;
}

// Text that is empty or does not start with a number gives 0, which the callers read as an option
// switched off or as the first tab.
int SettingNumber(const std::string& text)
{
    return std::atoi(text.c_str());
}

}

// The header page.

CDlgPageHeader::CDlgPageHeader(CExpManager* context) : CDlgPageCommon(TemplateId, context) {}

CDlgPageHeader::~CDlgPageHeader() = default;

void CDlgPageHeader::DoDataExchange(CDataExchange* pDX)
{
    CDlgPageCommon::DoDataExchange(pDX);
    // The edit is made in the first pass towards the controls. Such a pass must precede the first
    // UpdateData(true), because the saving branch below uses m_commentEdit without a test.
    if (!pDX->m_bSaveAndValidate && !m_commentEdit) {
        m_commentEdit = new QPlainTextEdit(this);
        // Tab moves on to the next control instead of putting a tab character into the comment.
        m_commentEdit->setTabChangesFocus(true);
        m_commentEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    // UpdateData(false) runs many times in the page's life; the comparison keeps the edit from
    // being attached again.
    if (!pDX->m_bSaveAndValidate && ui::DialogItem(*this, CommentId) != m_commentEdit)
        ui::SubclassDlgItem(*m_commentEdit, *this, CommentId);
    DDX_Text(pDX, DevIdId, m_strDevID);
    DDX_Text(pDX, CompanyId, m_strCompany);
    DDX_Text(pDX, FileVersionId, m_strFileVersion);
    DDX_Text(pDX, RepositoryVersionId, m_strRepositoryVersion);
    // toPlainText gives line breaks as a lone '\n', while the member holds them as "\r\n". The
    // settings and the context therefore receive the second form.
    if (pDX->m_bSaveAndValidate)
        m_strComment = WithCrLf(ui::FromQString(m_commentEdit->toPlainText()));
    else
        m_commentEdit->setPlainText(ui::ToDisplayText(m_strComment));
}

bool CDlgPageHeader::InitPage()
{
    m_strDevID = quormover::InstallationDevId();
    m_strCompany = quormover::InstallationCompany();
    std::string version;
    // On failure the field is shown empty, whatever the call may have left in `version`.
    m_strRepositoryVersion = m_pContext->GetRepositoryVersion(version, nullptr) ? version : "";
    m_strFileVersion = CExpContextBase::FileVersion;
    UpdateData(false);
    return true;
}

// Clears the comment alone: the other four fields are filled by InitPage and are not the user's
// choices to reset.
void CDlgPageHeader::ClearPage()
{
    m_strComment.clear();
    UpdateData(false);
}

void CDlgPageHeader::SaveSettings()
{
    // Fetches the controls first, or the comment from the last exchange would be saved. The other
    // fields are not stored, as InitPage obtains them anew.
    UpdateData(true);
    m_pContext->WriteSetting(HeaderSection, "PageHeaderComment",
                             quormover::EscapeSettingText(m_strComment).c_str());
}

void CDlgPageHeader::LoadSettings()
{
    m_strComment = quormover::UnescapeSettingText(
        m_pContext->ReadSetting(HeaderSection, "PageHeaderComment", SettingLength));
    UpdateData(false);
}

// Copies the members, not the controls, so the typed text must have been fetched by
// UpdateData(true) before this call.
void CDlgPageHeader::ApplyToContext()
{
    m_pContext->m_strDevID = m_strDevID;
    m_pContext->m_strCompany = m_strCompany;
    m_pContext->m_strFileVersion = m_strFileVersion;
    m_pContext->m_strRepositoryVersion = m_strRepositoryVersion;
    m_pContext->m_strComment = m_strComment;
    // The time is that of this call, not of the page's opening.
    m_pContext->m_dtCompile = COleDateTime::GetCurrentTime();
}

void CDlgPageHeader::GetPageTitle(std::string& text)
{
    text = quormover::LoadString(9041);
}

// The options page.

CDlgPageOptions::CDlgPageOptions(CExpManager* context) : CDlgPageCommon(TemplateId, context) {}

CDlgPageOptions::~CDlgPageOptions() = default;

void CDlgPageOptions::DoDataExchange(CDataExchange* pDX)
{
    CDlgPageCommon::DoDataExchange(pDX);
    ExchangeCheck(pDX, IncludeModId, m_bIncludeMod);
    ExchangeCheck(pDX, DisableArchId, m_bDisableArch);
    ExchangeCheck(pDX, WriteEditorId, m_bWriteEditor);
    ExchangeCheck(pDX, WriteCreatorId, m_bWriteCreator);
    DDX_Text(pDX, EditorNameId, m_strEditorName);
    DDX_Text(pDX, CreatorNameId, m_strCreatorName);
}

// Judges by the members, so a click on a box takes effect here only after UpdateData(true) has
// fetched it. A disabled name field keeps its text.
void CDlgPageOptions::UpdateControls()
{
    Enable(*this, EditorNameId, m_bWriteEditor != 0);
    Enable(*this, CreatorNameId, m_bWriteCreator != 0);
}

void CDlgPageOptions::ClearPage()
{
    m_bIncludeMod = m_bDisableArch = m_bWriteEditor = m_bWriteCreator = 0;
    m_strEditorName.clear();
    m_strCreatorName.clear();
    UpdateData(false);
}

void CDlgPageOptions::SaveSettings()
{
    UpdateData(true);
    // Flags are stored as decimal text, which SettingNumber turns back into a number on loading.
    const auto flag = [this](const char* key, int value) {
        m_pContext->WriteSetting(OptionsSection, key, text::Format("%d", value).c_str());
    };
    flag("PageOptionsIncludeMod", m_bIncludeMod);
    flag("PageOptionsDisableArch", m_bDisableArch);
    flag("PageOptionsWriteEditor", m_bWriteEditor);
    flag("PageOptionsWriteCreator", m_bWriteCreator);
    m_pContext->WriteSetting(OptionsSection, "PageOptionsWriteEditorName",
                             m_strEditorName.c_str());
    m_pContext->WriteSetting(OptionsSection, "PageOptionsWriteCreatorName",
                             m_strCreatorName.c_str());
}

void CDlgPageOptions::LoadSettings()
{
    const auto read = [this](const char* key) {
        return m_pContext->ReadSetting(OptionsSection, key, SettingLength);
    };
    // Any non-zero number becomes 1, so the members hold 0 or 1 as they do after ExchangeCheck.
    const auto flag = [&](const char* key) {
        return quormover::SettingNumber(read(key)) != 0 ? 1 : 0;
    };
    m_bIncludeMod = flag("PageOptionsIncludeMod");
    m_bDisableArch = flag("PageOptionsDisableArch");
    m_bWriteEditor = flag("PageOptionsWriteEditor");
    m_bWriteCreator = flag("PageOptionsWriteCreator");
    m_strEditorName = read("PageOptionsWriteEditorName");
    m_strCreatorName = read("PageOptionsWriteCreatorName");
    UpdateData(false);
}

// The names are handed over even when their flags are off; the flags travel beside them.
void CDlgPageOptions::ApplyToContext()
{
    m_pContext->m_bIncludeModuleLinks = m_bIncludeMod != 0;
    m_pContext->m_bDisableArchive = m_bDisableArch != 0;
    m_pContext->m_bWriteEditor = m_bWriteEditor != 0;
    m_pContext->m_bWriteCreator = m_bWriteCreator != 0;
    m_pContext->m_strEditorName = m_strEditorName;
    m_pContext->m_strCreatorName = m_strCreatorName;
}

void CDlgPageOptions::GetPageTitle(std::string& text)
{
    text = quormover::LoadString(9045);
}

// The extended page.

CDlgPageExtended::CDlgPageExtended(CExpManager* context)
    : CDlgPageCommon(TemplateId, context), m_developers(context), m_applications(context),
      m_scriptBefore(std::make_unique<CBrowserEdit>()),
      m_scriptAfter(std::make_unique<CBrowserEdit>())
{
}

CDlgPageExtended::~CDlgPageExtended() = default;

void CDlgPageExtended::DoDataExchange(CDataExchange* pDX)
{
    CDlgPageCommon::DoDataExchange(pDX);
    // The lists and script edits belong to the page object and take the place of the dialog's
    // controls. Each is attached only while the dialog's item is still another widget, so later
    // passes leave them alone.
    if (!pDX->m_bSaveAndValidate) {
        if (ui::DialogItem(*this, DevelopersId) != &m_developers)
            m_developers.SubclassDlgItem(DevelopersId, this);
        if (ui::DialogItem(*this, ApplicationsId) != &m_applications)
            m_applications.SubclassDlgItem(ApplicationsId, this);
        if (ui::DialogItem(*this, ScriptBeforeId) != m_scriptBefore.get())
            ui::SubclassDlgItem(*m_scriptBefore, *this, ScriptBeforeId);
        if (ui::DialogItem(*this, ScriptAfterId) != m_scriptAfter.get())
            ui::SubclassDlgItem(*m_scriptAfter, *this, ScriptAfterId);
    }
    DDX_Text(pDX, ScriptBeforeId, m_strScriptBefore);
    DDX_Text(pDX, ScriptAfterId, m_strScriptAfter);
}

// Must come before LoadSettings: RestoreChecks can mark only the rows that FillList has brought in
// here.
bool CDlgPageExtended::InitPage()
{
    m_scriptBefore->Init(this, ScriptBeforeButtonId, BrowseButtonWidth);
    m_scriptAfter->Init(this, ScriptAfterButtonId, BrowseButtonWidth);
    FillList(m_developers);
    FillList(m_applications);
    return true;
}

void CDlgPageExtended::OnCommand(int id)
{
    if (id == ScriptBeforeButtonId)
        ChooseScript(m_strScriptBefore);
    else if (id == ScriptAfterButtonId)
        ChooseScript(m_strScriptAfter);
}

// `path` is one of the two script members. Fetching first preserves what was typed in the other
// field, which the closing UpdateData(false) would otherwise overwrite with its old value. Leaving
// the dialog by anything but OK empties the path.
void CDlgPageExtended::ChooseScript(std::string& path)
{
    UpdateData(true);
    CFileDialogEx dialog(true, "", "", quormover::LoadString(27006).c_str(), this);
    path = dialog.DoModal() == IDOK ? dialog.GetPathName() : std::string();
    UpdateData(false);
}

void CDlgPageExtended::ClearPage()
{
    m_strScriptBefore.clear();
    m_strScriptAfter.clear();
    CWaitCursor wait;
    // The casts give the two lists, which are of different classes, one pointer type for the loop.
    // State image 1 is the empty box: the rows stay, only their checks go.
    for (CListExpBrowserChoiceBase* list :
         {static_cast<CListExpBrowserChoiceBase*>(&m_developers),
          static_cast<CListExpBrowserChoiceBase*>(&m_applications)})
        for (int row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
    UpdateData(false);
}

void CDlgPageExtended::SaveSettings()
{
    UpdateData(true);
    m_pContext->WriteSetting(ExtendSection, "PageExtendScriptBefore", m_strScriptBefore.c_str());
    m_pContext->WriteSetting(ExtendSection, "PageExtendScriptAfter", m_strScriptAfter.c_str());
    StoreChecks(*m_pContext, m_developers, DevelopersList);
    StoreChecks(*m_pContext, m_applications, ApplicationsList);
}

void CDlgPageExtended::LoadSettings()
{
    m_strScriptBefore =
        m_pContext->ReadSetting(ExtendSection, "PageExtendScriptBefore", SettingLength);
    m_strScriptAfter =
        m_pContext->ReadSetting(ExtendSection, "PageExtendScriptAfter", SettingLength);
    // Shows the script paths; the check marks are no part of the data exchange and are set
    // directly in the lists afterwards.
    UpdateData(false);
    RestoreChecks(*m_pContext, m_developers, DevelopersList);
    RestoreChecks(*m_pContext, m_applications, ApplicationsList);
}

// The script paths are copied, but the checked rows give up their objects. StoreChecks and
// RestoreChecks need those objects to form the keys, so settings belong before this call.
void CDlgPageExtended::ApplyToContext()
{
    m_pContext->m_strScriptBefore = m_strScriptBefore;
    m_pContext->m_strScriptAfter = m_strScriptAfter;
    TakeChecked(m_developers, m_pContext->m_developers);
    TakeChecked(m_applications, m_pContext->m_applications);
}

// Leaves `text` as it was when the focus is on neither list.
void CDlgPageExtended::GetPaneText(std::string& text)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == &m_developers)
        m_developers.GetStatusText(text);
    else if (focus == &m_applications)
        m_applications.GetStatusText(text);
}

void CDlgPageExtended::GetPageTitle(std::string& text)
{
    text = quormover::LoadString(9042);
}

// The install and delete pages.

CDlgPageTabbedObjectsCommon::CDlgPageTabbedObjectsCommon(const Kind& kind, CExpManager* context)
    : CDlgPageCommon(kind.templateId, context), m_tabPages(context), m_kind(kind),
      m_tabs(std::make_unique<quormover::CTabCtlex>())
{
}

CDlgPageTabbedObjectsCommon::~CDlgPageTabbedObjectsCommon()
{
    // The tab pages are children of this page: they go first.
    m_tabPages.DeleteAll();
}

void CDlgPageTabbedObjectsCommon::DoDataExchange(CDataExchange* pDX)
{
    CDlgPageCommon::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate && ui::DialogItem(*this, TabId) != m_tabs.get())
        ui::SubclassDlgItem(*m_tabs, *this, TabId);
}

bool CDlgPageTabbedObjectsCommon::InitPage()
{
    // The tab pages get the frame's area less one pixel on each side: a frame of 200 by 100 gives
    // 198 by 98. Without the frame the rectangle stays empty.
    QRect rect;
    if (QWidget* bounds = GetDlgItem(FrameId))
        rect = bounds->geometry().adjusted(1, 1, -1, -1);
    m_images.Create(16, 16);
    quormover::AddStripImages(m_images, 27007);
    m_tabs->clear();
    // The tab widget receives empty placeholders; the real pages are children of this dialog laid
    // over the frame. Captions are read from consecutive ids, tab 2 taking 27013, so the tab order
    // must follow the string table.
    for (int i = 0; i < TabCount; ++i) {
        m_tabs->addTab(new QWidget, ui::ToQString(quormover::LoadString(
                                         27011 + static_cast<std::uint32_t>(i))));
        m_tabImages[i] = i;
        m_tabs->setTabIcon(i, QIcon(m_images.GetImage(i)));
    }
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged, before CreatePages has run.
    connect(m_tabs.get(), &QTabWidget::currentChanged, this, [this](int i) { SelectTab(i); });
    m_tabPages.DeleteAll();
    if (!m_tabPages.CreatePages(this, rect))
        return false;
    // Brings the pages in front of the tab widget, which would otherwise cover them.
    for (const auto& tabPage : m_tabPages)
        tabPage->raise();
    SelectTab(0);
    return true;
}

int CDlgPageTabbedObjectsCommon::TabImage(int i) const
{
    return i >= 0 && i < TabCount ? m_tabImages[i] : -1;
}

void CDlgPageTabbedObjectsCommon::SelectTab(int i)
{
    // Also catches the -1 that currentChanged sends when the last tab is removed.
    if (i < 0 || i >= static_cast<int>(m_tabPages.GetSize()))
        return;
    // setCurrentIndex emits currentChanged and so enters this method again. The inner call finds
    // the index already equal and goes no deeper; the outer one then shows the same page once
    // more, which changes nothing.
    if (m_tabs->currentIndex() != i)
        m_tabs->setCurrentIndex(i);
    m_tabs->m_pCurrentPage = m_tabPages.Page(i);
    m_tabPages.ShowPage(i);
}

// Images 0 to TabCount - 1 mark tabs with rows, the next TabCount the same tabs when empty. Tab 2
// thus goes from image 2 to 2 + TabCount when its last row leaves, and back when one arrives.
// InitPage starts with the first set, and the first call here corrects the empty tabs.
void CDlgPageTabbedObjectsCommon::UpdateTabImages()
{
    for (int i = 0; i < m_tabs->count() && i < TabCount; ++i) {
        CDlgTabPageBase* tabPage = m_tabPages.Page(i);
        CListExpSimpleBase* list = tabPage ? tabPage->GetList() : nullptr;
        // A tab without a page or list ends the whole pass, so the tabs after it keep their icons.
        if (!list)
            break;
        int image = m_tabImages[i];
        const bool rows = list->GetItemCount() > 0;
        if (image >= TabCount && rows)
            image -= TabCount;
        else if (image < TabCount && !rows)
            image += TabCount;
        // The icon is set only on a change between empty and filled, which spares the tab bar a
        // repaint on each call.
        if (image != m_tabImages[i]) {
            m_tabImages[i] = image;
            m_tabs->setTabIcon(i, QIcon(m_images.GetImage(image)));
        }
    }
}

void CDlgPageTabbedObjectsCommon::UpdateControls()
{
    UpdateTabImages();
    // Exactly one of the two ways of adding is open at a time, as both buttons hang on
    // AddsFromList().
    Enable(*this, FromListId, AddsFromList());
    Enable(*this, ManualId, !AddsFromList());
    bool rowSelected = false;
    if (CDlgTabPageBase* tabPage = m_tabPages.Page(m_tabs->currentIndex()))
        if (CListExpSimpleBase* list = tabPage->GetList())
            rowSelected = list->GetItemCount() > 0 && list->GetSelectedCount() > 0;
    Enable(*this, DeleteId, rowSelected);
}

// Works on the tab current at the time of the command. The two adding commands test AddsFromList()
// again, so one that arrives in the wrong mode does nothing.
void CDlgPageTabbedObjectsCommon::OnCommand(int id)
{
    const int tab = m_tabs->currentIndex();
    switch (id) {
    case FromListId:
        if (AddsFromList()) {
            CWaitCursor wait;
            m_tabPages.AddFromChoice(tab);
        }
        break;
    case ManualId:
        if (!AddsFromList())
            m_tabPages.AddManually(tab);
        break;
    case QueryId:
        OnQuery();
        break;
    case DeleteId:
        m_tabPages.DeleteSelected(tab);
        break;
    default:
        break;
    }
}

void CDlgPageTabbedObjectsCommon::OnQuery()
{
    CDlgSqlQuery dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    // The query itself decides which tab receives the result; -1 leaves the current tab in front.
    const int tab = m_tabPages.AddFromQuery(dialog.m_strQuery.c_str());
    if (tab != -1)
        SelectTab(tab);
}

void CDlgPageTabbedObjectsCommon::ClearPage()
{
    m_tabPages.ClearAll();
}

// The saved lists are numbered by tab, so a changed tab order would give one kind's keys to
// another. The tab pages must exist already: keys taken for a missing page are dropped.
void CDlgPageTabbedObjectsCommon::LoadSettings()
{
    for (int i = 0; i < TabCount; ++i) {
        CArrayPtrsEx<CommonExpObject> keys;
        m_pContext->TakeSavedList(i, m_kind.group, keys);
        if (CDlgTabPageBase* tabPage = m_tabPages.Page(i))
            tabPage->SetCommonObjects(keys);
    }
    const int tab = quormover::SettingNumber(
        m_pContext->ReadSetting(m_kind.section, m_kind.tabKey, SettingLength));
    // The stored number is checked against the present tabs; one out of range leaves the current
    // tab as it is.
    if (tab >= 0 && tab < m_tabs->count())
        SelectTab(tab);
}

// Writes a list for each tab, an empty one included, so that keys removed from a tab do not come
// back at the next load.
void CDlgPageTabbedObjectsCommon::SaveSettings()
{
    for (int i = 0; i < TabCount; ++i) {
        CArrayPtrsEx<CommonExpObject> keys;
        if (CDlgTabPageBase* tabPage = m_tabPages.Page(i))
            tabPage->GetCommonObjects(keys);
        m_pContext->PutSavedList(i, m_kind.group, keys);
    }
    m_pContext->WriteSetting(m_kind.section, m_kind.tabKey,
                             text::Format("%d", m_tabs->currentIndex()).c_str());
}

void CDlgPageTabbedObjectsCommon::GetPaneText(std::string& text)
{
    m_tabPages.GetStatusText(m_tabs->currentIndex(), text);
}

void CDlgPageTabbedObjectsCommon::GetPageTitle(std::string& text)
{
    text = quormover::LoadString(m_kind.titleId);
}

// The install and delete pages share their whole behaviour and differ in this record and in
// ApplyToContext.
CDlgPageInstallObjects::CDlgPageInstallObjects(CExpManager* context)
    : CDlgPageTabbedObjectsCommon(
          {TemplateId, "PageInstall", "PageInstallSelectTab", CExpSelectionStore::Install, 9043},
          context)
{
}

void CDlgPageInstallObjects::ApplyToContext()
{
    m_tabPages.TakeInstallObjects();
}

// The tabs bear the same numbers as on the install page; the Remove group keeps the saved lists
// apart, and the section and key names do so for the selected tab.
CDlgPageDeleteObjects::CDlgPageDeleteObjects(CExpManager* context)
    : CDlgPageTabbedObjectsCommon(
          {TemplateId, "PageDelete", "PageDeleteSelectTab", CExpSelectionStore::Remove, 9044},
          context)
{
}

void CDlgPageDeleteObjects::ApplyToContext()
{
    m_tabPages.TakeDeleteObjects();
}
