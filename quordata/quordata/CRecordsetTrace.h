// The recordset trace: recordsets that write a line to the trace file when they open and
// close, and that dump the open recordsets of their connection when the driver reports a
// general error. No line holds the connection's password.
#pragma once
#include <odbc/CRecordset.h>

#include <string>
#include <vector>

class CRecordsetTrace : public CRecordset
{
public:
    explicit CRecordsetTrace(CDatabase* database = nullptr);

    bool Open(unsigned openType = AFX_DB_USE_DEFAULT_TYPE, const char* sql = nullptr,
              std::uint32_t options = none) override;
    void Close() override;
    [[noreturn]] void ThrowDBException(SQLRETURN result,
                                       SQLHSTMT statement = SQL_NULL_HSTMT) override;

    // The letter of the statement's cursor type: F forward-only, K keyset, D dynamic,
    // S static, U anything else.
    char GetCursorType() const;
    // The cursor letters whose opening and closing this recordset writes (4 at most).
    void SetCursorsTrace(const char* letters);
    // The letters every new recordset takes (5 at most; the text is copied).
    static void SetGlobalCursorsTrace(const char* letters);
    // Opens the trace file, emptied; false when it is open already or cannot be opened.
    static bool OpenTraceFile(const char* path);
    static void CloseTraceFile();
    static bool IsTraceFileOpen();
    // Recordsets of this connection are traced.
    static void AddTracedHDBC(SQLHDBC connection);

protected:
    virtual void Trace(bool opened);

private:
    std::string m_cursors;
};

// The cursor letter of a statement, as the trace writes it.
char CursorLetter(SQLHSTMT statement);
