// The test firm's pay-type programs and storing compiled programs in sl_payc, shared by the
// payroll tests and the payroll benchmarks.
#pragma once
#include <cstdint>
#include <string>

class CDatabase;

namespace ztest {

// Salary by days over planned days, a bonus percent, the firm's payment, income tax on
// the accruals, the loan, and the special pay types.
inline constexpr const char* PayrollPrograms[][2] = {
    {"1", "{ number d[6], w, plan;\n"
          "  Период_ВО(d);\n"
          "  w = __ПолучитьЗначение(1, 102, d[0], d[1], d[2], 0);\n"
          "  plan = ПланДни(РежимРаботы_ВО(), Месяц_ВО(), Год_ВО());\n"
          "  return round(w * РасчСтрока(getТекВО(), 8) / plan, 0.01); }"},
    {"2", "{ return round(ВсегоНачислено() * Процент_ВО() / 100, 0.01); }"},
    {"3", "{ return Сумма_ВО(); }"},
    {"5", "{ return round(ВсегоНачислено() * Процент_ВО() / 100, 1); }"},
    {"6", "{ return Сумма_ВО(); }"},
    {"900", "{ number r; r = 0; return r; }"},
    {"901", "{ number r; r = 0; return r; }"},
    {"902", "{ number r; r = 0; return r; }"},
    {"903", "{ number r; r = 0; return r; }"},
    {"904", "{ number r; r = 0; return r; }"},
    {"905", "{ return Сумма_ВО(); }"},
};

// The host's substitution of CURSTATION: the test station's function.
std::uint8_t PayrollStation(const char* word, std::string& text);

// Compiles the source (CP1251) and stores it as the pay type's program; false with the
// compiler's messages in errors.
bool StorePayrollProgram(CDatabase& db, int pay, const std::string& source, std::string& errors);
// Stores bytes as the pay type's program, in the long value format when encode is set.
void StorePayrollProgramBytes(CDatabase& db, int pay, const std::string& bytes, bool encode);

// The processor time, in milliseconds, that a session's server process (the cluster runs on
// this machine) has used so far; the benchmarks set it beside their own.
double ServerMilliseconds(const std::string& pid);

}
