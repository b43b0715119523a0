// What the runtime's start-up takes into the application object: the permission object
// with the command line's options, the user's locale in the interpreter's formats, and the
// debug mode a starting program asks for.
#include "shell/CLaunchpadApp.h"

#include <gatehouse/CPermissions.h>
#include <gatehouse/TPOptions.h>
#include <interpreter/sString.h>
#include <interpreter/sUtil.h>
#include <quorkit/LocaleSeparators.h>
#include <ui/QtText.h>

#include <QLocale>

#include <clocale>
#include <cstdlib>
#include <cstring>

std::string CLaunchpadApp::s_wallpaper;
std::string CLaunchpadApp::s_strShortDate;
std::int32_t CLaunchpadApp::s_TypeParseDate = 0;

void CLaunchpadApp::SetPermissionOptions(bool trace, bool messages)
{
    m_permissionOptions->m_traceFlag = trace ? 1 : 0;
    m_permissionOptions->m_messageFlag = messages ? 1 : 0;
    m_permissions->SetOptions(m_permissionOptions.get());
}

bool CLaunchpadApp::MayUseFunction(std::uint32_t function, bool silent)
{
    return sUtil::MayUseFunction(m_permissions.get(), function, silent);
}

char CLaunchpadApp::ReducedSeparator(char character, char fallback)
{
    const char reduced = static_cast<char>(static_cast<unsigned char>(character) & 0x3F);
    return static_cast<unsigned char>(reduced) < 0x20 ? fallback : reduced;
}

bool CLaunchpadApp::WidenShortDate(std::string& format, bool& widened)
{
    widened = false;
    std::string result;
    bool quoted = false;
    bool year = false;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\'') {
            quoted = !quoted;
            result += c;
            ++i;
            continue;
        }
        if (quoted || (c != 'y' && c != 'Y')) {
            result += c;
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i + run < format.size() && (format[i + run] == 'y' || format[i + run] == 'Y'))
            ++run;
        year = true;
        if (run != 4)
            widened = true;
        result += "yyyy";
        i += run;
    }
    if (!year)
        return false;
    format = result;
    return true;
}

namespace {

// The first character of a time format that is not part of a field or a quoted text.
char TimeSeparatorOf(const QString& format)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace()) {
            const std::string text = ui::FromQString(QString(c));
            return text.empty() ? 0 : text.front();
        }
    }
    return 0;
}

}

bool CLaunchpadApp::CopyLocale()
{
    // Separators, the currency symbol and the money digits as QuorKit read them from the
    // user's locale; the time separator and the short date from QLocale. Values neither
    // gives keep the interpreter's own.
    sString::DecimalSep = ReducedSeparator(g_chDecimalSep, ',');
    sString::ThousandSep = ReducedSeparator(g_chThousandSep, ' ');
    sString::DateSep = ReducedSeparator(g_chDateSep, '.');
    const QLocale locale;
    if (const char time = TimeSeparatorOf(locale.timeFormat(QLocale::ShortFormat)))
        sString::TimeSep = ReducedSeparator(time, ':');
    if (g_nCurrencyPrec >= 0)
        sString::NumDigitsCur = static_cast<unsigned>(g_nCurrencyPrec);
    if (g_strCurrencySymbol[0])
        sString::CurrencySymbol = g_strCurrencySymbol;
    sString::DecimalSepCur = std::string(1, g_chDecimalSepCur);
    sString::ThousandSepCur =
        static_cast<char>(static_cast<unsigned char>(g_chThousandSepCur) & 0x3F);

    std::string format = ui::FromQString(locale.dateFormat(QLocale::ShortFormat));
    const std::string given = format;
    bool widened = false;
    const bool hasYear = WidenShortDate(format, widened);
    // Numbers written into SQL texts keep the point whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");
    if (!hasYear)
        return false;
    if (widened)
        PutInDebug("Короткий формат даты \"" + given + "\" пользователя показывает год двумя "
                       "цифрами; даты вводятся и показываются в формате \"" + format + "\"",
                   0, 0);
    s_strShortDate = format;
    s_TypeParseDate = !format.empty() && (format.front() == 'm' || format.front() == 'M') ? 1 : 0;
    return true;
}

void CLaunchpadApp::ReadDebugMode(bool startedOverLink)
{
    const char* asked = std::getenv("QUOR_DEBUG_MODE");
    m_bDebugMode = startedOverLink && asked && std::strcmp(asked, "1") == 0;
    ::unsetenv("QUOR_DEBUG_MODE");
}
