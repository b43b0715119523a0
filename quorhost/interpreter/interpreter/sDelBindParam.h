// The bound parameters of one statement text: values of script variables and fields that
// go to the server beside the text, each in its own buffer of its own length and in its
// declared C type, never pasted into the text; and the targets into which a query's row
// is read straight from the driver.
#pragma once
#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class aAlias;
class CDBException;
class COleDateTime;
class sFieldsManager;
class sSqlManager;

namespace odbc {
class Statement;
}

class sDelBindParam
{
public:
    // What a parameter's value pointer names; None keeps the value in the parameter.
    enum class Target : std::uint8_t { None, Byte, Short, Long, Float, Double, Text, Bytes, Date };

    struct Param
    {
        // From 1; 0 takes the next free number.
        int number = 0;
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        std::string text;
        std::int32_t integer = 0;
        double real = 0;
        SQLLEN indicator = 0;
        bool null = false;
        Target target = Target::None;
        // The caller's value; never owned.
        void* value = nullptr;
    };

    sDelBindParam();
    ~sDelBindParam();
    sDelBindParam(sDelBindParam&&) noexcept;
    sDelBindParam& operator=(sDelBindParam&&) noexcept;

    // The value as it stands now: a Long as a 32-bit integer and a Real as a double from
    // their typed values, any other as its text.
    void Add(const aAlias& variable, int number);
    // The field's value of the manager's current record, by the field's type.
    void Add(sFieldsManager& fields, int index, int number);
    // A long value, whole, or NULL: raw bytes with `bytes`, else text (a long binary
    // column's text is the driver's hex form).
    void AddLong(std::string value, bool bytes, SQLSMALLINT sqlType, bool null, int number);

    // Values of the caller that a fetched row's columns are read into, in list order;
    // they must live as long as the list reads rows.
    sDelBindParam& operator+(std::string& text);
    sDelBindParam& operator+(std::vector<std::uint8_t>& bytes);
    sDelBindParam& operator+(COleDateTime& date);
    sDelBindParam& operator+(std::uint8_t& value);
    sDelBindParam& operator+(std::int16_t& value);
    sDelBindParam& operator+(std::int32_t& value);
    sDelBindParam& operator+(float& value);
    sDelBindParam& operator+(double& value);

    int GetSize() const { return static_cast<int>(m_params.size()); }
    const std::vector<Param>& Params() const { return m_params; }
    // Deletes the parameters; the statement stays.
    void shutdown() { m_params.clear(); }
    // Orders the parameters by their numbers and binds each for input on the prepared
    // statement; a driver's refusal raises CDBException. A number beyond the count, or one
    // that two parameters carry, raises CInvalidArgException.
    void BindParam(SQLHSTMT statement);
    // The same for `direction` SQL_PARAM_INPUT (1) or SQL_PARAM_OUTPUT (4). An output
    // parameter receives into the caller's value, into its own text or number otherwise:
    // a text or byte target is a buffer as long as it is, and at least 4,096 (an empty
    // byte target 32,768) bytes long.
    void BindParam(SQLHSTMT statement, int direction);
    // After the statement ran, the output values: texts and bytes cut to what the driver
    // gave, dates read from their text, NULL marked. A value longer than its buffer raises
    // CDBException instead, every text and byte target left empty.
    void TakeOutput();

    // Runs the text on a statement of the list's own (on the connection given, else the
    // interpreter's current one) and reads its first row into the parameters. A text with
    // a "?" outside quotes, or with `prepareOnly`, is only prepared: Execute runs it.
    // 1 with a row read or a text prepared, 0 without a row or when the read failed (the
    // failure traced; raised again while the trace is on). `cursorType` other than 0 is
    // the statement's ODBC cursor type.
    int Fetch(const char* text, int cursorType = 0, bool substitute = false,
              sSqlManager* connection = nullptr, bool retry = false, bool prepareOnly = false);
    // Binds the parameters for input (or output) and runs the text Fetch prepared; output
    // values are in their targets afterwards.
    void Execute(int direction = SQL_PARAM_INPUT);
    // The next row into the parameters: 1 read, 0 at the end (every indicator 0) or when
    // the read failed. With `retry`, a read that meets a lock or a time-out outside a
    // transaction is tried again, the interpreter's lock left between tries, for at most
    // the time of RetryLimit tries.
    int FetchNext(bool retry = false);
    // Closes the cursor of the list's statement so that it can run another text.
    void FreeCursor();
    sSqlManager* sqlManager() const { return m_connection; }
    SQLHSTMT GetCursor() const;

    // Tries of a read that meets a lock or a time-out, RetryPause apart.
    static constexpr int RetryLimit = 600;
    static constexpr int RetryPauseMs = 200;
    // Whether a failure is one a later try may pass: a lock not granted, a serialization
    // or deadlock failure, a time-out.
    static bool IsRetryable(const CDBException& error);

private:
    sDelBindParam& AddTarget(Target target, void* value, SQLSMALLINT cType);
    // The parameters in the places their numbers give; the others fill the free ones.
    void OrderByNumber();
    void BindOutput(SQLHSTMT statement, Param& param);
    void ReadRow();
    void ReadColumn(Param& param, SQLUSMALLINT column);
    // Runs `step` under the interpreter's lock; with `retry` tries it again while it meets
    // a lock or a time-out outside a transaction.
    template <class Step>
    void WithRetry(bool retry, Step step);

    std::vector<Param> m_params;
    std::unique_ptr<odbc::Statement> m_statement;
    sSqlManager* m_connection = nullptr;
};
