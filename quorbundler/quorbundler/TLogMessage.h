// One line of the package builder's log: its kind and its text.
#pragma once
#include <string>

struct TLogMessage
{
    enum Kind : int { Error = 1, Warning = 2, Information = 3 };

    int m_nKind = Information;
    std::string m_strText;

    // The kind's word ("ERROR", "WARNING", "INFO"; empty for another kind), " - " and the
    // text in double quotation marks.
    std::string Format() const;
};
