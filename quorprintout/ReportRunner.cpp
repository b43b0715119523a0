// The report runner: the request's checks, one engine application per connection, opening
// and preparing the report, and its output (printed, a modal viewer or an MDI window).
#include <quorprintout/QuorPrintout.h>

#include "QuorPrintoutResources_p.h"
#include "ReportViewers_p.h"

#include <quorprintout/ReportPreparation.h>

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t FlagPrint = 0x800;
constexpr std::uint32_t FlagNoPrintDialog = 0x400;
constexpr std::uint32_t FlagModal = 0x20;

// One application per connection. A connection is known by its object, its handle and
// the number of its open together: the driver hands out freed handle values again, so a
// connection closed and opened again is bound afresh, and another connection that gets an
// old handle value is not taken for the one that had it.
struct CCR_App_HDBC
{
    const CDatabase* connection = nullptr;
    SQLHDBC hdbc = SQL_NULL_HDBC;
    std::uint64_t openSerial = 0;
    std::unique_ptr<report::Application> pApp;

    bool Is(const CDatabase& database) const
    {
        return connection == &database && hdbc == database.m_hdbc &&
               openSerial == database.GetOpenSerial();
    }
};

std::vector<CCR_App_HDBC>& ApplicationTable()
{
    static std::vector<CCR_App_HDBC> table;
    return table;
}

report::ReportEngine*& Engine()
{
    static report::ReportEngine* engine = nullptr;
    return engine;
}

std::string Text(std::uint32_t id)
{
    CSetResourceHandle resources(&quorprintout::Resources());
    return ui::LoadString(id);
}

std::vector<CCR_App_HDBC>::iterator EntryOf(const CDatabase& connection)
{
    std::vector<CCR_App_HDBC>& table = ApplicationTable();
    return std::find_if(table.begin(), table.end(),
                        [&](const CCR_App_HDBC& entry) { return entry.Is(connection); });
}

void RemoveEntry(const CDatabase& connection)
{
    const auto entry = EntryOf(connection);
    if (entry != ApplicationTable().end())
        ApplicationTable().erase(entry);
}

// The bound application of the connection, made and bound on its first report; null with
// the reason in `error`.
report::Application* ApplicationOf(CDatabase& connection, std::string& error)
{
    std::vector<CCR_App_HDBC>& table = ApplicationTable();
    auto entry = EntryOf(connection);
    if (entry != table.end()) {
        if (entry->pApp)
            return entry->pApp.get();
        error = Text(7006);
        table.erase(entry);
        return nullptr;
    }
    table.push_back({&connection, connection.m_hdbc, connection.GetOpenSerial(), nullptr});

    report::ReportEngine* engine = Engine();
    std::unique_ptr<report::Application> application =
        engine ? engine->CreateApplication() : nullptr;
    if (!application) {
        error = Text(7006);
        if (!engine)
            error += "\n" + Text(7030);
        RemoveEntry(connection);
        return nullptr;
    }
    int bound = -1;
    try {
        bound = application->BindConnection(connection);
    } catch (...) {
        // The next report on this connection makes and binds a fresh application.
        RemoveEntry(connection);
        throw;
    }
    if (bound != 0) {
        error = Text(7013);
        RemoveEntry(connection);
        return nullptr;
    }
    // The vector may have moved while the application was made: find the entry again.
    entry = EntryOf(connection);
    entry->pApp = std::move(application);
    return entry->pApp.get();
}

int Output(const std::shared_ptr<report::OpenedReport>& report, const CReportProfile& profile,
           std::string& error)
{
    const quorprintout::ViewerOptions options = quorprintout::ViewerOptionsOf(profile.dwFlags);
    if (profile.dwFlags & FlagPrint) {
        const int copies = profile.nCopies > 0 ? profile.nCopies : 1;
        report->PrintOut(!(profile.dwFlags & FlagNoPrintDialog),
                         static_cast<std::int16_t>(copies));
        return 1;
    }
    if (profile.dwFlags & FlagModal) {
        QWidget* parent = profile.pParentWnd ? profile.pParentWnd : ui::MainWindow();
        const int result = quorprintout::RunModalReport(report, options, parent);
        if (result == quorprintout::NoViewerInstalled || result == -1 || result == IDABORT) {
            error = Text(7015);
            return 0;
        }
        return 1;
    }
    switch (quorprintout::OpenReportWindow(report, options)) {
    case quorprintout::WindowResult::Opened:
        return 1;
    case quorprintout::WindowResult::NoViewer:
        error = Text(7015);
        return 0;
    case quorprintout::WindowResult::NoDocument:
        break;
    }
    error = Text(7009);
    return 0;
}

int RunChecked(const CReportProfile& profile, std::string& error)
{
    CWaitCursor wait;
    report::Application* application = ApplicationOf(*profile.pConnection, error);
    if (!application)
        return 0;
    const std::shared_ptr<report::OpenedReport> report =
        application->OpenReport(profile.strReportFile, 0);
    if (!report) {
        error = text::Format(Text(7011).c_str(), profile.strReportFile.c_str());
        return 0;
    }
    if (!profile.strQuery.empty())
        report->SetSQLQueryString(profile.strQuery);
    if (!profile.strTitle.empty())
        report->SetReportTitle(profile.strTitle);
    PrepareReport(*report, profile);
    return Output(report, profile, error);
}

}

namespace report {

EngineError::EngineError(std::string source, std::string description)
    : m_source(std::move(source)), m_description(std::move(description))
{
}

const char* EngineError::what() const noexcept
{
    return m_description.c_str();
}

void RegisterReportEngine(ReportEngine* engine)
{
    Engine() = engine;
}

ReportEngine* RegisteredReportEngine()
{
    return Engine();
}

}

int RunCRReport(const CReportProfile& profile, std::string& error)
{
    if (!profile.pfnGetValue) {
        error = Text(7000);
        return 0;
    }
    if (profile.strReportFile.empty()) {
        error = Text(7001);
        return 0;
    }
    if (!profile.pConnection || profile.pConnection->m_hdbc == SQL_NULL_HDBC) {
        error = Text(7004);
        return 0;
    }
    try {
        return RunChecked(profile, error);
    } catch (const report::EngineError& e) {
        error += e.Source() + "\n" + e.Description();
    } catch (const CDBException& e) {
        error = e.m_strError;
    } catch (const CException& e) {
        error = e.GetErrorMessage().substr(0, 511);
    } catch (...) {
        error += "unknown error";
    }
    return 0;
}

void CloseAllCRApplication()
{
    std::vector<CCR_App_HDBC>& table = ApplicationTable();
    for (CCR_App_HDBC& entry : table)
        entry.pApp.reset();
    std::vector<CCR_App_HDBC>().swap(table);
}
