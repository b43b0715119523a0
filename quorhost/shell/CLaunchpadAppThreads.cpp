// Script workers: THREAD starts a script text on a thread of its own, on a connection of
// its own or a copy of the caller's attributes, and WAIT waits for one or stops it. The
// interface thread serves the workers' hand-overs while it waits for them, and the exit
// stops every worker, cancels its statement and waits a bounded time.
#include "shell/CLaunchpadApp.h"

#include "shell/HandOver.h"
#include "shell/RunFolder.h"
#include "shell/sThreadArray.h"
#include "shell/sXFunction.h"

#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sUtil.h>
#include <interpreter/sXSet.h>
#include <odbc/CDBException.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

// What a worker takes over when it starts.
struct WorkerStart
{
    std::string name;
    std::string script;
    // The connection object, made on the caller's thread as a copy of the caller's.
    std::unique_ptr<sSqlManager> connection;
    // The worker's own state, with the variables and procedures the caller saw when it
    // started the worker.
    std::unique_ptr<sRuntimeHost::ThreadState> state;
    // What an own connection takes from the caller's, copied when the worker starts: the
    // caller goes on running (and changing its mode) while the worker opens.
    sSqlManager::LikeMe caller;
    // A full connect string of the LOGIN text; empty for the caller's.
    std::string connect;
    bool login = false;
    bool low = false;
    // 0 once, -1 once and then held until stopped, above 0 the period in milliseconds.
    long period = 0;
};

// A word at the start of the text, whole; the text after it.
bool TakeWord(std::string_view& text, std::string_view word)
{
    text = text::TrimView(text);
    if (text.size() < word.size() || !text::StartsWithNoCase(text, word))
        return false;
    if (text.size() > word.size() && !std::isspace(static_cast<unsigned char>(text[word.size()])))
        return false;
    text.remove_prefix(word.size());
    return true;
}

// The options after the name: LOGIN or NOLOGIN first, then SAVE [n], LOW, HIGH as whole
// words outside quotes, the rest the connect text.
void ReadOptions(std::string_view options, WorkerStart& start, std::string& connectText,
                 bool& quoted)
{
    if (TakeWord(options, "LOGIN"))
        start.login = true;
    else if (!TakeWord(options, "NOLOGIN"))
        return;
    std::string rest;
    while (!(options = text::TrimView(options)).empty()) {
        if (options.front() == '\'' || options.front() == '"') {
            const char quote = options.front();
            const std::size_t end = options.find(quote, 1);
            const std::string_view inner =
                options.substr(1, end == std::string_view::npos ? end : end - 1);
            connectText = std::string(inner);
            quoted = true;
            options = end == std::string_view::npos ? std::string_view() : options.substr(end + 1);
            continue;
        }
        const std::size_t blank = options.find_first_of(" \t\r\n");
        const std::string_view word = options.substr(0, blank);
        options = blank == std::string_view::npos ? std::string_view() : options.substr(blank);
        if (text::EqualNoCase(word, "SAVE")) {
            std::string_view next = text::TrimView(options);
            const std::size_t end = next.find_first_not_of("0123456789");
            const std::string_view digits = next.substr(0, end);
            const long period = digits.empty() ? 0 : std::stol(std::string(digits));
            start.period = period > 0 ? period : -1;
            if (!digits.empty())
                options = next.substr(digits.size());
        } else if (text::EqualNoCase(word, "LOW")) {
            start.low = true;
        } else if (text::EqualNoCase(word, "HIGH")) {
            // Accepted; the worker keeps the normal priority.
        } else {
            if (!rest.empty())
                rest += ' ';
            rest += word;
        }
    }
    if (!quoted && !rest.empty())
        connectText = rest;
}

// A full connect string: one that names a data source or a driver.
bool IsFullConnectString(const std::string& text)
{
    const std::string upper = text::ToUpper(text);
    return upper.find("DSN") != std::string::npos || upper.find("DRIVER=") != std::string::npos;
}

// Runs the script as the worker's period says; the code of the last run.
int RunScript(sSqlManager& connection, const std::string& script, long period,
              sThreadStruct& record)
{
    for (;;) {
        std::string text = script;
        const int result = connection.sqlPrepare(text.data(), true);
        if (period == 0)
            return result > 0 ? result : 0;
        if (result > 0)
            return result;
        if (period < 0) {
            shell::WaitForAny({&record.StopEvent()}, std::nullopt);
            return 0;
        }
        if (shell::WaitForAny({&record.StopEvent()}, std::chrono::milliseconds(period)) == 0)
            return 0;
    }
}

}

void CLaunchpadApp::RunWorker(std::shared_ptr<void> started, sThreadStruct& record)
{
    auto* start = static_cast<WorkerStart*>(started.get());
    if (start->low)
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    std::unique_ptr<sRuntimeHost::ThreadState> state = std::move(start->state);
    std::unique_ptr<sSqlManager> connection = std::move(start->connection);
    connection->SetThread();
    state->connection = connection.get();
    std::optional<sRuntimeHost::ThreadStateScope> own(state.get());
    // The worker's own link is its own: losing it ends this worker, not the program.
    const quordata::LocalLostLink localLink;
    int code = 0;
    try {
        if (start->login) {
            const bool opened = connection->OpenLikeMe(
                start->caller, 2, start->connect.empty() ? nullptr : start->connect.c_str());
            text::Wipe(start->connect);
            text::Wipe(start->caller.connect);
            text::Wipe(start->caller.rolePassword);
            if (!opened) {
                code = 8073;
                PutInDebug("THREAD " + start->name + ": the connection did not open", 1, code);
            } else {
                connection->SetName(start->name.c_str());
                code = RunScript(*connection, start->script, start->period, record);
            }
        } else {
            code = RunScript(*connection, start->script, start->period, record);
        }
    } catch (const sException& error) {
        code = error.m_code > 0 ? error.m_code : 8009;
    } catch (const CDBException& error) {
        code = error.m_nRetCode > 0 ? static_cast<int>(error.m_nRetCode) : 8009;
    } catch (...) {
        code = 8009;
    }
    if (code != 0 && code != 8073)
        PutInDebug("THREAD " + start->name + ": ended with code " + std::to_string(code), 1,
                   code);
    record.SetExitCode(code);
    {
        // The connection leaves the application's slots under the shared state.
        std::lock_guard lock(SharedState());
        connection.reset();
    }
    own.reset();
    state.reset();
    Threads().RemoveSelf(record);
}

std::int32_t CLaunchpadApp::xDoThread(CDatabaseEx* database, char* text, std::string* result,
                                      QWidget*, bool (*)(const char*, std::string&))
{
    sSqlManager& caller = sXFunction::Connection(database);
    CLaunchpadApp* app = App();
    if (!app)
        return 0;
    std::string whole = text ? text : "";
    text::Trim(whole);
    std::string_view rest = whole;
    if (TakeWord(rest, "WAIT")) {
        const std::size_t comma = rest.find(',');
        const std::string name(text::TrimView(rest.substr(0, comma)));
        const long time = comma == std::string_view::npos
                              ? 0
                              : std::strtol(std::string(rest.substr(comma + 1)).c_str(), nullptr,
                                            10);
        return sXFunction::ReturnValue(caller, result,
                                       std::to_string(app->WaitForWorker(name, time)));
    }
    char* first = whole.data();
    char* script = sUtil::NextChr(first, ',', 1);
    std::string item = first;
    text::Trim(item);
    const std::size_t blank = item.find_first_of(" \t\r\n");
    auto start = std::make_shared<WorkerStart>();
    start->name = item.substr(0, blank);
    if (start->name.empty() || start->name[0] != '@' || app->Threads().FindThread(start->name))
        sSqlManager::ThrowException(8062, item.c_str());
    std::string connectText;
    bool quoted = false;
    if (blank != std::string::npos)
        ReadOptions(std::string_view(item).substr(blank), *start, connectText, quoted);
    script = const_cast<char*>(sUtil::skipBlank(script));
    if (*script == ':')
        start->script = sXFunction::GetVarText(script);
    else
        start->script = sUtil::delLastASTERISK(script, 0);
    const bool full = quoted && IsFullConnectString(connectText);
    start->state = app->CopyForWorker();
    start->connection = std::make_unique<sSqlManager>(
        caller, !full && !connectText.empty() ? connectText.c_str() : nullptr);
    if (full)
        start->connect = std::move(connectText);
    text::Wipe(connectText);
    if (start->login)
        caller.CopyForOpenLikeMe(start->caller);
    const std::string name = start->name;
    if (!app->Threads().Start(name, [app, start](sThreadStruct& record) {
            app->RunWorker(start, record);
        }))
        sSqlManager::ThrowException(8060, name.c_str());
    return 0;
}

int CLaunchpadApp::WaitForWorker(const std::string& name, long milliseconds)
{
    const std::shared_ptr<sThreadStruct> record = Threads().Hold(name);
    if (!record)
        return 0;
    const bool here = m_handOver->OnInterfaceThread();
    if (milliseconds > 0) {
        const int code = record->ExitCode();
        if (here)
            m_handOver->WaitServing([&record] { return record->Finished(); },
                                    std::chrono::milliseconds(milliseconds));
        else
            record->killThread(std::chrono::milliseconds(milliseconds));
        return code;
    }
    // Stopped: told to stop, its running statement cancelled, then waited for at most the
    // bound, serving what it hands over meanwhile.
    Threads().RemoveKey(name);
    record->StopEvent().Set();
    const std::thread::id worker = record->WorkerId();
    const auto ended = [&record, worker] {
        if (record->Finished())
            return true;
        sXSet::CancelIfRunning(worker, sXSet::GetRunningStatement(worker));
        return false;
    };
    const bool finished = here ? m_handOver->WaitServing(ended, m_workerWaitLimit)
                               : (record->killThread(m_workerWaitLimit), ended());
    if (!finished) {
        ui::AppMessageBox(text::Format("Поток %s не завершается: он завершится сам позже.",
                                       name.c_str()),
                          MB_ICONEXCLAMATION | MB_OK);
        return sThreadStruct::StillActive;
    }
    return 0;
}

std::size_t CLaunchpadApp::StopWorkers(std::chrono::milliseconds bound)
{
    // A worker waiting for the interface thread gets its answer: cancelled.
    m_handOver->Close();
    for (const std::shared_ptr<sThreadStruct>& record : Threads().Records()) {
        record->StopEvent().Set();
        const std::thread::id worker = record->WorkerId();
        if (worker != std::thread::id())
            sXSet::CancelIfRunning(worker, sXSet::GetRunningStatement(worker));
    }
    const std::size_t left = Threads().shutdown(bound);
    if (left)
        std::fprintf(stderr, "QuorHost: %zu script thread(s) still running at exit are left "
                             "to end on their own\n",
                     left);
    return left;
}

void CLaunchpadApp::StopWorkersOrEnd(std::chrono::milliseconds bound)
{
    if (StopWorkers(bound) == 0)
        return;
    shell::RemoveRunFolder();
    std::fflush(nullptr);
    std::_Exit(0);
}

bool CLaunchpadApp::RunOnInterfaceThread(const std::function<void()>& work)
{
    // The work is the caller's: it runs with the caller's state (variables, executing
    // connection), which nothing else touches while the caller waits for it.
    sRuntimeHost::ThreadState* state = sRuntimeHost::ThreadStateScope::Current();
    if (!state || m_handOver->OnInterfaceThread())
        return m_handOver->Run(work);
    return m_handOver->Run([state, &work] {
        const sRuntimeHost::ThreadStateScope scope(state);
        work();
    });
}
