// What the library's lists share when they fill their rows. Inside the library only.
#pragma once
#include <sqlext.h>

#include <string>

class CRecordset;

namespace shelfwork {

// A date column as the lists show it ("%d.%m.%Y %H:%M"); empty for a null.
std::string ListDateText(CRecordset& rows, TIMESTAMP_STRUCT& date);
// The text with its single quotes doubled, for a literal of a list's statement.
std::string QuotedText(const std::string& text);

}
