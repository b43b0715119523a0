// The next block of a payroll run's employees read ahead on a connection of its own.
#include "BlockReadAhead.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <text/Secret.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

namespace zpay {

struct TBlockReadAhead::Impl
{
    Impl(std::string connect, std::string user) : connect(std::move(connect)), user(std::move(user))
    {
    }

    void Run();
    // On the thread: the statements' rows; false when a statement failed, with `lost` when
    // the connection could not be opened or is gone.
    bool Read(std::vector<TReadAheadStatement>& statements, std::size_t employeesBegun,
              std::vector<TResultRows>& rows, bool& lost);
    bool Open();

    // Wiped once the connection is opened: it may hold the password.
    std::string connect;
    // The run's connection's current user: a connection that is not his (an application
    // role the run's connection took, which a new connection does not have) reads nothing.
    const std::string user;
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool broken = false;
    // The read waiting for the thread, if any, and the one whose rows may be taken (0: none).
    bool waiting = false;
    std::vector<TReadAheadStatement> statements;
    std::size_t employeesBegun = 0;
    std::uint64_t started = 0, wanted = 0, finished = 0;
    bool finishedWell = false;
    std::vector<TResultRows> rows;
    std::thread thread;

    // The thread's own.
    std::unique_ptr<CDatabase> database;
    std::vector<std::unique_ptr<odbc::Statement>> prepared;
    std::vector<std::string> preparedTexts;
    int planGeneration = -1;
    std::string record;
};

bool TBlockReadAhead::Impl::Open()
{
    database = std::make_unique<CDatabase>();
    if (!database->OpenEx(connect.c_str(), CDatabase::noOdbcDialog)
        || database->Dialect() != odbc::ServerDialect::PostgreSql)
        return false;
    {
        std::string current;
        odbc::Statement who(*database);
        who.ExecuteDirect("select current_user", odbc::TextDialect::Native);
        const bool read = who.Fetch() && who.GetText(1, current);
        who.CloseCursor();
        if (!read || user.empty() || current != user)
            return false;
    }
    // The run's statements on plans made once, as on the run's own connection.
    odbc::Statement mode(*database);
    mode.ExecuteDirect("select set_config('plan_cache_mode', 'force_generic_plan', false)",
                       odbc::TextDialect::Native);
    mode.DrainResults();
    return true;
}

bool TBlockReadAhead::Impl::Read(std::vector<TReadAheadStatement>& list,
                                 std::size_t begun, std::vector<TResultRows>& result,
                                 bool& lost)
{
    result.assign(list.size(), TResultRows());
    try {
        if (database == nullptr || !database->IsOpen()) {
            lost = true;
            return false;
        }
        // A statement prepared anew gets a plan of its own at its first execution.
        const int generation = static_cast<int>(std::bit_width(begun));
        const bool replan = planGeneration >= 0 && generation != planGeneration;
        planGeneration = generation;
        prepared.resize(list.size());
        preparedTexts.resize(list.size());
        for (std::size_t s = 0; s < list.size(); ++s) {
            TReadAheadStatement& statement = list[s];
            if (prepared[s] == nullptr || preparedTexts[s] != statement.text
                || (replan && statement.replanned)) {
                prepared[s].reset();
                prepared[s] = std::make_unique<odbc::Statement>(*database);
                prepared[s]->Prepare(statement.text);
                preparedTexts[s] = statement.text;
            }
            odbc::Statement& q = *prepared[s];
            // Read by the driver when the statement runs, next below.
            std::vector<SQLLEN> lengths(statement.values.size(), 0);
            for (std::size_t v = 0; v < statement.values.size(); ++v) {
                TReadAheadStatement::Value& value = statement.values[v];
                const auto marker = static_cast<SQLUSMALLINT>(v + 1);
                if (value.cType != SQL_C_CHAR) {
                    q.Check(SQLBindParameter(q.Handle(), marker, SQL_PARAM_INPUT, SQL_C_SLONG,
                                             value.sqlType, 0, 0, &value.number, 0,
                                             &lengths[v]));
                    continue;
                }
                lengths[v] = SQL_NTS;
                q.Check(SQLBindParameter(
                    q.Handle(), marker, SQL_PARAM_INPUT, SQL_C_CHAR, value.sqlType,
                    std::max<SQLULEN>(value.precision, value.text.size()), 0, value.text.data(),
                    static_cast<SQLLEN>(value.text.size() + 1), &lengths[v]));
            }
            q.Execute();
            TResultRows& rows = result[s];
            const bool ok = q.ResultColumns() == 1
                            && rows.BeginRecords(statement.classes, statement.keyColumn);
            while (ok && q.Fetch()) {
                if (!q.GetText(1, record)
                    || !rows.AddRecord(record, statement.classes, statement.keyColumn)) {
                    q.CloseCursor();
                    return false;
                }
            }
            q.CloseCursor();
            if (!ok)
                return false;
        }
        return true;
    } catch (const CDBException&) {
        lost = database == nullptr || !database->IsOpen() || database->IsConnectionLost();
    } catch (const std::exception&) {
        // Memory, or a text the driver could not take: the caller reads the rows itself.
    }
    prepared.clear();
    preparedTexts.clear();
    return false;
}

void TBlockReadAhead::Impl::Run()
{
    bool opened = false;
    try {
        opened = Open();
    } catch (const std::exception&) {
        // CDBException included: nothing is read ahead, and the run reads its blocks itself.
    }
    text::Wipe(connect);
    // A connection that reads nothing does not stay open for the run.
    if (!opened && database != nullptr) {
        try {
            database->Close();
        } catch (const std::exception&) {
            // Closed on its side already.
        }
        database.reset();
    }
    std::unique_lock lock(mutex);
    broken = !opened;
    for (;;) {
        changed.wait(lock, [this] { return stop || waiting; });
        if (stop)
            break;
        std::vector<TReadAheadStatement> list = std::move(statements);
        const std::size_t begun = employeesBegun;
        const std::uint64_t serial = started;
        waiting = false;
        const bool unusable = broken;
        lock.unlock();
        std::vector<TResultRows> result;
        bool lost = false;
        const bool ok = !unusable && Read(list, begun, result, lost);
        lock.lock();
        broken = broken || lost;
        rows = std::move(result);
        finishedWell = ok;
        finished = serial;
        changed.notify_all();
    }
    lock.unlock();
    prepared.clear();
    if (database != nullptr)
        database->Close();
    database.reset();
}

TBlockReadAhead::TBlockReadAhead(std::string connect, std::string user)
    : d(std::make_unique<Impl>(std::move(connect), std::move(user)))
{
    d->thread = std::thread([impl = d.get()] { impl->Run(); });
}

TBlockReadAhead::~TBlockReadAhead()
{
    {
        const std::lock_guard lock(d->mutex);
        d->stop = true;
    }
    d->changed.notify_all();
    d->thread.join();
}

void TBlockReadAhead::Start(std::vector<TReadAheadStatement> statements,
                            std::size_t employeesBegun)
{
    {
        const std::lock_guard lock(d->mutex);
        d->statements = std::move(statements);
        d->employeesBegun = employeesBegun;
        d->waiting = true;
        d->wanted = ++d->started;
    }
    d->changed.notify_all();
}

bool TBlockReadAhead::Take(std::vector<TResultRows>& rows)
{
    std::unique_lock lock(d->mutex);
    const std::uint64_t wanted = std::exchange(d->wanted, 0);
    if (wanted == 0)
        return false;
    d->changed.wait(lock, [&] { return d->finished >= wanted; });
    if (d->finished != wanted || !d->finishedWell)
        return false;
    rows = std::move(d->rows);
    d->rows.clear();
    return true;
}

void TBlockReadAhead::Forget()
{
    const std::lock_guard lock(d->mutex);
    d->wanted = 0;
}

bool TBlockReadAhead::Broken() const
{
    const std::lock_guard lock(d->mutex);
    return d->broken;
}

}
