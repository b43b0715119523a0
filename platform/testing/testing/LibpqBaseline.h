// The libpq side of the benchmarks that compare with a bare client: one connection to the
// benchmark's database, made on first use, and a text run on it with its result dropped.
// Header only: its users link libpq themselves.
#pragma once
#include <testing/TestDatabase.h>

#include <libpq-fe.h>

#include <string>

namespace benchlibpq {

inline PGconn* Libpq()
{
    static PGconn* connection = [] {
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        const std::string database = testsupport::TestDatabaseName();
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* values[] = {server.socketFolder.c_str(), server.port.c_str(),
                                database.c_str(), server.login.c_str(), server.password.c_str(),
                                nullptr};
        return PQconnectdbParams(keys, values, 0);
    }();
    return connection;
}

inline void Exec(PGconn* connection, const char* sql)
{
    PQclear(PQexec(connection, sql));
}

}
