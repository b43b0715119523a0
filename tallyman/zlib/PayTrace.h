// The payroll trace of the built-in library, called by the payroll code: the rows of
// sl_trace and the trace lines shown while no calculation runs.
#pragma once
#include <cstdint>
#include <string>

// Remembers the values of the next trace row and writes the row into sl_trace (the
// statement is prepared when there is none); the tenth word is kept and not used.
void setPayTraceContext(std::int32_t employee, std::int32_t firm, std::int32_t pay,
                        std::int32_t record, std::int32_t direction, std::int32_t month,
                        std::int32_t year, std::int32_t index, std::int32_t calcMonth,
                        std::int32_t unusedTenth, const std::string& remark);
// While payroll tracing is on, a line of the debug output (also when the debug flags are 0;
// never for the flags that keep plain lines out).
void payTraceDebug(const std::string& text);
