// The registry form of a GUID ("{01234567-89AB-CDEF-0123-456789ABCDEF}"), as the values
// and the DBF files of the library write and read it.
#pragma once
#include <odbc/Odbc.h>

#include <string>

namespace quordata {

// Upper-case hexadecimal digits in braces.
std::string GuidText(const GUID& value);
// The braced form in either case; false for anything else.
bool ReadGuid(const char* text, GUID& out);

}
