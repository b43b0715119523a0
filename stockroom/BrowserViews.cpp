// The SQL views of browsers.
#include "stockroom/BrowserViews.h"

#include "ProtocolFile.h"
#include "stockroom/BRBrowserForm.h"
#include "stockroom/CBRClassRec.h"
#include "stockroom/CModuleObjectRec.h"
#include "stockroom/CObjectLinkList.h"
#include "stockroom/CResourceManager.h"

#include <odbc/CDBException.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <quordata/SqlTextTools.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>

#include <string>
#include <vector>

namespace {

// Drops and recreates the SQL views that belong to browsers. The batch overload of RemakeView
// collects names and gives each to RemakeOne, which works in a transaction of its own. From there
// the overload by name loads the stored browser, and the overload by form drops the old view and
// runs the directive's statements. Database errors leave these inner functions as CDBException;
// RemakeOne logs them and the batch goes on with the next name.
constexpr std::int32_t HasView = 8;
constexpr std::int32_t ViewDirective = 11;

// [dbo].[name] with every closing bracket of the name doubled, so that the name stays one
// identifier whatever it holds.
std::string ViewIdentifier(const char* name)
{
    // For example, a]b becomes [dbo].[a]]b]. A null name is treated as an empty one.
    std::string identifier = "[dbo].[";
    for (const char* c = name ? name : ""; *c; ++c) {
        identifier += *c;
        if (*c == ']')
            identifier += ']';
    }
    return identifier + "]";
}

// The identifier as a Unicode string literal, its apostrophes doubled.
std::string Literal(const std::string& text)
{
    std::string literal = "N'";
    for (char c : text) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    return literal + "'";
}

}

int IsBrowserViewExist(CDatabaseEx* database, const char* name)
{
    // The name is quoted twice, first as an identifier and then as a literal: O'Brien becomes
    // N'[dbo].[O''Brien]'. The 'V' limits the lookup to views, so a table of the same name does
    // not count.
    const std::string sql = "SELECT [name] FROM [sys].[views] WHERE [object_id] = OBJECT_ID("
                            + Literal(ViewIdentifier(name)) + ", 'V')";
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    return database->GetOneRecord(sql.c_str(), row) && row.GetSize() > 0 ? 1 : 0;
}

void RemoveVIEW(CDatabaseEx* database, const char* name)
{
    // DROP VIEW on a missing view is an error, hence the check before it.
    if (IsBrowserViewExist(database, name))
        database->ExecuteSQL(("DROP VIEW " + ViewIdentifier(name)).c_str());
}

int RemakeView(CDatabaseEx* database, const BRBrowserForm& browser)
{
    const char* name = browser.m_objectName.c_str();
    // Dropped before the options are looked at, so a browser that no longer wants a view loses its
    // old one and the result is still 1.
    RemoveVIEW(database, name);
    if (!(browser.m_windowOptions & HasView))
        return 1;
    const auto directive = browser.m_windowTexts.find(ViewDirective);
    if (directive == browser.m_windowTexts.end())
        return 0;
    const std::string text(text::TrimView(directive->second));
    if (text.empty())
        return 0;
    std::vector<std::string> statements;
    // CREATE VIEW must be alone in its batch on SQL Server, so the directive is split and its
    // pieces are run one by one.
    GetBatchsFromString(text.c_str(), statements);
    // A piece of blanks between two separators is no statement. A directive that ended
    // the caller's transaction (a save's, a batch's) raises here, the transaction lost.
    for (const std::string& statement : statements)
        if (!text::TrimView(statement).empty()) {
            database->ExecuteSQL(statement.c_str());
            database->CheckTransactionHolds();
        }
    // The statements may run without error and still create something else, so the answer comes
    // from the database.
    return IsBrowserViewExist(database, name);
}

int RemakeView(CDatabaseEx* database, const char* browserName)
{
    CBRClassObjRec row(database);
    // The stored data is needed for unpacking below; this and the two parameters are set before
    // Open runs the query.
    row.SetReadData();
    row.m_paramObjectType = BRTypeBrowser;
    row.m_paramObjectName = browserName ? browserName : "";
    row.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
    if (row.IsEOF())
        return 0;
    BRBrowserForm browser;
    const RM_RETTYPE unpacked = CResourceManager::UnpackResourceFormArray(
        BRTypeBrowser, row.m_objectName.c_str(), row.m_objectData, browser);
    // Closed before the same connection is used to drop and create the view.
    row.Close();
    // A browser that cannot be read has no directive to go by: its view stays as it is and
    // is not made again.
    if (unpacked != RM_OK)
        return 0;
    return RemakeView(database, browser);
}

namespace {

constexpr const char* ViewExit = "EXIT: Операция пересоздания View прервана!\n";

// The error text of a database error, ending its line.
std::string ErrorLine(const CDBException& e)
{
    std::string line = e.m_strError;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    return line;
}

// Names of the scope: every browser, or those of the module.
void FillNames(CDatabaseEx* database, CQueryRemakeView& request)
{
    // Scope 0 reads every browser; otherwise the module code narrows the list. Names are added
    // after those the request already holds.
    if (request.Scope == 0) {
        CBRClassObjRec rows(database);
        rows.SetAllObjectType(BRTypeBrowser);
        rows.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext())
            request.Names.push_back(rows.m_objectName);
        return;
    }
    CModuleObjectRec rows(database, CModuleObjectRec::ModeModuleAndType);
    rows.m_paramModuleCode = request.ModuleCode;
    rows.m_paramObjectType = BRTypeBrowser;
    rows.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
    for (; !rows.IsEOF(); rows.MoveNext())
        request.Names.push_back(rows.m_objectName);
}

// One name of the batch in its own transaction; false, logged, when it failed.
bool RemakeOne(CDatabaseEx* database, const CQueryRemakeView& request, const std::string& name,
               stockroom::ProtocolFile& log)
{
    const std::string line = text::Format("Список '%s'\n", name.c_str());
    // False means that no transaction was begun here, so commit and rollback are left to whoever
    // holds the outer one.
    const bool own = database->BeginTrans();
    try {
        bool made = true;
        // Remaking takes precedence: with both options set, the plain removal is not run, since
        // remaking drops the old view anyway.
        if (request.RemakeLookupViews) {
            if (!RemakeView(database, name.c_str())) {
                log.Write("ERROR BEGIN:  ");
                log.Write(line);
                log.Write("View списка отсутствует в БД. Проверьте код Директивы View\n");
                log.Write("ERROR END:\n");
                made = false;
            }
        } else if (request.DeleteViews) {
            RemoveVIEW(database, name.c_str());
        }
        if (own)
            database->CommitTrans();
        return made;
    } catch (const CDBException& e) {
        FatalDBError(e);
        // The transaction may already be gone, for instance when a directive ended it, so it is
        // rolled back only if still pending.
        if (own && database->IsTransactionPending())
            database->Rollback();
        log.Write("ERROR BEGIN: ODBC ");
        log.Write(line);
        log.Write(ErrorLine(e));
        log.Write("ERROR END:\n");
        return false;
    }
}

}

bool RemakeView(CDatabaseEx* database, CQueryRemakeView& request)
{
    stockroom::ProtocolFile log;
    if (request.WriteLog) {
        // A log that was asked for but cannot be opened stops the batch before any view is
        // touched.
        if (!log.Open(request.LogFile))
            return false;
        log.Print("------------- Начало процесса пересоздания View --- %s "
                  "------------------------------- \n\n",
                  stockroom::ProtocolFile::Now().c_str());
        std::string server;
        // The server name is only for the log's heading, so failing to get it does not stop the
        // work.
        try {
            database->GetServerName(server);
        } catch (const CDBException&) {
        }
        log.Print("Сервер : %s; БД : %s;\nОпции :\n", server.c_str(),
                  database->GetDatabaseName().c_str());
        if (request.DeleteViews)
            log.Write("\t+ Удалять все Views с именами списков\n");
        if (request.RemakeLookupViews)
            log.Write("\t+ Пересоздать Views для списков Lookup\n");
    }
    bool result = true;
    // Writes the closing line and returns result as it stands at the call, so a failing path must
    // set result first.
    const auto close = [&] {
        log.Print("------------- Завершение процесса пересоздания View --- %s "
                  "------------------------------- \n\n",
                  stockroom::ProtocolFile::Now().c_str());
        return result;
    };
    switch (request.Scope) {
    case 0: log.Write("\t+ Для всех списков\n"); break;
    case 1: log.Print("\t+ Для списков модуля '%s'\n", request.ModuleCode.c_str()); break;
    case 2: log.Write("\t+ Для выбранных списков\n"); break;
    default:
        if (!log.IsOpen())
            return false;
        log.Write("ERROR :  ");
        log.Write("Неизвестная опция\n");
        result = false;
        return close();
    }
    {
        CWaitCursor wait;
        try {
            if (request.Scope == 2) {
                if (request.Names.empty()) {
                    log.Write("ERROR BEGIN: ODBC ");
                    log.Write("Список объектов для пересоздания View пуст!\n");
                    log.Write("ERROR END:\n");
                    log.Write(ViewExit);
                    return false;
                }
            } else {
                // The names are all read before the first view is remade, so no recordset is open
                // while views are dropped and created.
                FillNames(database, request);
            }
        } catch (const CDBException& e) {
            FatalDBError(e);
            log.Write("ERROR BEGIN: ODBC ");
            log.Write("Заполнение списков объектов для пересоздания View\n");
            log.Write(ErrorLine(e));
            log.Write("ERROR END:\n");
            log.Write(ViewExit);
            result = false;
            return close();
        }
    }
    // Reached for scopes 0 and 1 when no browser was found; an empty batch counts as a failure.
    if (request.Names.empty()) {
        log.Write("ERROR :  ");
        log.Write("Отсутствует список объектов для пересоздания View\n");
        log.Write(ViewExit);
        result = false;
        return close();
    }
    ProgressBegin("Пересоздание VIEW:", 0, static_cast<int>(request.Names.size()), 1, 0);
    for (const std::string& name : request.Names) {
        ProgressStep(name.c_str());
        // One failure makes the whole result false, but the remaining names are still processed
        // and earlier commits stay.
        if (!RemakeOne(database, request, name, log))
            result = false;
    }
    ProgressEnd();
    return close();
}
