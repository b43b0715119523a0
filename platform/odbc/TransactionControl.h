// Statements of a PostgreSQL text that begin, end or divide a transaction, found by the
// server's own lexical rules, so that the layer can refuse them inside a transaction it
// opened.
#pragma once
#include <string_view>

namespace odbc::detail {

// The leading word of the first statement of `text` that controls the transaction (COMMIT,
// END, ROLLBACK, ABORT, BEGIN, START TRANSACTION, SAVEPOINT, RELEASE, PREPARE TRANSACTION);
// empty when no statement does. Strings (with E'' escapes), quoted names, dollar quotes and
// comments are skipped, and so are the statements of a BEGIN ATOMIC body.
std::string_view TransactionControlWord(std::string_view text);

}
