// The library-wide state of the permission library, one per process: its module handle,
// its error handler, the connection its entry points lend it, the global permission
// options, and the shortcuts through which every part of it reaches the database.
#pragma once
#include <quorcore/DatabaseFunctions.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDatabase;
class CErrorHandler;
class QWidget;
struct TPOptions;

namespace gatehouse {

void* ModuleHandle();
// Its caption is the library's file name followed by " : Ошибка".
const CErrorHandler& ErrorHandler();

// Set only while an entry point of the library runs; null outside them. Returns the
// previous connection.
CDatabase* CurrentConnection();
CDatabase* SetCurrentConnection(CDatabase* database);

// The options every permission set reads unless it was given its own; both flags clear
// when the library is loaded.
TPOptions& GlobalOptions();

// The shortcuts: with showErrors the library's error handler shows a failure, otherwise
// it stays silent. A null connection means the current connection where noted.
// (current connection)
bool Execute(const char* sql, bool showErrors, QWidget* parent = nullptr,
             CDatabase* database = nullptr);
bool ExecuteInTransaction(const char* sql, bool showErrors, QWidget* parent = nullptr,
                          CDatabase* database = nullptr);
// A recordset without a connection is bound to the current one first.
template <class Recordset>
bool OpenRecordset(Recordset& recordset, const char* sql, bool showErrors,
                   QWidget* parent = nullptr);
// The statements one after another in one transaction of the connection: all of them or,
// at the first failure, none. Inside a pending transaction they join it, and a failure
// rolls it back. (current connection)
bool ExecuteStatements(const std::vector<std::string>& statements, bool showErrors,
                       QWidget* parent = nullptr, CDatabase* database = nullptr);
// The first column of the first row; 0 without a row, -1 on failure. (current connection)
int Count(const char* sql, bool showErrors, QWidget* parent = nullptr,
          CDatabase* database = nullptr);
bool CurrentUser(CDatabase* database, std::string& user, bool showErrors,
                 QWidget* parent = nullptr);
// 1 a value, -1 no row, -2 null, 0 failure.
int LoadText(CDatabase* database, const char* sql, std::string& value, bool showErrors,
             QWidget* parent = nullptr);
// 1 member, 0 not a member, -1 the question failed.
int RoleMember(CDatabase* database, const char* role, bool serverRole, bool showErrors,
               QWidget* parent = nullptr);
// A box of the library's error handler; a null caption gives its default caption.
int MessageBox(std::string_view text, QWidget* parent, const char* caption,
               std::uint32_t style);

// The text between the two quote characters, each closing one inside doubled.
std::string Quote(std::string_view text, char open, char close);
// A text as a string literal, its quotes doubled; a name as a bracket-quoted identifier,
// its closing brackets doubled.
std::string Literal(std::string_view text);
std::string Identifier(std::string_view name);

namespace detail {
const CErrorHandler* Handler(bool showErrors);
}

template <class Recordset>
bool OpenRecordset(Recordset& recordset, const char* sql, bool showErrors, QWidget* parent)
{
    if (!recordset.m_pDatabase)
        recordset.m_pDatabase = CurrentConnection();
    return OpenRecordSet(recordset, sql, detail::Handler(showErrors), parent);
}

}
