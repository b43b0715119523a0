// The MDI window's document: its text read element by element, its panes built and placed.
#include "shell/sMDIDocument.h"

#include "LocalDocumentScope_p.h"
#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CRuntimeFrame.h"
#include "shell/sMDISplitter.h"
#include "shell/sMDIView.h"
#include "shell/sReportView.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <ui/Documents.h>
#include <ui/QtText.h>

#include <QMdiSubWindow>

#include <algorithm>

namespace {

// Turns the window's text into panes and places them. BuildsWindow splits the text into elements,
// and AddPane turns an element into an embedded document, a report or control view, or a statement
// that is simply run. The views gather in m_views, with m_paneFrames beside it index for index,
// until the container view calls LayoutPanes to put them in splitters, side by side or on tabs.
// AddPanes and RemovePage change the set later and need the view set by SetMDIView.
constexpr int FirstPaneId = 2000;
// Ids for panes added later start here, plus the number of views already present: with two views
// the next id is 3002. AddPane uses the id as the object name of report and control views.
constexpr int AddedPaneId = 3000;

// Window updates of the frame held off while the panes are built, let go on every exit.
class UpdatesHeld
{
public:
    // A window whose updates are already off is dropped from m_window, so the destructor does not
    // switch on what an outer holder switched off.
    explicit UpdatesHeld(QWidget* window) : m_window(window)
    {
        if (m_window && m_window->updatesEnabled())
            m_window->setUpdatesEnabled(false);
        else
            m_window = nullptr;
    }
    ~UpdatesHeld()
    {
        if (m_window)
            m_window->setUpdatesEnabled(true);
    }
    UpdatesHeld(const UpdatesHeld&) = delete;
    UpdatesHeld& operator=(const UpdatesHeld&) = delete;

private:
    // Becomes null if the window is destroyed while held, so the destructor then does nothing.
    QPointer<QWidget> m_window;
};

// Taken by value because the helper is given a writable buffer; the result is copied out before
// that buffer goes. Null becomes an empty string.
std::string Trimmed(std::string text)
{
    const char* start = sUtil::delBlankEnter(text.data());
    return start ? std::string(start) : std::string();
}

// A pane's text made a statement with the document's record set substituted; a leading
// "!" is skipped.
std::string Substituted(const std::string& text, sTable* table, sSqlManager* connection)
{
    sStatement statement(Trimmed(text).c_str(), connection);
    if (table)
        if (sFieldsManager* fields = table->GetFields())
            statement + *fields;
    std::string result = statement.getString();
    // Checked after substitution, and one character is removed at most: "!!x" becomes "!x".
    if (!result.empty() && result.front() == '!')
        result.erase(0, 1);
    return result;
}

// The comma pieces of a clause outside quotes and brackets.
std::vector<std::string> CommaPieces(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string rest = text;
    char* at = rest.data();
    while (at) {
        char* next = sUtil::NextChr(at, ',', 1);
        // The piece is copied after NextChr has run on the writable copy, and is read up to the
        // terminator found there. At least one piece is returned, even for empty text.
        pieces.emplace_back(at);
        if (!next || next == at)
            break;
        at = next;
    }
    return pieces;
}

std::string Unquoted(std::string text)
{
    text = Trimmed(std::move(text));
    const char* inner = sUtil::delStrAsterisk(text.data(), true);
    return inner ? std::string(inner) : std::string();
}

sSqlManager* ActiveConnection()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    return app ? app->GetActiveConnect() : nullptr;
}

}

sMDIDocument::sMDIDocument()
{
    m_setVarName = "MDINAME";
}

sMDIDocument::~sMDIDocument() = default;

sMDIView* sMDIDocument::GetMDIView() const
{
    return m_mdiView;
}

void sMDIDocument::SetMDIView(sMDIView* view)
{
    m_mdiView = view;
}

// Returns 1 when building may go on, which includes having no dialog text, no application or no
// query document, and 0 when BuildsWindow must stop.
int sMDIDocument::RunPreOpenDialog()
{
    const CBRWindowItem* item = GetWindowItem();
    if (!item || item->m_strDialog.empty())
        return 1;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        return 1;
    QPointer<CLaunchpadDoc> query =
        app->OpenNewDocument(CmdDialog, nullptr, 0x20000, nullptr, nullptr, 0, true);
    if (!query)
        return 1;
    if (query->IsClosing()) {
        query->CloseDocument();
        return 0;
    }
    // Guarded because the modal run can destroy the frame; it is tested again before the close
    // below.
    QPointer<CMDIChildWnd> frame = query->GetChildFrame();
    if (!frame)
        return 0;
    if (sFormView* view = query->GetActiveView())
        view->RunInitialUpdate();
    // On result 1 the frame is remembered in m_queryFrame, which OnCloseDocument later schedules
    // for deletion.
    if (app->RunWindowModal(query, GetChildFrame()) == 1)
        m_queryFrame = frame;
    if (frame)
        frame->close();
    return 0;
}

int sMDIDocument::BuildsWindow(const std::string& text)
{
    if (sUtil::skipBlank(text.c_str())[0] == '\0')
        return 0;
    if (!RunPreOpenDialog())
        return 0;
    UpdatesHeld held(GetChildFrame());
    LocalDocumentScope current(CLaunchpadApp::App(), this);
    const CBRWindowItem* item = GetWindowItem();
    const std::string menu = item ? item->m_strMenu : std::string();
    // Clears the cell values of an earlier build, which would otherwise remain when the text has
    // no layout element.
    m_layout.cellPanes.fill(0);
    for (const std::string& element : shell::SplitMdiElements(text)) {
        shell::MdiLayout layout;
        // A layout element makes no pane. If there are several, the last one counts.
        if (shell::ParseMdiLayout(element, layout)) {
            m_layout = layout;
            continue;
        }
        if (!AddPane(element, menu.c_str(), FirstPaneId))
            return 0;
    }
    return 1;
}

// Returns 1 on success and 0 on failure. A report or control view is appended before its content
// is loaded, so it stays in m_views even when loading fails.
int sMDIDocument::AddPane(const std::string& element, const char* menu, int controlId)
{
    const shell::PaneClause clause = shell::ParsePaneClause(element);
    sSqlManager* connection = ActiveConnection();
    QRect rect(0, 0, clause.Width(), clause.Height());
    switch (clause.kind) {
    case shell::PaneKind::Browser:
    case shell::PaneKind::Dialog: {
        const bool browser = clause.kind == shell::PaneKind::Browser;
        // Style bit 0x10 picks both the command and the link. A dialog with style 0x10 opens with
        // CmdDialogEdit and no link; with style 0 it opens with 33038 and is linked to the parent
        // document.
        const bool own = (clause.style & 0x10) != 0;
        const std::int32_t command = browser ? (own ? CmdBrowser : 33033)
                                             : (own ? CmdDialogEdit : 33038);
        const std::string text = Substituted(clause.text, GetsTable(), connection);
        CLaunchpadDoc* link = own ? nullptr : GetParentDoc();
        const int placed = BuildsWindowEmbedded(&m_paneFrames, m_views, rect, text.c_str(),
                                                0x2000000, nullptr, link, command, menu,
                                                nullptr, nullptr, 0, clause.style);
        if (placed <= 0) {
            SetBitAction(ActionClosed);
            return 0;
        }
        return 1;
    }
    case shell::PaneKind::Report:
    case shell::PaneKind::Ocx: {
        auto* view = new sReportView(GetChildFrame());
        view->setObjectName(QString::number(controlId));
        view->SetDocument(this);
        view->setGeometry(rect);
        view->hide();
        m_views.emplace_back(view);
        // The empty slot keeps m_paneFrames in step with m_views, since RemovePage erases the same
        // index from both.
        m_paneFrames.emplace_back(nullptr);
        const std::vector<std::string> pieces = CommaPieces(clause.text);
        if (clause.kind == shell::PaneKind::Report) {
            if (pieces.size() > 1)
                view->setWindowTitle(ui::ToQString(Unquoted(pieces[1])));
            if (!connection)
                return 0;
            const std::string text = Substituted(clause.text, GetsTable(), connection);
            // The connection's result runs the other way from this method's: 1 or more from
            // doReport is a failure, so it becomes 0.
            return connection->doReport(text.c_str(), view) >= 1 ? 0 : 1;
        }
        const std::uint32_t style = clause.style ? clause.style : 0x50000000u;
        CqrnDispatch* object = nullptr;
        const std::string control = pieces.empty() ? std::string() : Trimmed(pieces[0]);
        const int result = CLaunchpadApp::xDoOcx(connection, control.c_str(), object, style,
                                                 &rect, view, nullptr);
        if (result >= 1 || !object)
            return 0;
        // The title is everything after the first comma, not just the second piece, so further
        // commas survive: "ctl, a, b" gives the title "a, b".
        const std::size_t comma = clause.text.find(',');
        if (pieces.size() > 1 && comma != std::string::npos)
            view->setWindowTitle(ui::ToQString(Unquoted(clause.text.substr(comma + 1))));
        return 1;
    }
    case shell::PaneKind::Statement:
        break;
    }
    if (!connection)
        return 0;
    // A statement adds no view. sqlPrepare is given a writable copy, and a result below 1 counts
    // as success.
    std::string statement = clause.text;
    return connection->sqlPrepare(statement.data(), false) < 1 ? 1 : 0;
}

// Returns the first widget placed, which the view tries to focus. Splitters need a layout kind,
// more than one cell and at least as many views as cells: three views with two cells qualify,
// while three views with four cells go on to the side-by-side flag and then to tabs.
QWidget* sMDIDocument::LayoutPanes(sMDIView& view)
{
    const int count = static_cast<int>(m_views.size());
    if (count != 1 && m_layout.kind != 0 && m_layout.cellCount > 1
        && count >= m_layout.cellCount) {
        QWidget* first = InsertMDISplitter(m_splitters, nullptr, m_layout.kind, m_views,
                                           m_layout.cellCount, m_layout.cellPanes.data());
        if (!m_splitters.empty() && m_splitters.front())
            view.SetPanes(m_splitters.front());
        return first;
    }
    if (m_showOptions & MdiFlag2) {
        QWidget* area = view.SideBySideArea();
        QWidget* first = nullptr;
        for (int i = 0; i < count; ++i)
            if (QWidget* placed = InsertView(m_views, i, area); placed && !first)
                first = placed;
        return first;
    }
    return view.CreatePages(m_views);
}

// Builds one pane from the whole text, without splitting it into elements, and returns the index
// of the last page, or -1 on failure.
int sMDIDocument::AddPanes(const std::string& text, bool select)
{
    if (!m_mdiView || sUtil::skipBlank(text.c_str())[0] == '\0')
        return -1;
    std::string inner = text;
    const char* stripped = sUtil::delLastASTERISK(inner.data(), 0);
    const std::string element = stripped ? std::string(stripped) : std::string();
    // Views from this index on are the new ones, because AddPane only appends.
    const std::size_t before = m_views.size();
    const CBRWindowItem* item = GetWindowItem();
    const std::string menu = item ? item->m_strMenu : std::string();
    LocalDocumentScope current(CLaunchpadApp::App(), this);
    if (!AddPane(element, menu.c_str(), AddedPaneId + static_cast<int>(before)))
        return -1;
    for (std::size_t i = before; i < m_views.size(); ++i)
        if (m_views[i])
            m_mdiView->AddPage(m_views[i], select);
    return m_mdiView->PageCount() - 1;
}

int sMDIDocument::RemovePage(const std::string& name, bool whole)
{
    if (!m_mdiView || name.empty())
        return -1;
    const int index = m_mdiView->FindTab(name, whole);
    // The tab index is also used as an index into m_views, so it must fit both.
    if (index < 0 || index >= m_mdiView->PageCount()
        || index >= static_cast<int>(m_views.size()))
        return -1;
    // Held separately because the entry in m_views is erased before the pane is dealt with.
    QPointer<QWidget> pane = m_views[static_cast<std::size_t>(index)];
    m_mdiView->RemoveTab(index);
    m_views.erase(m_views.begin() + index);
    QPointer<CMDIChildWnd> paneFrame;
    if (index < static_cast<int>(m_paneFrames.size())) {
        paneFrame = m_paneFrames[static_cast<std::size_t>(index)];
        m_paneFrames.erase(m_paneFrames.begin() + index);
    }
    if (pane) {
        auto* form = dynamic_cast<sFormView*>(pane.data());
        if (form)
            form->OnUserMsg(VC_RESTORE_PARENT, ViewArg());
        CLaunchpadDoc* owner = form ? form->GetDocument() : nullptr;
        // An embedded pane has a document of its own, and closing that ends the pane. Report and
        // control views belong to this document, so only the widget is deleted; closing the owner
        // would close the whole window.
        if (owner && owner != this)
            owner->CloseDocument();
        else if (pane)
            pane->deleteLater();
    }
    // The page numbered, from 1, one below the count left; a number no page has selects
    // the first.
    m_mdiView->SelectTab(std::to_string(m_mdiView->PageCount() - 1));
    return m_mdiView->GetCurrentPage();
}

void sMDIDocument::OnCloseDocument()
{
    // A repeated close stops here, so options are saved and panes released only while the document
    // is open.
    if (!IsOpen())
        return;
    SaveOptions();
    // Done before the base class closes, while the pane views can still be told to go back to
    // their former parents.
    RestoreViewParents(m_views, nullptr);
    m_paneFrames.clear();
    if (m_queryFrame) {
        m_queryFrame->deleteLater();
        m_queryFrame = nullptr;
    }
    CLaunchpadDoc::OnCloseDocument();
}

// Sends the restore message to form views other than keep, then empties the list, keep's entry
// included, so a second call does nothing. A pane that is itself an MDI view passes the message on
// to its own panes.
void RestoreViewParents(CLaunchpadDoc::ViewArray& views, QWidget* keep)
{
    for (const QPointer<QWidget>& view : views)
        if (view && view != keep)
            if (auto* form = dynamic_cast<sFormView*>(view.data()))
                form->OnUserMsg(VC_RESTORE_PARENT, ViewArg());
    views.clear();
}
