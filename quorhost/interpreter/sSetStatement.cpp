// SET: the runtime's and the connection's settings and the display attributes of database
// fields. A word the statement does not know sends the statement to the server.
#include "interpreter/sSqlManager.h"

#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <quordata/CArrayPointParam.h>
#include <text/CaseRules.h>
#include <sqlext.h>
#include <sql.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The values are indexes into SetWords, so both lists must keep the same order: Blank is 7 and
// SetWords[7] is "BLANK". A new word goes into both at the same place.
enum SetWord {
    Title, Heading, Mask, Default, Range, Value, Invisible, Blank, Timeout, Local, Con, Idle,
    OpenType, Options, Language, Setup, DateMask, LookUpDsn, Edit,
};

// The words in their fixed order; the letters of the attribute words.
constexpr struct
{
    // A word with letter 0 needs its own case in SetStatement, because the default branch passes
    // the letter on to SetAttribute as the attribute's code.
    const char* word;
    char letter;
} SetWords[] = {
    {"TITLE", 'T'},  {"HEADING", 'H'}, {"MASK", 'M'},   {"DEFAULT", 'D'},  {"RANGE", 'R'},
    {"VALUE", 'V'},  {"INVISIBLE", 'I'}, {"BLANK", 0},   {"TIMEOUT", 0},    {"LOCAL", 0},
    {"CON", 0},      {"IDLE", 0},      {"OPENTYPE", 0}, {"OPTIONS", 0},    {"LANGUAGE", 0},
    {"SETUP", 0},    {"DATEMASK", 0},  {"LOOKUPDSN", 0}, {"EDIT", 'E'},
};

// Up to three comma-separated numbers; the defaults stay for those not given.
void ReadNumbers(const char* text, long* numbers, int count)
{
    // For "5,,7" the first pass stores 5, the second finds no digits before the comma and leaves
    // its default, and the third stores 7. Empty text ends the loop at once, so all defaults stay.
    const char* p = text;
    for (int i = 0; i < count && *p; ++i) {
        const char* end = p;
        const long value = sUtil::Str2Long(p, &end);
        if (end != p)
            numbers[i] = value;
        // The search starts at the end of the number, so anything between it and the comma is
        // skipped.
        p = std::strchr(end, ',');
        if (!p)
            break;
        ++p;
    }
}

// A text bound as a parameter: the buffer lives as long as the list.
void BindText(CArrayPointParam& parameters, std::vector<char>& buffer, const char* name,
              const std::string& text)
{
    // The terminating zero is part of the bound size, and it also means that an empty text still
    // has a buffer to point at. Refilling or destroying the buffer before the statement has run
    // would leave the parameter pointing at wrong memory.
    buffer.assign(text.begin(), text.end());
    buffer.push_back(0);
    parameters.AddParam(name, reinterpret_cast<char**>(buffer.data()),
                        static_cast<SQLULEN>(buffer.size()), SQL_VARCHAR, SQL_PARAM_INPUT);
}

}

// Splits the statement into word, target, value and language, and passes them to SetStatement. A
// result of 0 means that the word was not recognised here.
int sSqlManager::doSet(char* text)
{
    int word = -1;
    std::size_t length = 0;
    for (int i = 0; i < static_cast<int>(std::size(SetWords)); ++i)
        if (sStatement::wordBegin(text, SetWords[i].word, &length)) {
            word = i;
            break;
        }
    if (word < 0)
        return 0;
    // The helpers below write zeros into the text and edit it in place, so they work on a copy and
    // the caller's statement stays whole for the server.
    std::string copy = sUtil::skipBlank(text) + length;
    char* target = copy.data();
    char* value = nullptr;
    // Cutting at the equals sign leaves two strings in one buffer: "orders.name = Client" gives
    // the target "orders.name " and the value " Client". Without an equals sign, value stays null.
    char* equal = sUtil::str_find_chr(target, '=', 1);
    if (equal && *equal) {
        *equal = 0;
        value = equal + 1;
    }
    std::string languageName;
    // A LANGUAGE clause is looked for only in the value: "Client LANGUAGE EN" leaves the value
    // "Client " and the language name "EN". The name is copied out, the clause is cut off the
    // value.
    if (value) {
        std::size_t languageLength = 0;
        if (char* language = sStatement::wordWhole(value, "LANGUAGE", 1, &languageLength)) {
            languageName = sUtil::skipBlank(language + languageLength);
            text::Trim(languageName);
            *language = 0;
        }
    }
    sUtil::delBlankEnter(target);
    // These three words may be written without the equals sign, so SET LOCAL ON and SET LOCAL = ON
    // arrive with the same value.
    if (!value && (word == Local || word == Language || word == LookUpDsn))
        value = target;
    // The content passed on points into this string, which therefore has to live until
    // SetStatement returns. A missing value becomes an empty string, so SetStatement can read its
    // first character without a null test.
    std::string given = value ? value : "";
    text::Trim(given);
    char* content = sUtil::delStrAsterisk(given.data());
    return SetStatement(word, target, content, languageName.c_str());
}

// Returns -101 when the setting was handled here, and another code when it was refused. The host
// may be null: settings of the connection and the static ones still work, those that need the host
// are skipped or refused.
int sSqlManager::SetStatement(int word, char* target, char* value, const char* language)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    switch (word) {
    // A backslash turns the mode bit on and a slash turns it off. Any other value changes nothing,
    // yet still counts as handled.
    case Blank:
        if (*value == '\\')
            SetMode(CtrlAliasBit);
        else if (*value == '/')
            ClrMode(CtrlAliasBit);
        return -101;
    case Timeout: {
        // The sign chooses between two settings. Zero or more is the query timeout, stored for
        // this connection and in m_timeout, from which OpenEx and OpenLikeMe set up later
        // connections. A negative number is the wait interval and is refused with 1 outside
        // execution.
        const long seconds = sUtil::Str2Long(value);
        if (seconds >= 0) {
            SetQueryTimeout(static_cast<std::uint32_t>(seconds));
            sRuntimeHost::m_timeout = static_cast<std::uint32_t>(seconds);
            return -101;
        }
        if (!is_intoExecute_On())
            return 1;
        // Seconds become milliseconds, held between 150000 and 9420000: -200 gives 200000, while
        // -60 gives 60000 and is raised to 150000.
        long interval = -seconds * 1000;
        if (interval < 150000)
            interval = 150000;
        if (interval > 9420000)
            interval = 9420000;
        // The earlier interval is saved only while the saved value is still zero, so a second SET
        // TIMEOUT does not replace it with an interval set by a script.
        if (!sRuntimeHost::s_configured_wait_interval)
            sRuntimeHost::s_configured_wait_interval = sRuntimeHost::s_wait_interval;
        sRuntimeHost::s_wait_interval = static_cast<std::uint32_t>(interval);
        return -101;
    }
    case Local:
        if (*value == '@')
            return 509;
        if (text::EqualNoCase(value, "ON")) {
            SetLocalOn();
            // The alias is the host's local document, else the connection's own cookie, else the
            // connection itself. In the last case the pointer serves only as an identity and must
            // not be used as a document.
            CLaunchpadDoc* document = host ? host->GetLocalDocument() : nullptr;
            if (document)
                m_cookieAlias = document;
            else if (m_cookie)
                m_cookieAlias = static_cast<CLaunchpadDoc*>(m_cookie);
            else
                m_cookieAlias = reinterpret_cast<CLaunchpadDoc*>(this);
        } else {
            // Any value other than ON ends up here and switches the local mode off.
            m_cookieAlias = nullptr;
            ClrLocalOn();
        }
        return -101;
    case Con:
        m_progressSettings = value;
        return -101;
    case Idle: {
        const char* after = nullptr;
        const long interval = sUtil::Str2Long(value, &after);
        // The value has the form interval, script. Only the first comma separates them, so the
        // script may contain commas of its own.
        const char* comma = std::strchr(after, ',');
        std::string script = comma ? comma + 1 : "";
        char* body = sUtil::del_figurn(script.data(), false);
        sUtil::delComment(body, false, false);
        if (!host)
            return -101;
        if (*body) {
            // With a script, a positive interval is set and the script is added with true.
            // Otherwise the script is added with false, and the negative number selects what else
            // happens.
            if (interval >= 1) {
                host->SetIdleInterval(static_cast<int>(interval));
                host->AddToIdleProc(body, true);
            } else {
                host->AddToIdleProc(body, false);
                if (interval == -2 || interval == -3) {
                    host->PostCommand(33022, 2166);
                    // After posting the command, -3 also holds the calling thread for 100
                    // milliseconds, which -2 does not.
                    if (interval == -3)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                // Below -49 the number also carries an interval, offset by 49: -50 sets 1 and -109
                // sets 60.
                if (interval < -49)
                    host->SetIdleInterval(static_cast<int>(-interval - 49));
            }
        } else {
            host->SetIdleInterval(interval < 1 ? 1 : static_cast<int>(interval));
        }
        return -101;
    }
    case OpenType: {
        // The order is query, row, block. The defaults equal those of setup(), and a number left
        // out goes back to its default, not to the value in force.
        long types[3] = {3, 1, 3};
        ReadNumbers(value, types, 3);
        m_queryOpenType = static_cast<int>(types[0]);
        m_rowOpenType = static_cast<int>(types[1]);
        m_blockOpenType = static_cast<int>(types[2]);
        return -101;
    }
    case Options: {
        // Here the order is query, block, row, unlike OPENTYPE. The defaults 2564 and 8196 are the
        // 0xA04 and 0x2004 of setup(), so the two places have to change together.
        long options[3] = {0, 2564, 8196};
        ReadNumbers(value, options, 3);
        m_queryOptions = static_cast<std::uint32_t>(options[0]);
        m_blockOptions = static_cast<std::uint32_t>(options[1]);
        m_rowOptions = static_cast<std::uint32_t>(options[2]);
        return -101;
    }
    case Language:
        // The static language is set before the host is told, so a host that reads it during
        // LanguageChanged sees the new one.
        sRuntimeHost::s_language = sRuntimeHost::GetLanguage(value);
        if (host)
            host->LanguageChanged();
        return -101;
    case Setup: {
        // The first number gives bits to set, the second bits to clear. Clearing comes last, so a
        // bit named in both ends up clear. SET SETUP = 4096 sets 0x1000, which makes OpenEx ask
        // for the login at once.
        long bits[2] = {0, 0};
        ReadNumbers(value, bits, 2);
        sRuntimeHost::s_setup |= static_cast<std::uint32_t>(bits[0]);
        sRuntimeHost::s_setup &= ~static_cast<std::uint32_t>(bits[1]);
        return -101;
    }
    case DateMask:
        m_dateFormat = value;
        return -101;
    case LookUpDsn: {
        sSqlManager* connection = host ? host->GetConnect(value) : nullptr;
        if (!connection)
            return 509;
        host->SetLookUpConnect(connection);
        return -101;
    }
    default:
        break;
    }
    // Attribute words reach this point. The LANGUAGE clause of the statement wins over the
    // runtime's current language.
    const int languageId =
        *language ? sRuntimeHost::GetLanguage(language) : sRuntimeHost::s_language;
    return SetAttribute(SetWords[word].letter, target, value, languageId);
}

// Writes the attribute to the server first and to the host's own store afterwards. TITLE skips the
// server part and goes to the host alone.
int sSqlManager::SetAttribute(char letter, char* target, char* value, int language)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    sUtil::strLower(target);
    const bool null = text::EqualNoCase(value, "NULL");
    // NULL with no target resets the host's store and returns 0, the same result doSet gives for
    // an unknown word.
    if (!*target && null) {
        if (host)
            host->StoreAttrib("", 0, "");
        return 0;
    }
    if (letter != 'T') {
        // The last dot separates the field, so "dbo.orders.name" gives the table "dbo.orders" and
        // the field "name".
        char* dot = std::strrchr(target, '.');
        CArrayPointParam parameters;
        // The buffers are declared outside the branches because the parameters point into them
        // until the call has run.
        std::vector<char> tableBuffer, fieldBuffer, valueBuffer;
        // A target without a dot is a whole table. Only NULL is accepted for it, which deletes its
        // attributes; any other value returns 8088.
        if (!dot) {
            if (!null)
                return 8088;
            BindText(parameters, tableBuffer, "tablename", target);
            sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
            ExecuteSQL_Ex("{call des_delattrib(?)}", &parameters);
        } else {
            std::string table(target, dot);
            const std::string field(dot + 1);
            // A leading exclamation mark skips the check of the field and is removed from the
            // table name before the write.
            const bool check = !(table.size() && table[0] == '!');
            if (!check)
                table.erase(0, 1);
            if (check) {
                // The field must be one of the table's; no row of it needs to be read.
                try {
                    sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
                    ExecuteSQL(("SELECT " + field + " FROM " + table + " WHERE 1 = 0").c_str());
                } catch (const CDBException& e) {
                    CDBException reported = e;
                    sUtil::ReportError(reported, false, this, false);
                    return 8009;
                }
            }
            // The code and the language are bound by address, so they need local variables that
            // live until the call below. The parameters are added in the order of its five
            // question marks.
            std::int32_t code = static_cast<unsigned char>(letter);
            std::int32_t languageId = language;
            BindText(parameters, tableBuffer, "tablename", table);
            BindText(parameters, fieldBuffer, "fieldname", field);
            parameters.AddParam("letter", &code, SQL_INTEGER, SQL_PARAM_INPUT);
            // For NULL an empty text is bound and then marked as SQL_NULL_DATA. The mark goes to
            // the last parameter in the list, so it must be set before the language is added.
            BindText(parameters, valueBuffer, "value", null ? "" : value);
            // NULL takes the attribute away.
            if (null)
                parameters.GetAt(parameters.GetSize() - 1)->m_pArrayLen[0] = SQL_NULL_DATA;
            parameters.AddParam("language", &languageId, SQL_INTEGER, SQL_PARAM_INPUT);
            sLockCritical lock(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
            ExecuteSQL_Ex("{call des_writeattrib(?, ?, ?, ?, ?)}", &parameters);
        }
    }
    // An exception from the server call leaves the method before this point, so the host does not
    // store an attribute the server refused.
    if (host) {
        if (null)
            host->StoreAttrib(target, 0, "");
        else
            host->StoreAttrib(target, letter, value);
    }
    return -101;
}
