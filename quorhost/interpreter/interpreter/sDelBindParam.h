// The bound parameters of one statement text: values of script variables and fields that
// go to the server beside the text, each in its own buffer of its own length and in its
// declared C type, never pasted into the text.
#pragma once
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

class aAlias;
class sFieldsManager;

class sDelBindParam
{
public:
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
    };

    // The value as it stands now: a Long as a 32-bit integer and a Real as a double from
    // their typed values, any other as its text.
    void Add(const aAlias& variable, int number);
    // The field's value of the manager's current record, by the field's type.
    void Add(sFieldsManager& fields, int index, int number);
    int GetSize() const { return static_cast<int>(m_params.size()); }
    const std::vector<Param>& Params() const { return m_params; }
    void shutdown() { m_params.clear(); }
    // Orders the parameters by their numbers and binds each for input on the prepared
    // statement; a driver's refusal raises CDBException.
    void BindParam(SQLHSTMT statement);

private:
    std::vector<Param> m_params;
};
