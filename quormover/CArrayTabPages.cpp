// The tab pages of the install and delete pages and the ways objects come into them.
#include "quormover/CArrayTabPages.h"

#include "quormover/CDlgObjectManual.h"
#include "quormover/CExpContext.h"
#include "quormover/Installation.h"

#include "MoverResources_p.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Savepoint.h>
#include <quorcore/CDlgProgress.h>
#include <quordata/FatalDBError.h>
#include <text/Format.h>
#include <tsql/Rewriter.h>
#include <tsql/Tokenizer.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <optional>

namespace {

// The type code of a key typed by hand, by tab.
constexpr int ManualTypeCodes[] = {1, 11, 10, 14, 8, 13};

// The object query reads and never writes: outside a transaction in a read-only one of its
// own, inside the caller's under a savepoint (a transaction under way cannot become
// read-only); rolled back in both cases.
class ReadOnlyRun
{
public:
    explicit ReadOnlyRun(CDatabase& database) : m_database(database)
    {
        if (database.IsTransactionPending()) {
            m_savepoint.emplace(database);
            return;
        }
        // The session's next transaction starts read-only: a SET TRANSACTION inside would
        // hold only for the driver's savepoint around that statement.
        database.ExecuteSQL("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY",
                            odbc::TextDialect::Native);
        m_readOnlySession = true;
        if (!database.BeginTrans())
            throw CDBException(SQL_ERROR, "Не удается начать транзакцию.");
        // Set once the transaction has begun, so the destructor rolls back just a transaction
        // started here and not the caller's.
        m_own = true;
    }
    // The rollback comes first, because the session setting applies to transactions that start
    // after it. Under a savepoint both flags are false, the body does nothing, and the savepoint
    // ends with its member. Exceptions are held back because one leaving a destructor would end
    // the program.
    ~ReadOnlyRun()
    {
        try {
            if (m_own && m_database.IsTransactionPending())
                m_database.Rollback();
            if (m_readOnlySession && !m_database.IsConnectionLost())
                m_database.ExecuteSQL("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE",
                                      odbc::TextDialect::Native);
        } catch (...) {
            // A lost link ends the transaction and the session on the server anyway.
        }
    }
    // A copy would roll back and reset the session a second time.
    ReadOnlyRun(const ReadOnlyRun&) = delete;
    ReadOnlyRun& operator=(const ReadOnlyRun&) = delete;

private:
    CDatabase& m_database;
    std::optional<odbc::Savepoint> m_savepoint;
    bool m_own = false;
    bool m_readOnlySession = false;
};

}

// An empty result means that the query may run; otherwise it is the message to show. The tokens
// are taken from the rewritten text, so their contents have to be read from that text too. Only a
// punctuation token counts, so a semicolon inside a quoted string is accepted.
std::string ObjectQueryRefusal(const std::string& sql)
{
    tsql::Rewriter rewriter;
    tsql::RewriteResult rewritten;
    rewriter.Rewrite(sql, rewritten);
    if (!rewritten.error.empty())
        return "Запрос не выполняется: " + rewritten.error + ".";
    std::vector<tsql::Token> tokens;
    tsql::Tokenize(rewritten.text, tokens);
    for (const tsql::Token& token : tokens)
        if (token.kind == tsql::TokenKind::Punctuation
            && tsql::TokenText(rewritten.text, token) == ";")
            return "Запрос содержит \";\" или вторую команду вне кавычек и комментариев. "
                   "Запрос списка объектов должен быть одной командой.";
    return {};
}

CArrayTabPages::CArrayTabPages(CExpContext* context) : m_pContext(context) {}

CArrayTabPages::~CArrayTabPages() = default;

// Null for an index outside the array, which is why the methods below test the result and do
// nothing for such a tab.
CDlgTabPageBase* CArrayTabPages::Page(int i) const
{
    return InRange(i) ? GetAt(static_cast<std::size_t>(i)) : nullptr;
}

bool CArrayTabPages::CreatePages(QWidget* parent, const QRect& rect)
{
    // The order is the tab number. AddFromQuery uses an object's kind as an index into it, and
    // ManualTypeCodes, the install lists and the delete lists follow it as well, so a page added
    // or moved here has to be matched there.
    Add(std::make_unique<CDlgTabPage<CListExpSimple<ExpBaseObject>>>(m_pContext));
    Add(std::make_unique<CDlgTabPage<CListExpSimple<ExpModule>>>(m_pContext));
    Add(std::make_unique<CDlgTabPage<CListExpSimple<ExpReport>>>(m_pContext));
    Add(std::make_unique<CDlgTabPage<CListExpSimple<ExpPics>>>(m_pContext));
    Add(std::make_unique<CDlgTabPage<CListExpSimple<ExpHelp>>>(m_pContext));
    Add(std::make_unique<CDlgTabPage<CListExpSimple<ExpNetAssemb>>>(m_pContext));
    // Has to be in place before Create, so that the pages' templates are looked up in this
    // module's resources.
    CSetResourceHandle resources(&quormover::Resources());
    for (const auto& page : *this) {
        if (!page->Create(parent))
            return false;
        // The template's size gives way to the rectangle, which the list fills.
        page->setFixedSize(rect.size());
        page->move(rect.topLeft());
        page->InitList();
        // Comes after the resizing, since the list takes its size from the page's rectangle at
        // that moment.
        page->GetList()->setGeometry(page->rect());
    }
    return true;
}

void CArrayTabPages::ShowPage(int i)
{
    // Hiding all pages first leaves one visible at most; with an index out of range none is shown.
    for (const auto& page : *this)
        page->hide();
    if (CDlgTabPageBase* page = Page(i))
        page->show();
    SelectFirstRow(i);
}

void CArrayTabPages::SelectFirstRow(int i)
{
    CDlgTabPageBase* page = Page(i);
    if (!page)
        return;
    CListExp* list = page->GetList();
    // A selection that is already there is kept, and an empty list is left alone.
    if (list->GetItemCount() > 0 && list->GetNextItem(0, LVNI_SELECTED) < 0)
        list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CArrayTabPages::AddFromChoice(int i)
{
    if (CDlgTabPageBase* page = Page(i)) {
        page->AddFromChoice();
        SelectFirstRow(i);
    }
}

void CArrayTabPages::AddManually(int i)
{
    CDlgTabPageBase* page = Page(i);
    if (!page)
        return;
    CommonExpObject key;
    // Page has already checked the index, so the table needs an entry for each page: tab 0 gives
    // code 1, tab 5 gives 13.
    key.id_ObjectType = ManualTypeCodes[i];
    // Tabs 3 and 4 are the pictures and the help; their keys also carry the installation's DevID.
    if (i == 3 || i == 4)
        key.DevID = quormover::InstallationDevId();
    CDlgObjectManual dialog(key, *page->GetList());
    dialog.DoModal();
}

// Returns the tab of the first object found, for example to show it, or -1 if the query is
// refused, fails or yields no usable object. The text is checked first, the keys are read inside a
// read-only run, and the objects are then made and sorted by page.
int CArrayTabPages::AddFromQuery(const char* sql)
{
    CWaitCursor wait;
    CSetResourceHandle resources(&quormover::Resources());
    QWidget* parent = m_pContext->InOut().m_pParentWnd;
    const std::string text = sql ? sql : "";
    const std::string refusal = ObjectQueryRefusal(text);
    if (!refusal.empty()) {
        m_pContext->GetErrorHandler().ErrMessageBox(refusal.c_str(), parent, nullptr,
                                                    MB_ICONEXCLAMATION);
        return -1;
    }
    CArrayPtrsEx<CommonExpObject> keys;
    try {
        // Ends with the try block, on an early return or an exception too, so the reading is
        // rolled back before objects are created and pages filled.
        ReadOnlyRun run(*m_pContext->GetDatabase());
        if (!m_pContext->QueryCommonObjects(text.c_str(), keys))
            return -1;
    } catch (const CDBException& e) {
        FatalDBError(e);
        m_pContext->GetErrorHandler().ErrMessageBox(e, parent, nullptr, MB_ICONERROR);
        return -1;
    }

    // One group for each page, so each page receives its objects in a single call after the loop.
    CArrayPtrsEx<ExpObject> objects[PageCount];
    CDlgProgress progress(parent, false);
    progress.Show();
    progress.SetCaption(quormover::LoadString(18414).c_str());
    progress.SetRange(static_cast<int>(keys.GetSize()));
    int first = -1;
    for (const auto& key : keys) {
        // A key for which no object can be made is skipped, but the progress still advances, since
        // its range counts keys and not objects.
        if (std::unique_ptr<ExpObject> object = CreateExpObject(*key)) {
            const int kind = object->GetKind();
            if (kind >= 0 && kind < PageCount) {
                // The first in the order of the keys, not the lowest tab: kinds 3, 0, 3 give 3.
                if (first < 0)
                    first = kind;
                objects[kind].Add(std::move(object));
            }
        }
        progress.SetText(
            text::Format(quormover::LoadString(18415).c_str(), key->ObjectName.c_str()).c_str());
        progress.StepIt();
    }
    progress.Hide();
    if (first >= 0) {
        for (int i = 0; i < PageCount; ++i)
            if (CDlgTabPageBase* page = Page(i))
                page->AddObjects(objects[i]);
    } else {
        m_pContext->GetErrorHandler().ErrMessageBox(quormover::LoadString(18416).c_str(),
                                                    parent, nullptr, MB_ICONERROR);
    }
    return first;
}

void CArrayTabPages::DeleteSelected(int i)
{
    if (CDlgTabPageBase* page = Page(i)) {
        page->DeleteSelected();
        // Deleting may have removed the selected row, so a row is selected again if the list still
        // has one.
        SelectFirstRow(i);
    }
}

// Returns the number of pages, not the number of rows removed.
int CArrayTabPages::ClearAll()
{
    for (const auto& page : *this)
        page->ClearList();
    return static_cast<int>(GetSize());
}

// For an index without a page the text is left as the caller passed it.
void CArrayTabPages::GetStatusText(int i, std::string& text)
{
    if (CDlgTabPageBase* page = Page(i))
        page->GetStatusText(text);
}

bool CArrayTabPages::TakeInstallObjects()
{
    // Page i is paired with list i, so the lists have to keep the order of CreatePages. The result
    // is true in every case.
    for (int i = 0; i < PageCount; ++i)
        if (CDlgTabPageBase* page = Page(i))
            page->TakeObjects(m_pContext->m_installLists[static_cast<std::size_t>(i)]);
    return true;
}

bool CArrayTabPages::TakeDeleteObjects()
{
    // The same pairing as for installing, but with the separate delete lists, so the two sets do
    // not mix.
    for (int i = 0; i < PageCount; ++i)
        if (CDlgTabPageBase* page = Page(i))
            page->TakeObjects(m_pContext->m_deleteLists[static_cast<std::size_t>(i)]);
    return true;
}
