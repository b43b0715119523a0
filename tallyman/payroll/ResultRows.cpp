// A query's rows read whole into memory.
#include "ResultRows.h"

#include "TQuery.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zpay {
namespace {

// As TQuery: a text of up to this many characters, and a number read from at most so many.
constexpr int TextLimit = 32740;
constexpr std::size_t NumberTextLimit = 199;
// The longest record text read.
constexpr int RecordLimit = 1 << 18;

}

// Stores each cell at the same index in m_nulls, m_numbers and m_texts. The rows must come in
// ascending order of the key column: RowsOf() searches by halves and the order isn't checked here.
bool TResultRows::Read(TQuery& q, int keyColumn)
{
    Clear();
    // The statement runs first, as the columns and their classes are asked of its result.
    int end = q.ExecSQL();
    m_columns = std::max(q.columnCount(), 0);
    m_textColumns.assign(static_cast<std::size_t>(m_columns), 0);
    m_classes.assign(static_cast<std::size_t>(m_columns), zsql::ClassNone);
    for (int c = 1; c <= m_columns; ++c) {
        const int columnClass = q.colType(c);
        m_classes[static_cast<std::size_t>(c - 1)] = columnClass;
        m_textColumns[static_cast<std::size_t>(c - 1)]
            = columnClass == zsql::ClassText || columnClass == zsql::ClassLongText;
    }
    m_buffer.resize(TextLimit + 1);
    for (; end == 0; end = q.Next()) {
        m_keys.push_back(keyColumn > 0 ? q.Aslong(keyColumn) : 0);
        for (int c = 1; c <= m_columns; ++c) {
            m_nulls.push_back(q.isNull(c) == 1 ? 1 : 0);
            if (m_textColumns[static_cast<std::size_t>(c - 1)] == 0) {
                m_numbers.push_back(q.Asdouble(c));
                // An empty text keeps the three vectors in step, so one cell index serves them
                // all.
                m_texts.emplace_back(0, 0);
                continue;
            }
            const int length = std::max(q.Asstring(c, m_buffer.data(), TextLimit), 0);
            // Texts are kept as an offset and a length, not as pointers, because m_text moves when
            // it grows.
            m_texts.emplace_back(static_cast<std::uint32_t>(m_text.size()),
                                 static_cast<std::uint32_t>(length));
            m_text.append(m_buffer.data(), static_cast<std::size_t>(length));
            // A text cell also gets a number, read from its start: "12abc" gives 12 and a text
            // without digits gives 0.
            const std::string number(m_buffer.data(),
                                     std::min(static_cast<std::size_t>(length), NumberTextLimit));
            m_numbers.push_back(std::strtod(number.c_str(), nullptr));
        }
    }
    // Tells the end of the rows from a failure. On false the rows read so far are still there, so
    // the result must be checked before they are used.
    return end != -1 && !q.executionFailed() && q.state() == zsql::StateReady;
}

// Must come before AddRecord(), with the same classes and key column. A refusal leaves the rows
// empty.
bool TResultRows::BeginRecords(const std::vector<int>& classes, int keyColumn)
{
    Clear();
    for (const int columnClass : classes)
        if (columnClass != zsql::ClassInteger && columnClass != zsql::ClassNumber
            && columnClass != zsql::ClassText && columnClass != zsql::ClassDate)
            return false;
    // TakeRecord() uses the key column, counted from 1, as an index without a further check. 0
    // means no key.
    if (keyColumn > static_cast<int>(classes.size()))
        return false;
    m_columns = static_cast<int>(classes.size());
    m_textColumns.assign(classes.size(), 0);
    for (std::size_t c = 0; c < classes.size(); ++c)
        m_textColumns[c] = classes[c] == zsql::ClassText;
    return true;
}

bool TResultRows::AddRecord(std::string_view record, const std::vector<int>& classes,
                            int keyColumn)
{
    // TakeRecord() may have stored some cells before it refuses a record, which would shift the
    // cells after them. So one bad record drops all rows, the column count included, and reading
    // has to start again from BeginRecords().
    if (record.empty() || record.size() >= static_cast<std::size_t>(RecordLimit)
        || !TakeRecord(record.data(), record.size(), classes, keyColumn)) {
        Clear();
        return false;
    }
    return true;
}

bool TResultRows::ReadRecords(TQuery& q, const std::vector<int>& classes, int keyColumn)
{
    if (!BeginRecords(classes, keyColumn))
        return false;
    int end = q.ExecSQL();
    // The statement must give the whole record as one column, as RecordsText() builds it.
    if (q.columnCount() != 1) {
        Clear();
        return false;
    }
    m_buffer.resize(RecordLimit + 1);
    // A long text is read as one, told when it is cut; a record as long as the buffer may
    // have been cut too.
    const bool longText = q.colType(1) == zsql::ClassLongText;
    for (; end == 0; end = q.Next()) {
        bool cut = false;
        const int length = longText ? q.Asmemo(1, m_buffer.data(), RecordLimit, &cut)
                                    : q.Asstring(1, m_buffer.data(), RecordLimit);
        if (cut || length <= 0
            || !AddRecord(std::string_view(m_buffer.data(), static_cast<std::size_t>(length)),
                          classes, keyColumn))
            return false;
    }
    // The loop ends in the same way after the last row and after an error; only a completed read
    // keeps its rows.
    if (end == -1 || q.executionFailed() || q.state() != zsql::StateReady) {
        Clear();
        return false;
    }
    return true;
}

// The query is placed in parentheses as a subquery, so it must be a single select without a
// closing semicolon.
std::string TResultRows::RecordsText(const std::string& text)
{
    return "select cast(r as text) from (" + text + ") r";
}

// The record's text as the server writes it: its fields between parentheses, separated by
// commas; a null field empty, any other in double quotes when it is empty or holds a quote,
// a backslash, a parenthesis, a comma or a space, a quote and a backslash in it doubled.
bool TResultRows::TakeRecord(const char* text, std::size_t length,
                             const std::vector<int>& classes, int keyColumn)
{
    if (length < 2 || text[0] != '(' || text[length - 1] != ')')
        return false;
    // Where this record's cells begin, needed to find its key once all fields are stored.
    const std::size_t firstCell = m_nulls.size();
    std::size_t i = 1;
    for (std::size_t column = 0; column < classes.size(); ++column) {
        // Most fields have nothing quoted: they are taken where they stand.
        std::size_t end = i;
        while (end < length && text[end] != ',' && text[end] != ')' && text[end] != '"'
               && text[end] != '\\')
            ++end;
        bool quoted = false;
        std::string_view field(text + i, end - i);
        // From the first quote or backslash on, the field is rebuilt in m_field without its
        // quoting. The record (1,"a ""b"", c",) of three fields gives 1, then the text a "b", c
        // with its comma kept, then null.
        if (end < length && (text[end] == '"' || text[end] == '\\')) {
            m_field.assign(text + i, end - i);
            bool inQuotes = false;
            for (i = end; i < length; ++i) {
                const char ch = text[i];
                if (inQuotes) {
                    if (ch == '\\' && i + 1 < length) {
                        m_field += text[++i];
                    } else if (ch == '"' && i + 1 < length && text[i + 1] == '"') {
                        m_field += '"';
                        ++i;
                    } else if (ch == '"') {
                        inQuotes = false;
                    } else {
                        m_field += ch;
                    }
                } else if (ch == '"') {
                    quoted = inQuotes = true;
                } else if (ch == '\\' && i + 1 < length) {
                    m_field += text[++i];
                } else if (ch == ',' || ch == ')') {
                    break;
                } else {
                    m_field += ch;
                }
            }
            // The record ended inside a quoted part.
            if (inQuotes)
                return false;
            field = m_field;
        } else {
            i = end;
        }
        // The last field ends at the closing parenthesis, the others at a comma.
        const bool last = column + 1 == classes.size();
        // Refuses a record with too many or too few fields: for two columns, (5,) gives 5 and
        // null, while (5) fails because a comma must follow the first field.
        if (i >= length || text[i] != (last ? ')' : ',') || (last && i + 1 != length))
            return false;
        ++i;
        // Quotes alone tell an empty text from null: "" is a text of no characters, nothing at all
        // is null.
        const bool null = !quoted && field.empty();
        m_nulls.push_back(null ? 1 : 0);
        double number = 0.0;
        switch (classes[column]) {
        case zsql::ClassInteger:
        case zsql::ClassNumber:
            // As the driver reads a number's text, whatever the process's locale.
            if (!null
                && std::from_chars(field.data(), field.data() + field.size(), number).ec
                       != std::errc())
                return false;
            m_texts.emplace_back(0, 0);
            break;
        case zsql::ClassText: {
            const std::size_t count = std::min<std::size_t>(field.size(), TextLimit);
            m_texts.emplace_back(static_cast<std::uint32_t>(m_text.size()),
                                 static_cast<std::uint32_t>(count));
            m_text.append(field.data(), count);
            const std::string prefix(field.data(), std::min(count, NumberTextLimit));
            number = std::strtod(prefix.c_str(), nullptr);
            break;
        }
        default:   // a date: its number is 0, its text none
            m_texts.emplace_back(0, 0);
            break;
        }
        m_numbers.push_back(number);
    }
    if (keyColumn > 0) {
        const double key = m_numbers[firstCell + static_cast<std::size_t>(keyColumn - 1)];
        const double whole = std::trunc(key);
        // The fraction is cut off and the rest held to 32 bits: 3000000000 becomes INT32_MAX. The
        // negated test also catches a NaN, which gives INT32_MIN.
        const std::int32_t value = !(whole >= -2147483648.0 && whole <= 2147483647.0)
                                       ? (whole > 0 ? INT32_MAX : INT32_MIN)
                                       : static_cast<std::int32_t>(whole);
        // RowsOf() needs ascending keys. Equal ones may follow each other, so 5, 5, 7 is accepted
        // and a 5 after the 7 is refused.
        if (!m_keys.empty() && value < m_keys.back())
            return false;
        m_keys.push_back(value);
    } else {
        m_keys.push_back(0);
    }
    return true;
}

void TResultRows::Clear()
{
    m_columns = 0;
    m_keys.clear();
    m_numbers.clear();
    m_nulls.clear();
    m_textColumns.clear();
    m_texts.clear();
    m_text.clear();
}

// Gives row numbers from the first up to, but not including, the last. With keys 3, 5, 5, 8 the
// key 5 gives 1 to 3, and the missing key 6 gives 3 to 3, an empty range. Rows read without a key
// column all have the key 0.
TResultRows::Range TResultRows::RowsOf(std::int32_t key) const
{
    const auto [first, last] = std::equal_range(m_keys.begin(), m_keys.end(), key);
    return {static_cast<std::size_t>(first - m_keys.begin()),
            static_cast<std::size_t>(last - m_keys.begin())};
}

// Rows count from 0 and columns from 1: with 5 columns, row 2 and column 3 give 2 * 5 + 2 = 12.
// The callers check the column first.
std::size_t TResultRows::Row::Cell(int column) const
{
    return m_row * static_cast<std::size_t>(m_rows.m_columns)
           + static_cast<std::size_t>(column - 1);
}

// 1 for null, 0 for a value and -1 for a column that doesn't exist.
int TResultRows::Row::isNull(int column) const
{
    if (column < 1 || column > m_rows.m_columns)
        return -1;
    return m_rows.m_nulls[Cell(column)];
}

double TResultRows::Row::Asdouble(int column) const
{
    if (column < 1 || column > m_rows.m_columns)
        return 0.0;
    return m_rows.m_numbers[Cell(column)];
}

// Cuts off the fraction, so -2.7 gives -2, and holds a value beyond 32 bits to the nearest limit.
std::int32_t TResultRows::Row::Aslong(int column) const
{
    const double value = std::trunc(Asdouble(column));
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        return value > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// The buffer must have room for limit + 1 bytes, for the terminating zero. It is emptied first, so
// a wrong column leaves an empty text. Cells of columns that aren't text have length 0 and give an
// empty text too.
int TResultRows::Row::Asstring(int column, char* buffer, int limit) const
{
    buffer[0] = 0;
    if (column < 1 || column > m_rows.m_columns || limit < 0)
        return 0;
    const auto [offset, length] = m_rows.m_texts[Cell(column)];
    const std::size_t count = std::min<std::size_t>(length, static_cast<std::size_t>(limit));
    std::memcpy(buffer, m_rows.m_text.data() + offset, count);
    buffer[count] = 0;
    return static_cast<int>(count);
}

}
