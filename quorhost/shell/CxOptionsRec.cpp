// Reading and writing a user's saved view options.
#include "shell/CxOptionsRec.h"

#include "shell/CBRItem.h"
#include "shell/CMainDocOptions.h"

#include <archive/CArchiveException.h>
#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>
#include <odbc/Statement.h>
#include <quordata/FieldExchangeEx.h>

#include <algorithm>

namespace {

// The user's row of an object: kind, name and group bound, the login the session's.
constexpr const char* KeyFilter =
    "[id_ObjectType]=? AND [ObjectName]=? AND [id_Group]=? AND [Login]=SUSER_SNAME()";

TIMESTAMP_STRUCT ToTimestamp(const COleDateTime& date)
{
    TIMESTAMP_STRUCT value{};
    if (date.GetStatus() != COleDateTime::valid)
        return value;
    value.year = static_cast<SQLSMALLINT>(date.GetYear());
    value.month = static_cast<SQLUSMALLINT>(date.GetMonth());
    value.day = static_cast<SQLUSMALLINT>(date.GetDay());
    value.hour = static_cast<SQLUSMALLINT>(date.GetHour());
    value.minute = static_cast<SQLUSMALLINT>(date.GetMinute());
    value.second = static_cast<SQLUSMALLINT>(date.GetSecond());
    return value;
}

}

CxOptionsRec::CxOptionsRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 6;
    m_nParams = 3;
    m_nDefaultType = snapshot;
}

void CxOptionsRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_ObjectType]", m_id_ObjectType);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_ObjectName, 255, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[id_Group]", m_id_Group);
    RFX_Text_Ntv(pFX, "[Login]", m_Login, 255, SQL_VARCHAR, 0);
    RFX_Date(pFX, "EditDate", m_EditDate);
    RFX_Binary_Ntv(pFX, "[OptionsData]", m_OptionsData, MaxOptionsBytes);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Long(pFX, "[id_ObjectType]", m_paramType);
    RFX_Text_Ntv(pFX, "[ObjectName]", m_paramName, 255, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[id_Group]", m_paramGroup);
}

std::string CxOptionsRec::StatementText(Query which)
{
    // The same statements as PostgreSQL has them, sent as they stand: the record's texts
    // are fixed, so nothing is rewritten at each save and load.
    if (m_pDatabase->Dialect() == odbc::ServerDialect::PostgreSql) {
        switch (which) {
        case Query::Select:
            return "SELECT EditDate, optionsdata FROM dbo.xoptions WHERE id_objecttype=? AND "
                   "objectname=? AND id_group=? AND login=SUSER_SNAME()";
        case Query::Update:
            return "UPDATE dbo.xoptions SET EditDate=?, optionsdata=? WHERE id_objecttype=? AND "
                   "objectname=? AND id_group=? AND login=SUSER_SNAME()";
        case Query::Insert:
            return "INSERT INTO dbo.xoptions (EditDate, optionsdata, id_objecttype, objectname, "
                   "id_group) VALUES (?, ?, ?, ?, ?)";
        }
    }
    switch (which) {
    case Query::Select:
        return "SELECT EditDate, [OptionsData] FROM " + GetDefaultSQL() + " WHERE " + KeyFilter;
    case Query::Update:
        return "UPDATE " + GetDefaultSQL() + " SET EditDate=?, [OptionsData]=? WHERE " + KeyFilter;
    case Query::Insert:
        // [Login] is left out: the column's default is the session's login.
        return "INSERT INTO " + GetDefaultSQL()
               + " (EditDate, [OptionsData], [id_ObjectType], [ObjectName], [id_Group]) VALUES "
                 "(?, ?, ?, ?, ?)";
    }
    return {};
}

odbc::TextDialect CxOptionsRec::StatementDialect() const
{
    return m_pDatabase->Dialect() == odbc::ServerDialect::PostgreSql ? odbc::TextDialect::Native
                                                                      : odbc::TextDialect::TSql;
}

void CxOptionsRec::SetItem(const CBRItem& item)
{
    m_paramType = item.GetType();
    m_paramName = item.m_strName;
    m_paramGroup = item.m_groupId;
    m_strFilter = KeyFilter;
}

namespace {

void BindLong(odbc::Statement& statement, SQLUSMALLINT number, std::int32_t& value)
{
    statement.Check(SQLBindParameter(statement.Handle(), number, SQL_PARAM_INPUT, SQL_C_SLONG,
                                     SQL_INTEGER, 0, 0, &value, 0, nullptr));
}

void BindText(odbc::Statement& statement, SQLUSMALLINT number, std::string& value,
              SQLLEN& length)
{
    length = static_cast<SQLLEN>(value.size());
    statement.Check(SQLBindParameter(statement.Handle(), number, SQL_PARAM_INPUT, SQL_C_CHAR,
                                     SQL_VARCHAR, 255, 0, value.data(), length, &length));
}

}

// The row's key: kind, name and group bound from the item, the login the session's.
struct CxOptionsRec::KeyBinding
{
    SQLLEN nameLength = 0;
};

void CxOptionsRec::BindKey(odbc::Statement& statement, SQLUSMALLINT first, KeyBinding& key)
{
    BindLong(statement, first, m_paramType);
    BindText(statement, first + 1, m_paramName, key.nameLength);
    BindLong(statement, first + 2, m_paramGroup);
}

void CxOptionsRec::ReadOptionsData(odbc::Statement& statement)
{
    // The bytes land in the record's buffer itself, in one piece when they fit the first
    // room; else the first piece tells the whole length, and the rest comes in one more. A
    // null value reads as no bytes; past the largest block the rest is left unread.
    constexpr std::size_t FirstRoom = 65536;
    const std::size_t most = static_cast<std::size_t>(MaxOptionsBytes);
    std::size_t read = 0;
    std::size_t room = std::min(std::max(m_OptionsData.capacity(), FirstRoom), most);
    for (;;) {
        m_OptionsData.resize(read + room);
        SQLLEN indicator = 0;
        const SQLRETURN result =
            SQLGetData(statement.Handle(), 2, SQL_C_BINARY, m_OptionsData.data() + read,
                       static_cast<SQLLEN>(room), &indicator);
        if (result == SQL_NO_DATA)
            break;
        statement.Check(result);
        if (indicator == SQL_NULL_DATA)
            break;
        // The indicator is the length left before this piece, or unknown.
        if (indicator != SQL_NO_TOTAL && indicator <= static_cast<SQLLEN>(room)) {
            read += static_cast<std::size_t>(indicator);
            break;
        }
        read += room;
        if (read >= most)
            break;
        const std::size_t left = indicator == SQL_NO_TOTAL
                                     ? read
                                     : static_cast<std::size_t>(indicator) - room;
        room = std::min(left, most - read);
    }
    m_OptionsData.resize(read);
}

int CxOptionsRec::Load(const CBRItem& item, CMainDocOptions& options)
{
    SetItem(item);
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return 0;
    try {
        // One bound query of the two columns read, as the record's filter finds the row. The
        // text runs once, so it goes directly: a prepared one would cost the server two more
        // round trips, its own description and its release.
        odbc::Statement statement(*m_pDatabase);
        KeyBinding key;
        BindKey(statement, 1, key);
        statement.ExecuteDirect(StatementText(Query::Select), StatementDialect());
        if (!statement.Fetch())
            return 0;
        SQLLEN dateIndicator = 0;
        statement.Check(SQLGetData(statement.Handle(), 1, SQL_C_TYPE_TIMESTAMP, &m_EditDate,
                                   sizeof m_EditDate, &dateIndicator));
        ReadOptionsData(statement);
        statement.CloseCursor();
        options.FromBytes(m_OptionsData);
        if (CObjectOptions* own = options.Find(item, false)) {
            const TIMESTAMP_STRUCT& at = m_EditDate;
            if (dateIndicator == SQL_NULL_DATA) {
                own->m_time = COleDateTime(0.0);
                own->m_time.SetStatus(COleDateTime::null);
            } else {
                own->m_time = COleDateTime(at.year, at.month, at.day, at.hour, at.minute,
                                           at.second);
            }
        }
        return 1;
    } catch (CArchiveException&) {
    } catch (CException&) {
    }
    return 0;
}

SQLLEN CxOptionsRec::WriteRow(const std::vector<std::uint8_t>& bytes, bool adding)
{
    odbc::Statement statement(*m_pDatabase);
    SQLLEN dateIndicator = m_EditDate.year ? 0 : SQL_NULL_DATA;
    statement.Check(SQLBindParameter(statement.Handle(), 1, SQL_PARAM_INPUT,
                                     SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &m_EditDate,
                                     0, &dateIndicator));
    SQLLEN length = static_cast<SQLLEN>(bytes.size());
    statement.Check(SQLBindParameter(statement.Handle(), 2, SQL_PARAM_INPUT, SQL_C_BINARY,
                                     SQL_LONGVARBINARY, std::max<SQLLEN>(length, 1), 0,
                                     const_cast<std::uint8_t*>(bytes.data()), length, &length));
    KeyBinding key;
    BindKey(statement, 3, key);
    statement.ExecuteDirect(StatementText(adding ? Query::Insert : Query::Update),
                            StatementDialect());
    return statement.RowCount();
}

int CxOptionsRec::Save(const CBRItem& item, const CMainDocOptions& options)
{
    SetItem(item);
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return 0;
    try {
        const std::vector<std::uint8_t> bytes = options.ToBytes();
        m_EditDate = ToTimestamp(item.m_editDate);
        // The row is written by one statement: it lands whole or not at all.
        if (WriteRow(bytes, false) > 0)
            return 1;
        try {
            WriteRow(bytes, true);
        } catch (CDBException& e) {
            // Another session inserted the row first: the key kept one, which this save
            // now updates.
            if (!e.HasState("23505"))
                throw;
            return WriteRow(bytes, false) > 0 ? 1 : 0;
        }
        return 1;
    } catch (CArchiveException&) {
    } catch (CException&) {
    }
    return 0;
}
