// The statements of script recordsets: SELECT … INTO, STABLE, the moves of named queries,
// row counts, the identity of a new row, STRUCTURE, column headings, one-row reads, the
// query of a LET and the drivers that run a body once per record.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/aSelect.h"
#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sTable.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <scripts/ScriptFunctions.h>
#include <text/CaseRules.h>
#include <tsql/Rewriter.h>
#include <tsql/Tokenizer.h>
#include <ui/CWaitCursor.h>

#include <sqlext.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A table name as T-SQL writes it (dbo.T, [dbo].[T]) as PostgreSQL names the table, each
// part folded and quoted as the statement rewriter writes it; anything else as given.
std::string ServerTableName(std::string_view name)
{
    // The name is rebuilt token by token, so blanks around the dots drop out. A token other than
    // an identifier or a dot gives the whole name back unchanged, not the part built so far.
    std::vector<tsql::Token> tokens;
    tsql::Tokenize(name, tokens);
    std::string server;
    for (const tsql::Token& token : tokens) {
        const std::string_view piece = tsql::TokenText(name, token);
        switch (token.kind) {
        case tsql::TokenKind::Identifier:
            server += tsql::ServerName(piece);
            break;
        case tsql::TokenKind::QuotedIdentifier: {
            // [a]]b] and "a""b" stand for a]b and a"b.
            const char close = piece.front() == '[' ? ']' : '"';
            std::string part;
            // The loop runs between the outer delimiters. After copying a closing delimiter it
            // skips the next character, which is the second of the doubled pair.
            for (std::size_t i = 1; i + 1 < piece.size(); ++i) {
                part += piece[i];
                if (piece[i] == close)
                    ++i;
            }
            server += tsql::ServerName(part);
            break;
        }
        case tsql::TokenKind::Punctuation:
            if (piece != ".")
                return std::string(name);
            server += '.';
            break;
        case tsql::TokenKind::Space:
            break;
        default:
            return std::string(name);
        }
    }
    return server;
}

// The text of a value as a field takes it: a memo field reads its first segment's text.
std::string SourceText(sFieldsManager& fields, int index)
{
    return fields.GetFldBuffer(index);
}

// The connection's progress window over the records of a scan: started at the first
// record with the number of records when it is known, moved to the count done at each
// next one, and one level closed when the scan ends, by an error too. A thread's
// connection shows none.
class ScanProgress
{
public:
    explicit ScanProgress(sSqlManager& connection) : m_connection(connection) {}
    ~ScanProgress()
    {
        // Only a scan that reached a record has started a level. Closing without that check would
        // take a level from an outer scan. After a cancel the window is gone and the call does
        // nothing.
        if (m_started)
            m_connection.toScrollBar(4, 0, nullptr);
    }
    ScanProgress(const ScanProgress&) = delete;
    ScanProgress& operator=(const ScanProgress&) = delete;

    // False when the user cancelled, or the window has gone, since the scan started it.
    bool Record(long done, long total)
    {
        if (m_connection.GetThread())
            return true;
        if (!m_started) {
            m_started = true;
            // A cancel during the first record is seen at the second.
            m_connection.toScrollBar(1, static_cast<int>(total), nullptr);
            return true;
        }
        // A move answers 0 when done, -1 when no progress is shown and 1 on a cancel or a missing
        // window, so only the last ends the scan.
        return m_connection.toScrollBar(2, static_cast<int>(done), nullptr) <= 0;
    }

    // A cancelled scan ends as a BREAK does, its connection's text report finished as
    // cancelled.
    void Cancelled()
    {
        m_connection.FinishPreview(-100);
        if (sRuntimeHost::m_trace & 0x1000)
            interp::Trace("BREAK", 0, 0);
    }

private:
    sSqlManager& m_connection;
    bool m_started = false;
};

}

// Stores one column's value under a name, in a field of that name if there is one, otherwise in an
// alias. A positive result is an error code; -201 says a field took the value. doInsert relies on
// that sign.
int sSqlManager::putAlias(const char* name, sFieldsManager& source, int index,
                          sFieldsManager* buffer, int scope)
{
    sField* field = source.GetsField(index);
    if (!field)
        return 8009;
    std::string target = name ? name : "";
    // The name is copied first because del_figurn takes a writable buffer and the caller's text is
    // const.
    char* bare = sUtil::del_figurn(target.data(), false);
    const char* plain = sUtil::skipBlank(bare);
    if (*plain == ':')
        ++plain;
    std::string value = SourceText(source, index);
    // The index, not just the field, decides here: a memo addressed from MemoSegment up to but not
    // including MemoText is refused with 224 before any target is touched.
    if (field->IsItMemo() && index >= sFieldsManager::MemoSegment
        && index < sFieldsManager::MemoText)
        return 224;
    // A field is looked for before an alias, so a name that fits both changes the field and leaves
    // the alias as it was.
    if (sField* targetField = sFieldsManager::GetsField(plain, buffer)) {
        if (sFieldsManager* owner = targetField->GetManager())
            owner->SetFldText(targetField->GetIndex(), value);
        return -201;
    }
    // In this mode a name that matched no field is an error, and no alias is made from it.
    if (GetOnlyUsesField())
        return 8003;
    // A null date or integer goes in as a string alias; every other value takes the alias type
    // that its field's flags give.
    const int type = source.IsFieldNull(index) && (field->IsItDate() || field->IsItInteger())
                         ? AliasString
                         : aAlias::GetTypeFromSc(field->GetFlags());
    return put_aAlias(value.c_str(), plain, scope, type, 0);
}

bool sSqlManager::OpenOneRow(sTable& table, const char* sql, const char* failed)
{
    // A failed open has two outcomes. If the table still counts as open, false tells the caller
    // there is nothing to read; otherwise error 8009 is thrown with the caller's text.
    if (!table.Open(m_rowOpenType, sql, m_rowOptions, false)) {
        if (table.IsOpen())
            return false;
        ThrowException(8009, failed);
    }
    // The record is fetched before the cursor is released, since callers read its fields after
    // this returns.
    table.MoveFirstEx();
    table.FreeCursor();
    return true;
}

int sSqlManager::doInsert(char* text)
{
    sStatement statement(text, this);
    std::size_t length = 0;
    char* into = sStatement::wordWhole(statement.getString(), "INTO", 1, &length);
    if (!into)
        ThrowException(8009, text);
    char* body = nullptr;
    char* end = statement.endPtr(body, into, "INTO");
    if (!end)
        ThrowException(8009, text);
    // The statement is cut in two around the INTO clause. If the clause ends at FROM, SELECT A, B
    // INTO X, Y FROM T gives the targets X, Y and the query SELECT A, B FROM T.
    std::string targets(body, end);
    std::string query(statement.getString(), into);
    query += end;
    sTable table(this);
    if (!OpenOneRow(table, query.c_str(), query.c_str()))
        return 0;
    // Whether a record was found decides only the result, -203 or -109. The targets are assigned
    // in both cases.
    const bool onRow = table.IsOnRow();
    sFieldsManager* fields = table.GetFields();
    char* list = sUtil::del_figurn(targets.data(), true);
    const sSqlManagerModeScope scope(*this, 0, OnlyUsesFieldBit);
    std::vector<std::string> items = interp::SplitList(list);
    const int columns = fields ? fields->GetSize() : 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // More targets than columns is an error that names the surplus: with two columns and
        // X,Y,Z,W the text is Z,W. X and Y have been assigned by then.
        if (static_cast<int>(i) >= columns) {
            std::string rest;
            for (std::size_t k = i; k < items.size(); ++k)
                rest += (k > i ? "," : "") + items[k];
            ThrowException(8017, rest.c_str());
        }
        // Items and columns share one index, so an empty item passes over its column without
        // shifting the later ones.
        if (items[i].empty())
            continue;
        const int result = putAlias(items[i].c_str(), *fields, static_cast<int>(i), nullptr, 0);
        if (result > 0)
            ThrowException(result, items[i].c_str());
    }
    return onRow ? -203 : -109;
}

int sSqlManager::dosTable(char* text, bool local)
{
    // An optional number comes first, then @name or #name, then the SQL. The sign of the number is
    // dropped, so -5 and 5 both ask for rowsets of 5 records.
    char* at = const_cast<char*>(sUtil::skipBlank(text));
    long count = 0;
    bool counted = false;
    if (text::IsDigit(*at) || *at == '-' || *at == '+') {
        const char* end = at;
        count = std::labs(sUtil::Str2Long(at, &end));
        counted = end != at;
        at = const_cast<char*>(sUtil::skipBlank(end));
    }
    if (*at != '@' && *at != '#')
        ThrowException(8026, text);
    // The # asks for a forward-only read and is noted before it is overwritten with @ in the
    // caller's own text, because the query is looked up and registered under its @ name.
    const bool forward = *at == '#';
    std::uint32_t options = (forward || count > 0) ? m_blockOptions : m_queryOptions;
    *at = '@';
    if (at[1] == '@') {
        sRuntimeHost* host = sRuntimeHost::Current();
        return host ? host->SetGlobalTable(at) : 8026;
    }
    // The name and the text after it.
    char* nameEnd = at;
    while (*nameEnd && *nameEnd != ' ' && *nameEnd != '\t' && *nameEnd != '\r' && *nameEnd != '\n')
        ++nameEnd;
    const std::string name(at, nameEnd);
    std::string sql = sUtil::skipBlank(nameEnd);
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 8026;
    void* owner = nullptr;
    aSelect* entry = nullptr;
    if (local) {
        // A local query belongs to the connection's cookie, else to the current local document,
        // else to the connection itself. The same name under another owner is not a match.
        owner = m_cookie ? m_cookie : static_cast<void*>(host->GetLocalDocument());
        if (!owner)
            owner = this;
        tabCollection& queries = host->Queries();
        const std::string wanted = aSelect::makeNameSql(name.c_str());
        // The search runs from the end, so of several matches the one last in the collection is
        // used.
        for (std::size_t i = queries.GetSize(); i-- > 0;) {
            aSelect* candidate = queries.GetAt(i);
            if (candidate->GetCookie() == owner && text::EqualNoCase(candidate->name(), wanted)) {
                entry = candidate;
                break;
            }
        }
    } else {
        entry = aSelect::GetaSelect(name.c_str(), true);
    }
    sFieldsManager* fields = entry ? entry->Manager() : nullptr;
    sTable* table = fields ? fields->GetTable() : nullptr;
    // A local forward-only query that already exists is left as it stands, neither reopened nor
    // moved.
    if (table && local && table->IsForwardOnly())
        return -207;
    if (table) {
        // With no SQL, or the same SQL as before, the query is run again as it is; only different
        // text is passed to ReOpen, with the name in front.
        const bool same = sql.empty() || sql == table->GetRequerySql();
        if (!table->ReOpen(same ? nullptr : (name + " " + sql).c_str()))
            ThrowException(8026, text);
        fields = table->GetFields();
    } else {
        auto created = std::make_unique<sTable>(this);
        int openType = counted ? m_blockOpenType : m_queryOpenType;
        if (forward)
            openType = CRecordset::forwardOnly;
        // A count of 0 selects the block open type but leaves the rowset size alone.
        if (counted && count > 0)
            created->SetRowsetSize(static_cast<std::uint32_t>(count));
        if (counted && count == 1)
            options &= ~0x200u;
        const std::string whole = name + " " + sql;
        if (!created->Open(openType, whole.c_str(), options | 0x2000, false))
            ThrowException(8026, text);
        // Ownership turns round here. The table gives up its field manager, which then goes to the
        // registered entry and takes the table in turn. Until the release at the end both are held
        // by unique pointers, so a throw in between frees them.
        std::unique_ptr<sFieldsManager> manager = created->ReleaseFields();
        if (!manager)
            ThrowException(8026, text);
        manager->ChangeManagerName(name.c_str());
        aSelect* registered = aSelect::GetaSelect(manager.get());
        if (!registered)
            ThrowException(8026, text);
        if (local)
            registered->SetCookie(owner);
        registered->SetOwnsManager(true);
        // The plain pointer is taken before the move, which leaves created empty; the code after
        // this block still needs the table.
        table = created.get();
        manager->SetOwnedTable(std::move(created));
        fields = manager.release();
    }
    // Without a count a # query is only opened. It stays before its first record, and the script
    // fetches that itself.
    if (forward && !counted)
        return -207;
    table->MoveFirstEx();
    if (counted && count == 1 && table->IsForwardOnly())
        table->FreeCursor();
    return table->IsOnRow() ? -208 : -109;
}

// Runs one operation on each query of a comma-separated list: 0 moves to the next record, 4 to the
// previous, 5 to the last, and the others write. The result is that of the last item, so for
// "@A,@B" the outcome of @A is not returned.
int sSqlManager::doNext(char* text, int operation, const char* statement)
{
    char* at = const_cast<char*>(sUtil::skipBlank(text));
    if (*at != '@') {
        if (operation == 1)
            ThrowException(507, statement ? statement : text);
        return 0;
    }
    int result = 0;
    for (const std::string& item : interp::SplitList(at)) {
        std::string name = item;
        bool from = false;
        std::size_t length = 0;
        if (const char* word = sStatement::wordWhole(name.c_str(), "FROM", 1, &length)) {
            // The source name is copied out before name is shortened, because word points into
            // name's own buffer. For "@A FROM @B" the source is @B and name becomes @A.
            const std::string source = interp::Trimmed(word + length);
            if (!sRuntimeHost::findsFieldsManager(source.c_str()))
                ThrowException(8027, item.c_str());
            name.resize(static_cast<std::size_t>(word - name.c_str()));
            name = interp::Trimmed(name);
            from = true;
        }
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager(name.c_str());
        sTable* table = fields ? fields->GetTable() : nullptr;
        if (!table)
            ThrowException(8027, item.c_str());
        switch (operation) {
        case 0:
            // A query that is off its records is not moved again. Repeated calls past the end keep
            // answering -109.
            if (!table->IsOnRow())
                result = -109;
            else
                result = (++*table).IsOnRow() ? 0 : -109;
            break;
        case 4:
            if (!table->IsOnRow())
                result = -109;
            else
                result = (--*table).IsOnRow() ? 0 : -109;
            break;
        case 5:
            table->MoveLastEx();
            result = table->IsOnRow() ? 0 : -109;
            break;
        case 3:
            result = WriteQueryRow(*table, operation, statement ? statement : text);
            break;
        default:
            // With FROM the record comes from another query: nothing is written.
            if (!from)
                result = WriteQueryRow(*table, operation, statement ? statement : text);
            break;
        }
    }
    return result;
}

// Runs the body once per record of the table, or once in all without a table. In flags, 0x1 and
// 0x40 leave the position alone, 0x2 stops after one record, 0x8 frees the cursor before the first
// pass and 0x10 fetches everything first.
int sSqlManager::doScript(char* body, sTable* table, int flags, long records)
{
    (void)records;
    if (!table)
        return RunScript(body, true);
    PassCount(0);
    if (flags & 0x10) {
        // The whole fetch takes the place of both the move to the first record and the early
        // release of the cursor, so 0x8 is cleared.
        table->FetchAll(true);
        flags &= ~0x8;
    } else if (!(flags & 0x1) && !(flags & 0x40)) {
        table->MoveFirstEx();
    }
    if (flags & 0x8)
        table->FreeCursor();
    if (!table->IsOnRow() && !(flags & 0x40))
        return -109;
    std::string block = body;
    char* text = sUtil::del_figurn(block.data(), false);
    // The stripped body is kept unchanged. Each pass substitutes into its own copy; otherwise the
    // first record's values would stay in the text for all later ones.
    const std::string once = text;
    sFieldsManager* fields = table->GetFields();
    // Every record was read for a whole fetch; otherwise the count read so far.
    const long total = fields && (flags & 0x10) ? fields->GetRecordsCount()
                                                : table->GetRecordCount();
    ScanProgress progress(*this);
    int result = 0;
    long done = 0;
    bool positioned = false;
    while (table->IsOnRow()) {
        positioned = true;
        if (!progress.Record(done, total)) {
            progress.Cancelled();
            return Signal(-100, text);
        }
        // Passes are numbered from 0. Over three records the body sees 0, 1 and 2, and the count
        // is left at 3 once the loop has ended.
        PassCount(done);
        // The record's fields only: each statement substitutes variables when it runs.
        sStatement substituted(once.c_str(), this);
        if (fields)
            substituted + *fields;
        std::string run = substituted.getString();
        // A pass that stops the scan returns its own result at once, with the pass count still at
        // the pass that stopped.
        if (!RunPass(run.data(), result))
            return result;
        // Counted before the one-record exit, so that a single pass also leaves a count of 1.
        ++done;
        if (flags & 0x2)
            break;
        ++*table;
    }
    PassCount(done);
    return positioned ? 0 : -109;
}

int sSqlManager::doInMemoryScript(char* body, sFieldsManager* buffer, int, int flags)
{
    if (!buffer)
        ThrowException(8000, body);
    put_Int_Alias("_JJ", 0, -1);
    // The records are gathered before the first pass, which fixes their number and order whatever
    // the body does to check marks or the current row.
    std::vector<sOneRecord*> rows;
    sRecordList* list = buffer->GetControl();
    if (list && list->GetItemCount() > 0) {
        const bool checks = list->HasCheckBoxes();
        if (!checks)
            list->SetMark(-777);
        // With check boxes only the checked rows are taken, unless 0x20 asks for all of them. A
        // list without check boxes gives every row.
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (!checks || (flags & 0x20) || list->IsChecked(i))
                if (sOneRecord* record = list->GetRecord(i))
                    rows.push_back(record);
    } else {
        sTable* table = buffer->GetTable();
        // Nothing is in memory yet but the query stands on a record, so the rest is fetched first;
        // otherwise the scan would find no rows.
        if (buffer->GetRecordsCount() == 0 && table && table->IsOnRow())
            table->FetchAll(true);
        for (int i = 0; i < buffer->GetRecordsCount(); ++i)
            rows.push_back(buffer->GetRecord(i));
    }
    if (rows.empty())
        return -109;
    std::string block = body;
    char* text = sUtil::del_figurn(block.data(), false);
    sUtil::delComment(text, false, false);
    const std::string once = text;
    // The passes move the focus from record to record. The record focused before is put back on a
    // cancel, on a pass that stops the scan and at the normal end.
    sOneRecord* focused = buffer->GetCurRecord();
    ScanProgress progress(*this);
    int result = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        buffer->SetFocusedRecord(rows[i]);
        // With 0x20 no row is passed over for its check box, so the index here follows the list's
        // own rows as long as each gives a record.
        if (list && (flags & 0x20))
            list->SetCurrentRow(static_cast<int>(i));
        if (!progress.Record(static_cast<long>(i), static_cast<long>(rows.size()))) {
            buffer->SetFocusedRecord(focused);
            progress.Cancelled();
            return Signal(-100, text);
        }
        PassCount(static_cast<long>(i));
        sStatement substituted(once.c_str(), this);
        substituted + *buffer;
        std::string run = substituted.getString();
        if (!RunPass(run.data(), result)) {
            buffer->SetFocusedRecord(focused);
            return result;
        }
    }
    buffer->SetFocusedRecord(focused);
    return 0;
}

// Chooses how a scan runs. A source with SELECT or Exec after its name is opened for this scan
// alone; any other source names an existing query, scanned in memory or through its table.
int sSqlManager::QueryScan(char* source, char* body, long count, bool counted)
{
    const bool forward = *source == '#';
    if (forward)
        *source = '@';
    const char* named = sUtil::skipNameSql(source);
    // A negative count also asks for the progress window: -50 turns it on and reads rowsets of 50.
    if (counted && count < 0) {
        count = -count;
        progress_On();
    }
    if (sStatement::wordBegin(named, "SELECT") || sStatement::wordBegin(named, "Exec")) {
        sTable table(this);
        if (count > 0)
            table.SetRowsetSize(static_cast<std::uint32_t>(count));
        const int openType = forward ? static_cast<int>(CRecordset::forwardOnly) : m_blockOpenType;
        const std::uint32_t options = count == 1 ? m_rowOptions : (m_blockOptions | 0x2000);
        if (!table.Open(openType, source, options, false))
            ThrowException(8009, body);
        // A forward-only source is fetched whole before the body runs; the other kind is read as
        // the scan moves on.
        return doScript(body, &table, forward ? 0x10 : 0, 0);
    }
    std::string name = source;
    bool check = true;
    std::size_t length = 0;
    // NOCHECK after the name makes the scan ignore check boxes: "@Q NOCHECK" is cut to "@Q", and
    // 0x20 goes to the in-memory scan so that unchecked rows run too.
    if (char* word = sStatement::wordWhole(name.data(), "NOCHECK", 1, &length)) {
        check = false;
        name.resize(static_cast<std::size_t>(word - name.data()));
    }
    name = interp::Trimmed(name);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager(name.c_str());
    if (!fields)
        ThrowException(8027, name.c_str());
    sTable* table = fields->GetTable();
    sRecordList* list = fields->GetControl();
    const bool checks = check && list && list->HasCheckBoxes();
    // Records are taken from memory when check boxes choose them, when # asks for it, or when
    // there is no table left to read from. Otherwise the table itself is moved, and a full scan
    // leaves it past its last record.
    if (checks || forward || !table || table->IsFetchAll())
        return doInMemoryScript(body, fields, 0, check ? 0 : 0x20);
    return doScript(body, table, 0, 0);
}

int sSqlManager::RecordDriver(const std::string& driver, char* body)
{
    // The driver text is const, so the # is replaced in a copy.
    std::string text = driver;
    const bool forward = !text.empty() && text[0] == '#';
    if (forward)
        text[0] = '@';
    sTable table(this);
    if (!table.Open(forward ? static_cast<int>(CRecordset::forwardOnly) : m_blockOpenType, text.c_str(),
                    m_rowOptions, false))
        ThrowException(8009, body);
    table.MoveFirstEx();
    // The table is already on its first record, hence 0x1, and 0x2 limits the body to that record.
    // For # the cursor is also freed before the body starts. Without a record the body does not
    // run and the result is -109.
    return doScript(body, &table, 0x1 | 0x2 | (forward ? 0x8 : 0), 1);
}

long sSqlManager::getCountRecords(const char* text, sTable* table, bool countGiven)
{
    // A query's name in front of its text is no part of the SQL.
    std::string source = sUtil::skipNameSql(text ? text : "");
    const char* start = sUtil::skipBlank(source.c_str());
    // Text in the form SQL{...} loses its first three letters and its wrapping before it is
    // treated as a query.
    if (text::StartsWithNoCase(start, "SQL")) {
        std::string body = start + 3;
        source = sUtil::del_figurn(body.data(), false);
        source = interp::Trimmed(source);
    }
    sStatement statement(source.c_str(), this);
    if (table && table->GetFields() && table->getCount() == 1)
        statement + *table->GetFields();
    statement.subst();
    // These queries are counted by fetching their rows, since a count put in place of the select
    // list would ignore the merging of duplicates: DISTINCT over five rows with two different
    // values must give 2, not 5.
    const bool unionOrDistinct = sStatement::wordWhole(statement.getString(), "UNION", 1)
                                 || sStatement::wordWhole(statement.getString(), "DISTINCT", 1);
    std::string sql;
    if (!unionOrDistinct) {
        if (countGiven) {
            sql = statement.getString();
        } else {
            statement + F::Count;
            sql = statement.getString();
        }
        interp::Trace(sql, -700, 0);
    } else {
        sql = statement.getString();
        interp::Trace(sql, -701, 0);
        del_subst_in_statement(sql, true);
    }
    if (sRuntimeHost::s_setup & 0x10)
        interp::LowerOutsideQuotes(sql);
    try {
        odbc::Statement& working = WorkingStatement();
        // The working statement serves other methods of the connection too, such as GetAutoInc, so
        // the lock is held from the execution until the last row has been read.
        sLockCritical lock(working.Handle(), sXSet::m_crit_ODBC);
        working.ExecuteDirect(sql, odbc::TextDialect::TSql);
        long count = 0;
        if (!unionOrDistinct) {
            if (!working.Fetch())
                return 0;
            std::string value;
            // The count is read as text and converted, whatever numeric type the server returns it
            // in.
            working.GetText(1, value);
            count = std::atol(value.c_str());
        } else {
            while (working.Fetch())
                ++count;
        }
        working.CloseCursor();
        return count;
    } catch (const CDBException&) {
        interp::Trace(sql, 1, 8009);
        // With errors off a failure gives -1, which a caller can tell from a count of 0. Otherwise
        // the same exception goes on to the caller.
        if (is_error_Off())
            return -1;
        throw;
    }
}

int sSqlManager::GetAutoInc(std::string& result, sTable* table, const char* tableName,
                            const char* fieldName)
{
    (void)fieldName;
    // The result is "0" from the start and changes only after a successful read, so every path
    // that returns -1 leaves "0" behind.
    result = "0";
    int index = 0;
    if (table) {
        index = -1;
        // The first auto-increment column is the one reported. A table without one returns -1
        // before the server is asked; with no table given the index is 0.
        for (int i = 0; i < table->getCount(); ++i)
            if (table->IsFieldAutoIncrement(i)) {
                index = i;
                break;
            }
        if (index < 0)
            return -1;
    }
    // The identity this connection's own last insert gave, never the largest one of the
    // table: another session may have inserted meanwhile.
    std::string sql;
    if (tableName && *tableName) {
        sql = "SELECT tsql.scope_identity('";
        // The name stands inside a quoted SQL literal, so each apostrophe in it is doubled; a
        // single one would end the literal early.
        for (const char c : ServerTableName(tableName)) {
            sql += c;
            if (c == '\'')
                sql += '\'';
        }
        sql += "')";
        if (Dialect() != odbc::ServerDialect::PostgreSql) {
            sql = "SELECT IDENT_CURRENT('";
            sql += tableName;
            sql += "')";
        }
    } else {
        sql = "SELECT SCOPE_IDENTITY() ";
        if (Dialect() == odbc::ServerDialect::PostgreSql)
            sql = "SELECT tsql.last_identity() ";
    }
    interp::Trace(sql, -1, 0);
    try {
        odbc::Statement& working = WorkingStatement();
        sLockCritical lock(working.Handle(), sXSet::m_crit_ODBC);
        // The text has been written for the connected server already, so it goes out as Native,
        // while getCountRecords sends its script text as T-SQL.
        working.ExecuteDirect(sql, odbc::TextDialect::Native);
        if (!working.Fetch())
            return -1;
        std::string value;
        working.GetText(1, value);
        working.CloseCursor();
        // An empty value becomes "0", and the column index is still returned.
        result = value.empty() ? "0" : value;
        return index;
    } catch (CDBException& error) {
        if (sRuntimeHost::m_flags & 0x40)
            sUtil::ReportError(error, true, this, false);
        return -1;
    }
}

// Cuts bracketed headings out of the select list: SELECT A [x], B [y] FROM T loses [x] and [y].
// Unless forced, text that does not begin with SELECT is left alone.
int sSqlManager::del_subst_in_statement(std::string& text, bool force)
{
    if (!force && !text::StartsWithNoCase(sUtil::skipBlank(text.c_str()), "SELECT"))
        return 0;
    // The marker, if present, fixes the end of the select list; only without it is the word FROM
    // searched for.
    std::size_t listEnd = text.find("/*{FROM}*/");
    if (listEnd == std::string::npos) {
        const char* from = sStatement::wordWhole(text.c_str(), "FROM", 1);
        listEnd = from ? static_cast<std::size_t>(from - text.c_str()) : text.size();
        // The end is set one character before FROM, so the blank in front of that word is never
        // cut.
        if (from && listEnd > 0)
            --listEnd;
    }
    std::size_t position = 0;
    for (;;) {
        const char* open = sUtil::str_find_chr(text.c_str() + position, '[', 4);
        if (!open || !*open)
            break;
        std::size_t bracket = static_cast<std::size_t>(open - text.c_str());
        if (bracket >= listEnd)
            break;
        const char* comma = sUtil::str_find_chr(open, ',', 4);
        // An item ends at its comma, the last one at the end of the list. A comma found beyond
        // FROM is brought back to that end, so nothing behind the list is removed.
        std::size_t itemEnd = comma && *comma ? static_cast<std::size_t>(comma - text.c_str())
                                              : listEnd;
        if (itemEnd > listEnd)
            itemEnd = listEnd;
        std::size_t candidate = bracket;
        // The number of brackets in the item tells names from headings. In [T].[A] [x] the third
        // is the heading, in [A] [x] the second; in [T].[A] the dot before the second shows that
        // both belong to the name, and the item is kept.
        std::size_t second = text.find('[', bracket + 1);
        if (second != std::string::npos && second < itemEnd) {
            const std::size_t third = text.find('[', second + 1);
            if (third != std::string::npos && third < itemEnd) {
                candidate = third;
            } else if (second > 0 && text[second - 1] == '.') {
                position = itemEnd;
                continue;
            } else {
                candidate = second;
            }
        } else if (bracket > 0 && (text[bracket - 1] == ',' || text[bracket - 1] == ' ')) {
            const std::size_t before = bracket - 1;
            std::size_t word = before;
            while (word > 0 && text[word - 1] == ' ')
                --word;
            // A lone bracket directly after SELECT is the column itself and stays.
            if (word >= 6 && text::EqualNoCase(std::string_view(text).substr(word - 6, 6),
                                               "SELECT")) {
                position = itemEnd;
                continue;
            }
        }
        const std::size_t removed = itemEnd - candidate;
        text.erase(candidate, removed);
        // The end moves with the text: cutting the three characters of [x] from the example takes
        // it from 19 to 16. Unadjusted, the search would run on past FROM.
        listEnd -= removed;
        position = candidate;
    }
    return 0;
}

int sSqlManager::ColumnsOf(const std::string& name,
                           std::vector<std::pair<std::string, int>>& columns)
{
    sFieldsManager* fields = nullptr;
    // Declared outside the branch that opens it, because fields points into this table until the
    // loop below is done.
    sTable table(this);
    if (!name.empty() && name[0] == '@') {
        fields = sRuntimeHost::findsFieldsManager(name.c_str());
        if (!fields)
            return 8027;
    } else {
        // The query is opened only for its column descriptions, so the cursor is freed without
        // moving to a record. Failures come back as codes here, not as exceptions.
        const std::string sql = "SELECT * FROM " + name;
        if (!table.Open(m_rowOpenType, sql.c_str(), m_rowOptions, false))
            return 8009;
        table.FreeCursor();
        fields = table.GetFields();
    }
    // The columns by their own names: a list of them stands where the statement names
    // columns of its one table (an INSERT's list, a CREATE), which take no qualifier.
    for (int i = 0; fields && i < fields->GetSize(); ++i) {
        const sField* field = fields->GetsField(i);
        columns.emplace_back(field->IsItCalc() ? field->GetFldName() : field->GetNoPointName(),
                             field->GetTypeFromODBC());
    }
    return 0;
}

// Replaces each STRUCTURE name by that table's column list. With columns A, B and C, (+STRUCTURE
// T) becomes (B,C) and (-STRUCTURE T) becomes (A,B). A failed lookup returns its code with the
// earlier replacements already made.
int sSqlManager::doCreate(std::string& statement)
{
    const char* start = sUtil::skipBlank(statement.c_str());
    const bool selectKind = text::StartsWithNoCase(start, "SELECT");
    std::size_t from = 0;
    for (;;) {
        std::size_t length = 0;
        const char* word =
            sStatement::wordWholeFrom(statement.c_str(), statement.c_str() + from, "STRUCTURE",
                                      0, &length);
        if (!word)
            return 0;
        std::size_t at = static_cast<std::size_t>(word - statement.c_str());
        bool noFirst = false;
        bool noLast = false;
        // Walks back over the signs and blanks in front of the word: + drops the first column and
        // - the last. The signs are part of what is replaced.
        std::size_t begin = at;
        while (begin > 0 && (statement[begin - 1] == '+' || statement[begin - 1] == '-'
                             || statement[begin - 1] == ' ')) {
            if (statement[begin - 1] == '+')
                noFirst = true;
            else if (statement[begin - 1] == '-')
                noLast = true;
            --begin;
            if (statement[begin] == ' ' && !(begin > 0 && (statement[begin - 1] == '+'
                                                           || statement[begin - 1] == '-')))
                break;
        }
        // A blank with no sign before it is stepped over again, so it stays in the statement and
        // keeps the list apart from the word before.
        while (begin < at && statement[begin] == ' ')
            ++begin;
        // Exactly one character is taken between the word and the name. The name runs up to a
        // blank, a control character or a closing parenthesis.
        std::size_t nameStart = at + length + 1;
        std::size_t nameEnd = nameStart;
        while (nameEnd < statement.size() && static_cast<unsigned char>(statement[nameEnd]) > ' '
               && statement[nameEnd] != ')')
            ++nameEnd;
        const std::string name = statement.substr(nameStart, nameEnd - nameStart);
        std::string qualifier;
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && selectKind)
            qualifier = name.substr(0, dot);
        std::vector<std::pair<std::string, int>> columns;
        if (const int failed = ColumnsOf(name, columns))
            return failed;
        std::string list;
        const std::size_t first = noFirst ? 1 : 0;
        const std::size_t last = columns.size() - (noLast && !columns.empty() ? 1 : 0);
        for (std::size_t i = first; i < last; ++i) {
            std::string column = columns[i].first;
            if (selectKind && !qualifier.empty())
                column = qualifier + "." + column;
            if (!list.empty())
                list += ',';
            list += column;
        }
        statement.replace(begin, nameEnd - begin, list);
        // The search goes on behind the inserted list, so a column name in it is not expanded in
        // turn. Positions are kept as offsets because the replacement can move the text in memory.
        from = begin + list.size();
    }
}

int sSqlManager::doGetStructure(const char* text, std::string& result)
{
    result.clear();
    std::string copy = text ? text : "";
    char* options = sUtil::NextChr(copy.data(), ',', 1);
    const std::string name = interp::Trimmed(copy.c_str());
    if (name.empty())
        return 0;
    std::uint32_t bits = 0;
    const char* rest = options ? sUtil::skipBlank(options) : "";
    const char* end = rest;
    bits = static_cast<std::uint32_t>(sUtil::Str2Long(rest, &end));
    // Options given as a number use the same bits as the words, with 0x100 added to put the list
    // on one line. For columns A, B and C, "T,33" has bits 0x1 and 0x20 and gives T.B,T.C; the
    // words WithTableName NoFirstField give the same with a line break after each comma.
    if (bits != 0) {
        bits |= 0x100;
    } else {
        struct Word
        {
            const char* word;
            std::uint32_t bit;
        };
        static constexpr Word Words[] = {
            {"WithTableName", 0x1}, {"STRUCTURE", 0x2},   {"WithType", 0x4},
            {"NoMemo", 0x8},        {"NoIdentity", 0x10}, {"NoFirstField", 0x20},
            {"NoLastField", 0x40},  {"NoTimeStamp", 0x80},
        };
        for (const Word& word : Words)
            if (sStatement::wordWhole(rest, word.word, 1))
                bits |= word.bit;
    }
    // The creation script of an object is the script generator's.
    if (bits & 0x6) {
        CWaitCursor wait;
        if (!GenerateSQLScriptObject(*this, name.c_str(), result, false))
            result.clear();
        return result.empty() ? 8009 : 0;
    }
    std::vector<std::pair<std::string, int>> columns;
    if (const int failed = ColumnsOf(name, columns))
        return failed;
    const std::size_t first = (bits & 0x20) ? 1 : 0;
    const std::size_t last = columns.size() - ((bits & 0x40) && !columns.empty() ? 1 : 0);
    const char* separator = (bits & 0x100) ? "," : ",\n";
    for (std::size_t i = first; i < last; ++i) {
        // Goes by the ODBC type: each column reported as SQL_BINARY is left out, which is how SQL
        // Server's rowversion appears.
        if ((bits & 0x80) && columns[i].second == SQL_BINARY)
            continue;
        // The separator depends on the text so far, not on the index, so columns left out before
        // the first one leave no stray comma.
        if (!result.empty())
            result += separator;
        if (bits & 0x1)
            result += name + ".";
        result += columns[i].first;
    }
    return result.empty() ? 8009 : 0;
}

// Joins the first record's fields, each followed by a blank, so values 1 and 2 give "1 2 " with
// the blank at the end. It returns 0 only when the query did not open; an empty answer still
// returns 1 with an empty result.
int sSqlManager::read_sql_string(const char* sql, std::string& result, std::string* compiled)
{
    result.clear();
    sTable table(this);
    if (!table.Open(m_rowOpenType, sql, m_rowOptions, false)) {
        if (compiled)
            compiled->clear();
        return 0;
    }
    table.MoveFirstEx();
    table.FreeCursor();
    if (table.IsOnRow())
        for (int i = 0; i < table.getCount(); ++i) {
            result += table.GetFldText(i);
            result += ' ';
        }
    if (compiled)
        *compiled = table.GetCompiledSQL();
    return 1;
}

// Runs the query at the head of a LET and returns where the remaining text begins: behind the
// semicolon, or at the end of the text. Text that starts with none of these words is returned as
// it is, with result untouched.
char* sSqlManager::ExecLetSelect(sTable& table, sFieldsManager* record, char* text,
                                 sFieldsManager*& result)
{
    bool query = false;
    for (const char* word : {"SELECT", "Exec", "INSERT INTO", "EXECUTE", "Call"})
        if (sStatement::wordBegin(text, word))
            query = true;
    if (!query)
        return text;
    char* rest = sUtil::NextChr(text, ';', 1);
    std::string head = interp::Trimmed(text);
    const sSqlManagerModeScope scope(*this, 0, OnlyUsesFieldBit);
    sStatement statement(head.c_str(), this);
    if (record)
        statement + *record;
    // A query that gave nothing to read is stepped over like any other, but result keeps the
    // caller's value.
    if (!OpenOneRow(table, statement.getString(), head.c_str()))
        return rest ? rest : text + std::strlen(text);
    interp::Trace(head, 1, static_cast<long>(table.GetRowsFetched()));
    // The fields belong to the caller's table, so result can be used only as long as that table
    // keeps them.
    result = table.GetFields();
    return rest ? rest : text + std::strlen(text);
}
