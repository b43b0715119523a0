// Dates of repository rows: the ODBC timestamp a recordset binds and the automation date
// of the records.
#pragma once
#include <odbc/Odbc.h>
#include <sqlext.h>
#include <time/COleDateTime.h>

namespace stockroom {

// A null column gives a null date.
COleDateTime ToOleDate(const TIMESTAMP_STRUCT& value, bool isNull);

}

namespace stockroom {

// A date that is not valid gives all zero.
TIMESTAMP_STRUCT ToTimestamp(const COleDateTime& date);

}
