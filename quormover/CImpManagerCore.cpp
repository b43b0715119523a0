// The import engine.
#include "quormover/CImpManagerCore.h"
#include "quormover/QuorMover.h"
#include "quormover/ScriptBatches.h"

#include "Texts_p.h"

#include <compactor/CLzmaCompressExtractor.h>
#include <except/CException.h>
#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <odbc/Savepoint.h>
#include <odbc/Statement.h>
#include <quordata/FatalDBError.h>
#include <quordata/FieldExchangeEx.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

namespace {

constexpr const char* InsertScript = "InstApp_Insert.sql";
// The most bytes of inserts sent as one text: each text costs the driver four exchanges.
constexpr std::size_t JoinedTextLimit = 4 << 20;
// The most bytes of texts decoded ahead of the execution (a larger text goes alone).
constexpr std::size_t DecodedAheadLimit = 2 * JoinedTextLimit;

constexpr const char* TemporaryBuffersSetting = "SET LOCAL temp_buffers = '256MB'";

constexpr const char* RequiredScripts[] = {
    "InstApp_CreateStruct.sql",
    "InstApp_Scenary.sql",
    "InstApp_DropStruct.sql",
    "InstApp_Insert.sql",
};

class CRecProtocol : public CRecordset
{
public:
    explicit CRecProtocol(CDatabase* database) : CRecordset(database)
    {
        m_nFields = 2;
        m_nDefaultType = forwardOnly;
    }
    std::string GetDefaultSQL() override
    {
        return "SELECT [Shift], [MsgText] FROM [dbo].[#quortmp_Protocol] ORDER BY [id]";
    }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[Shift]", m_Shift);
        RFX_Text_Ntv(pFX, "[MsgText]", m_MsgText, 524288, SQL_VARCHAR, 0);
    }

    std::int32_t m_Shift = 0;
    std::string m_MsgText;
};

// Latin letters and digits, the Cyrillic letters of code page 1251, "_": a table, as the
// scripts' long literals are words to the scans.
struct WordCharacters
{
    bool is[256];
    constexpr WordCharacters() : is()
    {
        for (int c = 0; c < 256; ++c)
            is[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                    || c == '_' || c >= 0xC0 || c == 0xA8 || c == 0xB8;
    }
};
constexpr WordCharacters WordTable;

bool IsWordCharacter(unsigned char c)
{
    return WordTable.is[c];
}

// A bare file name: no folder part in either form, no "..", not absolute, not empty.
bool IsBareFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos
        || name.find(':') != std::string_view::npos)
        return false;
    return name.find('\0') == std::string_view::npos;
}

bool IsPlainName(std::string_view name)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (!IsWordCharacter(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The end of the quoted text, bracketed name or comment at `i`, or `i` when none starts there.
std::size_t SkipQuotedOrComment(std::string_view sql, std::size_t i)
{
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '[') {
        const char close = c == '[' ? ']' : c;
        const std::size_t end = sql.find(close, i + 1);
        return end == std::string_view::npos ? sql.size() : end + 1;
    }
    if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
        const std::size_t end = sql.find_first_of("\r\n", i);
        return end == std::string_view::npos ? sql.size() : end;
    }
    if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
        int depth = 0;
        while (i < sql.size()) {
            if (sql[i] == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
                ++depth;
                i += 2;
            } else if (sql[i] == '*' && i + 1 < sql.size() && sql[i + 1] == '/') {
                i += 2;
                if (--depth == 0)
                    break;
            } else {
                ++i;
            }
        }
        return i;
    }
    return i;
}

void Replace(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}

namespace quormover {

BatchSplitter::BatchSplitter(bool noSemicolon, std::function<void(std::string)> batch)
    : m_noSemicolon(noSemicolon), m_batch(std::move(batch))
{
}

void BatchSplitter::Add(std::string_view part)
{
    if (m_pending.empty()) {
        // Scanned where it lies: only the batch in progress is copied.
        Scan(part, false);
        Keep(part);
        return;
    }
    m_pending.append(part);
    Scan(m_pending, false);
    Keep(m_pending);
}

void BatchSplitter::Finish()
{
    Scan(m_pending, true);
    Emit(m_pending, m_pending.size());
    std::string().swap(m_pending);
    m_begin = m_position = 0;
    m_state = State::Text;
}

void BatchSplitter::Keep(std::string_view text)
{
    const std::size_t from = m_begin;
    if (text.data() == m_pending.data())
        m_pending.erase(0, from);
    else
        m_pending.assign(text.substr(from));
    m_position -= from;
    m_wordStart -= std::min(m_wordStart, from);
    m_begin = 0;
}

void BatchSplitter::Emit(std::string_view text, std::size_t end)
{
    const std::string_view piece = text::TrimView(text.substr(m_begin, end - m_begin));
    if (!piece.empty())
        m_batch(std::string(piece));
}

void BatchSplitter::Scan(std::string_view sql, bool last)
{
    const std::size_t size = sql.size();
    std::size_t i = m_position;
    // A word that the text's end ends: GO there ends the last batch.
    const auto endWord = [&] {
        if (i - m_wordStart == 2 && text::EqualNoCase(sql.substr(m_wordStart, 2), "GO")) {
            Emit(sql, m_wordStart);
            m_begin = i;
        }
        m_state = State::Text;
    };
    while (i < size) {
        switch (m_state) {
        case State::Quote: {
            // A bracketed name is skipped as a quoted text: [go] is a name, not a batch end.
            // Unclosed, it runs to the end.
            const std::size_t end = sql.find(m_close, i);
            i = end == std::string_view::npos ? size : end + 1;
            if (end != std::string_view::npos)
                m_state = State::Text;
            break;
        }
        case State::LineComment: {
            const std::size_t end = sql.find_first_of("\r\n", i);
            i = end == std::string_view::npos ? size : end;
            if (end != std::string_view::npos)
                m_state = State::Text;
            break;
        }
        case State::BlockComment:
            while (i < size && m_state == State::BlockComment) {
                const char c = sql[i];
                if (i + 1 == size && !last && (c == '/' || c == '*')) {
                    m_position = i;
                    return;
                }
                if (c == '/' && i + 1 < size && sql[i + 1] == '*') {
                    ++m_depth;
                    i += 2;
                } else if (c == '*' && i + 1 < size && sql[i + 1] == '/') {
                    i += 2;
                    if (--m_depth == 0)
                        m_state = State::Text;
                } else {
                    ++i;
                }
            }
            break;
        case State::Word:
            while (i < size && IsWordCharacter(static_cast<unsigned char>(sql[i])))
                ++i;
            if (i == size && !last) {
                m_position = i;
                return;
            }
            endWord();
            break;
        case State::Text: {
            const char c = sql[i];
            if (c == '\'' || c == '"' || c == '[') {
                m_close = c == '[' ? ']' : c;
                m_state = State::Quote;
                ++i;
            } else if (c == '-' || c == '/') {
                if (i + 1 == size && !last) {
                    m_position = i;
                    return;
                }
                if (i + 1 < size && sql[i + 1] == (c == '-' ? '-' : '*')) {
                    m_state = c == '-' ? State::LineComment : State::BlockComment;
                    m_depth = 1;
                    i += 2;
                } else {
                    ++i;
                }
            } else if (c == ';' && !m_noSemicolon) {
                Emit(sql, i);
                m_begin = ++i;
            } else if (IsWordCharacter(static_cast<unsigned char>(c))) {
                m_wordStart = i++;
                m_state = State::Word;
            } else {
                ++i;
            }
            break;
        }
        }
    }
    if (last && m_state == State::Word)
        endWord();
    m_position = i;
}

InsertJoiner::InsertJoiner(std::size_t textLimit, std::function<void(std::string)> text)
    : m_limit(textLimit), m_text(std::move(text))
{
}

void InsertJoiner::Flush()
{
    if (!m_isOpen)
        return;
    m_isOpen = false;
    m_text(std::move(m_open));
    m_open.clear();
}

void InsertJoiner::Finish()
{
    Flush();
}

}

void SplitSqlBatches(std::string_view sql, std::vector<std::string>& batches, bool noSemicolon)
{
    quormover::BatchSplitter splitter(
        noSemicolon, [&](std::string batch) { batches.push_back(std::move(batch)); });
    splitter.Add(sql);
    splitter.Finish();
}

namespace {

// IDENTITY in any case anywhere in the text, found by its first letter: the texts are long
// and mostly hexadecimal digits, where neither letter stands.
bool NamesIdentity(std::string_view batch)
{
    constexpr std::string_view Word = "identity";
    for (const char first : {'i', 'I'})
        for (std::size_t at = batch.find(first); at != std::string_view::npos;
             at = batch.find(first, at + 1))
            if (text::EqualNoCase(batch.substr(at, Word.size()), Word))
                return true;
    return false;
}

bool IsJoinableInsert(std::string_view batch)
{
    return batch.size() > 6 && text::EqualNoCase(batch.substr(0, 6), "INSERT")
           && !IsWordCharacter(static_cast<unsigned char>(batch[6]))
           && batch.find('@') == std::string_view::npos && !NamesIdentity(batch);
}

// The characters the row scanner stops at: quotes, brackets, comment starts, parentheses.
struct RowStops
{
    bool stop[256];
    constexpr RowStops() : stop()
    {
        for (const char c : {'\'', '"', '[', '-', '/', '(', ')'})
            stop[static_cast<unsigned char>(c)] = true;
    }
};
constexpr RowStops Stops;

// A batch that inserts one row of VALUES: its text up to and with VALUES, and the row in
// its parentheses, which ends the batch. A doubled quote inside a quoted text is two texts
// one after another to this scan, which finds the same end.
struct InsertRow
{
    std::size_t headLength = 0;
    std::size_t rowBegin = 0;
};

bool FindInsertRow(std::string_view batch, InsertRow& row)
{
    const std::size_t size = batch.size();
    std::size_t i = 0;
    int depth = 0;
    // The head: VALUES outside parentheses.
    for (;;) {
        if (i >= size)
            return false;
        const std::size_t skipped = SkipQuotedOrComment(batch, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(batch[i]);
        if (IsWordCharacter(c)) {
            const std::size_t start = i;
            while (i < size && IsWordCharacter(static_cast<unsigned char>(batch[i])))
                ++i;
            if (depth == 0 && text::EqualNoCase(batch.substr(start, i - start), "VALUES"))
                break;
            continue;
        }
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        ++i;
    }
    row.headLength = i;
    while (i < size && (batch[i] == ' ' || batch[i] == '\t' || batch[i] == '\r'
                        || batch[i] == '\n'))
        ++i;
    if (i >= size || batch[i] != '(')
        return false;
    row.rowBegin = i;
    // The row: its closing parenthesis must be the batch's last character. The row's long
    // literals are skipped a run at a time.
    depth = 0;
    while (i < size) {
        while (i < size && !Stops.stop[static_cast<unsigned char>(batch[i])])
            ++i;
        if (i >= size)
            break;
        const std::size_t skipped = SkipQuotedOrComment(batch, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (batch[i] == '(')
            ++depth;
        else if (batch[i] == ')' && --depth == 0)
            return i + 1 == size;
        ++i;
    }
    return false;
}

}

namespace quormover {

void InsertJoiner::Add(std::string batch)
{
    if (!IsJoinableInsert(batch)) {
        Flush();
        m_text(std::move(batch));
        return;
    }
    InsertRow row;
    const bool isRow = FindInsertRow(batch, row);
    const std::string_view head = std::string_view(batch).substr(0, row.headLength);
    if (m_isOpen && isRow && m_headLength > 0
        && std::string_view(m_open).substr(m_headAt, m_headLength) == head
        && m_open.size() + 3 + batch.size() - row.rowBegin <= m_limit) {
        // Rows of one table and columns in one INSERT, in their order: one statement
        // for the server to plan and run instead of one a row. An INSERT of many rows is
        // a text of its own: the driver writes the bound values of a text of several
        // statements into the text, which the server then reads character by character.
        if (m_headAt > 0) {
            std::string statement = m_open.substr(m_headAt);
            m_open.resize(m_headAt - 2);
            m_text(std::move(m_open));
            m_open = std::move(statement);
            m_headAt = 0;
        }
        m_open += ",\r\n";
        m_open.append(batch, row.rowBegin);
        m_hasRows = true;
    } else if (m_isOpen && !m_hasRows && m_open.size() + 2 + batch.size() <= m_limit) {
        // A statement after the other, as in one batch; the line break ends a comment
        // the batch before may end with.
        m_open += "\r\n";
        m_headAt = m_open.size();
        m_headLength = isRow ? row.headLength : 0;
        m_open += batch;
    } else {
        Flush();
        m_headAt = 0;
        m_headLength = isRow ? row.headLength : 0;
        m_hasRows = false;
        m_open = std::move(batch);
        m_isOpen = true;
    }
}

}

void JoinInsertBatches(std::vector<std::string>& batches, std::size_t textLimit)
{
    std::vector<std::string> joined;
    joined.reserve(batches.size());
    quormover::InsertJoiner joiner(textLimit,
                                   [&](std::string text) { joined.push_back(std::move(text)); });
    for (std::string& batch : batches) {
        joiner.Add(std::move(batch));
        // The script's texts are large: each is held once.
        std::string().swap(batch);
    }
    joiner.Finish();
    batches = std::move(joined);
}

namespace {

// The texts of a script that a decoding thread splits and joins, waiting in their order for
// the connection's thread. The decoder waits while they hold more than the bound; the
// connection's thread waits for the next text. Either side may end it early.
class TextQueue
{
public:
    // False when the receiver gave up.
    bool Push(std::string text)
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] {
            return m_abandoned || m_texts.empty() || m_bytes + text.size() <= DecodedAheadLimit;
        });
        if (m_abandoned)
            return false;
        m_bytes += text.size();
        m_texts.push_back(std::move(text));
        m_ready.notify_one();
        return true;
    }
    // The decoder's end: its result, or what it threw.
    void Close(TErrState result, std::exception_ptr thrown)
    {
        std::lock_guard lock(m_mutex);
        m_result = std::move(result);
        m_thrown = std::move(thrown);
        m_closed = true;
        m_ready.notify_one();
    }
    // The next text; false at the end, and at once after a failure of the decoder, which
    // leaves the texts before it unsent.
    bool Pop(std::string& text)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_texts.empty() || m_closed; });
        if (m_closed && (!m_result.IsOk() || m_thrown))
            return false;
        if (m_texts.empty())
            return false;
        text = std::move(m_texts.front());
        m_texts.pop_front();
        m_bytes -= text.size();
        m_room.notify_one();
        return true;
    }
    void Abandon()
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_texts.clear();
        m_room.notify_one();
    }
    bool Abandoned()
    {
        std::lock_guard lock(m_mutex);
        return m_abandoned;
    }
    // After the decoder's end.
    const TErrState& Result() const { return m_result; }
    const std::exception_ptr& Thrown() const { return m_thrown; }

private:
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_ready;
    std::deque<std::string> m_texts;
    std::size_t m_bytes = 0;
    bool m_abandoned = false;
    bool m_closed = false;
    TErrState m_result;
    std::exception_ptr m_thrown;
};

// Decodes the insert script in a thread of its own into the queue's texts; the thread ends
// with the object, the queue abandoned first if it has not ended.
class ScriptDecoder
{
public:
    ScriptDecoder(CLzmaCompressExtractor& reader, const char* name, TextQueue& queue)
        : m_queue(queue), m_thread([&reader, name, &queue] { Run(reader, name, queue); })
    {
    }
    ~ScriptDecoder() { Join(); }
    void Join()
    {
        if (!m_thread.joinable())
            return;
        m_queue.Abandon();
        m_thread.join();
    }

private:
    static void Run(CLzmaCompressExtractor& reader, const char* name, TextQueue& queue)
    {
        TErrState result;
        std::exception_ptr thrown;
        try {
            bool stopped = false;
            quormover::InsertJoiner joiner(JoinedTextLimit, [&](std::string text) {
                stopped = stopped || !queue.Push(std::move(text));
            });
            quormover::BatchSplitter splitter(
                true, [&](std::string batch) { joiner.Add(std::move(batch)); });
            result = reader.GetFileParts(name, [&](const std::uint8_t* data, std::size_t size) {
                try {
                    splitter.Add(std::string_view(reinterpret_cast<const char*>(data), size));
                } catch (...) {
                    thrown = std::current_exception();
                    return false;
                }
                return !stopped;
            });
            if (result.IsOk() && !thrown && !stopped) {
                splitter.Finish();
                joiner.Finish();
            }
        } catch (...) {
            thrown = std::current_exception();
        }
        queue.Close(std::move(result), std::move(thrown));
    }

    TextQueue& m_queue;
    std::thread m_thread;
};

void WidenTemporaryBuffers(CDatabase& database)
{
    // The temporary tables hold every object of the file. In the session's few megabytes of
    // temporary buffers they are written out to files as they are filled and read back by
    // the scenario; the buffers take memory only as they are used. The setting lasts as
    // long as the transaction that holds the import: the session shows its own value again
    // when it ends. The server refuses the setting once the session has used a temporary
    // table with another one: the import then runs with the buffers the session has.
    if (database.Dialect() != odbc::ServerDialect::PostgreSql)
        return;
    try {
        odbc::Savepoint savepoint(database);
        database.ExecuteSQL(TemporaryBuffersSetting, odbc::TextDialect::Native);
        savepoint.Release();
    } catch (const CDBException&) {
    }
}

// The insert script's statements bind the rows' bytes. A plan the server makes for one
// run takes the bound values into it, copying every value and folding the arrays of them;
// the plan made for the markers reads them where they are. The setting lasts as long as the
// transaction, or the savepoint that holds the import; before the import ends a caller's
// transaction, its setting is put back (one of the setting's own values, never a text of
// the server's pasted into SQL).
class GenericPlans
{
public:
    explicit GenericPlans(CDatabase& database) : m_database(database)
    {
        if (database.Dialect() != odbc::ServerDialect::PostgreSql)
            return;
        odbc::Statement statement(database);
        statement.ExecuteDirect("SELECT current_setting('plan_cache_mode')",
                                odbc::TextDialect::Native);
        std::string previous;
        if (statement.Fetch())
            statement.GetText(1, previous);
        for (const char* mode : {"auto", "force_custom_plan", "force_generic_plan"})
            if (previous == mode)
                m_previous = mode;
        database.ExecuteSQL("SET LOCAL plan_cache_mode = force_generic_plan",
                            odbc::TextDialect::Native);
    }
    void Restore()
    {
        if (!m_previous)
            return;
        const std::string setting = std::string("SET LOCAL plan_cache_mode = ") + m_previous;
        m_database.ExecuteSQL(setting.c_str(), odbc::TextDialect::Native);
    }

private:
    CDatabase& m_database;
    const char* m_previous = nullptr;
};

}

int FindFileNoCase(std::string_view name, const std::vector<std::string>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (text::EqualNoCase(name, names[i]))
            return static_cast<int>(i);
    return -1;
}

eExpErrState CImpManagerCore::ImportFile(const char* path)
{
    m_strExpFilePath = path ? path : "";
    return DoImport();
}

eExpErrState CImpManagerCore::DoImport()
{
    quormover::WorkFolderLock lock;
    try {
        lock.Acquire(WorkFolderName);
        ClearWorkFolder(WorkFolderName);
        CheckFileHeader();
        InitContext();
        PrepareWorkFolder(WorkFolderName);
        ExtractPack();
        CheckPackChecksum();
        RunScripts();
    } catch (const CExpError& e) {
        AddError(e);
    } catch (const CDBException& e) {
        AddError(CExpError(e));
    } catch (const CException& e) {
        AddError(CExpError(e));
    } catch (const std::exception&) {
        AddError(CExpError(quormover::TextUnknownError, 0));
    }
    const eExpErrState result = FillResult();
    // A folder another run holds is not ours to remove.
    if (lock.IsHeld())
        ClearWorkFolder(WorkFolderName);
    else
        m_errors.DeleteAll();
    return result;
}

void CImpManagerCore::CheckFileHeader()
{
    SetProgressText(quormover::LoadText(quormover::TextCheckingFile), "");
    if (!ReadExpFileHeader(m_strExpFilePath.c_str(), true))
        throw CExpError(quormover::TextHeaderUnreadable, 0);
    if (!text::EqualNoCase(m_strFormatTag, FormatTag)) {
        CExpError error(quormover::TextUnknownFormat, 0);
        error.m_nCode = eExpNotExportFile;
        throw error;
    }
    if (!text::EqualNoCase(m_strFileVersion, FileVersion)) {
        CExpError error(text::Format(quormover::LoadText(quormover::TextFileVersionDiffers),
                                     m_strFileVersion.c_str(), FileVersion),
                        0);
        error.m_nCode = eExpFileVersion;
        throw error;
    }
    // The insert script writes the id into the import history as a GUID: a file without
    // one is refused here, before anything runs or is unpacked.
    if (const std::string fault = ExpFileDeveloperFault(m_strExpFilePath, m_strDevID);
        !fault.empty())
        throw CExpError(fault, 0);
    std::string version;
    std::string databaseError;
    if (!GetRepositoryVersion(version, &databaseError)) {
        CExpError error(quormover::TextRepositoryVersionFailed, 0);
        error.m_strDetail = databaseError;
        throw error;
    }
    if (!text::EqualNoCase(m_strRepositoryVersion, version)) {
        CExpError error(
            text::Format(quormover::LoadText(quormover::TextRepositoryVersionDiffers),
                         version.c_str(), m_strRepositoryVersion.c_str()),
            0);
        error.m_nCode = eExpRepositoryVersion;
        throw error;
    }
}

void CImpManagerCore::ExtractPack()
{
    SetProgressText(quormover::LoadText(quormover::TextUnpacking), "");
    auto fail = [](std::string detail) {
        CExpError error(quormover::TextUnpackFailed, 0);
        error.m_strDetail = std::move(detail);
        return error;
    };
    std::ifstream in(folders::ToOsPath(m_strExpFilePath), std::ios::binary);
    if (!in)
        throw fail(std::make_error_code(std::errc::no_such_file_or_directory).message());
    std::ofstream out(folders::ToOsPath(PackPath()), std::ios::binary | std::ios::trunc);
    if (!out)
        throw fail(std::make_error_code(std::errc::permission_denied).message());
    std::int32_t length = 0;
    if (!ReadHeaderLength(in, length) || length < 0 || length > 65535)
        throw fail("Длина заголовка вне допустимых пределов.");
    in.seekg(4 + length);
    std::vector<char> block(PackBlockSize);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize read = in.gcount();
        if (read <= 0)
            break;
        out.write(block.data(), read);
    }
    out.close();
    if (in.bad() || !out)
        throw fail(std::make_error_code(std::errc::io_error).message());
}

void CImpManagerCore::CheckPackChecksum()
{
    if (CalcFileChecksum(PackPath()) != m_nPackChecksum)
        throw CExpError(quormover::TextFileDamaged, 0);
}

void CImpManagerCore::RunScripts()
{
    SetProgressText(quormover::LoadText(quormover::TextRunningScripts), "");
    CLzmaCompressExtractor reader;
    if (!reader.Open(PackPath()).IsOk())
        throw CExpError(quormover::TextUnpackFailed, 0);
    std::vector<std::string> names;
    reader.GetFileNames(names);
    // Nothing of the pack is ever written outside memory, but a pack that names paths was
    // not made by an export.
    for (const std::string& name : names)
        if (!IsBareFileName(name))
            throw CExpError(quormover::TextFileDamaged, 0);
    for (const char* script : RequiredScripts)
        if (FindFileNoCase(script, names) < 0)
            throw CExpError(quormover::TextUnpackFailed, 0);
    const std::string& collation = m_pInOut->m_strCollation;
    if (!collation.empty() && !IsPlainName(collation))
        throw CExpError(text::Format(quormover::LoadText(quormover::TextBadCollation),
                                     collation.c_str()),
                        0);

    CDatabase& database = *GetDatabase();
    // The whole installation lands or nothing of it: inside the caller's transaction under
    // a savepoint, else in a transaction of its own.
    if (database.IsTransactionPending()) {
        WidenTemporaryBuffers(database);
        odbc::Savepoint savepoint(database);
        RunScriptSteps(reader);
        savepoint.Release();
        return;
    }
    if (!database.BeginTrans())
        throw CExpError(quormover::TextScriptFailed, 0);
    try {
        WidenTemporaryBuffers(database);
        RunScriptSteps(reader);
        database.CommitTrans();
    } catch (...) {
        database.Rollback();
        throw;
    }
}

void CImpManagerCore::RunScriptSteps(CLzmaCompressExtractor& reader)
{
    ExecScript("User_before.sql", reader, false, false);
    ExecScript("InstApp_CreateStruct.sql", reader, true, true);
    ExecScript(InsertScript, reader, true, false);
    ExecScript("InstApp_Scenary.sql", reader, true, false);
    ReadProtocol();
    ExecScript("InstApp_DropStruct.sql", reader, true, false);
    ExecScript("User_after.sql", reader, false, false);
}

int CImpManagerCore::ExecScript(const char* name, CLzmaCompressExtractor& reader, bool required,
                                bool replace)
{
    // The insert script the export writes is large and holds one INSERT a batch for every
    // object: it is decoded, split and joined while the texts before run.
    if (text::EqualNoCase(name, InsertScript)) {
        ExecInsertScript(name, reader);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    const TErrState state = reader.GetFileBin(name, bytes);
    if (!state.IsOk()) {
        if (required)
            throw CExpError(state.m_text, 0);
        return 0;
    }
    std::vector<std::string> batches;
    SplitSqlBatches(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    batches, true);
    // The batches hold the script's text from here on.
    std::vector<std::uint8_t>().swap(bytes);
    CDatabase& database = *GetDatabase();
    const std::string& collation = m_pInOut->m_strCollation;
    try {
        for (std::string& batch : batches) {
            if (replace && !collation.empty())
                Replace(batch, "$COLLATION$", collation);
            database.ExecuteSQL(batch.c_str());
        }
        database.CheckTransactionHolds();
    } catch (const CDBException& e) {
        throw ScriptFailure(name, e);
    }
    return 1;
}

void CImpManagerCore::ExecInsertScript(const char* name, CLzmaCompressExtractor& reader)
{
    CDatabase& database = *GetDatabase();
    TextQueue queue;
    std::optional<GenericPlans> plans;
    try {
        plans.emplace(database);
    } catch (const CDBException& e) {
        throw ScriptFailure(name, e);
    }
    ScriptDecoder decoder(reader, name, queue);
    try {
        for (std::string text; queue.Pop(text);)
            database.ExecuteSQL(text.c_str());
        decoder.Join();
        // A script that cannot be decoded whole fails as it did when read before it ran:
        // the transaction takes back what ran of it.
        if (queue.Thrown())
            std::rethrow_exception(queue.Thrown());
        if (!queue.Result().IsOk())
            throw CExpError(queue.Result().m_text, 0);
        plans->Restore();
        database.CheckTransactionHolds();
    } catch (const CDBException& e) {
        decoder.Join();
        throw ScriptFailure(name, e);
    }
}

CExpError CImpManagerCore::ScriptFailure(const char* name, const CDBException& e)
{
    FatalDBError(e);
    CExpError error(text::Format(quormover::LoadText(quormover::TextScriptFailed), name), 0);
    GetExceptionText(e, error.m_strDetail);
    return error;
}

void CImpManagerCore::ReadProtocol()
{
    try {
        CRecProtocol recordset(GetDatabase());
        recordset.Open();
        for (; !recordset.IsEOF(); recordset.MoveNext()) {
            m_strMessage.append(static_cast<std::size_t>(std::max(recordset.m_Shift, 0)), '\t');
            m_strMessage += recordset.m_MsgText;
            m_strMessage += "\r\n";
        }
    } catch (const CDBException& e) {
        FatalDBError(e);
        CExpError error(quormover::TextProtocolFailed, 0);
        GetExceptionText(e, error.m_strDetail);
        throw error;
    }
}
