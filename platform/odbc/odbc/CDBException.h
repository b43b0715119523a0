// The database exception of the layer: the driver's diagnostics in the framework's two
// texts, the return code, and whether the link to the server was lost.
#pragma once
#include <except/CException.h>
#include <odbc/Odbc.h>

#include <string>
#include <string_view>

class CDatabase;

class CDBException : public CException
{
public:
    // An error of the system's own, with no driver diagnostics.
    CDBException(SQLRETURN retCode, std::string error, std::string stateNativeOrigin = {});
    ~CDBException() override;

    // Reads every diagnostic record of the most specific handle that has one. The link
    // counts as lost only on a connection that was open: class 08, 57P01-57P03, 25P03,
    // the driver's text for a lost connection (its prepare gives it under HY000), or the
    // driver's dead-connection flag read after the error.
    static CDBException FromHandles(SQLRETURN retCode, SQLHDBC connection, SQLHSTMT statement,
                                    bool connectionWasOpen);

    std::string GetErrorMessage() const override;
    const char* what() const noexcept override;

    // True when one of the records has this SQLSTATE.
    bool HasState(std::string_view state) const;

    SQLRETURN m_nRetCode;
    // The drivers' messages without their origin prefixes, one line per record.
    std::string m_strError;
    // "State:%s,Native:%ld,Origin:%s" and a line break per record.
    std::string m_strStateNativeOrigin;
    // The link to the server is gone; no later statement on the connection can succeed.
    bool m_connectionLost = false;
};

// Raises the database exception for a failed call on db's connection (and statement).
[[noreturn]] void AfxThrowDBException(SQLRETURN retCode, CDatabase* db, SQLHSTMT statement);
