// The reference installer.
#include "quorbundler/TPackageInstaller.h"

#include "quorbundler/PackItems.h"
#include "quorbundler/TPackageBuilder.h"
#include "quorbundler/TPath.h"
#include "quorbundler/TableUnload.h"

#include <archive/Reader.h>
#include <compactor/CLzmaCompressExtractor.h>
#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <quordata/CDatabaseEx.h>
#include <quormover/CImpManagerCore.h>
#include <quormover/QuorMover.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <waypoint/FolderPaths.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include <sqlext.h>
#include <sys/stat.h>

namespace {

// A failure of the installation: its text, and nothing stays written.
struct InstallError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Doesn't return: the exception unwinds through the helpers to Install, which turns its text into
// an error state with code 1. When a transaction is open, Install's inner handler rolls it back on
// the way.
[[noreturn]] void Fail(const std::string& text)
{
    throw InstallError(text);
}

std::string ReadWhole(const std::string& path)
{
    // Opened in binary mode so the bytes arrive as stored. LoadGroups depends on that, because
    // ParseCopyTextLine refuses a line that still ends in a carriage return.
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    if (!file)
        Fail("Не удалось прочитать файл " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The scratch folder of one installation, removed with all it holds.
class Scratch
{
public:
    // The GUID gives each installation a folder name of its own, and mkdir fails on a name that
    // already exists, so a folder left by something else is not reused. Mode 0700 limits access to
    // the owner. If the constructor throws, the destructor does not run, so nothing is deleted
    // that was not created here.
    Scratch() : m_path(GetTEMPFolderPath() + "Install" + NewGuidText() + "/")
    {
        if (GetTEMPFolderPath().empty() || ::mkdir(folders::ToOsPath(m_path).c_str(), 0700) != 0)
            Fail("Не удалось создать временную папку " + m_path);
    }
    ~Scratch() { DeleteFolderTree(m_path); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Takes its argument by value, so callers keep the original spelling. Entry names are compared in
// lower case but opened with the case they have in the package, since the file system may tell the
// two apart.
std::string Lowered(std::string text)
{
    text::MakeLower(text);
    return text;
}

// A batch that opens or ends a transaction would break the installation's own.
bool ControlsTransaction(const std::string& batch)
{
    // Works on a lowered copy; the batch that is later executed stays as written.
    std::string words = Lowered(batch);
    // Turning every space character and semicolon into a blank lets the tests below look for ' '
    // alone. "COMMIT;\n" becomes "commit" once trimmed.
    std::replace_if(words.begin(), words.end(), [](char c) { return text::IsSpace(c) || c == ';'; }, ' ');
    const std::string trimmed(text::TrimView(words));
    for (const char* word : {"begin", "commit", "rollback", "start transaction", "end",
                             "savepoint", "release", "abort", "prepare transaction"}) {
        const std::string w = word;
        // The word must be the whole batch or be followed by a blank: "commit work" matches,
        // "commitment" does not.
        if (trimmed.rfind(w, 0) == 0 && (trimmed.size() == w.size() || trimmed[w.size()] == ' '))
            return true;
        // The same test at the end of the batch: "select 1; commit" has a blank before its last
        // word and matches, while "append" ends in "end" after a letter and does not. The size
        // comparison comes first so that the index is not taken below zero when the word is the
        // whole batch.
        if (trimmed.size() >= w.size() && trimmed.compare(trimmed.size() - w.size(), w.size(), w) == 0
            && (trimmed.size() == w.size() || trimmed[trimmed.size() - w.size() - 1] == ' '))
            return true;
    }
    return false;
}

// Runs the .sql entries of the package in name order, each cut into batches, inside the
// transaction Install has opened. A refused batch may follow others that have already run; the
// exception makes Install roll those back too.
void RunScripts(CDatabaseEx& database, const std::string& root,
                const std::vector<std::string>& entries)
{
    std::vector<std::string> scripts;
    for (const std::string& name : entries) {
        const std::string lower = Lowered(name);
        if (lower.ends_with(".sql") && lower.rfind("scripts\\sync\\", 0) != 0)
            scripts.push_back(name);
    }
    // The order is by character, not by number: "scripts\10.sql" runs before "scripts\2.sql", so
    // numbered scripts need leading zeros to run in numeric order.
    std::sort(scripts.begin(), scripts.end());
    for (const std::string& name : scripts) {
        std::vector<std::string> batches;
        SplitSqlBatches(ReadWhole(root + folders::FromWindowsSeparators(name)), batches, true);
        for (const std::string& batch : batches) {
            if (ControlsTransaction(batch))
                Fail("Скрипт " + name + ": пакет не может начинать или завершать транзакцию");
            // The scripts are the script generator's T-SQL, run as the import runs its own.
            database.ExecuteSQL(batch.c_str());
            database.CheckTransactionHolds();
        }
    }
}

// One column of a target table as the server's catalog describes it. InsertRows uses the name,
// type and identity flag to build its statement; LoadGroups uses hasSequence to decide whether a
// sequence must be moved on after the load.
struct Column
{
    std::string name;
    std::string type;
    bool identity = false;
    bool hasSequence = false;
};

// Reads the live columns of a table in their defined order, which is also the field order expected
// from a data file without a header line. Dropped columns and system columns (attnum of zero or
// less) are left out. The call must come after the scripts, since they may create or alter the
// table.
std::vector<Column> ColumnsOf(CDatabaseEx& database, const std::string& schema,
                              const std::string& table)
{
    odbc::Statement statement(database);
    // The quoted form keeps case and special characters. to_regclass and the first argument of
    // pg_get_serial_sequence both parse their text as an identifier, so they need the quotes,
    // whereas the column name is passed to the latter unquoted.
    const std::string qualified = odbc::QuoteName(schema, odbc::ServerDialect::PostgreSql) + "."
        + odbc::QuoteName(table, odbc::ServerDialect::PostgreSql);
    statement.Prepare("SELECT a.attname, format_type(a.atttypid, a.atttypmod), "
                      "a.attidentity, pg_get_serial_sequence(?, a.attname) IS NOT NULL "
                      "FROM pg_attribute a WHERE a.attrelid = to_regclass(?) "
                      "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                      odbc::TextDialect::Native);
    // ODBC keeps the addresses of the lengths and of the text and reads them at Execute, so these
    // variables and the string must live until then.
    SQLLEN length1 = static_cast<SQLLEN>(qualified.size());
    SQLLEN length2 = length1;
    statement.Check(SQLBindParameter(statement.Handle(), 1, SQL_PARAM_INPUT, SQL_C_CHAR,
        SQL_VARCHAR, qualified.size(), 0, const_cast<char*>(qualified.data()), 0, &length1));
    statement.Check(SQLBindParameter(statement.Handle(), 2, SQL_PARAM_INPUT, SQL_C_CHAR,
        SQL_VARCHAR, qualified.size(), 0, const_cast<char*>(qualified.data()), 0, &length2));
    statement.Execute();
    std::vector<Column> columns;
    while (statement.Fetch()) {
        Column column;
        std::string identity, sequence;
        statement.GetText(1, column.name);
        statement.GetText(2, column.type);
        statement.GetText(3, identity);
        statement.GetText(4, sequence);
        // In PostgreSQL's catalog 'a' marks GENERATED ALWAYS. Such a column rejects explicit
        // values unless the insert overrides it; a BY DEFAULT identity accepts them and needs no
        // flag.
        column.identity = identity == "a";
        // A boolean fetched as text can come as 1, t or true, so each spelling is accepted.
        column.hasSequence = sequence == "1" || Lowered(sequence) == "t" || Lowered(sequence) == "true";
        columns.push_back(std::move(column));
    }
    // to_regclass gives NULL for an unknown table instead of raising an error, so a missing table
    // shows up here as an empty result.
    if (columns.empty())
        Fail("Таблица " + qualified + " не найдена");
    return columns;
}

// Inserts the rows with bound parameter arrays, a batch at a time.
void InsertRows(CDatabaseEx& database, const std::string& qualified,
                const std::vector<const Column*>& columns,
                const std::vector<std::vector<std::string>>& rows,
                const std::vector<std::vector<bool>>& nulls)
{
    // An empty data file ends here, after LoadGroups has already cleared the table if the settings
    // asked for it.
    if (rows.empty())
        return;
    // One GENERATED ALWAYS column among those loaded is enough to need OVERRIDING SYSTEM VALUE,
    // which keeps the ids from the file instead of letting the server assign new ones.
    const bool overriding = std::any_of(columns.begin(), columns.end(),
                                        [](const Column* c) { return c->identity; });
    std::string sql = "INSERT INTO " + qualified + " (";
    std::string values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + odbc::QuoteName(columns[i]->name, odbc::ServerDialect::PostgreSql);
        // Every value is bound as text, so the cast names the column's own type, with its length
        // or precision, and the server does the conversion.
        values += std::string(i ? ", " : "") + "CAST(? AS " + columns[i]->type + ")";
    }
    sql += ")" + std::string(overriding ? " OVERRIDING SYSTEM VALUE" : "") + " VALUES (" + values + ")";
    odbc::Statement statement(database);
    statement.Prepare(sql, odbc::TextDialect::Native);
    constexpr std::size_t BatchRows = 1000;
    for (std::size_t first = 0; first < rows.size(); first += BatchRows) {
        // The last batch takes what is left: 2500 rows go as 1000, 1000 and 500.
        const std::size_t count = std::min(BatchRows, rows.size() - first);
        std::vector<std::vector<char>> buffers(columns.size());
        std::vector<std::vector<SQLLEN>> indicators(columns.size(), std::vector<SQLLEN>(count));
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // ODBC's column-wise binding needs equal slots, so each column is as wide as its
            // longest value in this batch plus a terminating zero. For "ab" and "abcde" the width
            // is 6, and the second value starts at offset 6.
            std::size_t width = 1;
            for (std::size_t r = 0; r < count; ++r)
                width = std::max(width, rows[first + r][c].size() + 1);
            buffers[c].assign(width * count, '\0');
            for (std::size_t r = 0; r < count; ++r) {
                const std::string& value = rows[first + r][c];
                std::copy(value.begin(), value.end(), buffers[c].begin() + r * width);
                // The indicator tells NULL from an empty string: both have empty text in rows, but
                // the empty string gets length 0. Giving lengths also means a value does not end
                // at a zero byte.
                indicators[c][r] = nulls[first + r][c] ? SQL_NULL_DATA
                                                       : static_cast<SQLLEN>(value.size());
            }
            // Bound again for each batch, because the buffers and their widths are new each time
            // and the previous ones are gone.
            statement.Check(SQLBindParameter(statement.Handle(), static_cast<SQLUSMALLINT>(c + 1),
                SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR, width, 0, buffers[c].data(),
                static_cast<SQLLEN>(width), indicators[c].data()));
        }
        statement.Check(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_PARAM_BIND_TYPE,
                                       reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0));
        std::vector<SQLUSMALLINT> status(count);
        SQLULEN processed = 0;
        // Set per batch since the last one can be smaller; a stale count would make the driver
        // read past the end of the buffers.
        statement.Check(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_PARAMSET_SIZE,
                                       reinterpret_cast<SQLPOINTER>(count), 0));
        statement.Check(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_PARAM_STATUS_PTR,
                                       status.data(), 0));
        statement.Check(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_PARAMS_PROCESSED_PTR,
                                       &processed, 0));
        statement.Execute();
        statement.DrainResults();
        // Each row of the array has its own status, so a rejected row is looked for here and ends
        // the installation.
        for (SQLUSMALLINT s : status)
            if (s == SQL_PARAM_ERROR)
                Fail("Таблица " + qualified + ": строка не вставлена");
        database.CheckTransactionHolds();
    }
}

// Loads the table files found under bcp\, one folder per group, with the settings in the group's
// bcp.ini. For each file it reads and checks all lines, clears the table if asked, inserts the
// rows and then moves the sequences on. The file name gives the table: "BCP\main\orders.bcp" is
// table orders in the schema named by the settings of group main.
void LoadGroups(CDatabaseEx& database, const std::string& root,
                const std::vector<std::string>& entries)
{
    std::map<std::string, std::vector<std::string>> groups;   // group -> data files
    for (const std::string& name : entries) {
        if (Lowered(name).rfind("bcp\\", 0) != 0)
            continue;
        // Drops the four characters of the prefix, whose case may vary. A file lying directly in
        // that folder has no further backslash, belongs to no group and is passed over.
        const std::string rest = name.substr(4);
        const std::size_t slash = rest.find('\\');
        if (slash == std::string::npos)
            continue;
        const std::string group = rest.substr(0, slash);
        const std::string file = rest.substr(slash + 1);
        // Registers the group even if settings are all it holds, so the loop below still reads and
        // checks them.
        groups[group];
        // The settings and the lock file their writer keeps beside them hold no rows.
        if (Lowered(file) != "bcp.ini" && Lowered(file) != "bcp.ini.lock")
            groups[group].push_back(file);
    }
    for (auto& [group, files] : groups) {
        const std::string folder = root + "BCP/" + group + "/";
        if (!TPath(folder + "bcp.ini").FileExists().IsOk())
            continue;   // a folder of files without settings is no group
        TPackBcpGroup settings;
        settings.SetFileName(folder + "bcp.ini");
        settings.ReadFromFile();
        std::string normalized;
        std::map<std::string, std::string> options;
        if (const std::string fault = CopyOptionsFault(settings.m_strWith, normalized, &options);
            !fault.empty())
            Fail("Группа " + group + ": параметры COPY «" + settings.m_strWith + "» " + fault);
        // Tab and \N are the defaults of PostgreSQL's COPY text format. HEADER counts as on when
        // it is present with any value other than "false".
        const char delimiter = options.count("DELIMITER") ? options["DELIMITER"][0] : '\t';
        const std::string nullText = options.count("NULL") ? options["NULL"] : "\\N";
        const bool header = options.count("HEADER") && options["HEADER"] != "false";
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            // A nested folder or a foreign extension stops the installation instead of being
            // skipped, so data in the package can't silently go unloaded.
            if (file.find('\\') != std::string::npos || !Lowered(file).ends_with(".bcp"))
                Fail("Группа " + group + ": файл " + file + " не является файлом таблицы");
            const std::string table = file.substr(0, file.size() - 4);
            // The pointers collected in columns below refer to elements of this vector, so it must
            // stay unchanged until InsertRows has returned.
            const std::vector<Column> all = ColumnsOf(database, settings.m_strSchema, table);
            const std::string qualified =
                odbc::QuoteName(settings.m_strSchema, odbc::ServerDialect::PostgreSql) + "."
                + odbc::QuoteName(table, odbc::ServerDialect::PostgreSql);
            const std::string data = ReadWhole(folder + file);
            std::vector<std::vector<std::string>> rows;
            std::vector<std::vector<bool>> nulls;
            std::vector<const Column*> columns;
            std::size_t at = 0;
            bool first = true;
            while (at < data.size()) {
                // Lines are cut before escapes are decoded, so a line break inside a value must be
                // written as backslash and n. A last line without its newline is taken as a
                // truncated file.
                std::size_t end = data.find('\n', at);
                if (end == std::string::npos)
                    Fail("Таблица " + qualified + ": последняя строка файла не завершена");
                std::string line = data.substr(at, end - at);
                at = end + 1;
                std::vector<std::string> fields;
                std::vector<bool> isNull;
                if (!ParseCopyTextLine(line, delimiter, nullText, fields, isNull))
                    Fail("Таблица " + qualified + ": строка файла не читается");
                if (first && header) {
                    // The header sets which columns are loaded and in what order; names must match
                    // the table exactly, including case. Table columns it does not name are absent
                    // from the INSERT and get their defaults.
                    for (const std::string& name : fields) {
                        const auto found = std::find_if(all.begin(), all.end(),
                            [&](const Column& c) { return c.name == name; });
                        if (found == all.end())
                            Fail("Таблица " + qualified + ": нет столбца " + name);
                        columns.push_back(&*found);
                    }
                    first = false;
                    continue;
                }
                // Without a header, the fields stand for all columns of the table in their defined
                // order.
                if (first) {
                    for (const Column& column : all)
                        columns.push_back(&column);
                    first = false;
                }
                // InsertRows indexes each row by column number, so a short row must not get
                // through.
                if (fields.size() != columns.size())
                    Fail("Таблица " + qualified + ": число полей строки не совпадает с числом столбцов");
                rows.push_back(std::move(fields));
                nulls.push_back(std::move(isNull));
            }
            // 0 truncates, 1 deletes, and any other value adds to the rows already there. This
            // comes after the whole file has been parsed, so an unreadable file fails before its
            // table is touched.
            if (settings.m_nBeforeIns == 0)
                database.ExecuteSQL(("TRUNCATE TABLE " + qualified).c_str(), odbc::TextDialect::Native);
            else if (settings.m_nBeforeIns == 1)
                database.ExecuteSQL(("DELETE FROM " + qualified).c_str(), odbc::TextDialect::Native);
            InsertRows(database, qualified, columns, rows, nulls);
            // The next id the server hands out lies above the highest loaded one.
            for (const Column& column : all) {
                if (!column.hasSequence)
                    continue;
                // The column is needed in two forms: quoted as an identifier inside MAX, and as a
                // plain string literal for pg_get_serial_sequence. The table name goes into a
                // literal with its identifier quotes kept, and apostrophes are doubled in both
                // literals.
                const std::string name = odbc::QuoteName(column.name, odbc::ServerDialect::PostgreSql);
                std::string literal = "'";
                for (char c : qualified + "")
                    literal += c == '\'' ? std::string("''") : std::string(1, c);
                literal += "'";
                std::string columnLiteral = "'";
                for (char c : column.name)
                    columnLiteral += c == '\'' ? std::string("''") : std::string(1, c);
                columnLiteral += "'";
                // With false as the last argument, setval makes the given number itself the next
                // one handed out: a highest id of 41 gives 42, and an empty table gives 1.
                database.ExecuteSQL(("SELECT setval(pg_get_serial_sequence(" + literal + ", "
                    + columnLiteral + "), COALESCE((SELECT MAX(" + name + ") FROM " + qualified
                    + "), 0) + 1, false)").c_str(), odbc::TextDialect::Native);
            }
        }
    }
}

// Gives the header check and the import the same files in the same sorted order, so what is
// checked is what gets imported.
std::vector<std::string> ExportFiles(const std::vector<std::string>& entries)
{
    std::vector<std::string> files;
    for (const std::string& name : entries)
        if (Lowered(name).rfind("other\\", 0) == 0 && Lowered(name).ends_with(".qxe"))
            files.push_back(name);
    std::sort(files.begin(), files.end());
    return files;
}

// Every export file's header names its developer by a GUID, as the import will ask: one
// that does not stops the installation before its first script.
void CheckExportHeaders(const std::string& root, const std::vector<std::string>& entries)
{
    for (const std::string& name : ExportFiles(entries)) {
        ExpFileData data;
        if (!GetExpFileData((root + folders::FromWindowsSeparators(name)).c_str(), data))
            Fail("Импорт " + name + ": заголовок файла экспорта не читается");
        if (const std::string fault = ExpFileDeveloperFault(name, data.m_strDevID); !fault.empty())
            Fail(fault);
    }
}

// Each file is imported through the installation's own connection, so its changes belong to the
// same transaction as the scripts and rows. If the import leaves no error text, its numeric state
// is reported instead.
void ImportExports(CDatabaseEx& database, const std::string& root,
                   const std::vector<std::string>& entries)
{
    for (const std::string& name : ExportFiles(entries)) {
        ExpInOut io;
        io.m_pDatabase = &database;
        const std::string path = root + folders::FromWindowsSeparators(name);
        const eExpErrState state = DoObjectsImport(io, path.c_str());
        if (!IsExpSuccess(state))
            Fail("Импорт " + name + ": " + (io.m_strErrors.empty() ? std::to_string(state)
                                                                    : io.m_strErrors));
        database.CheckTransactionHolds();
    }
}

// Opens a segment and checks every name in it before anything is unpacked. One bad name rejects
// the whole package. The extractor stays open for the caller, who unpacks with it later.
std::vector<std::string> Entries(CLzmaCompressExtractor& extractor, const std::string& file,
                                 int segment)
{
    const TErrState opened = extractor.Open(file);
    if (!opened.IsOk())
        Fail("Сегмент " + std::to_string(segment) + " пакета не читается: " + opened.m_text);
    std::vector<std::string> names;
    extractor.GetFileNames(names);
    for (const std::string& name : names)
        if (!TPackageInstaller::IsAllowedEntry(name, segment))
            Fail("Пакет содержит недопустимое имя файла «" + name + "»");
    return names;
}

void WriteSegment(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (!folders::WriteWholeFile(folders::ToOsPath(path),
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        Fail("Не удалось записать файл " + path);
}

}

// Splits one line of COPY text format into decoded fields, with a parallel flag for NULL. An empty
// line still yields one field, and a trailing delimiter yields a last empty one: with '|' as
// delimiter, "a|" gives "a" and "".
bool ParseCopyTextLine(const std::string& line, char delimiter, const std::string& nullText,
                       std::vector<std::string>& fields, std::vector<bool>& nulls)
{
    fields.clear();
    nulls.clear();
    std::size_t start = 0;
    for (;;) {
        // A delimiter that is data comes after a backslash.
        std::size_t end = start;
        // A backslash and the character after it are stepped over as a pair: in a\|b|c the first
        // field ends at index 4 and decodes to a|b. A backslash at the very end advances by one,
        // so end can't pass the line's size and the exit test below holds.
        while (end < line.size() && line[end] != delimiter)
            end += line[end] == '\\' && end + 1 < line.size() ? 2 : 1;
        const std::string raw = line.substr(start, end - start);
        // Compared before decoding, so \N is NULL while \\N is the two-character text \N.
        if (raw == nullText) {
            fields.emplace_back();
            nulls.push_back(true);
        } else {
            std::string value;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] != '\\' || i + 1 == raw.size()) {
                    value += raw[i];
                    continue;
                }
                const char c = raw[++i];
                switch (c) {
                case 'b': value += '\b'; break;
                case 'f': value += '\f'; break;
                case 'n': value += '\n'; break;
                case 'r': value += '\r'; break;
                case 't': value += '\t'; break;
                case 'v': value += '\v'; break;
                case 'x': {
                    int digits = 0, byte = 0;
                    while (digits < 2 && i + 1 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1]))) {
                        const char h = raw[++i];
                        // Setting bit 0x20 lowers a letter, so F and f both give 15. \x41 is 4 *
                        // 16 + 1 = 65, the letter A; without a hex digit, \x is just x.
                        byte = byte * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (h | 0x20) - 'a' + 10);
                        ++digits;
                    }
                    if (digits == 0)
                        value += 'x';
                    else
                        value += static_cast<char>(byte);
                    break;
                }
                default:
                    if (c >= '0' && c <= '7') {
                        // Up to three octal digits: \101 goes 1, 8, 65 and gives A. Three digits
                        // can exceed a byte, so \777, which is 511, is cut to 255.
                        int byte = c - '0', digits = 1;
                        while (digits < 3 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7') {
                            byte = byte * 8 + (raw[++i] - '0');
                            ++digits;
                        }
                        value += static_cast<char>(byte & 0xFF);
                    } else {
                        // Any other escaped character stands for itself, which covers the
                        // backslash and an escaped delimiter.
                        value += c;
                    }
                }
            }
            fields.push_back(std::move(value));
            nulls.push_back(false);
        }
        if (end == line.size())
            break;
        start = end + 1;
    }
    // A raw carriage return at the end points to CRLF line ends and makes the line unreadable,
    // because it would otherwise become part of the last value. Elsewhere in the line it is kept
    // as data.
    return line.find('\r') == std::string::npos || line.back() != '\r';
}

// Accepts a relative name with backslashes that stays below the unpacking folder and under a
// folder its segment may use. Case is ignored for the folder names.
bool TPackageInstaller::IsAllowedEntry(const std::string& name, int segment)
{
    if (name.empty() || name.find('/') != std::string::npos || name.find(':') != std::string::npos
        || name.front() == '\\')
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('\\', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty part comes from a doubled or a trailing backslash, so "bcp\\a" and "bcp\" are
        // refused, as is "bcp\..\a".
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string lower = Lowered(name);
    if (segment == 1)
        return lower.rfind("scripts\\", 0) == 0;
    return lower.rfind("other\\", 0) == 0 || lower.rfind("bcp\\", 0) == 0 || lower == "scenary.txt";
}

// Checks the package and the database first, then makes all changes in one transaction. Failures
// from the helpers come back as an error state with a text; a default state means the commit
// succeeded.
TErrState TPackageInstaller::Install(const std::string& packagePath)
{
    try {
        TPackageImage image;
        TFilePackageHeader header;
        TErrState state = image.OpenVerified(packagePath, header);
        if (state.IsOk())
            state = image.FindSegments();
        if (!state.IsOk())
            Fail("Файл поврежден или имеет неверный формат!\r\n" + state.m_text);
        if (header.m_root.m_strLabel != TPackRoot::DefaultLabel)
            Fail("Ошибка некорректная метка пакета");
        if (header.m_header.m_nPackageVersion != 2)
            Fail("Версия пакета " + std::to_string(header.m_header.m_nPackageVersion)
                 + " не поддерживается");
        TSegmentData0 segment;
        archive::Reader reader(image.Segment(0));
        state = LoadPackItem(reader, segment);
        if (!state.IsOk())
            Fail("Сегмент 0 пакета поврежден: " + state.m_text);

        // Declared before the extractors, so it is destroyed after them and the folder goes only
        // when they are finished with its files.
        Scratch scratch;
        WriteSegment(scratch.Path() + "Segment1.seg", image.Segment(1));
        WriteSegment(scratch.Path() + "Segment2.seg", image.Segment(2));
        CLzmaCompressExtractor scripts, files;
        // The names of both segments are checked before either is unpacked.
        std::vector<std::string> entries = Entries(scripts, scratch.Path() + "Segment1.seg", 1);
        const std::vector<std::string> more = Entries(files, scratch.Path() + "Segment2.seg", 2);
        const std::string root = scratch.Path() + "files/";
        ::mkdir(folders::ToOsPath(root).c_str(), 0700);
        for (CLzmaCompressExtractor* extractor : {&scripts, &files}) {
            const TErrState unloaded = extractor->UnloadAll(root);
            if (!unloaded.IsOk())
                Fail("Пакет не распакован: " + unloaded.m_text);
        }
        entries.insert(entries.end(), more.begin(), more.end());

        const TPackOptions& options = segment.m_options;
        if (options.m_bCheckRepVer && !m_database.CheckModelVer(options.m_strRepVer))
            Fail("Версия репозитория не соответствует пакету: требуется " + options.m_strRepVer);
        std::vector<std::string> installedApps;
        {
            odbc::Statement statement(m_database);
            statement.ExecuteDirect("SELECT appname, COALESCE(appver, ''), "
                                    "COALESCE(CAST(devid AS varchar(40)), '') FROM dbo.xapp",
                                    odbc::TextDialect::Native);
            while (statement.Fetch()) {
                std::string name, version, devId;
                statement.GetText(1, name);
                statement.GetText(2, version);
                statement.GetText(3, devId);
                // Name and developer are raised to upper case while the version is compared
                // exactly. The \x01 separator keeps the parts apart, so "ab" with "c" can't equal
                // "a" with "bc".
                installedApps.push_back(text::ToUpper(name) + "\x01" + version + "\x01"
                                        + text::ToUpper(devId));
            }
        }
        if (options.m_bCheckApps)
            for (const TCheckApp& app : options.m_apps)
                if (std::find(installedApps.begin(), installedApps.end(),
                              text::ToUpper(app.m_strName) + "\x01" + app.m_strVersion + "\x01"
                                  + text::ToUpper(app.m_strDevId)) == installedApps.end())
                    Fail("Не установлено приложение " + app.m_strName + " " + app.m_strVersion);
        // For install type 0 an application of the same developer must not be present. The
        // separator before the id makes the match cover the whole last part and not just its tail.
        if (segment.m_database.m_nInstallType == 0 && !header.m_header.m_strDevId.empty())
            for (const std::string& app : installedApps)
                if (app.ends_with("\x01" + text::ToUpper(header.m_header.m_strDevId)))
                    Fail("Приложение разработчика " + header.m_header.m_strDevId
                         + " уже установлено: пакет ставится только в базу без него");
        if (options.m_bCheckNoUsers) {
            odbc::Statement statement(m_database);
            statement.ExecuteDirect("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                    "current_database() AND pid <> pg_backend_pid() AND "
                                    "backend_type = 'client backend'",
                                    odbc::TextDialect::Native);
            std::string count;
            if (statement.Fetch())
                statement.GetText(1, count);
            // The query leaves out this connection and the server's background processes. If no
            // row came back, count is empty and the installation stops as well.
            if (count != "0")
                Fail("С базой данных работают другие пользователи");
        }

        CheckExportHeaders(root, entries);
        if (!m_database.BeginTrans())
            Fail("Не удалось начать транзакцию");
        try {
            // The order matters: scripts come first so that the tables they create exist when
            // LoadGroups reads their columns, and the export files are imported last.
            RunScripts(m_database, root, entries);
            LoadGroups(m_database, root, entries);
            ImportExports(m_database, root, entries);
            if (!m_database.CommitTrans())
                Fail("Не удалось завершить транзакцию");
        } catch (...) {
            // Catches everything so that no kind of exception leaves the transaction open, then
            // passes it on to the handlers below for its text. The test avoids a rollback when the
            // transaction has already ended.
            if (m_database.IsTransactionPending())
                m_database.Rollback();
            throw;
        }
    } catch (const InstallError& error) {
        return TErrState(1, error.what());
    } catch (const CDBException& error) {
        return TErrState(1, error.m_strError);
    } catch (const std::exception& error) {
        return TErrState(1, error.what());
    }
    return {};
}
