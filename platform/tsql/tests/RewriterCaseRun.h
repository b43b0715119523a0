// Runs a case of the rewriter's table on a connection and reads what its caller reads.
#pragma once

#include "RewriterCases.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <text/Cp1251.h>

#include <gtest/gtest.h>

#include <sqlext.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace rewritercases {

struct Reading
{
    std::string result;  // in the form of Case::result
    std::string output;  // the output marker's value, "(null)" when it stayed NULL
};

// Runs `text` with the case's parameters bound as texts and its output marker as an
// integer; directly when it has no markers.
inline Reading RunCase(CDatabase& db, std::string_view text, odbc::TextDialect dialect,
                       const Case& c)
{
    odbc::Statement statement(db);
    db.OnSetOptions(statement.Handle());
    SQLINTEGER output = 0;
    SQLLEN lengths[1 + std::extent_v<decltype(Case::parameters)>] = {};
    SQLUSMALLINT marker = 1;
    std::size_t parameter = 0;
    for (;; ++marker) {
        SQLLEN& length = lengths[marker - 1];
        if (marker == c.outputMarker) {
            length = SQL_NULL_DATA;
            statement.Check(SQLBindParameter(statement.Handle(), marker, SQL_PARAM_OUTPUT,
                                             SQL_C_SLONG, SQL_INTEGER, 0, 0, &output, 0,
                                             &length));
        } else if (parameter < std::size(c.parameters) && c.parameters[parameter]) {
            length = SQL_NTS;
            statement.Check(SQLBindParameter(
                statement.Handle(), marker, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 255, 0,
                const_cast<char*>(c.parameters[parameter]), 0, &length));
            ++parameter;
        } else {
            break;
        }
    }
    if (marker == 1) {
        statement.ExecuteDirect(text, dialect);
    } else {
        statement.Prepare(text, dialect);
        statement.Execute();
    }
    Reading reading{"(none)", {}};
    bool read = false;
    do {
        const SQLSMALLINT columns = statement.ResultColumns();
        if (columns == 0)
            continue;
        std::string rows;
        while (statement.Fetch()) {
            if (read)
                continue;
            if (!rows.empty())
                rows += "; ";
            for (SQLUSMALLINT column = 1; column <= columns; ++column) {
                std::string value;
                if (column > 1)
                    rows += '|';
                rows += statement.GetText(column, value) ? value : "(null)";
            }
        }
        if (!read)
            reading.result = rows.empty() ? "(no row)" : rows;
        read = true;
    } while (statement.MoreResults());
    if (c.outputMarker)
        reading.output = lengths[c.outputMarker - 1] == SQL_NULL_DATA ? "(null)"
                                                                         : std::to_string(output);
    return reading;
}

// A temporary table of the cases never becomes a table of the database.
inline void ExpectNoTemporaryTableInTheDatabase(CDatabase& db)
{
    odbc::Statement statement(db);
    statement.ExecuteDirect("SELECT count(*) FROM pg_class WHERE relname LIKE '#%' AND "
                            "relpersistence <> 't'",
                            odbc::TextDialect::Native);
    std::string count;
    ASSERT_TRUE(statement.Fetch() && statement.GetText(1, count));
    EXPECT_EQ(count, "0");
}

// Runs the case as T-SQL through the rewriter and as its PostgreSQL text: both must run, and
// read `result` (the case's own unless given) and the case's output.
inline void ExpectBothTextsRead(CDatabase& db, const Case& c, const char* result = nullptr)
{
    if (!result)
        result = c.result;
    for (const odbc::TextDialect dialect : {odbc::TextDialect::TSql, odbc::TextDialect::Native}) {
        const char* text = dialect == odbc::TextDialect::Native ? c.postgres : c.tsql;
        SCOPED_TRACE(text::Cp1251ToUtf8(text));
        try {
            const Reading reading = RunCase(db, text, dialect, c);
            if (result) {
                EXPECT_EQ(text::Cp1251ToUtf8(reading.result), text::Cp1251ToUtf8(result));
            }
            if (c.output) {
                EXPECT_EQ(reading.output, c.output);
            }
        } catch (const CDBException& e) {
            ADD_FAILURE() << text::Cp1251ToUtf8(e.m_strError);
        }
    }
}

}
