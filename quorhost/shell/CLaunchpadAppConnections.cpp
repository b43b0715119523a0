// The connections of the application: the slots, the list of named connections, the
// thread and report connections, application roles and the look-up documents.
#include "shell/CLaunchpadApp.h"

#include "shell/sLUArray.h"
#include "shell/sSqlManagerArray.h"

#include <interpreter/sSqlManager.h>
#include <interpreter/sXSet.h>
#include <odbc/CDBException.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <cstdlib>

// Keeps the program's connections: a list of named ones that m_connections owns, plus separate
// thread and report connections modelled on the first. The active connection is a borrowed pointer
// in the runtime host, moved by SetActiveConnect, Logout and GetNewSqlManager, so whatever removes
// a connection from the list must also reset it. The first connection has to exist before the
// other two can be opened. Queries made here directly on ODBC hold the sXSet::m_crit_ODBC lock
// while they run.
sSqlManager* CLaunchpadApp::GetConnect(const char* name)
{
    return m_connections->FindConnection(name);
}

// Returns the position in the list, or -1 for an unknown name, in which case the active connection
// stays as it was.
int CLaunchpadApp::SetActiveConnect(const char* name)
{
    int index = -1;
    if (sSqlManager* connection = m_connections->FindConnection(name, &index))
        sRuntimeHost::SetActiveConnect(connection);
    RefreshTitle();
    return index;
}

// Finds the connection by making it the active one and comparing before and after. If nothing
// changed, because the name is unknown or already active, the result is 0 and nothing is removed.
int CLaunchpadApp::Logout(const char* name)
{
    sSqlManager* before = GetActiveConnect();
    const int index = SetActiveConnect(name);
    sSqlManager* found = GetActiveConnect();
    if (found == before) {
        ResetActiveConnect();
        RefreshTitle();
        return 0;
    }
    // The first connection is never removed, though the result is still 1. Removing another ends
    // the object the host holds as active, so ResetActiveConnect has to follow at once.
    if (found != GetFirstConnect() && index >= 0)
        m_connections->RemoveAt(index);
    ResetActiveConnect();
    RefreshTitle();
    return 1;
}

// The list owns the new manager and the caller only borrows it. It becomes active at once, before
// anyone has opened it.
sSqlManager* CLaunchpadApp::GetNewSqlManager()
{
    sSqlManager* connection = m_connections->Add(std::make_unique<sSqlManager>());
    sRuntimeHost::SetActiveConnect(connection);
    return connection;
}

sSqlManager* CLaunchpadApp::GetThreadConnect()
{
    return GetThreadConnectPtr() ? GetThreadConnectPtr() : GetActiveConnect();
}

// Opens the connection that then serves both as thread and as resource connection. False if there
// is no first connection or the opening fails; the host is then not given the new one.
bool CLaunchpadApp::OpenThreadConnect()
{
    sSqlManager* first = GetFirstConnect();
    if (!first)
        return false;
    m_threadConnection = std::make_unique<sSqlManager>();
    m_threadConnection->SetAttributes("", *first);
    bool opened = false;
    try {
        // A connect text from the command line wins; without one the first connection is cloned.
        if (!m_threadConnectText.empty())
            opened = m_threadConnection->OpenEx(m_threadConnectText.c_str(), 8, true) != 0;
        else
            opened = m_threadConnection->OpenLikeMe(*first, 2) != 0;
    } catch (const CDBException&) {
        opened = false;
    }
    if (!opened) {
        m_threadConnection.reset();
        return false;
    }
    SetThreadConnect(m_threadConnection.get());
    SetResourceConnect(m_threadConnection.get());
    return true;
}

// Puts the role on the open thread connection, then on each open one in the list, and stops at the
// first refusal. If the second of three refuses, the first keeps the role and the third is not
// asked. Closed connections are passed over, so with none open the result is true. The report
// connection takes its role from the first when it is made.
bool CLaunchpadApp::SetAppRole(const shell::TAppRole& role)
{
    const auto put = [&role](sSqlManager* connection) {
        try {
            connection->SetAppRole(role.m_strName.c_str(), role.m_strPassword.c_str());
            return true;
        } catch (const CDBException& e) {
            sRuntimeHost* host = sRuntimeHost::Current();
            if (host)
                host->PutInDebug(e.m_strError, 1, 8009);
            return false;
        }
    };
    if (sSqlManager* thread = GetThreadConnectPtr(); thread && thread->IsOpen())
        if (!put(thread))
            return false;
    for (int i = 0; i < m_connections->GetSize(); ++i) {
        sSqlManager* connection = m_connections->GetAt(i);
        if (connection->IsOpen() && !put(connection))
            return false;
    }
    return true;
}

// Returns the report connection while it is open, else builds a new one that carries the first
// one's language and date settings.
sSqlManager* CLaunchpadApp::GetReportConnect()
{
    if (m_reportConnection && m_reportConnection->IsOpen())
        return m_reportConnection.get();
    sSqlManager* first = GetFirstConnect();
    if (!first || !first->IsOpen())
        return nullptr;
    try {
        // The report connection is the first one's clone: its connect string as the first
        // was opened with, never one pasted together from parts.
        std::string language, dateFormat, dateFirst;
        // The option query exists on SQL Server only. Elsewhere the three texts stay empty and no
        // batch is sent. The block also ends the record set and the lock before the clone is
        // opened.
        if (first->Dialect() == odbc::ServerDialect::SqlServer) {
            sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
            CODBCRecord options(first);
            options.Open(CRecordset::forwardOnly, "DBCC USEROPTIONS", CRecordset::readOnly);
            while (!options.IsEOF()
                   && (language.empty() || dateFormat.empty() || dateFirst.empty())) {
                std::string option;
                std::string value;
                options.GetFieldData(0, option, 0);
                options.GetFieldData(1, value, 0);
                if (text::EqualNoCase(option, "language"))
                    language = value;
                else if (text::EqualNoCase(option, "dateformat"))
                    dateFormat = value;
                else if (text::EqualNoCase(option, "datefirst"))
                    dateFirst = value;
                options.MoveNext();
            }
        }
        auto report = std::make_unique<sSqlManager>();
        report->SetAttributes("", *first);
        if (!report->OpenLikeMe(*first, 2))
            return nullptr;
        // Language comes first because SET LANGUAGE also changes the date format and first
        // weekday, which would undo the lines after it. With us_english, mdy and 7 the batch is
        // SET LANGUAGE 'us_english', SET DATEFORMAT mdy and SET DATEFIRST 7, each on its own line.
        std::string batch;
        if (!language.empty())
            batch += "SET LANGUAGE '" + language + "'";
        if (!dateFormat.empty())
            batch += "\nSET DATEFORMAT " + dateFormat;
        if (!dateFirst.empty())
            batch += "\nSET DATEFIRST " + dateFirst;
        if (!batch.empty()) {
            sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
            report->ExecuteSQL(batch.c_str());
        }
        report->CopyAppRole(first);
        // Stored only once everything has succeeded, so a half-prepared connection is never handed
        // out.
        m_reportConnection = std::move(report);
        return m_reportConnection.get();
    } catch (const CDBException&) {
        return nullptr;
    }
}

void CLaunchpadApp::RefreshTitle() {}

void CLaunchpadApp::CloseLookUpDocuments()
{
    m_lookUps->CloseAll();
}

void CLaunchpadApp::CloseLookUpByTable(const sTable* table)
{
    m_lookUps->CloseByTable(table);
}

// Reads the station number into the alias CURSTATION. No connection or no row counts as success
// and leaves the alias alone; a value that is neither number nor text gives false. Text is read up
// to its first non-digit, so 12a gives 12.
bool CLaunchpadApp::GetCurStation()
{
    sSqlManager* connection = GetActiveConnect();
    if (!connection)
        return true;
    try {
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        if (!connection->GetOneRecord("exec dbo.des_getcurstation", row) || row.GetSize() < 1)
            return true;
        const CDBVariantEx& value = row.GetAt(0)->m_varValue;
        std::int32_t station = 0;
        if (value.m_dwType == DBVT_LONG) {
            station = value.m_lVal;
        } else if (value.m_dwType == DBVT_STRING && value.m_pstring) {
            station = static_cast<std::int32_t>(std::strtol(value.m_pstring->c_str(), nullptr, 10));
        } else {
            return false;
        }
        connection->put_Int_Alias("CURSTATION", station, 0);
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        ui::AppMessageBox(e.m_strError, MB_ICONERROR | MB_OK);
        return false;
    }
}

bool CLaunchpadApp::IsProgressDlg() const
{
    if (m_nBatchCount != 0)
        return true;
    for (int index = 0; index < m_connections->GetSize(); ++index)
        if (sSqlManager* connection = m_connections->GetAt(index);
            connection && connection->IsProgressVisible())
            return true;
    // The thread connection is owned apart from the list, so the loop above does not reach it.
    if (sSqlManager* thread = GetThreadConnectPtr();
        thread && thread->IsOpen() && thread->IsProgressVisible())
        return true;
    return sSqlManager::PoolShowsProgress();
}
