// Type names and the two renderings of a recordset.
#include "quordata/RecordsetLists.h"

#include "quordata/DateTimeFunctions.h"

#include <except/CException.h>
#include <odbc/CDBVariant.h>
#include <odbc/CODBCFieldInfo.h>
#include <odbc/CRecordset.h>
#include <ui/QtText.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include <sqlext.h>

#include <algorithm>
#include <vector>

namespace {

// Renders a recordset either as tab-separated text or as rows of a tree widget, and names ODBC
// type codes. Both renderings read the field descriptions first, then walk from the current row to
// the end, leaving the recordset at EOF. The text form leaves out the long and byte columns this
// test picks; the widget form shows them through CellText. Each widget column's header carries its
// SQL type and display size in Qt::UserRole, which the row loop reads back and which marks the
// columns as already built.
bool IsLongOrBytes(SQLSMALLINT type)
{
    return type == SQL_LONGVARCHAR || type == SQL_BINARY || type == SQL_VARBINARY
           || type == SQL_LONGVARBINARY;
}

// Text, GUIDs and bytes go left; numbers, dates and whatever is not listed go right.
bool IsLeftAligned(SQLSMALLINT type)
{
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_GUID:
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return true;
    default:
        return false;
    }
}

// Width in characters, from the type and the field's precision. Numerics get two more for the sign
// and the point, integers one for the sign, bytes two characters each and two extra: NUMERIC of
// precision 10 gives 12, VARBINARY of 8 gives 18.
std::uint32_t DisplaySize(SQLSMALLINT type, SQLULEN precision)
{
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_LONGVARCHAR:
        return static_cast<std::uint32_t>(precision);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return static_cast<std::uint32_t>(precision + 2);
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        return static_cast<std::uint32_t>(precision + 1);
    case SQL_GUID:
        return 129;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return static_cast<std::uint32_t>(precision * 2 + 2);
    default:
        return static_cast<std::uint32_t>(precision + 10);
    }
}

// The descriptions of the recordset's fields, in their order.
std::vector<CODBCFieldInfo> FieldDescriptions(CRecordset& recordset)
{
    const short count = recordset.GetODBCFieldCount();
    std::vector<CODBCFieldInfo> fields(static_cast<std::size_t>(count));
    for (short i = 0; i < count; ++i)
        recordset.GetODBCFieldInfo(i, fields[static_cast<std::size_t>(i)]);
    return fields;
}

// A list that was never filled has no columns of fields: a new one has one of Qt's own.
bool HasNoColumns(QTreeWidget& list)
{
    // FillSelectList puts Qt::UserRole data on each column it fills, so one such value is enough
    // to know the list was built before.
    for (int i = 0; i < list.columnCount(); ++i)
        if (list.headerItem()->data(i, Qt::UserRole).isValid())
            return false;
    return true;
}

// A timestamp column of the current row; false for NULL.
bool ReadStamp(CRecordset& recordset, short index, TIMESTAMP_STRUCT& stamp)
{
    CDBVariant value;
    recordset.GetFieldValue(index, value, SQL_C_TYPE_TIMESTAMP);
    // A NULL column does not come back as a date, and stamp is then left untouched.
    if (value.m_dwType != DBVT_DATE)
        return false;
    // Copied out, because value is gone once the function returns.
    stamp = *value.m_pdate;
    return true;
}

// The text of one cell of the current row, chosen by SQL type. Simple types are left to the
// recordset's own conversion to text; dates, times and bytes are read in binary form and formatted
// here.
std::string CellText(CRecordset& recordset, short index, SQLSMALLINT type)
{
    std::string text;
    switch (type) {
    case SQL_CHAR:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SQL_VARCHAR:
    case SQL_GUID:
    case SQL_WVARCHAR:
    case SQL_WCHAR:
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_BIGINT:
        recordset.GetFieldValue(index, text);
        return text;
    case SQL_DATE:
    // The older SQL_DATE code is shown with its time, like a timestamp, unlike SQL_TYPE_DATE
    // below.
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: {
        TIMESTAMP_STRUCT stamp{};
        if (ReadStamp(recordset, index, stamp))
            DateTimeToString(stamp, text);
        // Still empty when the column is NULL, whereas the time, date and byte cases answer
        // "NULL".
        return text;
    }
    case SQL_TIME:
    case SQL_TYPE_TIME: {
        // A time is also fetched as a timestamp, so that one reader serves all these types; only
        // its time part is then used.
        TIMESTAMP_STRUCT stamp{};
        if (!ReadStamp(recordset, index, stamp))
            return "NULL";
        TIME_STRUCT time{};
        CopyTime(time, stamp);
        TimeToString(time, text);
        return text;
    }
    case SQL_TYPE_DATE: {
        TIMESTAMP_STRUCT stamp{};
        if (!ReadStamp(recordset, index, stamp))
            return "NULL";
        DATE_STRUCT date{};
        CopyDate(date, stamp);
        DateToString(date, text);
        return text;
    }
    case SQL_BINARY:
    case SQL_VARBINARY: {
        CDBVariant value;
        recordset.GetFieldValue(index, value, SQL_C_BINARY);
        if (value.m_dwType != DBVT_BINARY)
            return "NULL";
        const CLongBinary& bytes = *value.m_pbinary;
        // The length comes from m_dwDataLength, the count of valid bytes, not from the size of the
        // buffer.
        ByteToString(bytes.m_hData.data(), static_cast<int>(bytes.m_dwDataLength), text);
        return text;
    }
    // Long columns show a fixed label, and their data is not fetched at all.
    case SQL_LONGVARBINARY:
        return "LONG VARBINARY";
    case SQL_LONGVARCHAR:
        return "LONG VARCHAR";
    default:
        return "UNKNOWN TYPE";
    }
}

}

// An unlisted code gives an empty string, not null, so the result can be used as text without a
// test. The strings are literals and need no freeing.
const char* GetSQLTypeName(std::int16_t sqlType)
{
    switch (sqlType) {
    case SQL_CHAR:
        return "CHAR";
    case SQL_NUMERIC:
        return "NUMERIC";
    case SQL_DECIMAL:
        return "DECIMAL";
    case SQL_INTEGER:
        return "INTEGER";
    case SQL_SMALLINT:
        return "SMALLINT";
    case SQL_FLOAT:
        return "FLOAT";
    case SQL_REAL:
        return "REAL";
    case SQL_DOUBLE:
        return "DOUBLE";
    case SQL_TIME:
        return "TIME";
    case SQL_TIMESTAMP:
        return "TIMESTAMP";
    case SQL_VARCHAR:
        return "VARCHAR";
    case SQL_TYPE_DATE:
        return "TYPE_DATE";
    case SQL_TYPE_TIME:
        return "TYPE_TIME";
    case SQL_TYPE_TIMESTAMP:
        return "TYPE_TIMESTAMP";
    case SQL_LONGVARCHAR:
        return "LONGVARCHAR";
    case SQL_BINARY:
        return "BINARY";
    case SQL_VARBINARY:
        return "VARBINARY";
    case SQL_LONGVARBINARY:
        return "LONGVARBINARY";
    case SQL_BIGINT:
        return "BIGINT";
    case SQL_TINYINT:
        return "TINYINT";
    case SQL_BIT:
        return "BIT";
    case SQL_WCHAR:
        return "WCHAR";
    case SQL_WVARCHAR:
        return "WVARCHAR";
    case SQL_WLONGVARCHAR:
        return "WLONGVARCHAR";
    case SQL_GUID:
        return "GUID";
    default:
        return "";
    }
}

// Takes the column kinds that ODBC reports for a procedure's columns, which include its return
// value and result columns besides the parameters.
const char* GetColProcTypeName(std::int16_t columnType)
{
    switch (columnType) {
    case SQL_PARAM_INPUT:
        return "In";
    case SQL_PARAM_INPUT_OUTPUT:
        return "In\\Out";
    case SQL_RESULT_COL:
        return "Result col";
    case SQL_PARAM_OUTPUT:
        return "Out";
    case SQL_RETURN_VALUE:
        return "Return value";
    default:
        return "Unknown";
    }
}

// SQL_NULLABLE_UNKNOWN falls to the default and gives an empty string, claiming neither.
const char* GetNulableColName(std::int16_t nullable)
{
    switch (nullable) {
    case SQL_NO_NULLS:
        return "NOT NULL";
    case SQL_NULLABLE:
        return "NULL";
    default:
        return "";
    }
}

// Replaces what out held. Each line ends with '\n'; a nonzero header puts a line of field names
// first, even when no rows follow.
void FillChoiceList(CRecordset& recordset, std::string& out, int header)
{
    out.clear();
    const std::vector<CODBCFieldInfo> fields = FieldDescriptions(recordset);
    const auto count = static_cast<short>(fields.size());
    if (header) {
        for (short i = 0; i < count; ++i) {
            const CODBCFieldInfo& field = fields[static_cast<std::size_t>(i)];
            if (IsLongOrBytes(field.m_nSQLType))
                continue;
            std::string name = field.m_strName;
            // Drops the first and last characters of a bracketed name: "[Order ID]" becomes "Order
            // ID". A lone "[" becomes empty, as the size test keeps size() - 2 from wrapping.
            if (!name.empty() && name.front() == '[')
                name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
            out += name;
            if (i != count - 1)
                out += '\t';
        }
        out += '\n';
    }
    for (; !recordset.IsEOF(); recordset.MoveNext()) {
        for (short i = 0; i < count; ++i) {
            // The same test as in the header, so that names and values stay in the same columns.
            if (IsLongOrBytes(fields[static_cast<std::size_t>(i)].m_nSQLType))
                continue;
            std::string value;
            recordset.GetFieldValue(i, value);
            out += value;
            if (i != count - 1)
                out += '\t';
        }
        out += '\n';
    }
}

bool FillSelectList(CRecordset& recordset, QTreeWidget& list, bool rebuildColumns)
{
    // Removes the rows but not the header, whose data HasNoColumns looks at below. It runs before
    // the check, so the list is emptied even when the exception is thrown.
    list.clear();
    if (list.isHeaderHidden())
        throw CInvalidArgException("the list shows no header");
    const std::vector<CODBCFieldInfo> fields = FieldDescriptions(recordset);
    const auto count = static_cast<short>(fields.size());
    QTreeWidgetItem* header = list.headerItem();
    // Otherwise the headings, alignments and widths of the earlier fill stay, including widths the
    // user has changed.
    if (rebuildColumns || HasNoColumns(list)) {
        list.setColumnCount(count);
        const QFontMetrics metrics(list.header()->font());
        for (short i = 0; i < count; ++i) {
            const CODBCFieldInfo& field = fields[static_cast<std::size_t>(i)];
            const QString heading = field.m_strName.empty() ? QStringLiteral("No name")
                                                            : ui::ToQString(field.m_strName);
            header->setText(i, heading);
            header->setTextAlignment(i, IsLeftAligned(field.m_nSQLType) ? Qt::AlignLeft
                                                                          : Qt::AlignRight);
            // In pixels: a heading under five characters, such as "Name", gets 30; a longer one
            // gets half as much again as its text, so 60 becomes 90.
            list.setColumnWidth(i, heading.size() < 5
                                       ? 30
                                       : metrics.horizontalAdvance(heading) * 3 / 2);
        }
    }
    // Kept columns may differ in number from the fields, so only the common part is filled: five
    // fields over three columns show three.
    const int shown = std::min<int>(count, list.columnCount());
    for (int i = 0; i < shown; ++i) {
        const CODBCFieldInfo& field = fields[static_cast<std::size_t>(i)];
        // The size goes into the upper 16 bits and the type into the lower, so the size is capped
        // to fit. VARCHAR, type 12, of precision 50 gives 50 * 65536 + 12 = 3276812. The cast to
        // 16 bits matters for negative types: SQL_WVARCHAR, -9, becomes 0xFFF7 and can't spill
        // into the size.
        const std::uint32_t size =
            std::min<std::uint32_t>(DisplaySize(field.m_nSQLType, field.m_nPrecision), 0x7FFF);
        header->setData(i, Qt::UserRole,
                        QVariant::fromValue<std::uint32_t>(
                            (size << 16) | static_cast<std::uint16_t>(field.m_nSQLType)));
    }
    for (; !recordset.IsEOF(); recordset.MoveNext()) {
        // Constructed with the list as parent, the item is appended to it and owned by it.
        auto* item = new QTreeWidgetItem(&list);
        for (int i = 0; i < shown; ++i) {
            // Undoes the packing: the lower 16 bits, cast back to a signed type, turn 0xFFF7 into
            // -9 again.
            const auto type = static_cast<SQLSMALLINT>(
                header->data(i, Qt::UserRole).value<std::uint32_t>() & 0xFFFF);
            item->setText(i, ui::ToQString(CellText(recordset, static_cast<short>(i), type)));
            item->setTextAlignment(i, static_cast<Qt::Alignment>(header->textAlignment(i)));
        }
    }
    // An empty recordset leaves the list without a current item.
    if (list.topLevelItemCount() > 0)
        list.setCurrentItem(list.topLevelItem(0));
    // False is never returned; the header check reports by exception.
    return true;
}
