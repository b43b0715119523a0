// Storing the test firm's pay-type programs.
#include "PayrollFirm.h"

#include "LongValue.h"

#include <tallyman/TallymanExports.h>

#include <odbc/CDatabase.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace ztest {

// The word is matched in any letter case. For another word the result is 0 and text stays
// untouched.
std::uint8_t PayrollStation(const char* word, std::string& text)
{
    if (strcasecmp(word, "CURSTATION") != 0)
        return 0;
    text = "dbo.CURSTATION()";
    return 1;
}

bool StorePayrollProgram(CDatabase& db, int pay, const std::string& source, std::string& errors)
{
    std::vector<std::uint8_t> code;
    // A source that fails to compile returns before anything is stored, so the pay type's earlier
    // program stays in place.
    if (ZCompileExtFunc(&db, "p", source.c_str(), &errors, &code, nullptr, nullptr) != 0)
        return false;
    StorePayrollProgramBytes(db, pay, std::string(code.begin(), code.end()), true);
    return true;
}

// Replaces the pay type's row, so storing again leaves one program for it.
void StorePayrollProgramBytes(CDatabase& db, int pay, const std::string& bytes, bool encode)
{
    const std::string value = encode ? zsql::EncodeLongValue(bytes) : bytes;
    std::string hex;
    char digits[3];
    // The loop variable must be unsigned: a negative char would widen to ffffff80 and be cut to
    // "ff" instead of "80". As hex, zero bytes and quotes pass through the SQL text unharmed.
    for (unsigned char c : value) {
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    const std::string sql = "DELETE FROM dbo.sl_payc WHERE pay_id = " + std::to_string(pay)
                            + "; INSERT INTO dbo.sl_payc VALUES (" + std::to_string(pay)
                            + ", decode('" + hex + "', 'hex'))";
    db.ExecuteSQL(sql.c_str(), odbc::TextDialect::Native);
}

// The user and system clock ticks, fields 14 and 15 of /proc/<pid>/stat; the fields after
// the process name start at the state, field 3.
double ServerMilliseconds(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    // The process name stands in parentheses and may itself hold blanks or parentheses, so
    // counting starts after the last one. An unreadable file leaves the line empty and gives 0.
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(end + 1));
    std::string field;
    long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14)
            ticks += std::atol(field.c_str());
    // At 100 ticks a second, 250 ticks make 2500 ms.
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}
