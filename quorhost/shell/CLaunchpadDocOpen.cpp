// The runtime document's opening: the open request and its text, the record set built
// from the item's SQL, the window parameters and the title.
#include "shell/CLaunchpadDoc.h"

#include "LocalDocumentScope_p.h"
#include "ShellResources_p.h"
#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CRecEditTimeQuery.h"
#include "shell/CRuntimeFrame.h"
#include "shell/OpenText.h"
#include "shell/sFormView.h"

#include <except/CException.h>
#include <interpreter/aAlias.h>
#include <interpreter/Collection_Alias.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sMemoSegments.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <quorstores/CX_QueryRec.h>
#include <quorstores/StoredImages.h>
#include <quorstores/sBitmap.h>
#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>
#include <ui/QtText.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The kinds a stored item is looked up under: OpenDialog, GetWindowResurs_and_Table and OpenMDI
// each pass their own one to GetResourceItem together with the name.
constexpr std::int32_t KindDialog = 1;
constexpr std::int32_t KindBrowser = 2;
constexpr std::int32_t KindMdi = 3;

// A substituted title as the user reads it: its values came in as SQL string literals, and
// inside each literal a doubled apostrophe stands for one.
std::string ShownTitle(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    // Tracks whether the scan is within a literal. The outer apostrophes stay in the result: Note
    // 'it''s' becomes Note 'it's'. For an empty literal '' both stay as well, because the first
    // one is met outside and merely opens it.
    bool inside = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        shown += text[i];
        if (text[i] != '\'')
            continue;
        if (inside && i + 1 < text.size() && text[i + 1] == '\'')
            ++i;
        else
            inside = !inside;
    }
    return shown;
}

// The connection's local-variable scope, cleared for a run and put back afterwards.
class CookieScope
{
public:
    // Remembers the cookie before clearing it, so the destructor can put it back even when the
    // statement run in between throws. A null connection makes the whole scope do nothing.
    explicit CookieScope(sSqlManager* connection)
        : m_connection(connection), m_cookie(connection ? connection->GetCookie() : nullptr)
    {
        if (m_connection)
            m_connection->SetCookie(nullptr);
    }
    ~CookieScope()
    {
        if (m_connection)
            m_connection->SetCookie(m_cookie);
    }

private:
    sSqlManager* m_connection;
    void* m_cookie;
};

// Tells the commands that open a window as the child of another. Those that OpenByCommand handles
// lie ten above their unlinked twin, as 33033 does above 33023. The pair 33022 and 33032 opens no
// window there, and 33032 is left out of the range.
bool IsLinkedCommand(std::int32_t command)
{
    return command >= 33033 && command <= 33038 && command != 33037;
}

std::string Trimmed(std::string_view text)
{
    return std::string(text::TrimView(text));
}

std::string UnquotedPiece(const std::string& piece)
{
    return shell::Unquoted(piece);
}

// Sets the document's title unless it and its frame show that text already: the frame copies
// every title it is told, and a window passes over an unchanged title only when it is not
// empty, so a new window was told its empty title twice, each time laying out its title bar.
void SetTitleOnce(CLaunchpadDoc& document, const std::string& title)
{
    // Both the document and its frame have to show the text before the call is skipped. Without a
    // frame the title is set again even if it is equal.
    if (document.GetTitle() == title)
        if (const CMDIChildWnd* frame = document.GetFrame();
            frame && frame->windowTitle() == ui::ToQString(title))
            return;
    document.SetTitle(title.c_str());
}

// A date raised to the next whole day.
double NextWholeDay(const COleDateTime& date)
{
    // A date that is already whole moves on too: 45000.0 and 45000.75 both give 45001. Comparing
    // two results therefore compares days and ignores the time of day.
    return std::floor(date.m_dt) + 1;
}

}

// Turns the application's pending open request into this document's state, links the document to a
// parent where the command asks for it, and hands the rest to OpenByCommand. False means no
// document: either the base class refused, there is no application, the command gave no usable
// record set, or an exception was caught.
bool CLaunchpadDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    SetTitleOnce(*this, std::string());
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        return false;
    if (sRuntimeHost::m_flags & 0x20000000)
        m_docState |= Embedded;
    CLaunchpadApp::OpenRequest& request = app->m_openRequest;
    // Each field is reset as soon as it is copied, so that another document opened while this one
    // is still opening does not pick up the same values. The request's filter and order stay where
    // they are: BuildsTable takes and clears them.
    m_desktopId = request.desktopId;
    request.desktopId = 0;
    const std::int32_t command = request.command;
    request.command = 0;
    // Drops the top four bits of the flags. The highest one still used below, 0x8000000, lies just
    // under that limit and survives.
    std::uint32_t flags = request.flags & 0x0FFFFFFF;
    request.flags = 0;
    if (request.table) {
        m_pTable = request.table;
        request.table = nullptr;
    }
    std::string object;
    int isText = 0;
    try {
        if (!request.text.empty()) {
            bool bound = false;
            const shell::OpenTextPieces pieces = shell::SplitOpenText(request.text, flags);
            m_documentName = pieces.alias;
            flags |= pieces.flags;
            object = pieces.object;
            if (shell::TitleIsGiven(pieces, false))
                m_title = shell::Unquoted(pieces.title);
            // A reference to an existing record set can end the opening here. If BindRecordSet
            // returns false but has set bound, it found a table and stored it in m_pTable, and the
            // opening goes on with that table. If bound is still false, the text was no such
            // reference.
            if (!(flags & 0x40000) && (flags & 0x2000000))
                if (BindRecordSet(shell::RecordSetReference(pieces), flags, bound)) {
                    SetTitleOnce(*this, m_title);
                    request.text.clear();
                    return true;
                }
            // An object written as ":name" is replaced by the variable's value, or by an empty
            // text if there is none. This comes before the tests below, so the value itself may be
            // a query or begin with a parameter list.
            if (!object.empty() && object[0] == ':') {
                int type = 0;
                sField* field = nullptr;
                aAlias* variable = nullptr;
                const char* value = app->GetVarText(object.c_str(), type, field, variable);
                object = value ? value : "";
            }
            const char* head = sUtil::skipBlank(object.c_str());
            // A leading bracket starts a parameter declaration, which BuildsTable recognises by
            // the same two characters. Flag 0x40000 then forces the object to count as query text,
            // whatever ClassifyObjectText would say.
            if (*head == '{' || *head == '(') {
                std::string inner = object;
                const char* body = sUtil::delLastASTERISK(inner.data(), 0);
                while (*body && static_cast<unsigned char>(*body) <= ' ')
                    ++body;
                object = body;
                flags |= 0x40000;
            }
            // A script's query the window took is its text, not the name of a stored browser.
            if ((flags & 0x40000) || bound
                || shell::ClassifyObjectText(object) != shell::ObjectText::Name) {
                m_tableSql = object;
                isText = 1;
            }
            // The title question is put a second time, with the other argument, now that the
            // object is known to be query text and not a bound record set.
            if (!bound && isText && shell::TitleIsGiven(pieces, true))
                m_title = shell::Unquoted(pieces.title);
            m_openParameters = pieces.parameters;
        }
        SetTitleOnce(*this, m_title);
        request.text.clear();
        // The active document becomes the parent before the window opens, because BuildsTable and
        // ReReadTitle resolve their references through the parent's fields. Its edits are saved
        // first, and its field manager is put on the application's queries. Flag 0x8000000 leaves
        // this whole step out.
        if (IsLinkedCommand(command) && !(flags & 0x8000000))
            if (CLaunchpadDoc* active = app->GetActiveDocument(); active && active != this) {
                // A parent whose views refuse to save their edits still gets its child.
                active->SaveViewsEdits(true);
                if (sTable* table = active->GetsTable())
                    if (sFieldsManager* fields = table->GetFields())
                        app->Queries().upstack(fields);
                // The flag goes along with the hint but is not read afterwards; the child opens
                // whatever the views answer.
                bool saved = true;
                active->UpdateActiveView(HINT_SAVE_EDITS, UpdateObject::OfFlag(&saved));
                SetParent(active);
                m_linkedToActive = 1;
            }
        // A linked window opened inside another reads its host's record (its "@name"
        // references) while it opens; the embedding makes it the host's dependent after.
        if (IsLinkedCommand(command) && (flags & 0x8000000) && (sRuntimeHost::m_flags & 0x20000000))
            if (CLaunchpadDoc* host = app->GetLocalDocument(); host && host != this && !m_parentDoc)
                SetParent(host);
        const int result = OpenByCommand(command, flags, isText, object);
        if (result < 0)
            return false;
        // The build has used up the opening parameters by now. The SQL text is kept for a tree or
        // cross table, because ConstractTree stored there the text that follows the keyword and
        // returned without opening the table.
        m_openParameters.clear();
        if (!IsTree() && !IsCross())
            m_tableSql.clear();
        return result > 0;
    } catch (CException& error) {
        // A CException is reported to the user along with the record set's connection; other
        // standard exceptions just make the opening fail without a message.
        sUtil::ReportError(error, true, RecordSetConnection(), false);
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Spreads the request's flags over the document's options, then calls the opener for the command.
// The results of OpenWindow and OpenDialog are not used: success is judged at the end from
// m_action and m_pTable. The MDI commands return OpenMDI's own answer instead.
int CLaunchpadDoc::OpenByCommand(std::int32_t command, std::uint32_t flags, int isText,
                                 const std::string& object)
{
    const bool editDialog = command == 33028 || command == 33038;
    switch (command) {
    case 33022:
    case 33032:
        return 1;
    case 33023:
    case 33033:
        m_showOptions |= flags;
        OpenWindow(command, isText, object.c_str());
        break;
    case 33024:
    case 33034:
    case 33028:
    case 33038:
        // Zero flags leave the action and options as they were. Otherwise the upper 16 bits go to
        // m_showOptions, bits 8 to 15 to the low byte of m_sdOptions, and bit 0 to its 0x100. With
        // flags 0x21201, m_showOptions gains 0x20000 and m_sdOptions becomes 0x112.
        if (flags) {
            m_showOptions |= flags & ~0xFFFFu;
            std::uint32_t action = flags & ActionMask;
            if (!action)
                action = editDialog ? ActionEdit : ActionSearch;
            // For an edit dialog, 0x200000 wins over whatever action the flags carried, the
            // default included.
            if (editDialog && (flags & 0x200000))
                action = ActionSearch;
            m_action = action;
            m_sdOptions = (flags >> 8) & 0xFF;
            if (flags & 1)
                m_sdOptions |= 0x100;
        }
        // ActionSome is settled before OpenDialog runs: it becomes a search for a plain dialog and
        // an edit for an edit dialog. A plain dialog whose record set has OtherFetches searches
        // too, whatever its action was.
        if (!editDialog && ((m_showOptions & OtherFetches) || m_action == ActionSome))
            m_action = ActionSearch;
        if (editDialog && m_action == ActionSome)
            m_action = ActionEdit;
        OpenDialog(command, isText, object.c_str());
        break;
    case 33026:
    case 33036:
        if (flags & 1)
            SetModal();
        if (flags & 2)
            m_showOptions |= MdiFlag2;
        return OpenMDI(command, isText, object.c_str()) ? 1 : 0;
    default:
        return 0;
    }
    if (m_action == ActionClosed)
        return 0;
    // A tree or cross table passes without valid(), because OpenBuiltTable returns its table
    // before the step that would open it.
    return m_pTable && (IsTree() || IsCross() || m_pTable->valid()) ? 1 : 0;
}

// Handles a reference such as "#orders" or "@orders"; both are looked up as "@orders", and '#'
// also makes this document the owner. True means the field manager has no table and is now this
// document's link manager, so nothing more is to be opened. If it has a table, the result is false
// with m_pTable set. An unknown name throws, and OnNewDocument catches it.
bool CLaunchpadDoc::BindRecordSet(const std::string& reference, std::uint32_t flags, bool& bound)
{
    const std::string name = Trimmed(reference);
    if (name.empty() || (name[0] != '#' && name[0] != '@'))
        return false;
    bound = true;
    std::string query = name;
    query[0] = '@';
    if (name[0] == '#') {
        m_docState |= OwnsTable;
        m_boundQuery = query;
    }
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager(query.c_str());
    if (!fields)
        sSqlManager::ThrowException(8027, name.c_str());
    if (sTable* table = fields->GetTable()) {
        m_pTable = table;
        return false;
    }
    m_showOptions |= flags;
    if (flags & 0x20)
        SetModal();
    m_linkManager = fields;
    fields->SetDocument(this);
    return true;
}

// Shared by all documents: extra record set options that GetWindowResurs_and_Table adds for the
// commands CmdBrowser and 33033. They start as none.
std::uint32_t CLaunchpadDoc::s_browserOpenOptions = 0;

// Opens a browser from a stored item or from query text. GetWindowResurs_and_Table returns null
// for plain query text as well as for a failure, so the result here depends on m_pTable and not on
// the item.
int CLaunchpadDoc::OpenWindow(std::int32_t command, int isText, const char* text)
{
    m_resource = GetWindowResurs_and_Table(isText, text, m_tableSql, false, command, false);
    // BuildsTable may already have looked for the procedure; this call covers the ways out of it
    // that come before that point.
    if (!m_hasProcedure)
        HasResourceProcedure();
    const CBRWindowItem* item = GetWindowItem();
    if (!item)
        return m_pTable != nullptr;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (app && app->IsTerminalMode() && !IsEmbedded())
        if (CRuntimeFrame* frame = GetRuntimeFrame()) {
            if (m_showOptions & (ReadOnlyTerminal | SelectionBrowser))
                frame->CreateToolBar(18267, 18269, 18271, 18271, 18271);
            else
                frame->CreateToolBar(18268, 18272, 18270, 18270, 18270);
            frame->ZoomFrame();
        }
    if ((item->m_listOptions & 0x20) || sRuntimeHost::GetModal())
        SetModal();
    return m_pTable != nullptr;
}

int CLaunchpadDoc::OpenDialog(std::int32_t, int isText, const char* text)
{
    // A dialog that both searches and views takes one of two forms. With m_sdOptions bit 0x20 it
    // starts as a plain search and may be shown; without it, it keeps both actions and is marked
    // StaysHidden.
    if (m_action == ActionSome || m_action == (ActionSearch | ActionView)) {
        if (m_sdOptions & 0x20) {
            m_action = ActionSearch;
            m_showOptions &= ~StaysHidden;
        } else {
            m_showOptions |= StaysHidden;
            m_action = ActionSearch | ActionView;
        }
    }
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!isText && app)
        m_resource = app->GetResourceItem(KindDialog, text);
    if (!GetTitle().empty())
        ReReadTitle(GetTitle().c_str(), nullptr, false);
    bool readOnly = false;
    std::int32_t published = static_cast<std::int32_t>(m_action & ActionMask);
    const bool terminal = app && app->IsTerminalMode() && !IsEmbedded();
    if (const CBRWindowItem* item = GetWindowItem()) {
        const auto sql = item->m_texts.find(1);
        m_tableSql = sql == item->m_texts.end() ? std::string() : sql->second;
        // An item without SQL is acceptable only if the request or a bound reference already
        // supplied a table. Otherwise the throw ends the opening in OnNewDocument's handler.
        if (m_tableSql.empty() && !m_pTable)
            sSqlManager::ThrowException(8113, item->m_strName.c_str());
        if (terminal)
            if (CRuntimeFrame* frame = GetRuntimeFrame()) {
                if (item->m_listOptions & 0x40)
                    frame->CreateToolBar(18268, 18272, 18270, 18270, 18270);
                else if ((m_action & ActionSearch) || (m_sdOptions & 0x10))
                    frame->CreateToolBar(18267, 18269, 18271, 18271, 18271);
                else
                    frame->CreateToolBar(18266, 18264, 18265, 18265, 18265);
            }
        // The chain begins with the item itself, so the nearest title that is not empty wins: once
        // m_title is filled, later ones are passed over. The walk ends at the first window item
        // with bit 0x08, and titles further up are then not looked at.
        for (const CBRItem* visited : item->ParentChain()) {
            const auto* window = dynamic_cast<const CBRWindowItem*>(visited);
            if (window && m_title.empty() && !window->m_strTitle.empty())
                ReReadTitle(window->m_strTitle.c_str(), nullptr, false);
            if (window && (window->m_listOptions & 0x08)) {
                readOnly = true;
                break;
            }
        }
    } else {
        if (m_tableSql.empty() && !m_pTable)
            return 0;
        // OpenBuiltTable reads this bit back from DLGACTION and makes the window modal, so a
        // dialog built from bare query text opens modal unless the variable is changed in between
        // or the document is embedded.
        published |= 0x2000;
        if (terminal)
            if (CRuntimeFrame* frame = GetRuntimeFrame())
                frame->CreateToolBar(18268, 18272, 18270, 18270, 18270);
    }
    sSqlManager* connection = RecordSetConnection();
    if (!connection)
        return 0;
    // The action has to be published before BuildsTable runs: OpenBuiltTable reads DLGACTION back
    // and takes the action from it, so a change made to the variable during the build takes
    // effect. Embedded documents neither write nor read it.
    if (!IsEmbedded())
        connection->put_Int_Alias("DLGACTION", published, 0);
    const int openType = connection->GetRowOpenType();
    std::uint32_t options =
        (readOnly || (m_showOptions & OtherFetches)) ? 4u : connection->GetRowOptions();
    // A dialog that edits writes its row through the record set's keyed statements.
    if (!readOnly && !(m_showOptions & OtherFetches)
        && (m_action & (ActionEdit | ActionDelete | ActionAdd)))
        options &= ~static_cast<std::uint32_t>(CRecordset::readOnly);
    sTable* table = BuildsTable(m_tableSql, options, openType, m_resource);
    if (!table)
        return 0;
    if (!IsEmbedded())
        ReadOptions();
    if (sFieldsManager* fields = table->GetFields())
        if (const char* name = fields->GetManagerName())
            if (sSqlManager* own = table->sqlManager())
                own->put_aAlias(name, m_setVarName, 777, AliasString, 0);
    return 1;
}

int CLaunchpadDoc::OpenMDI(std::int32_t, int isText, const char* text)
{
    m_resource = nullptr;
    CLaunchpadApp* app = CLaunchpadApp::App();
    const char* head = sUtil::skipBlank(text ? text : "");
    // An empty text is looked up as a stored item, and so is a name. Text that begins with BROWSER
    // or DIALOG describes the windows directly and is kept as m_tableSql below.
    if (app && (!*head || (!isText && !sStatement::wordBegin(head, "BROWSER")
                           && !sStatement::wordBegin(head, "DIALOG"))))
        m_resource = app->GetResourceItem(KindMdi, text);
    if (const CBRWindowItem* item = GetWindowItem()) {
        const auto sql = item->m_texts.find(1);
        m_tableSql = sql == item->m_texts.end() ? std::string() : sql->second;
        // A title from the request comes first, then the one the document already shows, and the
        // item's own last.
        if (m_title.empty())
            m_title = GetTitle().empty() ? item->m_strTitle : GetTitle();
        ReReadTitle(m_title.c_str(), nullptr, false);
        HasResourceProcedure();
        if (app->IsTerminalMode() && !IsEmbedded())
            if (CRuntimeFrame* frame = GetRuntimeFrame())
                frame->CreateToolBar(18268, 18272, 18270, 18270, 18270);
    } else {
        m_tableSql = text ? text : "";
    }
    if (!IsEmbedded())
        ReadOptions();
    return BuildsWindow(m_tableSql);
}

int CLaunchpadDoc::BuildsWindow(const std::string&)
{
    return 0;
}

// Finds the SQL and title of a browser, chooses the connection and the open type, and lets
// BuildsTable do the rest. The returned item is null if the build fails, but also when the browser
// comes from query text. With closeOld the present table is closed but kept, and OpenBuiltTable
// opens the same object again.
const CBRItem* CLaunchpadDoc::GetWindowResurs_and_Table(int isText, const char* name,
                                                        const std::string& sql, bool closeOld,
                                                        std::int32_t command,
                                                        bool wantCondition)
{
    m_tableSql = sql;
    CLaunchpadApp* app = CLaunchpadApp::App();
    const CBRItem* item = nullptr;
    if (!isText && app)
        item = app->GetResourceItem(KindBrowser, name);
    bool zeroOpenType = false;
    if (const auto* window = dynamic_cast<const CBRWindowItem*>(item)) {
        const auto text = window->m_texts.find(1);
        m_tableSql = text == window->m_texts.end() ? std::string() : text->second;
        if (m_tableSql.empty() && !m_pTable)
            sSqlManager::ThrowException(8113, window->m_strName.c_str());
        // The title's picture is the item developer's: the item is known before it is read.
        m_resource = item;
        const std::string title = GetTitle().empty() ? window->m_strTitle : GetTitle();
        ReReadTitle(title.c_str(), nullptr, false);
        if (window->m_listOptions & 0x400)
            m_showOptions |= FetchAll;
        // This test must follow the one for 0x400 above, which can switch FetchAll on: fetching
        // everything takes precedence over open type 0.
        zeroOpenType = (window->m_listOptions & 0x8000) && !IsFetchAll();
        // The item's second text is kept as an extra condition. Once it is there, OpenBuiltTable
        // asks for a requery whenever an existing table's filter differs from the new one.
        if (command == 33033 || wantCondition) {
            const auto condition = window->m_texts.find(2);
            m_extraCondition = condition == window->m_texts.end() ? std::string() : condition->second;
        }
    } else {
        if (m_tableSql.empty() && !m_pTable)
            return nullptr;
        if (m_title.empty()) {
            if (m_showOptions & SelectionBrowser) {
                m_title = shell::LoadShellString(3801);
            } else {
                // A bare query serves as its own title, without comments. The call shortens the
                // text in place, so the string must be cut at the new terminator; otherwise the
                // old tail would stay in both the SQL and the title.
                sUtil::delComment(m_tableSql.data(), true, false);
                m_tableSql.resize(std::strlen(m_tableSql.c_str()));
                m_title = m_tableSql;
            }
        }
        ReReadTitle(m_title.c_str(), nullptr, false);
    }
    sSqlManager* connection = nullptr;
    if (m_pTable) {
        connection = m_pTable->sqlManager();
        if (closeOld) {
            // The fields are detached from their document before the close, and OpenBuiltTable
            // attaches this document again after the new open, since it does so only where none is
            // set.
            if (sFieldsManager* fields = m_pTable->GetFields())
                fields->SetDocument(nullptr);
            m_pTable->Close();
        }
    } else {
        connection = RecordSetConnection();
    }
    if (!connection)
        return nullptr;
    int openType = connection->GetBlockOpenType();
    if (IsFetchAll())
        openType = connection->GetQueryOpenType();
    else if (zeroOpenType)
        openType = 0;
    std::uint32_t options = connection->GetBlockOptions();
    if (command == CmdBrowser || command == 33033)
        options |= s_browserOpenOptions;
    return BuildsTable(m_tableSql, options, openType, item) ? item : nullptr;
}

// Matches the values passed at opening with the parameters the query declares, and makes a
// variable of this document from each pair. The first piece of m_openParameters holds the values;
// rest returns the pieces BuildsTable reads as filter, order and replacement query. On success sql
// has lost its declaration. False means the passed list could not be read; a bad or mismatched
// declaration throws.
bool CLaunchpadDoc::MakeParameters(std::string& sql, sSqlManager* connection, bool declares,
                                   std::string& rest)
{
    rest = m_openParameters;
    std::string actualPiece = shell::TakePiece(rest);
    std::size_t length = 0;
    if (char* local = sStatement::wordWhole(actualPiece.data(), "LOCAL", 1, &length)) {
        // The LOCAL part is copied before the terminator is written over its start. It goes to the
        // connection as a SET command, and what stands before it remains as the parameter list.
        std::string set = local;
        *local = 0;
        actualPiece.resize(std::strlen(actualPiece.c_str()));
        text::Trim(actualPiece);
        BindConnection(connection);
        {
            // The SET handling makes the local document the owner of local variables: this
            // window, whose parameters are made next.
            LocalDocumentScope local(CLaunchpadApp::App(), this);
            connection->doSet(set.data());
        }
        if (connection->GetLocalOn())
            m_docState |= LocalVariables;
    }
    std::vector<std::string> actual;
    std::vector<std::string> names;
    const int parsed = actualPiece.empty()
                           ? 8
                           : sSqlManager::GetParams(actualPiece.c_str(), actual, names, false);
    if (parsed == 0x8000)
        return false;
    const bool hasActual = parsed != 8;
    // Opened with the single piece "price > 5" and no declaration, that piece is not a parameter
    // list. Putting it back into rest lets BuildsTable take it as the filter.
    if (!hasActual && !declares) {
        // No list on either side: a single piece is already the first of the rest.
        if (rest.empty())
            rest = m_openParameters;
        return true;
    }
    const char* text = sUtil::skipBlank(sql.c_str());
    sSqlManager::ProcessCommandTrace(text);
    std::string body = sUtil::skipBlank(text);
    // The declaration ends at the ';' and the query follows it. Without a ';' the whole text is
    // taken as the declaration and the query is left empty.
    const char* split = sUtil::str_find_chr(body.c_str(), ';', 1);
    std::string declaredText = split && *split ? body.substr(0, split - body.c_str()) : body;
    std::string query = split && *split ? std::string(split + 1) : std::string();
    std::vector<std::string> declared;
    std::vector<std::string> declaredNames;
    const int declaredParsed =
        sSqlManager::GetParams(declaredText.c_str(), declared, declaredNames, false);
    // This also catches values passed to a query that declares no parameters: the method gets this
    // far because a list was given, and the query text does not parse as one.
    if (declaredParsed == 8 || declaredParsed == 0x8000)
        sSqlManager::ThrowException(8015, body.c_str());
    std::vector<shell::WindowParameter> parameters;
    std::string error;
    if (shell::MatchParameters(actual, declared, parameters, error))
        sSqlManager::ThrowException(8015, error.c_str());
    CLaunchpadApp* app = CLaunchpadApp::App();
    for (const shell::WindowParameter& parameter : parameters) {
        int type = 0;
        sField* field = nullptr;
        aAlias* variable = nullptr;
        // BuildsTable has already returned if there is no application, so app needs no test here.
        // An expression without a value gives an empty variable, so the declared name still
        // exists.
        const char* value = app->GetVarText(parameter.expression.c_str(), type, field, variable);
        app->FixedVariables().Add(
            std::make_unique<aAlias>(value ? value : "", parameter.name.c_str(), this));
    }
    sql = query;
    return true;
}

// Returns the condition the user saved for this item, or an empty text if there is none to use.
// OpenBuiltTable asks for it when the request brought no filter, and prefers it to the condition
// ReadOptions returned.
std::string CLaunchpadDoc::SavedCondition(const CBRItem& item, sSqlManager* connection) const
{
    // An item without a valid edit time takes no saved condition: its row is not read.
    if (!connection || item.m_editDate.GetStatus() != COleDateTime::valid)
        return {};
    const COleDateTime saved = GetQueryEditTime(item.m_strName.c_str(), connection);
    // The condition counts only if it was saved on a later day than the item was edited. For an
    // item edited at 45000.2, a condition saved at 45000.9 is ignored, since both round to 45001;
    // one saved at 45001.1 gives 45002 and is used.
    if (saved.GetStatus() != COleDateTime::valid || saved.m_dt == 0
        || NextWholeDay(saved) <= NextWholeDay(item.m_editDate))
        return {};
    try {
        CX_QueryRec query(connection);
        query.SetQueryFilter(item.m_strName, ">", connection->GetUser());
        if (!query.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly))
            return {};
        if (query.IsEOF())
            return {};
        std::vector<std::uint8_t> memo = query.m_memo;
        if (memo.empty())
            return {};
        sMemoSegments segments(memo.data(), memo.size());
        return segments.newMemos();
    } catch (CException&) {
        // A saved condition that cannot be read is none.
    } catch (const std::exception&) {
    }
    return {};
}

// Makes the final query out of the item's SQL, its bases, the parameters and the parent's fields,
// then opens or reuses m_pTable with it. The text comes by value because the steps rewrite it.
// Exceptions before the try block near the end, such as a bad declaration, pass to the caller;
// those from the open are reported here and become null.
sTable* CLaunchpadDoc::BuildsTable(std::string sql, std::uint32_t options, int openType,
                                   const CBRItem* item)
{
    CWaitCursor wait;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        return nullptr;
    // Counts builds that are running, nested ones included. The destructor lowers the count on
    // every way out, whether by a return or an exception.
    struct BuildScope
    {
        int& depth;
        explicit BuildScope(int& d) : depth(d) { ++depth; }
        ~BuildScope() { --depth; }
    } building(m_buildDepth);
    // References are resolved against the bound link manager if there is one, else against the
    // parent's fields, and against the owner's where there is no parent.
    sFieldsManager* link = GetLinkManager();
    if (!link)
        link = GetParentsFieldsManager(m_parentDoc ? m_parentDoc.data() : m_ownerDoc.data());
    // Both are taken out of the shared request before anything can run that might open another
    // window, which would otherwise inherit this one's condition and order.
    std::string filter = app->m_openRequest.filter;
    std::string order = app->m_openRequest.order;
    app->m_openRequest.filter.clear();
    app->m_openRequest.order.clear();
    sSqlManager* connection = nullptr;
    if (m_pTable)
        connection = m_pTable->sqlManager();
    else if (link && link->GetTable())
        connection = link->GetTable()->sqlManager();
    else
        connection = RecordSetConnection();
    if (!connection)
        return nullptr;

    std::string rest;
    const char* head = sUtil::skipBlank(sql.c_str());
    const bool declares = *head == '(' || *head == '{';
    if (!m_openParameters.empty() || declares)
        if (!MakeParameters(sql, connection, declares, rest))
            return nullptr;
    // A piece given in the opening parameters replaces the request's filter or order, while an
    // empty piece leaves it alone. Whatever is left after these two is a complete replacement for
    // the query.
    if (const std::string piece = shell::TakePiece(rest); !piece.empty())
        filter = UnquotedPiece(piece);
    if (const std::string piece = shell::TakePiece(rest); !piece.empty())
        order = UnquotedPiece(piece);
    const std::string replacement = rest.empty() ? std::string() : UnquotedPiece(rest);

    LocalDocumentScope local(app, this);
    m_action |= ActionBuilding;
    if (link)
        link->SetCookieAlias(connection, nullptr);

    // A descendant's query completed from its bases, nearest first.
    std::string inheritedTab;
    bool firstBase = true;
    const std::vector<const CBRItem*> chain =
        item ? item->ParentChain() : std::vector<const CBRItem*>();
    // Level 0 is the item itself, whose SQL is already in sql, so the walk starts with its direct
    // base. The SQL parts are merged at once; the TAB parts are collected apart, because m_tabSql
    // is filled only by the later DoSql call.
    for (std::size_t level = 1; level < chain.size(); ++level) {
        const auto* window = dynamic_cast<const CBRWindowItem*>(chain[level]);
        if (!window)
            continue;
        const auto text = window->m_texts.find(1);
        std::string query;
        std::string tab;
        sUtil::DoSql(text == window->m_texts.end() ? "" : text->second.c_str(), query, &tab,
                     nullptr, nullptr, true, connection);
        sUtil::Inherit("SQL", sql, query.c_str());
        if (firstBase)
            inheritedTab = tab;
        else
            sUtil::Inherit("TAB", inheritedTab, tab.c_str());
        firstBase = false;
    }

    std::string query;
    sTable* global = nullptr;
    {
        // The parent's fields are substituted before DoSql runs with the local variables cleared.
        // The block ends here so that the cookie is back in place before the record set is opened.
        sStatement substituted(sql.c_str(), connection);
        if (link)
            substituted + *link;
        CookieScope cookie(connection);
        sUtil::DoSql(substituted.getString(), query, &m_tabSql, &global, nullptr, false,
                     connection);
    }
    // A table that DoSql found for the query is adopted only if the document has none of its own
    // yet.
    if (global && !m_pTable)
        m_pTable = global;
    if (query.empty() && !m_pTable) {
        m_windowDoc = nullptr;
        FreeLocal();
        return nullptr;
    }
    if (m_action == ActionClosed)
        return nullptr;
    m_action &= ~ActionBuilding;
    if (!m_hasProcedure) {
        m_resource = item;
        HasResourceProcedure();
    }
    if (!m_tabSql.empty() && !inheritedTab.empty())
        sUtil::Inherit("TAB", m_tabSql, inheritedTab.c_str());
    local.Restore();
    // The replacement goes in after inheritance and substitution, so it is used as it was written,
    // without either.
    if (!replacement.empty())
        query = replacement;
    if (query.empty() && !m_pTable) {
        m_windowDoc = nullptr;
        return nullptr;
    }
    if (m_pTable && m_pTable == app->GetGlobalTable())
        SetModal();

    std::string trimmed = Trimmed(query);
    // Fewer than three characters are no query, so an existing table is used as it stands. It is
    // requeried if that was asked for; otherwise its fields are attached to this document if they
    // have none. A null result here does not clear m_pTable, which OpenWindow and OpenByCommand go
    // by.
    if (trimmed.size() < 3) {
        if (!m_pTable)
            return nullptr;
        m_docState |= ConditionNotSaved;
        if (IsTree() || (m_showOptions & OtherFetches))
            return m_pTable;
        if ((m_action & ActionRequery) && m_pTable->ReQuest(false, false))
            return m_pTable;
        if (sFieldsManager* fields = m_pTable->GetFields(); fields && !fields->GetDocument())
            fields->SetDocument(this);
        return nullptr;
    }
    bool created = false;
    if (m_pTable) {
        // A table that exists already keeps its own filter unless a new one was given; otherwise
        // SetTableCondition would wipe it.
        if (filter.empty())
            filter = m_pTable->m_strFilter;
    } else {
        if (trimmed[0] == '!')
            trimmed.erase(0, 1);
        // A record set name is opened in its '@' form, just as BindRecordSet looks it up:
        // "#orders" becomes "@orders".
        if (shell::IsRecordSetName(trimmed) && trimmed[0] == '#')
            trimmed[0] = '@';
    }
    try {
        if (m_parentDoc || m_ownerDoc)
            m_docState |= ConditionNotSaved;
        if (!m_pTable) {
            SetOwnedTable(std::make_unique<sTable>(connection, link));
            created = true;
        } else if (m_showOptions & SelectionBrowser) {
            m_pTable->SetNameSQL(trimmed.c_str());
        }
        sTable* table = OpenBuiltTable(created, trimmed, filter, order, options, openType, item);
        // A close that came while the record set opened (a message box's loop, a script
        // the open ran) is finished by the template once the build has returned.
        if (m_action & ActionClosed)
            return nullptr;
        return table;
    } catch (CException& error) {
        sUtil::ReportError(error, true, connection, false);
        return nullptr;
    }
}

// Opens a new or closed table, or brings an open one up to date, and attaches this document to its
// fields. The caller tells through created whether the table was just made. Null means the open or
// the requery failed; after a failed open m_pTable is null too, while after a failed requery it is
// kept.
sTable* CLaunchpadDoc::OpenBuiltTable(bool created, std::string& query, std::string& filter,
                                      const std::string& order, std::uint32_t options,
                                      int openType, const CBRItem* item)
{
    if (!m_extraCondition.empty() && !created && m_pTable->m_strFilter != filter)
        m_action |= ActionRequery;
    if (ConstractTree(query, TreeWindow) || ConstractTree(query, CrossTable))
        return m_pTable;
    if (IsItDialogDoc()) {
        // A value of zero leaves the action alone. Otherwise the action bits are replaced and the
        // other bits of m_action stay. Bit 0x2000 acts twice: a value of 0x2001 adds 0x20 and
        // 0x100 to m_sdOptions and also makes the window modal.
        if (!IsEmbedded())
            if (const std::int32_t dialogAction =
                    sSqlManager::get_Int_Alias("DLGACTION", 1, m_pTable->sqlManager())) {
                const auto bits = static_cast<std::uint32_t>(dialogAction);
                m_action = (m_action & ~ActionMask) | (bits & ActionMask);
                m_sdOptions |= (bits >> 8) & 0xFF;
                if (bits & 0x01)
                    m_sdOptions |= 0x100;
                if (bits & 0x2000)
                    SetModal();
            }
        if (GetDelTable()) {
            // A query for one row of another window ("@field" in its WHERE) or a search
            // without a WHERE starts without a condition.
            sStatement statement(query.c_str(), m_pTable->sqlManager());
            const std::string where = statement.getKeyWord("WHERE");
            bool empties = false;
            if (!where.empty()) {
                const char* at = sUtil::str_find_chr(where.c_str(), '@', 4);
                // A doubled "@@" does not count as a field reference, so a WHERE whose first match
                // is one keeps the filter.
                empties = at && *at && at[1] != '@';
            } else {
                empties = m_action == ActionSearch;
            }
            if (empties)
                filter.clear();
        }
    }
    SetTableCondition(filter, order);
    if (created || !m_pTable->IsOpen()) {
        if (!IsCross() && !IsEmbedded() && !IsItDialogDoc()) {
            m_resource = item;
            if (const auto* window = dynamic_cast<const CBRWindowItem*>(item);
                window && (window->m_listOptions & 0x1000))
                m_docState |= ConditionNotSaved;
            // ReadOptions is called even when a filter was given, since it is more than the source
            // of the kept condition: OpenDialog and OpenMDI call it too and ignore what it
            // returns. The order of preference is the given filter, the saved condition, then the
            // kept one.
            const std::string kept = ReadOptions();
            if (filter.empty() && item) {
                const std::string saved = SavedCondition(*item, m_pTable->sqlManager());
                if (!saved.empty())
                    SetTableCondition(saved, order);
                else if (!kept.empty())
                    SetTableCondition(kept, order);
            }
        }
        if (!m_pTable->Open(openType, query.c_str(), options | 0x2000, false)) {
            // The table is deleted only if it belongs to this document. The pointer and the
            // ownership bit are cleared in either case, so later code sees a document without a
            // table.
            if (GetDelTable())
                DeleteOwnedTable();
            m_pTable = nullptr;
            m_docState &= ~OwnsTable;
            return nullptr;
        }
    } else {
        if (m_showOptions & OtherFetches)
            return m_pTable;
        // An open table is queried again only on request. The request bit is cleared further down,
        // after success, so a failed requery leaves it set.
        if ((m_action & ActionRequery) && !m_pTable->ReQuest(false, false))
            return nullptr;
        if (m_pTable->GetCursorName().empty()
            && (!m_pTable->GetFields() || !m_pTable->GetFields()->GetManagerName()))
            m_pTable->SetNameSQL(query.c_str());
        m_action &= ~ActionRequery;
    }
    // Fields that already belong to a document stay with it; a shared record set is not taken away
    // from another window.
    if (sFieldsManager* fields = m_pTable->GetFields(); fields && !fields->GetDocument())
        fields->SetDocument(this);
    return m_pTable;
}

// Recognises a query that starts with TREE or CROSS, notes the kind and keeps the text after the
// word in m_tableSql. A result of 1 makes OpenBuiltTable stop before opening the table. Once the
// kind is noted the answer is 0, so a later build goes on to the open.
int CLaunchpadDoc::ConstractTree(const std::string& text, std::uint32_t kind)
{
    if (m_showOptions & kind)
        return 0;
    const char* word = kind == TreeWindow ? "TREE" : "CROSS";
    std::size_t length = 0;
    const char* head = sUtil::skipBlank(text.c_str());
    if (!sStatement::wordBegin(head, word, &length))
        return 0;
    m_showOptions |= kind;
    m_tableSql = sUtil::skipBlank(head + length);
    return 1;
}

void CLaunchpadDoc::GetDefaultTitle(std::string& title) const
{
    title.clear();
    // The whole action is compared, not single bits, so a combination such as ActionSearch with
    // ActionView has no default title and leaves the text empty.
    switch (m_action & ActionMask) {
    case ActionEdit: title = shell::LoadShellString(6189); break;
    case ActionDelete: title = shell::LoadShellString(6190); break;
    case ActionAdd: title = shell::LoadShellString(6191); break;
    case ActionView: title = shell::LoadShellString(6192); break;
    case ActionSearch: title = shell::LoadShellString(6193); break;
    default: break;
    }
}

// Works out the shown title from a text with marks: '~' drops the prefix, a leading \4 names a
// picture, '!' switches substitution off. A null title rereads the one in m_title, and keep skips
// the text and just refreshes the frame. Without a frame nothing happens, and m_title is not set
// either.
void CLaunchpadDoc::ReReadTitle(const char* title, const char* prefix, bool keep)
{
    CMDIChildWnd* frame = GetFrame();
    if (!frame)
        return;
    std::string picture;
    if (!keep) {
        std::string text;
        std::string before = prefix ? prefix : "";
        if (title) {
            text = sUtil::skipBlank(title);
            m_title = text;
            if (!text.empty() && text[0] == '~') {
                before.clear();
                text.erase(0, 1);
            }
            // A prefix equal to the text would show the same words twice, so it is dropped.
            if (before == text)
                before.clear();
        } else {
            text = m_title;
            if (!text.empty() && text[0] == '~')
                text.erase(0, 1);
        }
        if (!before.empty())
            before += ' ';
        if (!text.empty() || !before.empty()) {
            try {
                // For \4logo/Orders the slash is at index 6, so the picture is the four characters
                // "logo" and the title is "Orders". Without a slash the picture name takes the
                // rest and the title is empty. The name is cut at 80 characters. m_title loses the
                // mark, so rereading it does not load the picture again.
                if (text.size() >= 2 && text[0] == '\\' && text[1] == '4') {
                    const std::size_t slash = text.find('/', 2);
                    const std::size_t end = slash == std::string::npos ? text.size() : slash;
                    picture = text.substr(2, std::min<std::size_t>(end - 2, 80));
                    text = slash == std::string::npos ? std::string() : text.substr(slash + 1);
                    m_title = text;
                }
                sSqlManager* connection = m_pTable ? m_pTable->sqlManager() : nullptr;
                BindConnection(connection);
                const bool addDialog = (m_action & ActionAdd) && IsItDialogDoc();
                if (!text.empty() && text[0] == '!') {
                    text.erase(0, 1);
                } else if (!addDialog) {
                    const auto substitute = [&](const std::string& from) {
                        sStatement statement(from.c_str(), connection);
                        if (sFieldsManager* fields = GetParentsFieldsManager(
                                m_parentDoc ? m_parentDoc.data() : m_ownerDoc.data()))
                            statement + *fields;
                        statement.subst(m_pTable);
                        return std::string(statement.getString());
                    };
                    const std::string once = substitute(text);
                    // A substituted value that begins with '+' is itself a title with references,
                    // so the rest is substituted once more. A title that has a '+' of its own and
                    // no substitution is shown as it is.
                    if (once != text && !once.empty() && once[0] == '+')
                        text = ShownTitle(substitute(once.substr(1)));
                    else
                        text = ShownTitle(once);
                } else if (const std::size_t at = text.find('@'); at != std::string::npos) {
                    text.resize(at);
                }
                // A prefix alone is the title without the blank that parts it from a text.
                std::string shown = before + text;
                if (text.empty() && !shown.empty() && shown.back() == ' ')
                    shown.pop_back();
                SetTitle(shown.c_str());
            } catch (CException&) {
                // A title that cannot be worked out is dropped, but the opening goes on and the
                // frame is still refreshed below.
                m_title.clear();
            } catch (const std::exception&) {
                m_title.clear();
            }
        }
    }
    if (!picture.empty())
        SetTitleIcon(picture);
    if (CRuntimeFrame* runtime = GetRuntimeFrame())
        runtime->OnUpdateFrameTitle();
    else
        frame->setWindowTitle(ui::ToQString(GetTitle()));
}

// Gives the frame the picture named in the title, read from the resource connection under the
// item's developer. m_resource must therefore be set before the title is read. Anything missing
// leaves the frame as it is, and a frame that already owns an icon keeps its first one.
void CLaunchpadDoc::SetTitleIcon(const std::string& picture)
{
    CRuntimeFrame* frame = GetRuntimeFrame();
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!frame || !m_resource || !host || (frame->GetFrameState() & CRuntimeFrame::OwnsIcon))
        return;
    sSqlManager* repository = host->GetResourceConnect();
    if (!repository)
        return;
    std::unique_ptr<sBitmap> bitmap(LoadBitmapFromDB(repository, picture.c_str(), nullptr,
                                                     m_resource->m_strDeveloperId.c_str()));
    if (!bitmap)
        return;
    // The bitmap's own icon is preferred; one is made from its pixels only if it has none.
    const QIcon icon = bitmap->Icon().isNull() ? sBitmap::GetIconFromBMP(bitmap->Bitmap(), 0, 0)
                                               : bitmap->Icon();
    if (icon.isNull())
        return;
    frame->SetFrameIcon(icon);
    frame->SetFrameState(CRuntimeFrame::OwnsIcon);
}
