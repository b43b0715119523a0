// One row of an employee's calculation table and the numbered attributes (1..61) through
// which pay-type programs and the payroll built-ins read and write its fields.
#pragma once
#include <cstdint>

struct TCalcRow
{
    std::int32_t d_from[3] = {};   // day, month, year
    std::int32_t d_to[3] = {};
    std::int32_t y = 0;
    std::int32_t m = 0;   // negative: dropped from the save list
    std::int32_t cpay = 0;
    std::uint8_t time_dep = 0;
    std::uint8_t computed = 0;
    std::uint8_t t_pay = 0;
    std::uint8_t w_zero = 0;
    double benefit = 1;
    double d = 0, h = 0, prc = 0;
    double d0 = 0, h0 = 0;
    double dChange = 0, hChange = 0;
    double s = 0, s0 = 0;
    double k1 = 0, k2 = 0;
    std::int16_t ndir = 0;
    std::int16_t ndirM = 0;
    std::int16_t N_tab = 0;
    std::int16_t frozen = 0;
    std::int32_t rId = 0;
    std::int32_t idMain = 0;
    std::int32_t tabel_id = 0;
    std::int32_t dept = 0;
    char accCode[34] = {};
    char subCode[34] = {};
    std::int32_t acc = 0;
    std::int32_t theme = 0;
    std::int32_t sfin = 0;
    std::int32_t cust = 0;
    std::int32_t activity = 0;
    std::int32_t regim_id = 0;
    std::int32_t cat = 0;
    std::int32_t cat2 = 0;
    std::int32_t stat = 0;
    std::int32_t syspay_id = 0;
    std::int32_t mainPay = 0;
    std::int32_t cmr = 0;
    std::int32_t df = 0;
    std::int32_t num = 0;
    std::int32_t pay_ord = 0;
    std::int32_t generatedBy = 0;
    std::int32_t n1 = 0;
    std::int32_t n2 = 0;
    double extra[15] = {};
    std::uint8_t emptyBits[8] = {};
    std::int32_t trans_id = 0;
    std::int32_t dept2_id = 0;

    int month() const { return y * 12 + m; }
};

namespace zpay {

// What an attribute number names: the field's place and width. Attributes 0, 62 and above
// name nothing.
enum class FieldKind : std::uint8_t { None, Int32, Int16, Byte, Number };
struct Attribute
{
    FieldKind kind = FieldKind::None;
    std::uint16_t offset = 0;
};
constexpr int LastAttribute = 61;
const Attribute& AttributeOf(int attr);

// The raw field of a row as a number, and a store of a number into it (toward zero for
// whole numbers, the low bits for narrow ones). False for an attribute without a field.
bool ReadField(const TCalcRow& row, int attr, double& value);
bool WriteField(TCalcRow& row, int attr, double value);

bool FieldWasEmpty(const TCalcRow& row, int attr);
void SetFieldEmpty(TCalcRow& row, int attr, bool empty);

// A row that stands for no source record: no directory, record -1, no link, no sheet.
void DetachFromSource(TCalcRow& row);

// Sums are kept to the cent, half away from zero.
double RoundSum(double value);

}
