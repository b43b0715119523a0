// The calculation row's attribute map: one table serves every getter and setter.
#include "CalcRow.h"

#include "BuiltinHandlers.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace zpay {
namespace {

// Maps attribute numbers to fields of TCalcRow, so that a program can name a field by number and
// exchange its value as a double. AttributeOf looks the number up in one constant table and gives
// a kind and a byte offset; ReadField and WriteField then copy the bytes at that place, converting
// by kind. A number without a field gives the kind None, on which both return false and change
// nothing. The empty marks are a separate bit array in the row: WriteField leaves them as they
// were.
#define ROW_FIELD(kind, field) Attribute{FieldKind::kind, offsetof(TCalcRow, field)}
#define ROW_EXTRA(i) \
    Attribute{FieldKind::Number, \
              static_cast<std::uint16_t>(offsetof(TCalcRow, extra) + (i) * sizeof(double))}

// The position in the list is the attribute number, so an entry put in the middle would renumber
// all those after it. The kind must agree with the member's declared type, because it alone
// decides how many bytes are copied. The elements of extra are not in one run: 38 to 42 are
// extra[0] to extra[4], and 45 to 54 are extra[5] to extra[14].
const Attribute Attributes[LastAttribute + 1] = {
    /*  0 */ {},
    /*  1 */ ROW_FIELD(Int32, rId),
    /*  2 */ ROW_FIELD(Int32, idMain),
    /*  3 */ ROW_FIELD(Int16, ndir),
    /*  4 */ ROW_FIELD(Int16, ndirM),
    /*  5 */ ROW_FIELD(Int32, cpay),
    /*  6 */ ROW_FIELD(Int32, y),
    /*  7 */ ROW_FIELD(Int32, m),
    /*  8 */ ROW_FIELD(Number, d),
    /*  9 */ ROW_FIELD(Number, h),
    /* 10 */ ROW_FIELD(Number, prc),
    /* 11 */ ROW_FIELD(Number, s),
    /* 12 */ ROW_FIELD(Number, s0),
    /* 13 */ ROW_FIELD(Number, benefit),
    /* 14 */ ROW_FIELD(Number, k1),
    /* 15 */ ROW_FIELD(Number, k2),
    /* 16 */ ROW_FIELD(Int16, N_tab),
    /* 17 */ ROW_FIELD(Int32, cat),
    /* 18 */ ROW_FIELD(Int32, cat2),
    /* 19 */ ROW_FIELD(Int32, stat),
    /* 20 */ ROW_FIELD(Int32, theme),
    /* 21 */ ROW_FIELD(Int32, acc),
    /* 22 */ ROW_FIELD(Int32, dept),
    /* 23 */ ROW_FIELD(Int32, d_from[0]),
    /* 24 */ ROW_FIELD(Int32, d_from[1]),
    /* 25 */ ROW_FIELD(Int32, d_from[2]),
    /* 26 */ ROW_FIELD(Int32, d_to[0]),
    /* 27 */ ROW_FIELD(Int32, d_to[1]),
    /* 28 */ ROW_FIELD(Int32, d_to[2]),
    /* 29 */ ROW_FIELD(Byte, time_dep),
    /* 30 */ ROW_FIELD(Byte, computed),
    /* 31 */ ROW_FIELD(Int32, cmr),
    /* 32 */ ROW_FIELD(Int32, generatedBy),
    /* 33 */ ROW_FIELD(Int32, cust),
    /* 34 */ ROW_FIELD(Int32, activity),
    /* 35 */ ROW_FIELD(Int32, regim_id),
    /* 36 */ ROW_FIELD(Int32, num),
    /* 37 */ ROW_FIELD(Int32, tabel_id),
    /* 38 */ ROW_EXTRA(0),
    /* 39 */ ROW_EXTRA(1),
    /* 40 */ ROW_EXTRA(2),
    /* 41 */ ROW_EXTRA(3),
    /* 42 */ ROW_EXTRA(4),
    /* 43 */ ROW_FIELD(Int32, syspay_id),
    /* 44 */ ROW_FIELD(Int32, mainPay),
    /* 45 */ ROW_EXTRA(5),
    /* 46 */ ROW_EXTRA(6),
    /* 47 */ ROW_EXTRA(7),
    /* 48 */ ROW_EXTRA(8),
    /* 49 */ ROW_EXTRA(9),
    /* 50 */ ROW_EXTRA(10),
    /* 51 */ ROW_EXTRA(11),
    /* 52 */ ROW_EXTRA(12),
    /* 53 */ ROW_EXTRA(13),
    /* 54 */ ROW_EXTRA(14),
    /* 55 */ ROW_FIELD(Int32, sfin),
    /* 56 */ ROW_FIELD(Int32, n1),
    /* 57 */ ROW_FIELD(Int32, n2),
    /* 58 */ ROW_FIELD(Byte, t_pay),
    /* 59 */ ROW_FIELD(Int32, trans_id),
    /* 60 */ ROW_FIELD(Int32, df),
    /* 61 */ ROW_FIELD(Int32, dept2_id),
};
#undef ROW_FIELD
#undef ROW_EXTRA

// AttributeOf returns a reference, so the answer for a number out of range needs an object that
// outlives the call.
const Attribute NoField{};

std::int32_t ToInt(double value)
{
    // The test is negated so that NaN, for which every comparison is false, also gives 0. Without
    // it the cast of a value too large for the type would be undefined behaviour.
    if (!(std::fabs(value) < 2147483648.0))
        return 0;
    return static_cast<std::int32_t>(value);
}

}

const Attribute& AttributeOf(int attr)
{
    return attr >= 0 && attr <= LastAttribute ? Attributes[attr] : NoField;
}

bool ReadField(const TCalcRow& row, int attr, double& value)
{
    const Attribute& a = AttributeOf(attr);
    // For the kind None the offset is 0 and this points at the start of the row, but nothing is
    // read through it.
    const auto* base = reinterpret_cast<const unsigned char*>(&row) + a.offset;
    switch (a.kind) {
    case FieldKind::None:
        return false;
    case FieldKind::Int32: {
        std::int32_t v;
        std::memcpy(&v, base, sizeof v);
        value = v;
        return true;
    }
    case FieldKind::Int16: {
        std::int16_t v;
        std::memcpy(&v, base, sizeof v);
        value = v;
        return true;
    }
    case FieldKind::Byte:
        value = *base;
        return true;
    case FieldKind::Number:
        std::memcpy(&value, base, sizeof value);
        return true;
    }
    return false;
}

bool WriteField(TCalcRow& row, int attr, double value)
{
    const Attribute& a = AttributeOf(attr);
    auto* base = reinterpret_cast<unsigned char*>(&row) + a.offset;
    switch (a.kind) {
    case FieldKind::None:
        return false;
    case FieldKind::Int32: {
        const std::int32_t v = ToInt(value);
        std::memcpy(base, &v, sizeof v);
        return true;
    }
    case FieldKind::Int16: {
        // First toward zero, then the low 16 bits: -1.9 is stored as -1, and 70000 as 4464 (70000
        // - 65536).
        const auto v = static_cast<std::int16_t>(ToInt(value));
        std::memcpy(base, &v, sizeof v);
        return true;
    }
    case FieldKind::Byte:
        *base = static_cast<std::uint8_t>(ToInt(value));
        return true;
    case FieldKind::Number:
        std::memcpy(base, &value, sizeof value);
        return true;
    }
    return false;
}

bool FieldWasEmpty(const TCalcRow& row, int attr)
{
    if (attr < 0 || attr > 62)
        return false;
    // Attribute n has the bit n % 8 of byte n / 8, counted from the high end: attribute 10 is mask
    // 0x20 of byte 1.
    return (row.emptyBits[attr / 8] & (0x80 >> (attr % 8))) != 0;
}

void SetFieldEmpty(TCalcRow& row, int attr, bool empty)
{
    if (attr < 0 || attr > 62)
        return;
    const auto mask = static_cast<std::uint8_t>(0x80 >> (attr % 8));
    if (empty)
        row.emptyBits[attr / 8] |= mask;
    else
        row.emptyBits[attr / 8] &= static_cast<std::uint8_t>(~mask);
}

void DetachFromSource(TCalcRow& row)
{
    // Only these five fields change; the row keeps its dates, sums, accounts and empty marks.
    row.ndir = 0;
    row.rId = -1;
    row.ndirM = 0;
    row.idMain = 0;
    row.tabel_id = 0;
}

double RoundSum(double value)
{
    return zbuiltin::roundTo(value, 0.01);
}

}
