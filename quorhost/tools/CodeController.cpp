// The runtime's code controller: its keys and context menu, the current statement, and the
// commands that run SQL, open browsers, expand selections and ask the designer.
#include "tools/CodeController.h"

#include "ToolsResources_p.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>
#include <quillset/MenuFunctions.h>
#include <quillset/SECEditEx.h>
#include <quorcore/TData.h>
#include <quordata/FatalDBError.h>
#include <scripts/ScriptFunctions.h>
#include <shell/CLaunchpadApp.h>
#include <shell/sXFunction.h>
#include <text/CaseRules.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <array>
#include <vector>

namespace tools {

namespace {

// One request shared by all controllers, held in a function-local static so that it exists from
// the first call, whatever the order of static initialization. It stays empty until
// SetDesignerRequest fills it, and OnOpenObject tests it before calling.
CRookCodeController::DesignerRequest& DesignerSlot()
{
    static CRookCodeController::DesignerRequest request;
    return request;
}

CRookCodeController::CloseRequest& CloseSlot()
{
    static CRookCodeController::CloseRequest request;
    return request;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A word character of the editor's word-start rule.
bool IsWordChar(char c)
{
    // The cast comes first because isalnum is undefined for a negative value, which a plain char
    // above 0x7F can be.
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '@' || c == '#' || c == '$' || u >= 0xC0
           || u == 0xA8 || u == 0xB8;
}

std::string Trimmed(const std::string& text)
{
    return std::string(text::TrimView(text));
}

// Makes the tools' resources the current module while it lives.
class ToolsResourceScope
{
public:
    // The previous module is remembered here and put back by the destructor, so scopes can nest
    // and an exception or early return still restores it. A copy would restore a second time,
    // hence the deleted copy operations.
    ToolsResourceScope() : m_previous(ui::CurrentResourceModule())
    {
        ui::SetCurrentResourceModule(&Resources());
    }
    ~ToolsResourceScope() { ui::SetCurrentResourceModule(m_previous); }
    ToolsResourceScope(const ToolsResourceScope&) = delete;
    ToolsResourceScope& operator=(const ToolsResourceScope&) = delete;

private:
    ui::ResourceModule* m_previous;
};

}

// The position in the table is the result, and OnLButtonDblClk switches on these numbers, so
// reordering or inserting words changes what a double click opens. Case is ignored: "mdi" gives 2.
// A word not in the table gives -1.
int CodeKeywordIndex(std::string_view word)
{
    static constexpr std::array<std::string_view, 7> keywords = {
        "BROWSER", "DIALOG", "MDI", "REPORT", "EXECUTE", "ARM", "EXECUTE_Z"};
    for (std::size_t i = 0; i < keywords.size(); ++i)
        if (text::EqualNoCase(word, keywords[i]))
            return static_cast<int>(i);
    return -1;
}

int DesignerObjectType(std::uint32_t command)
{
    switch (command) {
    case ID_OPEN_BROWSER: return 2;
    case ID_OPEN_DIALOG: return 1;
    case ID_OPEN_MDI: return 3;
    case ID_OPEN_PROCEDURE: return 4;
    case ID_OPEN_MENU: return 5;
    case ID_OPEN_ZSCRIPT: return 12;
    default: return 0;
    }
}

// The statement runs from the start of the word at the caret to the next semicolon or the end of
// the text; the search does not go back to an earlier semicolon. In "SELECT 1; SELECT 2" with the
// caret at 12, start becomes 10, end 18 and the result is "SELECT 2". With the caret at 7 the
// result is just "1". The semicolon is left out, and start and end give the range before trimming.
// A caret outside the text gives an empty result with both ends at the caret.
std::string StatementAt(const std::string& text, int caret, int& start, int& end)
{
    start = end = caret;
    if (caret < 0 || caret > static_cast<int>(text.size()))
        return {};
    // The word start at the caret: back over the word the caret stands in or after.
    std::size_t from = static_cast<std::size_t>(caret);
    while (from > 0 && IsWordChar(text[from - 1]))
        --from;
    const std::size_t semicolon = text.find(';', from);
    const std::size_t to = semicolon == std::string::npos ? text.size() : semicolon;
    start = static_cast<int>(from);
    end = static_cast<int>(to);
    return Trimmed(text.substr(from, to - from));
}

// Comments out of a text whose lines stay: a line comment up to its line break, a block
// comment with the line breaks inside it kept; quoted texts are left alone.
std::string StripCommentsKeepingLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            // The inner loop stops on the line break and the outer loop then steps over it, so it
            // has to be written here. "a -- x", a line break and "b" become "a ", the line break
            // and "b".
            if (i < text.size())
                out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            // A block comment without its end runs to the end of the text. Its line breaks are
            // still written out, so later lines keep their numbers.
            const std::size_t stop = close == std::string::npos ? text.size() : close + 2;
            for (std::size_t k = i; k < stop; ++k)
                if (text[k] == '\n')
                    out += '\n';
            // The loop's own increment moves on to the first character after the comment.
            i = stop - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// Text containing the whole word GO takes the path that keeps line breaks, because there the lines
// matter as separators; other text goes through sUtil::delComment. Both results are trimmed and
// may be empty when the text held only comments.
std::string PrepareStatement(const std::string& text)
{
    if (sStatement::wordWhole(text.c_str(), "GO", 2) != nullptr)
        return Trimmed(StripCommentsKeepingLines(text));
    // delComment edits the characters in place, so it gets a writable, null-terminated copy
    // instead of the string itself.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    sUtil::delComment(buffer.data(), false, false);
    return Trimmed(buffer.data());
}

CRookCodeController::CRookCodeController(QWidget& surface, SECEditEx& model,
                                         ui::CommandRouter& router, QWidget& editor)
    : CRookEditController(surface, model, router), m_editor(editor)
{
    {
        // The accelerator table is looked up in the current resource module, so the scope must be
        // alive during the load. The loaded table is kept because PreTranslateMessage matches keys
        // against it later.
        ToolsResourceScope resources;
        ui::LoadAccelerators(311, m_accelerators);
    }
    // The keys work wherever the focus is inside the editor.
    m_router.SetAccelerators(m_accelerators);
    for (const ui::Accelerator& key : m_accelerators)
        m_router.Action(key.command).setShortcutContext(Qt::WidgetWithChildrenShortcut);

    m_router.OnCommand(ID_RUN_CURRENT, [this] { OnRunCurrent(); });
    m_router.OnCommand(ID_RUN_TO_END, [this] {
        // Shift is read when the command runs: held down, the whole text is run, otherwise the
        // part from the caret on.
        OnRunToEnd((QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
    });
    m_router.OnCommand(ID_BROWSE, [this] { OnBrowse(); });
    m_router.OnCommand(ID_EXPAND, [this] { OnExpand(); });
    m_router.OnUpdate(ID_EXPAND, [this](CCmdUI& ui) { ui.Enable(!IsReadOnly()); });
    m_router.OnCommand(ID_FIELD_LIST, [this] { OnFieldList(false); });
    m_router.OnCommand(ID_OBJECT_SCRIPT, [this] { OnFieldList(true); });
    // These updates only set the enabled state. OnFieldList makes its own checks for read-only
    // text and an empty selection.
    for (std::uint32_t id : {ID_FIELD_LIST, ID_OBJECT_SCRIPT})
        m_router.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(HasSelection() && !IsReadOnly()); });
    for (std::uint32_t id : {ID_OPEN_BROWSER, ID_OPEN_DIALOG, ID_OPEN_PROCEDURE, ID_OPEN_MENU,
                             ID_OPEN_MDI, ID_OPEN_ZSCRIPT}) {
        // The id is captured by value because the loop variable is gone by the time the command
        // arrives.
        m_router.OnCommand(id, [this, id] { OnOpenObject(id); });
        m_router.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(HasSelection()); });
    }
    m_router.OnCommand(ID_CLOSE_EDITOR, [this] { OnClose(); });
}

CRookCodeController::~CRookCodeController() = default;

const CRookCodeController::DesignerRequest& CRookCodeController::DesignerRequestOf()
{
    return DesignerSlot();
}

void CRookCodeController::SetDesignerRequest(DesignerRequest request)
{
    // This replaces the request for every controller, not just for one editor.
    DesignerSlot() = std::move(request);
}

void CRookCodeController::SetCloseRequest(CloseRequest request)
{
    CloseSlot() = std::move(request);
}

// A key press that matches an accelerator is routed and reported as handled, so the base
// controller does not see it. A command of 0 means no match, and that event, like any other kind,
// goes to the base class.
bool CRookCodeController::PreTranslateMessage(QKeyEvent& event)
{
    if (event.type() == QEvent::KeyPress) {
        if (const std::uint32_t command = ui::AcceleratorCommand(m_accelerators, event)) {
            m_router.Route(command);
            return true;
        }
    }
    return CRookEditController::PreTranslateMessage(event);
}

// The base class fills the popup first, and false from it ends the work here. If the tools'
// template can't be loaded the result is still true, so the base entries remain usable.
bool CRookCodeController::ExtendContextMenu(QMenu& popup)
{
    if (!CRookEditController::ExtendContextMenu(popup))
        return false;
    std::vector<ui::MenuItem> items;
    {
        ToolsResourceScope resources;
        if (!ui::LoadMenuTemplate(312, items) || items.empty())
            return true;
    }
    QMenu ours;
    ui::BuildMenu(ours, items.front().items, m_router);
    // The first existing entry is taken before anything is inserted. Each new action goes in front
    // of that same entry, so they end up at the top in template order; with an empty popup the
    // null pointer makes insertAction append.
    QAction* before = popup.actions().isEmpty() ? nullptr : popup.actions().front();
    for (QAction* action : ours.actions()) {
        // The temporary menu is destroyed on return together with its child widgets, so submenus
        // are handed to the popup. Passing the window flags keeps them popup windows, since
        // setParent with a parent alone would reset the window type.
        if (QMenu* sub = action->menu())
            sub->setParent(&popup, sub->windowFlags());
        popup.insertAction(before, action);
    }
    m_router.UpdateCommands();
    return true;
}

// Gate for the commands that reach the database: the text must be editable and the debug right
// granted. An empty right function counts as a refusal.
bool CRookCodeController::Guarded() const
{
    if (IsReadOnly())
        return false;
    const std::function<bool()>& right = DebugRight();
    return right ? right() : false;
}

// The returned reference is writable, so assigning to it replaces the check for all controllers.
// The default asks the application about function 12 and refuses when there is no application
// object.
std::function<bool()>& CRookCodeController::DebugRight()
{
    static std::function<bool()> right = [] {
        CLaunchpadApp* app = CLaunchpadApp::App();
        return app && app->MayUseFunction(12, false);
    };
    return right;
}

// A connection set on this controller wins, and if it is closed the result is null with no
// fallback to the host's first connection. Callers must test for null; a non-null result was open
// at the time of the call.
sSqlManager* CRookCodeController::Connection() const
{
    if (m_connection)
        return m_connection->IsOpen() ? m_connection : nullptr;
    sRuntimeHost* host = sRuntimeHost::Current();
    sSqlManager* main = host ? host->GetFirstConnect() : nullptr;
    return main && main->IsOpen() ? main : nullptr;
}

// Called with true before and false after work that leaves the editor. The modal flag goes to the
// edit box by pointer, so the box can change it, and the value it leaves decides the runtime's
// modal state. An editor that is not an IEditBox leaves the flag as it was.
void CRookCodeController::NotifyOutside(bool open)
{
    int modal = sRuntimeHost::GetModal() ? 1 : 0;
    if (auto* box = dynamic_cast<IEditBox*>(&m_editor))
        box->OpenCloseExtWindow(open, &modal);
    if (modal)
        sRuntimeHost::SetModal();
    else
        sRuntimeHost::ClrModal(0);
}

bool CRookCodeController::RunsModally() const
{
    // A property that was never set converts to false, so other editors must opt in by setting it
    // to true.
    return dynamic_cast<CColorEditCtrl*>(&m_editor) != nullptr
           || m_editor.property("quorModalCode").toBool();
}

// The outside is told first and the modal state set after it; the end undoes these in reverse
// order. A missing connection or empty text returns before any state changes, so nothing needs
// undoing then.
void CRookCodeController::Run(const std::string& text, bool breakOnZero)
{
    sSqlManager* connection = Connection();
    if (!connection || text.empty())
        return;
    NotifyOutside(true);
    // The value is kept for the matching ClrModal below, which receives either the result of
    // SetModal or 0x200 when this editor does not run modally.
    const std::uint32_t wasModal = RunsModally() ? sRuntimeHost::SetModal() : 0x200;
    if (breakOnZero)
        connection->SetBreakOnZero();
    try {
        ToolsResourceScope resources;
        sXFunction::xDoSqlCommon(connection, text.c_str(), false);
    } catch (const CDBException& e) {
        FatalDBError(e);
        ui::MessageBox(&m_editor, e.m_strError, nullptr, MB_OK | MB_ICONERROR);
    } catch (...) {
    }
    if (breakOnZero)
        connection->ClrBreakOnZero();
    sRuntimeHost::ClrModal(wasModal);
    NotifyOutside(false);
}

// A selection is run as it stands; without one, the statement at the caret is found and its range
// selected. Comments are removed only after the range is known, because start and end refer to the
// original text.
void CRookCodeController::OnRunCurrent()
{
    if (!Guarded())
        return;
    std::string statement;
    if (HasSelection()) {
        statement = Trimmed(GetSelectedText());
    } else {
        int line = 0, column = 0;
        GetCaret(line, column);
        const std::string whole = m_model.GetEditText();
        int start = 0, end = 0;
        statement = StatementAt(whole, m_model.LineIndex(line, column), start, end);
        int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
        m_model.PositionOf(start, l1, c1);
        m_model.PositionOf(end, l2, c2);
        SetSel(l1, c1, l2, c2);
    }
    statement = statement.empty() ? statement : PrepareStatement(statement);
    // The selection is collapsed to the caret before running, so the SQL starts with the editor's
    // own state already settled.
    int line = 0, column = 0;
    GetCaret(line, column);
    SetSel(line, column, line, column);
    Run(statement, false);
}

void CRookCodeController::OnRunToEnd(bool wholeText)
{
    if (!Guarded())
        return;
    const int last = m_model.GetLastLine();
    const int lastLength = m_model.GetLineLength(last);
    if (wholeText) {
        SetSel(0, 0, last, lastLength);
    } else {
        int line = 0, column = 0;
        GetCaret(line, column);
        SetSel(line, column, last, lastLength);
    }
    // The text is read back through the selection made above, which is then dropped again. Up to
    // two characters count as nothing to run, so a lone "GO" ends here. Text that becomes empty
    // once its comments are gone is stopped later by Run.
    const std::string text = Trimmed(GetSelectedText());
    if (text.size() <= 2)
        return;
    const std::string statement = PrepareStatement(text);
    int line = 0, column = 0;
    GetCaret(line, column);
    SetSel(line, column, line, column);
    Run(statement, true);
}

// The statement is found as in OnRunCurrent, but the range from StatementAt is not selected. The
// caret is collapsed only after the browser call, so returning early for want of a connection or a
// statement leaves the selection alone.
void CRookCodeController::OnBrowse()
{
    if (!Guarded())
        return;
    std::string statement;
    if (HasSelection()) {
        statement = Trimmed(GetSelectedText());
    } else {
        int line = 0, column = 0;
        GetCaret(line, column);
        int start = 0, end = 0;
        statement = StatementAt(m_model.GetEditText(), m_model.LineIndex(line, column), start,
                                end);
    }
    statement = statement.empty() ? statement : PrepareStatement(statement);
    sSqlManager* connection = Connection();
    if (!connection || statement.empty())
        return;
    NotifyOutside(true);
    {
        ToolsResourceScope resources;
        // doBrowser takes a writable character pointer, hence the null-terminated copy.
        std::vector<char> buffer(statement.begin(), statement.end());
        buffer.push_back('\0');
        connection->doBrowser(buffer.data(), 33023, false, 0x40000);
    }
    NotifyOutside(false);
    int line = 0, column = 0;
    GetCaret(line, column);
    SetSel(line, column, line, column);
}

// Replaces the selection, or the blank-delimited text at the caret, with what it expands to.
// Queries are read through the connection, other text is tried as a substitution, then as a list
// with commas, and a single plain name opens a browser instead of changing the text.
void CRookCodeController::OnExpand()
{
    if (!Guarded())
        return;
    sSqlManager* connection = Connection();
    if (!connection)
        return;
    if (!HasSelection()) {
        int line = 0, column = 0;
        GetCaret(line, column);
        const std::string text = m_model.GetLine(line);
        if (text.empty())
            return;
        // The column is limited to the line length because the caret may stand beyond the last
        // character. Only blanks end the range, so "dbo.orders" stays whole. In "select * from
        // orders" with the caret at column 16, left becomes 14 and right 20.
        int left = std::min(column, static_cast<int>(text.size()));
        while (left > 0 && !IsBlank(text[left - 1]))
            --left;
        int right = std::min(column, static_cast<int>(text.size()));
        while (right < static_cast<int>(text.size()) && !IsBlank(text[right]))
            ++right;
        SetSel(line, left, line, right);
    }
    const std::string text = Trimmed(GetSelectedText());
    if (text.empty())
        return;
    std::string result;
    // The skipped part only matters for choosing the branch; the full text, name included, is what
    // gets read.
    const char* body = sUtil::skipNameSql(text.c_str());
    if (text::StartsWithNoCase(body, "SELECT") || text::StartsWithNoCase(body, "Exec")) {
        if (connection->read_sql_string(text.c_str(), result, nullptr) == 0)
            result = text;
    } else {
        sStatement statement(text.c_str(), connection);
        statement.subst(nullptr);
        const std::string substituted = static_cast<const char*>(statement);
        if (substituted != text) {
            // Any difference means the substitution found something, and that text is the result.
            // The search for a comma starts at index 1, so a leading comma alone does not make a
            // list.
            result = substituted;
        } else if (text.find(',', 1) != std::string::npos) {
            if (connection->doGetStructure(text.c_str(), result) > 0)
                return;
        } else {
            // A name such as "orders" becomes "SELECT * FROM orders". The return skips ReplaceSel,
            // so the text keeps the name and is not marked modified.
            std::string query = "SELECT * FROM " + text;
            NotifyOutside(true);
            {
                ToolsResourceScope resources;
                std::vector<char> buffer(query.begin(), query.end());
                buffer.push_back('\0');
                connection->doBrowser(buffer.data(), 33023, false, 0x40000);
            }
            NotifyOutside(false);
            return;
        }
    }
    m_model.SetModified(true);
    ReplaceSel(result);
}

// Turns the selected name into a script for the object or its field list and puts it in place of
// the name. A generator result of 0 leaves the text untouched.
void CRookCodeController::OnFieldList(bool objectScript)
{
    if (!Guarded())
        return;
    sSqlManager* connection = Connection();
    const std::string name = Trimmed(GetSelectedText());
    if (!connection || name.empty())
        return;
    std::string produced;
    const int done = objectScript
                         ? GenerateSQLScriptObject(*connection, name.c_str(), produced, false)
                         : GenerateSQLScriptFields(*connection, name.c_str(), produced);
    if (!done)
        return;
    m_model.SetModified(true);
    ReplaceSel(produced);
}

void CRookCodeController::OnOpenObject(std::uint32_t command)
{
    if (IsReadOnly())
        return;
    const std::string name = Trimmed(GetSelectedText());
    if (name.empty())
        return;
    // The notification and the collapsing of the selection happen even when the right is refused
    // or no designer request is set; only the request itself depends on them.
    NotifyOutside(true);
    const std::function<bool()>& right = DebugRight();
    if (right && right() && DesignerSlot()) {
        ToolsResourceScope resources;
        TEditObject request;
        request.m_nObjectType = DesignerObjectType(command);
        request.m_strObjectName = name;
        request.m_nOpenMode = 3;
        DesignerSlot()(request);
    }
    int line = 0, column = 0;
    GetCaret(line, column);
    SetSel(line, column, line, column);
    NotifyOutside(false);
}

// Every path returns true, so the double click counts as handled. Left of the text area it only
// drops the selection, and Ctrl keeps it. In the text it selects the word and lets the word before
// it decide what to open: in "BROWSER customers" the selection starts at column 8, the word before
// is "BROWSER", index 0, and a browser named customers is requested.
bool CRookCodeController::OnLButtonDblClk(Qt::KeyboardModifiers modifiers, const QPoint& point)
{
    if (point.x() < TextAreaLeft()) {
        if (!(modifiers & Qt::ControlModifier)) {
            int line = 0, column = 0;
            GetCaret(line, column);
            SetSel(line, column, line, column);
        }
        return true;
    }
    SelectWordAt(point);
    if (IsReadOnly() || !HasSelection())
        return true;
    int line1 = 0, column1 = 0, line2 = 0, column2 = 0;
    GetSel(line1, column1, line2, column2);
    const std::string lineText = m_model.GetLine(line1);
    // The words left of the selection, nearest first.
    auto wordBefore = [&lineText](int at, int& wordStart) {
        int end = std::min(at, static_cast<int>(lineText.size()));
        while (end > 0 && IsBlank(lineText[end - 1]))
            --end;
        int start = end;
        // A run of punctuation counts as a word of its own. In "BROWSER (foo" the word before foo
        // is "(", which is no keyword, so nothing opens.
        if (start > 0 && !IsWordChar(lineText[start - 1])) {
            while (start > 0 && !IsWordChar(lineText[start - 1]) && !IsBlank(lineText[start - 1]))
                --start;
        } else {
            while (start > 0 && IsWordChar(lineText[start - 1]))
                --start;
        }
        wordStart = start;
        return lineText.substr(start, end - start);
    };
    int first = 0;
    const std::string previous = wordBefore(column1, first);
    // Tested before the keyword check, so a name after "@@" opens as a procedure even if it
    // matches a keyword.
    if (previous == "@@") {
        OnOpenObject(ID_OPEN_PROCEDURE);
        return true;
    }
    const std::string selected = Trimmed(GetSelectedText());
    // A keyword is not taken as an object name, so double-clicking DIALOG in "BROWSER DIALOG" only
    // selects it.
    if (selected.empty() || CodeKeywordIndex(selected) >= 0)
        return true;
    switch (CodeKeywordIndex(previous)) {
    case 0: OnOpenObject(ID_OPEN_BROWSER); break;
    case 1: OnOpenObject(ID_OPEN_DIALOG); break;
    case 2: OnOpenObject(ID_OPEN_MDI); break;
    case 4: OnOpenObject(ID_OPEN_PROCEDURE); break;
    case 5: OnOpenObject(ID_OPEN_MENU); break;
    default: break;
    }
    return true;
}

void CRookCodeController::OnClose()
{
    // The shared close request goes first, and true from it means the closing is dealt with.
    if (CloseSlot() && CloseSlot()(m_editor, 2))
        return;
    // The close is queued so that the window does not go away while this controller's own command
    // is still on the stack. With the frame as context object, Qt drops the call if the frame is
    // destroyed first. An editor that is its own window is not closed here.
    if (QWidget* frame = m_editor.window(); frame && frame != &m_editor)
        QMetaObject::invokeMethod(frame, [frame] { frame->close(); }, Qt::QueuedConnection);
}

bool CRookColorEditCtrl::CreateController()
{
    SetController(std::make_unique<CRookCodeController>(*Surface(), *GetEdit(), Router(), *this));
    return Controller() != nullptr;
}

CRookCodeController* CRookColorEditCtrl::CodeController() const
{
    // The result is null when no controller is set or it is of another type, so callers need to
    // check it.
    return dynamic_cast<CRookCodeController*>(Controller());
}

bool CRookColorEditView::CreateController()
{
    SetController(std::make_unique<CRookCodeController>(*Surface(), *GetEdit(), Router(), *this));
    return Controller() != nullptr;
}

CRookCodeController* CRookColorEditView::CodeController() const
{
    return dynamic_cast<CRookCodeController*>(Controller());
}

}
