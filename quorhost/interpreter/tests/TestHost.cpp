// The tests' host.
#include "TestHost.h"

#include <interpreter/sException.h>

// Keeps the error's code, in order of arrival, for tests.
void TestHost::ReportError(const sException& error)
{
    reported.push_back(error.m_code);
}
