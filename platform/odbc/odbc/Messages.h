// The database layer's own texts: errors that no driver reports, in the interface's
// language (Russian), all in one table.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace odbc {

enum class Message : std::uint8_t {
    HandleNotOpen,
    NeedsParameterData,
    CallFailed,             // the call's result code
    DatabaseError,          // the framework's code
    ForwardOnly,
    NoColumns,
    FieldsMismatch,
    IllegalMode,
    MultipleRowsAffected,
    NoCurrentRecord,
    NoRowsAffected,
    ReadOnly,
    NoDataFound,
    UpdateNotSupported,
    DataTruncated,
    RowFetch,
    FieldNotFound,
    ConnectionLost,
    ColumnNotOfTable,       // column, table
    KeyTooLong,
    ValueNotReadAgain,      // column, bytes
    ValueLongerThanBuffer,  // column, characters
    FieldNumber,
    ParameterNumber,
    NotAField,
    NoEnvironment,
    NotATableName,          // the text given
    NotAColumnName,         // the text given
    TracePauseRefused,
    TransactionLostByError,
    TransactionLost,
    LostTransactionNotCommitted,
    SavepointOverSeveralStatements,
    TransactionStatementRefused,  // the statement's leading word
    TransactionEndedUnseen,
    ForcedTraceRefusesPassword,
};

// The text of the message with each "%s" replaced by the next argument, in order; a text
// an exception carries ends with a line break, as the driver's messages do.
std::string MessageText(Message message, std::initializer_list<std::string_view> arguments = {});

// The framework's code of an error of the recordsets (AFX_SQL_ERROR_...) as its message;
// DatabaseError for a code of no message of its own.
Message MessageOfCode(int code);

}
