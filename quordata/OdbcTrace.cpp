// The driver manager's trace and the recordset trace. Trace files are read by people: they
// are written in UTF-8, and no line carries the connection's password.
#include "quordata/CDatabaseEx.h"
#include "quordata/CRecordsetTrace.h"

#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <odbc/ConnectAttributes.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/QtText.h>
#include <waypoint/ProfilePaths.h>

#include <QFileDialog>

#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>

namespace {

// Switches and locates the ODBC driver manager's trace, and keeps a second, separate trace of
// recordsets being opened, closed, listed or failing. The driver manager's part passes attributes
// to ODBC and remembers the file name in the profile. The recordset part hangs on one process-wide
// TraceState: a line is written on open or close once OpenTraceFile has succeeded, the connection
// was added with AddTracedHDBC, and the cursor's letter is among the recordset's own. Lists and
// error reports go to a stream or, by default, to a .trr file named after the trace file.
constexpr const char* DefaultTraceFile = ".\\TraceODBC.log";

// What the whole process shares: the trace file of open and close lines, the traced
// connections, the cursor letters new recordsets take.
struct TraceState
{
    // Closed until OpenTraceFile; while it is closed, opens and closes leave no line and error
    // lists go to the .trr file.
    std::ofstream file;
    // Trace looks a recordset's connection up here; one that was not added is passed over.
    std::vector<SQLHDBC> connections;
    // Letters as CursorLetter gives them: by default forward-only cursors and those of unknown
    // type.
    std::string cursors = "FU";
    // Empty until GetFileNameTraceRecordSets first works the name out; from then on that name
    // stays, even if the trace file changes.
    std::optional<std::string> recordsetFile;
};

TraceState& State()
{
    // Built at the first call, so recordsets constructed during static initialization find it
    // ready.
    static TraceState state;
    return state;
}

// The system's tick count: milliseconds, in 32 bits.
std::int32_t TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Only the low 32 bits are kept, so the count wraps; differences between near lines matter,
    // not the value itself.
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

unsigned long Handle(const void* handle)
{
    // The number only identifies a handle, so that lines about the same connection or statement
    // can be matched.
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

std::string Password(const CDatabase& database)
{
    std::string password;
    // An empty result means there is nothing to hide, and WriteLine then skips its search.
    odbc::ConnectAttributes(database.GetConnect()).Get("PWD", password);
    return password;
}

// The connect string with its password left out.
std::string ConnectWithoutPassword(const CDatabase& database)
{
    odbc::ConnectAttributes attributes(database.GetConnect());
    if (attributes.Has("PWD"))
        attributes.Set("PWD", "");
    return attributes.ToString();
}

// Writes a line of the system's text as UTF-8, the password removed wherever it stands.
void WriteLine(std::ostream& file, std::string line, const std::string& password)
{
    // An empty string is found at every position, so without this test the loop would never end.
    if (!password.empty())
        for (std::size_t at = 0; (at = line.find(password, at)) != std::string::npos;)
            line.replace(at, password.size(), "***");
    // Converted last: the search must run while the line and the password are in the same
    // encoding.
    file << text::Cp1251ToUtf8(line);
}

std::string OsTracePath(const char* path)
{
    return folders::ToOsPath(folders::FromWindowsSeparators(path));
}

}

char CursorLetter(SQLHSTMT statement)
{
    // The driver writes 32 bits of the value.
    SQLULEN type = 0;
    // A failed query must be answered here: type would still be 0, which is
    // SQL_CURSOR_FORWARD_ONLY, and the switch would report 'F'.
    if (!statement
        || !SQL_SUCCEEDED(SQLGetStmtAttr(statement, SQL_ATTR_CURSOR_TYPE, &type, 0, nullptr)))
        return 'U';
    switch (type & 0xffffffffu) {
    case SQL_CURSOR_FORWARD_ONLY:
        return 'F';
    case SQL_CURSOR_KEYSET_DRIVEN:
        return 'K';
    case SQL_CURSOR_DYNAMIC:
        return 'D';
    case SQL_CURSOR_STATIC:
        return 'S';
    default:
        return 'U';
    }
}

// The driver manager's trace.

bool CDatabaseEx::IsTraceOn(bool processWide)
{
    SQLUINTEGER trace = SQL_OPT_TRACE_OFF;
    const SQLHDBC connection = processWide ? SQL_NULL_HDBC : m_hdbc;
    // A null handle addresses the whole process, so a question about a connection that does not
    // exist is answered before the call.
    if (!processWide && !connection)
        return false;
    return SQL_SUCCEEDED(SQLGetConnectAttr(connection, SQL_ATTR_TRACE, &trace, 0, nullptr))
           && trace == SQL_OPT_TRACE_ON;
}

bool CDatabaseEx::SetTrace(bool on, bool processWide)
{
    const bool previous = IsTraceOn(processWide);
    const SQLHDBC connection = processWide ? SQL_NULL_HDBC : m_hdbc;
    // Nothing is sent when the state is already the wanted one. The previous state is returned so
    // that a caller can restore it later.
    if (on != previous)
        SQLSetConnectAttr(connection, SQL_ATTR_TRACE,
                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(
                              on ? SQL_OPT_TRACE_ON : SQL_OPT_TRACE_OFF)),
                          0);
    return previous;
}

void CDatabaseEx::GetTraceFile(std::string& path)
{
    // Zeroed, so that a failed call leaves an empty string to convert and not stray bytes.
    char buffer[512] = {};
    SQLINTEGER length = 0;
    SQLGetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACEFILE, buffer, sizeof buffer, &length);
    path = folders::FromOsPath(buffer);
}

void CDatabaseEx::SetTraceFile(const char* path)
{
    std::string file;
    // A given path is stored in the profile and becomes the default of later calls; null or empty
    // takes the stored one, or DefaultTraceFile when none is stored.
    if (path && *path) {
        WritePrivateProfileStringPP("ODBC", "TraceFile", path);
        file = path;
    } else {
        file = GetPrivateProfileStringPP("ODBC", "TraceFile", DefaultTraceFile);
    }
    // Kept in a variable because the call below takes a pointer into it.
    const std::string os = OsTracePath(file.c_str());
    SQLSetConnectAttr(SQL_NULL_HDBC, SQL_ATTR_TRACEFILE, const_cast<char*>(os.c_str()), SQL_NTS);
}

bool CDatabaseEx::SetTraceFileDlg()
{
    std::string current;
    GetTraceFile(current);
    // The profile's name wins; the driver manager's current file serves only when the profile has
    // none.
    current = GetPrivateProfileStringPP("ODBC", "TraceFile", current.c_str());
    QFileDialog dialog(nullptr, QStringLiteral(u"Сохранять трассировку в файле..."),
                       ui::ToQString(folders::FromWindowsSeparators(current)),
                       QStringLiteral("Trace ODBC Files (*.log);;All Files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("log"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Cancelling leaves both the profile and the driver manager's file as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    SetTraceFile(ui::FromQString(dialog.selectedFiles().front()).c_str());
    return true;
}

std::string CDatabaseEx::GetFileNameTraceRecordSets()
{
    std::optional<std::string>& name = State().recordsetFile;
    if (!name) {
        std::string path;
        GetTraceFile(path);
        if (path.empty())
            path = folders::FromWindowsSeparators(DefaultTraceFile);
        const std::size_t slash = path.find_last_of('/');
        const std::size_t dot = path.find_last_of('.');
        // Only a dot after the last slash starts an extension: "./TraceODBC.log" becomes
        // "./TraceODBC.trr", while "./trace" keeps its leading dot and becomes "./trace.trr".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            path.erase(dot);
        name = path + ".trr";
    }
    return *name;
}

void CDatabaseEx::TraceRecordSets(const char* fileName, const char* message)
{
    const std::string name = fileName ? fileName : GetFileNameTraceRecordSets();
    // Appends, so earlier lists stay; binary mode keeps the "\r\n" of the lines as written. A file
    // that can't be opened drops the list silently.
    std::ofstream file(folders::ToOsPath(name), std::ios::binary | std::ios::app);
    if (!file)
        return;
    TraceRecordSets(&file, message);
}

void CDatabaseEx::TraceRecordSets(std::ostream* file, const char* message)
{
    if (!file)
        return;
    // Needed although the connect string is already stripped: the message or a statement's SQL may
    // hold the password too.
    const std::string password = Password(*this);
    const std::string connect = ConnectWithoutPassword(*this);
    const std::int32_t tick = TickCount();
    WriteLine(*file,
              text::Format("Begin List Recordsets : TickCount %d; HDBC 0x%08lX; %s\r\n", tick,
                           Handle(m_hdbc), connect.c_str()),
              password);
    if (message && *message)
        WriteLine(*file,
                  std::string("Begin Message :\r\n") + message
                      + "\r\nEnd Message\r\nList Recordset:\r\n",
                  password);
    // The columns match those of Trace, with '?' where it writes 'O' or 'C'. Recordsets that are
    // not open are left out.
    for (CRecordset* recordset : GetRecordsets())
        if (recordset->IsOpen())
            WriteLine(*file,
                      text::Format("%d; 0x%08lX; 0x%08lX; ?; %c; %s;\r\n", TickCount(),
                                   Handle(m_hdbc), Handle(recordset->m_hstmt),
                                   CursorLetter(recordset->m_hstmt),
                                   recordset->GetSQL().c_str()),
                      password);
    WriteLine(*file,
              text::Format("End List Recordsets :  TickCount %d; HDBC 0x%08lX; %s\r\n", tick,
                           Handle(m_hdbc), connect.c_str()),
              password);
    file->flush();
}

// The recordset trace.

CRecordsetTrace::CRecordsetTrace(CDatabase* database)
    : CRecordset(database), m_cursors(State().cursors)
{
}

bool CRecordsetTrace::Open(unsigned openType, const char* sql, std::uint32_t options)
{
    // Traced after the base call, since the statement and its cursor type are known only then; a
    // failed open leaves no line.
    const bool opened = CRecordset::Open(openType, sql, options);
    if (opened)
        Trace(true);
    return opened;
}

void CRecordsetTrace::Close()
{
    // Traced before the base call, while the statement can still be asked for its cursor type.
    if (m_hstmt)
        Trace(false);
    CRecordset::Close();
}

char CRecordsetTrace::GetCursorType() const
{
    return CursorLetter(m_hstmt);
}

void CRecordsetTrace::SetCursorsTrace(const char* letters)
{
    // Null or an empty string leaves no letter to match, which silences this recordset's open and
    // close lines.
    m_cursors = std::string(letters ? letters : "").substr(0, 4);
}

void CRecordsetTrace::SetGlobalCursorsTrace(const char* letters)
{
    State().cursors = std::string(letters ? letters : "").substr(0, 5);
}

bool CRecordsetTrace::OpenTraceFile(const char* path)
{
    std::ofstream& file = State().file;
    // A running trace is not replaced: opening truncates the file, so CloseTraceFile must come
    // first.
    if (file.is_open() || !path)
        return false;
    file.open(folders::ToOsPath(path), std::ios::binary | std::ios::trunc);
    return file.is_open();
}

void CRecordsetTrace::CloseTraceFile()
{
    if (State().file.is_open())
        State().file.close();
}

bool CRecordsetTrace::IsTraceFileOpen()
{
    return State().file.is_open();
}

void CRecordsetTrace::AddTracedHDBC(SQLHDBC connection)
{
    // Adding a connection twice does no more than once, as Trace only looks for its presence.
    if (connection)
        State().connections.push_back(connection);
}

void CRecordsetTrace::Trace(bool opened)
{
    TraceState& state = State();
    if (!state.file.is_open() || !m_pDatabase)
        return;
    const SQLHDBC connection = m_pDatabase->m_hdbc;
    if (std::find(state.connections.begin(), state.connections.end(), connection)
        == state.connections.end())
        return;
    // The driver is asked for the cursor type only after the cheaper tests have passed.
    const char letter = GetCursorType();
    if (m_cursors.find(letter) == std::string::npos)
        return;
    WriteLine(state.file,
              text::Format("%d; 0x%08lX; 0x%08lX; %c; %c; %s;\r\n", TickCount(),
                           Handle(connection), Handle(m_hstmt), opened ? 'O' : 'C', letter,
                           GetSQL().c_str()),
              Password(*m_pDatabase));
    // Flushed at once, so the line is out of the stream's buffer even if the program ends
    // abruptly.
    state.file.flush();
}

void CRecordsetTrace::ThrowDBException(SQLRETURN result, SQLHSTMT statement)
{
    if (!statement)
        statement = m_hstmt;
    if (result == SQL_ERROR && m_pDatabase) {
        const CDBException e = CDBException::FromHandles(
            result, m_pDatabase->m_hdbc, statement, m_pDatabase->IsOpen());
        // HY000 is ODBC's general error, the one state reported here; other errors are only
        // thrown.
        if (e.m_strStateNativeOrigin.find("State:HY000") != std::string::npos) {
            std::string error = e.m_strError;
            // Line breaks inside the diagnostics would split the single line of the report.
            std::replace(error.begin(), error.end(), '\n', ' ');
            std::string state = e.m_strStateNativeOrigin;
            std::replace(state.begin(), state.end(), '\n', ' ');
            const std::string line =
                text::Format("%d; 0x%08lX; 0x%08lX; ERROR; %c; %s; %s; %s\r\n", TickCount(),
                             Handle(m_pDatabase->m_hdbc), Handle(statement), GetCursorType(),
                             GetSQL().c_str(), state.c_str(), error.c_str());
            TraceState& trace = State();
            // A CDatabaseEx can list its recordsets, so the error goes out as the message above
            // that list. Another database gets the bare line, and only while the trace file is
            // open.
            if (auto* database = dynamic_cast<CDatabaseEx*>(m_pDatabase)) {
                if (trace.file.is_open())
                    database->TraceRecordSets(&trace.file, line.c_str());
                else
                    database->TraceRecordSets(static_cast<const char*>(nullptr), line.c_str());
            } else if (trace.file.is_open()) {
                WriteLine(trace.file, line, Password(*m_pDatabase));
                trace.file.flush();
            }
        }
    }
    // Raised as every other database error, so that a lost link is marked on the
    // connection as well.
    AfxThrowDBException(result, m_pDatabase, statement);
}
