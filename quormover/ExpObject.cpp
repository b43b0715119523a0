// The common work of the export object kinds: field exchange, null flags, SQL literals,
// the long-value limit and the comparison of keys.
#include "quormover/ExpObject.h"

#include "Texts_p.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <quordata/FieldExchangeEx.h>
#include <text/Format.h>

#include <atomic>
#include <exception>

namespace {

// Indexed by id_ObjectType, so the order is fixed. The last entry, 13, doubles as the answer for
// numbers outside the table; ObjectTypeName has that index written in and must change if the table
// grows.
constexpr const char* TypeNames[] = {
    "",          "Диалоги", "Списки", "MDI-окна", "Процедуры", "Меню",       "RESERVED",
    "ERROR",     "HELP",    "HINT",   "REPORT",   "Модули",    "Z процедуры", "?????",
};

// The largest-length query answers one column of one row, NULL over an empty table.
class CRecSetMaxLength : public CRecordset
{
public:
    CRecSetMaxLength(CDatabase* database, std::string sql)
        : CRecordset(database), m_sql(std::move(sql))
    {
        // Has to equal the number of RFX calls in DoFieldExchange, here one.
        m_nFields = 1;
        m_nDefaultType = forwardOnly;
    }
    // Open is called with a null SQL text, which makes the recordset ask for its statement here.
    std::string GetDefaultSQL() override { return m_sql; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "MaxLen", m_value);
    }

    std::int32_t m_value = 0;

private:
    std::string m_sql;
};

// Year 0 marks a date without value; the other parts are not looked at.
bool HasValue(const ExpDate& date)
{
    return date.year != 0;
}

}

const char* ObjectTypeName(int type)
{
    if (type < 0 || type > 13)
        return TypeNames[13];
    return TypeNames[type];
}

namespace {

std::atomic<int> liveObjects{0};

}

ExpObject::ExpObject()
{
    ++liveObjects;
}

ExpObject::ExpObject(const ExpObject& other)
    : m_bLoaded(other.m_bLoaded), m_NullFlags(other.m_NullFlags)
{
    // A copy must be counted as well, because its destructor counts down like any other.
    ++liveObjects;
}

ExpObject::~ExpObject()
{
    --liveObjects;
}

int ExpObject::LiveCount()
{
    return liveObjects.load();
}

int ExpObject::GetFieldCount() const
{
    int count = 0;
    // Columns() is not const, since it hands out writable pointers; the cast is sound here as only
    // the types are read. For help files this gives 3, and GetBinFieldCount gives 1.
    for (const ExpColumn& column : const_cast<ExpObject*>(this)->Columns())
        count += column.type != ExpColumnType::Binary;
    return count;
}

int ExpObject::GetBinFieldCount() const
{
    int count = 0;
    for (const ExpColumn& column : const_cast<ExpObject*>(this)->Columns())
        count += column.type == ExpColumnType::Binary;
    return count;
}

// Binds the columns of the select list in their order. Binary columns are passed over and left to
// DoBinFieldExchange, so a row can be read without its large data.
void ExpObject::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    for (const ExpColumn& column : Columns()) {
        switch (column.type) {
        case ExpColumnType::Text:
            // A length of 0 falls back to the long-value limit, so AdjustMaxDataLength has to run
            // before the exchange if longer texts are to fit.
            RFX_Text_Ntv(pFX, column.name, *static_cast<std::string*>(column.member),
                         column.maxLength ? column.maxLength : m_nMaxDataLen, SQL_VARCHAR, 0);
            break;
        case ExpColumnType::Number:
            RFX_Long(pFX, column.name, *static_cast<std::int32_t*>(column.member));
            break;
        case ExpColumnType::Date:
            RFX_Date(pFX, column.name, *static_cast<ExpDate*>(column.member));
            break;
        case ExpColumnType::Binary:
            break;
        }
    }
    m_bLoaded = 1;
}

void ExpObject::DoBinFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    for (const ExpColumn& column : Columns())
        if (column.type == ExpColumnType::Binary)
            RFX_Binary_Ntv(pFX, column.name,
                           *static_cast<std::vector<std::uint8_t>*>(column.member),
                           m_nMaxDataLen);
}

// Finds the flag by column number and adds one with 0, not null, if there is none. The reference
// holds only until the next new flag, which may move the vector's storage.
std::int32_t& ExpObject::NullFlag(std::uint8_t column)
{
    // Flags read from a row lie in column order, most often each at its own number.
    if (column < m_NullFlags.size() && m_NullFlags[column].first == column)
        return m_NullFlags[column].second;
    // Reached when position and number differ, for instance when the binary flags were read first
    // and column 12 lies at position 0.
    for (auto& entry : m_NullFlags)
        if (entry.first == column)
            return entry.second;
    m_NullFlags.emplace_back(column, 0);
    return m_NullFlags.back().second;
}

void ExpObject::ReadNullFlags(CRecordset& recordset)
{
    // The select-list columns are the recordset's first fields, in their order: their null
    // bits are read by field number (a look-up by member scans every field, for each one).
    if (m_selectColumns.empty()) {
        std::uint8_t number = 0;
        for (const ExpColumn& column : Columns()) {
            if (column.type != ExpColumnType::Binary)
                m_selectColumns.push_back(number);
            // Counts binary columns too, so the number stays the index in Columns() that
            // FormatValues uses.
            ++number;
        }
    }
    unsigned field = 0;
    for (const std::uint8_t number : m_selectColumns)
        NullFlag(number) = recordset.IsFieldStatusNull(field++) ? 1 : 0;
}

void ExpObject::ReadBinNullFlags(CRecordset& recordset)
{
    std::uint8_t number = 0;
    for (const ExpColumn& column : Columns()) {
        if (column.type == ExpColumnType::Binary) {
            // Looked up by address: the recordset must have been bound to the members of this same
            // object.
            const bool null = recordset.IsFieldNull(column.member);
            // A NULL also empties the vector below, so bytes of an earlier row cannot remain.
            NullFlag(number) = null ? 1 : 0;
            if (null)
                static_cast<std::vector<std::uint8_t>*>(column.member)->clear();
        }
        ++number;
    }
}

// Appends the list between the brackets of VALUES, without the brackets. For an application with a
// null AppVer it gives 'A',NULL,'B','C'. A null editorName or creatorName leaves the stored value
// in place.
void ExpObject::FormatValues(std::string& out, const char* editorName, const char* creatorName)
{
    const std::vector<ExpColumn> columns = Columns();
    // The VALUES follow the insert list, then the binary list: the text columns first.
    std::vector<int> order;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < columns.size(); ++i)
            if ((columns[i].type == ExpColumnType::Binary) == (pass == 1)
                && columns[i].role != ExpColumn::Caption)
                order.push_back(static_cast<int>(i));
    for (std::size_t n = 0; n < order.size(); ++n) {
        const ExpColumn& column = columns[order[n]];
        // The index in Columns(), not the place in the output: for a base object the first value
        // written has number 1, as the caption is skipped. The null flags depend on this.
        const int number = order[n];
        const bool more = n + 1 < order.size();
        switch (column.type) {
        case ExpColumnType::Text: {
            const bool edited = column.role == ExpColumn::Editor || column.role == ExpColumn::Owner;
            const char* replacement = column.role == ExpColumn::Creator ? creatorName
                                      : edited                          ? editorName
                                                                        : nullptr;
            // A report without an owner keeps none; every other stamped row gets the name.
            if (replacement
                && !(column.role == ExpColumn::Owner && NullFlag(static_cast<std::uint8_t>(number))))
                FormatText(replacement, out, more, -1);
            else
                FormatText(*static_cast<std::string*>(column.member), out, more, number);
            break;
        }
        case ExpColumnType::Number:
            FormatInt(*static_cast<std::int32_t*>(column.member), out, more, number);
            break;
        case ExpColumnType::Date:
            FormatDate(*static_cast<ExpDate*>(column.member), out, more, number);
            break;
        case ExpColumnType::Binary:
            FormatBinary(*static_cast<std::vector<std::uint8_t>*>(column.member), out, more,
                         number);
            break;
        }
    }
}

namespace {

// Writes the comma as well, so the caller can return at once. A negative column means that no flag
// applies; this is how a stamped name is written even where the row had NULL.
bool AppendNull(ExpObject& object, std::string& out, bool more, int column)
{
    if (column < 0 || !object.NullFlag(static_cast<std::uint8_t>(column)))
        return false;
    out += "NULL";
    if (more)
        out += ',';
    return true;
}

}

void ExpObject::FormatText(const std::string& value, std::string& out, bool more, int column)
{
    if (AppendNull(*this, out, more, column))
        return;
    // Two quotes and a comma on top of the value; doubled quotes may take more.
    out.reserve(out.size() + value.size() + 3);
    out += '\'';
    for (const char c : value) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    if (more)
        out += ',';
}

void ExpObject::FormatInt(std::int32_t value, std::string& out, bool more, int column)
{
    if (AppendNull(*this, out, more, column))
        return;
    out += std::to_string(value);
    if (more)
        out += ',';
}

void ExpObject::FormatDate(const ExpDate& value, std::string& out, bool more, int column)
{
    if (AppendNull(*this, out, more, column))
        return;
    // A date without value would be '', which one server reads as 1900-01-01 and another
    // refuses.
    if (!HasValue(value))
        out += "NULL";
    else
        out += text::Format("'%04d-%02d-%02dT%02d:%02d:%02d'", value.year, value.month,
                            value.day, value.hour, value.minute, value.second);
    if (more)
        out += ',';
}

namespace {

void AppendHex(const std::uint8_t* bytes, std::size_t count, std::string& out)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const std::size_t start = out.size();
    out.resize(start + count * 2);
    // Taken after the resize, which may have moved the string's storage. Two digits are written
    // per byte, high half first: 0A FF becomes 0AFF.
    char* digit = out.data() + start;
    for (std::size_t i = 0; i < count; ++i) {
        *digit++ = Digits[bytes[i] >> 4];
        *digit++ = Digits[bytes[i] & 0x0F];
    }
}

}

void BytesToHex(const std::uint8_t* bytes, std::size_t count, std::string& out)
{
    // Replaces what the string held, whereas AppendHex adds to it and so keeps the 0x that
    // FormatBinary has written.
    out.clear();
    AppendHex(bytes, count, out);
}

void ExpObject::FormatBinary(const std::vector<std::uint8_t>& value, std::string& out,
                             bool more, int column)
{
    if (AppendNull(*this, out, more, column))
        return;
    out.reserve(out.size() + 2 * value.size() + 3);
    // An empty value that is not null stays a bare 0x, an empty binary constant, and is thus kept
    // apart from NULL.
    out += "0x";
    AppendHex(value.data(), value.size(), out);
    if (more)
        out += ',';
}

void ExpObject::AdjustMaxDataLength(CDatabase& database)
{
    try {
        // One row: read from the driver's result, in one exchange, without a cursor. A
        // union of two scans, sorted for its distinct values, costs PostgreSQL twice the
        // one scan that gives the same largest length.
        CRecSetMaxLength recordset(&database, database.Dialect() == odbc::ServerDialect::PostgreSql
                                                  ? GetMaxLenOneScanSQL()
                                                  : GetMaxLenSQL());
        recordset.Open(CRecordset::forwardOnly, nullptr,
                       CRecordset::readOnly | CRecordset::executeDirect);
        // Without a row the limit keeps its earlier value; the other outcomes below set it anew.
        if (recordset.IsEOF())
            return;
        const std::int32_t value = recordset.m_value;
        // An empty table answers NULL, which the null test catches. Only a length strictly between
        // the two limits is taken over.
        if (!recordset.IsFieldNull(&recordset.m_value) && value > DefaultMaxDataLen
            && value < LargestMaxDataLen)
            m_nMaxDataLen = value;
        else
            m_nMaxDataLen = DefaultMaxDataLen;
    } catch (const std::exception&) {
        // A failed query is not reported: the limit returns to its default and the caller carries
        // on.
        m_nMaxDataLen = DefaultMaxDataLen;
    }
}

// Compares by common key, not by content. Both keys start empty, so members that a kind does not
// fill are equal on both sides. Reports Sales with rep and SALES with REP are the same; a module
// named Sales is not, as its type is 11 and not 10.
bool ExpObject::IsSame(const ExpObject* other) const
{
    if (!other)
        return false;
    CommonExpObject mine;
    CommonExpObject theirs;
    GetCommonKey(mine);
    other->GetCommonKey(theirs);
    return IsSameKey(mine, theirs);
}
