// Idle texts, hints from the designer strings, field attributes and hot keys.
#include "shell/CLaunchpadApp.h"

#include "shell/CFieldAttrib_Rec.h"

#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <interpreter/sXSet.h>
#include <odbc/CDBException.h>
#include <odbc/Odbc.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <quorkit/CHotKeyArray.h>
#include <text/CaseRules.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <thread>
#include <unordered_map>

namespace {

// Runs queued and standing texts in idle time, answers requests for hints and field attributes
// from caches backed by the database, and binds and maps keys. The caches and idle texts are
// shared between threads under SharedState; some methods call GetAttrib while already holding it,
// so the same thread must be able to take that lock again. A failed database read sets
// AttributeErrorFlag, which makes GetAttrib answer null until a GetHint call with an accepted id
// clears it. ResourceDatabaseChanged empties the caches together.
constexpr std::uint32_t AttributeErrorFlag = 0x80000;

// Every answer of the designer strings, empty ones too, under id + kind × 0x8000000.
std::unordered_map<std::uint32_t, std::string>& Hints()
{
    static std::unordered_map<std::uint32_t, std::string> hints;
    return hints;
}

std::unordered_map<std::uint32_t, std::string>& Texts()
{
    static std::unordered_map<std::uint32_t, std::string> texts;
    return texts;
}

// How strongly a row's language counts for the runtime's: its own first, then 1, then 0.
int LanguageRank(std::int32_t language)
{
    // Tested first, so a runtime language of 1 or 0 ranks 3 as well. With runtime language 4, rows
    // of languages 4, 1, 0 and 7 rank 3, 2, 1 and 0; LoadFieldAttributes drops those of rank 0.
    if (language == sRuntimeHost::s_language)
        return 3;
    return language == 1 ? 2 : language == 0 ? 1 : 0;
}

// The keys of the standard layout and, on the same keys, the letters of the Russian one.
constexpr char LatinKeys[] = "QWERTYUIOP[]ASDFGHJKL;'ZXCVBNM,.";
// Letters pair by position, so both strings must keep the same order: A and Ф are each the
// thirteenth.
constexpr char RussianKeys[] = "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
#ifdef __clang__
// clang (the fuzzing build only) keeps the letters in UTF-8, two bytes each.
static_assert(sizeof LatinKeys <= sizeof RussianKeys);
#else
static_assert(sizeof LatinKeys == sizeof RussianKeys);
#endif

// The character of a virtual key in the standard layout.
char KeyCharacter(std::uint32_t key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ')
        return static_cast<char>(key);
    switch (key) {
    case 0xBA: return ';';
    case 0xBB: return '=';
    case 0xBC: return ',';
    case 0xBD: return '-';
    case 0xBE: return '.';
    case 0xBF: return '/';
    case 0xC0: return '`';
    case 0xDB: return '[';
    case 0xDC: return '\\';
    case 0xDD: return ']';
    case 0xDE: return '\'';
    default: return 0;
    }
}

}

// Returns the new text's place in the queue, so the third waiting text gives 2; a standing text
// gives 0. Null counts as empty, which for the standing text means there is none.
int CLaunchpadApp::QueueIdleProc(const char* text, bool standing)
{
    std::lock_guard lock(SharedState());
    if (standing) {
        m_standingIdle = text ? text : "";
        return 0;
    }
    m_idleQueue.emplace_back(text ? text : "");
    return static_cast<int>(m_idleQueue.size()) - 1;
}

void CLaunchpadApp::AddToIdleProc(const char* text, bool standing)
{
    QueueIdleProc(text, standing);
}

// Takes at most one queued text per working turn, then runs the standing one, which stays for
// later turns while its result is zero or less.
bool CLaunchpadApp::DoIdleProc(std::int32_t idleCount)
{
    if (idleCount % IdlePeriod != 0)
        return true;
    std::this_thread::yield();
    sSqlManager* active = GetActiveConnect();
    // The texts are taken under the lock and run outside it: a worker may queue meanwhile.
    std::string queued;
    // A flag is needed because an empty string may itself be a queued text.
    bool anyQueued = false;
    {
        std::lock_guard lock(SharedState());
        if (!m_idleQueue.empty()) {
            queued = std::move(m_idleQueue.front());
            m_idleQueue.erase(m_idleQueue.begin());
            anyQueued = true;
        }
    }
    if (anyQueued && active) {
        try {
            active->sqlPrepare(queued.data(), true);
        } catch (const sException&) {
            // A queued text runs once whatever its end; the run reported it.
        }
    }
    std::string standing;
    {
        std::lock_guard lock(SharedState());
        standing = m_standingIdle;
    }
    if (standing.empty())
        return false;
    std::string text = standing;
    // Starts as a failure, so with no active connection the standing text is dropped just as after
    // a failed run.
    int result = 1;
    if (active) {
        try {
            result = active->sqlPrepare(text.data(), true);
        } catch (const sException&) {
            result = 1;
        }
    }
    if (result > 0) {
        // Dropped only when it is still the text that failed; one set meanwhile stays.
        std::lock_guard lock(SharedState());
        if (m_standingIdle == standing)
            m_standingIdle.clear();
    }
    return true;
}

void CLaunchpadApp::SetHint(std::uint32_t id, const std::string& text)
{
    std::lock_guard lock(SharedState());
    Hints()[id] = text;
}

bool CLaunchpadApp::GetHint(std::uint32_t id, int kind, std::string& text)
{
    return GetHint(text, id, kind, false);
}

// For kind 3 `text` is input as well as output: it carries the context sent to the procedure. A
// refused id or kind, or a missing connection, returns false and leaves it untouched, while a
// cached empty answer clears it and returns false.
bool CLaunchpadApp::GetHint(std::string& text, std::uint32_t id, int kind, bool skipCache)
{
    if (id == 0 || id == 0xFFFF || (m_trace & 0x4000))
        return false;
    m_flags &= ~AttributeErrorFlag;
    if (kind < 0 || kind > 5)
        return false;
    std::lock_guard lock(SharedState());
    // Kinds stay apart as long as ids are below 0x8000000: id 5 of kind 2 gets 0x10000005. Kind 0
    // adds nothing, so its key is the bare id SetHint stores under.
    const std::uint32_t key = id + static_cast<std::uint32_t>(kind) * 0x8000000u;
    auto& cache = kind == 0 ? Hints() : Texts();
    if (!skipCache) {
        if (const auto cached = cache.find(key); cached != cache.end()) {
            text = cached->second;
            return !text.empty();
        }
    }
    // Texts of kind 0 come from SetHint alone; the database is not asked for them.
    if (kind == 0)
        return false;
    CLaunchpadApp* app = App();
    sSqlManager* connection = app ? app->GetThreadConnectPtr() : nullptr;
    if (!connection || !connection->IsOpen())
        return false;
    try {
        std::string answer;
        {
            // Declared before the recordset so that it outlives it: the recordset is destroyed
            // while the ODBC lock is still held, on an exception too.
            sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
            CODBCRecord rows(connection);
            rows.AddParamValue(std::int32_t{kind - 1}, SQL_PARAM_INPUT);
            rows.AddParamValue(static_cast<std::int32_t>(id), SQL_PARAM_INPUT);
            rows.AddParamValue(static_cast<std::int32_t>(s_language), SQL_PARAM_INPUT);
            // The context of a text of kind 3 is bound: no quote in it reaches the text.
            std::string sql = "EXEC dbo.des_readdesignerstring ?,?,?";
            if (kind == 3) {
                rows.AddParamValue(text.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
                sql += ",?";
            }
            rows.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
            std::int32_t previousPart = 0;
            for (; !rows.IsEOF(); rows.MoveNext()) {
                std::string rowText;
                std::string language;
                rows.GetFieldData(0, rowText, 0);
                rows.GetFieldData(1, language, 0);
                const std::int32_t rowLanguage = std::atoi(language.c_str());
                if (rowLanguage != s_language && rowLanguage != 0 && rowLanguage != 1)
                    continue;
                if (kind != 3) {
                    answer = rowText;
                    break;
                }
                std::string part;
                rows.GetFieldData(2, part, 0);
                const std::int32_t partNumber = std::atoi(part.c_str());
                // Of consecutive rows with one part number the first alone is added: parts 1, 1, 2
                // give the first and third rows. Rows of one part must therefore arrive together.
                if (partNumber != previousPart)
                    answer += rowText;
                previousPart = partNumber;
            }
        }
        // An exception skips this line, so a failed query is tried again at the next call instead
        // of being remembered as empty.
        cache[key] = answer;
        text = answer;
        return !answer.empty();
    } catch (const CDBException& e) {
        FatalDBError(e);
        m_flags |= AttributeErrorFlag;
        CDBException error = e;
        sUtil::ReportError(error, false, connection, false);
        return false;
    }
}

// Expects SharedState to be held and the table name in lower case, as GetAttrib does it. The
// result belongs to m_attributes and lasts until the table's entry is dropped or read again.
CLaunchpadApp::FieldAttributes* CLaunchpadApp::LoadFieldAttributes(const std::string& database,
                                                                    const std::string& table,
                                                                    sSqlManager* connection)
{
    if (table.empty())
        return nullptr;
    if (!connection || !connection->IsOpen())
        connection = GetThreadConnectPtr();
    if (!connection || !connection->IsOpen())
        return nullptr;
    // Another database's tables are named with it; the current one's as they stand. A
    // column a query names "dbo.table.column" is of this database's own schema.
    std::string prefix;
    if (!database.empty() && !text::EqualNoCase(database, connection->GetDatabaseName())
        && !text::EqualNoCase(database, "dbo"))
        prefix = odbc::QuoteName(database, odbc::ServerDialect::SqlServer) + ".dbo";
    // The entry is made before the read and is null after a read that found no rows or failed.
    // GetAttrib takes a null entry as an answer and does not query again; the returns above make
    // no entry, so a missing connection leaves the table to be tried later.
    auto& entry = m_attributes[table];
    try {
        struct Row
        {
            std::string field;
            std::string text;
            char letter;
            int rank;
        };
        std::vector<Row> rows;
        {
            sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
            CFieldAttrib_Rec record(connection);
            record.m_strDBPrefix = prefix;
            record.SetAttribFilter(table, s_language);
            record.Open(CRecordset::forwardOnly, nullptr,
                        CRecordset::readOnly | CRecordset::executeDirect);
            for (; !record.IsEOF(); record.MoveNext()) {
                Row row{record.m_strFieldName, record.m_strTextAttrib,
                        static_cast<char>(record.m_nTypeAttrib),
                        LanguageRank(record.m_nIdLanguage)};
                // GetAttrib looks fields up in lower case, so a name kept in mixed case would not
                // be found.
                text::MakeLower(row.field);
                if (row.rank > 0)
                    rows.push_back(std::move(row));
            }
        }
        if (rows.empty()) {
            entry.reset();
            return nullptr;
        }
        entry = std::make_unique<FieldAttributes>();
        FieldAttributes* fields = entry.get();
        // Per field and letter the strongest language wins whatever the row order; within
        // one language the later row does.
        std::map<std::pair<std::string, char>, int> ranks;
        for (const Row& row : rows) {
            // A new pair starts at 0, below the rank of any kept row, so its first row is
            // accepted. Ranks 2, 3, 1 for one field and letter leave the second row's text.
            int& rank = ranks[{row.field, row.letter}];
            if (row.rank < rank)
                continue;
            rank = row.rank;
            (*fields)[row.field].SetAttrib(row.text.c_str(), row.letter);
        }
        return fields;
    } catch (const CDBException& e) {
        FatalDBError(e);
        m_flags |= AttributeErrorFlag;
        entry.reset();
        if (m_trace & 0x20) {
            CDBException error = e;
            sUtil::ReportError(error, false, connection, false);
        }
        return nullptr;
    }
}

// Reads, stores and drops, depending on the arguments: a reference without a field drops the
// table's entry, a non-null `store` sets a text, letter 0 erases a cached field, and letter 0xFF
// fetches a cached record without a text. The returned text belongs to the cached attributes, so a
// later store or drop may end it.
const char* CLaunchpadApp::GetAttrib(const char* reference, char letter, const char* store,
                                     sSqlManager* connection, sFieldAttrib** record)
{
    // The text and the record stay valid on the interface thread; workers take copies.
    std::lock_guard lock(SharedState());
    if (record)
        *record = nullptr;
    if (!reference || (m_trace & 0x4000) || (m_flags & AttributeErrorFlag)
        || sField::is_it_Calc_Field(reference, false))
        return nullptr;
    std::string lowered = reference;
    text::MakeLower(lowered);
    char* table = nullptr;
    char* field = nullptr;
    const char* database = sUtil::GetDbTableField(lowered.data(), table, field);
    if (!table || !*table)
        return nullptr;
    const std::string tableName = table;
    if (!field || !*field) {
        m_attributes.erase(tableName);
        return nullptr;
    }
    const std::string fieldName = field;
    const std::string databaseName = database ? database : "";
    const auto cached = m_attributes.find(tableName);
    if (store) {
        FieldAttributes* fields = cached != m_attributes.end() ? cached->second.get() : nullptr;
        // The table is read before its first store so that the new text joins the database's
        // attributes; the entry made below would otherwise hide them from later lookups.
        if (cached == m_attributes.end())
            fields = LoadFieldAttributes(databaseName, tableName, connection);
        if (!fields) {
            auto& entry = m_attributes[tableName];
            entry = std::make_unique<FieldAttributes>();
            fields = entry.get();
        }
        sFieldAttrib& attributes = (*fields)[fieldName];
        attributes.SetAttrib(store, letter);
        if (record)
            *record = &attributes;
        return attributes.GetAttrib(letter);
    }
    if (cached != m_attributes.end()) {
        if (!cached->second)
            return nullptr;
        const auto found = cached->second->find(fieldName);
        if (found == cached->second->end())
            return nullptr;
        if (letter == 0) {
            // The table's entry stays, so this field answers null until a text is stored for it or
            // the table is read again.
            cached->second->erase(found);
            return nullptr;
        }
        if (record)
            *record = &found->second;
        // The cast matters where char is signed: 0xFF would compare as -1 and not match.
        return static_cast<unsigned char>(letter) == 0xFF ? nullptr : found->second.GetAttrib(letter);
    }
    if (static_cast<unsigned char>(letter) == 0xFF)
        return nullptr;
    FieldAttributes* fields = LoadFieldAttributes(databaseName, tableName, connection);
    if (!fields)
        return nullptr;
    const auto found = fields->find(fieldName);
    return found != fields->end() ? found->second.GetAttrib(letter) : nullptr;
}

bool CLaunchpadApp::GetAttrib(std::string_view column, char letter, std::string& text)
{
    // Any thread: the text is copied out before the lock is let go.
    std::lock_guard lock(SharedState());
    // The value points into the cached attributes, not into the temporary made from `column`, so
    // it is still valid for the copy below.
    const char* value = GetAttrib(std::string(column).c_str(), letter, nullptr, nullptr);
    if (!value)
        return false;
    text = value;
    return true;
}

// An empty column clears the cached attributes of all tables. With a letter given, an empty text
// is still a store, since GetAttrib then receives an empty string and not null.
void CLaunchpadApp::StoreAttrib(std::string_view column, char letter, std::string_view text)
{
    std::lock_guard lock(SharedState());
    if (column.empty()) {
        m_attributes.clear();
        return;
    }
    const std::string reference(column);
    if (letter == 0) {
        GetAttrib(reference.c_str(), 0, nullptr, nullptr);
        return;
    }
    GetAttrib(reference.c_str(), letter, std::string(text).c_str(), nullptr);
}

// Both bits of a pair must be set for its modifier: 0x0341 gives key 0x41 with modifiers 8, 0x3C41
// the same key with 20, and 0x0141 the key with none.
int CLaunchpadApp::AddKey(std::uint32_t keyWord, std::uint32_t command, CHotKeyArray* viewKeys)
{
    CHotKeyArray& keys = viewKeys ? *viewKeys : *m_hotKeys;
    std::uint8_t modifiers = 0;
    if ((keyWord & 0x300) == 0x300)
        modifiers |= 8;
    if ((keyWord & 0xC00) == 0xC00)
        modifiers |= 16;
    if ((keyWord & 0x3000) == 0x3000)
        modifiers |= 4;
    const auto key = static_cast<std::uint16_t>(keyWord & 0xFF);
    // An earlier command on the same key and modifiers goes first, so the new one replaces it.
    keys.RemoveKey(key, modifiers);
    return keys.AddKey(key, modifiers, command);
}

std::uint32_t CLaunchpadApp::sMapVirtualKey(std::uint32_t key, std::uint32_t mapType)
{
    if (key == 0 || mapType != 2)
        return 0;
    const char character = KeyCharacter(key);
    // A zero passed on to strchr would match the string's terminator instead of finding nothing.
    if (!character)
        return 0;
    // Where a letter takes one byte, Q at index 0 gives Й, while '/' is not among the Latin keys
    // and comes back as 47. The unsigned cast keeps codes above 127 from being sign-extended.
    if (const char* latin = std::strchr(LatinKeys, character))
        return static_cast<unsigned char>(RussianKeys[latin - LatinKeys]);
    return static_cast<unsigned char>(character);
}

void CLaunchpadApp::ResourceDatabaseChanged()
{
    // Texts put in by SetHint go too, and as GetHint does not query for kind 0, they must be set
    // again.
    std::lock_guard lock(SharedState());
    m_attributes.clear();
    Hints().clear();
    Texts().clear();
}
