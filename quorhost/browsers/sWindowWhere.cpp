// The browser window's key condition of the focused row, its re-queries, its record count
// and its end script.
#include "browsers/sWindow.h"

#include "BrowserRecords_p.h"
#include "BrowsersResources_p.h"
#include "browsers/sBuildWhere.h"

#include <controls/sStaticText.h>
#include <except/CException.h>
#include <grid/sShowTable.h>
#include <interpreter/QuotedLiteral.h>
#include <interpreter/sException.h>
#include <odbc/CDBException.h>
#include <quordata/FatalDBError.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <odbc/Statement.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QHeaderView>

#include <cstring>
#include <optional>

namespace {

// One term of a key condition: the column's name, "=" and the value as a literal, or
// "is NULL".
std::string KeyTerm(const sField& field, const char* value, bool null, sSqlManager* connection)
{
    // A calculated field's name goes in as it stands; other names are quoted part by part for the
    // connection.
    const std::string name = (field.GetFlags() & sField::Calculated)
                                 ? std::string(field.GetFldName())
                                 : sUtil::QuoteDottedName(field.GetFldName(), connection);
    // The null test comes before the value is looked at, because in SQL a comparison "= NULL"
    // matches no row.
    if (null)
        return name + " is NULL";
    const std::string text = value ? value : "";
    // The date flag overrides the numeric ones, so a field carrying both is still written as a
    // quoted literal. A numeric field holding 17 gives "name = 17"; numeric text that is not a
    // plain number also falls through to the quoted form.
    const bool number = (field.GetFlags() & (sField::Numeric | sField::Integer))
                        && !(field.GetFlags() & sField::Date);
    if (number && interp::IsPlainNumber(text))
        return name + " = " + text;
    return name + " = " + interp::QuotedLiteral(text);
}

// The field's counterpart in a second manager: the same name, the name without its table
// part, else the field at the fallback place.
int CounterpartField(const sField& field, sFieldsManager& second, int fallback)
{
    int found = second.GetFieldNo(field.GetFldName());
    if (found < 0)
        found = second.GetFieldNo(field.GetNoPointName());
    // The fallback is returned unchecked, so the caller has to test it against the record's field
    // count.
    return found >= 0 ? found : fallback;
}

}

// Without a second manager, the column names and the values both come from the same manager.
std::string sWindow::BuildWhere(sFieldsManager* manager, sStatement& statement, int singleKey)
{
    return BuildWhere(manager, nullptr, statement, singleKey);
}

// Builds the condition that identifies the current row. Column names come from the first manager,
// values from the current record of the second one if given. The result goes out twice, as the
// returned text and as the new content of the statement. A null first manager means the grid's
// own.
std::string sWindow::BuildWhere(sFieldsManager* manager, sFieldsManager* second,
                                sStatement& statement, int singleKey)
{
    (void)singleKey;
    if (!manager)
        manager = m_grid->GetFieldsManager();
    // Set ahead of the early returns, so the statement is marked as holding conditions even when
    // there is no manager or record and the text comes back empty.
    statement.setState(sStatement::Conditions);
    if (!manager)
        return {};
    sFieldsManager* values = second ? second : manager;
    sOneRecord* record = values->GetCurRecord();
    // With no current record, the values come from the table's own inner record.
    if (!record && values->GetTable())
        record = &values->GetTable()->GetInnersOneRecord();
    if (!record)
        return {};
    // Every build writes every key column; the cache only remembers whether there is one,
    // several or none.
    std::vector<int> keys;
    // Bit 0x1 marks a key column. A column without a field behind it has a negative field number
    // and is passed over.
    for (short c = 0; c < m_grid->GetCountInfo(); ++c)
        if (const sColumnInfo* info = m_grid->GetColumnInfo(c);
            info && (info->flags & 0x1) && info->fieldNumber >= 0)
            keys.push_back(info->fieldNumber);
    // Hidden columns are no list columns; their descriptions still count.
    for (const sColumnInfo& info : m_grid->m_pInfo)
        if (info.key < 0 && (info.flags & 0x1) && info.fieldNumber >= 0)
            keys.push_back(info.fieldNumber);
    // Keys {3} store 3, keys {0, 3} store KeySeveral and no keys store 0. This is set before the
    // fallback to field 0 is added, so a fallback is not counted as a key found.
    m_keyColumn = keys.empty() ? 0 : keys.size() == 1 ? keys.front() : KeySeveral;
    // Without a key column field 0 names the row for reading.
    if (keys.empty())
        keys.push_back(0);
    sSqlManager* connection = m_viewTable ? m_viewTable->sqlManager() : nullptr;
    std::string text;
    for (const int number : keys) {
        sField* field = manager->GetsField(number);
        if (!field)
            continue;
        int valueAt = number;
        // The two managers may order their fields differently: a key at 2 in the first whose name
        // sits at 5 in the second takes its value from 5, while the term keeps the first manager's
        // name.
        if (second)
            valueAt = CounterpartField(*field, *second, number);
        // A key whose place lies outside the record is left out, and the remaining keys still form
        // the condition.
        if (valueAt < 0 || valueAt >= static_cast<int>(record->GetCount()))
            continue;
        // Joined by what is already written and not by the loop's position, so a skipped first key
        // leaves no leading AND.
        if (!text.empty())
            text += " AND ";
        text += KeyTerm(*field, record->GetFldText(valueAt), record->IsNull(valueAt), connection);
    }
    // The old statement's state is read before the assignment replaces it, so its flags carry over
    // to the new one.
    statement = sStatement(text.c_str(), statement.getState(~0u) | sStatement::Conditions,
                           connection);
    return text;
}

// Leaves the text untouched when the dialog's own WHERE already holds a parameter: "id = @id"
// keeps it, while "id = 5", no WHERE at all, or a doubled "@@" has the focused row's condition
// built. Both a null result and a pointer to the end of the string count as not found.
void sWindow::BuildWhereForDialog(sStatement& statement, sTable* dialogTable, std::string& text)
{
    if (!dialogTable)
        return;
    sStatement source(dialogTable->GetDefaultSQL().c_str(), dialogTable->sqlManager());
    const std::string where = source.getKeyWord(sStatement::WHERE);
    const char* at = where.empty() ? nullptr : sUtil::str_find_chr(where.c_str(), '@', 4);
    if (where.empty() || !at || !*at || at[1] == '@')
        text = BuildWhere(nullptr, statement, 0);
}

int sWindow::DoEndSQL(int cancel)
{
    return browsers::RunEndScript(m_endText, GetDocument(), cancel != 0);
}

namespace browsers {

// Runs the script on the application's first connection and turns its outcome into EndDone,
// EndStopped or EndFailed. An empty script or a missing connection counts as done. Exceptions of
// the three caught types are reported here and do not reach the caller, apart from the -99 stop,
// which is not reported.
int RunEndScript(const std::string& script, CLaunchpadDoc* document, bool cancel)
{
    if (script.empty())
        return EndDone;
    CLaunchpadApp* app = CLaunchpadApp::App();
    sSqlManager* connection = app ? app->GetFirstConnect() : nullptr;
    if (!connection)
        return EndDone;
    // Set before the substitution and the run, so the script can tell a cancel (11) from a normal
    // end (10).
    connection->put_Int_Alias("_RESULT", cancel ? 11 : 10, 0);
    // The view's document is the current one while the script runs.
    struct CurrentDocument
    {
        CLaunchpadApp* app;
        // A guarded pointer: if the script closes the document that was active before, this reads
        // as null and no destroyed document is activated.
        QPointer<CLaunchpadDoc> saved;
        // Runs on leaving the function, after the handlers, so error reports still appear with the
        // view's document current.
        ~CurrentDocument()
        {
            if (app)
                app->SetActiveDocument(saved);
        }
    } current{app, app ? app->GetActiveDocument() : nullptr};
    if (app && document)
        app->SetActiveDocument(document);
    int result = EndDone;
    try {
        std::string text = script;
        sStatement statement(text.c_str(), connection);
        // The substitution has to precede the call below, which takes the statement's finished
        // text.
        statement.subst(document ? document->GetsTable() : nullptr);
        // An error the script reported itself comes back as its code.
        const int code = connection->sqlPrepare(statement.getString(), true);
        // Zero and negative codes other than -99 leave the result at EndDone.
        if (code == -99)
            result = EndStopped;
        else if (code > 0)
            result = EndFailed;
    } catch (sException& error) {
        // A script's stop with -99 ends a modal browser with it.
        if (error.m_code == -99) {
            result = EndStopped;
        } else {
            sUtil::ReportError(error, true, connection, false);
            result = EndFailed;
        }
    } catch (CDBException& error) {
        FatalDBError(error);
        sUtil::ReportError(error, true, connection, false);
        result = EndFailed;
    } catch (CException& error) {
        sUtil::ReportError(error, true, connection, false);
        result = EndFailed;
    }
    // Reached after a caught error as well, so the alias does not keep 10 or 11 for later scripts.
    connection->put_Int_Alias("_RESULT", 0, 0);
    return result;
}

}

// The shared path of the re-queries: the document's tab SQL first, then the texts, then the grid's
// read. The second round of texts follows only when the grid reports success. The arguments a and
// b are handed to the grid as yes/no switches.
void sWindow::ResetCompile(std::uint32_t flags, int a, int b)
{
    CLaunchpadDoc* document = GetDocument();
    if (document)
        document->DoTabSQL(-1, m_grid->GetFieldsManager());
    RequeryTexts(true, false, true);
    // Flag 0x1: the row that was focused is found again by its place, else by its keys.
    if (m_grid->OnResetCompile(m_viewTable, a != 0, b != 0,
                               (flags & 0x1) ? sShowTable::RefocusByPlace : 0))
        RequeryTexts(false, true, true);
}

void sWindow::OnResetCompileBut()
{
    if (!m_viewTable) {
        OnResetCompile();
        return;
    }
    // The remembered last row is cleared before the read; flag 0x1 in the call below then asks for
    // the focus to return by place.
    m_grid->m_LastRow = sColumn::NoRow;
    ResetCompile(3, 1, 0);
}

// Chooses among three ways to refresh: a cross tab is rebuilt, a view with a table is re-queried,
// and a grid without one has its filter dropped.
void sWindow::OnResetCompile()
{
    // A cross tab is read and pivoted again.
    if (CLaunchpadDoc* document = GetDocument(); document && document->IsCross()) {
        const CBRItem* item = m_grid->m_pResource;
        // Columns, position and repaint follow only a successful build. A failed one still returns
        // here and does not fall through to the plain re-query.
        if (ConstractCrossTab(document, item)) {
            if (const auto* browser = dynamic_cast<const CBRBrowser*>(item))
                ApplyItemColumns(*browser);
            SetPosItem(1);
            m_grid->viewport()->update();
        }
        return;
    }
    if (m_viewTable) {
        ResetCompile(0, 1, 0);
        return;
    }
    m_grid->DelFiltr();
}

// Differs from OnResetCompile in passing the grid's second switch instead of its first, and in
// treating an inert table like no table at all: the filter is dropped and nothing is re-queried.
void sWindow::OnResetWindows()
{
    if (CLaunchpadDoc* document = GetDocument(); document && document->IsCross()) {
        OnResetCompile();
        return;
    }
    if (!m_viewTable || (m_viewTable->GetState() & sTable::Inert)) {
        m_grid->DelFiltr();
        return;
    }
    ResetCompile(0, 0, 1);
}

void sWindow::OnBuildWhere()
{
    if (!m_viewTable)
        return;
    // DoModal builds the dialog from its template and fills its lists; a bare exec would
    // show it empty.
    // The row focused now is found again among the rows the builder's condition gives.
    m_keptRow = m_grid->KeepFocusedRow();
    sBuildWhere builder(m_viewTable, m_grid, this);
    if (builder.DoModal() != IDOK)
        return;
    // The grid goes back to the table's own fields before the document's update runs over it.
    m_grid->SetFieldsManager(m_viewTable->GetFields());
    if (CLaunchpadDoc* document = GetDocument()) {
        // The update takes the rows the builder's Apply read, even when it throws.
        m_freshRows = true;
        // Clears the flag when the block ends, so a later update does not take its rows for fresh
        // ones.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_freshRows};
        document->ReReadSelf(128, 2, true);
    }
}

// Shows the number of rows in the list beside the number in the database and, for a numeric
// column, both sums. The list's figures come from the loaded records, the database's from queries
// of their own, so the two can differ.
void sWindow::OnCountRecord()
{
    const int listCount = (m_grid->m_State & sColumn::NoData) ? 0 : m_grid->GetItemCount();
    const sColumnInfo* info = m_grid->GetCurrentInfo();
    sField* field = info ? info->field : nullptr;
    // An empty list counts as not numeric, so it gets the message without sums whatever column is
    // current.
    const bool numeric = field && listCount > 0 && (info->flags & sColumn::Numeric)
                         && !(info->flags & sColumn::Date);
    const bool integer = numeric && (field->GetFlags() & sField::Integer);
    // The list sum: whole numbers in 64 bits, others as doubles.
    long long listWhole = 0;
    double listReal = 0;
    // Missing records, records too short for the field and null values add nothing to the sum.
    if (numeric)
        for (int row = 0; row < listCount; ++row)
            if (const sOneRecord* record = m_grid->GetRecord(row);
                record && info->fieldNumber < static_cast<int>(record->GetCount())
                && !record->IsNull(info->fieldNumber)) {
                const char* value = record->GetFldText(info->fieldNumber);
                if (integer)
                    listWhole += std::strtoll(value, nullptr, 10);
                else
                    listReal += sUtil::GetDoubleValue(value);
            }
    bool available = false;
    long databaseCount = 0;
    std::string databaseSum;
    if (m_viewTable && m_viewTable->valid()) {
        sSqlManager* connection = m_viewTable->sqlManager();
        try {
            databaseCount = m_viewTable->getCountRecords(false);
            // Holds only if the sum query succeeds too: an exception there resets it, and the
            // message falls back to the list's figures even though the count was read.
            available = true;
            if (numeric && connection) {
                const std::string column = (field->GetFlags() & sField::Calculated)
                                               ? std::string(field->GetFldName())
                                               : sUtil::QuoteDottedName(field->GetFldName());
                sStatement statement(sUtil::skipNameSql(m_viewTable->GetDefaultSQL().c_str()),
                                     connection);
                // The view's own query is turned into a SUM over the column, so its conditions
                // apply to the total as well.
                statement.GetAgregatString("SUM()", column.c_str());
                odbc::Statement sum(*connection);
                sum.Prepare(statement.getString(), odbc::TextDialect::TSql);
                sum.Execute();
                std::string value;
                // SUM over no rows yields NULL in SQL; the database sum stays empty unless a text
                // was read.
                if (sum.Fetch() && sum.GetText(1, value))
                    databaseSum = value;
            }
        } catch (CException& error) {
            available = false;
            // The error is reported only with trace bit 0x20 set; otherwise the shorter message is
            // the sole sign of it.
            if (sRuntimeHost::m_trace & 0x20)
                sUtil::ReportError(error, true, connection, false);
        }
    }
    std::string text;
    if (!numeric) {
        text = available ? text::Format(browsers::String(9832).c_str(), static_cast<int>(databaseCount),
                                        listCount)
                         : text::Format(browsers::String(9833).c_str(), listCount);
    } else {
        std::string title = m_grid->HeadingText(info->key).substr(0, 255);
        if (title.empty())
            title = field->GetFldHeadOrName();
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, not
        // 0.30000000000000004.
        const std::string listValue =
            integer ? std::to_string(listWhole) : text::Format("%.15g", listReal);
        // Falls back to the raw value when formatting by the field's flags gives nothing.
        const auto formatted = [&](const std::string& value) {
            const std::string shown = sField::FormatText(value.c_str(), nullptr, field->GetFlags());
            return shown.empty() ? value : shown;
        };
        text = available ? text::Format(browsers::String(9831).c_str(), static_cast<int>(databaseCount),
                                        listCount, title.c_str(), formatted(databaseSum).c_str(),
                                        formatted(listValue).c_str())
                         : text::Format(browsers::String(9834).c_str(), listCount, title.c_str(),
                                        formatted(listValue).c_str());
    }
    ui::AppMessageBox(text, MB_ICONINFORMATION | MB_OK);
}
