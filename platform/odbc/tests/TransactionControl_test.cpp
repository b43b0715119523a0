// Which PostgreSQL texts hold a statement that controls the transaction, read by the
// server's lexical rules.
#include "TransactionControl.h"

#include <gtest/gtest.h>

namespace {

// Checks which word TransactionControlWord finds in a PostgreSQL text, or that it finds none. Each
// ControlCase pairs a text with the expected word, and the one test runs through the whole table.
// The cases cover every place where such a word is only part of something else: literals, quoted
// names, comments, dollar quotes and function bodies.
struct ControlCase
{
    const char* text;
    // Spelled as in the text, so "commit transaction" gives commit and not COMMIT.
    const char* word;  // empty: no statement controls the transaction
};

// The first word does not always decide: PREPARE TRANSACTION counts, PREPARE p AS does not. In a
// BEGIN ATOMIC body the semicolons and END belong to the function, and only a COMMIT after it is
// found.
constexpr ControlCase ControlCases[] = {
    {"COMMIT", "COMMIT"},
    {"commit transaction", "commit"},
    {"COMMIT TRAN", "COMMIT"},
    {"  -- a note\n  /* and /* another */ */ Rollback", "Rollback"},
    {"ROLLBACK TO SAVEPOINT s", "ROLLBACK"},
    {"INSERT INTO t VALUES (1); COMMIT; INSERT INTO t VALUES (2)", "COMMIT"},
    {"INSERT INTO t VALUES (1);END", "END"},
    {"ABORT", "ABORT"},
    {"BEGIN TRANSACTION", "BEGIN"},
    {"START TRANSACTION READ ONLY", "START"},
    {"SAVEPOINT s", "SAVEPOINT"},
    {"RELEASE SAVEPOINT s", "RELEASE"},
    {"PREPARE TRANSACTION 'x'", "PREPARE"},
    {"SELECT 1;;\n\tcommit", "commit"},
    // Words inside literals, names, comments and dollar quotes, or not at a statement's
    // start, are not statements.
    {"SELECT 'a; COMMIT'", ""},
    {"SELECT 'it''s; COMMIT'", ""},
    {"SELECT E'\\'; COMMIT; --'", ""},
    {"SELECT e'\\\\'; COMMIT", "COMMIT"},
    {"SELECT \"a;\"\" commit\" FROM t", ""},
    {"SELECT 1 -- ; COMMIT", ""},
    {"SELECT 1 /* ; COMMIT */", ""},
    {"DO $quor$ BEGIN INSERT INTO t VALUES (1); END $quor$", ""},
    {"DO $$ BEGIN PERFORM 1; END $$; COMMIT", "COMMIT"},
    {"SELECT $1; COMMIT", "COMMIT"},
    {"SELECT a$b; end", "end"},
    {"UPDATE t SET n = 1 WHERE end_date IS NULL", ""},
    {"SELECT CASE WHEN a THEN 1 END; SELECT 2", ""},
    {"PREPARE p AS SELECT 1", ""},
    {"SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", ""},
    {"CREATE FUNCTION f() RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT CASE WHEN true "
     "THEN 1 END; SELECT 2; END; SELECT f()",
     ""},
    {"CREATE FUNCTION f() RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT 1; END; COMMIT",
     "COMMIT"},
    {"", ""},
};

TEST(TransactionControl, FindsTheStatementsThatEndOrDivideATransaction)
{
    for (const ControlCase& c : ControlCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(odbc::detail::TransactionControlWord(c.text), c.word);
    }
}

}
