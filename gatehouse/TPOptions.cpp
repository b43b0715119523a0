// The permission options.
#include "gatehouse/TPOptions.h"

TPOptions::TPOptions() : m_traceFlag(0), m_messageFlag(0) {}

// Just the two flags are copied, so assigning an object to itself changes nothing.
TPOptions& TPOptions::operator=(const TPOptions& other)
{
    m_traceFlag = other.m_traceFlag;
    m_messageFlag = other.m_messageFlag;
    return *this;
}
