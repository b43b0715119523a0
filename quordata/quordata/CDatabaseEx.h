// The ODBC connection of every program and library of the system: a connect string that
// stays readable (login, password and application name read back, a second connection
// opened like the first), driver and server information, connection options.
#pragma once
#include <quordata/CDBTypedPtrArrayEx.h>

#include <odbc/CDatabase.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CArrayPointParam;
class CDBFieldValue;
class CODBCFieldInfoEx;
class CODBCParamInfoEx;
class CODBCStringValue;

struct SYSTEMTIME;

class CDatabaseEx : public CDatabase
{
public:
    CDatabaseEx();
    ~CDatabaseEx() override;

    // Every open of this class adds noOdbcDialog.
    bool OpenEx(const char* connect, std::uint32_t options = 0) override;
    // Opens this connection with the other's connect string, the data source replaced
    // when `dataSource` is given; options -1 take the other's access mode.
    bool OpenDBEx(const CDatabaseEx& other, const char* dataSource = nullptr,
                  std::uint32_t options = static_cast<std::uint32_t>(-1));
    // 1 when opened, 0 when not: a database error comes back in `error` (and in a message
    // box with the exclamation icon when `showMessage`).
    int OpenDBExStr(const char* connect, bool showMessage, std::string& error);
    // Opens the connection, asking for the login with the login dialog (CLoginDlg) of
    // the allowed drivers: a data source of trusted connection is tried without asking
    // when a login is given. The dialog stays until the connection opens or the user
    // cancels (false); a refused login is shown there.
    virtual bool OpenExLogonDlg(const char* dsn, const char* login, const char* appName,
                                std::uint32_t options, const char** driverNames,
                                std::int16_t driverCount, bool lockDSN);

    // "DSN=…;UID=…;PWD=…;APP=…" from the connect string, values quoted where needed;
    // empty when closed.
    std::string GetShortConnect() const;

    // These raise CDBException (SQL_INVALID_HANDLE) on a closed connection.
    // The login: for a data source of trusted connection the process's user, else UID.
    void GetUserNameA(std::string& out);
    void GetPassword(std::string& out);
    void GetAppName(std::string& out);
    void GetHostName(std::string& out);
    // Driver information; these also raise when the driver answers anything but
    // SQL_SUCCESS, a value cut to the 255 characters asked for included.
    void GetDSN(std::string& out);
    void GetServerName(std::string& out);
    // The driver's file name with "(ODBC)" appended, and its version.
    void GetDriverName(std::string& name, std::string& version);
    void GetDBMSName(std::string& name, std::string& version);

    // Driver information of any kind; a failing call raises.
    std::string SQLGetInfoString(std::uint16_t infoType);
    std::uint16_t SQLGetInfoShort(std::uint16_t infoType);
    std::uint32_t SQLGetInfoLong(std::uint16_t infoType);

    // openReadOnly when the connection is read-only, else 0 (also when closed).
    std::uint32_t GetConnectOption() const;
    [[nodiscard]] bool SetConnectOption(std::uint16_t attribute, std::uint32_t value);
    bool IsAsyncConnect();
    bool IsAsyncStatement();
    bool SetAsyncModeOn();

    std::uint32_t GetQueryTimeout() const { return m_dwQueryTimeout; }
    std::uint32_t GetUpdateOptions() const { return m_dwUpdateOptions; }
    bool IsSetRole() const { return !m_appRoleName.empty(); }

    // Closing ends the session and with it the application role: the role is forgotten
    // (and its password wiped), so a reopened connection is never believed to have it.
    void Close() override;

    // The repository version check: the program's version a.b.c.d fits when b is the
    // repository's [ResVer] and c its [ModelVer]. Shows the message of a misfit, a missing
    // version or a database error and answers false; never raises.
    bool CheckModelVer(const std::string& required);
    // The first column of the first row of `sql` as a 32-bit number; a missing row or a
    // database error is shown and gives false.
    bool GetVersion(const std::string& sql, std::int32_t& value);
    // "%d.%d.%d.%d" of the repository's four version numbers; empty (message shown) when
    // there are none or the query fails.
    std::string GetVersion();

    // Server queries. They raise CDBException; an empty text or 0 without a row.
    std::string GetSuser_sname();
    std::string GetCurrentuser();
    std::string GetSERVERNAME();
    std::string GetDB_Name();
    std::int32_t GetTrancount();
    // The last identity as text (empty for a null; `out` unchanged without a row).
    void GetIDENTITY(std::string& out);
    // The last identity; 0 for a null, -1 without a row.
    std::int32_t GetIDENTITY();
    // The server's time; all zero without a row.
    void GetDate(SYSTEMTIME& out);
    // The table and column are checked to be names and quoted; a text that is not a name
    // raises CDBException without reaching the server. 0 without a row or for a null.
    std::int32_t GetMaxDataLengthField(const char* table, const char* column);
    std::int32_t GetMaxRecordCount(const char* table);

    // Activates an application role on the server and holds its name and password. The
    // same role again (ignoring case) does nothing; another one while a role is held
    // raises CDBException (-1). The password reaches no ODBC trace, the connection's or
    // the process's. A failure is handed to FatalDBError and raised again.
    virtual void SetAppRole(const char* name, const char* password);
    // Gives this connection the role of `other` (nothing when it has none); raises as
    // SetAppRole when this connection holds another role.
    void CopyAppRole(CDatabaseEx* other);
    // The same from a role's name and password copied from another connection (an empty
    // name: that connection had none).
    void CopyAppRole(const std::string& name, const std::string& password);
    // The statement text that activates the held role, password included (never trace or
    // log it); empty when no role is held.
    std::string GetRoleCMD() const;

    [[noreturn]] void ThrowDBException(SQLRETURN result,
                                       SQLHSTMT statement = SQL_NULL_HSTMT) override;

    // Runs a statement text with the parameters' arrays bound. For an INSERT (of one set of
    // parameters) `identity` receives the new row's identity, read in the same text. An
    // error in any statement of the text raises, a later one too.
    void ExecuteSQL_Ex(const char* sql, CArrayPointParam* params = nullptr,
                       CODBCStringValue* identity = nullptr);
    // Runs a query and reads its first row into `row` (emptied first), one item per
    // column; false when the first result with columns has no row (the items then hold
    // the descriptions and null values). A text without a result gives true and no items.
    bool GetOneRecord(const char* sql, CDBTypedPtrArrayEx<CDBFieldValue*>& row,
                      CArrayPointParam* params = nullptr, bool forwardOnly = false);
    // Prepares the text and describes its result columns and parameters; either pointer
    // may be null. The first parameter of "{? = call ...}" is its output.
    void GetSQLFieldParamInfo(const char* sql, std::vector<CODBCFieldInfoEx>* columns,
                              std::vector<CODBCParamInfoEx>* parameters);
    // The text appended to an INSERT to read its identity in the same batch.
    virtual const char* GetIdentityScript() const;

    // The driver manager's trace, of this connection or of the whole process. The driver
    // manager traces every connection once any is traced, and connects are never traced
    // (they would log the password).
    bool IsTraceOn(bool processWide);
    // Returns the state before.
    bool SetTrace(bool on, bool processWide);
    // The driver manager's trace file, as a system text.
    static void GetTraceFile(std::string& path);
    // A path given is remembered in the settings ("ODBC", "TraceFile"); without one the
    // setting's, else ".\TraceODBC.log", is used.
    static void SetTraceFile(const char* path);
    // Lets the user choose the trace file; false when cancelled.
    static bool SetTraceFileDlg();
    // The recordset trace file: the driver manager's trace file with the extension
    // ".trr", fixed at its first use in the process.
    static std::string GetFileNameTraceRecordSets();
    // Appends the list of this connection's open recordsets to a file (null: the
    // recordset trace file); a file that cannot be opened is skipped.
    void TraceRecordSets(const char* fileName, const char* message);
    void TraceRecordSets(std::ostream* file, const char* message);

protected:
    // The application role active on this connection and its password; empty when none.
    std::string m_appRoleName;
    std::string m_appRolePassword;

private:
    void RequireOpen();
    void DriverText(std::uint16_t infoType, std::string& out);
    template <class Number>
    Number InfoNumber(std::uint16_t infoType);
};

// The value of the part `key` ("PWD=" or "PWD") of a connect string; false and an empty
// value when it has none. Keys match at the start of a part, ignoring case.
bool GetPartOfString(const char* connect, const char* key, std::string& out);
// Sets the part `key` (the first one; repeats are removed), or appends it.
void SetPartOfString(std::string& connect, const char* key, const char* value);

// The data source is defined with Trusted_Connection=Yes (system definitions, then the
// user's).
bool IsTrustedConnection(const char* dataSource);
// The data source is defined and, when driverPart is given, its driver's name contains it.
bool IsDSNDriver(const char* dataSource, const char* driverPart);
