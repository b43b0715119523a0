// The formats of the tests, and their reset after each case.
#include "Formats.h"

#include <controls/CqrnUnitModel.h>
#include <interpreter/sString.h>
#include <shell/CLaunchpadApp.h>
#include <testing/TestEnvironment.h>

namespace controlstest {
namespace {

void SetFormats(char decimal, char thousand, unsigned digits, const char* shortDate)
{
    sString::DecimalSep = decimal;
    sString::ThousandSep = thousand;
    sString::DateSep = '.';
    sString::TimeSep = ':';
    sString::Grouping = 3;
    sString::NumDigits = digits;
    CLaunchpadApp::s_strShortDate = shortDate;
    CLaunchpadApp::s_TypeParseDate = 0;
    controls::CqrnUnitModel::BuildStandardMasks();
}

void DefaultFormats()
{
    SetFormats('.', ',', 0, "");
}
const bool registered = testsupport::AddTestReset(DefaultFormats);

}

void RussianFormats()
{
    SetFormats(',', ' ', 2, "dd.MM.yyyy");
}

}
