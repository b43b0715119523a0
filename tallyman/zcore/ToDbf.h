// Export of the rows of a SELECT to a dBase III table file (no memo file).
#pragma once
#include <string>

// The option's ones digit 0 writes character fields in the OEM code page 866, its tens
// digit 0 widens integer fields by one, its hundreds digit 0 fields with decimals (a place
// for the sign). 0 on success; -1 not a SELECT, -2 the file cannot be made, -3 the query
// failed or has no columns, -4 and -5 the header or the field descriptors cannot be
// written, -6 the end mark cannot be written, -7 the header cannot be rewritten, -8 a
// record could not be written (the file is finished with the records before it), -9 the
// columns do not fit the format.
int toDBF(const std::string& fileName, int option, const std::string& sql);
