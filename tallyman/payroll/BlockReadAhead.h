// The next block of a payroll run's employees read ahead on a connection of its own, by a
// thread of its own, while the run calculates the current block on the shared connection.
#pragma once
#include "ResultRows.h"

#include <odbc/Odbc.h>

#include <sqlext.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zpay {

// One statement of a read ahead: its text as the SQL layer sends it (T-SQL, ? markers), a
// value for each marker (copied, a whole number or a text), and the classes and key column
// its rows are read as records with (TResultRows::ReadRecords).
struct TReadAheadStatement
{
    struct Value
    {
        SQLSMALLINT cType = SQL_C_SLONG;
        SQLSMALLINT sqlType = SQL_INTEGER;
        SQLULEN precision = 0;
        std::int32_t number = 0;
        std::string text;
    };
    std::string text;
    std::vector<Value> values;
    std::vector<int> classes;
    int keyColumn = 0;
    // It reads what the run writes: its plan is made again whenever the count of employees
    // begun doubles, as the run's own plans are, so that it was made for at least half the
    // rows there are. The others keep the plan of their first read.
    bool replanned = false;
};

// Its thread opens the connection with the connect string at once, and closes it when the
// object goes. Nothing of it reaches the user: a read that fails, or a connection
// that cannot be opened or is lost, only gives no rows, and the caller reads them itself.
// Every call is the owner's thread's.
class TBlockReadAhead
{
public:
    // `user` is the login of the run's connection; a connection whose current user is
    // another reads nothing.
    TBlockReadAhead(std::string connect, std::string user);
    // Waits for the statement being read, then closes the connection.
    ~TBlockReadAhead();
    TBlockReadAhead(const TBlockReadAhead&) = delete;
    TBlockReadAhead& operator=(const TBlockReadAhead&) = delete;

    // Reads the statements' rows, in place of any read started earlier and not taken.
    // `employeesBegun` counts the run's employees begun before them, for the plans made again.
    void Start(std::vector<TReadAheadStatement> statements, std::size_t employeesBegun);
    // Waits for the read started last and takes its rows, one TResultRows a statement; false,
    // and no rows, when it failed, was forgotten or none was started.
    bool Take(std::vector<TResultRows>& rows);
    // The read started last is never taken.
    void Forget();
    // The connection could not be opened or was lost: nothing more is read.
    bool Broken() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
