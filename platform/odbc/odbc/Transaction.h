// Work done whole or not at all in a transaction of the connection.
#pragma once
#include <functional>
#include <initializer_list>

class CDatabase;

namespace odbc {

// Begins a transaction, runs the work and commits; when the work or the commit raises,
// rolls back and lets the exception go on. Raises CDBException when the connection cannot
// begin one. The caller decides what a transaction already pending means.
void RunInTransaction(CDatabase& database, const std::function<void()>& work);

// Inside a transaction: holds each table (named "schema.table") against the writes of
// every other session until the transaction ends, after waiting for those pending. What
// the transaction then reads of the tables stays true until it commits; a second holder
// waits for the first. Raises CDBException.
void HoldTablesAgainstWrites(CDatabase& database, std::initializer_list<const char*> tables);

}
