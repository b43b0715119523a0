// Bound parameters: values taken from variables and fields, ordered by their numbers and
// bound on the statement, each with a buffer of its own; rows read into callers' values.
#include "interpreter/sDelBindParam.h"

#include "interpreter/aAlias.h"
#include "interpreter/sField.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sStatement.h"
#include "interpreter/sString.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include "InterpreterText.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/Messages.h>
#include <odbc/Statement.h>
#include <text/CaseRules.h>
#include <time/COleDateTime.h>

#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

// Chooses how a variable travels: a long as a 32-bit integer, a real as its digits or as a double,
// everything else as text. A long or real whose typed data is missing takes the text branch too,
// so the missing pointer is not read.
void sDelBindParam::Add(const aAlias& variable, int number)
{
    Param param;
    param.number = number;
    const void* typed = variable.GetTypedData();
    if (variable.GetType() == AliasLong && typed) {
        param.cType = SQL_C_SLONG;
        param.sqlType = SQL_INTEGER;
        std::memcpy(&param.integer, typed, sizeof param.integer);
    } else if (variable.GetType() == AliasReal && typed) {
        std::memcpy(&param.real, typed, sizeof param.real);
        // A number read from a decimal column keeps every digit of its text, which a double
        // would round: the text goes when it is a plain number of the variable's value.
        std::string digits = variable.GetText();
        // A closing point is dropped before the test below, so "12." is tried, and sent, as "12".
        if (!digits.empty() && digits.back() == '.')
            digits.pop_back();
        // The text must parse back to exactly the stored double. With a value of 3.14159 a text of
        // "3.14159" goes as SQL_NUMERIC digits, while a text shortened to "3.14" gives another
        // double, and the double itself is bound.
        if (interp::IsPlainNumber(digits) && std::strtod(digits.c_str(), nullptr) == param.real) {
            param.text = std::move(digits);
            param.sqlType = SQL_NUMERIC;
        } else {
            param.cType = SQL_C_DOUBLE;
            param.sqlType = SQL_DOUBLE;
        }
    } else {
        param.text = variable.GetText();
        param.sqlType = variable.GetType() == AliasDate ? SQL_TYPE_TIMESTAMP : SQL_VARCHAR;
        // The word NULL means a null just for a date. In a variable of another kind it stays an
        // ordinary four-letter text.
        param.null = variable.GetType() == AliasDate && text::EqualNoCase(param.text, "NULL");
    }
    m_params.push_back(std::move(param));
}

// Chooses the binding from the field's kind, and the order of the tests matters: the first one
// that holds decides. An index without a field passes them all by and goes as the buffer's text
// with the types a new Param starts with.
void sDelBindParam::Add(sFieldsManager& fields, int index, int number)
{
    Param param;
    param.number = number;
    const sField* field = fields.GetsField(index);
    param.null = fields.IsFieldNull(index);
    param.text = fields.GetFldBuffer(index);
    // A date counts among the numeric kinds too: it goes as its text, never as a number.
    if (field && field->IsItDate()) {
        param.sqlType = SQL_TYPE_TIMESTAMP;
    } else if (field && field->IsItInt() && !field->IsItString()) {
        param.cType = SQL_C_SLONG;
        param.sqlType = SQL_INTEGER;
        // An empty buffer gives 0 here, and reading stops at the first character that is not a
        // digit, so "12.7" binds 12.
        param.integer = static_cast<std::int32_t>(std::strtol(param.text.c_str(), nullptr, 10));
    } else if (field && (field->GetTypeFromODBC() == SQL_NUMERIC
                         || field->GetTypeFromODBC() == SQL_DECIMAL)) {
        // An exact decimal goes as its digits: a double would round a numeric(38,10).
        param.sqlType = SQL_NUMERIC;
        // An empty text is no number for the server to convert, so zero is sent in its place. If
        // the field is null, the null flag set above still wins when BindParam fills the
        // indicator.
        if (param.text.empty())
            param.text = "0";
    } else if (field && field->IsItInteger()) {
        param.cType = SQL_C_DOUBLE;
        param.sqlType = SQL_DOUBLE;
        param.real = std::strtod(param.text.c_str(), nullptr);
    } else if (field && field->IsItBinary()) {
        param.cType = SQL_C_BINARY;
        param.sqlType = SQL_LONGVARBINARY;
    }
    m_params.push_back(std::move(param));
}

// Takes a value that is already text or raw bytes, with the server type and the null flag decided
// by the caller. The flag for bytes selects the C type alone, and both kinds are kept in the same
// string.
void sDelBindParam::AddLong(std::string value, bool bytes, SQLSMALLINT sqlType, bool null,
                            int number)
{
    Param param;
    param.number = number;
    param.text = std::move(value);
    param.null = null;
    param.cType = bytes ? SQL_C_BINARY : SQL_C_CHAR;
    param.sqlType = sqlType;
    m_params.push_back(std::move(param));
}

// Puts the parameters in marker order in two passes: those with a number of their own take their
// slots first, then the unnumbered ones fill the gaps in the order they were added. Numbers 0, 1,
// 0 become slots 2, 1, 3. Afterwards the numbers run from 1 without gaps, so a second call changes
// nothing. It moves the values to new addresses and therefore has to run before their buffers are
// bound.
void sDelBindParam::OrderByNumber()
{
    std::vector<Param> ordered(m_params.size());
    std::vector<bool> taken(m_params.size(), false);
    for (Param& param : m_params) {
        if (param.number <= 0)
            continue;
        const std::size_t slot = static_cast<std::size_t>(param.number - 1);
        // A number no marker has, or that another parameter holds, would bind a value to
        // the wrong marker.
        if (slot >= ordered.size())
            throw CInvalidArgException("a parameter's number is beyond the parameters");
        if (taken[slot])
            throw CInvalidArgException("two parameters have the same number");
        taken[slot] = true;
        ordered[slot] = std::move(param);
        // The mark tells the second pass that this entry has already been moved out.
        param.number = -1;
    }
    std::size_t slot = 0;
    for (Param& param : m_params) {
        if (param.number == -1)
            continue;
        // A free slot is sure to be found, because the slots left over are as many as the
        // parameters still waiting.
        while (taken[slot])
            ++slot;
        taken[slot] = true;
        param.number = static_cast<int>(slot + 1);
        ordered[slot] = std::move(param);
    }
    m_params = std::move(ordered);
}

// Output parameters get writable buffers from BindOutput. Any other direction is bound as input.
void sDelBindParam::BindParam(SQLHSTMT statement, int direction)
{
    if (direction != SQL_PARAM_OUTPUT) {
        BindParam(statement);
        return;
    }
    OrderByNumber();
    for (Param& param : m_params)
        BindOutput(statement, param);
}

// Binds the values for reading. The driver keeps the addresses of the buffer and the indicator and
// reads them at execution, so m_params must not be changed, reordered or destroyed between this
// call and the execute.
void sDelBindParam::BindParam(SQLHSTMT statement)
{
    OrderByNumber();
    for (Param& param : m_params) {
        void* buffer = nullptr;
        SQLLEN size = 0;
        SQLULEN column = 0;
        switch (param.cType) {
        case SQL_C_SLONG:
            buffer = &param.integer;
            size = sizeof param.integer;
            column = 10;
            break;
        case SQL_C_DOUBLE:
            buffer = &param.real;
            size = sizeof param.real;
            column = 15;
            break;
        default:
            // The text's own buffer of its own length.
            buffer = param.text.data();
            size = static_cast<SQLLEN>(param.text.size());
            // A column size of 0 can be refused by a driver, so an empty text declares 1 while its
            // indicator still says 0 bytes. "abc" declares 3 and sends 3.
            column = std::max<SQLULEN>(param.text.size(), 1);
            break;
        }
        // For a null the indicator replaces the length, and the driver does not look at the
        // buffer.
        param.indicator = param.null ? SQL_NULL_DATA : size;
        const SQLRETURN result = SQLBindParameter(
            statement, static_cast<SQLUSMALLINT>(param.number), SQL_PARAM_INPUT, param.cType,
            param.sqlType, column, 0, buffer, size, &param.indicator);
        if (!SQL_SUCCEEDED(result))
            throw CDBException(result, "a parameter of the statement cannot be bound\n");
    }
}

// The special members are defined here, where odbc::Statement is a complete type: destroying the
// statement through its unique_ptr needs that.
sDelBindParam::sDelBindParam() = default;
sDelBindParam::~sDelBindParam() = default;
sDelBindParam::sDelBindParam(sDelBindParam&&) noexcept = default;
sDelBindParam& sDelBindParam::operator=(sDelBindParam&&) noexcept = default;

// Keeps the address of the caller's value, not a copy, so the value has to outlive the reads that
// fill it. ReadRow goes by position: the first target added receives column 1, the next one column
// 2. The returned reference lets the additions be chained, as in binds + name + amount, and the
// left operand itself is changed.
sDelBindParam& sDelBindParam::AddTarget(Target target, void* value, SQLSMALLINT cType)
{
    Param param;
    param.target = target;
    param.value = value;
    param.cType = cType;
    m_params.push_back(std::move(param));
    return *this;
}

sDelBindParam& sDelBindParam::operator+(std::string& text)
{
    return AddTarget(Target::Text, &text, SQL_C_CHAR);
}

sDelBindParam& sDelBindParam::operator+(std::vector<std::uint8_t>& bytes)
{
    return AddTarget(Target::Bytes, &bytes, SQL_C_BINARY);
}

// A date is fetched as text into the parameter's own string and parsed from there, hence the
// character type.
sDelBindParam& sDelBindParam::operator+(COleDateTime& date)
{
    return AddTarget(Target::Date, &date, SQL_C_CHAR);
}

// The unsigned C type keeps values above 127, such as 200, from arriving negative.
sDelBindParam& sDelBindParam::operator+(std::uint8_t& value)
{
    return AddTarget(Target::Byte, &value, SQL_C_UTINYINT);
}

sDelBindParam& sDelBindParam::operator+(std::int16_t& value)
{
    return AddTarget(Target::Short, &value, SQL_C_SSHORT);
}

sDelBindParam& sDelBindParam::operator+(std::int32_t& value)
{
    return AddTarget(Target::Long, &value, SQL_C_SLONG);
}

sDelBindParam& sDelBindParam::operator+(float& value)
{
    return AddTarget(Target::Float, &value, SQL_C_FLOAT);
}

sDelBindParam& sDelBindParam::operator+(double& value)
{
    return AddTarget(Target::Double, &value, SQL_C_DOUBLE);
}

SQLHSTMT sDelBindParam::GetCursor() const
{
    return m_statement ? m_statement->Handle() : SQL_NULL_HSTMT;
}

// The states that another try may cure: a lock not available (55P03), a serialization failure
// (40001), a deadlock (40P01) and a timeout (HYT00). Other errors go up at once from WithRetry.
bool sDelBindParam::IsRetryable(const CDBException& error)
{
    return error.HasState("55P03") || error.HasState("40001") || error.HasState("40P01")
           || error.HasState("HYT00");
}

// Runs the step until it succeeds or an error may not be retried. The step can run several times,
// so it must set up again whatever a failed try left behind. Both m_statement and m_connection
// have to be set before the call.
template <class Step>
void sDelBindParam::WithRetry(bool retry, Step step)
{
    for (int attempt = 1;; ++attempt) {
        try {
            // The lock lives inside the try block, so it is released before the handler runs and
            // before the pause below. Other threads can use ODBC while this one waits.
            sLockCritical lock(m_statement->Handle(), sXSet::m_crit_ODBC);
            step();
            return;
        } catch (const CDBException& error) {
            // Inside a transaction the server has lost it at the first failure: nothing a
            // later try does can bring it back.
            const bool inTransaction = m_connection->IsTransactionPending()
                                       || m_connection->is_transaction_On();
            // The attempts are counted from 1, so RetryLimit includes the first try.
            if (!retry || attempt >= RetryLimit || inTransaction || error.m_connectionLost
                || !IsRetryable(error))
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(RetryPauseMs));
    }
}

// Sends a text and reads its first row into the targets. It gives 1 for a row, for a statement
// that was just prepared, and for one without columns whose row count is not 0. It gives 0 for no
// connection, no row or no rows affected. Errors of preparing or executing are thrown, while
// errors of reading the row are handled by FetchNext.
int sDelBindParam::Fetch(const char* text, int cursorType, bool substitute,
                         sSqlManager* connection, bool retry, bool prepareOnly)
{
    // The connection is the one passed, else the one used the last time, else the host's.
    if (!connection)
        connection = m_connection ? m_connection : sXSet::GetSqlManager();
    if (!connection || !connection->IsOpen())
        return 0;
    if (!m_statement || m_connection != connection) {
        // A statement handle belongs to one connection, so a change of connection needs a new
        // statement, and the old one is released first.
        m_statement.reset();
        m_statement = std::make_unique<odbc::Statement>(*connection);
        m_connection = connection;
    } else {
        // An open cursor would make the driver refuse the cursor type set further down.
        m_statement->CloseCursor();
    }
    std::string sql = text ? text : "";
    if (sRuntimeHost::m_trace & 0x1000)
        interp::Trace(sql, 0, 0);
    if (substitute) {
        sStatement statement(sql.c_str(), connection);
        statement.subst();
        sql = statement.getString();
    }
    // Markers have no values yet at this point, so a text with one is prepared and not run. The
    // caller then binds and runs it with Execute. The search follows the substitution and sees the
    // text as it will be sent.
    prepareOnly = prepareOnly || sUtil::str_find_chr(sql.c_str(), '?', 1) != nullptr;
    // The four letters are cut off and the rest becomes a call escape: "Call p 1,2" turns into
    // "{call p( 1,2)}".
    if (text::StartsWithNoCase(sql, "Call"))
        sql = sSqlManager::MakeCallString(sql.c_str() + 4);
    // ODBC takes an integer attribute in the pointer argument itself, hence the casts. A type of 0
    // leaves the statement's setting as it stands.
    if (cursorType != 0)
        m_statement->Check(SQLSetStmtAttr(m_statement->Handle(), SQL_ATTR_CURSOR_TYPE,
                                          reinterpret_cast<SQLPOINTER>(
                                              static_cast<std::intptr_t>(cursorType)),
                                          0));
    if (sRuntimeHost::s_setup & 0x10)
        interp::LowerOutsideQuotes(sql);
    // The view in sent can point into this string or into sql, so both must stay unchanged until
    // the last attempt is over.
    std::string held;
    odbc::TextDialect dialect = odbc::TextDialect::TSql;
    const std::string_view sent = connection->TextToSend(sql, held, dialect);
    bool hasRows = false;
    WithRetry(retry, [&] {
        // A failed attempt may have left a cursor open, which would block the next one.
        m_statement->CloseCursor();
        if (prepareOnly) {
            m_statement->Prepare(sent, dialect);
            return;
        }
        m_statement->ExecuteDirect(sent, dialect);
        hasRows = m_statement->ResultColumns() > 0;
    });
    if (prepareOnly)
        return 1;
    // A statement without columns reports 0 just when it touched no rows. An unknown count of -1
    // gives 1.
    if (!hasRows)
        return m_statement->RowCount() == 0 ? 0 : 1;
    return FetchNext(retry);
}

// Runs the statement Fetch prepared, with the current parameter values. One lock covers binding,
// running and taking the output, and there is no retry here. With a direction of SQL_PARAM_OUTPUT
// the values are handed over before it returns.
void sDelBindParam::Execute(int direction)
{
    if (!m_statement)
        throw CDBException(SQL_ERROR, "the statement has not been prepared\n");
    sLockCritical lock(m_statement->Handle(), sXSet::m_crit_ODBC);
    m_statement->CloseCursor();
    // Drops the earlier bindings, whose addresses may point at buffers that have since moved or
    // gone.
    SQLFreeStmt(m_statement->Handle(), SQL_RESET_PARAMS);
    BindParam(m_statement->Handle(), direction);
    m_statement->Execute();
    if (direction == SQL_PARAM_OUTPUT)
        TakeOutput();
}

namespace {

// The room an output text or byte value gets at least.
constexpr std::size_t OutputTextRoom = 0x1000;
constexpr std::size_t OutputBytesRoom = 0x8000;

// The server type follows from the C type for numbers and bytes. For text it is the type declared
// with the parameter.
SQLSMALLINT OutputSqlType(SQLSMALLINT cType, SQLSMALLINT declared)
{
    switch (cType) {
    case SQL_C_UTINYINT: return SQL_TINYINT;
    case SQL_C_SSHORT: return SQL_SMALLINT;
    case SQL_C_SLONG: return SQL_INTEGER;
    case SQL_C_FLOAT: return SQL_FLOAT;
    case SQL_C_DOUBLE: return SQL_DOUBLE;
    case SQL_C_BINARY: return SQL_LONGVARBINARY;
    default: return declared;
    }
}

}

// Gives the driver a place to write one output value: the caller's own variable where there is one
// of a fitting form, otherwise the parameter's fields. TakeOutput later cuts the enlarged buffers
// to the length received.
void sDelBindParam::BindOutput(SQLHSTMT statement, Param& param)
{
    void* buffer = nullptr;
    SQLLEN size = 0;
    switch (param.target) {
    case Target::Text: {
        // The caller's text is the buffer, as long as it is and never shorter than the room.
        auto& text = *static_cast<std::string*>(param.value);
        // The extra byte is for the terminating zero the driver writes. An empty text becomes 4097
        // bytes and can receive 4096.
        text.resize(std::max(text.size(), OutputTextRoom) + 1);
        buffer = text.data();
        size = static_cast<SQLLEN>(text.size());
        break;
    }
    case Target::Bytes: {
        auto& bytes = *static_cast<std::vector<std::uint8_t>*>(param.value);
        // Bytes have no terminator, so no extra one is added. A vector that is not empty keeps its
        // size, which is then the limit for the value.
        if (bytes.empty())
            bytes.resize(OutputBytesRoom);
        buffer = bytes.data();
        size = static_cast<SQLLEN>(bytes.size());
        break;
    }
    case Target::Byte:
    case Target::Short:
    case Target::Long:
    case Target::Float:
    case Target::Double: {
        // The table is indexed by the enumerator's value, so Byte, Short, Long, Float and Double
        // have to stay 1 to 5. ReadColumn has the same table.
        static constexpr SQLLEN Sizes[] = {0, 1, 2, 4, 4, 8};
        buffer = param.value;
        size = Sizes[static_cast<std::size_t>(param.target)];
        break;
    }
    case Target::Date:
    case Target::None:
        // A date target has no buffer the driver could fill, so its text lands in param.text and
        // is parsed in TakeOutput.
        if (param.cType == SQL_C_SLONG || param.cType == SQL_C_DOUBLE) {
            buffer = param.cType == SQL_C_SLONG ? static_cast<void*>(&param.integer)
                                                : static_cast<void*>(&param.real);
            size = param.cType == SQL_C_SLONG ? 4 : 8;
        } else {
            param.text.resize(std::max(param.text.size(), OutputTextRoom) + 1);
            buffer = param.text.data();
            size = static_cast<SQLLEN>(param.text.size());
        }
        break;
    }
    param.indicator = 0;
    const SQLSMALLINT sqlType = OutputSqlType(param.cType, param.sqlType);
    const SQLRETURN result = SQLBindParameter(
        statement, static_cast<SQLUSMALLINT>(param.number), SQL_PARAM_OUTPUT, param.cType,
        sqlType, static_cast<SQLULEN>(std::max<SQLLEN>(size, 1)), 0, buffer, size,
        &param.indicator);
    if (!SQL_SUCCEEDED(result))
        throw CDBException(result, "a parameter of the statement cannot be bound\n");
}

// Works in two passes: the first checks the lengths while the buffers still have their bound
// sizes, the second cuts them and parses the dates. Numbers need no step, since the driver wrote
// them in place.
void sDelBindParam::TakeOutput()
{
    // A value longer than its buffer arrived cut: none is handed over then.
    for (const Param& param : m_params) {
        std::size_t room = 0;
        if (param.target == Target::Text)
            room = static_cast<const std::string*>(param.value)->size() - 1;
        else if (param.target == Target::Bytes)
            room = static_cast<const std::vector<std::uint8_t>*>(param.value)->size();
        else if (param.target == Target::Date
                 || (param.target == Target::None && param.cType != SQL_C_SLONG
                     && param.cType != SQL_C_DOUBLE))
            room = param.text.size() - 1;
        else
            continue;
        // The indicator holds the full length even when the buffer was shorter: 5000 against a
        // room of 4096 means a cut value. SQL_NO_TOTAL means the driver could not tell the length,
        // and it counts as cut too.
        if (param.indicator == SQL_NO_TOTAL
            || (param.indicator > 0 && static_cast<std::size_t>(param.indicator) > room)) {
            for (Param& other : m_params)
                if (other.target == Target::Text)
                    static_cast<std::string*>(other.value)->clear();
                else if (other.target == Target::Bytes)
                    static_cast<std::vector<std::uint8_t>*>(other.value)->clear();
            throw CDBException(AFX_SQL_ERROR_DATA_TRUNCATED,
                               odbc::MessageText(odbc::Message::DataTruncated));
        }
    }
    for (Param& param : m_params) {
        param.null = param.indicator == SQL_NULL_DATA;
        // What the driver gave, never more than the buffer held.
        auto given = [&](std::size_t room) {
            return param.null || param.indicator < 0
                       ? std::size_t{0}
                       : std::min(static_cast<std::size_t>(param.indicator), room);
        };
        switch (param.target) {
        case Target::Text: {
            auto& text = *static_cast<std::string*>(param.value);
            // A text of 3 characters in a buffer of 4097 bytes shrinks to 3, which also drops the
            // terminator. A null becomes an empty text.
            text.resize(given(text.size() - 1));
            break;
        }
        case Target::Bytes: {
            auto& bytes = *static_cast<std::vector<std::uint8_t>*>(param.value);
            bytes.resize(given(bytes.size()));
            break;
        }
        case Target::Date: {
            auto& date = *static_cast<COleDateTime*>(param.value);
            param.text.resize(given(param.text.size() - 1));
            if (param.null)
                date.SetStatus(COleDateTime::null);
            else
                sString(param.text) >> date;
            break;
        }
        case Target::None:
            if (param.cType != SQL_C_SLONG && param.cType != SQL_C_DOUBLE)
                param.text.resize(given(param.text.size() - 1));
            break;
        default:
            break;
        }
    }
}

// Moves to the next row and fills the targets. The result is 1 for a row and 0 at the end, without
// a statement, or after an error that was traced and not passed on.
int sDelBindParam::FetchNext(bool retry)
{
    if (!m_statement)
        return 0;
    try {
        bool row = false;
        WithRetry(retry, [&] {
            row = m_statement->Fetch();
            if (row)
                ReadRow();
        });
        if (!row) {
            // Past the last row the indicators are cleared, so a null of the row before is not
            // taken for a current one.
            for (Param& param : m_params)
                param.indicator = 0;
            return 0;
        }
        return 1;
    } catch (const CException& error) {
        // A failed read is no row to the caller; the trace keeps why, and in debug mode
        // the error goes up.
        interp::Trace(error.GetErrorMessage(), 1, 8009);
        if (sRuntimeHost::m_flags & 0x40)
            throw;
        return 0;
    }
}

void sDelBindParam::FreeCursor()
{
    if (m_statement)
        m_statement->CloseCursor();
}

// Columns are read from left to right, the order in which a driver is bound to support SQLGetData.
// Columns beyond the parameters stay unread.
void sDelBindParam::ReadRow()
{
    for (std::size_t i = 0; i < m_params.size(); ++i)
        ReadColumn(m_params[i], static_cast<SQLUSMALLINT>(i + 1));
}

// Reads one column of the current row into its target and notes null and length. Texts and bytes
// go through GetWholeData, whose false result is taken as a null, and fixed-size numbers go
// straight through SQLGetData.
void sDelBindParam::ReadColumn(Param& param, SQLUSMALLINT column)
{
    CDatabase* database = m_connection;
    const SQLHSTMT handle = m_statement->Handle();
    switch (param.target) {
    case Target::Text: {
        auto& text = *static_cast<std::string*>(param.value);
        param.null = !odbc::GetWholeData(database, handle, column, SQL_C_CHAR, text);
        param.indicator = param.null ? SQL_NULL_DATA : static_cast<SQLLEN>(text.size());
        return;
    }
    case Target::Bytes: {
        // GetWholeData fills a string, so the bytes pass through a local one before they reach the
        // caller's vector.
        std::string bytes;
        param.null = !odbc::GetWholeData(database, handle, column, SQL_C_BINARY, bytes);
        auto& target = *static_cast<std::vector<std::uint8_t>*>(param.value);
        target.assign(bytes.begin(), bytes.end());
        param.indicator = param.null ? SQL_NULL_DATA : static_cast<SQLLEN>(target.size());
        return;
    }
    case Target::Date: {
        auto& date = *static_cast<COleDateTime*>(param.value);
        param.null = !odbc::GetWholeData(database, handle, column, SQL_C_CHAR, param.text);
        param.indicator = param.null ? SQL_NULL_DATA : static_cast<SQLLEN>(param.text.size());
        if (param.null)
            date.SetStatus(COleDateTime::null);
        else
            sString(param.text) >> date;
        return;
    }
    case Target::Byte:
    case Target::Short:
    case Target::Long:
    case Target::Float:
    case Target::Double: {
        static constexpr std::size_t Sizes[] = {0, 1, 2, 4, 4, 8};
        const std::size_t size = Sizes[static_cast<std::size_t>(param.target)];
        m_statement->Check(SQLGetData(handle, column, param.cType, param.value,
                                      static_cast<SQLLEN>(size), &param.indicator));
        param.null = param.indicator == SQL_NULL_DATA;
        // The driver writes nothing for a null, so the number is zeroed here. Otherwise the caller
        // would keep the value of the row before.
        if (param.null)
            std::memset(param.value, 0, size);
        return;
    }
    case Target::None:
        break;
    }
    // A value parameter keeps the column in its own fields.
    if (param.cType == SQL_C_SLONG || param.cType == SQL_C_DOUBLE) {
        void* own = param.cType == SQL_C_SLONG ? static_cast<void*>(&param.integer)
                                               : static_cast<void*>(&param.real);
        // The driver ignores the buffer length for fixed-size C types, so 8 serves the 4-byte
        // integer as well.
        m_statement->Check(SQLGetData(handle, column, param.cType, own, 8, &param.indicator));
        param.null = param.indicator == SQL_NULL_DATA;
        return;
    }
    // Bytes stay bytes, and any other type is fetched as text into the parameter's own string.
    param.null = !odbc::GetWholeData(
        database, handle, column, param.cType == SQL_C_BINARY ? SQL_C_BINARY : SQL_C_CHAR,
        param.text);
    param.indicator = param.null ? SQL_NULL_DATA : static_cast<SQLLEN>(param.text.size());
}
