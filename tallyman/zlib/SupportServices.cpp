// Host variables, file locations, output names, transliteration, CRC-32 and the
// reference queries of the personnel database.
#include "SupportServices.h"

#include "BuiltinHandlers.h"
#include "Messages.h"
#include "Sessions.h"
#include "TQuery.h"
#include "TSessionCache.h"
#include "ZLibrary.h"
#include "../payroll/TDate.h"

#include <quorstores/RookUserPath.h>
#include <waypoint/FolderPaths.h>

#include <folders/Folders.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t FolderLimit = 259;
constexpr int HighestOutputNumber = 999999;
constexpr std::size_t DepartmentSlots = 50;

// Empty means not looked up yet; readHostVariable fills it on first use.
std::string g_documentFolder;
// The number of the last output file made. makeOutFileName reads and changes it under
// g_outputLock.
int g_outputCounter = 0;
std::mutex g_outputLock;

// A cached row of hr_dept. Months are counted as year * 12 + month, so January 2017 is 24205 and
// December 2017 is 24216.
struct Department
{
    int id = 0;
    int firstMonth = 0;
    int lastMonth = 0;
    int successor = 0;
};
std::vector<Department> g_departments;

// Removes one separator, so callers can add "/" themselves. The root "/" becomes empty, and
// joining it with "/name" still gives the right path.
void RemoveTrailingSeparator(std::string& folder)
{
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
}

std::string DocumentFolder()
{
    std::string folder;
    // readHostVariable counts a terminator in the size, hence the 1 added to get up to FolderLimit
    // characters.
    readHostVariable("GLOBAL.DOCPATH", folder, FolderLimit + 1);
    return folder;
}

// Creates the file when no file of that name exists: 1 made, 0 taken, -1 it cannot be made.
int CreateNew(const std::string& name)
{
    // O_CREAT with O_EXCL tests for the name and creates the file in one step, so two processes
    // cannot both take it. The empty file stays behind and holds the name for the caller.
    const int file = ::open(folders::ToOsPath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (file >= 0) {
        ::close(file);
        return 1;
    }
    return errno == EEXIST ? 0 : -1;
}

bool IsConsonant(unsigned char c)
{
    static constexpr const char* Consonants = "БВГДЖЗКЛМНПРСТФХЦЧШЩбвгджзклмнпрстфхцчшщ";
    // strchr also finds the terminator, so a zero byte has to be excluded first or it would count
    // as a consonant.
    return c != 0 && std::strchr(Consonants, static_cast<char>(c)) != nullptr;
}

// The Latin form of each letter without a context rule, from А (0xC0) to я (0xFF).
constexpr const char* LatinLetters[64] = {
    "A", "B", "V", "G", "D", "E", "Zh", "Z", "I", "J", "K", "L", "M", "N", "O", "P",
    "R", "S", "T", "U", "F", "Kh", "Ts", "Ch", "Sh", "Shch", "`", "Y", "`", "E", "Yu", "Ya",
    "a", "b", "v", "g", "d", "e", "zh", "z", "i", "j", "k", "l", "m", "n", "o", "p",
    "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "`", "y", "`", "e", "yu", "ya",
};

// Entry n is the CRC-32 remainder of the single byte n, worked out bit by bit from the lowest. For
// n = 128 seven shifts bring c to 1, and the eighth step gives 0xEDB88320.
const std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

}

namespace zsupport {

// Makes the next calls ask for the document folder and the departments again. The output counter
// is kept, so file numbering goes on.
void ClearSessionCaches()
{
    g_documentFolder.clear();
    g_departments.clear();
}

std::string TemporaryFolder()
{
    // TEMP goes before TMP, and a variable that is set but empty counts as missing.
    for (const char* variable : {"TEMP", "TMP"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != 0) {
            std::string folder = folders::FromOsPath(value);
            RemoveTrailingSeparator(folder);
            return folder;
        }
    }
    std::string folder = GetTEMPFolderPath();
    RemoveTrailingSeparator(folder);
    return folder;
}

}

// Names are compared without case. An unknown name returns -1 and leaves out untouched. The size
// is that of a buffer with a terminator: 250 allows 249 characters, and 0 gives an empty text.
int readHostVariable(std::string_view name, std::string& out, std::size_t size)
{
    std::string value;
    if (text::EqualNoCase(name, "GLOBAL.TMPPATH")) {
        // An empty name expands to the temporary folder. expandPathName calls back here only for
        // GLOBAL.DOCPATH, whose branch does not call it, so the two cannot loop.
        value = expandPathName("", false);
    } else if (text::EqualNoCase(name, "GLOBAL.DOCPATH")) {
        if (g_documentFolder.empty()) {
            value = GetRookUserPath(false);
            g_documentFolder = value.substr(0, FolderLimit);
        } else {
            value = g_documentFolder;
        }
        RemoveTrailingSeparator(value);
    } else if (text::EqualNoCase(name, "GLOBAL.CACHEPATH")) {
        value = GetRookUserPath(true);
        RemoveTrailingSeparator(value);
    } else {
        return -1;
    }
    out = size > 0 ? value.substr(0, size - 1) : std::string();
    return 0;
}

// Returns -1 for an unknown name and -2 when something follows the number. With -2 out is already
// set: "12abc" leaves 12 there. An empty value counts as 0 with result 0.
int readHostVariableNum(std::string_view name, double& out)
{
    std::string value;
    const int result = readHostVariable(name, value, 1000);
    if (result != 0)
        return result;
    char* end = nullptr;
    out = std::strtod(value.c_str(), &end);
    return *end != 0 ? -2 : 0;
}

// Host variables cannot be written: each call is refused with -1, which writeHostVariableNum
// passes on.
int writeHostVariable(std::string_view, std::string_view)
{
    return -1;
}

int writeHostVariableNum(std::string_view name, double value)
{
    return writeHostVariable(name, zbuiltin::numToStr(value));
}

// A null name gives an empty string, but an empty name gives the temporary folder. A leading '>'
// stands for the document folder, so ">a.txt" becomes that folder, "/" and "a.txt". Other names
// are put under the temporary folder only if tempRelative is set.
std::string expandPathName(const char* name, bool tempRelative)
{
    if (name == nullptr)
        return {};
    const std::string given = folders::FromWindowsSeparators(name);
    if (given.empty())
        return zsupport::TemporaryFolder();
    if (given[0] == '>') {
        std::string folder;
        readHostVariable("GLOBAL.DOCPATH", folder, 250);
        return given.size() == 1 ? folder : folder + "/" + given.substr(1);
    }
    if (tempRelative)
        return zsupport::TemporaryFolder() + "/" + given;
    return given;
}

// Picks an unused name and creates the file. An empty out on return means failure. The prefix is a
// folder, or empty for the temporary folder, ">" for the document folder, or ":" for the document
// folder with the base name passed in through out.
void makeOutFileName(const char* prefix, std::string& out, std::size_t size,
                     const char* extension)
{
    const std::string given = prefix != nullptr ? prefix : "";
    const std::string ending = extension != nullptr ? extension : "";
    std::string folder;
    std::string base;
    if (given.empty()) {
        folder = zsupport::TemporaryFolder();
    } else if (given == ">") {
        folder = DocumentFolder();
    } else if (given == ":") {
        folder = DocumentFolder();
        // out is an input here, so it must be read before it is cleared below.
        base = out.substr(0, 29);
    } else {
        folder = folders::FromWindowsSeparators(given.substr(0, FolderLimit));
        RemoveTrailingSeparator(folder);
    }
    out.clear();
    // An early refusal for names that would hardly fit; the finished name is measured again in the
    // loop.
    if (folder.size() + ending.size() + 11 >= size)
        return;
    const std::string& session = ZLibrary::Instance().m_sessionId;
    // Held until the file is made, so threads do not compete for the same numbers. Against other
    // processes the exclusive create in CreateNew decides.
    const std::lock_guard<std::mutex> lock(g_outputLock);
    for (int n = g_outputCounter + 1; n < HighestOutputNumber; ++n) {
        std::string name;
        // With ":" the first try has no number. If the counter is 4, base "report" and ending
        // ".txt" give report.txt, then report6.txt, report7.txt and so on.
        if (given == ":")
            name = n == g_outputCounter + 1
                       ? text::Format("%s/%s%s", folder.c_str(), base.c_str(), ending.c_str())
                       : text::Format("%s/%s%d%s", folder.c_str(), base.c_str(), n,
                                      ending.c_str());
        else
            name = text::Format("%s/0z_%s~%d%s", folder.c_str(), session.c_str(), n,
                                ending.c_str());
        if (name.size() >= size)
            return;
        // A taken name leads to the next number. Any other failure, such as a missing folder, ends
        // the search, since a new number would not help.
        const int made = CreateNew(name);
        if (made < 0)
            return;
        if (made == 1) {
            g_outputCounter = n;
            out = name;
            return;
        }
    }
}

// Works byte by byte, and some letters depend on the one before. "First" means the start of the
// whole text, not of a word, so Е after a space gives "Ye".
std::string translit(std::string_view cp1251)
{
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (std::size_t i = 0; i < cp1251.size(); ++i) {
        const auto c = static_cast<unsigned char>(cp1251[i]);
        const bool first = i == 0;
        const auto before = first ? 0 : static_cast<unsigned char>(cp1251[i - 1]);
        const auto isAnyOf = [&](const char* set) {
            return before != 0 && std::strchr(set, static_cast<char>(before)) != nullptr;
        };
        switch (c) {
        case static_cast<unsigned char>('\xC5'):  // Е
            // After a vowel or a sign Е is written with a Y: "поезд" gives "poyezd", but "лес"
            // gives "les".
            out += first || IsConsonant(before) ? "E" : "Ye";
            break;
        case static_cast<unsigned char>('\xE5'):  // е
            out += first || IsConsonant(before) ? "e" : "ye";
            break;
        case static_cast<unsigned char>('\xA8'):  // Ё
            // The test for ЖЧШЩ must come before the one for consonants, which includes them. The
            // small letter works alike: "жёлтый" gives "zheltyj".
            out += first ? "Yo" : isAnyOf("ЖЧШЩ") ? "E" : IsConsonant(before) ? "Ye" : "Yo";
            break;
        case static_cast<unsigned char>('\xB8'):  // ё
            out += first ? "yo" : isAnyOf("жчшщ") ? "e" : IsConsonant(before) ? "ye" : "yo";
            break;
        case static_cast<unsigned char>('\xC8'):  // И
            // И gets a Y only after the soft sign; in small letters "статьи" gives "stat`yi".
            out += !first && before == static_cast<unsigned char>('\xDC') ? "Yi" : "I";  // Ь
            break;
        case static_cast<unsigned char>('\xE8'):  // и
            out += !first && before == static_cast<unsigned char>('\xFC') ? "yi" : "i";  // ь
            break;
        default:
            // The table starts at 0xC0. Lower bytes, such as Latin letters, digits and spaces, are
            // copied unchanged.
            if (c >= 0xC0)
                out += LatinLetters[c - 0xC0];
            else
                out += static_cast<char>(c);
            break;
        }
    }
    return out;
}

// The usual CRC-32: the text "123456789" gives 0xCBF43926. Null or empty data gives 0, which is
// also what the formula yields for no bytes.
std::uint32_t zCrc32(const void* data, int length)
{
    if (length <= 0 || data == nullptr)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        crc = CrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Returns the department's last month if month lies within its term. Outside it, the result is
// minus the last month when that is above 23004, otherwise 0. For a term of 24205 to 24216, month
// 24210 gives 24216 and month 24220 gives -24216.
int loadDeptInfo(int department, int month)
{
    auto found = std::find_if(g_departments.begin(), g_departments.end(),
                              [&](const Department& entry) { return entry.id == department; });
    if (found == g_departments.end()) {
        // A full cache keeps its first 49 departments; the last place takes turns.
        if (g_departments.size() >= DepartmentSlots)
            g_departments.pop_back();
        std::int32_t boundId = department;
        TQuery& query = zsql::SupportQuery(
            "select id, datepart(mm, d_from)+ datepart(yy, d_from)* 12, datepart(mm, d_to)+ "
            "datepart(yy, d_to)* 12, dept_succ_id from hr_dept where id = :dept",
            1);
        query.bindParamByName(":dept", 4, 4, &boundId);
        // These values stay if the query fails. Their last month is below 23004, so later months
        // give 0. The entry is cached all the same, and the query is not repeated while it stays
        // there.
        Department entry{department, 22800, 22812, 0};
        if (query.ExecSQL() == 0) {
            entry.id = query.Aslong(1);
            entry.firstMonth = query.Aslong(2);
            entry.lastMonth = query.Aslong(3);
            entry.successor = query.Aslong(4);
        }
        g_departments.push_back(entry);
        // push_back may move the entries, so the iterator has to be taken anew.
        found = g_departments.end() - 1;
    }
    if (found->firstMonth <= month && month <= found->lastMonth)
        return found->lastMonth;
    return found->lastMonth > 23004 ? -found->lastMonth : 0;
}

int deptSuccessor(int department)
{
    // Called only to bring the department into the cache; the result is dropped, so the month
    // given has no effect.
    loadDeptInfo(department, 24215);
    for (const Department& entry : g_departments)
        if (entry.id == department)
            return entry.successor;
    return 0;
}

void calendarHours(int regime, int kind, int firstDay, int firstMonth, int firstYear,
                   int lastDay, int lastMonth, int lastYear, int& days, double& hours,
                   double& evening, double& night)
{
    std::int32_t boundRegime = regime;
    std::int32_t boundKind = kind;
    char firstDate[20];
    char lastDate[20];
    // Zero padding gives texts such as 2017-03-05. Both dates belong to the range, as the query
    // compares with >= and <=.
    std::snprintf(firstDate, sizeof firstDate, "%d-%02d-%02d", firstYear, firstMonth, firstDay);
    std::snprintf(lastDate, sizeof lastDate, "%d-%02d-%02d", lastYear, lastMonth, lastDay);
    // The dates are texts: the server converts them explicitly, as every server does.
    TQuery& query = zsql::SupportQuery(
        "select count(*),sum(h),sum(h_eveng),sum(h_night) from sl_calend where regim_id = :cr "
        "and t = :t and d >= convert(datetime, :d1) and d <= convert(datetime, :d2)",
        20);
    query.bindParamByName(":cr", 4, 4, &boundRegime);
    query.bindParamByName(":t", 4, 4, &boundKind);
    query.bindParamByName(":d1", 12, sizeof firstDate, firstDate);
    query.bindParamByName(":d2", 12, sizeof lastDate, lastDate);
    if (query.ExecSQL() == 0) {
        days = query.Aslong(1);
        hours = query.Asdouble(2);
        evening = query.Asdouble(3);
        night = query.Asdouble(4);
        return;
    }
    // If the query fails, days and hours get small nonzero values, so dividing by them stays
    // possible, and a message names the regime.
    days = 1;
    hours = 0.001;
    evening = 0;
    night = 0;
    zInfo(false, 0, "Нет табеля-календаря по режиму %d", regime);
}

int hrSetupValue(const char* name, const char* defaultValue, std::string& out, int firm,
                 int day, int month, int year)
{
    // A zero firm, month or year means the current one, and the host period is read only if at
    // least one is missing.
    if (firm == 0 || month == 0 || year == 0) {
        const ZCalcPeriod period = readHostPeriod();
        if (firm == 0)
            firm = period.firm;
        if (month == 0)
            month = period.month;
        if (year == 0)
            year = period.year;
    }
    // Must follow the lines above: the length of the month depends on the final month and year.
    if (day == 0)
        day = daysInMonth(month, year);
    HrSetupRequest request;
    request.firm = firm;
    request.name = name != nullptr ? name : "";
    request.arm = "SL";
    request.table = "HR";
    request.day = day;
    request.month = month;
    request.year = year;
    request.defaultValue = defaultValue != nullptr ? defaultValue : "";
    return SessionCache().setupValue(request, out);
}
