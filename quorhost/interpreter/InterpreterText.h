// Small pieces the interpreter's executors share: the trace entry and the lower-casing of
// statement texts.
#pragma once
#include "interpreter/QuotedLiteral.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"

#include <text/CaseRules.h>

#include <string>
#include <string_view>
#include <vector>

namespace interp {

// Whether the trace is on (or its stop texts are), and a line of it then.
inline bool Tracing()
{
    return (sRuntimeHost::m_flags & 0x40) || (sRuntimeHost::m_trace & 0x8000);
}

inline void Trace(std::string_view text, int kind, long code)
{
    if (Tracing())
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->PutInDebug(text, kind, code);
}

// Whether the executors may work out a text they run again from what they kept of it: the
// terms of its expressions and conditions, the variables their names found, a parsed LET
// run without the dispatcher, an IF's parts and the split of the branch taken before. Off,
// every statement takes the text path, as a text seen once does; the tests compare the two.
inline bool& KeptForms()
{
    static bool on = true;
    return on;
}

// The items of a list: the text split at commas outside quotes and brackets, each trimmed.
std::vector<std::string> SplitList(const std::string& list);

// The text without blanks at either end; null reads as empty.
inline std::string Trimmed(std::string_view text)
{
    return std::string(text::TrimView(text));
}
inline std::string Trimmed(const char* text)
{
    return Trimmed(std::string_view(text ? text : ""));
}

// The text trimmed and without the quotes (' or ") around it.
std::string Unquoted(std::string text);

// Lower case outside quotes and brackets, so that values and names written in them stay as
// they are.
void LowerOutsideQuotes(std::string& text);

}
