// Work done whole or not at all in a transaction of the connection.
#pragma once
#include <functional>

class CDatabase;

namespace odbc {

// Begins a transaction, runs the work and commits; when the work or the commit raises,
// rolls back and lets the exception go on. Raises CDBException when the connection cannot
// begin one. The caller decides what a transaction already pending means.
void RunInTransaction(CDatabase& database, const std::function<void()>& work);

}
