// The two-file compare: document, views and frames.
#include "quillset/CCompareEditDoc.h"

#include "../editorkit/DialogExchange_p.h"

#include "QuillsetResources_p.h"
#include "quillset/CFileDialogEx.h"
#include "quillset/CMultiDocTemplateEx.h"
#include "quillset/CRookEditController.h"

#include <profile/ApplicationProfile.h>
#include <text/Format.h>
#include <ui/CStatusBar.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QSplitter>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* OptionsSection = "Compare options";
constexpr std::uint32_t CompareNextCommand = 18309;
constexpr std::uint32_t CompareOptionsCommand = 18308;
constexpr std::uint32_t FirstPositionPane = 18302;
constexpr std::uint32_t SecondPositionPane = 18303;

// The whole text with one line feed between lines, and where each line starts in it.
struct TextBlock
{
    // Offsets into this string are what the compare walks along; line and column are worked out
    // again only when a caret has to be placed.
    std::string text;
    std::vector<int> lineStart;

    // A model that reports no lines is still taken as one line, so lineStart has at least the
    // entry 0 and both Offset and Position have a line to work from.
    explicit TextBlock(const SECEdit& model)
    {
        const int lines = std::max(model.GetLineCount(), 1);
        for (int line = 0; line < lines; ++line) {
            if (line > 0)
                text += '\n';
            // Recorded after the line feed is added and before the line's own text, so the start
            // points at the line's first character. The lines "ab" and "cd" give the text "ab\ncd"
            // and the starts 0 and 3.
            lineStart.push_back(static_cast<int>(text.size()));
            text += model.GetLine(line);
        }
    }
    int End() const { return static_cast<int>(text.size()); }
    // The line must be a valid index and the column within the line; ValidCaret checks both before
    // CompareTexts calls this.
    int Offset(int line, int column) const { return lineStart[line] + column; }
    void Position(int offset, int& line, int& column) const
    {
        const auto next = std::upper_bound(lineStart.begin(), lineStart.end(), offset);
        line = static_cast<int>(next - lineStart.begin()) - 1;
        column = offset - lineStart[line];
    }
    // The terminating zero stands past the end.
    char At(int offset) const { return offset < End() ? text[offset] : '\0'; }
};

bool ValidCaret(const SECEdit& model, int line, int column)
{
    const int lines = std::max(model.GetLineCount(), 1);
    if (line < 0 || line >= lines || column < 0)
        return false;
    return column <= std::max(model.GetLineLength(line), 0);
}

// Moves the offset over ignorable characters; true when the text's end was reached.
bool MissedIgnoreChars(const TextBlock& block, int& offset, const CompareIgnore& ignore)
{
    for (;;) {
        const char c = block.At(offset);
        if (c == '\0')
            return true;
        if ((ignore.spaces && c == ' ') || (ignore.tabs && c == '\t')
            || (ignore.lineBreaks && (c == '\r' || c == '\n'))) {
            ++offset;
            continue;
        }
        return false;
    }
}

}

// Compares from the two carets onwards, not from the start of the texts. The line and column
// arguments are both input and output: on CompareError they keep their values, otherwise they
// receive the place where the walk stopped.
eDiffCompare CompareTexts(const SECEdit& first, int& firstLine, int& firstColumn,
                          const SECEdit& second, int& secondLine, int& secondColumn,
                          const CompareIgnore& ignore)
{
    if (!ValidCaret(first, firstLine, firstColumn) || !ValidCaret(second, secondLine, secondColumn))
        return CompareError;
    const TextBlock a(first);
    const TextBlock b(second);
    int offsetA = a.Offset(firstLine, firstColumn);
    int offsetB = b.Offset(secondLine, secondColumn);
    bool differs = false;
    // The end offset itself takes part, where At gives zero. With spaces ignored, "ab" and "a b"
    // match at a, then at b once the space is skipped, then at the two ends; the offsets finish at
    // 3 and 4, both one past the end, which means no difference. For "ab" and "abc" the zero meets
    // c and the loop breaks.
    while (offsetA <= a.End() && offsetB <= b.End()) {
        MissedIgnoreChars(a, offsetA, ignore);
        MissedIgnoreChars(b, offsetB, ignore);
        if (a.At(offsetA) != b.At(offsetB)) {
            differs = true;
            break;
        }
        ++offsetA;
        ++offsetB;
    }
    // A text with more significant characters than the other differs from it.
    if (!differs && !(offsetA > a.End() && offsetB > b.End()))
        differs = true;
    // After a full match the offsets stand one past the end, so they are limited to End() before
    // being turned back into a caret position.
    a.Position(std::min(offsetA, a.End()), firstLine, firstColumn);
    b.Position(std::min(offsetB, b.End()), secondLine, secondColumn);
    return differs ? DifferenceFound : NoDifference;
}

// The second model is initialised here because this class adds it beside the one it gets from
// CColorEditDoc.
CCompareEditDoc::CCompareEditDoc()
{
    m_second.Init();
    ReadCompareOptions();
}

// Changed options reach the profile only here. Each compare document holds its own copy, so with
// several open the one destroyed last leaves its values behind.
CCompareEditDoc::~CCompareEditDoc()
{
    WriteCompareOptions();
}

// A missing entry counts as 1, so line breaks, spaces and tabs are all ignored until the user
// chooses otherwise.
void CCompareEditDoc::ReadCompareOptions()
{
    m_ignore.lineBreaks = profile::GetProfileInt(OptionsSection, "IgnoreReturn", 1) != 0;
    m_ignore.spaces = profile::GetProfileInt(OptionsSection, "IgnoreSpace", 1) != 0;
    m_ignore.tabs = profile::GetProfileInt(OptionsSection, "IgnoreTab", 1) != 0;
}

void CCompareEditDoc::WriteCompareOptions() const
{
    profile::WriteProfileInt(OptionsSection, "IgnoreReturn", m_ignore.lineBreaks ? 1 : 0);
    profile::WriteProfileInt(OptionsSection, "IgnoreSpace", m_ignore.spaces ? 1 : 0);
    profile::WriteProfileInt(OptionsSection, "IgnoreTab", m_ignore.tabs ? 1 : 0);
}

// Loads the first file through the base class and the second into m_second. A failure on the
// second file returns false with the first already loaded, so the caller has to discard the
// document, as OpenCompareFilesMDI does.
bool CCompareEditDoc::OnOpenDocument(const char* first, bool firstReadOnly, const char* second,
                                     bool secondReadOnly)
{
    if (!CColorEditDoc::OnOpenDocument(first))
        return false;
    m_secondPath = second ? second : "";
    if (!m_second.ReadFile(m_secondPath.c_str()))
        return false;
    // The read-only states are applied after both files have been read.
    GetEdit().SetReadOnly(firstReadOnly);
    m_second.SetReadOnly(secondReadOnly);
    return true;
}

// One path is not enough for a compare, so the ordinary way of opening a document is refused.
bool CCompareEditDoc::OnOpenDocument(const char*)
{
    return false;
}

bool CCompareEditDoc::OnNewDocument()
{
    return false;
}

bool CCompareEditDoc::IsModified()
{
    return GetEdit().IsModified() || m_second.IsModified();
}

// The path applies to the first text only; the second goes back to the file it was read from. An
// unmodified side is not written, and with no changes at all the result is true.
bool CCompareEditDoc::OnSaveDocument(const char* path)
{
    const auto save = [](SECEditEx& model, const std::string& file) {
        if (model.SaveFile(file.c_str()))
            return true;
        CSetResourceHandle resources(&quillset::Resources());
        ui::AppMessageBox(text::Format(ui::LoadString(18197).c_str(), file.c_str()),
                          MB_OK | MB_ICONSTOP);
        return false;
    };
    // Each side is tried even when the other failed, so that nothing savable stays unsaved.
    bool saved = true;
    // save() stands left of && so that it runs whatever the value of saved; the other way round, a
    // failed first side would skip the second.
    if (GetEdit().IsModified())
        saved = save(GetEdit(), path ? path : GetPathName()) && saved;
    if (m_second.IsModified())
        saved = save(m_second, m_secondPath) && saved;
    return saved;
}

// The flag is set from both models first, so that a change made only in the second text is also on
// record when the base class takes over.
bool CCompareEditDoc::SaveModified()
{
    SetModifiedFlag(IsModified());
    return CColorEditDoc::SaveModified();
}

// The dialog edits a copy, so leaving it by anything but OK keeps the current options.
void CCompareEditDoc::CompareOptionsDlg()
{
    CCompareOptionsDlg dialog;
    dialog.m_ignore = m_ignore;
    if (dialog.DoModal() == IDOK)
        m_ignore = dialog.m_ignore;
}

// Reads both carets, lets CompareTexts move the positions, and puts the carets where it stopped.
// On an error neither caret is touched.
eDiffCompare CCompareEditDoc::CompareFiles(CCompareEditFirstView& first,
                                           CCompareEditFirstView& second)
{
    SECEditController* a = first.Controller();
    SECEditController* b = second.Controller();
    if (!a || !b || !first.GetEdit() || !second.GetEdit())
        return CompareError;
    int line1 = 0, column1 = 0, line2 = 0, column2 = 0;
    a->GetCaret(line1, column1);
    b->GetCaret(line2, column2);
    const eDiffCompare result =
        CompareTexts(*first.GetEdit(), line1, column1, *second.GetEdit(), line2, column2, m_ignore);
    if (result == CompareError)
        return result;
    // The caret is moved before it is made visible, so that the pane scrolls to the new place and
    // not to the old one.
    a->MoveCaret(line1, column1);
    a->MakeCaretVisible();
    b->MoveCaret(line2, column2);
    b->MakeCaretVisible();
    return result;
}

std::string CCompareEditDoc::CompareViews()
{
    CCompareEditFirstView* first = nullptr;
    CCompareEditFirstView* second = nullptr;
    // The panes are told apart by IsNextView, not by their order in the view list; views of other
    // types are passed over.
    for (QWidget* view : Views()) {
        auto* compare = qobject_cast<CCompareEditFirstView*>(view);
        if (!compare)
            continue;
        (compare->IsNextView() ? second : first) = compare;
    }
    const eDiffCompare result = first && second ? CompareFiles(*first, *second) : CompareError;
    CSetResourceHandle resources(&quillset::Resources());
    // The result's numeric value picks the message, counted from string 18193. The order of
    // eDiffCompare and the order of the strings therefore have to stay in step, CompareError
    // included.
    return ui::LoadString(18193 + static_cast<std::uint32_t>(result));
}

CCompareEditFirstView::CCompareEditFirstView(CCompareEditDoc& document, QWidget* parent)
    : CColorEditView(document, parent), m_compare(document)
{
    Router().OnCommand(CompareNextCommand, [this] { OnCompare(); });
    Router().OnCommand(CompareOptionsCommand, [this] { m_compare.CompareOptionsDlg(); });
    Router().Action(CompareNextCommand).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // Both panes run this constructor and so both claim Ctrl+B. Limiting the shortcut to the view
    // and its children lets the focused pane answer; with a window-wide context Qt would find the
    // key ambiguous.
    Router().Action(CompareNextCommand).setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

CCompareEditFirstView::~CCompareEditFirstView() = default;

// Either pane can start the compare, since the document looks up both views itself. The message
// goes to the frame that holds this view.
void CCompareEditFirstView::OnCompare()
{
    const std::string result = m_compare.CompareViews();
    if (auto* frame = qobject_cast<CCompareFrame*>(CMDIChildWnd::FrameOf(this)))
        frame->UpdateIndicators(result.c_str());
}

// This is what makes the second pane show and compare the other text; the commands and the compare
// code are shared with the first pane.
SECEditEx* CCompareEditNextView::GetEdit()
{
    return &m_compare.GetSecondEdit();
}

CCompareFrame::CCompareFrame(QWidget* parent) : CMDIChildFrameEx(parent) {}

// The idle handler captures this frame, so it must be gone before the frame is.
CCompareFrame::~CCompareFrame()
{
    ui::UnregisterIdleHandler(this);
}

// Builds both panes, ties them to the document and then adds the status bar. Until the status bar
// exists, UpdateIndicators and UpdatePositions do nothing.
bool CCompareFrame::CreateViews(CCompareEditDoc& document)
{
    // A horizontal splitter puts its panes side by side, which is the vertical compare; the plain
    // frame stacks them.
    m_splitter = new QSplitter(Vertical() ? Qt::Horizontal : Qt::Vertical);
    m_first = new CCompareEditFirstView(document, m_splitter);
    m_next = new CCompareEditNextView(document, m_splitter);
    if (!m_first->Create() || !m_next->Create()) {
        // The views are children of the splitter and are deleted with it. They have not been added
        // to the document yet, so it keeps no pointer to them.
        delete m_splitter;
        m_splitter = nullptr;
        m_first = nullptr;
        m_next = nullptr;
        return false;
    }
    document.AddView(m_first);
    document.AddView(m_next);
    m_splitter->addWidget(m_first);
    m_splitter->addWidget(m_next);
    // The first pane takes half the room, the second the rest.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    SetView(m_splitter);
    SetActiveView(m_first);

    m_status = new CStatusBar(&Client());
    {
        CSetResourceHandle resources(&quillset::Resources());
        // The order fixes the pane numbers used elsewhere: 0 for the compare message, 1 and 2 for
        // the caret positions of the first and second text.
        const std::uint32_t panes[] = {0, FirstPositionPane, SecondPositionPane};
        m_status->SetIndicators(panes, 3);
    }
    Client().setStatusBar(m_status);
    ui::RegisterIdleHandler(this, [this] { UpdatePositions(); });
    UpdatePositions();
    return true;
}

void CCompareFrame::UpdateIndicators(const char* text)
{
    if (m_status)
        m_status->SetPaneText(0, text ? text : "");
}

void CCompareFrame::UpdatePositions()
{
    if (!m_status)
        return;
    CSetResourceHandle resources(&quillset::Resources());
    const std::string format = ui::LoadString(18401);
    int index = 1;
    for (CCompareEditFirstView* view : {m_first, static_cast<CCompareEditFirstView*>(m_next)}) {
        int line = 0, column = 0;
        if (view && view->Controller())
            view->Controller()->GetCaret(line, column);
        m_status->SetPaneText(index++, text::Format(format.c_str(), static_cast<long>(line + 1),
                                                    static_cast<long>(column + 1)));
    }
}

// The template gets three factories, for the document, the frame and the views. The vertical flag
// only selects the frame class; the document is the same for both layouts.
std::unique_ptr<CMultiDocTemplateEx> CreateCompareTemplate(bool vertical, std::uint32_t id)
{
    return std::make_unique<CMultiDocTemplateEx>(
        id, [] { return new CCompareEditDoc; },
        [vertical]() -> CMDIChildWnd* {
            if (vertical)
                return new CCompareFrameVert;
            return new CCompareFrame;
        },
        [](CMDIChildWnd& frame, CDocument& document) -> QWidget* {
            auto* compare = dynamic_cast<CCompareEditDoc*>(&document);
            auto* compareFrame = dynamic_cast<CCompareFrame*>(&frame);
            if (!compare || !compareFrame || !compareFrame->CreateViews(*compare))
                return nullptr;
            return compareFrame->FirstView();
        });
}

// Creates the document, then its frame and views, and loads the files last. Each failure on the
// way removes what has been created so far and returns false.
bool OpenCompareFilesMDI(CMultiDocTemplateEx* compareTemplate, const char* first,
                         bool firstReadOnly, const char* second, bool secondReadOnly)
{
    if (!compareTemplate)
        return false;
    const std::string a = first ? first : "";
    const std::string b = second ? second : "";
    // The paths are compared as text without regard to case, so "Notes.txt" and "NOTES.TXT" are
    // refused as one file. A null path became an empty string, so two nulls are refused here as
    // well.
    if (ui::ToQString(a).compare(ui::ToQString(b), Qt::CaseInsensitive) == 0) {
        CSetResourceHandle resources(&quillset::Resources());
        ui::AppMessageBox(ui::LoadString(18196), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CDocument* made = compareTemplate->CreateNewDocument();
    auto* document = dynamic_cast<CCompareEditDoc*>(made);
    if (!document) {
        delete made;
        ui::AppMessageBox(ui::LoadString(61700), MB_ICONSTOP);
        return false;
    }
    const bool autoDelete = document->m_bAutoDelete;
    // Switched off while the frame is built, so that a failed frame cannot take the document with
    // it; the document is still needed below, where it is deleted by hand.
    document->m_bAutoDelete = false;
    CMDIChildWnd* frame = compareTemplate->CreateNewFrame(document);
    document->m_bAutoDelete = autoDelete;
    if (!frame) {
        ui::AppMessageBox(ui::LoadString(61700), MB_ICONSTOP);
        delete document;
        return false;
    }
    bool opened = false;
    {
        CWaitCursor wait;
        opened = document->OnOpenDocument(a.c_str(), firstReadOnly, b.c_str(), secondReadOnly);
    }
    if (!opened) {
        // The frame is detached and deleted before the document, because its views hold references
        // to that document.
        frame->SetDocument(nullptr);
        delete frame;
        delete document;
        return false;
    }
    // The document's own path is the first file's; the second is kept in m_secondPath. The frame
    // gets its initial update afterwards, when texts and path are in place.
    document->SetPathName(a.c_str());
    compareTemplate->InitialUpdateFrame(frame, document);
    return true;
}

CCompareOptionsDlg::CCompareOptionsDlg(QWidget* parent) : CDialog(18201, parent) {}

// Serves both directions, filling the boxes when the dialog opens and reading them back on OK. The
// control numbers do not follow the order of the options, so keep each pair together.
void CCompareOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    quillset::ExchangeCheck(pDX, 1005, m_ignore.lineBreaks);
    quillset::ExchangeCheck(pDX, 1003, m_ignore.spaces);
    quillset::ExchangeCheck(pDX, 1004, m_ignore.tabs);
}

COpenTwoFiles::COpenTwoFiles(QWidget* parent) : CDialog(18200, parent) {}

bool COpenTwoFiles::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int id : {1000, 1001})
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
            QObject::connect(edit, &QLineEdit::textChanged, this, [this] { OnUpdatePath(); });
    // OK starts out disabled, and OnUpdatePath then enables it if both paths were already filled
    // in.
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(false);
    OnUpdatePath();
    return true;
}

void COpenTwoFiles::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1000, m_strFirstFile);
    DDX_Text(pDX, 1001, m_strNextFile);
    quillset::ExchangeCheck(pDX, 1018, m_bFirstReadOnly);
    quillset::ExchangeCheck(pDX, 1019, m_bNextReadOnly);
}

// Loaded on first use and kept for later calls.
std::string COpenTwoFiles::GetFilter()
{
    if (m_filter.empty()) {
        CSetResourceHandle resources(&quillset::Resources());
        m_filter = ui::LoadString(18271);
    }
    return m_filter;
}

// Buttons 1002 and 1003 browse for the first and second file; other commands go to the base class.
void COpenTwoFiles::OnCommand(int id)
{
    if (id != 1002 && id != 1003) {
        CDialog::OnCommand(id);
        return;
    }
    // The typed text is fetched first, since UpdateData(false) below rewrites both edit boxes and
    // would otherwise undo what was typed in the other one.
    if (!UpdateData(true))
        return;
    CFileDialogEx dialog(true, nullptr, nullptr, GetFilter().c_str(), this);
    if (dialog.DoModal() != IDOK)
        return;
    (id == 1002 ? m_strFirstFile : m_strNextFile) = dialog.GetPathName();
    UpdateData(false);
    OnUpdatePath();
}

// Only checks that both boxes hold something; whether the files exist is left to OnOK.
void COpenTwoFiles::OnUpdatePath()
{
    auto* first = qobject_cast<QLineEdit*>(GetDlgItem(1000));
    auto* next = qobject_cast<QLineEdit*>(GetDlgItem(1001));
    QWidget* ok = GetDlgItem(IDOK);
    if (!first || !next || !ok)
        return;
    const bool both = !first->text().isEmpty() && !next->text().isEmpty();
    if (ok->isEnabled() != both)
        ok->setEnabled(both);
}

// Reports the first name that does not exist and keeps the dialog open so it can be corrected.
void COpenTwoFiles::OnOK()
{
    if (!UpdateData(true))
        return;
    for (const std::string* name : {&m_strFirstFile, &m_strNextFile}) {
        if (!QFileInfo::exists(ui::ToQString(*name))) {
            ui::MessageBox(this, text::Format("File :%s\nNot accesed!", name->c_str()), "Error",
                           MB_OK | MB_ICONSTOP);
            return;
        }
    }
    EndDialog(IDOK);
}

bool OpenCompareFilesMDI(CMultiDocTemplateEx* compareTemplate)
{
    COpenTwoFiles dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    return OpenCompareFilesMDI(compareTemplate, dialog.m_strFirstFile.c_str(),
                               dialog.m_bFirstReadOnly, dialog.m_strNextFile.c_str(),
                               dialog.m_bNextReadOnly);
}
