// The import engine.
#include "quormover/CImpManagerCore.h"

#include "Texts_p.h"

#include <compactor/CLzmaCompressExtractor.h>
#include <except/CException.h>
#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <odbc/Savepoint.h>
#include <quordata/FatalDBError.h>
#include <quordata/FieldExchangeEx.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <fstream>

namespace {

constexpr const char* InsertScript = "InstApp_Insert.sql";
// The most bytes of inserts sent as one text.
constexpr std::size_t JoinedTextLimit = 1 << 20;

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

void SplitSqlBatches(std::string_view sql, std::vector<std::string>& batches, bool noSemicolon)
{
    const std::size_t size = sql.size();
    std::size_t begin = 0;
    auto emit = [&](std::size_t end) {
        const std::string_view piece = text::TrimView(sql.substr(begin, end - begin));
        if (!piece.empty())
            batches.emplace_back(piece);
    };
    std::size_t i = 0;
    while (i < size) {
        // A bracketed name is skipped as a quoted text: [go] is a name, not a batch end.
        const std::size_t skipped = SkipQuotedOrComment(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const char c = sql[i];
        if (c == ';' && !noSemicolon) {
            emit(i);
            begin = ++i;
        } else if (IsWordCharacter(static_cast<unsigned char>(c))) {
            const std::size_t start = i;
            while (i < size && IsWordCharacter(static_cast<unsigned char>(sql[i])))
                ++i;
            if (i - start == 2 && text::EqualNoCase(sql.substr(start, 2), "GO")) {
                emit(start);
                begin = i;
            }
        } else {
            ++i;
        }
    }
    emit(size);
}

namespace {

// IDENTITY in any case anywhere in the text, found by its first letter: the texts are long.
bool NamesIdentity(std::string_view batch)
{
    constexpr std::string_view Word = "identity";
    for (std::size_t i = 0; i + Word.size() <= batch.size(); ++i)
        if ((batch[i] | 0x20) == 'i' && text::EqualNoCase(batch.substr(i, Word.size()), Word))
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

void JoinInsertBatches(std::vector<std::string>& batches, std::size_t textLimit)
{
    std::vector<std::string> joined;
    joined.reserve(batches.size());
    bool open = false;   // the last text is a run that may take more
    // Where the last statement of the open run has its head, when it ends with its row of
    // VALUES: an insert of the same head adds its row to it.
    std::size_t headAt = 0;
    std::size_t headLength = 0;
    for (std::string& batch : batches) {
        if (!IsJoinableInsert(batch)) {
            joined.push_back(std::move(batch));
            open = false;
            continue;
        }
        InsertRow row;
        const bool isRow = FindInsertRow(batch, row);
        const std::string_view head = std::string_view(batch).substr(0, row.headLength);
        if (open && isRow && headLength > 0
            && std::string_view(joined.back()).substr(headAt, headLength) == head
            && joined.back().size() + 3 + batch.size() - row.rowBegin <= textLimit) {
            // Rows of one table and columns in one INSERT, in their order: one statement
            // for the server to plan and run instead of one a row.
            joined.back() += ",\r\n";
            joined.back().append(batch, row.rowBegin);
        } else if (open && joined.back().size() + 2 + batch.size() <= textLimit) {
            // A statement after the other, as in one batch; the line break ends a comment
            // the batch before may end with.
            joined.back() += "\r\n";
            headAt = joined.back().size();
            headLength = isRow ? row.headLength : 0;
            joined.back() += batch;
        } else {
            headAt = 0;
            headLength = isRow ? row.headLength : 0;
            joined.push_back(std::move(batch));
            open = true;
            continue;
        }
        // The script's texts are large: each is held once.
        std::string().swap(batch);
    }
    batches = std::move(joined);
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
        odbc::Savepoint savepoint(database);
        RunScriptSteps(reader);
        savepoint.Release();
        return;
    }
    if (!database.BeginTrans())
        throw CExpError(quormover::TextScriptFailed, 0);
    try {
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
    // The insert script the export writes holds one INSERT a batch for every object.
    if (text::EqualNoCase(name, InsertScript))
        JoinInsertBatches(batches, JoinedTextLimit);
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
        FatalDBError(e);
        CExpError error(text::Format(quormover::LoadText(quormover::TextScriptFailed), name), 0);
        GetExceptionText(e, error.m_strDetail);
        throw error;
    }
    return 1;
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
